#include "core/outbox/detail_format.h"

#include "core/i18n/translate.h"

#include "base/checked.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>
#include <date/date.h>
#include <date/tz.h>

#include <charconv>
#include <cmath>
#include <sstream>

namespace velto::core {

namespace json = boost::json;

namespace {

std::string detail_double_text(double value)
{
    if (!std::isfinite(value))
        return "null"; // JSON has no text for these
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    if (auto plus = text.find("e+"); plus != std::string::npos)
        text.erase(plus + 1, 1);
    return text;
}

void detail_append_json(std::string &out, const json::value &value)
{
    switch (value.kind()) {
    case json::kind::null:
        out += "null";
        return;
    case json::kind::bool_:
        out += value.get_bool() ? "true" : "false";
        return;
    case json::kind::int64:
        out += std::to_string(value.get_int64());
        return;
    case json::kind::uint64:
        out += std::to_string(value.get_uint64());
        return;
    case json::kind::double_:
        out += detail_double_text(value.get_double());
        return;
    case json::kind::string:
        out += json::serialize(value);
        return;
    case json::kind::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value.get_array()) {
            if (!first)
                out += ',';
            first = false;
            detail_append_json(out, element);
        }
        out += ']';
        return;
    }
    case json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto &member : value.get_object()) {
            if (!first)
                out += ',';
            first = false;
            out += json::serialize(json::string(member.key()));
            out += ':';
            detail_append_json(out, member.value());
        }
        out += '}';
        return;
    }
    }
}

bool detail_ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int64_t detail_round_saturating(double value)
{
    if (std::isnan(value))
        return 0;
    return base::saturating_trunc(std::round(value));
}

constexpr std::string_view kArabicMonths[]
    = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
       "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

} // namespace

std::string json_compact_text(const json::value &value)
{
    std::string out;
    detail_append_json(out, value);
    return out;
}

DetailVar format_var_plain(std::string_view name, const json::value &value, bool arabic)
{
    std::string text;
    switch (value.kind()) {
    case json::kind::string:
        text = std::string(value.get_string());
        break;
    case json::kind::array: {
        const std::string_view separator = arabic ? "، " : ", ";
        bool first = true;
        for (const auto &element : value.get_array()) {
            if (!first)
                text += separator;
            first = false;
            if (element.is_string())
                text += element.get_string();
            else
                detail_append_json(text, element);
        }
        break;
    }
    default:
        detail_append_json(text, value);
        break;
    }
    return {std::string(name), std::move(text)};
}

DetailVar format_var_amounts(std::string_view name, const json::value &value, bool arabic)
{
    if (detail_ends_with(name, "_piastres")) {
        if (value.is_int64())
            return {std::string(name), format_piastres(value.get_int64(), arabic)};
        if (value.is_uint64() && value.get_uint64() <= uint64_t(INT64_MAX))
            return {std::string(name), format_piastres(int64_t(value.get_uint64()), arabic)};
    }
    return format_var_plain(name, value, arabic);
}

DetailVar format_var_times(std::string_view name, const json::value &value, std::string_view locale,
                           std::string_view zone)
{
    switch (value.kind()) {
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        return {std::string(name),
                std::to_string(detail_round_saturating(value.to_number<double>()))};
    case json::kind::string: {
        const std::string raw(value.get_string());
        const auto parsed = base::parse_rfc3339(raw);
        const date::time_zone *tz = parsed ? base::find_zone(zone) : nullptr;
        if (!tz)
            return {std::string(name), raw};
        try {
            const auto seconds = std::chrono::floor<std::chrono::seconds>(parsed->instant);
            const auto local = tz->to_local(seconds);
            const std::chrono::local_seconds wall{local.time_since_epoch()};
            if (auto text = timefmt_ar_date(wall, "%I:%M %p", locale))
                return {std::string(name), std::move(*text)};
        } catch (const std::exception &) {
        }
        return {std::string(name), raw};
    }
    default:
        return {std::string(name), json_compact_text(value)};
    }
}

std::string format_piastres(int64_t amount, bool arabic)
{
    const uint64_t magnitude = base::unsigned_abs(amount);
    const std::string digits = std::to_string(magnitude / 100);
    std::string pounds;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            pounds += ',';
        pounds += digits[i];
    }
    const unsigned piastres = unsigned(magnitude % 100);
    std::string body = pounds + "." + char('0' + piastres / 10) + char('0' + piastres % 10);
    const std::string sign = amount < 0 ? "-" : "";
    return arabic ? sign + body + " ج.م" : sign + "EGP " + body;
}

std::optional<std::string> timefmt_ar_date(std::chrono::local_time<std::chrono::seconds> time,
                                           std::string_view pattern, std::string_view locale)
{
    std::string format(pattern);
    if (is_arabic_locale(locale)) {
        const auto day = std::chrono::floor<std::chrono::days>(time);
        const auto seconds_of_day = (time - day).count();
        const std::string marker = seconds_of_day < 43200 ? "ص" : "م";
        const date::year_month_day ymd{date::local_days(day.time_since_epoch())};
        const std::string month(kArabicMonths[unsigned(ymd.month()) - 1]);
        std::string replaced;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] == '%' && i + 1 < format.size()) {
                if (format[i + 1] == 'p') {
                    replaced += marker;
                    ++i;
                    continue;
                }
                if (format[i + 1] == 'b') {
                    replaced += month;
                    ++i;
                    continue;
                }
                replaced += format[i];
                replaced += format[i + 1];
                ++i;
                continue;
            }
            replaced += format[i];
        }
        format = std::move(replaced);
    }
    try {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        const date::local_seconds moment{time.time_since_epoch()};
        date::to_stream(out, format.c_str(), moment);
        if (out.fail())
            return std::nullopt;
        return out.str();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string i18n_tr_label(std::string_view locale, std::string_view prefix, std::string_view value)
{
    std::string key(prefix);
    key += value;
    std::string text = i18n_tr(locale, key);
    return text == key ? std::string(value) : text;
}

} // namespace velto::core
