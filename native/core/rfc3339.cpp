#include "core/rfc3339.h"

#include "time/local.h"

namespace velto::core {

namespace {

std::optional<int> digits_at(std::string_view s, std::size_t pos, std::size_t n)
{
    if (pos + n > s.size())
        return std::nullopt;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

} // namespace

std::optional<int64_t> parse_rfc3339_ms(std::string_view s)
{
    auto y = digits_at(s, 0, 4), mo = digits_at(s, 5, 2), d = digits_at(s, 8, 2);
    auto h = digits_at(s, 11, 2), mi = digits_at(s, 14, 2), sec = digits_at(s, 17, 2);
    if (!y || !mo || !d || !h || !mi || !sec || s[4] != '-' || s[7] != '-'
        || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    if (*mo < 1 || *mo > 12 || *h > 23 || *mi > 59 || *sec > 60)
        return std::nullopt;
    const velto::time::CivilDate date{*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d)};
    const int64_t days = velto::time::days_from_civil(date);
    if (velto::time::civil_from_days(days) != date)
        return std::nullopt; // a day the month does not have
    std::size_t pos = 19;
    int64_t millis = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int64_t scale = 100;
        const std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            millis += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }
    if (pos >= s.size())
        return std::nullopt;
    int64_t offset_minutes = 0;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        auto oh = digits_at(s, pos + 1, 2), om = digits_at(s, pos + 4, 2);
        if (!oh || !om || pos + 3 >= s.size() || s[pos + 3] != ':' || *oh > 23 || *om > 59)
            return std::nullopt;
        offset_minutes = (*oh * 60 + *om) * (s[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;
    const int64_t secs = days * 86400 + *h * 3600 + *mi * 60 + *sec - offset_minutes * 60;
    return secs * 1000 + millis;
}

} // namespace velto::core
