#include "bridge/sheets/answer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace velto::bridge {

base::Status WorkbookAnswer::add_sheet(std::string_view name, SheetGrid &grid)
{
    const std::string name_json = text_json(name);
    // {"name":,"rows":} and a separator around the name and the rows.
    if (auto ok = budget_->spend_answer(name_json.size() + 20); !ok)
        return ok;
    text_ += first_ ? "{\"name\":" : ",{\"name\":";
    first_ = false;
    text_ += name_json;
    text_ += ",\"rows\":";
    if (auto ok = grid.write_rows(text_); !ok)
        return ok;
    text_ += '}';
    return {};
}

base::Status WorkbookAnswer::adopt(std::string_view answer_text)
{
    if (!first_ || answer_text.size() < 2 || answer_text.front() != '['
        || answer_text.back() != ']')
        return base::fail(base::Error::internal("a malformed workbook answer"));
    if (auto ok = budget_->spend_answer(answer_text.size()); !ok)
        return ok;
    text_.append(answer_text.substr(1, answer_text.size() - 2));
    first_ = answer_text.size() == 2;
    return {};
}

std::string WorkbookAnswer::take() &&
{
    text_ += ']';
    return std::move(text_);
}

namespace {

// Whether a number text from_chars found out of range lies past the largest double rather than
// below the smallest: the sign of its decimal magnitude, which is hundreds away from zero either
// way.
bool sheet_number_text_is_large(std::string_view text)
{
    if (text.front() == '-')
        text.remove_prefix(1);
    const auto e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        const auto [end, ec]
            = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (ec != std::errc() || exponent > 1'000'000 || exponent < -1'000'000)
            return !digits.starts_with('-');
    }
    const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
    if (const auto first = whole.find_first_not_of('0'); first != std::string_view::npos)
        return exponent + static_cast<std::int64_t>(whole.size() - first) > 0;
    const std::string_view fraction
        = whole.size() < mantissa.size() ? mantissa.substr(whole.size() + 1) : std::string_view();
    const auto zeros = fraction.find_first_not_of('0');
    return zeros != std::string_view::npos && exponent - static_cast<std::int64_t>(zeros) > 0;
}

} // namespace

std::optional<double> sheet_text_number(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (end != text.data() + text.size())
        return std::nullopt;
    // A number past a double's range is a number all the same: infinite (which a cell reads as
    // empty) above it, zero below.
    if (ec == std::errc::result_out_of_range) {
        const bool negative = text.front() == '-';
        if (sheet_number_text_is_large(text))
            return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc())
        return std::nullopt;
    return v;
}

} // namespace velto::bridge
