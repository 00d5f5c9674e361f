// The auth area: the signed-in user with the organisation's currency and tax settings.
#pragma once

#include "api/client/users.h"

namespace velto::api {

struct TaxPolicyPublic
{
    double serviceChargeRate = 0;
    bool serviceChargeTaxable = false;
    bool taxInclusive = false;
    double taxRate = 0;
    VELTO_API_MODEL(TaxPolicyPublic)
};

struct MeResponse
{
    QString currencyCode;
    std::optional<bool> requireTableForOrders;
    TaxPolicyPublic taxPolicy;
    double taxRate = 0;
    UserPublic user;
    VELTO_API_MODEL(MeResponse)
};

class AuthApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<MeResponse> me() const;
};

} // namespace velto::api
