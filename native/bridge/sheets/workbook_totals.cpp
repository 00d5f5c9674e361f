// The cached result of a totals formula: what a SUM over part of one data column adds up to, as
// the decimal its terms make, so that viewers and readers see a numeric total.
#include "bridge/sheets/workbook_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text_utf8.h"

namespace velto::bridge {

namespace {

// Column letters then a decimal row number: "C8" → (3, 8).
std::optional<std::pair<std::uint64_t, std::uint64_t>> cell_reference(std::string_view ref)
{
    std::size_t digits = ref.size();
    for (std::size_t i = 0; i < ref.size(); ++i) {
        if (ref[i] == '+' || (ref[i] >= '0' && ref[i] <= '9')) {
            digits = i;
            break;
        }
    }
    const auto col = parse_column_letters(ref.substr(0, digits));
    if (!col)
        return std::nullopt;
    std::string_view number = ref.substr(digits);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    if (number.empty())
        return std::nullopt;
    std::uint64_t row = 0;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(c - '0');
        if (row > 4294967295u)
            return std::nullopt;
    }
    return std::make_pair(*col, row);
}

std::string number_text(double total)
{
    char buf[64];
    if (std::trunc(total) == total && std::fabs(total) < 1e15) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(total));
        return std::string(buf, end);
    }
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, total);
    return std::string(buf, end);
}

double json_number(const boost::json::value &v)
{
    if (v.is_int64())
        return static_cast<double>(v.get_int64());
    if (v.is_uint64())
        return static_cast<double>(v.get_uint64());
    return v.get_double();
}

} // namespace

// The decimal places of a number's shortest text (8317.3: 1); 16 for what has no short decimal
// text below 1e15.
int decimal_places(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return 16;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc())
        return 16;
    const std::string_view text(buf, std::size_t(end - buf));
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : int(text.size() - point - 1);
}

// A sum of decimals as the decimal it is: binary addition leaves 96468.29000000001 where the
// terms' cents add up to 96468.29. Rounded to the terms' places when that keeps it within the
// digits a double holds.
double decimal_sum(double total, int places)
{
    if (places > 15 || !std::isfinite(total) || std::fabs(total) >= 1e15)
        return total;
    char buf[64];
    const auto [end, ec]
        = std::to_chars(buf, buf + sizeof buf, total, std::chars_format::fixed, places);
    double rounded = total;
    if (ec != std::errc() || std::from_chars(buf, end, rounded).ec != std::errc())
        return total;
    // Only a change in the last digits a double holds: never a different figure.
    return std::fabs(rounded - total) <= std::fabs(total) * 1e-12 ? rounded : total;
}

std::optional<double> sum_total(std::string_view formula,
                                const std::vector<std::vector<boost::json::value>> &rows,
                                std::uint32_t first_data_row, std::uint64_t column)
{
    std::string_view f = base::trim_ascii_white_space(formula);
    while (!f.empty() && f.front() == '=')
        f.remove_prefix(1);
    if (f.size() <= 4 || f.substr(0, 4) != "SUM(" || f.back() != ')')
        return std::nullopt;
    const std::string_view range = f.substr(4, f.size() - 5);
    const auto colon = range.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto a = cell_reference(range.substr(0, colon));
    const auto b = cell_reference(range.substr(colon + 1));
    if (!a || !b || a->first != b->first || a->first != column)
        return std::nullopt;
    double total = 0;
    int places = 0;
    for (std::uint64_t m = a->second; m <= b->second; ++m) {
        if (m < first_data_row)
            continue;
        const std::uint64_t i = m - first_data_row;
        if (i >= rows.size())
            break;
        if (column - 1 < rows[i].size() && rows[i][column - 1].is_number()) {
            const double term = json_number(rows[i][column - 1]);
            total += term;
            places = std::max(places, decimal_places(term));
        }
    }
    return decimal_sum(total, places);
}

std::optional<std::string> sum_result(std::string_view formula,
                                      const std::vector<std::vector<boost::json::value>> &rows,
                                      std::uint32_t first_data_row, std::uint64_t column)
{
    const auto total = sum_total(formula, rows, first_data_row, column);
    if (!total)
        return std::nullopt;
    return number_text(*total);
}

} // namespace velto::bridge
