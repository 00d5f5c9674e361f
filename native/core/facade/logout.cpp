// Sign-out in its fixed order of steps; a failed step is dropped and the next one runs, except
// the outbox deletion asked for and the erasing of the session (the key replaced first, the log
// emptied), whose failures are the call's result.
#include "core/facade/logout.h"

#include "core/facade/cart.h"
#include "core/facade/cart_hold.h"
#include "core/facade/held_ops.h"
#include "core/outbox/core.h"
#include "core/session/lifecycle.h"
#include "core/store/outbox_queue.h"

#include "base/async_sync.h"
#include "base/time_rfc3339.h"

#include <chrono>

namespace velto::core::facade {

namespace {

// Hands back the held order the scope's cart was resumed from, when this device has it.
void logout_release_cart_draft(Core &core, const CartScope &scope)
{
    const auto draft = cart_draft_id(core.store(), scope);
    if (!draft)
        return;
    const std::string now = base::format_rfc3339(base::from_unix_millis(core_server_now_ms(core)),
                                                 base::Offset::Utc, base::Fraction::Auto);
    (void)held_release_claim(core.store(), *draft, core.lan_device_id(), now);
}

} // namespace

void cart_signout_handover(Core &core)
{
    std::lock_guard cart(core.cart_lock());
    Store &store = core.store();
    // Every cart with lines waits as a held order, a table's on its table; each hold empties its
    // cart in the transaction that stores it, so a failed one leaves the cart as it was.
    std::vector<CartScope> scopes{std::nullopt};
    if (auto tables = cart_tables_with_lines(store))
        scopes.insert(scopes.end(), tables->begin(), tables->end());
    CartOwner signing_out;
    if (const auto session = core.current_session()) {
        signing_out.user_id = session->user_id;
        signing_out.name = session->display_name;
    }
    for (const CartScope &scope : scopes) {
        auto lines = cart_load_lines(store, scope);
        if (!lines || lines->empty())
            continue;
        auto meta = cart_load_meta(store, scope);
        const CartMeta header = meta ? std::move(*meta) : CartMeta{};
        auto held = cart_hold(core, scope, header.name, header.started_at, scope);
        if (held)
            continue;
        core.log("warn", "sign-out: a cart stays on this device, marked with its owner: "
                             + held.error().display());
        // The cart stays on this device, marked with the person it belongs to.
        auto owner = cart_load_owner(store, scope);
        if (owner && *owner)
            continue;
        (void)cart_save_owner(store, scope, signing_out);
    }
}

CoreResult<void> logout(Core &core, bool clear_outbox)
{
    cart_signout_handover(core);
    // The key goes first: from here the stored session no longer opens, so a sign-out killed at
    // any later step leaves no sealed token beside the key that opens it.
    const bool rotated = core.secrets().rotate();
    core.forget_session();
    Store &store = core.store();

    // Held orders resumed into carts that are now empty go back to held.
    const auto scopes = cart_scopes(store);
    const std::vector<CartScope> contexts = scopes ? *scopes : std::vector<CartScope>{std::nullopt};
    for (const CartScope &scope : contexts) {
        auto lines = cart_load_lines(store, scope);
        if (lines && lines->empty())
            logout_release_cart_draft(core, scope);
    }
    // Empty carts are cleared; a cart with lines keeps everything. The first failure ends
    // this step and skips the next.
    bool carts_ok = true;
    for (const CartScope &scope : contexts) {
        auto lines = cart_load_lines(store, scope);
        if (!lines) {
            carts_ok = false;
            break;
        }
        if (!lines->empty())
            continue;
        if (!cart_clear(store, scope)
            || !store.kv_put(cart_scope_key("cart:kitchen_notes", scope), "{}")
            || !store.kv_put(cart_scope_key("cart:kitchen_note", scope), "")) {
            carts_ok = false;
            break;
        }
    }
    if (carts_ok) {
        if (auto context = store.kv_get("cart:context"); context && *context)
            (void)store.kv_delete("cart:context");
    }
    if (session_migrate_current_shift(store))
        (void)store.kv_delete("till:active_user");
    // The deleted token must not outlive the sign-out: no copy in the write-ahead log either.
    const auto emptied = store.checkpoint();
    if (clear_outbox)
        if (auto cleared = store_outbox_clear(store); !cleared)
            return cleared;
    if (!emptied)
        return tl::unexpected(CoreError::internal("cannot erase the signed-out session: "
                                                  + std::string(emptied.error().message())));
    if (!rotated)
        return tl::unexpected(
            CoreError::internal("cannot erase the signed-out session: no new key could be kept"));
    return {};
}

} // namespace velto::core::facade
