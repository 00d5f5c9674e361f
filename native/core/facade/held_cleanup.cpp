#include "core/facade/held_cleanup.h"

#include "core/facade/cart.h"
#include "core/store/store.h"

#include <boost/json.hpp>

#include <algorithm>
#include <set>

namespace velto::core {

namespace json = boost::json;

namespace {

std::string_view held_text(const json::object &order, std::string_view key)
{
    const auto *v = order.if_contains(key);
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

// Whether the mirror keeps the order: a live order another device holds or parked leaves it.
bool held_cleanup_keep(const json::object &order, std::string_view device)
{
    const auto status = held_text(order, "status");
    if (status != "held" && status != "resumed")
        return true;
    const auto claimed = held_text(order, "claimed_by_device");
    const auto parked_on = held_text(order, "device_id");
    if (status == "resumed" && !claimed.empty() && claimed != device)
        return false;
    if (!parked_on.empty() && parked_on != device && claimed != device)
        return false;
    return true;
}

} // namespace

void held_cleanup_run(Store &store, const std::string &device, const std::string &now)
{
    // The orders that carts with lines were resumed from; an empty cart no longer holds the
    // order it was resumed from.
    auto scopes = cart_scopes(store);
    if (!scopes)
        return;
    std::set<std::string> in_use;
    for (const auto &scope : *scopes) {
        auto draft = cart_draft_id(store, scope);
        if (!draft)
            continue;
        auto lines = cart_load_lines(store, scope);
        if (!lines)
            continue;
        if (!lines->empty()) {
            in_use.insert(*draft);
            continue;
        }
        auto meta = cart_load_meta(store, scope);
        if (!meta)
            continue;
        meta->draft_id.reset();
        (void)cart_save_meta(store, scope, *meta);
    }

    // Orders this device had resumed that no cart carries go back to "held" below: this build
    // cannot finish an order or free its table on the service, and a held order is never lost.
    (void)held_mirror_update(store, [&](json::array &orders) {
        if (!std::all_of(orders.begin(), orders.end(),
                         [](const json::value &v) { return v.is_object(); }))
            return false;
        const auto before = orders.size();
        orders.erase(std::remove_if(orders.begin(), orders.end(),
                                    [&](const json::value &v) {
                                        return !held_cleanup_keep(v.get_object(), device);
                                    }),
                     orders.end());
        bool changed = orders.size() != before;
        for (auto &entry : orders) {
            json::object &order = entry.get_object();
            const auto claimed = held_text(order, "claimed_by_device");
            if (held_text(order, "status") != "resumed" || (!claimed.empty() && claimed != device)
                || in_use.contains(std::string(held_text(order, "id"))))
                continue;
            const auto *revision = order.if_contains("revision");
            const int64_t next = revision && revision->is_int64() ? revision->get_int64() + 1 : 1;
            order["status"] = "held";
            order["claimed_by_device"] = nullptr;
            order["revision"] = next;
            order["updated_at"] = now;
            changed = true;
        }
        return changed;
    });
}

} // namespace velto::core
