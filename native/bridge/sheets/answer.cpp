#include "bridge/sheets/answer.h"

#include <charconv>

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

std::optional<double> sheet_text_number(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

} // namespace velto::bridge
