#include "core/facade/held_cleanup.h"

#include "core/facade/cart.h"
#include "core/facade/held_ops.h"
#include "core/store/store.h"

#include <algorithm>
#include <set>

namespace velto::core {

namespace {

// Whether the mirror keeps the order: a live order another device holds or parked leaves it.
bool held_cleanup_keep(const HeldWire &order, std::string_view device)
{
    if (order.status != "held" && order.status != "resumed")
        return true;
    const std::string claimed = order.claimed_by_device.value_or("");
    const std::string parked_on = order.device_id.value_or("");
    if (order.status == "resumed" && !claimed.empty() && claimed != device)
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
    (void)held_mirror_update(store, [&](std::vector<HeldWire> &orders) {
        const auto before = orders.size();
        std::erase_if(orders, [&](const HeldWire &o) { return !held_cleanup_keep(o, device); });
        bool changed = orders.size() != before;
        for (HeldWire &order : orders) {
            const std::string claimed = order.claimed_by_device.value_or("");
            if (order.status != "resumed" || (!claimed.empty() && claimed != device)
                || in_use.contains(order.id))
                continue;
            order.status = "held";
            order.claimed_by_device.reset();
            order.revision += 1;
            order.updated_at = now;
            changed = true;
        }
        return changed;
    });
}

} // namespace velto::core
