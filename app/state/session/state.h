// The session: who is signed in. Restored at start (an expired token is refused, and a restore
// that a sign-in or sign-out overtook drops its result), signed in and out through the session
// gateway port, ended once on a burst of 401 answers. Signing out clears the remembered
// organisation and branch, every cached query and the offline answer store.
#pragma once

#include "state/data/core_providers.h"
#include "state/data/session_info.h"

#include "platform/provider_async.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <optional>

namespace velto::state {

class SessionGateway
{
public:
    virtual ~SessionGateway() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<SessionInfo>> restore() = 0;
    // Failures are ApiExceptions with a message fit to show.
    [[nodiscard]] virtual QCoro::Task<SessionInfo> signIn(QString email, QString password,
                                                          std::optional<QString> extra)
        = 0;
    [[nodiscard]] virtual QCoro::Task<> signOut() = 0;
    [[nodiscard]] virtual QCoro::Task<> applyScope(std::optional<QString> orgId,
                                                   std::optional<QString> branchId)
        = 0;
};

extern const Port<SessionGateway> sessionGatewayProvider;

// `OrganisationChanged`: an answer named another organisation than the signed-in user's (the
// service now holds the account under another one); ended as a 401 ends it.
enum class SignOutReason { Requested, Expired, Unauthorized, OrganisationChanged };
enum class SessionStatus { Loading, SignedIn, SignedOut };

using SessionValue = std::optional<SessionInfo>;

class SessionNotifier : public platform::AsyncNotifier<SessionValue>
{
public:
    [[nodiscard]] QCoro::Task<SessionValue> build() override;
    [[nodiscard]] QCoro::Task<SessionInfo> signIn(QString email, QString password);
    [[nodiscard]] QCoro::Task<> signOut(SignOutReason reason = SignOutReason::Requested);
    [[nodiscard]] QCoro::Task<> handleUnauthorized();
    // The same once-only end for an answer that named another organisation.
    [[nodiscard]] QCoro::Task<> handleOrganisationChanged();

    [[nodiscard]] std::optional<SignOutReason> lastSignOutReason() const { return m_reason; }
    [[nodiscard]] bool endingAfterUnauthorized() const { return m_endingAfterUnauthorized; }
    // From the start of a sign-out to the next sign-in: the pages still on screen read nothing
    // (their reads would go without a token, with the ended session's scope).
    [[nodiscard]] bool readsStopped() const { return m_readsStopped; }
    // A write the service refused for the ended session (401) was not recorded: the sign-in
    // page says so until the next sign-in.
    void noteWriteLost() { m_writeLost = true; }
    [[nodiscard]] bool writeLost() const { return m_writeLost; }
    // The last sign-in was another user than the one before on this machine: they start at
    // home with the default period, not where the other left off.
    [[nodiscard]] bool signedInAsAnother() const { return m_anotherUser; }

private:
    // Signs out once with the reason, however many answers ask for it meanwhile.
    [[nodiscard]] QCoro::Task<> endSession(SignOutReason reason);
    // The session as it stands now (none while the first load runs).
    [[nodiscard]] SessionValue shownSession() const;

    // Counts sign-ins and sign-outs begun: a restore that one overtook drops its result.
    std::uint64_t m_userActions = 0;
    bool m_endingAfterUnauthorized = false;
    bool m_readsStopped = false;
    bool m_writeLost = false;
    bool m_anotherUser = false;
    std::optional<SignOutReason> m_reason;
};

// The user who signed in last on this machine, by id.
inline constexpr const char *kLastUserPreference = "velto.session.user";

extern const platform::AsyncNotifierProvider<SessionNotifier> sessionProvider;

// The session when one is present; none while the first load runs and after a failure.
extern const platform::Provider<SessionValue> currentSessionProvider;

// Only the signed-in user's id, so that other session changes rebuild nothing that watches it.
extern const platform::Provider<std::optional<QString>> sessionUserIdProvider;

[[nodiscard]] SessionStatus sessionStatus(const platform::AsyncValue<SessionValue> &value);
// A user without an id cannot own cache and preference keys: such a session is no session.
[[nodiscard]] bool hasUsableUser(const SessionInfo &session);

using JwtInstant = std::chrono::sys_time<std::chrono::milliseconds>;
[[nodiscard]] std::optional<JwtInstant> jwtExpiry(const QString &token);
// True when the expiry is known and now is more than 30 s past it.
[[nodiscard]] bool tokenExpired(const QString &token, std::chrono::system_clock::time_point now);
// The preference that keeps a user's capabilities between runs; removed at their sign-out.
[[nodiscard]] QString authzPrefKey(const QString &userId);
// The session guard ends the session on a 401 from any path but these.
[[nodiscard]] bool unauthorizedEndsSession(const QString &path);

} // namespace velto::state
