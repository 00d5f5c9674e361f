/*
 * Reads branch records and branch kinds from JSON text through the record layer, and gives a kind
 * its text.
 */
#include "core/session/branch_record.h"

namespace velto::core {

base::Result<Branch> branch_from_json(std::string_view text)
{
    return base::json::read_text<Branch>(text);
}

base::Result<BranchKind> branch_kind_from_json(std::string_view text)
{
    base::json::TextReader reader(text);
    // A lone kind is read straight from the reader, so its ReadFailure is turned into an error
    // result here.
    try {
        BranchKind kind{};
        base::json::UnitVariant<BranchKind>::read(reader, kind);
        reader.finish();
        return kind;
    } catch (const base::json::ReadFailure &failure) {
        return base::fail(base::json::failure_error(failure, text));
    }
}

base::Result<std::vector<Branch>> branches_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<Branch>>(text);
}

std::string_view fmt_branch_kind(BranchKind kind)
{
    return kind == BranchKind::warehouse ? "warehouse" : "branch";
}

} // namespace velto::core
