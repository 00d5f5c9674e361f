#include "bridge/sheets/answer.h"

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

} // namespace velto::bridge
