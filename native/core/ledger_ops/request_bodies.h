// The request bodies queued commands carry to the service, read back from their outbox payload
// and written again into the replay item, so only the members a body defines reach the service
// and each keeps the state it was queued in: absent (left out), null (written as null) or a
// value. Members are declared, and written, in byte order of their keys; dates keep the offset
// they were written with. Pure functions; any thread.
#pragma once

#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"
#include "core/ledger/order_items.h"
#include "core/ledger/replay_approval.h"
#include "core/ledger_ops/service_till.h"
#include "core/store/stored_json.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

// Tells three states apart where std::optional has two. A queued {"note":null} goes out with the
// null and a queued {} goes out without the key; a std::optional member would have to fold the two
// into one.
template<class T> using Tri = base::json::Presence<T>;

// Used for open tickets only. The void of an order carries its reason as free text instead.
enum class VoidReason { CustomerRequest, WrongOrder, QualityIssue, Other };
// The order of the enumerators does not reach the service, which sees the names in EnumNames
// below. A new enumerator needs its row there.
enum class RefundReason {
    CustomerRequest,
    WrongOrder,
    QualityIssue,
    Overcharged,
    LateOrUndelivered,
    Goodwill,
    Other,
};
// Optional in the body that carries it, so a movement queued without a kind stays without one and
// is not given PayIn, the zero value.
enum class CashMovementKind { PayIn, PayOut, SafeDrop, Correction };

// Both members are required in the record below, so the zeros are only the starting values of a
// record built in code and do not stand for a missing member.
struct DealLineInput
{
    int32_t line_index = 0;
    int32_t units = 0;
    friend bool operator==(const DealLineInput &, const DealLineInput &) = default;
};

// `discount` is the one optional member: a discount of 0 and a discount left out stay different on
// the way to the service.
struct DealApplicationInput
{
    base::Uuid deal_rule_id;
    Tri<int32_t> discount;
    std::vector<DealLineInput> lines;
    int32_t times = 0;
    friend bool operator==(const DealApplicationInput &, const DealApplicationInput &) = default;
};

// Unlike PaymentSplit of the local order views, which can carry an unreadable amount as it came,
// this amount has to be an integer within 32 bits.
struct PaymentSplitInput
{
    int32_t amount = 0;
    std::string method;
    Tri<std::string> reference;
    friend bool operator==(const PaymentSplitInput &, const PaymentSplitInput &) = default;
};

// All members are optional, so an empty object is a readable redemption; nothing here demands that
// it names an item or a ticket line.
struct LoyaltyRedemptionInput
{
    // Unsigned, so a negative index has no representation here, unlike DealLineInput::line_index,
    // which is signed.
    Tri<uint32_t> item_index;
    Tri<base::Uuid> ticket_line_id;
    Tri<int32_t> units;
    friend bool operator==(const LoyaltyRedemptionInput &, const LoyaltyRedemptionInput &)
        = default;
};

// Names the order's item by id rather than by position, and carries its own amount, which nothing
// here compares with the refund's total.
struct RefundLineInput
{
    int32_t amount = 0;
    base::Uuid order_item_id;
    int32_t quantity = 0;
    friend bool operator==(const RefundLineInput &, const RefundLineInput &) = default;
};

// The amount may be absent or null while method and status must be there, so a method can be
// listed without a declared figure and does not turn into a declared 0.
struct ReconciliationInput
{
    Tri<int32_t> declared_amount;
    std::string method;
    Tri<std::string> note;
    std::string status; // any text
    friend bool operator==(const ReconciliationInput &, const ReconciliationInput &) = default;
};

// Only the opening cash is required. The edited flag and the reason are independent members:
// nothing here makes one demand the other.
struct OpenTillRequest
{
    Tri<base::Uuid> device_id;
    Tri<std::string> edit_reason;
    Tri<base::Uuid> id;
    Tri<base::DateTime> opened_at;
    int32_t opening_cash = 0;
    Tri<bool> opening_cash_edited;
    // An enumerated value here, while the member of the same name in CreateOrderRequest is plain
    // text.
    Tri<TillVerification> verification;
    friend bool operator==(const OpenTillRequest &, const OpenTillRequest &) = default;
};

// The declared closing cash is the one required member. An absent reconciliation, a null one and
// an empty list are three different bodies, and each is written back as it was queued.
struct CloseTillRequest
{
    Tri<std::string> cash_note;
    Tri<base::DateTime> closed_at;
    int32_t closing_cash_declared = 0;
    Tri<base::Uuid> device_id;
    Tri<int32_t> held_orders_left_open;
    Tri<int32_t> held_orders_left_open_total;
    Tri<std::vector<ReconciliationInput>> reconciliation;
    friend bool operator==(const CloseTillRequest &, const CloseTillRequest &) = default;
};

// The amount and the note are required, so a movement without a note has to carry an empty text
// rather than leave the key out.
struct CashMovementRequest
{
    int32_t amount = 0;
    Tri<base::Uuid> client_ref;
    Tri<base::Uuid> corrects_id;
    Tri<base::DateTime> created_at;
    Tri<base::Uuid> device_id;
    // The tag that note_pay_out_advance_refusal erases from the queued payload. After that it
    // reads as absent and the key is left out of the body, not sent as null.
    Tri<base::Uuid> expense_advance_to;
    Tri<CashMovementKind> kind;
    std::string note;
    friend bool operator==(const CashMovementRequest &, const CashMovementRequest &) = default;
};

// Carries the refund's amount and method itself; the lines are optional, so a refund can name an
// amount without naming items.
struct CreateRefundRequest
{
    int32_t amount = 0;
    Tri<base::Uuid> client_ref;
    Tri<base::Uuid> device_id;
    Tri<base::DateTime> issued_at;
    // A std::optional, so this member has no state of its own for null, unlike the Tri members
    // around it. An empty list is still different from none.
    std::optional<std::vector<RefundLineInput>> lines;
    Tri<ReplayApproval> live_approval;
    std::string method;
    Tri<std::string> note;
    base::Uuid order_id;
    // The initializer only gives a new record a defined value. The member cannot be absent, so a
    // body built in code without setting it goes out as "customer_request".
    RefundReason reason = RefundReason::CustomerRequest;
    Tri<base::Uuid> till_id; // an older body's "shift_id" is read here
    friend bool operator==(const CreateRefundRequest &, const CreateRefundRequest &) = default;
};

// The reason is required here and may be any text, which lets through wording that the VoidReason
// names do not cover.
struct VoidOrderRequest
{
    Tri<ReplayApproval> live_approval;
    Tri<std::string> note;
    std::string reason; // any text
    Tri<bool> restore_inventory;
    Tri<base::DateTime> voided_at;
    friend bool operator==(const VoidOrderRequest &, const VoidOrderRequest &) = default;
};

// Both members are optional, so an empty object is a complete body. The reason is limited to the
// VoidReason names, in contrast to that of VoidOrderRequest.
struct VoidOpenTicketRequest
{
    Tri<std::string> note;
    Tri<VoidReason> reason;
    friend bool operator==(const VoidOpenTicketRequest &, const VoidOpenTicketRequest &) = default;
};

// Branch, items, payment method and till are the members that must be there; the rest keep their
// queued state. The amounts are carried as they were queued: nothing here derives one from
// another, so a total is not checked against subtotal, tax and tip.
struct CreateOrderRequest
{
    Tri<int32_t> amount_tendered;
    base::Uuid branch_id;
    Tri<int32_t> change_given;
    Tri<base::DateTime> created_at;
    Tri<base::Uuid> customer_id;
    Tri<std::string> customer_name;
    // Without a null state, as are the loyalty redemptions below, while payment_splits is a Tri
    // and can be sent as null. Changing one kind into the other changes which bodies can be
    // written back unaltered.
    std::optional<std::vector<DealApplicationInput>> deals;
    Tri<std::string> device_code;
    Tri<base::Uuid> device_id;
    Tri<int32_t> discount_amount;
    Tri<base::Uuid> discount_applied_by;
    Tri<base::Uuid> discount_approval_id;
    Tri<base::Uuid> discount_id;
    Tri<std::string> discount_kind;
    Tri<int32_t> discount_percent_bps;
    Tri<std::string> discount_type;
    Tri<double> discount_value;
    Tri<base::Uuid> idempotency_key;
    std::vector<OrderItemInput> items;
    Tri<ReplayApproval> live_approval;
    Tri<base::Uuid> loyalty_customer_id;
    std::optional<std::vector<LoyaltyRedemptionInput>> loyalty_redemptions;
    Tri<std::string> notes;
    // 32 bits wide, while OrderDeviceStamp holds its number in 64: a stamped number above
    // 2,147,483,647 does not fit this member.
    Tri<int32_t> order_number;
    Tri<std::string> order_ref;
    std::string payment_method;
    Tri<std::vector<PaymentSplitInput>> payment_splits;
    Tri<std::string> service_mode;
    Tri<base::Uuid> started_by;
    Tri<int32_t> subtotal;
    Tri<int32_t> tax_amount;
    base::Uuid till_id; // an older body's "shift_id" is read here
    Tri<int32_t> tip_amount;
    Tri<std::string> tip_payment_method;
    Tri<int32_t> total_amount;
    Tri<std::string> verification;
    friend bool operator==(const CreateOrderRequest &, const CreateOrderRequest &) = default;
};

// Has the discount, loyalty, payment and tip members of CreateOrderRequest but no items and no
// ticket id; the body by itself does not say which ticket it settles.
struct SettleOpenTicketRequest
{
    Tri<int32_t> amount_tendered;
    Tri<int32_t> change_given;
    Tri<base::Uuid> customer_id;
    Tri<int32_t> discount_amount;
    Tri<base::Uuid> discount_applied_by;
    Tri<base::Uuid> discount_approval_id;
    Tri<base::Uuid> discount_id;
    Tri<std::string> discount_kind;
    Tri<int32_t> discount_percent_bps;
    Tri<std::string> discount_type;
    Tri<double> discount_value;
    Tri<ReplayApproval> live_approval;
    Tri<base::Uuid> loyalty_customer_id;
    std::optional<std::vector<LoyaltyRedemptionInput>> loyalty_redemptions;
    std::string payment_method;
    Tri<std::vector<PaymentSplitInput>> payment_splits;
    Tri<base::DateTime> settled_at;
    base::Uuid till_id; // an older body's "shift_id" is read here
    Tri<int32_t> tip_amount;
    Tri<std::string> tip_payment_method;
    Tri<int32_t> total_amount;
    // A std::optional rather than a Tri: no value and false are different, but there is no third
    // state for null.
    std::optional<bool> waive_service_charge;
    friend bool operator==(const SettleOpenTicketRequest &, const SettleOpenTicketRequest &)
        = default;
};

// Carries two separate keys, one for the ticket and one for its round. They are independent
// optional members, and nothing here fills one from the other.
struct CreateOpenTicketRequest
{
    Tri<base::Uuid> booking_id;
    base::Uuid branch_id;
    Tri<base::Uuid> customer_id;
    Tri<std::string> customer_name;
    Tri<base::Uuid> discount_id;
    Tri<std::string> discount_type;
    Tri<double> discount_value;
    Tri<int32_t> guest_count;
    Tri<base::Uuid> idempotency_key;
    std::vector<OrderItemInput> items;
    Tri<std::string> notes;
    Tri<base::Uuid> round_idempotency_key;
    Tri<base::Uuid> table_id;
    friend bool operator==(const CreateOpenTicketRequest &, const CreateOpenTicketRequest &)
        = default;
};

// The items are required but may be an empty list, which is written as [] and not left out.
struct AddRoundRequest
{
    Tri<base::Uuid> idempotency_key;
    std::vector<OrderItemInput> items;
    friend bool operator==(const AddRoundRequest &, const AddRoundRequest &) = default;
};

// The customer, the order and the token are each optional on their own; only the branch is
// required, so the record does not demand that one of them is given.
struct AwardRequest
{
    base::Uuid branch_id;
    Tri<base::Uuid> customer_id;
    Tri<base::Uuid> order_id;
    Tri<base::Uuid> order_key;
    Tri<std::string> phone;
    // The only date among these bodies held in a std::optional, so it has no null state; the
    // others are Tri.
    std::optional<base::DateTime> requested_at;
    Tri<std::string> token;
    friend bool operator==(const AwardRequest &, const AwardRequest &) = default;
};

// The device that took a queued order and the number it gave it, carried to the service as the
// order body's own members.
struct OrderDeviceStamp
{
    // Kept as text, where the order body's device_id is a Uuid. A text that is not a UUID fits the
    // stamp but not the body.
    std::string device_id;
    std::string device_code;
    int64_t order_number = 0;
    std::string verification;
    friend bool operator==(const OrderDeviceStamp &, const OrderDeviceStamp &) = default;
};

// A body (or a member of one) as JSON, ready for the replay item: an object with its members in
// key order and absent ones left out, a null state as null. Cannot fail for a record the readers
// produce: the record layer's compact text always parses, keeping the members in declared order,
// which for these records is their key order.
template<class T> [[nodiscard]] boost::json::value request_body_to_value(const T &body)
{
    // A ticket void with a null note and the reason Other becomes {"note":null,"reason":"other"};
    // with the note absent it is {"reason":"other"}. The Record of T is looked up where the
    // template is instantiated, so this may stand above the specializations below, but a call
    // placed above them may not.
    return stored_json_parse(base::json::write_text(body));
}

// A queued order, settle or refund body may name its till by the older key "shift_id": it moves
// to "till_id" unless the body has one, which wins.
struct MoveShiftToTill
{
    // Works on the parsed value, so it has to run before the body is read into its record, whose
    // fields name only "till_id". {"shift_id":"a"} becomes {"till_id":"a"}, and
    // {"shift_id":"a","till_id":"b"} becomes {"till_id":"b"}. A "till_id" that is null counts as
    // present and wins too. The members may change places, which does no harm to a reader that
    // goes by key.
    static void apply(boost::json::value &value);
};

} // namespace velto::core

namespace velto::base::json {

// These texts are what queued payloads already hold, so renaming one strands the commands queued
// with the old text.
template<> struct EnumNames<core::VoidReason>
{
    using E = core::VoidReason;
    static constexpr std::string_view name = "VoidReason";
    // The count has to match the rows. More rows than the count do not compile, but fewer do: the
    // rest is filled with the zero enumerator and an empty name.
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{{
        {E::CustomerRequest, "customer_request"},
        {E::WrongOrder, "wrong_order"},
        {E::QualityIssue, "quality_issue"},
        {E::Other, "other"},
    }};
};

template<> struct EnumNames<core::RefundReason>
{
    using E = core::RefundReason;
    static constexpr std::string_view name = "RefundReason";
    // Shares four texts with VoidReason, but the two tables are separate: a reason added to one is
    // not known to the other.
    static constexpr std::array<std::pair<E, std::string_view>, 7> values{{
        {E::CustomerRequest, "customer_request"},
        {E::WrongOrder, "wrong_order"},
        {E::QualityIssue, "quality_issue"},
        {E::Overcharged, "overcharged"},
        {E::LateOrUndelivered, "late_or_undelivered"},
        {E::Goodwill, "goodwill"},
        {E::Other, "other"},
    }};
};

template<> struct EnumNames<core::CashMovementKind>
{
    using E = core::CashMovementKind;
    static constexpr std::string_view name = "CashMovementKind";
    // The enumerators are spelled with an underscore in JSON, so "payout" does not name PayOut
    // while "pay_out" does.
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{{
        {E::PayIn, "pay_in"},
        {E::PayOut, "pay_out"},
        {E::SafeDrop, "safe_drop"},
        {E::Correction, "correction"},
    }};
};

// A Record ties each JSON key to a member. A member added to the struct but not listed here still
// compiles and takes part in ==, yet is neither read nor written. Renaming the C++ member is free;
// changing the key text breaks payloads that are already queued.
template<> struct Record<core::DealLineInput>
{
    using T = core::DealLineInput;
    static constexpr std::string_view name = "DealLineInput";
    static constexpr auto fields
        = std::make_tuple(required("line_index", &T::line_index), required("units", &T::units));
};

template<> struct Record<core::DealApplicationInput>
{
    using T = core::DealApplicationInput;
    static constexpr std::string_view name = "DealApplicationInput";
    // The tuple's order is the order of writing, so a new field goes to its place by key and not
    // to the end; request_body_to_value counts on that.
    static constexpr auto fields = std::make_tuple(
        required("deal_rule_id", &T::deal_rule_id), field("discount", &T::discount, Skip::IfAbsent),
        required("lines", &T::lines), required("times", &T::times));
};

template<> struct Record<core::PaymentSplitInput>
{
    using T = core::PaymentSplitInput;
    static constexpr std::string_view name = "PaymentSplitInput";
    static constexpr auto fields
        = std::make_tuple(required("amount", &T::amount), required("method", &T::method),
                          field("reference", &T::reference, Skip::IfAbsent));
};

template<> struct Record<core::LoyaltyRedemptionInput>
{
    using T = core::LoyaltyRedemptionInput;
    static constexpr std::string_view name = "LoyaltyRedemptionInput";
    // Skip::IfAbsent stands on all three, so a redemption with no member set is written as {}.
    static constexpr auto fields
        = std::make_tuple(field("item_index", &T::item_index, Skip::IfAbsent),
                          field("ticket_line_id", &T::ticket_line_id, Skip::IfAbsent),
                          field("units", &T::units, Skip::IfAbsent));
};

template<> struct Record<core::RefundLineInput>
{
    using T = core::RefundLineInput;
    static constexpr std::string_view name = "RefundLineInput";
    static constexpr auto fields = std::make_tuple(required("amount", &T::amount),
                                                   required("order_item_id", &T::order_item_id),
                                                   required("quantity", &T::quantity));
};

template<> struct Record<core::ReconciliationInput>
{
    using T = core::ReconciliationInput;
    static constexpr std::string_view name = "ReconciliationInput";
    static constexpr auto fields
        = std::make_tuple(field("declared_amount", &T::declared_amount, Skip::IfAbsent),
                          required("method", &T::method), field("note", &T::note, Skip::IfAbsent),
                          required("status", &T::status));
};

template<> struct Record<core::OpenTillRequest>
{
    using T = core::OpenTillRequest;
    static constexpr std::string_view name = "OpenTillRequest";
    // opened_at goes through DateTimeOrUtcWord, as closed_at does in CloseTillRequest; the dates
    // of the other bodies use the plain field. The two forms are not interchangeable, since each
    // decides which texts are read.
    static constexpr auto fields = std::make_tuple(
        field("device_id", &T::device_id, Skip::IfAbsent),
        field("edit_reason", &T::edit_reason, Skip::IfAbsent), field("id", &T::id, Skip::IfAbsent),
        custom_field<PresenceVia<DateTimeOrUtcWord>>("opened_at", &T::opened_at, false,
                                                     Skip::IfAbsent),
        required("opening_cash", &T::opening_cash),
        field("opening_cash_edited", &T::opening_cash_edited, Skip::IfAbsent),
        custom_field<PresenceVia<UnitVariant<core::TillVerification>>>(
            "verification", &T::verification, false, Skip::IfAbsent));
};

template<> struct Record<core::VoidOrderRequest>
{
    using T = core::VoidOrderRequest;
    static constexpr std::string_view name = "VoidOrderRequest";
    // "reason" is an ordinary required text here; putting the VoidReason codec on it would refuse
    // queued free-text reasons.
    static constexpr auto fields
        = std::make_tuple(field("live_approval", &T::live_approval, Skip::IfAbsent),
                          field("note", &T::note, Skip::IfAbsent), required("reason", &T::reason),
                          field("restore_inventory", &T::restore_inventory, Skip::IfAbsent),
                          field("voided_at", &T::voided_at, Skip::IfAbsent));
};

template<> struct Record<core::CloseTillRequest>
{
    using T = core::CloseTillRequest;
    static constexpr std::string_view name = "CloseTillRequest";
    // The key "held_orders_left_open" is a prefix of "held_orders_left_open_total", and the
    // shorter one comes first in byte order.
    static constexpr auto fields = std::make_tuple(
        field("cash_note", &T::cash_note, Skip::IfAbsent),
        custom_field<PresenceVia<DateTimeOrUtcWord>>("closed_at", &T::closed_at, false,
                                                     Skip::IfAbsent),
        required("closing_cash_declared", &T::closing_cash_declared),
        field("device_id", &T::device_id, Skip::IfAbsent),
        field("held_orders_left_open", &T::held_orders_left_open, Skip::IfAbsent),
        field("held_orders_left_open_total", &T::held_orders_left_open_total, Skip::IfAbsent),
        field("reconciliation", &T::reconciliation, Skip::IfAbsent));
};

template<> struct Record<core::CashMovementRequest>
{
    using T = core::CashMovementRequest;
    static constexpr std::string_view name = "CashMovementRequest";
    // PresenceVia wraps the codec of the enumeration so that absent and null survive around it;
    // UnitVariant alone, as in the refund's reason, has room for a value only.
    static constexpr auto fields = std::make_tuple(
        required("amount", &T::amount), field("client_ref", &T::client_ref, Skip::IfAbsent),
        field("corrects_id", &T::corrects_id, Skip::IfAbsent),
        field("created_at", &T::created_at, Skip::IfAbsent),
        field("device_id", &T::device_id, Skip::IfAbsent),
        field("expense_advance_to", &T::expense_advance_to, Skip::IfAbsent),
        custom_field<PresenceVia<UnitVariant<core::CashMovementKind>>>("kind", &T::kind, false,
                                                                       Skip::IfAbsent),
        required("note", &T::note));
};

template<> struct Record<core::CreateRefundRequest>
{
    using T = core::CreateRefundRequest;
    static constexpr std::string_view name = "CreateRefundRequest";
    // The reason has no Skip and no presence wrapper, so it is written every time. The till is
    // optional here, in contrast to the order and settle bodies, so a refund can be read without
    // one.
    static constexpr auto fields = std::make_tuple(
        required("amount", &T::amount), field("client_ref", &T::client_ref, Skip::IfAbsent),
        field("device_id", &T::device_id, Skip::IfAbsent),
        field("issued_at", &T::issued_at, Skip::IfAbsent),
        in_array("lines", &T::lines, Skip::IfAbsent),
        field("live_approval", &T::live_approval, Skip::IfAbsent), required("method", &T::method),
        field("note", &T::note, Skip::IfAbsent), required("order_id", &T::order_id),
        custom_field<UnitVariant<core::RefundReason>>("reason", &T::reason, true),
        field("till_id", &T::till_id, Skip::IfAbsent));
};

template<> struct Record<core::VoidOpenTicketRequest>
{
    using T = core::VoidOpenTicketRequest;
    static constexpr std::string_view name = "VoidOpenTicketRequest";
    static constexpr auto fields
        = std::make_tuple(field("note", &T::note, Skip::IfAbsent),
                          custom_field<PresenceVia<UnitVariant<core::VoidReason>>>(
                              "reason", &T::reason, false, Skip::IfAbsent));
};

template<> struct Record<core::CreateOrderRequest>
{
    using T = core::CreateOrderRequest;
    static constexpr std::string_view name = "CreateOrderRequest";
    // The lists held in std::optional use in_array and the Tri ones use field; the helper has to
    // follow the member's type. Byte order decides close cases: "device_code" comes before
    // "device_id", and "discount_applied_by" before "discount_approval_id", as 'l' is below 'r'.
    static constexpr auto fields = std::make_tuple(
        field("amount_tendered", &T::amount_tendered, Skip::IfAbsent),
        required("branch_id", &T::branch_id),
        field("change_given", &T::change_given, Skip::IfAbsent),
        field("created_at", &T::created_at, Skip::IfAbsent),
        field("customer_id", &T::customer_id, Skip::IfAbsent),
        field("customer_name", &T::customer_name, Skip::IfAbsent),
        in_array("deals", &T::deals, Skip::IfAbsent),
        field("device_code", &T::device_code, Skip::IfAbsent),
        field("device_id", &T::device_id, Skip::IfAbsent),
        field("discount_amount", &T::discount_amount, Skip::IfAbsent),
        field("discount_applied_by", &T::discount_applied_by, Skip::IfAbsent),
        field("discount_approval_id", &T::discount_approval_id, Skip::IfAbsent),
        field("discount_id", &T::discount_id, Skip::IfAbsent),
        field("discount_kind", &T::discount_kind, Skip::IfAbsent),
        field("discount_percent_bps", &T::discount_percent_bps, Skip::IfAbsent),
        field("discount_type", &T::discount_type, Skip::IfAbsent),
        field("discount_value", &T::discount_value, Skip::IfAbsent),
        field("idempotency_key", &T::idempotency_key, Skip::IfAbsent), required("items", &T::items),
        field("live_approval", &T::live_approval, Skip::IfAbsent),
        field("loyalty_customer_id", &T::loyalty_customer_id, Skip::IfAbsent),
        in_array("loyalty_redemptions", &T::loyalty_redemptions, Skip::IfAbsent),
        field("notes", &T::notes, Skip::IfAbsent),
        field("order_number", &T::order_number, Skip::IfAbsent),
        field("order_ref", &T::order_ref, Skip::IfAbsent),
        required("payment_method", &T::payment_method),
        field("payment_splits", &T::payment_splits, Skip::IfAbsent),
        field("service_mode", &T::service_mode, Skip::IfAbsent),
        field("started_by", &T::started_by, Skip::IfAbsent),
        field("subtotal", &T::subtotal, Skip::IfAbsent),
        field("tax_amount", &T::tax_amount, Skip::IfAbsent), required("till_id", &T::till_id),
        field("tip_amount", &T::tip_amount, Skip::IfAbsent),
        field("tip_payment_method", &T::tip_payment_method, Skip::IfAbsent),
        field("total_amount", &T::total_amount, Skip::IfAbsent),
        field("verification", &T::verification, Skip::IfAbsent));
};

template<> struct Record<core::SettleOpenTicketRequest>
{
    using T = core::SettleOpenTicketRequest;
    static constexpr std::string_view name = "SettleOpenTicketRequest";
    // "till_id" is required, so a queued settlement that names its till only by "shift_id" can be
    // read only after MoveShiftToTill has run on it.
    static constexpr auto fields = std::make_tuple(
        field("amount_tendered", &T::amount_tendered, Skip::IfAbsent),
        field("change_given", &T::change_given, Skip::IfAbsent),
        field("customer_id", &T::customer_id, Skip::IfAbsent),
        field("discount_amount", &T::discount_amount, Skip::IfAbsent),
        field("discount_applied_by", &T::discount_applied_by, Skip::IfAbsent),
        field("discount_approval_id", &T::discount_approval_id, Skip::IfAbsent),
        field("discount_id", &T::discount_id, Skip::IfAbsent),
        field("discount_kind", &T::discount_kind, Skip::IfAbsent),
        field("discount_percent_bps", &T::discount_percent_bps, Skip::IfAbsent),
        field("discount_type", &T::discount_type, Skip::IfAbsent),
        field("discount_value", &T::discount_value, Skip::IfAbsent),
        field("live_approval", &T::live_approval, Skip::IfAbsent),
        field("loyalty_customer_id", &T::loyalty_customer_id, Skip::IfAbsent),
        in_array("loyalty_redemptions", &T::loyalty_redemptions, Skip::IfAbsent),
        required("payment_method", &T::payment_method),
        field("payment_splits", &T::payment_splits, Skip::IfAbsent),
        field("settled_at", &T::settled_at, Skip::IfAbsent), required("till_id", &T::till_id),
        field("tip_amount", &T::tip_amount, Skip::IfAbsent),
        field("tip_payment_method", &T::tip_payment_method, Skip::IfAbsent),
        field("total_amount", &T::total_amount, Skip::IfAbsent),
        in_array("waive_service_charge", &T::waive_service_charge, Skip::IfAbsent));
};

template<> struct Record<core::CreateOpenTicketRequest>
{
    using T = core::CreateOpenTicketRequest;
    static constexpr std::string_view name = "CreateOpenTicketRequest";
    // The branch and the items are the only required members; a ticket can be opened without a
    // table, a customer or a guest count.
    static constexpr auto fields = std::make_tuple(
        field("booking_id", &T::booking_id, Skip::IfAbsent), required("branch_id", &T::branch_id),
        field("customer_id", &T::customer_id, Skip::IfAbsent),
        field("customer_name", &T::customer_name, Skip::IfAbsent),
        field("discount_id", &T::discount_id, Skip::IfAbsent),
        field("discount_type", &T::discount_type, Skip::IfAbsent),
        field("discount_value", &T::discount_value, Skip::IfAbsent),
        field("guest_count", &T::guest_count, Skip::IfAbsent),
        field("idempotency_key", &T::idempotency_key, Skip::IfAbsent), required("items", &T::items),
        field("notes", &T::notes, Skip::IfAbsent),
        field("round_idempotency_key", &T::round_idempotency_key, Skip::IfAbsent),
        field("table_id", &T::table_id, Skip::IfAbsent));
};

template<> struct Record<core::AddRoundRequest>
{
    using T = core::AddRoundRequest;
    static constexpr std::string_view name = "AddRoundRequest";
    static constexpr auto fields
        = std::make_tuple(field("idempotency_key", &T::idempotency_key, Skip::IfAbsent),
                          required("items", &T::items));
};

template<> struct Record<core::AwardRequest>
{
    using T = core::AwardRequest;
    static constexpr std::string_view name = "AwardRequest";
    // requested_at uses the same field helper as the Tri members, but with its std::optional the
    // only states it can write are a value and no key at all.
    static constexpr auto fields = std::make_tuple(
        required("branch_id", &T::branch_id), field("customer_id", &T::customer_id, Skip::IfAbsent),
        field("order_id", &T::order_id, Skip::IfAbsent),
        field("order_key", &T::order_key, Skip::IfAbsent),
        field("phone", &T::phone, Skip::IfAbsent),
        field("requested_at", &T::requested_at, Skip::IfAbsent),
        field("token", &T::token, Skip::IfAbsent));
};

template<> struct Record<core::OrderDeviceStamp>
{
    using T = core::OrderDeviceStamp;
    static constexpr std::string_view name = "OrderDeviceStamp";
    // Here "device_id" is written before "device_code", which is not byte order, so the key order
    // that holds for the request bodies does not hold for the text of a stamp. All four members
    // are required.
    static constexpr auto fields = std::make_tuple(
        required("device_id", &T::device_id), required("device_code", &T::device_code),
        required("order_number", &T::order_number), required("verification", &T::verification));
};

} // namespace velto::base::json
