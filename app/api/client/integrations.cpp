/*
 * Maps the credential models to their JSON keys and sends the four credential requests. The
 * summary keys are written once in a macro and used for both the plain summary and the form with a
 * secret, so the two tables stay in step. Each method hands its operation name, and where needed
 * an id or a body, to call, which yields the typed task.
 */
#include "api/client/integrations.h"

namespace velto::api {

VELTO_API_FIELDS(CreateCredentialRequest, field<&M::branchId>("branch_id"), field<&M::name>("name"),
                 field<&M::username>("username"))

#define VELTO_CREDENTIAL_SUMMARY_FIELDS                                                            \
    field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),                        \
        field<&M::createdAt>("created_at"), field<&M::id>("id"),                                   \
        field<&M::lastUsedAt>("last_used_at"), field<&M::name>("name"),                            \
        field<&M::revokedAt>("revoked_at"), field<&M::username>("username")

VELTO_API_FIELDS(CredentialSummary, VELTO_CREDENTIAL_SUMMARY_FIELDS)
VELTO_API_FIELDS(CredentialWithSecret, VELTO_CREDENTIAL_SUMMARY_FIELDS,
                 field<&M::secret>("secret", kSecret))

#undef VELTO_CREDENTIAL_SUMMARY_FIELDS

QCoro::Task<CredentialWithSecret>
IntegrationsApi::createCredential(CreateCredentialRequest request) const
{
    // The two empty braces hold the path and query places, so that the body lands in the fourth
    // argument.
    return call<CredentialWithSecret>(operation("create_credential"), {}, {}, jsonBody(request));
}

QCoro::Task<QList<CredentialSummary>> IntegrationsApi::listCredentials() const
{
    return call<QList<CredentialSummary>>(operation("list_credentials"));
}

QCoro::Task<void> IntegrationsApi::revokeCredential(QString id) const
{
    // No credential comes back, so a caller that wants the new revokedAt has to list again.
    return call<void>(operation("revoke_credential"), {pathSegment(id)});
}

QCoro::Task<CredentialWithSecret> IntegrationsApi::rotateCredential(QString id) const
{
    return call<CredentialWithSecret>(operation("rotate_credential"), {pathSegment(id)});
}

} // namespace velto::api
