// The app's transport chain over the bridge transport, outermost first: counted reads of the
// query cache, the session guard that ends the session on a 401, the reads again after a write
// whose outcome cannot be known, the reads held back for the time a service's Retry-After
// named, the offline transport (when an offline store exists), the organisation guard, the
// bridge transport.
#pragma once

#include "state/offline/transport.h"

#include "api/transport.h"
#include "platform/provider_core.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velto::state {

// Passes everything through; a 401 outside the public and login paths, while a session is
// present, calls the unauthorised action, after `writeLost` when the request was a write (it
// was not recorded). The failure always passes on. While reads are stopped (a sign-out under way
// or done), a request outside those paths is refused here, never sent.
class SessionGuardTransport : public api::ApiTransport
{
public:
    SessionGuardTransport(api::ApiTransportPtr inner, std::function<void()> unauthorized,
                          std::function<bool()> hasSession, std::function<bool()> readsStopped = {},
                          std::function<void()> writeLost = {});
    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

private:
    void check(const std::exception_ptr &failure, const QString &path, bool write);

    api::ApiTransportPtr m_inner;
    std::function<void()> m_unauthorized;
    std::function<bool()> m_hasSession;
    std::function<bool()> m_readsStopped;
    std::function<void()> m_writeLost;
};

// An answer outside the public and login paths whose record names another "org_id" than
// `sessionOrg` gave when it was sent (the service now holds the account under another
// organisation) calls `orgChanged`; a read's answer is then refused with "ORG_CHANGED".
class OrganisationGuardTransport : public api::ApiTransport
{
public:
    OrganisationGuardTransport(api::ApiTransportPtr inner,
                               std::function<std::optional<QString>()> sessionOrg,
                               std::function<void()> orgChanged);
    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

private:
    api::ApiTransportPtr m_inner;
    std::function<std::optional<QString>()> m_sessionOrg;
    std::function<void()> m_orgChanged;
};

// The organisation an answer's record names: the "org_id" text of the body's object, or of the
// first record of a body that is a list; none for any other body and for one too long to look
// at (a list of records names it on every record: a shorter answer will tell).
[[nodiscard]] std::optional<QString> answerOrgId(const QByteArray &body);

// Builds the chain in a provider computation (the transport provider's override at start-up).
[[nodiscard]] api::ApiTransportPtr dashTransport(const platform::Ref &ref,
                                                 api::ApiTransportPtr core,
                                                 RefOfflineHost::ScopeReaders readers = {});

} // namespace velto::state
