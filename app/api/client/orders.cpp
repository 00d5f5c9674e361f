/*
 * Maps the JSON of orders, with their lines, deals, delivery details, payments and totals, onto
 * model members, and sends the requests that list, fetch, void and export orders. The order models
 * share one run of table entries through a macro, which each table expands against its own M, so a
 * key added there needs a member of that name in each of them. A request pairs an operation row
 * with path segments, a query or a body, and its answer is read through the table of the type it
 * names. Exported orders also get a destructor tuned for dropping many in a row.
 */
#include "api/client/orders.h"

namespace velto::api {

// The order of entries carries meaning in this and the later tables: keys are written in it, and a
// failed read names the first failing key in it. If both amount and method are malformed, the
// failure is reported for amount. Moving an entry thus changes the written JSON and which error is
// seen, though not which values are read.
VELTO_API_FIELDS(PaymentLeg, field<&M::amount>("amount"), field<&M::isCash>("is_cash"),
                 field<&M::method>("method"))

// Shared by Order and the models that read its keys first (OrderFull, OrderExport).
#define VELTO_ORDER_FIELDS                                                                         \
    field<&M::amountTendered>("amount_tendered"), field<&M::branchId>("branch_id"),                \
        field<&M::changeGiven>("change_given"), field<&M::createdAt>("created_at"),                \
        field<&M::customerId>("customer_id"), field<&M::customerName>("customer_name"),            \
        field<&M::deliveryChannel>("delivery_channel"), field<&M::deliveryFee>("delivery_fee"),    \
        field<&M::deliveryLat>("delivery_lat"), field<&M::deliveryLng>("delivery_lng"),            \
        field<&M::deliveryOrderId>("delivery_order_id"), field<&M::deviceCode>("device_code"),     \
        field<&M::deviceId>("device_id"), field<&M::discountAmount>("discount_amount"),            \
        field<&M::discountAppliedBy>("discount_applied_by"),                                       \
        field<&M::discountAppliedByName>("discount_applied_by_name"),                              \
        field<&M::discountApprovalId>("discount_approval_id"),                                     \
        field<&M::discountApprovedByName>("discount_approved_by_name"),                            \
        field<&M::discountId>("discount_id"), field<&M::discountKind>("discount_kind"),            \
        field<&M::discountPercentBps>("discount_percent_bps"),                                     \
        field<&M::discountRate>("discount_rate"), field<&M::discountType>("discount_type"),        \
        field<&M::discountValue>("discount_value"), field<&M::displayNumber>("display_number"),    \
        field<&M::id>("id"), field<&M::idempotencyKey>("idempotency_key"),                         \
        field<&M::loyaltyCustomerId>("loyalty_customer_id"),                                       \
        field<&M::loyaltyMemberName>("loyalty_member_name"), field<&M::notes>("notes"),            \
        field<&M::openTicketId>("open_ticket_id"), field<&M::orderNumber>("order_number"),         \
        field<&M::orderRef>("order_ref", kOwnText), field<&M::orderType>("order_type"),            \
        field<&M::paymentLegs>("payment_legs"), field<&M::paymentMethod>("payment_method"),        \
        field<&M::priceExpectedTotal>("price_expected_total"),                                     \
        field<&M::priceFlagged>("price_flagged"),                                                  \
        field<&M::serviceChargeAmount>("service_charge_amount"),                                   \
        field<&M::serviceChargeRateApplied>("service_charge_rate_applied"),                        \
        field<&M::serviceChargeTaxableApplied>("service_charge_taxable_applied"),                  \
        field<&M::serviceChargeWaivedAmount>("service_charge_waived_amount"),                      \
        field<&M::serviceChargeWaivedAt>("service_charge_waived_at"),                              \
        field<&M::serviceChargeWaivedBy>("service_charge_waived_by"),                              \
        field<&M::serviceChargeWaivedByName>("service_charge_waived_by_name"),                     \
        field<&M::shiftId>("shift_id"), field<&M::startedBy>("started_by"),                        \
        field<&M::startedByName>("started_by_name"), field<&M::status>("status"),                  \
        field<&M::subtotal>("subtotal"), field<&M::taxAmount>("tax_amount"),                       \
        field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRateApplied>("tax_rate_applied"),   \
        field<&M::tellerId>("teller_id"), field<&M::tellerName>("teller_name"),                    \
        field<&M::tillId>("till_id"), field<&M::timezone>("timezone"),                             \
        field<&M::tipAmount>("tip_amount"), field<&M::tipPaymentMethod>("tip_payment_method"),     \
        field<&M::totalAmount>("total_amount"), field<&M::verification>("verification"),           \
        field<&M::voidNote>("void_note"), field<&M::voidReason>("void_reason"),                    \
        field<&M::voidedAt>("voided_at"), field<&M::voidedBy>("voided_by"),                        \
        field<&M::waiterId>("waiter_id"), field<&M::waiterName>("waiter_name")

VELTO_API_FIELDS(Order, VELTO_ORDER_FIELDS)
VELTO_API_MEMBERWISE(Order)

VELTO_API_FIELDS(OrderFull, VELTO_ORDER_FIELDS, field<&M::deals>("deals"),
                 field<&M::delivery>("delivery"), field<&M::items>("items"),
                 field<&M::loyaltyRedemptionRefused>("loyalty_redemption_refused"),
                 field<&M::warnings>("warnings"))
VELTO_API_MEMBERWISE(OrderFull)

VELTO_API_FIELDS(OrderExport, VELTO_ORDER_FIELDS, field<&M::items>("items"),
                 field<&M::payments>("payments"))
VELTO_API_MEMBERWISE_COPIES(OrderExport)

// The lines' own lists are reached only through the lines, dropped right after the payments:
// asked for first, so that their memory comes while the payments go.
__attribute__((flatten)) OrderExport::~OrderExport()
{
    // In a list of exported orders the next one to be dropped lies right behind this one, so its
    // memory is requested while this one is taken apart. One hint goes out per 64 bytes: a record
    // of 200 bytes would get four, at offsets 0, 64, 128 and 192. For the last order, or one
    // outside a list, the address belongs to no order; that does no harm because it is only hinted
    // at and never read or written here.
    detail::prefetchForWrite(this + 1, sizeof(OrderExport));
    // Members are destroyed after this body has run, so the lists are still whole here. Dropping a
    // QList writes to the reference count in its header, which is why the hints ask for the header
    // as well as the first elements, and ask for writing.
    detail::prefetchList(payments);
    detail::prefetchList(paymentLegs);
    // The const view matters: iterating a shared QList through a non-const reference would detach
    // it, copying every line just before it is dropped. Unlike the hints, this loop really reads
    // each line, since the addresses of the inner lists are stored there.
    for (const OrderItemFull &item : std::as_const(items)) {
        // Each inner list costs two hints, so an order of four lines with all three lists present
        // issues 4 x 3 x 2 = 24 of them. Nothing is freed in this loop; the lines still release
        // their lists themselves.
        detail::prefetchList(item.optionals);
        detail::prefetchList(item.addons);
        // The deductions may be unset, and dereferencing them then would be undefined, so the test
        // has to stay ahead of the hint.
        if (item.deductionsSnapshot.deductions)
            detail::prefetchList(*item.deductionsSnapshot.deductions);
    }
}

#undef VELTO_ORDER_FIELDS

// Keys that come in table order are found fastest. This table has 15 entries, so index 15 stands
// for the start of a record; once a record in this order has been read, the guess after 15 is 0
// (completed), after 0 it is 1 (delivery_fees), and so on. A key out of place is still found,
// through the sorted index. In the tables below, kOwnText marks ids that no other value of the
// answer repeats. The id of OrderItemFull goes without it, as the order_item_id of its addons and
// optionals can carry the same text.
VELTO_API_FIELDS(OrderSummary, field<&M::completed>("completed"),
                 field<&M::deliveryFees>("delivery_fees"),
                 field<&M::deliveryOrders>("delivery_orders"),
                 field<&M::deliveryRevenue>("delivery_revenue"), field<&M::discounts>("discounts"),
                 field<&M::inMallFees>("in_mall_fees"), field<&M::inMallOrders>("in_mall_orders"),
                 field<&M::inMallRevenue>("in_mall_revenue"), field<&M::lineItems>("line_items"),
                 field<&M::outsideFees>("outside_fees"), field<&M::outsideOrders>("outside_orders"),
                 field<&M::outsideRevenue>("outside_revenue"), field<&M::revenue>("revenue"),
                 field<&M::tips>("tips"), field<&M::voided>("voided"))

VELTO_API_FIELDS(PaginatedOrders, field<&M::data>("data"), field<&M::page>("page"),
                 field<&M::perPage>("per_page"), field<&M::summary>("summary"),
                 field<&M::total>("total"), field<&M::totalPages>("total_pages"))

VELTO_API_FIELDS(VoidOrderRequest, field<&M::liveApproval>("live_approval"),
                 field<&M::note>("note"), field<&M::reason>("reason"),
                 field<&M::restoreInventory>("restore_inventory"), field<&M::voidedAt>("voided_at"))

VELTO_API_FIELDS(OrderItemAddon, field<&M::addonItemId>("addon_item_id"),
                 field<&M::addonName>("addon_name"), field<&M::id>("id", kOwnText),
                 field<&M::lineCost>("line_cost"), field<&M::lineTotal>("line_total"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orderItemId>("order_item_id"), field<&M::quantity>("quantity"),
                 field<&M::staffCompMinor>("staff_comp_minor"), field<&M::unitPrice>("unit_price"))

VELTO_API_FIELDS(OrderItemOptional, field<&M::cost>("cost"), field<&M::fieldName>("field_name"),
                 field<&M::id>("id", kOwnText), field<&M::ingredientName>("ingredient_name"),
                 field<&M::ingredientUnit>("ingredient_unit"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::optionalFieldId>("optional_field_id"),
                 field<&M::orderItemId>("order_item_id"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::price>("price"),
                 field<&M::quantityDeducted>("quantity_deducted"))

VELTO_API_FIELDS(OrderItemFull, field<&M::comboLineId>("combo_line_id"),
                 field<&M::comboShare>("combo_share"), field<&M::comboSlotId>("combo_slot_id"),
                 field<&M::comboSlotName>("combo_slot_name"),
                 field<&M::comboSlotNameTranslations>("combo_slot_name_translations"),
                 field<&M::comboSurcharge>("combo_surcharge"),
                 field<&M::comboUnitPrice>("combo_unit_price"),
                 field<&M::costMissing>("cost_missing"), field<&M::dealMinor>("deal_minor"),
                 field<&M::deductionsSnapshot>("deductions_snapshot"), field<&M::id>("id"),
                 field<&M::isReward>("is_reward"), field<&M::itemName>("item_name"),
                 field<&M::lineCost>("line_cost"), field<&M::lineKind>("line_kind"),
                 field<&M::lineTotal>("line_total"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::nameTranslations>("name_translations"), field<&M::notes>("notes"),
                 field<&M::orderId>("order_id"), field<&M::quantity>("quantity"),
                 field<&M::rewardCovered>("reward_covered"), field<&M::rewardUnits>("reward_units"),
                 field<&M::sizeLabel>("size_label"), field<&M::staffCompMinor>("staff_comp_minor"),
                 field<&M::staffDrinkId>("staff_drink_id"), field<&M::unitCost>("unit_cost"),
                 field<&M::unitPrice>("unit_price"), field<&M::addons>("addons"),
                 field<&M::optionals>("optionals"))
VELTO_API_MEMBERWISE(OrderItemFull)

VELTO_API_FIELDS(OrderDealLine, field<&M::discount>("discount"),
                 field<&M::orderItemId>("order_item_id"), field<&M::units>("units"))

VELTO_API_FIELDS(OrderDeal, field<&M::dealRuleId>("deal_rule_id"), field<&M::discount>("discount"),
                 field<&M::discountServer>("discount_server"), field<&M::id>("id"),
                 field<&M::lines>("lines"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::times>("times"))

VELTO_API_FIELDS(OrderDeliveryInfo, field<&M::addressLine>("address_line"),
                 field<&M::channel>("channel"), field<&M::customerPhone>("customer_phone"),
                 field<&M::deliveryNotes>("delivery_notes"), field<&M::deliveryRef>("delivery_ref"),
                 field<&M::floor>("floor"), field<&M::landmark>("landmark"),
                 field<&M::paymentMethodHint>("payment_method_hint"),
                 field<&M::placeName>("place_name"),
                 field<&M::roadDistanceMeters>("road_distance_meters"),
                 field<&M::unitNumber>("unit_number"), field<&M::zoneName>("zone_name"))
VELTO_API_MEMBERWISE(OrderDeliveryInfo)

VELTO_API_FIELDS(OrderPayment, field<&M::amount>("amount"), field<&M::id>("id", kOwnText),
                 field<&M::method>("method"), field<&M::orderId>("order_id"),
                 field<&M::reference>("reference"))

VELTO_API_FIELDS(ExportResponse, field<&M::data>("data"), field<&M::generatedAt>("generated_at"),
                 field<&M::ingredientCosts>("ingredient_costs"), field<&M::summary>("summary"),
                 field<&M::total>("total"))

QCoro::Task<PaginatedOrders> OrdersApi::listOrders(qint64 page, OrderListFilters filters) const
{
    // The page is an argument of its own, so a caller can step through pages with unchanged
    // filters. The page size is fixed at 20 here; changing it moves every order to a different
    // page number, so callers that hold a page number must start again. A field added to
    // OrderListFilters has no effect until it is also added to this query. The order type, channel
    // and item exclusion are sent by this request and not by the export.
    return call<PaginatedOrders>(operation("list_orders"), {},
                                 Query()
                                     .add("branch_id", filters.branchId)
                                     .add("till_id", filters.tillId)
                                     .add("page", page)
                                     .add("per_page", "20")
                                     .add("teller_name", filters.tellerName)
                                     .add("waiter_name", filters.waiterName)
                                     .add("payment_method", filters.paymentMethod)
                                     .add("status", filters.status)
                                     .add("from", filters.from)
                                     .add("to", filters.to)
                                     .add("order_type", filters.orderType)
                                     .add("channel", filters.channel)
                                     .add("exclude_items", filters.excludeItems));
}

// Answers with the full model, which adds deals, delivery, items, the refused loyalty redemption
// and warnings to the shared order keys.
QCoro::Task<OrderFull> OrdersApi::getOrder(QString orderId) const
{
    // The id goes through pathSegment because it becomes part of the path rather than a query
    // value. This function holds no co_await or co_return, so it is no coroutine itself: its
    // parameters end when it returns the task, and whatever the request needs must be in the
    // arguments given to call.
    return call<OrderFull>(operation("get_order"), {pathSegment(orderId)});
}

// The answer is read as a plain Order, which has the shared keys but no items, deals or payments.
// A caller that shows the lines after voiding has to keep those it had or fetch the order again
// with getOrder.
QCoro::Task<Order> OrdersApi::voidOrder(QString orderId, VoidOrderRequest request) const
{
    // Arguments are positional: path segments, then query, then body. The empty braces hold the
    // query's place, so leaving them out would put the body where the query belongs. The body is
    // built from the request through its own table, under the keys live_approval, note, reason,
    // restore_inventory and voided_at.
    return call<Order>(operation("void_order"), {pathSegment(orderId)}, {}, jsonBody(request));
}

QCoro::Task<ExportResponse> OrdersApi::exportOrders(OrderFilters filters) const
{
    // No page or page size is sent, and ExportResponse has no page keys, unlike PaginatedOrders.
    // The filters are a type of their own, and the names shared with listOrders are spelled out in
    // both queries, so a key renamed by the service has to be changed in both places. The query
    // keys are plain text that the compiler does not check; only the operation id is.
    return call<ExportResponse>(operation("export_orders"), {},
                                Query()
                                    .add("branch_id", filters.branchId)
                                    .add("till_id", filters.tillId)
                                    .add("teller_name", filters.tellerName)
                                    .add("waiter_name", filters.waiterName)
                                    .add("payment_method", filters.paymentMethod)
                                    .add("status", filters.status)
                                    .add("from", filters.from)
                                    .add("to", filters.to));
}

} // namespace velto::api
