/*
 * Maps the order models to their JSON keys, from a payment leg up to a full order with its lines,
 * add-ons and picked options. The models nest: a full order holds items, and each item holds its
 * own lists of add-ons and optionals, with one table for each model. The plain and the full order
 * share one macro for their common keys, so a key added there reaches both. That macro lives only
 * between its definition and the #undef, and both tables that use it must stay inside that span.
 */
#include "dashboard_api/generated/client_orders.h"

namespace velto::api {

// Inside a table M stands for the model named first, which lets the shared order list below serve
// two models: with OrderFull, &M::branchId finds the member inherited from Order. That list ends
// without a comma because OrderFull adds its own before "items"; a trailing one would leave an
// empty argument. Each of its lines but the last needs the closing backslash, and a // comment
// inside would swallow the lines joined after it. Optional members keep absent apart from zero: an
// empty tipAmount means no value was given, while 0 is a tip of nothing.
VELTO_API_FIELDS(PaymentLeg,
                 field<&M::amount>("amount"),
                 field<&M::isCash>("is_cash"),
                 field<&M::method>("method"))

// Shared by Order and OrderFull, which reads the same keys first.
#define VELTO_ORDER_FIELDS                                                                         \
    field<&M::amountTendered>("amount_tendered"),                                              \
    field<&M::branchId>("branch_id"),                                                          \
    field<&M::changeGiven>("change_given"),                                                    \
    field<&M::createdAt>("created_at"),                                                        \
    field<&M::customerId>("customer_id"),                                                      \
    field<&M::customerName>("customer_name"),                                                  \
    field<&M::deliveryChannel>("delivery_channel"),                                            \
    field<&M::deliveryFee>("delivery_fee"),                                                    \
    field<&M::deviceCode>("device_code"),                                                      \
    field<&M::deviceId>("device_id"),                                                          \
    field<&M::discountAmount>("discount_amount"),                                              \
    field<&M::discountAppliedBy>("discount_applied_by"),                                       \
    field<&M::discountAppliedByName>("discount_applied_by_name"),                              \
    field<&M::discountKind>("discount_kind"),                                                  \
    field<&M::discountPercentBps>("discount_percent_bps"),                                     \
    field<&M::discountType>("discount_type"),                                                  \
    field<&M::discountValue>("discount_value"),                                                \
    field<&M::displayNumber>("display_number"),                                                \
    field<&M::id>("id"),                                                                       \
    field<&M::orderNumber>("order_number"),                                                    \
    field<&M::orderRef>("order_ref"),                                                          \
    field<&M::orderType>("order_type"),                                                        \
    field<&M::paymentLegs>("payment_legs"),                                                    \
    field<&M::paymentMethod>("payment_method"),                                                \
    field<&M::serviceChargeAmount>("service_charge_amount"),                                   \
    field<&M::shiftId>("shift_id"),                                                            \
    field<&M::status>("status"),                                                               \
    field<&M::subtotal>("subtotal"),                                                           \
    field<&M::taxAmount>("tax_amount"),                                                        \
    field<&M::taxInclusive>("tax_inclusive"),                                                  \
    field<&M::taxRateApplied>("tax_rate_applied"),                                             \
    field<&M::tellerId>("teller_id"),                                                          \
    field<&M::tellerName>("teller_name"),                                                      \
    field<&M::tillId>("till_id"),                                                              \
    field<&M::timezone>("timezone"),                                                           \
    field<&M::tipAmount>("tip_amount"),                                                        \
    field<&M::tipPaymentMethod>("tip_payment_method"),                                         \
    field<&M::totalAmount>("total_amount"),                                                    \
    field<&M::verification>("verification"),                                                   \
    field<&M::voidReason>("void_reason"),                                                      \
    field<&M::voidedAt>("voided_at"),                                                          \
    field<&M::voidedBy>("voided_by")

VELTO_API_FIELDS(Order, VELTO_ORDER_FIELDS)

VELTO_API_FIELDS(OrderFull,
                 VELTO_ORDER_FIELDS,
                 field<&M::items>("items"))

#undef VELTO_ORDER_FIELDS

VELTO_API_FIELDS(OrderItemAddon,
                 field<&M::addonItemId>("addon_item_id"),
                 field<&M::addonName>("addon_name"),
                 field<&M::id>("id"),
                 field<&M::lineTotal>("line_total"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orderItemId>("order_item_id"),
                 field<&M::quantity>("quantity"),
                 field<&M::unitPrice>("unit_price"))

VELTO_API_FIELDS(OrderItemOptional,
                 field<&M::cost>("cost"),
                 field<&M::fieldName>("field_name"),
                 field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::ingredientUnit>("ingredient_unit"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::optionalFieldId>("optional_field_id"),
                 field<&M::orderItemId>("order_item_id"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::price>("price"),
                 field<&M::quantityDeducted>("quantity_deducted"))

VELTO_API_FIELDS(OrderItemFull,
                 field<&M::costMissing>("cost_missing"),
                 field<&M::deductionsSnapshot>("deductions_snapshot"),
                 field<&M::id>("id"),
                 field<&M::itemName>("item_name"),
                 field<&M::lineTotal>("line_total"),
                 field<&M::menuItemId>("menu_item_id"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orderId>("order_id"),
                 field<&M::quantity>("quantity"),
                 field<&M::sizeLabel>("size_label"),
                 field<&M::unitPrice>("unit_price"),
                 field<&M::addons>("addons"),
                 field<&M::optionals>("optionals"))

} // namespace velto::api
