// A transport that sets one header on every request it forwards, replacing a copy of it in any
// other case: the export reads' marker and a money write's idempotency key are both this.
#pragma once

#include "api/client/facade.h"
#include "api/transport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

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

// A fresh random key (UUID text) for one write.
[[nodiscard]] QString mintIdempotencyKey();

// The keys of one form's writes across its presses: a key belongs to one request (its method,
// path, query, body and files), so a request sent again as it was keeps its key and the service
// records it once, while a changed body is another write under a new key. Within one press the
// same request sent twice is two writes, each with a key of its own. Cleared once a submission
// went through: the next is another write even with the same body.
class WriteKeys
{
public:
    // The next press begins: the requests it sends are counted afresh.
    void nextPress();
    // The key of this request, the n-th like it in the press.
    [[nodiscard]] QString keyFor(const api::ApiRequest &request);
    // The key of a value the form puts in its own body (a "client_ref"), by the body without it.
    [[nodiscard]] QString keyFor(const boost::json::object &body);
    // The keys of the requests the press sent so far, in order.
    [[nodiscard]] const QStringList &pressKeys() const { return m_pressKeys; }
    void clear();

private:
    [[nodiscard]] QString keyOf(const QByteArray &identity);

    QHash<QByteArray, QStringList> m_keys; // each identity's keys, one per occurrence in a press
    QHash<QByteArray, int> m_pressCount;   // how often the press sent each identity
    QStringList m_pressKeys;
};

// A client whose every write (every request but a GET) that carries no key of its own gets the
// key `keys` holds for it.
[[nodiscard]] std::shared_ptr<api::DashboardApi> apiWithWriteKeys(api::ApiTransportPtr transport,
                                                                  std::shared_ptr<WriteKeys> keys);

// A client whose every request carries the key, so a retried write is recorded once.
[[nodiscard]] std::shared_ptr<api::DashboardApi>
apiWithIdempotencyKey(api::ApiTransportPtr transport, const QString &key);

} // namespace velto::state
