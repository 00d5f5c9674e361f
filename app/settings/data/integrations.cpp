/*
 * Reads an organisation's partner credentials and carries out the three writes on them: issue,
 * rotate and revoke. Each write sets up a stale marker over the path the list is read under, waits
 * for the service's answer and only then calls the marker, so a request that throws leaves it
 * uncalled. Issuing goes through the api object its caller passes, while rotating and revoking
 * take theirs from the container.
 */
#include "settings/data/integrations.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "platform/provider_container.h"

namespace velto::settings {

namespace {

constexpr int kLabelMax = 120;

// The id only tells the provider's entries apart, one per organisation; the list call itself takes
// no id.
QCoro::Task<QList<api::CredentialSummary>> loadCredentials(platform::Ref ref, QString orgId)
{
    (void)orgId;
    const auto api = state::serviceRead(ref, QStringLiteral("/integrations/credentials"));
    return api->integrations().listCredentials();
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::CredentialSummary>>, QString>
    integrationCredentialsProvider{"integrationCredentialsProvider", loadCredentials,
                                   platform::kAutoDispose};

state::StalePaths stale::credentials()
{
    return {QStringLiteral("/integrations/credentials")};
}

bool lastUsedSearchable(const QList<api::CredentialSummary> &rows)
{
    // The emptiness test has to come first, since front() on an empty list is undefined. Rows
    // after the first are not looked at: a list whose second row alone has been used answers
    // false.
    return !rows.isEmpty() && rows.front().lastUsedAt.has_value();
}

QCoro::Task<api::CredentialWithSecret> issueCredential(platform::ProviderContainer &container,
                                                       std::shared_ptr<api::DashboardApi> api,
                                                       api::CreateCredentialRequest request,
                                                       std::function<QString()> retryUsername)
{
    const state::StaleMarker marked(container, stale::credentials());
    std::optional<api::CredentialWithSecret> issued;
    // The flag carries the decision out of the handler, because C++ does not allow co_await inside
    // a catch block.
    bool retry = false;
    try {
        // Passed without a move, so the request is still whole if it has to go a second time.
        issued = co_await api->integrations().createCredential(request);
    } catch (const api::ApiException &e) {
        // Any other status goes on to the caller, and so does a 409 when no callback was given.
        if (e.status() != 409 || !retryUsername)
            throw;
        retry = true;
    }
    if (retry) {
        // Only the username changes between the two tries. A second failure, another 409 included,
        // is not caught here and leaves before marked().
        request.username = retryUsername();
        issued = co_await api->integrations().createCredential(std::move(request));
    }
    marked();
    co_return std::move(*issued);
}

QCoro::Task<api::CredentialWithSecret> rotateCredential(platform::ProviderContainer &container,
                                                        QString id)
{
    const state::StaleMarker marked(container, stale::credentials());
    const auto api = container.read(state::apiProvider);
    api::CredentialWithSecret rotated = co_await api->integrations().rotateCredential(id);
    marked();
    co_return rotated;
}

QCoro::Task<> revokeCredential(platform::ProviderContainer &container, QString id)
{
    const state::StaleMarker marked(container, stale::credentials());
    const auto api = container.read(state::apiProvider);
    co_await api->integrations().revokeCredential(id);
    marked();
}

state::FormSpec credentialForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(integrationKeys::name, QStringLiteral("settings.integrations.label"))
            .required()
            .maxLength(kLabelMax)
            .placeholder(QStringLiteral("settings.integrations.labelPlaceholder"))
            .hint(QStringLiteral("settings.integrations.labelHint")),
        state::providerSelectField(integrationKeys::branch_id,
                                   QStringLiteral("settings.integrations.branch"))
            .placeholder(QStringLiteral("settings.integrations.branchPlaceholder"))
            .hint(QStringLiteral("settings.integrations.branchHint"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // With no branch picked the form is refused with a text key of its own.
                if (value.toString().isEmpty())
                    return QStringLiteral("settings.integrations.branchRequired");
                return std::nullopt;
            }),
        // Made by the page from the label and a random suffix; shown, not typed.
        state::textField(integrationKeys::username,
                         QStringLiteral("settings.integrations.username"))
            .hint(QStringLiteral("settings.integrations.usernameHint")),
    };
    return spec;
}

} // namespace velto::settings
