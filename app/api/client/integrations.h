// Integration credentials: logins with which outside systems read a branch's analytics.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct CreateCredentialRequest
{
    QString branchId;
    QString name;
    QString username;
    VELTO_API_MODEL(CreateCredentialRequest)
};

struct CredentialSummary
{
    QString branchId;
    QString branchName;
    ApiDateTime createdAt;
    QString id;
    std::optional<ApiDateTime> lastUsedAt;
    QString name;
    std::optional<ApiDateTime> revokedAt;
    QString username;
    VELTO_API_MODEL(CredentialSummary)
};

// The summary's keys and then the secret, which only create and rotate answer.
struct CredentialWithSecret : CredentialSummary
{
    QString secret;
    VELTO_API_MODEL(CredentialWithSecret)
};

class IntegrationsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<CredentialWithSecret>
    createCredential(CreateCredentialRequest request) const;
    [[nodiscard]] QCoro::Task<QList<CredentialSummary>> listCredentials() const;
    [[nodiscard]] QCoro::Task<void> revokeCredential(QString id) const;
    [[nodiscard]] QCoro::Task<CredentialWithSecret> rotateCredential(QString id) const;
};

} // namespace velto::api
