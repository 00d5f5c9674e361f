#include "velto-core/session/session_lifecycle.h"

#include <boost/json.hpp>

namespace velto::native {

bool session_migrate_current_shift(Store &store)
{
    auto entry = store.kv_get("current_shift");
    if (!entry)
        return false;
    if (!*entry)
        return true;
    boost::json::error_code ec;
    const auto record = boost::json::parse(**entry, ec);
    if (!ec && record.is_object()) {
        const auto &o = record.get_object();
        const auto *id = o.if_contains("id");
        const auto *teller = o.if_contains("teller_id");
        if (id && id->is_string() && !id->get_string().empty() && teller && teller->is_string()
            && !teller->get_string().empty()) {
            if (!store.kv_put("device_till:" + std::string(teller->get_string()), std::string(id->get_string())))
                return false;
        }
    }
    return store.kv_delete("current_shift").has_value();
}

std::vector<PermissionEntry> permission_entries_from_items(const boost::json::array &items)
{
    std::vector<PermissionEntry> entries;
    for (const auto &item : items) {
        if (!item.is_object())
            continue;
        const auto &o = item.get_object();
        const auto *resource = o.if_contains("resource");
        const auto *action = o.if_contains("action");
        const auto *granted = o.if_contains("granted");
        if (!resource || !resource->is_string() || !action || !action->is_string())
            continue;
        entries.push_back({std::string(resource->get_string()), std::string(action->get_string()),
                           granted && granted->is_bool() && granted->get_bool()});
    }
    return entries;
}

}  // namespace velto::native
