// Every operation of the selling APIs (orders, open tickets, tills, floor, bookings, transfers,
// customers, loyalty, delivery, kitchen) sent through a recording transport: method, path with
// encoded segments, query keys in order, body, no files or headers, and its row in the
// operations table.
#include "test_support.h"

#include "api/client/bookings.h"
#include "api/client/customers.h"
#include "api/client/delivery.h"
#include "api/client/facade.h"
#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/kitchen.h"
#include "api/client/loyalty.h"
#include "api/client/open_tickets.h"
#include "api/client/orders.h"
#include "api/client/reservations.h"
#include "api/client/tills.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>

namespace velto::api {
namespace {

using testing::failureOf;
using testing::jsonString;
using testing::RecordingTransport;

using SellingPairs = std::vector<std::pair<QString, QString>>;

// One row of the tables below: a call to make, and the request it must leave in the transport. The
// rows are filled positionally, so a new member in the middle shifts the values of every row in
// the file.
struct SellingRequest
{
    // Also the key for findApiOperation and for the covered set. An id may repeat, as list_orders
    // does with few and with all filters; both rows run but count once.
    const char *operationId;
    // A plain function pointer, so a row's lambda can't capture. Each one builds its request
    // inside its own body from constants and shared helpers such as everyOrderFilter().
    void (*send)(const DashboardApi &);
    const char *method;
    // Compared character for character, with segments already percent-encoded and without the
    // query string. The rows made by period() in loyaltyRequests start with null here and are
    // given a path before they are returned.
    const char *path;
    // The order counts, because the test compares it as a list. The same keys in another order
    // fail the row.
    SellingPairs query;
    const char *body; // compact JSON, or nullptr for no body at all
};

// Hands the task to failureOf and throws the result away, since these tests look only at what was
// sent. The loop inspects the transport as soon as send returns, so the request must have been
// recorded by then.
template<class T> void sellingDrop(QCoro::Task<T> task)
{
    (void)failureOf(std::move(task));
}

// 2026-03-01 09:30 in Cairo (UTC+2) is 07:30 UTC.
ApiDateTime sellingMarch1(int hour = 7, int minute = 30)
{
    // Counts from midnight UTC on 1 March 2026, so the arguments are UTC hours and minutes, not
    // Cairo ones. The defaults 7 and 30 give the instant written as kSellingMarch1.
    return ApiDateTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1))
           + std::chrono::hours(hour) + std::chrono::minutes(minute);
}
ApiDateTime sellingMarch2()
{
    // Exactly 24 hours on, so it matches kSellingMarch2. Several rows write the same sum out
    // instead of calling this.
    return sellingMarch1() + std::chrono::hours(24);
}
// The expected wire text, written by hand instead of formatted from sellingMarch1(), so a change
// in the formatting shows up too: three digits of milliseconds and a final Z. Change the defaults
// of sellingMarch1() and both strings must follow.
const char *const kSellingMarch1 = "2026-03-01T07:30:00.000Z";
const char *const kSellingMarch2 = "2026-03-02T07:30:00.000Z";

// Eleven filters, shared by the full list_orders row and the export row. The list sends all eleven
// plus page and per_page, thirteen keys; the export sends eight, leaving out orderType, channel
// and excludeItems. A filter added here changes the expected query of both rows.
OrderListFilters everyOrderFilter()
{
    OrderListFilters filters;
    filters.branchId = "b1";
    filters.tillId = "t1";
    filters.tellerName = "Ali";
    filters.waiterName = "Omar";
    filters.paymentMethod = "talabat_cash";
    filters.status = "voided";
    filters.from = sellingMarch1();
    filters.to = sellingMarch1() + std::chrono::hours(24);
    filters.orderType = "delivery";
    filters.channel = "outside";
    // Two ids in one string. It must stay one query value, "m1,m2", since the test allows a single
    // value per key.
    filters.excludeItems = "m1,m2";
    return filters;
}

// Sets the period and leaves the rest unset, which shows that an unset filter drops its key from
// the query instead of sending it empty.
OrderListFilters periodOnly()
{
    OrderListFilters filters;
    filters.from = sellingMarch1();
    filters.to = sellingMarch1() + std::chrono::hours(24);
    return filters;
}

// The id "o/1 x" checks the encoding: it must become "o%2F1%20x". A bare slash would split the id
// into two path segments and address another route. The other groups repeat the trick with ids
// such as "t/1" and "b 1".
std::vector<SellingRequest> orderRequests()
{
    using A = const DashboardApi &;
    // In the full query branch_id and till_id come before page, and the remaining filters after
    // per_page. The short row keeps the same relative order with the unset keys missing.
    return {
        // Only the required keys: page, the fixed page size and the period.
        {"list_orders",
         [](A api) { sellingDrop(api.orders().listOrders(1, periodOnly())); },
         "GET",
         "/orders",
         {{"page", "1"}, {"per_page", "20"}, {"from", kSellingMarch1}, {"to", kSellingMarch2}},
         nullptr},
        {"list_orders",
         [](A api) { sellingDrop(api.orders().listOrders(3, everyOrderFilter())); },
         "GET",
         "/orders",
         {{"branch_id", "b1"},
          {"till_id", "t1"},
          {"page", "3"},
          {"per_page", "20"},
          {"teller_name", "Ali"},
          {"waiter_name", "Omar"},
          {"payment_method", "talabat_cash"},
          {"status", "voided"},
          {"from", kSellingMarch1},
          {"to", kSellingMarch2},
          {"order_type", "delivery"},
          {"channel", "outside"},
          {"exclude_items", "m1,m2"}},
         nullptr},
        {"get_order",
         [](A api) { sellingDrop(api.orders().getOrder("o/1 x")); },
         "GET",
         "/orders/o%2F1%20x",
         {},
         nullptr},
        {"void_order",
         [](A api) {
             // note and restoreInventory stay unset, so the body holds the reason alone, without
             // nulls or defaults for the other two.
             VoidOrderRequest request;
             request.reason = "wrong_order";
             sellingDrop(api.orders().voidOrder("o1", request));
         },
         "POST",
         "/orders/o1/void",
         {},
         R"({"reason":"wrong_order"})"},
        {"void_order",
         [](A api) {
             VoidOrderRequest request;
             // The fields are assigned in an order of their own, but the expected text lists the
             // keys alphabetically. All expected bodies in these tables follow that rule, nested
             // objects included.
             request.note = "Customer left";
             request.reason = "customer_request";
             // An explicit false is sent, while the row above, which never sets it, has no such
             // key. Unset and false are therefore two different requests.
             request.restoreInventory = false;
             sellingDrop(api.orders().voidOrder("o1", request));
         },
         "POST",
         "/orders/o1/void",
         {},
         R"({"note":"Customer left","reason":"customer_request","restore_inventory":false})"},
        // The export has no paging, type, channel or exclusion keys even when they are set.
        {"export_orders",
         [](A api) { sellingDrop(api.orders().exportOrders(everyOrderFilter())); },
         "GET",
         "/orders/export",
         {{"branch_id", "b1"},
          {"till_id", "t1"},
          {"teller_name", "Ali"},
          {"waiter_name", "Omar"},
          {"payment_method", "talabat_cash"},
          {"status", "voided"},
          {"from", kSellingMarch1},
          {"to", kSellingMarch2}},
         nullptr},
        {"list_open_tickets",
         [](A api) { sellingDrop(api.openTickets().listOpenTickets("b1")); },
         "GET",
         "/open-tickets",
         {{"branch_id", "b1"}},
         nullptr},
    };
}

// closePreview and the other reads expect no body, and neither does deleteTill. forceCloseTill is
// different: called with the id alone it still posts {"reason":null}, so a missing reason is
// stated and not left out.
std::vector<SellingRequest> tillRequests()
{
    using A = const DashboardApi &;
    return {
        {"add_cash_movement",
         [](A api) {
             CashMovementRequest request;
             // Amounts travel as whole piastres, 100 to the pound, so the JSON number is -1250 and
             // not -12.5. The minus sign alone marks this as money going out.
             request.amount = api::Piastres(-1250); // 12.50 pounds out
             request.note = "Change run";
             sellingDrop(api.tills().addCashMovement("t1", request));
         },
         "POST",
         "/tills/t1/cash-movements",
         {},
         R"({"amount":-1250,"note":"Change run"})"},
        {"close_preview",
         [](A api) { sellingDrop(api.tills().closePreview("t/1")); },
         "GET",
         "/tills/t%2F1/close-preview",
         {},
         nullptr},
        {"close_till",
         [](A api) {
             // Has no declared amount, no note and no explicit nulls, so its JSON has just method
             // and status. The second entry shows the other way to leave the amount out.
             ReconciliationInput checked;
             checked.method = "card";
             checked.status = "checked";
             ReconciliationInput disputed;
             disputed.method = "talabat_online";
             // An empty note is a set value and goes out as "", unlike the note of the first
             // entry, which is absent.
             disputed.note = "";
             disputed.status = "disagreed";
             // Lists JSON keys, not member names. An unset field named here is written as null; an
             // unset one that isn't named is left out. A misspelt key would therefore not produce
             // the null the body expects.
             disputed.explicitNulls = {"declared_amount"};
             CloseTillRequest request;
             // 149300 piastres, that is 1493.00 pounds.
             request.closingCashDeclared = api::Piastres(149300);
             request.reconciliation = QList<ReconciliationInput>{checked, disputed};
             // Each object has its own list: this one covers the keys of the close request, and
             // the nulls inside reconciliation come from the entries themselves.
             request.explicitNulls = {"cash_note"};
             sellingDrop(api.tills().closeTill("t1", request));
         },
         "POST",
         "/tills/t1/close",
         {},
         R"({"cash_note":null,"closing_cash_declared":149300,"reconciliation":[{"method":"card","status":"checked"},)"
         R"({"declared_amount":null,"method":"talabat_online","note":"","status":"disagreed"}]})"},
        {"delete_till",
         [](A api) { sellingDrop(api.tills().deleteTill("t1")); },
         "DELETE",
         "/tills/t1",
         {},
         nullptr},
        {"force_close_till",
         [](A api) { sellingDrop(api.tills().forceCloseTill("t1")); },
         "POST",
         "/tills/t1/force-close",
         {},
         R"({"reason":null})"},
        {"get_current_till",
         [](A api) { sellingDrop(api.tills().getCurrentTill("b1")); },
         "GET",
         "/tills/branches/b1/current",
         {},
         nullptr},
        {"get_open_bills_notice",
         [](A api) { sellingDrop(api.tills().getOpenBillsNotice("b1")); },
         "GET",
         "/tills/branches/b1/open-bills-notice",
         {},
         nullptr},
        {"get_till_report",
         [](A api) { sellingDrop(api.tills().getTillReport("t1")); },
         "GET",
         "/tills/t1/report",
         {},
         nullptr},
        {"list_open_tills",
         [](A api) { sellingDrop(api.tills().listOpenTills("b 1")); },
         "GET",
         "/tills/branches/b%201/open",
         {},
         nullptr},
        {"list_spot_views",
         [](A api) { sellingDrop(api.tills().listSpotViews("t1")); },
         "GET",
         "/tills/t1/spot-views",
         {},
         nullptr},
        {"list_tills",
         [](A api) { sellingDrop(api.tills().listTills("b1")); },
         "GET",
         "/tills/branches/b1",
         {},
         nullptr},
        {"list_tills",
         [](A api) {
             // Filters with an open end: from is set and to is not, so the query ends with from.
             // The row above passes no filters at all and expects an empty query on the same path.
             TillFilters filters;
             filters.status = TillStatus("force_closed");
             filters.tellerId = "u1";
             filters.deviceId = "d1";
             // A boolean becomes the text "true" in a query, whereas in a JSON body it stays a
             // bare true.
             filters.flagged = true;
             filters.from = sellingMarch1();
             sellingDrop(api.tills().listTills("b1", filters));
         },
         "GET",
         "/tills/branches/b1",
         {{"status", "force_closed"},
          {"teller_id", "u1"},
          {"device_id", "d1"},
          {"flagged", "true"},
          {"from", kSellingMarch1}},
         nullptr},
        {"open_till",
         [](A api) {
             OpenTillRequest request;
             // 100000 piastres, or 1000 pounds. Nothing else is set, so opening_cash is the only
             // key in the body.
             request.openingCash = api::Piastres(100000);
             sellingDrop(api.tills().openTill("b1", request));
         },
         "POST",
         "/tills/branches/b1/open",
         {},
         R"({"opening_cash":100000})"},
    };
}

// Three parts of the API share the /floor paths here: reservations() for tables, sections and
// layout, floor() for a table's history, and floorTransfers() for transfers. Cancelling a transfer
// posts no body, while fulfilling one posts the table id, and {"t9"} fills that request by
// position.
std::vector<SellingRequest> floorRequests()
{
    using A = const DashboardApi &;
    return {
        {"create_floor_table",
         [](A api) {
             // Sizes, positions and the rotation are floating-point fields and print in exponent
             // form: 80 becomes 8E1 and 10.5 becomes 1.05E1. seats is an integer and prints as a
             // plain 4. Changing a field between the two kinds changes the expected text even when
             // the value stays equal.
             CreateFloorTableRequest request;
             request.branchId = "b1";
             request.height = 80;
             request.label = "T1";
             request.posX = 10.5;
             request.posY = 20;
             request.rotation = 45;
             request.seats = 4;
             request.shape = "circle";
             request.width = 80;
             // A table outside any section says so with "section_id":null; without this entry the
             // key would be missing from the body.
             request.explicitNulls = {"section_id"};
             sellingDrop(api.reservations().createFloorTable(request));
         },
         "POST",
         "/floor/tables",
         {},
         R"({"branch_id":"b1","height":8E1,"label":"T1","pos_x":1.05E1,"pos_y":2E1,"rotation":4.5E1,"seats":4,)"
         R"("section_id":null,"shape":"circle","width":8E1})"},
        {"create_section",
         [](A api) {
             CreateSectionRequest request;
             request.branchId = "b1";
             request.name = "Terrace";
             // An integer, so it prints as 2 and not in the exponent form of the table sizes.
             request.ordering = 2;
             sellingDrop(api.reservations().createSection(request));
         },
         "POST",
         "/floor/sections",
         {},
         R"({"branch_id":"b1","name":"Terrace","ordering":2})"},
        {"delete_floor_table",
         [](A api) { sellingDrop(api.reservations().deleteFloorTable("t/1 a")); },
         "DELETE",
         "/floor/tables/t%2F1%20a",
         {},
         nullptr},
        {"delete_section",
         [](A api) { sellingDrop(api.reservations().deleteSection("s1")); },
         "DELETE",
         "/floor/sections/s1",
         {},
         nullptr},
        {"list_floor_tables",
         [](A api) { sellingDrop(api.reservations().listFloorTables("b1")); },
         "GET",
         "/floor/tables",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_sections",
         [](A api) { sellingDrop(api.reservations().listSections("b1")); },
         "GET",
         "/floor/sections",
         {{"branch_id", "b1"}},
         nullptr},
        {"save_layout",
         [](A api) {
             // posX, posY and rotation aren't assigned, yet the body has 0E0 for each. They are
             // plain numbers that start at zero, not optional fields, so a caller that forgets one
             // sends zero instead of omitting the key.
             TablePosition loose;
             // Each table carries its own timestamp, so the body repeats it per entry and not once
             // for the whole layout.
             loose.expectedUpdatedAt = sellingMarch1();
             loose.height = 80;
             loose.id = "t1";
             loose.width = 120;
             loose.explicitNulls = {"section_id"};
             // The copy brings along the null list that names section_id, and the next lines then
             // set a section. The body has "section_id":"s1", so a set value wins over an entry in
             // explicitNulls.
             TablePosition seated = loose;
             seated.id = "t2";
             seated.sectionId = "s1";
             SaveLayoutRequest request;
             request.branchId = "b1";
             // The array keeps this order, t1 before t2; only the keys inside an object are
             // sorted.
             request.tables = {loose, seated};
             sellingDrop(api.reservations().saveLayout(request));
         },
         "PUT",
         "/floor/layout",
         {},
         R"({"branch_id":"b1","tables":[)"
         R"({"expected_updated_at":"2026-03-01T07:30:00.000Z","height":8E1,"id":"t1","pos_x":0E0,"pos_y":0E0,)"
         R"("rotation":0E0,"section_id":null,"width":1.2E2},)"
         R"({"expected_updated_at":"2026-03-01T07:30:00.000Z","height":8E1,"id":"t2","pos_x":0E0,"pos_y":0E0,)"
         R"("rotation":0E0,"section_id":"s1","width":1.2E2}]})"},
        {"update_floor_table",
         [](A api) {
             // A partial update: with seats alone set, the body is {"seats":6}. The unset fields
             // are not sent as null or zero, so the request says nothing about them.
             UpdateFloorTableRequest request;
             request.seats = 6;
             sellingDrop(api.reservations().updateFloorTable("t/1", request));
         },
         "PATCH",
         "/floor/tables/t%2F1",
         {},
         R"({"seats":6})"},
        {"update_section",
         [](A api) {
             // Partial in the same way: ordering is left out of the body when only the name
             // changes.
             UpdateSectionRequest request;
             request.name = "Garden";
             sellingDrop(api.reservations().updateSection("s1", request));
         },
         "PATCH",
         "/floor/sections/s1",
         {},
         R"({"name":"Garden"})"},
        {"table_history",
         [](A api) { sellingDrop(api.floor().tableHistory("t 1")); },
         "GET",
         "/floor/tables/t%201/history",
         {},
         nullptr},
        {"table_history",
         [](A api) {
             // The period is optional for this call. The row above omits both ends and gets an
             // empty query; here both are given and from comes before to.
             sellingDrop(api.floor().tableHistory("t1", sellingMarch1(),
                                                  sellingMarch1() + std::chrono::hours(24)));
         },
         "GET",
         "/floor/tables/t1/history",
         {{"from", kSellingMarch1}, {"to", kSellingMarch2}},
         nullptr},
        {"cancel_transfer",
         [](A api) { sellingDrop(api.floorTransfers().cancelTransfer("x/1")); },
         "POST",
         "/floor/transfers/x%2F1/cancel",
         {},
         nullptr},
        {"fulfill_transfer",
         [](A api) { sellingDrop(api.floorTransfers().fulfillTransfer("x1", {"t9"})); },
         "POST",
         "/floor/transfers/x1/fulfill",
         {},
         R"({"table_id":"t9"})"},
        {"list_floor_transfers",
         [](A api) { sellingDrop(api.floorTransfers().listFloorTransfers("b1")); },
         "GET",
         "/floor/transfers",
         {{"branch_id", "b1"}},
         nullptr},
    };
}

// Settings with two limits switched off, used by the put_booking_settings row. The expected body
// there spells out each value set here, so the two must be changed together.
BookingSettings clearedLimits()
{
    BookingSettings settings;
    settings.blackoutDates = {"2026-04-10"};
    settings.branchId = "b1";
    settings.defaultDurationMinutes = 90;
    settings.enabled = true;
    settings.holdMinutes = 15;
    settings.horizonDays = 30;
    // Filled by position: close, day number, open. Both times are strings, so swapping them would
    // compile and only the body check would notice. Closing at 01:00 after opening at 13:00 runs
    // past midnight, and the pair goes out as given.
    settings.hours = {HoursEntry{"01:00", 5, "13:00"}};
    settings.leadTimeMinutes = 60;
    settings.maxParty = 12;
    settings.minParty = 1;
    settings.reminderLeadMinutes = 120;
    settings.requireOtp = false;
    settings.slotMinutes = 30;
    // Without these names the two unset limits would be missing from the body; with them they are
    // sent as null.
    settings.explicitNulls = {"auto_no_show_minutes", "max_covers_per_slot"};
    return settings;
}

// The actions on one booking differ in their bodies when called with the id alone: cancelBooking
// posts notify_guest true and a null reason, seatBooking posts an empty object "{}", and
// completeBooking and noShowBooking post nothing. Keep "{}" and nullptr apart when adding a row,
// since the test treats them as different.
std::vector<SellingRequest> bookingRequests()
{
    using A = const DashboardApi &;
    return {
        {"booking_availability",
         [](A api) { sellingDrop(api.bookings().bookingAvailability("b1", "2026-03-01", 4)); },
         "GET",
         "/bookings/availability",
         {{"branch_id", "b1"}, {"date", "2026-03-01"}, {"party_size", "4"}},
         nullptr},
        {"booking_availability",
         [](A api) {
             // The last two arguments are optional and both strings: first the section, then the
             // booking to exclude. They add their keys after party_size, and the shorter row above
             // shows that both vanish when not passed.
             sellingDrop(api.bookings().bookingAvailability("b1", "2026-03-01", 4, "s1", "bk1"));
         },
         "GET",
         "/bookings/availability",
         {{"branch_id", "b1"},
          {"date", "2026-03-01"},
          {"party_size", "4"},
          {"section_id", "s1"},
          {"exclude_booking_id", "bk1"}},
         nullptr},
        {"cancel_booking",
         [](A api) { sellingDrop(api.bookings().cancelBooking("bk1")); },
         "POST",
         "/bookings/bk1/cancel",
         {},
         R"({"notify_guest":true,"reason":null})"},
        // Completing and no-shows send no body at all, not an empty object.
        {"complete_booking",
         [](A api) { sellingDrop(api.bookings().completeBooking("bk1")); },
         "POST",
         "/bookings/bk1/complete",
         {},
         nullptr},
        {"create_booking",
         [](A api) {
             // force is false and still appears in the body, so a caller can't tell from a missing
             // key that forcing was off; it is stated each time it is set.
             CreateBookingRequest request;
             request.branchId = "b1";
             request.force = false;
             request.guestName = "Mona";
             request.guestPhone = "+201001234567";
             request.partySize = 4;
             request.sendConfirmation = true;
             request.startsAt = sellingMarch1();
             // The four fields left unset above, sent as null. table_ids goes out as null and not
             // as an empty array.
             request.explicitNulls = {"duration_minutes", "notes", "section_id", "table_ids"};
             sellingDrop(api.bookings().createBooking(request));
         },
         "POST",
         "/bookings",
         {},
         R"({"branch_id":"b1","duration_minutes":null,"force":false,"guest_name":"Mona","guest_phone":"+201001234567",)"
         R"("notes":null,"party_size":4,"section_id":null,"send_confirmation":true,)"
         R"("starts_at":"2026-03-01T07:30:00.000Z","table_ids":null})"},
        {"get_booking_settings",
         [](A api) { sellingDrop(api.bookings().getBookingSettings("b1")); },
         "GET",
         "/bookings/settings",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_bookings",
         [](A api) { sellingDrop(api.bookings().listBookings("b1", "2026-03-01")); },
         "GET",
         "/bookings",
         {{"branch_id", "b1"}, {"date", "2026-03-01"}},
         nullptr},
        {"no_show_booking",
         [](A api) { sellingDrop(api.bookings().noShowBooking("bk/1")); },
         "POST",
         "/bookings/bk%2F1/no-show",
         {},
         nullptr},
        {"put_booking_settings",
         [](A api) { sellingDrop(api.bookings().putBookingSettings(clearedLimits())); },
         "PUT",
         "/bookings/settings",
         {},
         R"({"auto_no_show_minutes":null,"blackout_dates":["2026-04-10"],"branch_id":"b1","default_duration_minutes":90,)"
         R"("enabled":true,"hold_minutes":15,"horizon_days":30,"hours":[{"close":"01:00","dow":5,"open":"13:00"}],)"
         R"("lead_time_minutes":60,"max_covers_per_slot":null,"max_party":12,"min_party":1,"reminder_lead_minutes":120,)"
         R"("require_otp":false,"slot_minutes":30})"},
        {"seat_booking",
         [](A api) { sellingDrop(api.bookings().seatBooking("bk1")); },
         "POST",
         "/bookings/bk1/seat",
         {},
         "{}"},
        {"update_booking",
         [](A api) {
             // Sets nearly everything, so that a number, a flag, an empty text, a list and a null
             // are all checked in one body.
             UpdateBookingRequest request;
             request.durationMinutes = 120;
             request.force = true;
             request.guestName = "Mona";
             request.guestPhone = "+201001234567";
             // Empty text is kept as "notes":"", which is neither null nor a missing key.
             request.notes = "";
             request.partySize = 6;
             request.startsAt = sellingMarch1();
             // A chosen list becomes a JSON array in this order; compare the null that
             // create_booking sends when no tables are picked.
             request.tableIds = QList<QString>{"t1", "t2"};
             // Sends the section as null while table_ids has values: the null list acts key by
             // key.
             request.explicitNulls = {"section_id"};
             sellingDrop(api.bookings().updateBooking("bk1", request));
         },
         "PATCH",
         "/bookings/bk1",
         {},
         R"({"duration_minutes":120,"force":true,"guest_name":"Mona","guest_phone":"+201001234567","notes":"",)"
         R"("party_size":6,"section_id":null,"starts_at":"2026-03-01T07:30:00.000Z","table_ids":["t1","t2"]})"},
    };
}

// Paging differs between the two lists. listCustomers leaves offset out unless it is given, but
// listCustomerBookings called with a limit of 5 also sends offset 0. In the merge row the path
// names c2, the customer to merge, and the body names c1, the one it goes into.
std::vector<SellingRequest> customerRequests()
{
    using A = const DashboardApi &;
    return {
        {"list_customers",
         [](A api) { sellingDrop(api.customers().listCustomers(std::nullopt, 50)); },
         "GET",
         "/customers",
         {{"limit", "50"}},
         nullptr},
        {"list_customers",
         [](A api) {
             // The search text is a string, so "010" keeps its leading zero. The limit is a
             // separate argument, yet its key sits between source and offset in the query. The
             // named fields must stay in the order of their declaration, as C++ requires.
             sellingDrop(api.customers().listCustomers(
                 "010", 50, {.member = true, .source = "pos", .offset = 100}));
         },
         "GET",
         "/customers",
         {{"q", "010"}, {"member", "true"}, {"source", "pos"}, {"limit", "50"}, {"offset", "100"}},
         nullptr},
        {"create_customer",
         [](A api) {
             CreateCustomerRequest request;
             request.name = "Mona";
             // Both contact fields are unset and named here, so they go out as null. Listing phone
             // first doesn't matter: the body has notes before phone.
             request.explicitNulls = {"phone", "notes"};
             sellingDrop(api.customers().createCustomer(request));
         },
         "POST",
         "/customers",
         {},
         R"({"name":"Mona","notes":null,"phone":null})"},
        {"get_customer",
         [](A api) { sellingDrop(api.customers().getCustomer("c/1")); },
         "GET",
         "/customers/c%2F1",
         {},
         nullptr},
        {"update_customer",
         [](A api) {
             // Only the name is set, yet notes and phone go out as empty strings. Unlike the
             // partial updates of tables and sections, this request writes all three fields, so a
             // caller who changes one must also fill the other two with the values it wants sent.
             UpdateCustomerRequest request;
             request.name = "Mona";
             sellingDrop(api.customers().updateCustomer("c1", request));
         },
         "PATCH",
         "/customers/c1",
         {},
         R"({"name":"Mona","notes":"","phone":""})"},
        {"merge_customer",
         [](A api) { sellingDrop(api.customers().mergeCustomer("c2", {"c1"})); },
         "POST",
         "/customers/c2/merge",
         {},
         R"({"into":"c1"})"},
        {"erase_customer",
         [](A api) { sellingDrop(api.customers().eraseCustomer("c1")); },
         "POST",
         "/customers/c1/erase",
         {},
         nullptr},
        {"list_customer_addresses",
         [](A api) { sellingDrop(api.customers().listCustomerAddresses("c1")); },
         "GET",
         "/customers/c1/addresses",
         {},
         nullptr},
        {"list_customer_bookings",
         [](A api) { sellingDrop(api.customers().listCustomerBookings("c1", 5)); },
         "GET",
         "/customers/c1/bookings",
         {{"limit", "5"}, {"offset", "0"}},
         nullptr},
    };
}

// Settings as the programme pane saves them: every optional key listed, so a cleared one goes
// as null.
LoyaltySettings savedSettings()
{
    // Shared by the PUT row, which sends it as it stands, and the preview row, which empties the
    // null list first. The ten values set here appear in both bodies.
    LoyaltySettings settings;
    settings.defaultRewardCost = 100;
    settings.earnIncludeTax = true;
    settings.earnOnDiscounted = false;
    // 1000 piastres, ten pounds, for each point; the body has the bare integer.
    settings.earnPiastresPerPoint = Piastres(1000);
    settings.enabled = true;
    settings.mode = "points";
    settings.orgId = "o1";
    settings.programName = "Beans";
    settings.requireOtp = false;
    // Set on purpose although winback_enabled is also in the null list below: the body must carry
    // true, which checks that a value beats the list.
    settings.winbackEnabled = true;
    // Nineteen keys, of which eighteen end up null; winback_enabled has a value. A caller can thus
    // list all its optional keys once and needn't remove those that happen to be set.
    settings.explicitNulls = {"allow_negative_balance",
                              "balance_cap",
                              "balance_cap_enabled",
                              "birthday_enabled",
                              "birthday_message",
                              "birthday_message_ar",
                              "birthday_reward_amount",
                              "branch_id",
                              "effective_balance_cap",
                              "geofenced_branches",
                              "max_rewards_per_order",
                              "program_name_ar",
                              "reward_any_item",
                              "stamp_per_line_item",
                              "terms",
                              "terms_ar",
                              "winback_enabled",
                              "winback_message",
                              "winback_reward_amount"};
    return settings;
}

// The body for savedSettings(): ten values and eighteen nulls in alphabetical order. The raw
// strings are joined by the compiler into one line of JSON, so each piece but the last must end
// with its comma.
const char *const kSavedSettings
    = R"({"allow_negative_balance":null,"balance_cap":null,"balance_cap_enabled":null,"birthday_enabled":null,)"
      R"("birthday_message":null,"birthday_message_ar":null,"birthday_reward_amount":null,"branch_id":null,)"
      R"("default_reward_cost":100,"earn_include_tax":true,"earn_on_discounted":false,"earn_piastres_per_point":1000,)"
      R"("effective_balance_cap":null,"enabled":true,"geofenced_branches":null,"max_rewards_per_order":null,)"
      R"("mode":"points","org_id":"o1","program_name":"Beans","program_name_ar":null,"require_otp":false,)"
      R"("reward_any_item":null,"stamp_per_line_item":null,"terms":null,"terms_ar":null,"winback_enabled":true,)"
      R"("winback_message":null,"winback_reward_amount":null})";

// Rows with one call each go straight into the list. The three reports over a period share their
// method and query, so period() builds them and they are appended at the end.
std::vector<SellingRequest> loyaltyRequests()
{
    using A = const DashboardApi &;
    // From 09:30 Cairo time, given as UTC+2, goes out as 07:30 Z.
    const auto period = [](const char *id, auto send) {
        // The part common to the three reports. The path is left null, so each caller must set it
        // before its row is added. The lambda passed in must not capture, since it is turned into
        // the function pointer of the row.
        return SellingRequest{
            id,
            send,
            "GET",
            nullptr,
            {{"branch_id", "b1"}, {"from", kSellingMarch1}, {"to", kSellingMarch2}},
            nullptr};
    };
    // A named vector and not a direct return, because three more rows are pushed onto it below.
    std::vector<SellingRequest> requests = {
        {"get_loyalty_settings",
         [](A api) { sellingDrop(api.loyalty().getLoyaltySettings()); },
         "GET",
         "/loyalty/settings",
         {},
         nullptr},
        {"get_loyalty_settings",
         [](A api) { sellingDrop(api.loyalty().getLoyaltySettings("b1")); },
         "GET",
         "/loyalty/settings",
         {{"branch_id", "b1"}},
         nullptr},
        {"put_loyalty_settings",
         [](A api) { sellingDrop(api.loyalty().putLoyaltySettings(savedSettings())); },
         "PUT",
         "/loyalty/settings",
         {},
         kSavedSettings},
        {"delete_loyalty_settings",
         [](A api) { sellingDrop(api.loyalty().deleteLoyaltySettings("b1")); },
         "DELETE",
         "/loyalty/settings",
         {{"branch_id", "b1"}},
         nullptr},
        {"preview_loyalty_birthday_message",
         [](A api) {
             // Starts from the saved settings and changes two things: the null list and the
             // message. The {name} in the text is part of the message and must reach the body
             // untouched.
             LoyaltySettings settings = savedSettings();
             // Once emptied, the eighteen unset keys are left out instead of sent as null. The
             // body shrinks to the ten set values plus birthday_message.
             settings.explicitNulls.clear();
             settings.birthdayMessage = "Happy birthday {name}";
             sellingDrop(api.loyalty().previewLoyaltyBirthdayMessage(settings));
         },
         "POST",
         "/loyalty/birthday-preview",
         {},
         R"({"birthday_message":"Happy birthday {name}","default_reward_cost":100,"earn_include_tax":true,)"
         R"("earn_on_discounted":false,"earn_piastres_per_point":1000,"enabled":true,"mode":"points","org_id":"o1",)"
         R"("program_name":"Beans","require_otp":false,"winback_enabled":true})"},
        {"get_loyalty_earning_items",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyEarningItems("b1")); },
         "GET",
         "/loyalty/earning-items",
         {{"branch_id", "b1"}},
         nullptr},
        {"put_loyalty_earning_items",
         [](A api) {
             // branchId is never set and no null list is given, yet the body has "branch_id":null.
             // In this request the key is written even when unset, unlike the optional keys of the
             // loyalty settings.
             PutEarningItems request;
             request.menuItemIds = {"m1", "m2"};
             sellingDrop(api.loyalty().putLoyaltyEarningItems(request));
         },
         "PUT",
         "/loyalty/earning-items",
         {},
         R"({"branch_id":null,"menu_item_ids":["m1","m2"]})"},
        {"get_loyalty_reward_items",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyRewardItems()); },
         "GET",
         "/loyalty/reward-items",
         {},
         nullptr},
        {"put_loyalty_reward_items",
         [](A api) {
             // Has no cost of its own, so cost_amount is absent from its JSON and not sent as null
             // or 0.
             RewardItemInput defaultCost;
             defaultCost.costCurrency = "points";
             defaultCost.menuItemId = "m1";
             // Copies the currency only to save repeating it; the amount and the item id are then
             // set for this entry alone.
             RewardItemInput ownCost = defaultCost;
             ownCost.costAmount = 250;
             ownCost.menuItemId = "m2";
             PutRewardItems request;
             // With a branch set the body names it; the earning-items row above covers the case
             // without one.
             request.branchId = "b1";
             request.items = {defaultCost, ownCost};
             sellingDrop(api.loyalty().putLoyaltyRewardItems(request));
         },
         "PUT",
         "/loyalty/reward-items",
         {},
         R"({"branch_id":"b1","items":[{"cost_currency":"points","menu_item_id":"m1"},)"
         R"({"cost_amount":250,"cost_currency":"points","menu_item_id":"m2"}]})"},
        {"get_loyalty_wallet_status",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyWalletStatus()); },
         "GET",
         "/loyalty/wallet-status",
         {},
         nullptr},
        {"list_loyalty_members",
         [](A api) { sellingDrop(api.loyalty().listLoyaltyMembers(std::nullopt, 50)); },
         "GET",
         "/loyalty/members",
         {{"limit", "50"}},
         nullptr},
        {"list_loyalty_members",
         [](A api) { sellingDrop(api.loyalty().listLoyaltyMembers("b1", 50, "Mona", 100)); },
         "GET",
         "/loyalty/members",
         {{"branch_id", "b1"}, {"q", "Mona"}, {"limit", "50"}, {"offset", "100"}},
         nullptr},
        {"get_loyalty_member",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyMember("c/1", "b1")); },
         "GET",
         "/loyalty/members/c%2F1",
         {{"branch_id", "b1"}},
         nullptr},
        {"delete_loyalty_member",
         [](A api) { sellingDrop(api.loyalty().deleteLoyaltyMember("c1")); },
         "DELETE",
         "/loyalty/members/c1",
         {},
         nullptr},
        {"loyalty_adjust",
         [](A api) {
             // Filled by position: branch, customer, note, points. The first three are all
             // strings, so a swap would compile and be caught only by the body check. The -30
             // keeps its sign, which is how points are taken away.
             sellingDrop(api.loyalty().loyaltyAdjust({"b1", "c1", "Spilled drink", -30}));
         },
         "POST",
         "/loyalty/adjust",
         {},
         R"({"branch_id":"b1","customer_id":"c1","note":"Spilled drink","points":-30})"},
        {"get_loyalty_google_object",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyGoogleObject("c1")); },
         "GET",
         "/loyalty/members/c1/google-object",
         {},
         nullptr},
        {"refresh_loyalty_google_pass",
         [](A api) { sellingDrop(api.loyalty().refreshLoyaltyGooglePass("c1")); },
         "POST",
         "/loyalty/members/c1/google-refresh",
         {},
         nullptr},
        {"get_loyalty_analytics",
         [](A api) { sellingDrop(api.loyalty().getLoyaltyAnalytics("b1")); },
         "GET",
         "/loyalty/analytics",
         {{"branch_id", "b1"}},
         nullptr},
    };
    // Cairo is two hours ahead of UTC on 1 March.
    SellingRequest behaviour = period("get_loyalty_behavior", [](A api) {
        // The branch and the two instants must match what period() put into the expected query:
        // b1, 07:30 on 1 March and 07:30 on 2 March, both in UTC.
        sellingDrop(api.loyalty().getLoyaltyBehavior("b1", sellingMarch1(), sellingMarch2()));
    });
    // Completes the row. Left null, it would have no path for the test to compare with.
    behaviour.path = "/loyalty/behavior";
    SellingRequest trend = period("get_loyalty_liability_trend", [](A api) {
        sellingDrop(api.loyalty().getLoyaltyLiabilityTrend("b1", sellingMarch1(), sellingMarch2()));
    });
    trend.path = "/loyalty/liability-trend";
    SellingRequest campaigns = period("get_loyalty_campaign_effectiveness", [](A api) {
        sellingDrop(
            api.loyalty().getLoyaltyCampaignEffectiveness("b1", sellingMarch1(), sellingMarch2()));
    });
    campaigns.path = "/loyalty/campaign-effectiveness";
    // The rows are copied in, so the paths must be set before this point; a later change to
    // behaviour wouldn't reach the vector.
    requests.push_back(behaviour);
    requests.push_back(trend);
    requests.push_back(campaigns);
    return requests;
}

// Two parts of the API in one table, the delivery calls first and then the kitchen ones. A single
// delivery order has its own root, /delivery-orders, while the settings, zones and overrides sit
// under /delivery. Several DELETE calls name their target or branch in the query and send no body.
std::vector<SellingRequest> deliveryAndKitchenRequests()
{
    using A = const DashboardApi &;
    return {
        {"create_zone",
         [](A api) {
             // The active flag and the name translations stay unset and are missing from the body.
             // The same type serves updateZone below, where both are sent.
             ZoneInput zone;
             zone.branchId = "b1";
             zone.fee = Piastres(2500);
             zone.maxRoadDistanceMeters = 3000;
             zone.name = "Zone 1";
             sellingDrop(api.delivery().createZone(zone));
         },
         "POST",
         "/delivery/zones",
         {},
         R"({"branch_id":"b1","fee":2500,"max_road_distance_meters":3000,"name":"Zone 1"})"},
        {"delete_zone",
         [](A api) { sellingDrop(api.delivery().deleteZone("z/1", "b1")); },
         "DELETE",
         "/delivery/zones/z%2F1",
         {{"branch_id", "b1"}},
         nullptr},
        {"get_branch_settings",
         [](A api) { sellingDrop(api.delivery().getBranchSettings("b1")); },
         "GET",
         "/delivery/settings",
         {{"branch_id", "b1"}},
         nullptr},
        {"get_delivery_order",
         [](A api) { sellingDrop(api.delivery().getDeliveryOrder("do1")); },
         "GET",
         "/delivery-orders/do1",
         {},
         nullptr},
        {"list_channel_addon_overrides",
         [](A api) { sellingDrop(api.delivery().listChannelAddonOverrides("b1", "umbrella")); },
         "GET",
         "/delivery/channel-addon-overrides",
         {{"branch_id", "b1"}, {"channel", "umbrella"}},
         nullptr},
        {"list_zones",
         [](A api) { sellingDrop(api.delivery().listZones("b1")); },
         "GET",
         "/delivery/zones",
         {{"branch_id", "b1"}},
         nullptr},
        {"put_branch_settings",
         [](A api) {
             BranchSettingsInput settings;
             settings.branchId = "b1";
             settings.inMallEnabled = true;
             settings.inMallFee = Piastres(1000);
             // Times are plain text with seconds and no time zone, and they go out exactly as
             // written.
             settings.inMallOpenTime = "09:30:00";
             settings.inMallCloseTime = "23:00:00";
             settings.inMallRequireLocation = false;
             settings.otpRequired = true;
             settings.outsideEnabled = false;
             settings.pickupEnabled = true;
             // A fee of zero is a real value and is sent as 0, not dropped as if it were unset.
             settings.pickupFee = Piastres(0);
             settings.prepTimeMinutes = 20;
             settings.umbrellaEnabled = false;
             settings.umbrellaFee = Piastres(500);
             // Eleven cleared settings, each sent as null. The list is grouped by channel and puts
             // opening before closing, but the body is alphabetical, so its order has no effect on
             // the result.
             settings.explicitNulls
                 = {"in_mall_discount_id",  "outside_open_time",       "outside_close_time",
                    "outside_discount_id",  "pickup_open_time",        "pickup_close_time",
                    "pickup_discount_id",   "umbrella_open_time",      "umbrella_close_time",
                    "umbrella_discount_id", "max_road_distance_meters"};
             sellingDrop(api.delivery().putBranchSettings(settings));
         },
         "PUT",
         "/delivery/settings",
         {},
         R"({"branch_id":"b1","in_mall_close_time":"23:00:00","in_mall_discount_id":null,"in_mall_enabled":true,)"
         R"("in_mall_fee":1000,"in_mall_open_time":"09:30:00","in_mall_require_location":false,)"
         R"("max_road_distance_meters":null,"otp_required":true,"outside_close_time":null,"outside_discount_id":null,)"
         R"("outside_enabled":false,"outside_open_time":null,"pickup_close_time":null,"pickup_discount_id":null,)"
         R"("pickup_enabled":true,"pickup_fee":0,"pickup_open_time":null,"prep_time_minutes":20,)"
         R"("umbrella_close_time":null,"umbrella_discount_id":null,"umbrella_enabled":false,"umbrella_fee":500,)"
         R"("umbrella_open_time":null})"},
        {"update_zone",
         [](A api) {
             // The update takes a whole zone, branch included, although the zone's id is already
             // in the path. The branch goes in the body here, whereas deleteZone puts it in the
             // query.
             ZoneInput zone;
             zone.branchId = "b1";
             zone.fee = Piastres(3000);
             // Switching a zone off needs the false to be sent; were it dropped, the body would
             // look the same as one that never touched the flag.
             zone.isActive = false;
             zone.maxRoadDistanceMeters = 5000;
             zone.name = "Zone 2";
             zone.nameTranslations = JsonObject{{"ar", "المنطقة 2"}};
             sellingDrop(api.delivery().updateZone("z1", zone));
         },
         "PATCH",
         "/delivery/zones/z1",
         {},
         R"({"branch_id":"b1","fee":3000,"is_active":false,"max_road_distance_meters":5000,"name":"Zone 2",)"
         R"("name_translations":{"ar":"المنطقة 2"}})"},

        {"create_station",
         [](A api) {
             // A station without a printer: the three printer fields stay unset and are sent as
             // null, while isDefault is false and is sent as false.
             CreateStationRequest request;
             request.branchId = "b1";
             request.isActive = true;
             request.isDefault = false;
             request.name = "Bar";
             request.explicitNulls = {"printer_brand", "printer_ip", "printer_port"};
             sellingDrop(api.kitchen().createStation(request));
         },
         "POST",
         "/kitchen/stations",
         {},
         R"({"branch_id":"b1","is_active":true,"is_default":false,"name":"Bar","printer_brand":null,"printer_ip":null,)"
         R"("printer_port":null})"},
        {"delete_category_route",
         [](A api) { sellingDrop(api.kitchen().deleteCategoryRoute("b1", "c1")); },
         "DELETE",
         "/kitchen/routes/category",
         {{"branch_id", "b1"}, {"category_id", "c1"}},
         nullptr},
        {"delete_item_route",
         [](A api) { sellingDrop(api.kitchen().deleteItemRoute("b1", "m1")); },
         "DELETE",
         "/kitchen/routes/item",
         {{"branch_id", "b1"}, {"menu_item_id", "m1"}},
         nullptr},
        {"delete_station",
         [](A api) { sellingDrop(api.kitchen().deleteStation("k/1")); },
         "DELETE",
         "/kitchen/stations/k%2F1",
         {},
         nullptr},
        {"get_routing_mode",
         [](A api) { sellingDrop(api.kitchen().getRoutingMode("b1")); },
         "GET",
         "/kitchen/routing-mode",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_routes",
         [](A api) { sellingDrop(api.kitchen().listRoutes("b1")); },
         "GET",
         "/kitchen/routes",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_stations",
         [](A api) { sellingDrop(api.kitchen().listStations("b1")); },
         "GET",
         "/kitchen/stations",
         {{"branch_id", "b1"}},
         nullptr},
        {"put_category_route",
         [](A api) {
             // Filled by position: branch, category, station. All three are strings, so only the
             // expected body guards their order.
             sellingDrop(api.kitchen().putCategoryRoute({"b1", "c1", "k1"}));
         },
         "PUT",
         "/kitchen/routes/category",
         {},
         R"({"branch_id":"b1","category_id":"c1","station_id":"k1"})"},
        {"put_item_route",
         [](A api) {
             // The same order as for a category, with the menu item in the middle.
             sellingDrop(api.kitchen().putItemRoute({"b1", "m1", "k1"}));
         },
         "PUT",
         "/kitchen/routes/item",
         {},
         R"({"branch_id":"b1","menu_item_id":"m1","station_id":"k1"})"},
        // "auto": the branch goes back to the service's choice.
        {"set_routing_mode",
         [](A api) {
             // mode is unset but listed, so it goes out as null and not as a missing key or as the
             // text "auto".
             SetRoutingModeRequest request;
             request.branchId = "b1";
             request.explicitNulls = {"mode"};
             sellingDrop(api.kitchen().setRoutingMode(request));
         },
         "PUT",
         "/kitchen/routing-mode",
         {},
         R"({"branch_id":"b1","mode":null})"},
        {"set_routing_mode",
         [](A api) {
             SetRoutingModeRequest request;
             request.branchId = "b1";
             // A chosen mode is sent as text, and no null list is needed.
             request.mode = "kds";
             sellingDrop(api.kitchen().setRoutingMode(request));
         },
         "PUT",
         "/kitchen/routing-mode",
         {},
         R"({"branch_id":"b1","mode":"kds"})"},
        {"update_station",
         [](A api) {
             // Mixes all three cases in one update: brand and port have values, the address is
             // cleared, and whatever isn't mentioned, such as the active flag, stays out of the
             // body.
             UpdateStationRequest request;
             request.name = "Grill";
             request.printerBrand = PrinterBrand("epson");
             request.printerPort = 9100;
             // All three printer keys are listed though two have values. Only printer_ip is unset,
             // so it alone becomes null; "epson" and 9100 are kept.
             request.explicitNulls = {"printer_brand", "printer_ip", "printer_port"};
             sellingDrop(api.kitchen().updateStation("k1", request));
         },
         "PATCH",
         "/kitchen/stations/k1",
         {},
         R"({"name":"Grill","printer_brand":"epson","printer_ip":null,"printer_port":9100})"},
    };
}

// Whether path is the template with each "{name}" filled by one segment.
bool fillsTemplate(std::string_view pathTemplate, const QString &path)
{
    // Each "{...}" turns into "[^/]+", one or more characters other than a slash. A template
    // "/tills/{id}/close" becomes "/tills/[^/]+/close" and accepts "/tills/t1/close". An encoded
    // "%2F" has no slash in it, so "t%2F1" still counts as one segment. The rest of the template
    // is read as regex text.
    const std::regex pattern(
        std::regex_replace(std::string(pathTemplate), std::regex(R"(\{[^}]+\})"), "[^/]+"));
    // The whole path has to match. A search would also accept "/tills/t1/close" for a template
    // that ends after the till id.
    return std::regex_match(path.toStdString(), pattern);
}

TEST(ClientSellingRequests, EveryOperationBuildsItsRequest)
{
    // Shared with the API object, so the test can read the requests that the calls record in it.
    const auto transport = std::make_shared<RecordingTransport>();
    const DashboardApi api(transport);
    // The distinct ids that ran. A set, because ids repeat between rows; the final count is of
    // operations and not of rows.
    std::set<std::string> covered;
    // A new group function has to be added to this list, or its rows never run. The total at the
    // end then also needs raising by the number of new operations.
    for (const auto &group :
         {orderRequests(), tillRequests(), floorRequests(), bookingRequests(), customerRequests(),
          loyaltyRequests(), deliveryAndKitchenRequests()}) {
        for (const SellingRequest &expected : group) {
            // Adds the id to each failure message, since all rows fail at the same source lines.
            // Where an id has two rows, the message doesn't say which one it was.
            SCOPED_TRACE(expected.operationId);
            // Without this the earlier rows' requests would pile up, and the count of one would
            // fail from the second row on.
            transport->requests.clear();
            expected.send(api);
            // Exactly one request per call. It is an ASSERT because front() needs an element; a
            // failure ends the whole test, so the rows after it are not checked.
            ASSERT_EQ(transport->requests.size(), 1u);
            // Refers into the transport's list and is valid only until the clear at the start of
            // the next row.
            const ApiRequest &request = transport->requests.front();
            // From here mostly EXPECT, so one run reports every mismatch in a row and carries on
            // with the next.
            EXPECT_EQ(request.method, expected.method);
            EXPECT_EQ(request.path, expected.path);
            // Compares keys, values and order at once. The extra parentheses around the QList keep
            // the comma in its template arguments from splitting the macro's arguments.
            EXPECT_EQ(request.query.pairs(), (QList<std::pair<QString, QString>>(
                                                 expected.query.begin(), expected.query.end())));
            // A query entry holds a list of values, and each key must have exactly one. "m1,m2"
            // therefore has to be one value with a comma and not two values under exclude_items.
            for (const ApiQuery::Entry &entry : request.query)
                EXPECT_EQ(entry.second.size(), 1) << entry.first.toStdString();
            // A missing body is compared as "(none)", which gives a readable failure and avoids
            // reading an empty optional. In the other branch the message reads the body only when
            // the check fails, and then there is one.
            if (expected.body)
                EXPECT_EQ(request.body ? jsonString(*request.body) : "(none)", expected.body);
            else
                EXPECT_FALSE(request.body) << jsonString(*request.body);
            // None of the selling calls uploads files or sets headers of its own, so both checks
            // apply to each row without a column for them.
            EXPECT_TRUE(request.files.isEmpty());
            EXPECT_TRUE(request.headers.isEmpty());

            // The second half of the check: the request must agree with the operations table as
            // well as with the row above.
            const ApiOperation *row = findApiOperation(expected.operationId);
            // An id that isn't in the table, a misspelt one for instance, stops the test here,
            // because the next lines read from the row.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(request.method.toStdString(), row->method);
            // The table holds a template and the request a filled path, so they can't be compared
            // directly. The exact path was already checked against the expected one.
            EXPECT_TRUE(fillsTemplate(row->path, request.path)) << row->path;
            // Reached only when the ASSERTs above have passed; a failed EXPECT doesn't keep an id
            // from being counted.
            covered.insert(expected.operationId);
        }
    }
    // Orders 4, open tickets 1, tills 12, floor plan 9, table history 1, transfers 3,
    // bookings 10, customers 8, loyalty 19, delivery 8, kitchen 11.
    EXPECT_EQ(covered.size(), 86u);
}

// A date-time given with an offset goes out as the same instant in UTC.
TEST(ClientSellingRequests, InstantsGoOutInUtc)
{
    // A transport of its own, so nothing recorded by the other test can affect the count.
    const auto transport = std::make_shared<RecordingTransport>();
    const DashboardApi api(transport);
    // 09:30 at +02:00 is 07:30 UTC, the same instant as sellingMarch1(). The result is
    // dereferenced without a check, so the text must be one that parses.
    const ApiDateTime cairoMorning = *parseApiDateTime("2026-03-01T09:30:00+02:00");
    // Passing no branch leaves branch_id out of the query, so only the two instants remain to
    // compare.
    sellingDrop(api.loyalty().getLoyaltyBehavior(std::nullopt, cairoMorning,
                                                 cairoMorning + std::chrono::hours(24)));
    ASSERT_EQ(transport->requests.size(), 1u);
    // The offset must be gone: from reads 07:30 with a Z, not 09:30+02:00, and to is 24 hours
    // later.
    EXPECT_EQ(
        transport->requests.front().query.pairs(),
        (QList<std::pair<QString, QString>>{{"from", kSellingMarch1}, {"to", kSellingMarch2}}));
}

} // namespace
} // namespace velto::api
