// Helpers the selling pages share: the error text of a failed selling request, and a transport
// that marks money writes with one idempotency key so a retried write is recorded once.
#pragma once

#include "api/client/facade.h"
#include "api/transport.h"
#include "kit/select.h"
#include "state/i18n/strings.h"

#include <QString>

#include <exception>
#include <memory>

namespace velto::orders {

inline const QString kIdempotencyHeader = QStringLiteral("Idempotency-Key");

// The text to show for a failed selling request.
[[nodiscard]] QString sellErrorText(const std::exception_ptr &error, const state::Translator &t);

// A select option of a value and its label.
[[nodiscard]] inline kit::DashOption dashOption(const QString &value, const QString &label)
{
    kit::DashOption option;
    option.value = value;
    option.label = label;
    return option;
}

// A fresh random key (UUID text) for one dialog's write.
[[nodiscard]] QString mintIdempotencyKey();

// Forwards every request with the header "Idempotency-Key" set to the key.
class IdempotentTransport : public api::ApiTransport
{
public:
    IdempotentTransport(api::ApiTransportPtr inner, QString key);
    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

private:
    api::ApiTransportPtr m_inner;
    QString m_key;
};

// A client whose every request carries the key.
[[nodiscard]] std::shared_ptr<api::DashboardApi>
apiWithIdempotencyKey(api::ApiTransportPtr transport, const QString &key);

} // namespace velto::orders
