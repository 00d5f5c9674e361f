// Sign-out in its fixed order of steps; a failed step is dropped and the next one runs, except
// the outbox deletion asked for and the erasing of the session (the log emptied, the key
// replaced), whose failures are the call's result.
#include "core/session/core.h"

#include "core/facade/cart.h"
#include "core/facade/cart_hold.h"
#include "core/facade/held_ops.h"
#include "core/outbox/core.h"
#include "core/session/lifecycle.h"
#include "core/store/outbox_queue.h"

#include "base/async_sync.h"
#include "base/time_rfc3339.h"

#include <chrono>

namespace velto::core {

void Core::release_cart_draft(const CartScope &scope)
{
    const auto draft = cart_draft_id(*store_, scope);
    if (!draft)
        return;
    const std::string now = base::format_rfc3339(base::from_unix_millis(core_server_now_ms(*this)),
                                                 base::Offset::Utc, base::Fraction::Auto);
    (void)held_release_claim(*store_, *draft, lan_device_id(), now);
}

void Core::cart_signout_handover()
{
    std::lock_guard cart(cart_lock_);
    // Every cart with lines waits as a held order, a table's on its table; each hold empties its
    // cart in the transaction that stores it, so a failed one leaves the cart as it was.
    std::vector<CartScope> scopes{std::nullopt};
    if (auto tables = cart_tables_with_lines(*store_))
        scopes.insert(scopes.end(), tables->begin(), tables->end());
    CartOwner signing_out;
    {
        std::shared_lock g(session_lock_);
        if (session_) {
            signing_out.user_id = session_->snapshot.user_id;
            signing_out.name = session_->snapshot.display_name;
        }
    }
    for (const CartScope &scope : scopes) {
        auto lines = cart_load_lines(*store_, scope);
        if (!lines || lines->empty())
            continue;
        auto meta = cart_load_meta(*store_, scope);
        const CartMeta header = meta ? std::move(*meta) : CartMeta{};
        auto held = cart_hold(*this, scope, header.name, header.started_at, scope);
        if (held)
            continue;
        log("warn", "sign-out: a cart stays on this device, marked with its owner: "
                        + held.error().display());
        // The cart stays on this device, marked with the person it belongs to.
        auto owner = cart_load_owner(*store_, scope);
        if (owner && *owner)
            continue;
        (void)cart_save_owner(*store_, scope, signing_out);
    }
}

CoreResult<void> Core::logout(bool clear_outbox)
{
    cart_signout_handover();
    {
        // A sign-in under way sees this and installs nothing.
        std::lock_guard g(sign_out_lock_);
        ++sign_outs_;
        net_.replace_token(std::nullopt);
        std::unique_lock session(session_lock_);
        session_.reset();
    }
    (void)store_->blob_delete("session:blob");
    (void)store_->blob_delete("staff:device");
    (void)store_->kv_put("staff:token_expires_at", "");
    (void)net_.replace_staff_device(std::nullopt);
    {
        std::lock_guard g(staff_device_lock_);
        staff_device_.reset();
    }
    net_.clear_token_expiry();
    stop_realtime();
    set_realtime_sink(nullptr);

    // Held orders resumed into carts that are now empty go back to held.
    const auto scopes = cart_scopes(*store_);
    const std::vector<CartScope> contexts = scopes ? *scopes : std::vector<CartScope>{std::nullopt};
    for (const CartScope &scope : contexts) {
        auto lines = cart_load_lines(*store_, scope);
        if (lines && lines->empty())
            release_cart_draft(scope);
    }
    // Empty carts are cleared; a cart with lines keeps everything. The first failure ends
    // this step and skips the next.
    bool carts_ok = true;
    for (const CartScope &scope : contexts) {
        auto lines = cart_load_lines(*store_, scope);
        if (!lines) {
            carts_ok = false;
            break;
        }
        if (!lines->empty())
            continue;
        if (!cart_clear(*store_, scope)
            || !store_->kv_put(cart_scope_key("cart:kitchen_notes", scope), "{}")
            || !store_->kv_put(cart_scope_key("cart:kitchen_note", scope), "")) {
            carts_ok = false;
            break;
        }
    }
    if (carts_ok) {
        if (auto context = store_->kv_get("cart:context"); context && *context)
            (void)store_->kv_delete("cart:context");
    }
    if (session_migrate_current_shift(*store_))
        (void)store_->kv_delete("till:active_user");
    // The deleted token must not outlive the sign-out: no copy in the write-ahead log, and no
    // key beside the store that opens a sealed copy left in a free page or an old log.
    const auto emptied = store_->checkpoint();
    const bool rotated = secrets_->rotate();
    if (clear_outbox)
        if (auto cleared = store_outbox_clear(*store_); !cleared)
            return cleared;
    if (!emptied)
        return tl::unexpected(CoreError::internal("cannot erase the signed-out session: "
                                                  + std::string(emptied.error().message())));
    if (!rotated)
        return tl::unexpected(
            CoreError::internal("cannot erase the signed-out session: no new key could be kept"));
    return {};
}

} // namespace velto::core
