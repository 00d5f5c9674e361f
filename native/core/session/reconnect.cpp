// The reconnect call: probe, clock, recovery of a refused session, outbox, pull, permissions.
// Every step absorbs its own errors.
#include "core/session/core.h"

#include "core/session/authz_answers.h"
#include "core/session/lifecycle.h"
#include "core/session/sign_in.h"
#include "core/store/outbox_queue.h"

#include <boost/json.hpp>

namespace velto::core {

base::Task<bool> Core::reconnect()
{
    bool was_online = false;
    {
        std::shared_lock g(session_lock_);
        was_online = session_ && session_->snapshot.online;
    }
    auto steps = background_steps();
    // The background steps hold the core; a core not owned by a shared pointer runs none.
    std::shared_ptr<Core> self = weak_from_this().lock();
    auto probing = net_.send_without_token(RawRequest{"GET", "/health", {}, {}, {}});
    auto probe = co_await std::move(probing);
    if (!probe) {
        note_online(false);
        if (net_.has_token() && !token_refused() && steps->outbox_drain && self) {
            auto draining = steps->outbox_drain(self);
            co_await std::move(draining);
        }
        std::shared_lock g(session_lock_);
        co_return session_ && session_->snapshot.online;
    }
    // The send already set the skew from Date; only a readable one is written back.
    for (const auto &[name, value] : probe->headers) {
        if (name != "date")
            continue;
        if (parse_http_date(value))
            (void)store_->kv_put("clock_skew_secs", std::to_string(net_.clock().skew_seconds()));
        break;
    }
    note_online(true);

    if (token_refused() && net_.has_token()) {
        if (net_.has_staff_device()) {
            auto renewing = net_.refresh_token(net_.token());
            if (co_await std::move(renewing)) {
                session_persist_if_token_changed();
                set_token_refused(false);
            }
        } else {
            auto asking = get_my_permissions(net_, net_.api_config());
            if (co_await std::move(asking))
                set_token_refused(false);
        }
    }

    (void)store_outbox_wake_deferred(*store_);
    if (steps->outbox_drain && self) {
        auto draining = steps->outbox_drain(self);
        co_await std::move(draining);
    }
    // A live realtime stream keeps the data current; otherwise pull once.
    if (!(was_online && shared_flag()) && steps->sync_pull_loop && self) {
        auto pulling = steps->sync_pull_loop(self);
        co_await std::move(pulling);
    }

    std::optional<std::string> branch;
    {
        std::shared_lock g(session_lock_);
        if (!session_ || !session_->token || session_->snapshot.permissions_loaded)
            co_return true;
        branch = session_->snapshot.branch_id;
    }
    auto asking = get_my_permissions(net_, net_.api_config());
    auto permissions = co_await std::move(asking);
    if (!permissions)
        co_return true;
    std::vector<PermissionEntry> entries = permission_entries_of(permissions->permissions);
    auto fetching = net_fetch_authz_grants(net_, std::move(branch));
    std::optional<authz::AuthzGrants> grants = co_await std::move(fetching);
    std::string text;
    {
        std::unique_lock g(session_lock_);
        // A sign-out or another sign-in meanwhile leaves the new state alone.
        if (!session_ || !session_->token || session_->snapshot.permissions_loaded)
            co_return true;
        session_->permissions = std::move(entries);
        if (grants)
            session_->authz = std::move(grants);
        session_->snapshot.permissions_loaded = true;
        text = session_state_to_json(*session_);
    }
    save_session_text(text);
    co_return true;
}

} // namespace velto::core
