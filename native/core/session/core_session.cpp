// Session, token, online flag, organisation settings and scope checks of the core.
#include "core/session/core.h"

#include "base/clock.h"
#include "base/json_writer.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>
#include <date/date.h>

#include <chrono>
#include <cmath>

namespace velto::core {

namespace {

// Floats compare exactly; a value that is not a number always counts as changed.
bool facade_float_changed(double stored, double incoming)
{
    return std::isnan(incoming) || std::isnan(stored) || stored != incoming;
}

std::string facade_log_time_text()
{
    return base::format_rfc3339(base::system_clock().now(), base::Offset::Utc);
}

} // namespace

// RFC 3339 in UTC with "+00:00", a fraction only when the milliseconds are not 0; the empty
// text for an instant outside years 0001 to 9999.
std::string token_expiry_text(int64_t epoch_ms)
{
    // These bounds keep the year at four digits, so the date and time part is 19 characters and
    // fits the buffer.
    constexpr int64_t kFirst = -62135596800000; // 0001-01-01T00:00:00Z
    constexpr int64_t kLast = 253402300799999;  // 9999-12-31T23:59:59.999Z
    if (epoch_ms < kFirst || epoch_ms > kLast)
        return {};
    using namespace std::chrono;
    const sys_time<milliseconds> tp{milliseconds(epoch_ms)};
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: -1 ms gives
    // the day 1969-12-31 and 86399999 ms into it, so 23:59:59.999.
    const auto day = floor<days>(tp);
    const date::year_month_day ymd{day};
    const auto in_day = tp - day;
    const auto hms = date::hh_mm_ss<milliseconds>(in_day);
    char text[40];
    int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", int(ymd.year()),
                          unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                          int(hms.minutes().count()), int(hms.seconds().count()));
    std::string out(text, static_cast<std::size_t>(n));
    // 1000 ms gives "1970-01-01T00:00:01+00:00", while 1500 ms gives
    // "1970-01-01T00:00:01.500+00:00".
    if (const auto ms = hms.subseconds().count(); ms != 0) {
        n = std::snprintf(text, sizeof text, ".%03d", int(ms));
        out.append(text, static_cast<std::size_t>(n));
    }
    return out + "+00:00";
}

void Core::forget_session()
{
    {
        // A sign-in under way sees this and installs nothing.
        std::lock_guard g(sign_out_lock_);
        ++sign_outs_;
        net_.replace_token(std::nullopt);
        // The session lock is taken inside the sign-out lock; code that needs both must keep this
        // order or risk a deadlock. Both are released before the store is touched.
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
    clear_active_scope();
    stop_realtime();
    set_realtime_sink(nullptr);
}

std::optional<SessionState> Core::session_state() const
{
    // The caller gets a copy made under the lock, which does not follow later changes to the
    // session.
    std::shared_lock g(session_lock_);
    return session_;
}

// Drops the token but keeps the session and its snapshot, unlike forget_session. The refusal is
// recorded even when there is no session to change.
void Core::session_clear_token()
{
    // Cleared here before the session: a session_persist_if_token_changed that starts afterwards
    // finds no token and returns, instead of copying the old one back.
    net_.replace_token(std::nullopt);
    facade_.token_refused.store(true);
    std::string text;
    {
        std::unique_lock g(session_lock_);
        if (!session_)
            return;
        session_->token.reset();
        // The text is built under the lock and saved after its release, so readers of the session
        // do not wait for the write.
        text = session_state_to_json(*session_);
    }
    save_session_text(text);
}

// Copies a token that the network side has replaced into the session and the store. A missing
// token returns early and leaves the session's own in place; removing that is left to
// session_clear_token.
void Core::session_persist_if_token_changed()
{
    const std::optional<std::string> token = net_.token();
    if (!token)
        return;
    std::string text;
    {
        std::unique_lock g(session_lock_);
        if (!session_ || session_->token == token)
            return;
        session_->token = token;
        text = session_state_to_json(*session_);
    }
    save_session_text(text);
    // Reached only after a token change. Without a known expiry the stored one stays as it was; an
    // expiry outside the printable years is stored as the empty text, as forget_session does.
    if (const auto expiry = net_.token_expiry())
        (void)store_->kv_put("staff:token_expires_at", token_expiry_text(*expiry));
}

// Changes the flag in memory only; it reaches the store with the next save of the session.
// Failures are counted even while nobody is signed in.
void Core::note_online(bool reached)
{
    if (reached) {
        {
            std::unique_lock g(session_lock_);
            if (session_)
                session_->snapshot.online = true;
        }
        facade_.failures.store(0);
        return;
    }
    // One failure alone never clears the flag; the second in a row does.
    if (facade_.failures.fetch_add(1) >= 1) {
        std::unique_lock g(session_lock_);
        if (session_)
            session_->snapshot.online = false;
    }
}

void Core::apply_org_config(double tax_rate, bool tax_inclusive, double service_charge_rate,
                            bool service_charge_taxable, bool require_table_for_orders)
{
    std::string text;
    SessionSnapshot snapshot;
    {
        std::unique_lock g(session_lock_);
        if (!session_)
            return;
        SessionSnapshot &s = session_->snapshot;
        const bool changed = facade_float_changed(s.tax_rate, tax_rate)
                             || s.tax_inclusive != tax_inclusive
                             || facade_float_changed(s.service_charge_rate, service_charge_rate)
                             || s.service_charge_taxable != service_charge_taxable
                             || s.require_table_for_orders != require_table_for_orders;
        // Repeating the same settings writes nothing to the store. A rate that is not a number
        // gets past this check on every call.
        if (!changed)
            return;
        s.tax_rate = tax_rate;
        s.tax_inclusive = tax_inclusive;
        s.service_charge_rate = service_charge_rate;
        s.service_charge_taxable = service_charge_taxable;
        s.require_table_for_orders = require_table_for_orders;
        text = session_state_to_json(*session_);
        // Copied under the same lock as the text, so the session and "org_config" are written from
        // one state.
        snapshot = s;
    }
    save_session_text(text);
    // Its members in the byte order of their keys; the rates as the session writes them.
    base::json::Writer config;
    config.begin_object().key("currency_code").string(snapshot.currency_code).key("org_id");
    // The key is already written, so each branch must add exactly one value; a missing
    // organisation becomes null, not an absent member.
    if (snapshot.org_id)
        config.string(*snapshot.org_id);
    else
        config.null();
    config.key("require_table_for_orders")
        .boolean(snapshot.require_table_for_orders)
        .key("service_charge_rate")
        .real(snapshot.service_charge_rate)
        .key("service_charge_taxable")
        .boolean(snapshot.service_charge_taxable)
        .key("tax_inclusive")
        .boolean(snapshot.tax_inclusive)
        .key("tax_rate")
        .real(snapshot.tax_rate)
        .end_object();
    (void)store_->kv_put("org_config", std::move(config).text());
}

// Overlays the active scope on the session, field by field: a scope with only branch "b2" over a
// session with "o1" and "b1" gives "o1" and "b2". A scope alone is not enough, since a missing
// session fails first.
CoreResult<ReportScope> Core::report_scope() const
{
    std::optional<std::string> session_org;
    std::optional<std::string> session_branch;
    {
        std::shared_lock g(session_lock_);
        if (!session_)
            return tl::unexpected(CoreError::not_signed_in());
        session_org = session_->snapshot.org_id;
        session_branch = session_->snapshot.branch_id;
    }
    // The session lock is released before the scope's is taken: never both.
    const std::optional<ActiveScope> scope = active_scope();
    ReportScope out;
    if (scope && scope->org_id)
        out.org_id = *scope->org_id;
    else if (session_org)
        out.org_id = *session_org;
    else
        return tl::unexpected(CoreError::no_organization());
    // A scope without a branch does not clear the branch: the session's fills in.
    out.branch_id = scope && scope->branch_id ? scope->branch_id : session_branch;
    // A missing branch is no error here; callers that cannot do without one use require_branch_id.
    return out;
}

// Looks at the session alone: a branch set only in the active scope still gives no_branch.
CoreResult<std::string> Core::require_branch_id() const
{
    std::shared_lock g(session_lock_);
    if (!session_)
        return tl::unexpected(CoreError::not_signed_in());
    if (!session_->snapshot.branch_id)
        return tl::unexpected(CoreError::no_branch());
    return *session_->snapshot.branch_id;
}

// The empty text covers both no session and no branch; require_branch_id tells the two apart.
std::string Core::session_branch_id() const
{
    std::shared_lock g(session_lock_);
    return session_ && session_->snapshot.branch_id ? *session_->snapshot.branch_id : std::string();
}

void Core::update_sync_phase(std::string phase)
{
    std::lock_guard g(sync_phase_lock_);
    sync_phase_ = std::move(phase);
}

std::string Core::sync_phase() const
{
    std::lock_guard g(sync_phase_lock_);
    return sync_phase_;
}

void Core::log(std::string_view level, std::string_view message)
{
    // Built before the lock is taken, so formatting the time and copying the texts do not hold up
    // other threads. Entries therefore stand in the order they were added, which can differ
    // slightly from their times.
    CoreLogEntry entry{facade_log_time_text(), std::string(level), std::string(message)};
    std::lock_guard g(facade_.log_mutex);
    facade_.log.push_back(std::move(entry));
    // The oldest entries go first, which bounds the memory the log takes.
    while (facade_.log.size() > CoreFacadeState::kMaxLogEntries)
        facade_.log.pop_front();
}

std::vector<CoreLogEntry> Core::log_entries() const
{
    std::lock_guard g(facade_.log_mutex);
    return {facade_.log.begin(), facade_.log.end()};
}

int64_t clamp_clock_skew(int64_t seconds)
{
    constexpr int64_t kTwoDays = 172800;
    // Larger skews are cut to two days either way, not rejected: 200000 becomes 172800, -200000
    // becomes -172800, and 3600 stays.
    return std::clamp(seconds, -kTwoDays, kTwoDays);
}

} // namespace velto::core
