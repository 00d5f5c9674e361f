#include "core/session/branches.h"

#include "core/net/api_call.h"
#include "core/session/core.h"

#include "base/uuid.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

constexpr std::chrono::milliseconds kBranchListDeadline{5000};

CoreError branch_decode(const std::string &why)
{
    return CoreError::internal("decode: " + why);
}

} // namespace

CoreResult<std::vector<BranchRow>> branch_rows_from_json(const boost::json::value &answer)
{
    if (!answer.is_array())
        return tl::unexpected(branch_decode("invalid type: expected a sequence of `Branch`"));
    std::vector<BranchRow> rows;
    for (const auto &item : answer.get_array()) {
        if (!item.is_object())
            return tl::unexpected(branch_decode("invalid type: expected struct `Branch`"));
        const auto &o = item.get_object();
        const auto *id = o.if_contains("id");
        const auto *name = o.if_contains("name");
        const auto *active = o.if_contains("is_active");
        if (!id || !id->is_string())
            return tl::unexpected(branch_decode("missing or invalid field `id`"));
        const auto uuid = base::Uuid::parse(std::string_view(id->get_string()));
        if (!uuid)
            return tl::unexpected(branch_decode("invalid UUID in field `id`"));
        if (!name || !name->is_string())
            return tl::unexpected(branch_decode("missing or invalid field `name`"));
        if (!active || !active->is_bool())
            return tl::unexpected(branch_decode("missing or invalid field `is_active`"));
        if (!active->get_bool())
            continue;
        BranchRow row{uuid->hyphenated(), std::string(name->get_string()), true, std::nullopt};
        if (const auto *logo = o.if_contains("org_logo_url");
            logo && logo->is_string() && !logo->get_string().empty())
            row.logo_url = std::string(logo->get_string());
        rows.push_back(std::move(row));
    }
    return rows;
}

base::Task<CoreResult<std::vector<BranchRow>>> Core::list_branches()
{
    std::string org_id;
    {
        std::shared_lock g(session_lock_);
        if (!session_)
            co_return tl::unexpected(CoreError::auth("not signed in"));
        if (!session_->snapshot.org_id)
            co_return tl::unexpected(CoreError::invalid("org_id", "session has no org"));
        org_id = *session_->snapshot.org_id;
    }
    auto asking = api_get_json_within(net_, net_.api_config(), "/branches", {{"org_id", org_id}},
                                      "Vec<models::Branch>", kBranchListDeadline);
    auto answer = co_await std::move(asking);
    if (!answer)
        co_return tl::unexpected(answer.error());
    co_return branch_rows_from_json(*answer);
}

} // namespace velto::core
