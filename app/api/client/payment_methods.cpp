/*
 * Ties the payment method models to their JSON keys and sends the requests that manage an
 * organisation's payment methods and where they may be used. Methods are listed, created, updated
 * and switched on or off by their own id. Availability is read for one branch in a single answer
 * that also covers devices and users, but is written separately for a branch, a device or a user.
 * As each function just returns the task of call, no state links a read to a later write.
 */
#include "api/client/payment_methods.h"

namespace velto::api {

// Eleven keys are read, but the shared request list below sends only seven: "id", "org_id",
// "created_at" and "updated_at" exist in answers alone. M stands for the model being listed, which
// lets one macro serve both request types as long as their members have the same names.
VELTO_API_FIELDS(OrgPaymentMethod, field<&M::color>("color"), field<&M::createdAt>("created_at"),
                 field<&M::icon>("icon"), field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::isCash>("is_cash"), field<&M::labelTranslations>("label_translations"),
                 field<&M::name>("name"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"),
                 field<&M::visibleInIntegrations>("visible_in_integrations"))

// Create and update send the same keys; an update may leave any of them out.
#define VELTO_PAYMENT_METHOD_REQUEST_FIELDS                                                        \
    field<&M::color>("color"), field<&M::icon>("icon"), field<&M::isActive>("is_active"),          \
        field<&M::isCash>("is_cash"), field<&M::labelTranslations>("label_translations"),          \
        field<&M::name>("name"), field<&M::visibleInIntegrations>("visible_in_integrations")

VELTO_API_FIELDS(CreatePaymentMethodRequest, VELTO_PAYMENT_METHOD_REQUEST_FIELDS)
VELTO_API_FIELDS(UpdatePaymentMethodRequest, VELTO_PAYMENT_METHOD_REQUEST_FIELDS)

#undef VELTO_PAYMENT_METHOD_REQUEST_FIELDS

VELTO_API_FIELDS(AllowList, field<&M::paymentMethodIds>("payment_method_ids"),
                 field<&M::restricted>("restricted"))

VELTO_API_FIELDS(UserAllowList, field<&M::paymentMethodIds>("payment_method_ids"),
                 field<&M::userId>("user_id"))

VELTO_API_FIELDS(DeviceAllowList, field<&M::deviceId>("device_id"),
                 field<&M::paymentMethodIds>("payment_method_ids"))

VELTO_API_FIELDS(PaymentMethodAvailability, field<&M::branch>("branch"),
                 field<&M::branchId>("branch_id"), field<&M::devices>("devices"),
                 field<&M::users>("users"))

QCoro::Task<QList<OrgPaymentMethod>> PaymentMethodsApi::listPaymentMethods() const
{
    return call<QList<OrgPaymentMethod>>(operation("list_payment_methods"));
}

QCoro::Task<OrgPaymentMethod>
PaymentMethodsApi::createPaymentMethod(CreatePaymentMethodRequest request) const
{
    // The answer is the first place the caller sees the new method's id, which updates and allow
    // lists need.
    return call<OrgPaymentMethod>(operation("create_payment_method"), {}, {}, jsonBody(request));
}

QCoro::Task<PaymentMethodAvailability> PaymentMethodsApi::getAvailability(QString branchId) const
{
    // The branch goes in the query here, while putBranchAvailability puts it in the path.
    return call<PaymentMethodAvailability>(operation("get_availability"), {},
                                           Query().add("branch_id", branchId));
}

QCoro::Task<AllowList> PaymentMethodsApi::putBranchAvailability(QString branchId,
                                                                AllowList list) const
{
    // AllowList is both the body and the answer. It carries "restricted" beside the ids, so the
    // caller has to set both and not only the list.
    return call<AllowList>(operation("put_branch_availability"), {pathSegment(branchId)}, {},
                           jsonBody(list));
}

QCoro::Task<AllowList> PaymentMethodsApi::putDeviceAvailability(QString deviceId,
                                                                AllowList list) const
{
    // DeviceAllowList, as read by getAvailability, has no "restricted" key, so it cannot simply be
    // sent back: its ids go into an AllowList and its device id into the path.
    return call<AllowList>(operation("put_device_availability"), {pathSegment(deviceId)}, {},
                           jsonBody(list));
}

QCoro::Task<AllowList> PaymentMethodsApi::putUserAvailability(QString userId, AllowList list) const
{
    // The same holds for UserAllowList, whose user id becomes the path segment.
    return call<AllowList>(operation("put_user_availability"), {pathSegment(userId)}, {},
                           jsonBody(list));
}

QCoro::Task<OrgPaymentMethod>
PaymentMethodsApi::updatePaymentMethod(QString id, UpdatePaymentMethodRequest request) const
{
    // The id is only in the path, as the request has no key for it. Members left out of the
    // request are left out of the body.
    return call<OrgPaymentMethod>(operation("update_payment_method"), {pathSegment(id)}, {},
                                  jsonBody(request));
}

QCoro::Task<OrgPaymentMethod> PaymentMethodsApi::activatePaymentMethod(QString id) const
{
    // No body is sent, so this touches no other field, whereas an update can carry "is_active"
    // along with further changes.
    return call<OrgPaymentMethod>(operation("activate_payment_method"), {pathSegment(id)});
}

QCoro::Task<OrgPaymentMethod> PaymentMethodsApi::deactivatePaymentMethod(QString id) const
{
    // Answers with the method itself, not void as deleteOrg does, so the caller can keep showing
    // it with its new state.
    return call<OrgPaymentMethod>(operation("deactivate_payment_method"), {pathSegment(id)});
}

} // namespace velto::api
