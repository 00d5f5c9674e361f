// Sign-out in its fixed order of steps; a failed step is dropped and the next one runs, except
// the outbox deletion asked for, whose failure is the call's result.
#include "velto-core/core.h"

#include "velto-core/outbox/outbox_queue.h"
#include "velto-core/session/session_lifecycle.h"

namespace velto::native {

CoreResult<void> Core::logout(bool clear_outbox)
{
    net_.replace_token(std::nullopt);
    {
        std::unique_lock g(session_lock_);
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
    if (auto context = store_->kv_get("cart:context"); context && *context)
        (void)store_->kv_delete("cart:context");
    if (session_migrate_current_shift(*store_))
        (void)store_->kv_delete("till:active_user");
    // The deleted token must not outlive the sign-out in the write-ahead log.
    (void)store_->checkpoint();
    if (clear_outbox)
        return store_outbox_clear(*store_);
    return {};
}

}  // namespace velto::native
