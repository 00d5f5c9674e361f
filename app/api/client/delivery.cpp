/*
 * Pairs the delivery models with their JSON keys and sends the operations for branch settings,
 * zones, orders and add-on overrides. Settings and zones each have two models, one that is sent
 * and one that comes back, so an edit means copying values from the answer type into the input
 * type. Every method builds its request before returning its task, and ClientApi decodes the
 * answer. The branch id has no fixed place: reads and zone deletion put it in the query, while
 * writes of settings and zones carry it inside the JSON body.
 */
#include "api/client/delivery.h"

namespace velto::api {

// The answer has 29 keys and the input below 25: the difference is the four override keys, one per
// channel. Neither has a fee key for the outside channel, whose fees belong to the zones. A
// setting that callers may edit needs an entry in both lists, and a member in both structs.
VELTO_API_FIELDS(
    BranchDeliverySettings, field<&M::autoRejectMinutes>("auto_reject_minutes"),
    field<&M::branchId>("branch_id"), field<&M::inMallCloseTime>("in_mall_close_time"),
    field<&M::inMallDiscountId>("in_mall_discount_id"), field<&M::inMallEnabled>("in_mall_enabled"),
    field<&M::inMallFee>("in_mall_fee"), field<&M::inMallOpenTime>("in_mall_open_time"),
    field<&M::inMallOverride>("in_mall_override"),
    field<&M::inMallRequireLocation>("in_mall_require_location"),
    field<&M::maxRoadDistanceMeters>("max_road_distance_meters"),
    field<&M::otpRequired>("otp_required"), field<&M::outsideCloseTime>("outside_close_time"),
    field<&M::outsideDiscountId>("outside_discount_id"),
    field<&M::outsideEnabled>("outside_enabled"), field<&M::outsideOpenTime>("outside_open_time"),
    field<&M::outsideOverride>("outside_override"), field<&M::pickupCloseTime>("pickup_close_time"),
    field<&M::pickupDiscountId>("pickup_discount_id"), field<&M::pickupEnabled>("pickup_enabled"),
    field<&M::pickupFee>("pickup_fee"), field<&M::pickupOpenTime>("pickup_open_time"),
    field<&M::pickupOverride>("pickup_override"), field<&M::prepTimeMinutes>("prep_time_minutes"),
    field<&M::umbrellaCloseTime>("umbrella_close_time"),
    field<&M::umbrellaDiscountId>("umbrella_discount_id"),
    field<&M::umbrellaEnabled>("umbrella_enabled"), field<&M::umbrellaFee>("umbrella_fee"),
    field<&M::umbrellaOpenTime>("umbrella_open_time"),
    field<&M::umbrellaOverride>("umbrella_override"))

VELTO_API_FIELDS(
    BranchSettingsInput, field<&M::autoRejectMinutes>("auto_reject_minutes"),
    field<&M::branchId>("branch_id"), field<&M::inMallCloseTime>("in_mall_close_time"),
    field<&M::inMallDiscountId>("in_mall_discount_id"), field<&M::inMallEnabled>("in_mall_enabled"),
    field<&M::inMallFee>("in_mall_fee"), field<&M::inMallOpenTime>("in_mall_open_time"),
    field<&M::inMallRequireLocation>("in_mall_require_location"),
    field<&M::maxRoadDistanceMeters>("max_road_distance_meters"),
    field<&M::otpRequired>("otp_required"), field<&M::outsideCloseTime>("outside_close_time"),
    field<&M::outsideDiscountId>("outside_discount_id"),
    field<&M::outsideEnabled>("outside_enabled"), field<&M::outsideOpenTime>("outside_open_time"),
    field<&M::pickupCloseTime>("pickup_close_time"),
    field<&M::pickupDiscountId>("pickup_discount_id"), field<&M::pickupEnabled>("pickup_enabled"),
    field<&M::pickupFee>("pickup_fee"), field<&M::pickupOpenTime>("pickup_open_time"),
    field<&M::prepTimeMinutes>("prep_time_minutes"),
    field<&M::umbrellaCloseTime>("umbrella_close_time"),
    field<&M::umbrellaDiscountId>("umbrella_discount_id"),
    field<&M::umbrellaEnabled>("umbrella_enabled"), field<&M::umbrellaFee>("umbrella_fee"),
    field<&M::umbrellaOpenTime>("umbrella_open_time"))

VELTO_API_FIELDS(DeliveryZone, field<&M::branchId>("branch_id"), field<&M::fee>("fee"),
                 field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::maxRoadDistanceMeters>("max_road_distance_meters"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"))

VELTO_API_FIELDS(ZoneInput, field<&M::branchId>("branch_id"), field<&M::fee>("fee"),
                 field<&M::isActive>("is_active"),
                 field<&M::maxRoadDistanceMeters>("max_road_distance_meters"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"))

VELTO_API_FIELDS(ChannelAddonOverride, field<&M::addonItemId>("addon_item_id"),
                 field<&M::branchId>("branch_id"), field<&M::channel>("channel"),
                 field<&M::isAvailable>("is_available"), field<&M::priceOverride>("price_override"))

VELTO_API_FIELDS(
    DeliveryOrder, field<&M::addressId>("address_id"), field<&M::addressLine>("address_line"),
    field<&M::branchId>("branch_id"), field<&M::cancelReason>("cancel_reason"),
    field<&M::cancelRestocked>("cancel_restocked"), field<&M::cancelledAt>("cancelled_at"),
    field<&M::cart>("cart"), field<&M::channel>("channel"), field<&M::confirmedAt>("confirmed_at"),
    field<&M::contactOverride>("contact_override"), field<&M::createdAt>("created_at"),
    field<&M::customerId>("customer_id"), field<&M::customerLat>("customer_lat"),
    field<&M::customerLng>("customer_lng"), field<&M::customerName>("customer_name"),
    field<&M::customerPhone>("customer_phone"), field<&M::deliveredAt>("delivered_at"),
    field<&M::deliveryFee>("delivery_fee"), field<&M::deliveryNotes>("delivery_notes"),
    field<&M::deliveryRef>("delivery_ref"), field<&M::deliveryZoneId>("delivery_zone_id"),
    field<&M::discountAmount>("discount_amount"), field<&M::discountId>("discount_id"),
    field<&M::discountRate>("discount_rate"), field<&M::discountType>("discount_type"),
    field<&M::discountValue>("discount_value"), field<&M::distanceSource>("distance_source"),
    field<&M::extraPrepMinutes>("extra_prep_minutes"), field<&M::floor>("floor"),
    field<&M::id>("id"), field<&M::landmark>("landmark"), field<&M::orderId>("order_id"),
    field<&M::orgId>("org_id"), field<&M::otpVerified>("otp_verified"),
    field<&M::outForDeliveryAt>("out_for_delivery_at"), field<&M::paymentMethod>("payment_method"),
    field<&M::paymentMethodHint>("payment_method_hint"), field<&M::placeName>("place_name"),
    field<&M::preparingAt>("preparing_at"), field<&M::readyAt>("ready_at"),
    field<&M::receiptPrintedAt>("receipt_printed_at"), field<&M::rejectedAt>("rejected_at"),
    field<&M::roadDistanceMeters>("road_distance_meters"),
    field<&M::serviceChargeAmount>("service_charge_amount"),
    field<&M::serviceChargeRateApplied>("service_charge_rate_applied"), field<&M::status>("status"),
    field<&M::subtotal>("subtotal"), field<&M::taxAmount>("tax_amount"),
    field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRateApplied>("tax_rate_applied"),
    field<&M::total>("total"), field<&M::unitNumber>("unit_number"),
    field<&M::updatedAt>("updated_at"))
VELTO_API_MEMBERWISE(DeliveryOrder)

QCoro::Task<DeliveryZone> DeliveryApi::createZone(ZoneInput request) const
{
    // ZoneInput has no id member, so the new zone's id is known only from the DeliveryZone in the
    // answer.
    return call<DeliveryZone>(operation("create_zone"), {}, {}, jsonBody(request));
}

QCoro::Task<void> DeliveryApi::deleteZone(QString id, QString branchId) const
{
    // The zone id fills the path and the branch id goes beside it in the query. Both are plain
    // strings, so swapping the arguments still compiles.
    return call<void>(operation("delete_zone"), {pathSegment(id)},
                      Query().add("branch_id", branchId));
}

QCoro::Task<BranchDeliverySettings> DeliveryApi::getBranchSettings(QString branchId) const
{
    // The answer includes the override values, which BranchSettingsInput cannot carry back.
    return call<BranchDeliverySettings>(operation("get_branch_settings"), {},
                                        Query().add("branch_id", branchId));
}

QCoro::Task<DeliveryOrder> DeliveryApi::getDeliveryOrder(QString id) const
{
    // Unlike the settings and zone reads, this one takes no branch id; the answer's branchId tells
    // which branch the order belongs to.
    return call<DeliveryOrder>(operation("get_delivery_order"), {pathSegment(id)});
}

QCoro::Task<QList<ChannelAddonOverride>>
DeliveryApi::listChannelAddonOverrides(QString branchId, QString channel) const
{
    // Both filters are plain strings and so are always sent: this method cannot ask for all
    // channels at once. For the channel "pickup" the query ends in channel=pickup, and each
    // override in the answer names its channel again.
    return call<QList<ChannelAddonOverride>>(
        operation("list_channel_addon_overrides"), {},
        Query().add("branch_id", branchId).add("channel", channel));
}

QCoro::Task<QList<DeliveryZone>> DeliveryApi::listZones(QString branchId) const
{
    // A zone's isActive flag is part of the answer and nothing is filtered here, so a caller that
    // wants only active zones has to check it.
    return call<QList<DeliveryZone>>(operation("list_zones"), {},
                                     Query().add("branch_id", branchId));
}

QCoro::Task<BranchDeliverySettings>
DeliveryApi::putBranchSettings(BranchSettingsInput request) const
{
    // Fill the request from the current settings first. One with only branchId set has
    // inMallEnabled and outsideEnabled false and prepTimeMinutes 0, because those members are
    // plain values, while pickupEnabled and umbrellaEnabled are optional and stay absent. The
    // answer is the full settings model, so the override values can be refreshed from it without
    // another read.
    return call<BranchDeliverySettings>(operation("put_branch_settings"), {}, {},
                                        jsonBody(request));
}

QCoro::Task<DeliveryZone> DeliveryApi::updateZone(QString id, ZoneInput request) const
{
    // The id travels only in the path, as the body type is the same one createZone() sends. A
    // request meant to change just the fee must still repeat the branch, the distance and the
    // name, or their defaults go out: an untouched maxRoadDistanceMeters is 0.
    return call<DeliveryZone>(operation("update_zone"), {pathSegment(id)}, {}, jsonBody(request));
}

} // namespace velto::api
