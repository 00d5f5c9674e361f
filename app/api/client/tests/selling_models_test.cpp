// Every model of the selling APIs against a fixture holding each of its keys in table order: it
// reads and writes the fixture back key for key; a required key that is missing, null or of the
// wrong kind fails at "Model.key"; a missing required list or map reads empty and is written
// back empty; a missing optional key reads absent and stays out; a key that takes any value is
// written as null when absent.
#include "test_support.h"

#include "api/client/bookings.h"
#include "api/client/customers.h"
#include "api/client/delivery.h"
#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/kitchen.h"
#include "api/client/loyalty.h"
#include "api/client/open_tickets.h"
#include "api/client/orders.h"
#include "api/client/reservations.h"
#include "api/client/tills.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace velto::api {
namespace {

using testing::jsonString;

// The written form of what was read, or the path of the failure.
struct SellingReadBack
{
    // The text of toJson after a successful read, spelled by the same helper that spells the
    // expected side, so the two can be compared as plain strings. It stays empty when the read
    // threw, which means an empty text always comes with the error in the other member unless that
    // error itself had no wording.
    std::string written;
    // Empty after a successful read, and the tests use exactly that as the sign of success by
    // comparing it with "". After a failure it holds a path such as "AdjustRequest.points", the
    // model name and the key joined by a dot. An error that carries no details puts its message
    // here instead, so the comparison still fails and shows what happened.
    std::string failurePath;
};

// Turns one model type into a plain function: object in, written text or failure out. Each
// instantiation has the same signature whatever M is, which lets the table below hold models of
// unrelated types side by side and lets both tests loop over them without knowing the type. M has
// to offer a static fromJson that takes a JsonObject and a toJson whose result jsonString accepts;
// a model lacking either stops the build at its row in the table.
template<class M> SellingReadBack sellingReadBack(const JsonObject &object)
{
    // Only ApiException counts as a failure to be compared. An exception of another type is not
    // turned into a path: it leaves this function and the loop of the calling test, and GoogleTest
    // reports it against the whole test, so the rows after the current one are not reached in that
    // run.
    try {
        // Reading, writing and spelling all happen inside the try, so an ApiException from toJson
        // would be reported in the same way as one from fromJson. The braces fill the members in
        // their declared order, the text first and an empty path second; changing the order of the
        // members would swap the two meanings without a build error, since both are strings.
        return {jsonString(M::fromJson(object).toJson()), {}};
    } catch (const ApiException &failure) {
        // The path is preferred because it names the exact key, and the message is the fallback
        // when the exception has no details. Details are expected to hold a string under "path":
        // with that entry missing or of another kind, at or as_string throws from inside the
        // handler, and this catch does not cover it. The explicit std::string gives both arms of
        // the conditional one type, so the text is copied out before the exception object goes
        // away.
        return {{},
                failure.details() ? std::string(failure.details()->at("path").as_string())
                                  : failure.what()};
    }
}

// One row of the table: a model, a way to read it and the rules for its keys. Rows are filled by
// position, and five of the six members are C strings, so exchanging two of the lists compiles and
// shows up only as failed expectations. A key named in none of the lists is optional: missing or
// null, it must be absent from the written text. The lists are comma separated without spaces,
// because the pieces are compared exactly and are not trimmed.
struct SellingModelFixture
{
    // Serves as the label in failure output and also as the first half of every expected failure
    // path. It therefore has to be spelled exactly as the model's reader spells itself in its
    // errors: for the key points in the row AdjustRequest the test expects "AdjustRequest.points",
    // and any other prefix fails the comparison.
    const char *model;
    // The instantiation of sellingReadBack for the model named in the same row. Nothing ties the
    // two together at build time, so a copied row that keeps the old type still compiles. Both
    // have to be changed when a row is copied, as the neighbours ItemRoute and ItemRouteInput
    // show, whose names and keys differ only a little.
    SellingReadBack (*read)(const JsonObject &);
    // Drives both tests. A key the model knows but the fixture lacks is not examined by the second
    // test, which visits just the keys found here. A key the fixture has but the model does not
    // write back breaks the round trip. Boost.JSON objects keep the order of insertion, so a new
    // key belongs at the place where toJson writes it. In OrderItemFull, for example, addons and
    // optionals come after unit_price and not in alphabetical order.
    const char *json;     // every key, in table order
    // Holds for nested objects as well as for plain values: WalletStatus lists apns, apple and
    // google, and each of them missing or null must fail under the name of WalletStatus. This list
    // is looked up before the outcome of the other lists is used, so a key named here and in
    // another list would be treated as required. An empty string means the model accepts an object
    // with no keys at all, as UpdateSectionRequest does.
    const char *required; // keys that must be present and not null
    // Being an array is not enough to belong here. TillPreFill has open_elsewhere in this list, so
    // leaving it out is written back as [], while its open_at_branch is in no list and stays out
    // of the text. The same goes for table_ids, which reads empty in BookingView but is optional
    // in UpdateBookingRequest. Null is held to the same result as a missing key.
    const char *lists;    // required lists and maps: absent reads as empty
    // For keys where the written object must say null outright instead of leaving the key out.
    // PutEarningItems names branch_id here: an input of just menu_item_ids has to be written with
    // "branch_id":null in front. Being in this list does not loosen the kind of the value, so a
    // number for that branch_id must still be refused.
    const char *nulls;    // keys written as null when absent
    // Exempts a key from the wrong-kind check, since no kind is wrong for it. The fixtures for
    // such keys hold either the mixed array [1,"a",null] or, for deductions_snapshot, a list of
    // objects. The keys named here are also in the list of nulls, which is what settles their
    // result when missing. A key that merely holds a free-form object, such as cart in
    // DeliveryOrder, does not belong here: a text in its place must fail.
    const char *anyValue; // keys that take any value, null included
};

// Rows are independent and their order does not matter to the tests. Nested objects are written
// out in full, so a change to one model reaches other rows: the keys of Till also appear in
// CloseTillPreview, CloseTillResponse, PaginatedTills, TillPreFill and TillReportResponse. A new
// required key, or one written even when absent, has to be added in all of them or their round
// trips fail. The fraction 2.5 marks keys that an integer member could not give back, and the raw
// strings end only at the closing )J" so quotes need no escapes.
const SellingModelFixture kSellingModels[]
    = {
        {"AdjustRequest", &sellingReadBack<AdjustRequest>,
         R"J({"branch_id":"text","customer_id":"text","note":"text","points":7})J",
         "branch_id,customer_id,note,points", "", "", ""},
        {"AvailabilityResponse", &sellingReadBack<AvailabilityResponse>,
         R"J({"date":"text","slots":[{"available":true,"ends_at":"2026-03-01T09:30:00.000Z","starts_at":"2026-03-01T09:30:00.000Z","table_ids":["text"]}],"timezone":"text"})J",
         "date,timezone", "slots", "", ""},
        {"BirthdayPreview", &sellingReadBack<BirthdayPreview>, R"J({"ar":"text","en":"text"})J",
         "ar,en", "", "", ""},
        {"BookingSettings", &sellingReadBack<BookingSettings>,
         R"J({"auto_no_show_minutes":7,"blackout_dates":["text"],"branch_id":"text","default_duration_minutes":7,"enabled":true,"hold_minutes":7,"horizon_days":7,"hours":[{"close":"text","dow":7,"open":"text"}],"lead_time_minutes":7,"max_covers_per_slot":7,"max_party":7,"min_party":7,"reminder_lead_minutes":7,"require_otp":true,"slot_minutes":7})J",
         "branch_id,default_duration_minutes,enabled,hold_minutes,horizon_days,lead_time_minutes,"
         "max_"
         "party,min_party,require_otp,slot_minutes",
         "blackout_dates,hours", "", ""},
        {"BookingView", &sellingReadBack<BookingView>,
         R"J({"branch_id":"text","cancel_reason":"text","cancelled_at":"2026-03-01T09:30:00.000Z","cancelled_by":"text","completed_at":"2026-03-01T09:30:00.000Z","created_at":"2026-03-01T09:30:00.000Z","created_by":"text","customer_id":"text","ends_at":"2026-03-01T09:30:00.000Z","guest_name":"text","guest_phone":"text","held_from":"2026-03-01T09:30:00.000Z","id":"text","locale":"text","needs_table":true,"no_show_at":"2026-03-01T09:30:00.000Z","notes":"text","open_ticket_id":"text","party_size":7,"phone_verified":true,"reminder_sent_at":"2026-03-01T09:30:00.000Z","seated_at":"2026-03-01T09:30:00.000Z","section_id":"text","source":"text","starts_at":"2026-03-01T09:30:00.000Z","status":"text","table_ids":["text"],"table_labels":["text"],"updated_at":"2026-03-01T09:30:00.000Z"})J",
         "branch_id,created_at,ends_at,guest_name,guest_phone,held_from,id,locale,needs_table,"
         "party_"
         "size,phone_verified,source,starts_at,status,updated_at",
         "table_ids,table_labels", "", ""},
        {"BranchDeliverySettings", &sellingReadBack<BranchDeliverySettings>,
         R"J({"auto_reject_minutes":7,"branch_id":"text","in_mall_close_time":"text","in_mall_discount_id":"text","in_mall_enabled":true,"in_mall_fee":7,"in_mall_open_time":"text","in_mall_override":"text","in_mall_require_location":true,"max_road_distance_meters":7,"otp_required":true,"outside_close_time":"text","outside_discount_id":"text","outside_enabled":true,"outside_open_time":"text","outside_override":"text","pickup_close_time":"text","pickup_discount_id":"text","pickup_enabled":true,"pickup_fee":7,"pickup_open_time":"text","pickup_override":"text","prep_time_minutes":7,"umbrella_close_time":"text","umbrella_discount_id":"text","umbrella_enabled":true,"umbrella_fee":7,"umbrella_open_time":"text","umbrella_override":"text"})J",
         "branch_id,in_mall_enabled,in_mall_fee,in_mall_override,in_mall_require_location,otp_"
         "required,"
         "outside_enabled,outside_override,pickup_enabled,pickup_fee,pickup_override,prep_time_"
         "minutes,"
         "umbrella_enabled,umbrella_fee,umbrella_override",
         "", "", ""},
        {"BranchSettingsInput", &sellingReadBack<BranchSettingsInput>,
         R"J({"auto_reject_minutes":7,"branch_id":"text","in_mall_close_time":"text","in_mall_discount_id":"text","in_mall_enabled":true,"in_mall_fee":7,"in_mall_open_time":"text","in_mall_require_location":true,"max_road_distance_meters":7,"otp_required":true,"outside_close_time":"text","outside_discount_id":"text","outside_enabled":true,"outside_open_time":"text","pickup_close_time":"text","pickup_discount_id":"text","pickup_enabled":true,"pickup_fee":7,"pickup_open_time":"text","prep_time_minutes":7,"umbrella_close_time":"text","umbrella_discount_id":"text","umbrella_enabled":true,"umbrella_fee":7,"umbrella_open_time":"text"})J",
         "branch_id,in_mall_enabled,in_mall_fee,outside_enabled,prep_time_minutes", "", "", ""},
        {"CampaignEffectiveness", &sellingReadBack<CampaignEffectiveness>,
         R"J({"campaigns":[{"campaign":"text","return_rate":2.5,"returned_within_30d":7,"sent":7}],"from":"2026-03-01T09:30:00.000Z","to":"2026-03-01T09:30:00.000Z"})J",
         "from,to", "campaigns", "", ""},
        {"CampaignEffectivenessRow", &sellingReadBack<CampaignEffectivenessRow>,
         R"J({"campaign":"text","return_rate":2.5,"returned_within_30d":7,"sent":7})J",
         "campaign,return_rate,returned_within_30d,sent", "", "", ""},
        {"CancelBookingRequest", &sellingReadBack<CancelBookingRequest>,
         R"J({"notify_guest":true,"reason":"text"})J", "notify_guest", "", "", ""},
        {"CashMovement", &sellingReadBack<CashMovement>,
         R"J({"amount":7,"client_ref":"text","corrects_id":"text","created_at":"2026-03-01T09:30:00.000Z","device_id":"text","id":"text","kind":"text","moved_by":"text","moved_by_name":"text","note":"text","shift_id":"text","till_id":"text"})J",
         "amount,created_at,id,kind,moved_by,moved_by_name,note,shift_id,till_id", "", "", ""},
        {"CashMovementRequest", &sellingReadBack<CashMovementRequest>,
         R"J({"amount":7,"client_ref":"text","corrects_id":"text","created_at":"2026-03-01T09:30:00.000Z","device_id":"text","expense_advance_to":"text","kind":"pay_in","note":"text"})J",
         "amount,note", "", "", ""},
        {"CashMovementSummaryRow", &sellingReadBack<CashMovementSummaryRow>,
         R"J({"amount":7,"corrects_id":"text","corrects_kind":"text","created_at":"2026-03-01T09:30:00.000Z","id":"text","kind":"text","moved_by_name":"text","note":"text"})J",
         "amount,created_at,id,kind,moved_by_name,note", "", "", ""},
        {"CategoryRoute", &sellingReadBack<CategoryRoute>,
         R"J({"category_id":"text","station_id":"text"})J", "category_id,station_id", "", "", ""},
        {"CategoryRouteInput", &sellingReadBack<CategoryRouteInput>,
         R"J({"branch_id":"text","category_id":"text","station_id":"text"})J",
         "branch_id,category_id,station_id", "", "", ""},
        {"ChannelAddonOverride", &sellingReadBack<ChannelAddonOverride>,
         R"J({"addon_item_id":"text","branch_id":"text","channel":"text","is_available":true,"price_override":7})J",
         "addon_item_id,branch_id,channel", "", "", ""},
        {"CloseTillMethod", &sellingReadBack<CloseTillMethod>,
         R"J({"is_cash":true,"method":"text","order_count":7,"payment_method_id":"text","system_total":7})J",
         "is_cash,method,order_count,system_total", "", "", ""},
        {"CloseTillPreview", &sellingReadBack<CloseTillPreview>,
         R"J({"expected_cash":7,"last_till_warning":{"is_last_open_till":true,"open_bills_amount":7,"open_bills_count":7,"seated_tables_count":7},"methods":[{"is_cash":true,"method":"text","order_count":7,"payment_method_id":"text","system_total":7}],"till":{"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"}})J",
         "expected_cash,till", "methods", "", ""},
        {"CloseTillRequest", &sellingReadBack<CloseTillRequest>,
         R"J({"cash_note":"text","closed_at":"2026-03-01T09:30:00.000Z","closing_cash_declared":7,"device_id":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"reconciliation":[{"declared_amount":7,"method":"text","note":"text","status":"text"}]})J",
         "closing_cash_declared", "", "", ""},
        {"CloseTillResponse", &sellingReadBack<CloseTillResponse>,
         R"J({"last_till_warning":{"is_last_open_till":true,"open_bills_amount":7,"open_bills_count":7,"seated_tables_count":7},"reconciliation":[{"changed_after_close":true,"current_system_total":7,"declared_amount":7,"is_cash":true,"method":"text","note":"text","order_count":7,"payment_method_id":"text","reconciled_at":"2026-03-01T09:30:00.000Z","reconciled_by":"text","status":"text","system_total":7}],"till":{"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"}})J",
         "till", "reconciliation", "", ""},
        {"CreateBookingRequest", &sellingReadBack<CreateBookingRequest>,
         R"J({"branch_id":"text","duration_minutes":7,"force":true,"guest_name":"text","guest_phone":"text","locale":"text","notes":"text","party_size":7,"section_id":"text","send_confirmation":true,"starts_at":"2026-03-01T09:30:00.000Z","table_ids":["text"]})J",
         "branch_id,guest_name,guest_phone,party_size,starts_at", "", "", ""},
        {"CreateCustomerRequest", &sellingReadBack<CreateCustomerRequest>,
         R"J({"branch_id":"text","id":"text","loyalty_customer_id":"text","name":"text","notes":"text","phone":"text","source":"text"})J",
         "name", "", "", ""},
        {"CreateFloorTableRequest", &sellingReadBack<CreateFloorTableRequest>,
         R"J({"branch_id":"text","height":2.5,"label":"text","pos_x":2.5,"pos_y":2.5,"rotation":2.5,"seats":7,"section_id":"text","shape":"text","width":2.5})J",
         "branch_id,label", "", "", ""},
        {"CreateSectionRequest", &sellingReadBack<CreateSectionRequest>,
         R"J({"branch_id":"text","canvas_h":7,"canvas_w":7,"name":"text","ordering":7})J",
         "branch_id,name", "", "", ""},
        {"CreateStationRequest", &sellingReadBack<CreateStationRequest>,
         R"J({"branch_id":"text","is_active":true,"is_default":true,"name":"text","printer_brand":"star","printer_ip":"text","printer_port":7,"sort_order":7})J",
         "branch_id,name", "", "", ""},
        {"Customer", &sellingReadBack<Customer>,
         R"J({"birth_day":7,"birth_month":7,"created_at":"2026-03-01T09:30:00.000Z","id":"text","is_member":true,"last_order_at":"2026-03-01T09:30:00.000Z","locale":"text","loyalty_customer_id":"text","marketing_opt_out":true,"name":"text","notes":"text","orders_count":7,"phone":"text","points_balance":7,"source":"text","total_spent":7,"updated_at":"2026-03-01T09:30:00.000Z","visits_balance":7})J",
         "created_at,id,name,orders_count,total_spent,updated_at", "", "", ""},
        {"CustomerAddress", &sellingReadBack<CustomerAddress>,
         R"J({"address_line":"text","branch_id":"text","channel":"text","created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","delivery_notes":"text","delivery_zone_id":"text","floor":"text","id":"text","label":"text","landmark":"text","last_used_at":"2026-03-01T09:30:00.000Z","lat":2.5,"lng":2.5,"place_name":"text","unit_number":"text","use_count":7})J",
         "channel,created_at,customer_id,id,last_used_at,use_count", "", "", ""},
        {"CustomerDetail", &sellingReadBack<CustomerDetail>,
         R"J({"customer":{"birth_day":7,"birth_month":7,"created_at":"2026-03-01T09:30:00.000Z","id":"text","is_member":true,"last_order_at":"2026-03-01T09:30:00.000Z","locale":"text","loyalty_customer_id":"text","marketing_opt_out":true,"name":"text","notes":"text","orders_count":7,"phone":"text","points_balance":7,"source":"text","total_spent":7,"updated_at":"2026-03-01T09:30:00.000Z","visits_balance":7},"merged_from":["text"],"recent_orders":[{"branch_id":"text","branch_name":"text","created_at":"2026-03-01T09:30:00.000Z","id":"text","order_ref":"text","status":"text","total_amount":7}],"resolved_from":"text"})J", "customer",
         "merged_from,recent_orders", "", ""},
        {"CustomerOrder", &sellingReadBack<CustomerOrder>,
         R"J({"branch_id":"text","branch_name":"text","created_at":"2026-03-01T09:30:00.000Z","id":"text","order_ref":"text","status":"text","total_amount":7})J",
         "branch_id,created_at,id,status,total_amount", "", "", ""},
        {"DeliveryOrder", &sellingReadBack<DeliveryOrder>,
         R"J({"address_id":"text","address_line":"text","branch_id":"text","cancel_reason":"text","cancel_restocked":true,"cancelled_at":"2026-03-01T09:30:00.000Z","cart":{"ar":"اسم","en":"Name"},"channel":"text","confirmed_at":"2026-03-01T09:30:00.000Z","contact_override":true,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_lat":2.5,"customer_lng":2.5,"customer_name":"text","customer_phone":"text","delivered_at":"2026-03-01T09:30:00.000Z","delivery_fee":7,"delivery_notes":"text","delivery_ref":"text","delivery_zone_id":"text","discount_amount":7,"discount_id":"text","discount_rate":2.5,"discount_type":"text","discount_value":7,"distance_source":"text","extra_prep_minutes":7,"floor":"text","id":"text","landmark":"text","order_id":"text","org_id":"text","otp_verified":true,"out_for_delivery_at":"2026-03-01T09:30:00.000Z","payment_method":"text","payment_method_hint":"text","place_name":"text","preparing_at":"2026-03-01T09:30:00.000Z","ready_at":"2026-03-01T09:30:00.000Z","receipt_printed_at":"2026-03-01T09:30:00.000Z","rejected_at":"2026-03-01T09:30:00.000Z","road_distance_meters":7,"service_charge_amount":7,"service_charge_rate_applied":2.5,"status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"total":7,"unit_number":"text","updated_at":"2026-03-01T09:30:00.000Z"})J", "branch_id,cart,channel,created_at,customer_name,customer_phone,delivery_fee,extra_prep_minutes,id,org_id,otp_verified,status,subtotal,total,updated_at",
         "", "", ""},
        {"DeliveryZone", &sellingReadBack<DeliveryZone>,
         R"J({"branch_id":"text","fee":7,"id":"text","is_active":true,"max_road_distance_meters":7,"name":"text","name_translations":{"ar":"اسم","en":"Name"}})J",
         "branch_id,fee,id,is_active,max_road_distance_meters,name,name_translations", "", "", ""},
        {"EarningItem", &sellingReadBack<EarningItem>,
         R"J({"base_price":7,"image_url":"text","menu_item_id":"text","name":"text","sort_order":7})J",
         "base_price,menu_item_id,name,sort_order", "", "", ""},
        {"EarningItemList", &sellingReadBack<EarningItemList>,
         R"J({"branch_id":"text","inherited":true,"items":[{"base_price":7,"image_url":"text","menu_item_id":"text","name":"text","sort_order":7}],"org_id":"text"})J",
         "inherited,org_id", "items", "", ""},
        {"ExportResponse", &sellingReadBack<ExportResponse>,
         R"J({"data":[{"amount_tendered":7,"branch_id":"text","change_given":7,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","delivery_channel":"text","delivery_fee":7,"delivery_lat":2.5,"delivery_lng":2.5,"delivery_order_id":"text","device_code":"text","device_id":"text","discount_amount":7,"discount_applied_by":"text","discount_applied_by_name":"text","discount_approval_id":"text","discount_approved_by_name":"text","discount_id":"text","discount_kind":"text","discount_percent_bps":7,"discount_rate":2.5,"discount_type":"text","discount_value":7,"display_number":"text","id":"text","idempotency_key":"text","loyalty_customer_id":"text","loyalty_member_name":"text","notes":"text","open_ticket_id":"text","order_number":7,"order_ref":"text","order_type":"text","payment_legs":[{"amount":7,"is_cash":true,"method":"text"}],"payment_method":"text","price_expected_total":7,"price_flagged":true,"service_charge_amount":7,"service_charge_rate_applied":2.5,"service_charge_taxable_applied":true,"service_charge_waived_amount":7,"service_charge_waived_at":"2026-03-01T09:30:00.000Z","service_charge_waived_by":"text","service_charge_waived_by_name":"text","shift_id":"text","started_by":"text","started_by_name":"text","status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"teller_id":"text","teller_name":"text","till_id":"text","timezone":"text","tip_amount":7,"tip_payment_method":"text","total_amount":7,"verification":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z","voided_by":"text","waiter_id":"text","waiter_name":"text","items":[{"combo_line_id":"text","combo_share":7,"combo_slot_id":"text","combo_slot_name":"text","combo_slot_name_translations":{"ar":"اسم","en":"Name"},"combo_surcharge":7,"combo_unit_price":7,"cost_missing":true,"deal_minor":7,"deductions_snapshot":[{"ingredient_name":"text","quantity":2.5}],"id":"text","is_reward":true,"item_name":"text","line_cost":7,"line_kind":"text","line_total":7,"menu_item_id":"text","name_translations":{"ar":"اسم","en":"Name"},"notes":"text","order_id":"text","quantity":7,"reward_covered":7,"reward_units":7,"size_label":"text","staff_comp_minor":7,"staff_drink_id":"text","unit_cost":7,"unit_price":7,"addons":[{"addon_item_id":"text","addon_name":"text","id":"text","line_cost":7,"line_total":7,"name_translations":{"ar":"اسم","en":"Name"},"order_item_id":"text","quantity":7,"staff_comp_minor":7,"unit_price":7}],"optionals":[{"cost":7,"field_name":"text","id":"text","ingredient_name":"text","ingredient_unit":"text","name_translations":{"ar":"اسم","en":"Name"},"optional_field_id":"text","order_item_id":"text","org_ingredient_id":"text","price":7,"quantity_deducted":2.5}]}],"payments":[{"amount":7,"id":"text","method":"text","order_id":"text","reference":"text"}]}],"generated_at":"2026-03-01T09:30:00.000Z","ingredient_costs":{"a":7,"b":7},"summary":{"completed":7,"delivery_fees":7,"delivery_orders":7,"delivery_revenue":7,"discounts":7,"in_mall_fees":7,"in_mall_orders":7,"in_mall_revenue":7,"line_items":7,"outside_fees":7,"outside_orders":7,"outside_revenue":7,"revenue":7,"tips":7,"voided":7},"total":7})J", "generated_at,summary,total",
         "data,ingredient_costs", "", ""},
        {"FloorSection", &sellingReadBack<FloorSection>,
         R"J({"branch_id":"text","canvas_h":7,"canvas_w":7,"created_at":"2026-03-01T09:30:00.000Z","id":"text","name":"text","ordering":7,"org_id":"text","updated_at":"2026-03-01T09:30:00.000Z"})J",
         "branch_id,canvas_h,canvas_w,created_at,id,name,ordering,org_id,updated_at", "", "", ""},
        {"FloorTable", &sellingReadBack<FloorTable>,
         R"J({"branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","height":2.5,"id":"text","is_active":true,"label":"text","next_booking":{"booking_id":"text","ends_at":"2026-03-01T09:30:00.000Z","guest_name":"text","held_from":"2026-03-01T09:30:00.000Z","party_size":7,"starts_at":"2026-03-01T09:30:00.000Z","status":"text"},"org_id":"text","party_size":7,"pos_x":2.5,"pos_y":2.5,"rotation":2.5,"seated_at":"2026-03-01T09:30:00.000Z","seats":7,"section_id":"text","shape":"text","status":"text","updated_at":"2026-03-01T09:30:00.000Z","width":2.5})J",
         "branch_id,created_at,height,id,is_active,label,org_id,pos_x,pos_y,rotation,seats,shape,"
         "status,updated_at,width",
         "", "", ""},
        {"ForceCloseRequest", &sellingReadBack<ForceCloseRequest>,
         R"J({"device_id":"text","reason":"text"})J", "", "", "", ""},
        {"FulfillTransferRequest", &sellingReadBack<FulfillTransferRequest>,
         R"J({"table_id":"text"})J", "table_id", "", "", ""},
        {"GoogleObjectDump", &sellingReadBack<GoogleObjectDump>,
         R"J({"error":"text","expected_locations":7,"object":{"ar":"اسم","en":"Name"},"stored_locations":7})J",
         "expected_locations,stored_locations", "", "", ""},
        {"GoogleRefreshReport", &sellingReadBack<GoogleRefreshReport>,
         R"J({"class":{"ar":"اسم","en":"Name"},"class_locations":7,"error":"text","object":{"ar":"اسم","en":"Name"},"object_locations":7,"sent_locations":7,"steps":[{"body":"text","status":7,"step":"text"}]})J",
         "class_locations,object_locations,sent_locations", "steps", "", ""},
        {"HoursEntry", &sellingReadBack<HoursEntry>, R"J({"close":"text","dow":7,"open":"text"})J",
         "close,dow,open", "", "", ""},
        {"ItemRoute", &sellingReadBack<ItemRoute>,
         R"J({"menu_item_id":"text","station_id":"text"})J", "menu_item_id,station_id", "", "", ""},
        {"ItemRouteInput", &sellingReadBack<ItemRouteInput>,
         R"J({"branch_id":"text","menu_item_id":"text","station_id":"text"})J",
         "branch_id,menu_item_id,station_id", "", "", ""},
        {"KitchenStation", &sellingReadBack<KitchenStation>,
         R"J({"branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","id":"text","is_active":true,"is_default":true,"name":"text","name_translations":[1,"a",null],"org_id":"text","printer_brand":"star","printer_ip":"text","printer_port":7,"sort_order":7,"updated_at":"2026-03-01T09:30:00.000Z"})J",
         "branch_id,created_at,id,is_active,is_default,name,org_id,sort_order,updated_at", "",
         "name_translations", "name_translations"},
        {"LastTillWarning", &sellingReadBack<LastTillWarning>,
         R"J({"is_last_open_till":true,"open_bills_amount":7,"open_bills_count":7,"seated_tables_count":7})J",
         "is_last_open_till,open_bills_amount,open_bills_count,seated_tables_count", "", "", ""},
        {"LedgerEntry", &sellingReadBack<LedgerEntry>,
         R"J({"basis_piastres":7,"branch_id":"text","branch_name":"text","created_at":"2026-03-01T09:30:00.000Z","created_by":"text","created_by_name":"text","currency":"text","id":"text","kind":"text","note":"text","order_id":"text","points":7,"reverses_id":"text","reward_name":"text","source":"text"})J",
         "branch_id,created_at,currency,id,kind,points,source", "", "", ""},
        {"LiabilityTrend", &sellingReadBack<LiabilityTrend>,
         R"J({"currency":"text","from":"2026-03-01T09:30:00.000Z","points":[{"outstanding":7,"week":"2026-03-01T09:30:00.000Z"}],"to":"2026-03-01T09:30:00.000Z"})J",
         "currency,from,to", "points", "", ""},
        {"LiabilityTrendPoint", &sellingReadBack<LiabilityTrendPoint>,
         R"J({"outstanding":7,"week":"2026-03-01T09:30:00.000Z"})J", "outstanding,week", "", "",
         ""},
        {"LoyaltyAnalytics", &sellingReadBack<LoyaltyAnalytics>,
         R"J({"earned_points":7,"from":"2026-03-01T09:30:00.000Z","liability":{"currency":"text","members_with_balance":7,"outstanding_points":7,"outstanding_visits":7,"value_per_unit_minor":2.5,"valued_minor":7},"redeemed_points":7,"redeemed_units":7,"redeemed_value_minor":7,"redemptions":7,"refused_redemptions":7,"to":"2026-03-01T09:30:00.000Z","top_rewards":[{"menu_item_id":"text","name":"text","points":7,"redemptions":7,"units":7,"value_minor":7}]})J",
         "earned_points,from,liability,redeemed_points,redeemed_units,redeemed_value_minor,"
         "redemptions,"
         "refused_redemptions,to",
         "top_rewards", "", ""},
        {"LoyaltyBehavior", &sellingReadBack<LoyaltyBehavior>,
         R"J({"active_member_rate":2.5,"active_members":7,"from":"2026-03-01T09:30:00.000Z","members_ever_redeemed":7,"new_member_share":2.5,"new_members_active":7,"one_time_members":7,"redemption_rate":2.5,"redemption_ratio":2.5,"repeat_members":7,"repeat_visit_rate":2.5,"returning_members_active":7,"to":"2026-03-01T09:30:00.000Z","total_members":7})J",
         "active_member_rate,active_members,from,members_ever_redeemed,new_member_share,new_"
         "members_"
         "active,one_time_members,redemption_rate,redemption_ratio,repeat_members,repeat_visit_"
         "rate,"
         "returning_members_active,to,total_members",
         "", "", ""},
        {"LoyaltySettings", &sellingReadBack<LoyaltySettings>,
         R"J({"allow_negative_balance":true,"balance_cap":7,"balance_cap_enabled":true,"birthday_enabled":true,"birthday_message":"text","birthday_message_ar":"text","birthday_reward_amount":7,"branch_id":"text","default_reward_cost":7,"earn_include_tax":true,"earn_on_discounted":true,"earn_piastres_per_point":7,"effective_balance_cap":7,"enabled":true,"geofenced_branches":7,"max_rewards_per_order":7,"mode":"text","org_id":"text","program_name":"text","program_name_ar":"text","require_otp":true,"reward_any_item":true,"stamp_per_line_item":true,"terms":"text","terms_ar":"text","winback_enabled":true,"winback_message":"text","winback_reward_amount":7})J",
         "default_reward_cost,earn_include_tax,earn_on_discounted,earn_piastres_per_point,enabled,"
         "mode,"
         "org_id,program_name,require_otp",
         "", "", ""},
        {"MemberDetail", &sellingReadBack<MemberDetail>,
         R"J({"ledger":[{"basis_piastres":7,"branch_id":"text","branch_name":"text","created_at":"2026-03-01T09:30:00.000Z","created_by":"text","created_by_name":"text","currency":"text","id":"text","kind":"text","note":"text","order_id":"text","points":7,"reverses_id":"text","reward_name":"text","source":"text"}],"member":{"balance":7,"can_redeem":true,"enrolled_at":"2026-03-01T09:30:00.000Z","id":"text","lifetime_points":7,"lifetime_visits":7,"locale":"text","mode":"text","name":"text","next_reward_cost":7,"org_id":"text","phone":"text","points_balance":7,"points_to_next_reward":7,"progress_to_next":7,"rewards_ready":7,"visits_balance":7}})J",
         "member", "ledger", "", ""},
        {"MemberView", &sellingReadBack<MemberView>,
         R"J({"balance":7,"can_redeem":true,"enrolled_at":"2026-03-01T09:30:00.000Z","id":"text","lifetime_points":7,"lifetime_visits":7,"locale":"text","mode":"text","name":"text","next_reward_cost":7,"org_id":"text","phone":"text","points_balance":7,"points_to_next_reward":7,"progress_to_next":7,"rewards_ready":7,"visits_balance":7})J",
         "balance,can_redeem,enrolled_at,id,lifetime_points,lifetime_visits,locale,mode,name,next_"
         "reward_cost,org_id,phone,points_balance,points_to_next_reward,progress_to_next,rewards_"
         "ready,"
         "visits_balance",
         "", "", ""},
        {"MembersPage", &sellingReadBack<MembersPage>,
         R"J({"members":[{"balance":7,"can_redeem":true,"enrolled_at":"2026-03-01T09:30:00.000Z","id":"text","lifetime_points":7,"lifetime_visits":7,"locale":"text","mode":"text","name":"text","next_reward_cost":7,"org_id":"text","phone":"text","points_balance":7,"points_to_next_reward":7,"progress_to_next":7,"rewards_ready":7,"visits_balance":7}],"total":7})J",
         "total", "members", "", ""},
        {"MergeCustomerRequest", &sellingReadBack<MergeCustomerRequest>, R"J({"into":"text"})J",
         "into", "", "", ""},
        {"OpenBillsNotice", &sellingReadBack<OpenBillsNotice>,
         R"J({"old_bill_hours":7,"old_bills_count":7,"oldest_opened_at":"2026-03-01T09:30:00.000Z","open_bills_amount":7,"open_bills_count":7,"seated_tables_count":7,"since":"2026-03-01T09:30:00.000Z"})J",
         "old_bill_hours,old_bills_count,open_bills_amount,open_bills_count,seated_tables_count",
         "", "", ""},
        {"OpenTicketItemView", &sellingReadBack<OpenTicketItemView>,
         R"J({"id":"text","line":[1,"a",null],"line_total":7,"menu_item_id":"text","round_fired_at":"2026-03-01T09:30:00.000Z","round_number":7,"voided":true})J",
         "id,line_total,round_fired_at,round_number,voided", "", "line", "line"},
        {"OpenTicketView", &sellingReadBack<OpenTicketView>,
         R"J({"bill":{"discount_amount":7,"service_charge_amount":7,"service_charge_rate":2.5,"service_charge_taxable":true,"subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate":2.5,"total":7},"booking_id":"text","branch_id":"text","customer_id":"text","customer_name":"text","discount_id":"text","discount_type":"text","discount_value":2.5,"guest_count":7,"id":"text","items":[{"id":"text","line":[1,"a",null],"line_total":7,"menu_item_id":"text","round_fired_at":"2026-03-01T09:30:00.000Z","round_number":7,"voided":true}],"notes":"text","opened_at":"2026-03-01T09:30:00.000Z","opened_by":"text","opened_by_name":"text","order_id":"text","ready":true,"ready_at":"2026-03-01T09:30:00.000Z","settled_at":"2026-03-01T09:30:00.000Z","status":"text","subtotal":7,"table_id":"text","ticket_ref":"text","timezone":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z"})J",
         "branch_id,id,opened_at,opened_by,status,subtotal", "items", "", ""},
        {"OpenTillRequest", &sellingReadBack<OpenTillRequest>,
         R"J({"device_id":"text","edit_reason":"text","id":"text","opened_at":"2026-03-01T09:30:00.000Z","opening_cash":7,"opening_cash_edited":true,"verification":"server"})J",
         "opening_cash", "", "", ""},
        {"Order", &sellingReadBack<Order>,
         R"J({"amount_tendered":7,"branch_id":"text","change_given":7,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","delivery_channel":"text","delivery_fee":7,"delivery_lat":2.5,"delivery_lng":2.5,"delivery_order_id":"text","device_code":"text","device_id":"text","discount_amount":7,"discount_applied_by":"text","discount_applied_by_name":"text","discount_approval_id":"text","discount_approved_by_name":"text","discount_id":"text","discount_kind":"text","discount_percent_bps":7,"discount_rate":2.5,"discount_type":"text","discount_value":7,"display_number":"text","id":"text","idempotency_key":"text","loyalty_customer_id":"text","loyalty_member_name":"text","notes":"text","open_ticket_id":"text","order_number":7,"order_ref":"text","order_type":"text","payment_legs":[{"amount":7,"is_cash":true,"method":"text"}],"payment_method":"text","price_expected_total":7,"price_flagged":true,"service_charge_amount":7,"service_charge_rate_applied":2.5,"service_charge_taxable_applied":true,"service_charge_waived_amount":7,"service_charge_waived_at":"2026-03-01T09:30:00.000Z","service_charge_waived_by":"text","service_charge_waived_by_name":"text","shift_id":"text","started_by":"text","started_by_name":"text","status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"teller_id":"text","teller_name":"text","till_id":"text","timezone":"text","tip_amount":7,"tip_payment_method":"text","total_amount":7,"verification":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z","voided_by":"text","waiter_id":"text","waiter_name":"text"})J",
         "branch_id,created_at,delivery_fee,discount_amount,discount_value,id,order_number,order_"
         "type,"
         "payment_method,shift_id,status,subtotal,tax_amount,teller_id,teller_name,till_id,total_"
         "amount",
         "payment_legs", "", ""},
        {"OrderDeal", &sellingReadBack<OrderDeal>,
         R"J({"deal_rule_id":"text","discount":7,"discount_server":7,"id":"text","lines":[{"discount":7,"order_item_id":"text","units":7}],"name":"text","name_translations":{"ar":"اسم","en":"Name"},"times":7})J",
         "deal_rule_id,discount,id,name,name_translations,times", "lines", "", ""},
        {"OrderDealLine", &sellingReadBack<OrderDealLine>,
         R"J({"discount":7,"order_item_id":"text","units":7})J", "discount,order_item_id,units", "",
         "", ""},
        {"OrderDeliveryInfo", &sellingReadBack<OrderDeliveryInfo>,
         R"J({"address_line":"text","channel":"text","customer_phone":"text","delivery_notes":"text","delivery_ref":"text","floor":"text","landmark":"text","payment_method_hint":"text","place_name":"text","road_distance_meters":7,"unit_number":"text","zone_name":"text"})J",
         "channel,customer_phone", "", "", ""},
        {"OrderExport", &sellingReadBack<OrderExport>,
         R"J({"amount_tendered":7,"branch_id":"text","change_given":7,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","delivery_channel":"text","delivery_fee":7,"delivery_lat":2.5,"delivery_lng":2.5,"delivery_order_id":"text","device_code":"text","device_id":"text","discount_amount":7,"discount_applied_by":"text","discount_applied_by_name":"text","discount_approval_id":"text","discount_approved_by_name":"text","discount_id":"text","discount_kind":"text","discount_percent_bps":7,"discount_rate":2.5,"discount_type":"text","discount_value":7,"display_number":"text","id":"text","idempotency_key":"text","loyalty_customer_id":"text","loyalty_member_name":"text","notes":"text","open_ticket_id":"text","order_number":7,"order_ref":"text","order_type":"text","payment_legs":[{"amount":7,"is_cash":true,"method":"text"}],"payment_method":"text","price_expected_total":7,"price_flagged":true,"service_charge_amount":7,"service_charge_rate_applied":2.5,"service_charge_taxable_applied":true,"service_charge_waived_amount":7,"service_charge_waived_at":"2026-03-01T09:30:00.000Z","service_charge_waived_by":"text","service_charge_waived_by_name":"text","shift_id":"text","started_by":"text","started_by_name":"text","status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"teller_id":"text","teller_name":"text","till_id":"text","timezone":"text","tip_amount":7,"tip_payment_method":"text","total_amount":7,"verification":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z","voided_by":"text","waiter_id":"text","waiter_name":"text","items":[{"combo_line_id":"text","combo_share":7,"combo_slot_id":"text","combo_slot_name":"text","combo_slot_name_translations":{"ar":"اسم","en":"Name"},"combo_surcharge":7,"combo_unit_price":7,"cost_missing":true,"deal_minor":7,"deductions_snapshot":[{"ingredient_name":"text","quantity":2.5}],"id":"text","is_reward":true,"item_name":"text","line_cost":7,"line_kind":"text","line_total":7,"menu_item_id":"text","name_translations":{"ar":"اسم","en":"Name"},"notes":"text","order_id":"text","quantity":7,"reward_covered":7,"reward_units":7,"size_label":"text","staff_comp_minor":7,"staff_drink_id":"text","unit_cost":7,"unit_price":7,"addons":[{"addon_item_id":"text","addon_name":"text","id":"text","line_cost":7,"line_total":7,"name_translations":{"ar":"اسم","en":"Name"},"order_item_id":"text","quantity":7,"staff_comp_minor":7,"unit_price":7}],"optionals":[{"cost":7,"field_name":"text","id":"text","ingredient_name":"text","ingredient_unit":"text","name_translations":{"ar":"اسم","en":"Name"},"optional_field_id":"text","order_item_id":"text","org_ingredient_id":"text","price":7,"quantity_deducted":2.5}]}],"payments":[{"amount":7,"id":"text","method":"text","order_id":"text","reference":"text"}]})J",
         "branch_id,created_at,delivery_fee,discount_amount,discount_value,id,order_number,order_"
         "type,"
         "payment_method,shift_id,status,subtotal,tax_amount,teller_id,teller_name,till_id,total_"
         "amount",
         "payment_legs,items,payments", "", ""},
        {"OrderFull", &sellingReadBack<OrderFull>,
         R"J({"amount_tendered":7,"branch_id":"text","change_given":7,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","delivery_channel":"text","delivery_fee":7,"delivery_lat":2.5,"delivery_lng":2.5,"delivery_order_id":"text","device_code":"text","device_id":"text","discount_amount":7,"discount_applied_by":"text","discount_applied_by_name":"text","discount_approval_id":"text","discount_approved_by_name":"text","discount_id":"text","discount_kind":"text","discount_percent_bps":7,"discount_rate":2.5,"discount_type":"text","discount_value":7,"display_number":"text","id":"text","idempotency_key":"text","loyalty_customer_id":"text","loyalty_member_name":"text","notes":"text","open_ticket_id":"text","order_number":7,"order_ref":"text","order_type":"text","payment_legs":[{"amount":7,"is_cash":true,"method":"text"}],"payment_method":"text","price_expected_total":7,"price_flagged":true,"service_charge_amount":7,"service_charge_rate_applied":2.5,"service_charge_taxable_applied":true,"service_charge_waived_amount":7,"service_charge_waived_at":"2026-03-01T09:30:00.000Z","service_charge_waived_by":"text","service_charge_waived_by_name":"text","shift_id":"text","started_by":"text","started_by_name":"text","status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"teller_id":"text","teller_name":"text","till_id":"text","timezone":"text","tip_amount":7,"tip_payment_method":"text","total_amount":7,"verification":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z","voided_by":"text","waiter_id":"text","waiter_name":"text","deals":[{"deal_rule_id":"text","discount":7,"discount_server":7,"id":"text","lines":[{"discount":7,"order_item_id":"text","units":7}],"name":"text","name_translations":{"ar":"اسم","en":"Name"},"times":7}],"delivery":{"address_line":"text","channel":"text","customer_phone":"text","delivery_notes":"text","delivery_ref":"text","floor":"text","landmark":"text","payment_method_hint":"text","place_name":"text","road_distance_meters":7,"unit_number":"text","zone_name":"text"},"items":[{"combo_line_id":"text","combo_share":7,"combo_slot_id":"text","combo_slot_name":"text","combo_slot_name_translations":{"ar":"اسم","en":"Name"},"combo_surcharge":7,"combo_unit_price":7,"cost_missing":true,"deal_minor":7,"deductions_snapshot":[{"ingredient_name":"text","quantity":2.5}],"id":"text","is_reward":true,"item_name":"text","line_cost":7,"line_kind":"text","line_total":7,"menu_item_id":"text","name_translations":{"ar":"اسم","en":"Name"},"notes":"text","order_id":"text","quantity":7,"reward_covered":7,"reward_units":7,"size_label":"text","staff_comp_minor":7,"staff_drink_id":"text","unit_cost":7,"unit_price":7,"addons":[{"addon_item_id":"text","addon_name":"text","id":"text","line_cost":7,"line_total":7,"name_translations":{"ar":"اسم","en":"Name"},"order_item_id":"text","quantity":7,"staff_comp_minor":7,"unit_price":7}],"optionals":[{"cost":7,"field_name":"text","id":"text","ingredient_name":"text","ingredient_unit":"text","name_translations":{"ar":"اسم","en":"Name"},"optional_field_id":"text","order_item_id":"text","org_ingredient_id":"text","price":7,"quantity_deducted":2.5}]}],"loyalty_redemption_refused":"text","warnings":["text"]})J",
         "branch_id,created_at,delivery_fee,discount_amount,discount_value,id,order_number,order_"
         "type,payment_method,shift_id,status,subtotal,tax_amount,teller_id,teller_name,till_id,"
         "total_amount",
         "payment_legs,items", "", ""},
        {"OrderItemAddon", &sellingReadBack<OrderItemAddon>,
         R"J({"addon_item_id":"text","addon_name":"text","id":"text","line_cost":7,"line_total":7,"name_translations":{"ar":"اسم","en":"Name"},"order_item_id":"text","quantity":7,"staff_comp_minor":7,"unit_price":7})J",
         "addon_item_id,addon_name,id,line_total,name_translations,order_item_id,quantity,unit_"
         "price",
         "", "", ""},
        {"OrderItemFull", &sellingReadBack<OrderItemFull>,
         R"J({"combo_line_id":"text","combo_share":7,"combo_slot_id":"text","combo_slot_name":"text","combo_slot_name_translations":{"ar":"اسم","en":"Name"},"combo_surcharge":7,"combo_unit_price":7,"cost_missing":true,"deal_minor":7,"deductions_snapshot":[{"ingredient_name":"text","quantity":2.5}],"id":"text","is_reward":true,"item_name":"text","line_cost":7,"line_kind":"text","line_total":7,"menu_item_id":"text","name_translations":{"ar":"اسم","en":"Name"},"notes":"text","order_id":"text","quantity":7,"reward_covered":7,"reward_units":7,"size_label":"text","staff_comp_minor":7,"staff_drink_id":"text","unit_cost":7,"unit_price":7,"addons":[{"addon_item_id":"text","addon_name":"text","id":"text","line_cost":7,"line_total":7,"name_translations":{"ar":"اسم","en":"Name"},"order_item_id":"text","quantity":7,"staff_comp_minor":7,"unit_price":7}],"optionals":[{"cost":7,"field_name":"text","id":"text","ingredient_name":"text","ingredient_unit":"text","name_translations":{"ar":"اسم","en":"Name"},"optional_field_id":"text","order_item_id":"text","org_ingredient_id":"text","price":7,"quantity_deducted":2.5}]})J",
         "cost_missing,id,item_name,line_total,name_translations,order_id,quantity,unit_price",
         "addons,optionals", "deductions_snapshot", "deductions_snapshot"},
        {"OrderItemOptional", &sellingReadBack<OrderItemOptional>,
         R"J({"cost":7,"field_name":"text","id":"text","ingredient_name":"text","ingredient_unit":"text","name_translations":{"ar":"اسم","en":"Name"},"optional_field_id":"text","order_item_id":"text","org_ingredient_id":"text","price":7,"quantity_deducted":2.5})J",
         "field_name,id,name_translations,order_item_id,price", "", "", ""},
        {"OrderNumberRange", &sellingReadBack<OrderNumberRange>,
         R"J({"device_code":"text","first":7,"last":7})J", "", "", "", ""},
        {"OrderPayment", &sellingReadBack<OrderPayment>,
         R"J({"amount":7,"id":"text","method":"text","order_id":"text","reference":"text"})J",
         "amount,id,method,order_id", "", "", ""},
        {"OrderSummary", &sellingReadBack<OrderSummary>,
         R"J({"completed":7,"delivery_fees":7,"delivery_orders":7,"delivery_revenue":7,"discounts":7,"in_mall_fees":7,"in_mall_orders":7,"in_mall_revenue":7,"line_items":7,"outside_fees":7,"outside_orders":7,"outside_revenue":7,"revenue":7,"tips":7,"voided":7})J",
         "completed,discounts,revenue,tips,voided", "", "", ""},
        {"PaginatedOrders", &sellingReadBack<PaginatedOrders>,
         R"J({"data":[{"amount_tendered":7,"branch_id":"text","change_given":7,"created_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","delivery_channel":"text","delivery_fee":7,"delivery_lat":2.5,"delivery_lng":2.5,"delivery_order_id":"text","device_code":"text","device_id":"text","discount_amount":7,"discount_applied_by":"text","discount_applied_by_name":"text","discount_approval_id":"text","discount_approved_by_name":"text","discount_id":"text","discount_kind":"text","discount_percent_bps":7,"discount_rate":2.5,"discount_type":"text","discount_value":7,"display_number":"text","id":"text","idempotency_key":"text","loyalty_customer_id":"text","loyalty_member_name":"text","notes":"text","open_ticket_id":"text","order_number":7,"order_ref":"text","order_type":"text","payment_legs":[{"amount":7,"is_cash":true,"method":"text"}],"payment_method":"text","price_expected_total":7,"price_flagged":true,"service_charge_amount":7,"service_charge_rate_applied":2.5,"service_charge_taxable_applied":true,"service_charge_waived_amount":7,"service_charge_waived_at":"2026-03-01T09:30:00.000Z","service_charge_waived_by":"text","service_charge_waived_by_name":"text","shift_id":"text","started_by":"text","started_by_name":"text","status":"text","subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate_applied":2.5,"teller_id":"text","teller_name":"text","till_id":"text","timezone":"text","tip_amount":7,"tip_payment_method":"text","total_amount":7,"verification":"text","void_note":"text","void_reason":"text","voided_at":"2026-03-01T09:30:00.000Z","voided_by":"text","waiter_id":"text","waiter_name":"text"}],"page":7,"per_page":7,"summary":{"completed":7,"delivery_fees":7,"delivery_orders":7,"delivery_revenue":7,"discounts":7,"in_mall_fees":7,"in_mall_orders":7,"in_mall_revenue":7,"line_items":7,"outside_fees":7,"outside_orders":7,"outside_revenue":7,"revenue":7,"tips":7,"voided":7},"total":7,"total_pages":7})J", "page,per_page,summary,total,total_pages",
         "data", "", ""},
        {"PaginatedTills", &sellingReadBack<PaginatedTills>,
         R"J({"data":[{"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"}],"page":7,"per_page":7,"total":7,"total_pages":7})J", "page,per_page,total,total_pages",
         "data", "", ""},
        {"PaymentLeg", &sellingReadBack<PaymentLeg>,
         R"J({"amount":7,"is_cash":true,"method":"text"})J", "amount,method", "", "", ""},
        {"PaymentSummaryRow", &sellingReadBack<PaymentSummaryRow>,
         R"J({"is_cash":true,"order_count":7,"payment_method":"text","total":7})J",
         "is_cash,order_count,payment_method,total", "", "", ""},
        {"PointsLiability", &sellingReadBack<PointsLiability>,
         R"J({"currency":"text","members_with_balance":7,"outstanding_points":7,"outstanding_visits":7,"value_per_unit_minor":2.5,"valued_minor":7})J",
         "currency,members_with_balance,outstanding_points,outstanding_visits", "", "", ""},
        {"PutEarningItems", &sellingReadBack<PutEarningItems>,
         R"J({"branch_id":"text","menu_item_ids":["text"]})J", "", "menu_item_ids", "branch_id",
         ""},
        {"PutRewardItems", &sellingReadBack<PutRewardItems>,
         R"J({"branch_id":"text","items":[{"cost_amount":7,"cost_currency":"text","menu_item_id":"text"}]})J",
         "", "items", "branch_id", ""},
        {"ReconciliationInput", &sellingReadBack<ReconciliationInput>,
         R"J({"declared_amount":7,"method":"text","note":"text","status":"text"})J",
         "method,status", "", "", ""},
        {"RewardCatalogue", &sellingReadBack<RewardCatalogue>,
         R"J({"branch_id":"text","inherited":true,"items":[{"base_price":7,"cost_amount":7,"cost_currency":"text","image_url":"text","menu_item_id":"text","name":"text","sort_order":7}],"org_id":"text"})J",
         "inherited,org_id", "items", "", ""},
        {"RewardItem", &sellingReadBack<RewardItem>,
         R"J({"base_price":7,"cost_amount":7,"cost_currency":"text","image_url":"text","menu_item_id":"text","name":"text","sort_order":7})J",
         "base_price,cost_amount,cost_currency,menu_item_id,name,sort_order", "", "", ""},
        {"RewardItemInput", &sellingReadBack<RewardItemInput>,
         R"J({"cost_amount":7,"cost_currency":"text","menu_item_id":"text"})J",
         "cost_currency,menu_item_id", "", "", ""},
        {"RoutingModeResponse", &sellingReadBack<RoutingModeResponse>,
         R"J({"effective":"text","mode":"text"})J", "effective", "", "", ""},
        {"SaveLayoutRequest", &sellingReadBack<SaveLayoutRequest>,
         R"J({"branch_id":"text","tables":[{"expected_updated_at":"2026-03-01T09:30:00.000Z","height":2.5,"id":"text","pos_x":2.5,"pos_y":2.5,"rotation":2.5,"section_id":"text","width":2.5}]})J",
         "branch_id", "tables", "", ""},
        {"SeatBookingRequest", &sellingReadBack<SeatBookingRequest>, R"J({"table_ids":["text"]})J",
         "", "", "", ""},
        {"SetRoutingModeRequest", &sellingReadBack<SetRoutingModeRequest>,
         R"J({"branch_id":"text","mode":"text"})J", "branch_id", "", "", ""},
        {"SlotAvailability", &sellingReadBack<SlotAvailability>,
         R"J({"available":true,"ends_at":"2026-03-01T09:30:00.000Z","starts_at":"2026-03-01T09:30:00.000Z","table_ids":["text"]})J",
         "available,ends_at,starts_at", "table_ids", "", ""},
        {"StationRoutes", &sellingReadBack<StationRoutes>,
         R"J({"categories":[{"category_id":"text","station_id":"text"}],"items":[{"menu_item_id":"text","station_id":"text"}]})J",
         "", "categories,items", "", ""},
        {"TableBookingHint", &sellingReadBack<TableBookingHint>,
         R"J({"booking_id":"text","ends_at":"2026-03-01T09:30:00.000Z","guest_name":"text","held_from":"2026-03-01T09:30:00.000Z","party_size":7,"starts_at":"2026-03-01T09:30:00.000Z","status":"text"})J",
         "booking_id,ends_at,guest_name,held_from,party_size,starts_at,status", "", "", ""},
        {"TableHistory", &sellingReadBack<TableHistory>,
         R"J({"average_bill_minor":7,"average_minutes":7,"covers":7,"from":"2026-03-01T09:30:00.000Z","label":"text","settled_count":7,"sittings":[{"closed_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","guest_count":7,"minutes":7,"open_ticket_id":"text","opened_at":"2026-03-01T09:30:00.000Z","order_id":"text","order_number":7,"seated_at":"2026-03-01T09:30:00.000Z","status":"text","ticket_ref":"text","total_amount":7}],"table_id":"text","to":"2026-03-01T09:30:00.000Z","total_minor":7,"turns_per_day_x100":7})J",
         "average_bill_minor,average_minutes,covers,from,label,settled_count,table_id,to,total_"
         "minor,"
         "turns_per_day_x100",
         "sittings", "", ""},
        {"TablePosition", &sellingReadBack<TablePosition>,
         R"J({"expected_updated_at":"2026-03-01T09:30:00.000Z","height":2.5,"id":"text","pos_x":2.5,"pos_y":2.5,"rotation":2.5,"section_id":"text","width":2.5})J",
         "height,id,pos_x,pos_y,rotation,width", "", "", ""},
        {"TableSitting", &sellingReadBack<TableSitting>,
         R"J({"closed_at":"2026-03-01T09:30:00.000Z","customer_id":"text","customer_name":"text","guest_count":7,"minutes":7,"open_ticket_id":"text","opened_at":"2026-03-01T09:30:00.000Z","order_id":"text","order_number":7,"seated_at":"2026-03-01T09:30:00.000Z","status":"text","ticket_ref":"text","total_amount":7})J",
         "minutes,open_ticket_id,opened_at,seated_at,status", "", "", ""},
        {"TicketBill", &sellingReadBack<TicketBill>,
         R"J({"discount_amount":7,"service_charge_amount":7,"service_charge_rate":2.5,"service_charge_taxable":true,"subtotal":7,"tax_amount":7,"tax_inclusive":true,"tax_rate":2.5,"total":7})J",
         "discount_amount,service_charge_amount,service_charge_rate,subtotal,tax_amount,tax_"
         "inclusive,"
         "tax_rate,total",
         "", "", ""},
        {"Till", &sellingReadBack<Till>,
         R"J({"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"})J",
         "branch_id,disagreement_count,id,opened_at,opened_while_another_open,opening_cash,opening_"
         "cash_was_edited,status,teller_id,teller_name,verification",
         "", "", ""},
        {"TillBrief", &sellingReadBack<TillBrief>,
         R"J({"branch_id":"text","device_code":"text","device_id":"text","device_label":"text","id":"text","opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"status":"open","teller_id":"text","teller_name":"text","verification":"server"})J",
         "branch_id,id,opened_at,opened_while_another_open,status,teller_id,teller_name,"
         "verification",
         "", "", ""},
        {"TillPreFill", &sellingReadBack<TillPreFill>,
         R"J({"has_open_till":true,"last_close_declared":7,"open_at_branch":[{"branch_id":"text","device_code":"text","device_id":"text","device_label":"text","id":"text","opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"status":"open","teller_id":"text","teller_name":"text","verification":"server"}],"open_bills_notice":{"old_bill_hours":7,"old_bills_count":7,"oldest_opened_at":"2026-03-01T09:30:00.000Z","open_bills_amount":7,"open_bills_count":7,"seated_tables_count":7,"since":"2026-03-01T09:30:00.000Z"},"open_elsewhere":[{"branch_id":"text","device_code":"text","device_id":"text","device_label":"text","id":"text","opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"status":"open","teller_id":"text","teller_name":"text","verification":"server"}],"open_till":{"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"},"suggested_opening_cash":7})J",
         "has_open_till,open_bills_notice,suggested_opening_cash", "open_elsewhere", "", ""},
        {"TillReconciliationLine", &sellingReadBack<TillReconciliationLine>,
         R"J({"changed_after_close":true,"current_system_total":7,"declared_amount":7,"is_cash":true,"method":"text","note":"text","order_count":7,"payment_method_id":"text","reconciled_at":"2026-03-01T09:30:00.000Z","reconciled_by":"text","status":"text","system_total":7})J",
         "changed_after_close,current_system_total,is_cash,method,order_count,reconciled_at,status,"
         "system_total",
         "", "", ""},
        {"TillReportResponse", &sellingReadBack<TillReportResponse>,
         R"J({"cash_adjustments":7,"cash_in_refunded_sales":7,"cash_movements":[{"amount":7,"corrects_id":"text","corrects_kind":"text","created_at":"2026-03-01T09:30:00.000Z","id":"text","kind":"text","moved_by_name":"text","note":"text"}],"cash_movements_in":7,"cash_movements_net":7,"cash_movements_out":7,"cash_tips":7,"expected_cash":7,"net_payments":7,"non_cash_tips":7,"payment_summary":[{"is_cash":true,"order_count":7,"payment_method":"text","total":7}],"printed_at":"2026-03-01T09:30:00.000Z","refunds_issued_amount":7,"refunds_issued_cash":7,"refunds_issued_count":7,"refunds_issued_service_charge":7,"refunds_issued_tax":7,"safe_drops":7,"service_charge_waived_amount":7,"service_charge_waived_count":7,"spot_views":[{"approval_id":"text","approved_by":"text","approved_by_name":"text","branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","device_id":"text","id":"text","printed":true,"printed_at":"2026-03-01T09:30:00.000Z","till_id":"text","viewed_at":"2026-03-01T09:30:00.000Z","viewed_by":"text","viewed_by_name":"text"}],"staff_drinks_count":7,"staff_drinks_overspent_count":7,"standard_float":7,"suggested_safe_drop":7,"timezone":"text","total_payments":7,"total_service_charge":7,"total_tax":7,"total_tips":7,"voided_amount":7,"as_of_seq":7,"held_orders_left_open":7,"held_orders_left_open_total":7,"old_bills_at_close":7,"open_bills_at_close":7,"order_number_range":{"device_code":"text","first":7,"last":7},"reconciliation":[{"changed_after_close":true,"current_system_total":7,"declared_amount":7,"is_cash":true,"method":"text","note":"text","order_count":7,"payment_method_id":"text","reconciled_at":"2026-03-01T09:30:00.000Z","reconciled_by":"text","status":"text","system_total":7}],"till":{"branch_id":"text","branch_name":"text","cash_discrepancy":7,"closed_at":"2026-03-01T09:30:00.000Z","closed_by":"text","closing_cash_declared":7,"closing_cash_system":7,"device_code":"text","device_id":"text","device_label":"text","disagreement_count":7,"flagged_at":"2026-03-01T09:30:00.000Z","force_close_reason":"text","force_closed_at":"2026-03-01T09:30:00.000Z","force_closed_by":"text","held_orders_left_open":7,"held_orders_left_open_total":7,"id":"text","notes":"text","old_bills_at_close":7,"open_bills_at_close":7,"opened_at":"2026-03-01T09:30:00.000Z","opened_while_another_open":true,"opening_cash":7,"opening_cash_edit_reason":"text","opening_cash_original":7,"opening_cash_was_edited":true,"other_till_id":"text","reconciliation_status":"text","status":"open","teller_id":"text","teller_name":"text","timezone":"text","verification":"server"}})J",
         "cash_adjustments,cash_movements_in,cash_movements_net,cash_movements_out,cash_tips,"
         "expected_"
         "cash,net_payments,non_cash_tips,printed_at,safe_drops,total_payments,total_tips,voided_"
         "amount,order_number_range,till",
         "cash_movements,payment_summary,reconciliation", "", ""},
        {"TillSpotView", &sellingReadBack<TillSpotView>,
         R"J({"approval_id":"text","approved_by":"text","approved_by_name":"text","branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","device_id":"text","id":"text","printed":true,"printed_at":"2026-03-01T09:30:00.000Z","till_id":"text","viewed_at":"2026-03-01T09:30:00.000Z","viewed_by":"text","viewed_by_name":"text"})J",
         "branch_id,created_at,id,printed,till_id,viewed_at,viewed_by,viewed_by_name", "", "", ""},
        {"TopReward", &sellingReadBack<TopReward>,
         R"J({"menu_item_id":"text","name":"text","points":7,"redemptions":7,"units":7,"value_minor":7})J",
         "menu_item_id,name,points,redemptions,units,value_minor", "", "", ""},
        {"TransferView", &sellingReadBack<TransferView>,
         R"J({"branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","from_table_id":"text","fulfilled_table_id":"text","id":"text","note":"text","occupant_id":"text","occupant_kind":"text","occupant_label":"text","requested_by":"text","resolved_at":"2026-03-01T09:30:00.000Z","status":"text","target_section_id":"text","target_table_id":"text","updated_at":"2026-03-01T09:30:00.000Z"})J",
         "branch_id,created_at,id,occupant_id,occupant_kind,status,updated_at", "", "", ""},
        {"TransfersSyncResponse", &sellingReadBack<TransfersSyncResponse>,
         R"J({"server_time":"2026-03-01T09:30:00.000Z","transfers":[{"branch_id":"text","created_at":"2026-03-01T09:30:00.000Z","from_table_id":"text","fulfilled_table_id":"text","id":"text","note":"text","occupant_id":"text","occupant_kind":"text","occupant_label":"text","requested_by":"text","resolved_at":"2026-03-01T09:30:00.000Z","status":"text","target_section_id":"text","target_table_id":"text","updated_at":"2026-03-01T09:30:00.000Z"}]})J",
         "server_time", "transfers", "", ""},
        {"UpdateBookingRequest", &sellingReadBack<UpdateBookingRequest>,
         R"J({"duration_minutes":7,"force":true,"guest_name":"text","guest_phone":"text","notes":"text","party_size":7,"section_id":"text","starts_at":"2026-03-01T09:30:00.000Z","table_ids":["text"]})J",
         "", "", "", ""},
        {"UpdateCustomerRequest", &sellingReadBack<UpdateCustomerRequest>,
         R"J({"locale":"text","loyalty_customer_id":"text","marketing_opt_out":true,"name":"text","notes":"text","phone":"text","unlink_loyalty":true})J",
         "name,notes,phone", "", "", ""},
        {"UpdateFloorTableRequest", &sellingReadBack<UpdateFloorTableRequest>,
         R"J({"height":2.5,"is_active":true,"label":"text","pos_x":2.5,"pos_y":2.5,"rotation":2.5,"seats":7,"section_id":"text","shape":"text","width":2.5})J",
         "", "", "", ""},
        {"UpdateSectionRequest", &sellingReadBack<UpdateSectionRequest>,
         R"J({"canvas_h":7,"canvas_w":7,"name":"text","ordering":7})J", "", "", "", ""},
        {"UpdateStationRequest", &sellingReadBack<UpdateStationRequest>,
         R"J({"is_active":true,"is_default":true,"name":"text","printer_brand":"star","printer_ip":"text","printer_port":7,"sort_order":7})J",
         "", "", "", ""},
        {"VoidOrderRequest", &sellingReadBack<VoidOrderRequest>,
         R"J({"live_approval":{"amount_minor":500,"approver_id":"u9","capability":"orders.void","id":"ap1","percent_bps":1000,"value_minor":200},"note":"text","reason":"text","restore_inventory":true,"voided_at":"2026-03-01T09:30:00.000Z"})J",
         "reason", "", "", ""},
        {"WalletProvider", &sellingReadBack<WalletProvider>,
         R"J({"configured":true,"detail":"text","missing":["text"],"reachable":true})J",
         "configured", "missing", "", ""},
        {"WalletStatus",
         &sellingReadBack<WalletStatus>, R"J({"apns":{"configured":true,"detail":"text","missing":["text"],"reachable":true},"apple":{"configured":true,"detail":"text","missing":["text"],"reachable":true},"google":{"configured":true,"detail":"text","missing":["text"],"reachable":true}})J",
         "apns,apple,google", "", "", ""},
        {"WalletStep", &sellingReadBack<WalletStep>,
         R"J({"body":"text","status":7,"step":"text"})J", "body,status,step", "", "", ""},
        {"ZoneInput", &sellingReadBack<ZoneInput>,
         R"J({"branch_id":"text","fee":7,"is_active":true,"max_road_distance_meters":7,"name":"text","name_translations":{"ar":"اسم","en":"Name"}})J",
         "branch_id,fee,max_road_distance_meters,name", "", "", ""},

};

// Answers whether a key is one of the names in a comma separated list. Both tests' rules hang on
// it through the second test, which asks it about the lists, the nulls, the required keys and the
// keys of any value. The list is split again on each call; with tables of this size that costs
// little, and the rows can stay plain constants.
bool sellingListed(const char *keys, std::string_view key)
{
    // Whole names are compared, not parts of the text. In TillPreFill the required list holds
    // has_open_till, and a substring search would wrongly find the optional key open_till inside
    // it. Lists broken over several source lines are no obstacle: "max_" followed by
    // "party,min_party" is joined by the compiler into max_party,min_party before it gets here.
    // Skipping empty parts makes "" a list of no names. The key is passed with its length because
    // a string_view need not end in a zero byte.
    return QString::fromUtf8(keys)
        .split(QLatin1Char(','), Qt::SkipEmptyParts)
        .contains(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

// A value of another kind than the key takes: a number for texts, a text for the rest.
JsonValue sellingWrongKind(const JsonValue &value)
{
    // Two replacements are enough to miss every kind in the table. Names, ids, timestamps and
    // enumerated words are all JSON strings and get the number 3; numbers, booleans, arrays and
    // objects get the text "wrong". So created_at becomes 3, while points, is_active, slots and
    // till each become "wrong". The test is made on the fixture's value, which is why a fixture
    // value has to be of the kind the key really takes.
    return value.is_string() ? JsonValue(3) : JsonValue("wrong");
}

// The happy path: each fixture is read whole and must come back as the same text. It proves that
// no key is dropped, renamed, moved or rounded. It says nothing about which keys may be left out,
// which is the subject of the next test, but a failure here usually explains failures there,
// because that one also compares written text built from the same fixture.
TEST(ClientSellingModels, EveryModelReadsAndWritesItsKeys)
{
    // One test covers all rows, so the checks inside use the EXPECT forms, which record a failure
    // and carry on. With an ASSERT the first broken model would end the loop and hide the state of
    // those behind it.
    for (const SellingModelFixture &fixture : kSellingModels) {
        // Adds the model's name to each failure recorded in this pass of the loop. Without it a
        // report would point at the same source line for every row, and the second comparison
        // would show two long texts with no hint of whose they are. The note is dropped at the end
        // of the pass, so it does not leak into the next model.
        SCOPED_TRACE(fixture.model);
        // The object is kept as a local value and not as a reference into the parse result, which
        // may be gone at the end of this statement. as_object throws if the fixture is valid JSON
        // but not an object, so a badly typed row stops the test instead of being compared.
        const JsonObject object = testing::parseJson(fixture.json).as_object();
        // The read goes through the row's function pointer, and its outcome is stored once so that
        // the two checks below look at the same attempt. ApiException has already been turned into
        // a path at this point.
        const SellingReadBack whole = fixture.read(object);
        // Checked before the text because it gives the useful message: a reader that refuses the
        // fixture shows up here as something like "Till.opened_at". In that case the text is empty
        // as well and the next check fails too, so this first failure is the one to read.
        EXPECT_EQ(whole.failurePath, "");
        // The expected side is the parsed fixture spelled again, not the literal from the table.
        // Both sides then go through the same writer, and differences in how a number or a
        // non-ASCII letter is spelled in the source do not count. What does count is the content:
        // a timestamp must keep its milliseconds and its Z, 2.5 must stay a fraction, and nested
        // objects and lists must come back whole.
        EXPECT_EQ(whole.written, jsonString(object));
    }
}

// Takes the keys of each fixture one at a time and spoils just that key, leaving the rest as they
// are, so a failure can only be due to it. Each key is read missing, then null, then with a value
// of the wrong kind; keys that take any value skip the last step. AdjustRequest with its 4 keys is
// read 12 times, and KitchenStation with 13 keys, one of which takes any value, 38 times. Only
// keys of the outermost object are changed; nested models such as Till or PaymentLeg are covered
// through rows of their own.
TEST(ClientSellingModels, EachKeyKeepsItsPresenceAndKind)
{
    for (const SellingModelFixture &fixture : kSellingModels) {
        // The untouched original for this model. It is const, and the steps below edit copies of
        // it, because the loop is walking over its entries: erasing from the object itself would
        // invalidate the iteration and would also carry the damage of one key over to the next.
        const JsonObject object = testing::parseJson(fixture.json).as_object();
        // Going through the fixture's own keys means a key added to a row is tested without
        // further work. The lists in the row then only decide what is expected of it. A key
        // forgotten in those lists is expected to be optional, so a reader that demands it makes
        // this test fail, and the omission is noticed.
        for (const auto &entry : object) {
            // Makes an owned string of the key, whose view points into the fixture object. The
            // copy is used for the path, for the lookups and for indexing the edited objects.
            const std::string key(entry.key());
            // The expected error location for this key, used for missing, null and wrong kinds
            // alike. The first operand has to be made a std::string: a C string plus a character
            // would move the pointer along by the character's code instead of appending the dot.
            // For a key holding a nested object the path stops at that key, so a text in place of
            // till in CloseTillPreview must be reported as "CloseTillPreview.till" and not as a
            // location inside Till.
            const std::string path = std::string(fixture.model) + '.' + key;
            // Names model and key together in each failure of this pass. The checks on the written
            // text need it most, since their own output shows two nearly equal texts and not which
            // key had been taken away.
            SCOPED_TRACE(path);

            // What a reader makes of the key missing, and of it null.
            JsonObject expected = object;
            // Works out the text expected when the key is absent, in the order lists, nulls,
            // optional. For ExportResponse a missing data becomes [] and a missing
            // ingredient_costs becomes {}, the fixture's value deciding which. For PutRewardItems
            // a missing branch_id becomes null. Assigning to an existing key leaves it in its
            // place, so the order is kept in these cases too. For a required key this chain ends
            // in the erasing branch, and the result goes unused because the read must fail.
            if (sellingListed(fixture.lists, key))
                expected[key] = entry.value().is_array() ? JsonValue(boost::json::array())
                                                         : JsonValue(JsonObject());
            else if (sellingListed(fixture.nulls, key))
                expected[key] = nullptr;
            else
                expected.stable_erase(key); // keeps the other keys in their order
            // First the key left out, then the key present with null. The expected object is built
            // once, before this loop, because a reader has to treat the two alike: both fail for a
            // required key, and both give the same text for any other. An optional key given as
            // null therefore must not come back as null; it has to vanish from the output unless
            // the row lists it among the nulls.
            for (const bool asNull : {false, true}) {
                // A fresh copy for each pass. Reusing one copy would make the null pass start from
                // an object that has already lost the key, and the assignment would then append
                // the key at the end instead of replacing its value where it stands.
                JsonObject changed = object;
                // Null replaces the value in place, while erase takes the key out. In Boost.JSON
                // erase fills the gap with the last entry, so the input changes its order:
                // UpdateSectionRequest without canvas_h arrives as ordering, canvas_w, name. The
                // expected text still has canvas_w, name, ordering, as built with stable_erase
                // above. The reader thus also has to cope with keys in another order, and the
                // order of the output has to come from toJson and not from the input.
                if (asNull)
                    changed[key] = nullptr;
                else
                    changed.erase(key);
                // The same function as in the round trip, so a refusal arrives as a path and an
                // acceptance as text. The two branches below need only look at this one result.
                const SellingReadBack read = fixture.read(changed);
                // Decides between the two possible outcomes. Only keys in the required list may
                // make the read fail; lists, maps, keys written as null and optional keys all have
                // to be accepted, and they differ just in the text expected of them.
                if (sellingListed(fixture.required, key)) {
                    // Both the refusal and its location are checked. A reader that wrongly accepts
                    // the object leaves the path empty and fails here, and so does one that blames
                    // another key or gives only the name of the key. The words after the
                    // comparison are printed only on failure and tell which of the two passes it
                    // was, which the trace cannot know.
                    EXPECT_EQ(read.failurePath, path) << (asNull ? "null" : "missing");
                } else {
                    // Separates a refusal from a wrong result. If the reader throws for a key that
                    // may be absent, the path seen here shows where; the text compared next would
                    // merely be empty.
                    EXPECT_EQ(read.failurePath, "") << (asNull ? "null" : "missing");
                    // Checks what became of the absent key and, at the same time, that the others
                    // were left alone. For StationRoutes without categories the text must hold
                    // "categories":[] followed by the unchanged items. For RoutingModeResponse
                    // without mode it must hold effective alone. A default slipped in by the
                    // reader, such as 0, false or an empty string for an optional key, would
                    // appear here as an extra key.
                    EXPECT_EQ(read.written, jsonString(expected)) << (asNull ? "null" : "missing");
                }
            }

            // Any other kind of value fails at the key, unless the key takes any value.
            if (sellingListed(fixture.anyValue, key))
                continue;
            // Starts again from the complete fixture, so the wrong value is the only thing that
            // can be objected to. Keys that take any value have left this pass of the loop before
            // this point, and their missing and null forms have been checked by then.
            JsonObject wrong = object;
            // Replaces the value where it stands, and the key is certain to exist because it came
            // from this same object. In RoutingModeResponse effective turns from "text" into 3; in
            // CashMovement amount turns from 7 into "wrong".
            wrong[key] = sellingWrongKind(entry.value());
            // Holds for every key that reaches this line, whether required, optional, a list or
            // written as null: being allowed to be absent does not allow a value of another kind.
            // An optional printer_port given as "wrong" must be refused at
            // "KitchenStation.printer_port" and not quietly read as absent, and a required list
            // given as a text must not read as empty. Only the path is compared, as a failed read
            // leaves no text.
            EXPECT_EQ(fixture.read(wrong).failurePath, path);
        }
    }
}

} // namespace
} // namespace velto::api
