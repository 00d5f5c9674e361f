#include "core/outbox/core.h"

#include "core/outbox/attendance.h"
#include "core/outbox/drain.h"
#include "core/outbox/refusals.h"
#include "core/session/core.h"
#include "core/store/outbox_ops.h"

#include <mutex>

namespace velto::core {

namespace {

class CoreOutboxHost final : public OutboxHost
{
public:
    CoreOutboxHost(Core &core, std::string db_path)
        : core_(core)
        , db_path_(std::move(db_path))
    {}

    Store &store() override { return core_.store(); }
    std::string db_path() const override { return db_path_; }
    std::optional<std::string> session_user() const override
    {
        if (auto session = core_.session_state())
            return session->snapshot.user_id;
        return std::nullopt;
    }
    bool has_token() const override { return core_.net().has_token(); }
    base::Task<ReplaySendResult> send_replay(boost::json::value item) override
    {
        auto sending = core_.net().send_replay("/sync/replay", std::move(item));
        auto sent = co_await std::move(sending);
        if (!sent)
            co_return tl::unexpected(ReplaySendFailure{
                std::move(sent.error().error), sent.error().status, std::move(sent.error().body)});
        co_return ReplaySendAnswer{std::move(sent->body), sent->sync_seq};
    }
    int64_t clock_skew_seconds() const override { return core_.net().clock().skew_seconds(); }
    std::string lan_device_id() override { return core_.lan_device_id(); }
    std::string branch_id() const override { return core_.session_branch_id(); }
    void note_online(bool reached) override { core_.note_online(reached); }
    void log(const std::string &level, const std::string &message) override
    {
        core_.log(level, message);
    }
    void schedule_drain() override { core_.request_sync(); }
    void schedule_drain_after(std::chrono::milliseconds delay) override
    {
        core_.request_sync_after(delay);
    }
    std::string refusal_text(const OutboxRow &row, uint16_t status,
                             const std::vector<uint8_t> &body,
                             const std::string &outcome_text) override
    {
        return refusal_message_for(
            core_, row.op_type, status,
            std::string_view(reinterpret_cast<const char *>(body.data()), body.size()),
            outcome_text);
    }
    std::optional<std::string> required_capability(const OutboxRow &row) override
    {
        if (auto cap = op_required_cap(row.op_type, row.payload))
            return std::string(*cap);
        return std::nullopt;
    }
    // The session's refused credential is the pause: sign-in clears it.
    bool sends_attendance() const override { return true; }
    base::Task<CoreResult<boost::json::value>> send_attendance(const OutboxRow &row) override
    {
        return sulvane_send_queued_op(core_, row);
    }
    std::string locale() const override { return core_.locale(); }
    OutboxStamp outbox_stamp() override { return core_outbox_stamp(core_); }
    int64_t server_now_ms() override { return core_server_now_ms(core_); }
    bool sync_paused() const override { return core_.token_refused(); }
    void set_sync_paused(bool paused) override { core_.set_token_refused(paused); }

private:
    Core &core_;
    std::string db_path_;
};

struct CoreOutbox
{
    CoreOutbox(Core &core, std::string db_path)
        : host(core, std::move(db_path))
        , drain(host)
    {}
    CoreOutboxHost host;
    OutboxDrain drain;
};

struct DrainStepState
{
    std::mutex mutex;
    const Core *core = nullptr;         // guarded by mutex
    std::shared_ptr<CoreOutbox> outbox; // guarded by mutex
};

base::Task<void> outbox_drain_pass(std::shared_ptr<Core> core, std::shared_ptr<CoreOutbox> outbox)
{
    auto draining = outbox->drain.drain();
    auto done = co_await std::move(draining);
    if (!done)
        core->log("error", "outbox drain failed: " + done.error().display());
}

} // namespace

OutboxStamp core_outbox_stamp(Core &core)
{
    OutboxStamp stamp;
    if (auto session = core.session_state())
        stamp.user_id = session->snapshot.user_id;
    int64_t offset = 0;
    if (__builtin_mul_overflow(core.net().clock().skew_seconds(), int64_t{1000}, &offset))
        offset = core.net().clock().skew_seconds() < 0 ? INT64_MIN : INT64_MAX;
    stamp.clock_offset_ms = offset;
    return stamp;
}

int64_t core_server_now_ms(Core &core)
{
    // The skew is held to two days either way, so neither product nor sum can overflow.
    return now_ms() + core.net().clock().skew_seconds() * 1000;
}

std::function<base::Task<void>(std::shared_ptr<Core>)> outbox_drain_step(std::string db_path)
{
    auto state = std::make_shared<DrainStepState>();
    return [state, db_path = std::move(db_path)](std::shared_ptr<Core> core) {
        std::shared_ptr<CoreOutbox> outbox;
        {
            std::lock_guard g(state->mutex);
            if (state->core != core.get() || !state->outbox) {
                state->core = core.get();
                state->outbox = std::make_shared<CoreOutbox>(*core, db_path);
            }
            outbox = state->outbox;
        }
        return outbox_drain_pass(std::move(core), std::move(outbox));
    };
}

} // namespace velto::core
