// A transport that sets one header on every request it forwards, replacing a copy of it in any
// other case: the export reads' marker and a money write's idempotency key are both this.
#pragma once

#include "api/client/facade.h"
#include "api/transport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velto::state {

class HeaderTransport : public api::ApiTransport
{
public:
    HeaderTransport(api::ApiTransportPtr inner, QString name, QString value);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

    // The request with the header set to the value and no other copy of it.
    [[nodiscard]] static api::ApiRequest withHeader(api::ApiRequest request, const QString &name,
                                                    const QString &value);

private:
    api::ApiTransportPtr m_inner;
    QString m_name;
    QString m_value;
};

// The scope's organisation and branch as "X-Org-Id" and "X-Branch-Id" on every request, as the
// native core adds them to the service's: the demo service reads them the same way. A request's
// own copy of either stays, and a missing or blank id sends nothing.
class ScopeHeaderTransport : public api::ApiTransport
{
public:
    struct Ids
    {
        std::optional<QString> orgId;
        std::optional<QString> branchId;
    };
    ScopeHeaderTransport(api::ApiTransportPtr inner, std::function<Ids()> scope);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

    [[nodiscard]] static api::ApiRequest withScope(api::ApiRequest request, const Ids &ids);

private:
    api::ApiTransportPtr m_inner;
    std::function<Ids()> m_scope;
};

inline const QString kIdempotencyHeader = QStringLiteral("Idempotency-Key");

// A fresh random key (UUID text) for one dialog's write.
[[nodiscard]] QString mintIdempotencyKey();

// A client whose every request carries the key, so a retried write is recorded once.
[[nodiscard]] std::shared_ptr<api::DashboardApi>
apiWithIdempotencyKey(api::ApiTransportPtr transport, const QString &key);

} // namespace velto::state
