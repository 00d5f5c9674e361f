/*
 * Maps the discount models to their JSON keys and wraps listing, creating, updating and deleting
 * as service operations. The organisation is given as a query key when listing and inside the body
 * when creating; update and delete find the discount by the id in the path alone.
 */
#include "api/client/discounts.h"

namespace velto::api {

// value and value_rate are separate keys, and only this reply model has the second; neither
// request can send a rate.
VELTO_API_FIELDS(Discount, field<&M::createdAt>("created_at"), field<&M::dtype>("dtype"),
                 field<&M::id>("id"), field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"), field<&M::value>("value"),
                 field<&M::valueRate>("value_rate"))

VELTO_API_FIELDS(CreateDiscountRequest, field<&M::dtype>("dtype"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"), field<&M::value>("value"))

VELTO_API_FIELDS(UpdateDiscountRequest, field<&M::dtype>("dtype"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::value>("value"))

QCoro::Task<QList<Discount>> DiscountsApi::listDiscounts(QString orgId) const
{
    return call<QList<Discount>>(operation("list_discounts"), {}, Query().add("org_id", orgId));
}

QCoro::Task<Discount> DiscountsApi::createDiscount(CreateDiscountRequest request) const
{
    return call<Discount>(operation("create_discount"), {}, {}, jsonBody(request));
}

// The request comes before the id, the reverse of DevicesApi::updateDevice.
QCoro::Task<Discount> DiscountsApi::updateDiscount(UpdateDiscountRequest request, QString id) const
{
    return call<Discount>(operation("update_discount"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> DiscountsApi::deleteDiscount(QString id) const
{
    // With void as the reply type the caller gets no Discount back, only the end of the task.
    return call<void>(operation("delete_discount"), {pathSegment(id)});
}

} // namespace velto::api
