/*
 * Builds the JSON views of orders from sales held locally, one from a queued request and one from
 * a ticket sale, and works out the summary of a bill. Both order builders add members in any
 * convenient order and finish with view_sorted, which fixes the key order. Payment legs and the
 * tip's cash flag are both decided by method_is_cash over the caller's list. Everything comes from
 * the arguments; the store is not touched here.
 */
#include "core/ledger/views.h"

#include "core/ledger/order_items.h"
#include "core/ledger/rows_json.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto::core {

namespace {

namespace json = boost::json;

// Absent and null come out alike as null, so the key is present in the view either way.
json::value view_copy(const json::value &v, const char *name)
{
    const auto *m = ledger_json_member(v, name);
    return m ? *m : json::value(nullptr);
}

json::object view_leg(const std::string &method, json::value amount,
                      const std::vector<CashMethod> &methods)
{
    return json::object{
        {"amount", amount}, {"is_cash", method_is_cash(methods, method)}, {"method", method}};
}

// A UUID member as lower-case hyphenated text; another text is kept as it is, anything else is
// null.
json::value view_uuid(const json::value &v, const char *name)
{
    const auto *m = ledger_json_member(v, name);
    if (!m || !m->is_string())
        return nullptr;
    if (const auto parsed = base::Uuid::parse(m->get_string()))
        return json::value(parsed->hyphenated());
    return *m;
}

// The request's time with its own offset, a fraction only when it has one; null when absent,
// null or unreadable.
json::value view_time(const json::value &v, const char *name)
{
    const auto *m = ledger_json_member(v, name);
    if (!m || !m->is_string())
        return nullptr;
    // Unlike view_uuid, which keeps text it cannot parse, this drops an unreadable time to null.
    const auto parsed = base::parse_rfc3339(m->get_string());
    if (!parsed)
        return nullptr;
    return json::value(base::format_rfc3339(*parsed, base::Offset::Keep, base::Fraction::Auto));
}

// The queued items written back through their record: what the service will read. Null when
// they do not read as items.
json::value view_items(const json::value &items)
{
    // The list is read as a whole: a refusal leaves local_items null, while the rest of the view
    // is still built.
    auto read = base::json::read_value<std::vector<OrderItemInput>>(items);
    if (!read)
        return nullptr;
    return order_item_input_to_value(*read);
}

// JSON has no number for infinity or NaN, so such a rate is shown as null.
json::value view_rate(double rate)
{
    return std::isfinite(rate) ? json::value(rate) : json::value(nullptr);
}

// The members in byte order of key, as the stored text lists them.
json::value view_sorted(json::object view)
{
    // A boost::json object lists its members in insertion order, so they are taken out, sorted and
    // inserted afresh. Keys are unique, which makes the result independent of the order the
    // builders used: "id", then "idempotency_key", then "items".
    std::vector<std::pair<std::string, json::value>> members;
    members.reserve(view.size());
    for (auto &member : view)
        members.emplace_back(std::string(member.key()), std::move(member.value()));
    std::sort(members.begin(), members.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    json::object out;
    out.reserve(members.size());
    for (auto &[key, value] : members)
        out.emplace(key, std::move(value));
    return json::value(std::move(out));
}

} // namespace

// The first entry of that name decides, even one that marks "cash" as not cash. The fallback
// serves names missing from the list and is case-sensitive: with an empty list "cash" is cash and
// "Cash" is not.
bool method_is_cash(const std::vector<CashMethod> &methods, const std::string &method)
{
    for (const auto &entry : methods)
        if (entry.name == method)
            return entry.is_cash;
    return method == "cash";
}

// Absent or null becomes 0, but a value that does not read as an integer is carried through
// unchanged, so the result is not guaranteed to be a number.
json::value ledger_view_amount(const json::value &v, std::string_view name)
{
    if (const auto amount = ledger_json_int(v, name))
        return *amount;
    const auto *m = ledger_json_member(v, name);
    return m && !m->is_null() ? *m : json::value(0);
}

// Prefix "A1" and number 42 give "A1-42"; an empty prefix gives "42", without the dash.
std::string prefixed_number(const std::string &prefix, int64_t number)
{
    return prefix.empty() ? std::to_string(number) : prefix + "-" + std::to_string(number);
}

// Needs a request object with branch, till and payment method as text and items as an array, which
// may be empty; otherwise there is no view. The device object is optional and decides how the
// order is numbered.
std::optional<json::value> ledger_local_order_view(const json::value &payload,
                                                   const std::string &key,
                                                   const std::string &teller_id,
                                                   const std::string &teller_name,
                                                   const std::vector<CashMethod> &methods)
{
    const auto *request_member = ledger_json_member(payload, "request");
    if (!request_member || !request_member->is_object())
        return std::nullopt;
    const json::value &request = *request_member;
    const auto branch = ledger_json_string(request, "branch_id");
    const auto till = ledger_json_string(request, "till_id");
    const auto method = ledger_json_string(request, "payment_method");
    const auto *items = ledger_json_member(request, "items");
    if (!branch || !till || !method || !items || !items->is_array())
        return std::nullopt;
    const json::value total = ledger_view_amount(request, "total_amount");
    const json::value tip = ledger_view_amount(request, "tip_amount");
    json::array legs;
    // Only absent or null splits give the single leg over the whole total. An empty array counts
    // as given and leaves the legs empty.
    if (const auto *splits = ledger_json_member(request, "payment_splits");
        splits && !splits->is_null()) {
        if (splits->is_array())
            for (const auto &split : splits->get_array())
                legs.push_back(view_leg(ledger_json_string(split, "method").value_or(""),
                                        ledger_view_amount(split, "amount"), methods));
    } else {
        legs.push_back(view_leg(*method, total, methods));
    }
    const auto tip_method = ledger_json_string(request, "tip_payment_method");
    json::value tip_is_cash = nullptr;
    // Stays null unless the tip is above zero. A tip of 500 with no method of its own takes the
    // flag of the order's payment method.
    if (ledger_json_int(request, "tip_amount").value_or(0) > 0)
        tip_is_cash = method_is_cash(methods, tip_method.value_or(*method));
    json::object view;
    if (const auto *device = ledger_json_member(payload, "device"); device && device->is_object()) {
        // Code "A1" and order number 7 display as "A1-7". A missing code leaves just the number,
        // and a missing number counts as 0.
        const std::string code = ledger_json_string(*device, "device_code").value_or("");
        const int64_t number = ledger_json_int(*device, "order_number").value_or(0);
        view["order_number"] = number;
        view["device_code"] = code;
        view["display_number"] = prefixed_number(code, number);
        view["verification"] = view_copy(*device, "verification");
    } else {
        // Without a device object the request's own order number is shown, and the display number
        // stays empty.
        view["order_number"] = view_copy(request, "order_number");
        view["device_code"] = nullptr;
        view["display_number"] = "";
        view["verification"] = nullptr;
    }
    view["id"] = key;
    view["idempotency_key"] = key;
    view["branch_id"] = view_uuid(request, "branch_id");
    view["till_id"] = view_uuid(request, "till_id");
    view["shift_id"] = view["till_id"];
    view["teller_id"] = teller_id;
    view["teller_name"] = teller_name;
    view["status"] = "completed";
    view["order_type"] = "takeaway";
    // Members the request lacks are still written, as null, so the view's set of keys does not
    // vary with the request.
    for (const char *name : {"order_ref", "subtotal", "discount_type", "discount_amount",
                             "discount_kind", "discount_percent_bps", "tax_amount",
                             "amount_tendered", "change_given", "customer_name", "notes"})
        view[name] = view_copy(request, name);
    for (const char *name :
         {"discount_id", "discount_applied_by", "discount_approval_id", "customer_id"})
        view[name] = view_uuid(request, name);
    view["created_at"] = view_time(request, "created_at");
    // Fixed values; nothing is read from the request for these two.
    view["service_charge_amount"] = 0;
    view["delivery_fee"] = 0;
    view["total_amount"] = total;
    view["tip_amount"] = tip;
    // Shows only a tip method the request named, so it can be null while tip_is_cash was decided
    // from the payment method.
    view["tip_payment_method"] = tip_method ? json::value(*tip_method) : json::value(nullptr);
    view["tip_is_cash"] = tip_is_cash;
    view["payment_method"] = *method;
    view["payment_legs"] = std::move(legs);
    view["price_flagged"] = false;
    // Left empty on purpose of shape: the queued lines are in request form and go under
    // local_items instead.
    view["items"] = json::array();
    view["local_items"] = view_items(*items);
    return view_sorted(std::move(view));
}

// Without a bill the whole total stands as the subtotal. With one, its rates and flags are taken
// whether or not its total matches the amount passed in.
BillSummary ledger_bill_summary(const std::optional<json::value> &bill, int64_t total)
{
    BillSummary s;
    s.total = total;
    if (!bill) {
        s.subtotal = total;
        return s;
    }
    // The discount, service charge and tax are taken only when the bill's total equals the given
    // one. For a bill of 1150 with tax 150, a total of 1150 takes the tax and a total of 1200 does
    // not; a bill without a total never matches.
    const bool breakdown = ledger_json_int(*bill, "total") == total;
    s.subtotal = ledger_json_int(*bill, "subtotal").value_or(0);
    if (breakdown) {
        s.discount = ledger_json_int(*bill, "discount_amount").value_or(0);
        s.service_charge = ledger_json_int(*bill, "service_charge_amount").value_or(0);
        s.tax = ledger_json_int(*bill, "tax_amount").value_or(0);
    }
    s.tax_rate = ledger_json_double(*bill, "tax_rate").value_or(0);
    s.service_charge_rate = ledger_json_double(*bill, "service_charge_rate").value_or(0);
    // Only a real JSON boolean replaces the member's initial value; a number, text or null leaves
    // it alone.
    if (const auto *m = ledger_json_member(*bill, "tax_inclusive"); m && m->is_bool())
        s.tax_inclusive = m->get_bool();
    if (const auto *m = ledger_json_member(*bill, "service_charge_taxable"); m && m->is_bool())
        s.service_charge_taxable = m->get_bool();
    return s;
}

// Works from typed values already settled in the sale, so it has no refusal path and always
// returns a view.
json::value ledger_local_ticket_order(const TicketSale &sale,
                                      const std::vector<CashMethod> &methods)
{
    json::array legs;
    // Here an empty split list means a single payment: one leg over the whole total with the
    // sale's payment method.
    if (!sale.splits.empty())
        for (const auto &split : sale.splits)
            legs.push_back(view_leg(split.method, split.amount, methods));
    else
        legs.push_back(view_leg(sale.payment_method, sale.totals.total, methods));
    json::value tip_is_cash = nullptr;
    // if_int64 gives null for any other kind of value, so a tip held as text or a double leaves
    // tip_is_cash null, as does a tip of zero or less.
    if (const auto tip = sale.tip_amount.if_int64(); tip && *tip > 0)
        tip_is_cash
            = method_is_cash(methods, sale.tip_payment_method.value_or(sale.payment_method));
    json::object view;
    view["id"] = sale.key;
    view["idempotency_key"] = sale.key;
    view["open_ticket_id"] = sale.key;
    view["branch_id"] = sale.branch_id;
    view["till_id"] = sale.till_id;
    view["shift_id"] = sale.till_id;
    view["teller_id"] = sale.teller_id;
    view["teller_name"] = sale.teller_name;
    view["status"] = "completed";
    view["order_type"] = "dine_in";
    view["subtotal"] = sale.totals.subtotal;
    view["discount_amount"] = sale.totals.discount;
    view["service_charge_amount"] = sale.totals.service_charge;
    view["tax_amount"] = sale.totals.tax;
    view["tax_inclusive"] = sale.totals.tax_inclusive;
    view["tax_rate_applied"] = view_rate(sale.totals.tax_rate);
    // A waived charge shows a rate of 0, whatever rate the totals carry; the charge amount above
    // still comes straight from the totals.
    view["service_charge_rate_applied"]
        = view_rate(sale.waived_by ? 0.0 : sale.totals.service_charge_rate);
    view["service_charge_taxable_applied"] = sale.totals.service_charge_taxable;
    view["service_charge_waived_by"]
        = sale.waived_by ? json::value(*sale.waived_by) : json::value(nullptr);
    // The sale's creation time stands as the time of the waiver, and is null together with
    // waived_by.
    view["service_charge_waived_at"]
        = sale.waived_by ? json::value(sale.created_at) : json::value(nullptr);
    view["service_charge_waived_amount"] = 0;
    view["total_amount"] = sale.totals.total;
    view["tip_amount"] = sale.tip_amount;
    view["tip_payment_method"]
        = sale.tip_payment_method ? json::value(*sale.tip_payment_method) : json::value(nullptr);
    view["tip_is_cash"] = tip_is_cash;
    view["payment_method"] = sale.payment_method;
    view["payment_legs"] = std::move(legs);
    view["price_flagged"] = false;
    view["created_at"] = sale.created_at;
    view["items"] = json::array();
    return view_sorted(std::move(view));
}

} // namespace velto::core
