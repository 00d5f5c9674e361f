// The organisation's payment methods and where each may be used: allow lists of a branch and
// of single users and devices.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// Listing, creating, updating, activating and deactivating all reply with this one shape, so a
// caller can replace its held entry by id with whatever comes back.
struct OrgPaymentMethod
{
    QString color;
    ApiDateTime createdAt;
    QString icon;
    QString id;
    bool isActive = false;
    bool isCash = false;
    JsonValue labelTranslations; // taken unchecked; null when absent
    QString name;
    QString orgId;
    ApiDateTime updatedAt;
    bool visibleInIntegrations = false;
    VELTO_API_MODEL(OrgPaymentMethod)
};

struct CreatePaymentMethodRequest
{
    QString color;
    QString icon;
    // An empty value here stays distinct from an explicit false. isCash below has no such third
    // state and is false unless the caller sets it.
    std::optional<bool> isActive;
    bool isCash = false;
    ApiMap<QString> labelTranslations;
    QString name;
    std::optional<bool> visibleInIntegrations;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreatePaymentMethodRequest)
};

// Each settable field is optional, so a change of colour fills color alone. An engaged false or
// empty string is a value, not an absence; for labels, no map and an empty map are likewise two
// different states.
struct UpdatePaymentMethodRequest
{
    std::optional<QString> color;
    std::optional<QString> icon;
    std::optional<bool> isActive;
    std::optional<bool> isCash;
    std::optional<ApiMap<QString>> labelTranslations;
    std::optional<QString> name;
    std::optional<bool> visibleInIntegrations;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdatePaymentMethodRequest)
};

// Unrestricted: every method may be used (the list is then empty); restricted: only the listed.
struct AllowList
{
    // Read restricted before this list: empty with restricted false allows every method, empty
    // with restricted true allows none.
    QList<QString> paymentMethodIds;
    bool restricted = false;
    VELTO_API_MODEL(AllowList)
};

// There is no restricted flag here, while putUserAvailability takes an AllowList. Copying just the
// ids into a new AllowList leaves restricted at false, which means every method, so the caller has
// to set it as well.
struct UserAllowList
{
    QList<QString> paymentMethodIds;
    QString userId;
    VELTO_API_MODEL(UserAllowList)
};

struct DeviceAllowList
{
    QString deviceId;
    QList<QString> paymentMethodIds;
    VELTO_API_MODEL(DeviceAllowList)
};

// One getAvailability call fills all three levels. The put methods reply with a single AllowList,
// so a caller holding this struct has to merge that reply in or fetch again.
struct PaymentMethodAvailability
{
    AllowList branch;
    QString branchId;
    QList<DeviceAllowList> devices;
    QList<UserAllowList> users;
    VELTO_API_MODEL(PaymentMethodAvailability)
};

class PaymentMethodsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<OrgPaymentMethod>> listPaymentMethods() const;
    [[nodiscard]] QCoro::Task<OrgPaymentMethod>
    createPaymentMethod(CreatePaymentMethodRequest request) const;
    [[nodiscard]] QCoro::Task<PaymentMethodAvailability> getAvailability(QString branchId) const;
    [[nodiscard]] QCoro::Task<AllowList> putBranchAvailability(QString branchId,
                                                               AllowList list) const;
    [[nodiscard]] QCoro::Task<AllowList> putDeviceAvailability(QString deviceId,
                                                               AllowList list) const;
    [[nodiscard]] QCoro::Task<AllowList> putUserAvailability(QString userId, AllowList list) const;
    [[nodiscard]] QCoro::Task<OrgPaymentMethod>
    updatePaymentMethod(QString id, UpdatePaymentMethodRequest request) const;
    [[nodiscard]] QCoro::Task<OrgPaymentMethod> activatePaymentMethod(QString id) const;
    [[nodiscard]] QCoro::Task<OrgPaymentMethod> deactivatePaymentMethod(QString id) const;
};

} // namespace velto::api
