// DashboardApi: the single entry to the generated client. One facade over one transport hands
// out the API classes; each is created on first use and kept for the facade's lifetime.
#pragma once

#include "dashboard_api/api_transport.h"

#include <memory>

namespace velto::api {

class AuthApi;
class AuthzApi;
class BranchPlanApi;
class BranchesApi;
class DevicesApi;
class IntegrationsApi;
class OrgsApi;
class PaymentMethodsApi;
class QrApi;
class UploadsApi;
class UsersApi;
class WhatsappApi;

class DashboardApi
{
public:
    // Nothing is sent on creation.
    explicit DashboardApi(ApiTransportPtr transport);
    ~DashboardApi();
    DashboardApi(const DashboardApi &) = delete;
    DashboardApi &operator=(const DashboardApi &) = delete;

    [[nodiscard]] const ApiTransportPtr &transport() const { return m_transport; }

    // In the declared (alphabetical) order of the fields.
    [[nodiscard]] const AuthApi &auth() const;
    [[nodiscard]] const AuthzApi &authz() const;
    [[nodiscard]] const BranchPlanApi &branchPlan() const;
    [[nodiscard]] const BranchesApi &branches() const;
    [[nodiscard]] const DevicesApi &devices() const;
    [[nodiscard]] const IntegrationsApi &integrations() const;
    [[nodiscard]] const OrgsApi &orgs() const;
    [[nodiscard]] const PaymentMethodsApi &paymentMethods() const;
    [[nodiscard]] const QrApi &qr() const;
    [[nodiscard]] const UploadsApi &uploads() const;
    [[nodiscard]] const UsersApi &users() const;
    [[nodiscard]] const WhatsappApi &whatsapp() const;

private:
    template <class Api>
    const Api &lazy(std::unique_ptr<Api> &slot) const;

    ApiTransportPtr m_transport;
    mutable std::unique_ptr<AuthApi> m_auth;
    mutable std::unique_ptr<AuthzApi> m_authz;
    mutable std::unique_ptr<BranchPlanApi> m_branchPlan;
    mutable std::unique_ptr<BranchesApi> m_branches;
    mutable std::unique_ptr<DevicesApi> m_devices;
    mutable std::unique_ptr<IntegrationsApi> m_integrations;
    mutable std::unique_ptr<OrgsApi> m_orgs;
    mutable std::unique_ptr<PaymentMethodsApi> m_paymentMethods;
    mutable std::unique_ptr<QrApi> m_qr;
    mutable std::unique_ptr<UploadsApi> m_uploads;
    mutable std::unique_ptr<UsersApi> m_users;
    mutable std::unique_ptr<WhatsappApi> m_whatsapp;
};

} // namespace velto::api
