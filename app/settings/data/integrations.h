// The partner credentials of an organisation: the list read, the writes with what they make
// stale, and the declared form of a new credential.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "api/client/integrations.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::settings {

namespace integrationKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> branch_id{"branch_id"};
inline constexpr state::FormKey<QString> username{"username"};
} // namespace integrationKeys

// The organisation's credentials in the service's order, per organisation id.
extern const platform::Family<platform::FutureProvider<QList<api::CredentialSummary>>, QString>
    integrationCredentialsProvider;

namespace stale {
// A credential issued, rotated or revoked.
[[nodiscard]] state::StalePaths credentials();
} // namespace stale

// Whether the last-used column may be searched: the first credential has been used.
[[nodiscard]] bool lastUsedSearchable(const QList<api::CredentialSummary> &rows);

// Issues the credential through `api` (the form host's: each request under the key of its own);
// a taken username (409) is tried once more under `retryUsername`, which answers the new username
// to send.
[[nodiscard]] QCoro::Task<api::CredentialWithSecret>
issueCredential(platform::ProviderContainer &container, std::shared_ptr<api::DashboardApi> api,
                api::CreateCredentialRequest request, std::function<QString()> retryUsername);
[[nodiscard]] QCoro::Task<api::CredentialWithSecret>
rotateCredential(platform::ProviderContainer &container, QString id);
[[nodiscard]] QCoro::Task<> revokeCredential(platform::ProviderContainer &container, QString id);

// The label (at most 120 after trimming), the branch and the username of a new credential; the
// username is the page's, made from the label.
[[nodiscard]] state::FormSpec credentialForm();

} // namespace velto::settings
