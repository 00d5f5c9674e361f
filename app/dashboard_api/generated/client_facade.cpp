#include "dashboard_api/generated/client_facade.h"

#include "dashboard_api/generated/client_auth.h"
#include "dashboard_api/generated/client_authz.h"
#include "dashboard_api/generated/client_branch_plan.h"
#include "dashboard_api/generated/client_branches.h"
#include "dashboard_api/generated/client_devices.h"
#include "dashboard_api/generated/client_integrations.h"
#include "dashboard_api/generated/client_orgs.h"
#include "dashboard_api/generated/client_payment_methods.h"
#include "dashboard_api/generated/client_qr.h"
#include "dashboard_api/generated/client_uploads.h"
#include "dashboard_api/generated/client_users.h"
#include "dashboard_api/generated/client_whatsapp.h"

namespace velto::api {

DashboardApi::DashboardApi(ApiTransportPtr transport) : m_transport(std::move(transport)) {}

DashboardApi::~DashboardApi() = default;

template <class Api>
const Api &DashboardApi::lazy(std::unique_ptr<Api> &slot) const
{
    if (!slot)
        slot = std::make_unique<Api>(m_transport);
    return *slot;
}

const AuthApi &DashboardApi::auth() const { return lazy(m_auth); }
const AuthzApi &DashboardApi::authz() const { return lazy(m_authz); }
const BranchPlanApi &DashboardApi::branchPlan() const { return lazy(m_branchPlan); }
const BranchesApi &DashboardApi::branches() const { return lazy(m_branches); }
const DevicesApi &DashboardApi::devices() const { return lazy(m_devices); }
const IntegrationsApi &DashboardApi::integrations() const { return lazy(m_integrations); }
const OrgsApi &DashboardApi::orgs() const { return lazy(m_orgs); }
const PaymentMethodsApi &DashboardApi::paymentMethods() const { return lazy(m_paymentMethods); }
const QrApi &DashboardApi::qr() const { return lazy(m_qr); }
const UploadsApi &DashboardApi::uploads() const { return lazy(m_uploads); }
const UsersApi &DashboardApi::users() const { return lazy(m_users); }
const WhatsappApi &DashboardApi::whatsapp() const { return lazy(m_whatsapp); }

} // namespace velto::api
