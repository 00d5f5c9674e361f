// The service's till answers as the core reads them: which members each needs, what the array
// form must hold, the ranges and kinds each member takes, and that the text and parsed-value
// readers agree.
#include "core/ledger_ops/tests/till_keys.h"
#include "core/ledger_ops/till_answers.h"

#include "base/json_reader.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Both till_object and spot_view_object use this id, and the repeated-key test writes it a second
// time into a till's text.
const char *const kTillId = "00000000-0000-4000-8000-000000000001";

// Holds just the eleven members a till cannot do without, so taking any of them out must give a
// refusal. Members such as device_id, notes and closed_at are left out, and a test that needs one
// adds it through with().
json::object till_object()
{
    return {{"branch_id", "67e55044-10b1-426f-9247-bb680e5fe0c8"},
            {"disagreement_count", 0},
            {"id", kTillId},
            {"opened_at", "2026-12-17T09:00:00+02:00"},
            {"opened_while_another_open", false},
            {"opening_cash", 500},
            {"opening_cash_was_edited", false},
            {"status", "open"},
            {"teller_id", "11111111-2222-4333-8444-555555555555"},
            {"teller_name", "Mona"},
            {"verification", "server"}};
}

// The smallest report that reads. The empty order_number_range object is accepted, so none of that
// record's own members is required, while the nested till must be complete in itself.
json::object report_object()
{
    return {{"cash_adjustments", 0},
            {"cash_movements", json::array()},
            {"cash_movements_in", 0},
            {"cash_movements_net", 0},
            {"cash_movements_out", 0},
            {"cash_tips", 0},
            {"expected_cash", 700},
            {"net_payments", 0},
            {"non_cash_tips", 0},
            {"payment_summary", json::array()},
            {"printed_at", "2026-12-17T20:00:00+02:00"},
            {"safe_drops", 0},
            {"total_payments", 0},
            {"total_tips", 0},
            {"voided_amount", 0},
            {"order_number_range", json::object()},
            {"reconciliation", json::array()},
            {"till", till_object()}};
}

// Leaves out five of the record's thirteen members: approval_id, approved_by, approved_by_name,
// device_id and printed_at. Its created_at ends in Z and its viewed_at in +02:00, so both ways of
// writing an offset pass through the reader.
json::object spot_view_object()
{
    return {{"branch_id", "67e55044-10b1-426f-9247-bb680e5fe0c8"},
            {"created_at", "2026-12-17T12:00:00Z"},
            {"id", "33333333-2222-4333-8444-555555555555"},
            {"printed", false},
            {"till_id", kTillId},
            {"viewed_at", "2026-12-17T12:00:00+02:00"},
            {"viewed_by", "11111111-2222-4333-8444-555555555555"},
            {"viewed_by_name", "Mona"}};
}

// The amount is negative, so a case built on this also shows that a movement may carry a signed
// amount. corrects_id and corrects_kind are left out because a movement reads without them, but
// the note has to be text, even if empty.
json::object movement_object()
{
    return {{"amount", -300},
            {"created_at", "2026-12-17T13:00:00+02:00"},
            {"id", "44444444-2222-4333-8444-555555555555"},
            {"kind", "pay_out"},
            {"moved_by_name", "Mona"},
            {"note", ""}};
}

// Eight of the twelve members of a reconciliation line. The other four, declared_amount, note,
// payment_method_id and reconciled_by, may be missing from the object form, yet they still take a
// place in the array form.
json::object line_object()
{
    return {{"changed_after_close", false},
            {"current_system_total", 900},
            {"is_cash", true},
            {"method", "cash"},
            {"order_count", 3},
            {"reconciled_at", "2026-12-17T21:00:00+02:00"},
            {"status", "checked"},
            {"system_total", 900}};
}

// last_till_warning is left out on purpose: the closing test relies on this object to show an
// absent warning, and sets the member itself to show a null or a filled one.
json::object close_object()
{
    return {{"reconciliation", json::array{line_object()}}, {"till", till_object()}};
}

// The object comes in by value, so the change works on a copy. That lets one const sample, such as
// good_warning, serve several cases without one case leaking into the next.
template<class F> json::object with(json::object object, F change)
{
    change(object);
    return object;
}

// Works on a copy, as with() does. Erasing a key the object does not have does nothing, so a
// misspelt key here would leave the sample whole and the case would then read without a refusal.
json::object without(json::object object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        object.erase(key);
    return object;
}

// The values of a record's members in the order of its array form.
json::array positional(const json::object &object, std::span<const char *const> order,
                       std::size_t count)
{
    json::array out;
    for (const char *key : order) {
        // Checked before each append, so a count of 0 gives an empty array and a count beyond the
        // order's length gives no more than the order holds. Cases that need a surplus element
        // push it themselves.
        if (out.size() == count)
            break;
        const auto *value = object.if_contains(key);
        // A member the object lacks becomes null rather than being skipped, because skipping it
        // would shift every later value into the wrong position. With the movement order and a
        // count of 2, the result is [-300, null]: the amount, then the missing corrects_id.
        out.push_back(value ? *value : json::value());
    }
    return out;
}

// The keys come from the shared test header, so the array cases here follow the one order kept
// there. The cases take 34 elements as a whole till.
const auto &kTillOrder = velto::core::testing::kTillKeys;

// The same for the report, where 39 elements make the whole array form.
const auto &kReportOrder = velto::core::testing::kTillReportKeys;

using Reader = std::function<std::string(const std::string &)>;

// The refusal of a text ("" when it reads), through the text reader and the value reader; the
// two must agree on whether it reads.
template<class T> std::string refusal_of(const std::string &text)
{
    auto from_text = velto::base::json::read_text<T>(text);
    auto parsed = velto::base::json::parse(text);
    // Text that does not parse, such as the empty text or one with a second value after it, never
    // reaches the value reader. For those cases only the text reader's refusal is tested.
    if (parsed) {
        auto from_value = velto::base::json::read_value<T>(*parsed);
        // The messages of the two readers are not compared, only whether each reads. The check
        // does not stop the function, so the caller still gets the text reader's message to
        // compare.
        EXPECT_EQ(from_text.has_value(), from_value.has_value()) << text;
        // When both read, the results must also be equal, which asks every T used here to have an
        // equality operator. The guard keeps either result from being dereferenced after a
        // refusal.
        if (from_text && from_value) {
            EXPECT_TRUE(*from_text == *from_value) << text;
        }
    }
    return from_text ? std::string() : from_text.error().message();
}

// One row of a table: a reader, the text to give it and the outcome expected.
struct Case
{
    const char *name;
    Reader read;
    std::string text;
    // A part of the message is enough, since run_cases searches for it inside the whole refusal.
    const char *refusal; // "" when the text reads
};

void run_cases(const std::vector<Case> &cases)
{
    for (const auto &c : cases) {
        // The rows share the same two expectations, so without the trace a failure would not say
        // which row it came from.
        SCOPED_TRACE(c.name);
        const std::string got = c.read(c.text);
        // The empty refusal needs its own branch: searching any string for "" finds it at position
        // 0, so the check below would pass even when a text that should read was refused.
        if (std::string(c.refusal).empty())
            EXPECT_EQ(got, "") << c.text;
        else
            EXPECT_NE(got.find(c.refusal), std::string::npos) << got;
    }
}

// Serializing keeps a double a double: 5.0 does not come out as a plain 5, so the cases about
// whole-numbered doubles still give the text reader a floating-point number.
std::string text(const json::value &value)
{
    return json::serialize(value);
}

} // namespace

TEST(TillAnswers, TheTillNeedsItsElevenMembersAndReadsEachKindStrictly)
{
    const Reader till = refusal_of<Till>;
    // Replaces the member if the till has it and adds it otherwise, so the same helper covers
    // required members and ones the sample leaves out, such as device_id.
    auto set = [](const char *key, json::value value) {
        return text(with(till_object(), [&](json::object &o) { o[key] = value; }));
    };
    // A value of the wrong kind gives "invalid type", while a whole number out of range gives
    // "invalid value": 2147483648 is one past the i32 maximum, and -2147483648 still fits. A bad
    // member is reported ahead of a missing one, and of two missing members id is named before
    // teller_name. The length in an array refusal is not always the array's own: five elements
    // give 10, because some positions may be left off and the refusal names the first that may
    // not.
    run_cases({
        {"the eleven required members", till, text(till_object()), ""},
        {"empty object", till, "{}", "missing field `branch_id`"},
        {"missing id and teller name", till, text(without(till_object(), {"id", "teller_name"})),
         "missing field `id`"},
        {"a key in capitals is another key", till,
         text(with(without(till_object(), {"id"}), [](json::object &o) { o["ID"] = kTillId; })),
         "missing field `id`"},
        {"a bad member before a missing one", till,
         text(with(without(till_object(), {"status"}),
                   [](json::object &o) { o["opening_cash"] = "100"; })),
         "invalid type"},
        {"opening cash as 5.0", till, set("opening_cash", 5.0), "invalid type"},
        {"opening cash past i32", till, set("opening_cash", 2147483648LL), "invalid value"},
        {"opening cash at the i32 floor", till, set("opening_cash", -2147483648LL), ""},
        {"disagreement count is 64-bit", till, set("disagreement_count", 2147483648LL), ""},
        {"a required boolean as null", till, set("opening_cash_was_edited", nullptr),
         "invalid type"},
        {"a required boolean as 0", till, set("opened_while_another_open", 0), "invalid type"},
        {"status in capitals", till, set("status", "OPEN"),
         "unknown variant `OPEN`, expected one of `open`, `closed`, `force_closed`"},
        {"status as a one-member object", till, set("status", json::object{{"closed", nullptr}}),
         ""},
        {"status as an object with a value", till, set("status", json::object{{"closed", 1}}),
         "unit variant"},
        {"status null", till, set("status", nullptr), "invalid type"},
        {"verification unknown", till, set("verification", "local"), "unknown variant `local`"},
        {"reconciliation status is any text", till, set("reconciliation_status", "whatever"), ""},
        {"a UUID in braces", till, set("device_id", "{67E55044-10B1-426F-9247-BB680E5FE0C8}"), ""},
        {"a UUID that is not one", till, set("closed_by", "someone"), "UUID parsing failed"},
        {"a date without an offset", till, set("closed_at", "2026-12-17T18:00:00"), "RFC 3339"},
        {"the whole array form", till, text(positional(till_object(), kTillOrder, 34)), ""},
        {"an array of five", till, text(positional(till_object(), kTillOrder, 5)),
         "invalid length 10, expected struct Till with 34 elements"},
        {"an array of thirty-three", till, text(positional(till_object(), kTillOrder, 33)),
         "invalid length 33"},
        {"an array of thirty-five", till,
         [] {
             // Starts from the complete 34 elements, so the one pushed after them is the only
             // thing left to refuse.
             auto a = positional(till_object(), kTillOrder, 34);
             a.push_back(1);
             return text(a);
         }(),
         "trailing"},
        {"null", till, "null", "expected struct Till"},
    });
}

// Calls read_text directly instead of going through refusal_of, because these checks look at the
// values read and not just at whether the text reads.
TEST(TillAnswers, TheTillKeepsTheOffsetAndTheTextReaderRefusesARepeatedKey)
{
    auto till = velto::base::json::read_text<Till>(text(with(till_object(), [](json::object &o) {
        // The fraction .5 is expected back as .500, and the offset stays +02:00 instead of being
        // turned into UTC.
        o["closed_at"] = "2026-12-17T18:00:00.5+02:00";
        o["device_id"] = "67E55044-10B1-426F-9247-BB680E5FE0C8";
        // Null, absent and empty are three different results: notes is null here, timezone is
        // never set and must be absent, and branch_name holds an empty string that counts as a
        // value.
        o["notes"] = nullptr;
        o["branch_name"] = "";
    })));
    ASSERT_TRUE(till) << till.error().message();
    EXPECT_EQ(till_time_text(till->closed_at.value()), "2026-12-17T18:00:00.500+02:00");
    EXPECT_EQ(till->device_id.value().hyphenated(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_TRUE(till->notes.is_null());
    EXPECT_TRUE(till->timezone.is_absent());
    EXPECT_EQ(till->branch_name.get(), std::optional<std::string>(""));

    // The service may name a zero offset with the word UTC; a time without any offset is refused.
    auto utc = velto::base::json::read_text<Till>(text(with(till_object(), [](json::object &o) {
        // The two spellings differ in separator and case, a space with UTC and a small t with utc,
        // yet both are expected back with a capital T and +00:00.
        o["opened_at"] = "2026-12-17 08:00:00 UTC";
        o["flagged_at"] = "2026-12-17t09:00:00utc";
    })));
    ASSERT_TRUE(utc) << utc.error().message();
    EXPECT_EQ(till_time_text(utc->opened_at), "2026-12-17T08:00:00+00:00");
    EXPECT_EQ(till_time_text(utc->flagged_at.value()), "2026-12-17T09:00:00+00:00");
    EXPECT_FALSE(velto::base::json::read_text<Till>(text(
        with(till_object(), [](json::object &o) { o["opened_at"] = "2026-12-17 08:00:00"; }))));

    // A json::object holds a key once, so the repeat has to be made in the text. Inserting at
    // index 1, just after the opening brace, puts a whole "id" member with its comma in front of
    // branch_id, and the till's own id follows later.
    std::string twice = text(till_object());
    twice.insert(1, R"("id":")" + std::string(kTillId) + R"(",)");
    auto repeated = velto::base::json::read_text<Till>(twice);
    // Must stop the test on failure, because the next line asks for an error that a successful
    // read does not have.
    ASSERT_FALSE(repeated);
    EXPECT_NE(repeated.error().message().find("duplicate field `id`"), std::string::npos);
}

TEST(TillAnswers, TheReportNeedsItsEighteenMembersAndReadsItsArrayFormByPosition)
{
    const Reader report = refusal_of<TillReportResponse>;
    auto set = [](const char *key, json::value value) {
        return text(with(report_object(), [&](json::object &o) { o[key] = value; }));
    };
    // Builds the full 39 elements and cuts them from the end. A count above 39 would be filled up
    // with nulls by resize, so the case of forty pushes its own extra element instead.
    auto array_of = [](std::size_t count) {
        auto a = positional(report_object(), kReportOrder, 39);
        a.resize(count);
        return text(a);
    };
    // total_tips takes the full 64-bit range, while held_orders_left_open_total and
    // old_bills_at_close stop at i32. Thirty-three elements are refused with length 36: positions
    // 33 to 35 may be left off, but 36 may not. With twenty the refusal names 20 itself. Unknown
    // keys are passed over, so a till sent as shift leaves till missing. A member that may be
    // absent is still checked when present, which is why a bad total_tax is reported before the
    // missing till.
    run_cases({
        {"the eighteen required members", report, text(report_object()), ""},
        {"missing till", report, text(without(report_object(), {"till"})), "missing field `till`"},
        {"missing cash tips and till", report,
         text(without(report_object(), {"cash_tips", "till"})), "missing field `cash_tips`"},
        {"a bad total tax before a missing till", report,
         text(with(without(report_object(), {"till"}),
                   [](json::object &o) { o["total_tax"] = "x"; })),
         "invalid type"},
        {"till under another key", report,
         text(with(without(report_object(), {"till"}),
                   [](json::object &o) { o["shift"] = till_object(); })),
         "missing field `till`"},
        {"null cash movements", report, set("cash_movements", nullptr), "invalid type"},
        {"null payment summary", report, set("payment_summary", nullptr), "invalid type"},
        {"null order number range", report, set("order_number_range", nullptr), "invalid type"},
        {"null till", report, set("till", nullptr), "invalid type"},
        {"total tips as 1250.0", report, set("total_tips", 1250.0), "invalid type"},
        {"total tips as text", report, set("total_tips", "1250"), "invalid type"},
        {"total tips at the i64 floor", report,
         set("total_tips", std::numeric_limits<int64_t>::min()), ""},
        {"held total past i32", report, set("held_orders_left_open_total", 2147483648LL),
         "invalid value"},
        {"old bills past i32", report, set("old_bills_at_close", 2147483648LL), "invalid value"},
        {"a printed time of a date alone", report, set("printed_at", "2026-12-17"), "RFC 3339"},
        {"a payment row without its total", report,
         set("payment_summary",
             json::array{
                 json::object{{"is_cash", true}, {"order_count", 1}, {"payment_method", "cash"}}}),
         "missing field `total`"},
        {"a cash movement with a null note", report,
         set("cash_movements",
             json::array{with(movement_object(), [](json::object &o) { o["note"] = nullptr; })}),
         "invalid type"},
        {"a null spot view", report, set("spot_views", json::array{nullptr}),
         "expected struct TillSpotView"},
        {"all thirty-nine by position", report, array_of(39), ""},
        {"thirty-eight", report, array_of(38), "invalid length 38"},
        {"thirty-three", report, array_of(33), "invalid length 36"},
        {"twenty: an optional member must be there", report, array_of(20), "invalid length 20"},
        {"forty", report,
         [] {
             auto a = positional(report_object(), kReportOrder, 39);
             a.push_back(0);
             return text(a);
         }(),
         "trailing"},
        {"white space after", report, text(report_object()) + " \n\t", ""},
        {"a second value after", report, text(report_object()) + " {}", "trailing characters"},
        {"empty text", report, "", "EOF"},
    });
}

TEST(TillAnswers, TheReportKeepsNullApartFromAbsentWhereTheServiceDoes)
{
    // A failed read is reported and then replaced by a default report, so the lambda never
    // dereferences an empty result. The message is streamed only when the expectation fails, so
    // error() is not called on a good read.
    auto read = [](json::object object) {
        auto report = till_report_from_text(text(object));
        EXPECT_TRUE(report) << report.error().message();
        return report ? *report : TillReportResponse{};
    };
    const auto plain = read(report_object());
    // held_orders_left_open tells absent from null, whereas spot_views and timezone are plain
    // optionals in which both end up as nullopt. The next block sends null for all three to show
    // the difference.
    EXPECT_TRUE(plain.held_orders_left_open.is_absent());
    EXPECT_EQ(plain.spot_views, std::nullopt);
    EXPECT_EQ(plain.timezone, std::nullopt);

    const auto nulls = read(with(report_object(), [](json::object &o) {
        o["held_orders_left_open"] = nullptr;
        o["spot_views"] = nullptr;
        o["timezone"] = nullptr;
        // Two elements for a record of three positions: "A1" becomes device_code, 4 becomes first,
        // and last must come out absent rather than null because nothing was sent for it.
        o["order_number_range"] = json::array{"A1", 4};
    }));
    EXPECT_TRUE(nulls.held_orders_left_open.is_null());
    EXPECT_EQ(nulls.spot_views, std::nullopt);
    EXPECT_EQ(nulls.order_number_range.device_code.get(), std::optional<std::string>("A1"));
    EXPECT_EQ(nulls.order_number_range.first.get(), std::optional<int32_t>(4));
    EXPECT_TRUE(nulls.order_number_range.last.is_absent());

    const auto filled = read(with(report_object(), [](json::object &o) {
        // Zero is a value of its own and must not be taken for null or absent.
        o["held_orders_left_open"] = 0;
        o["spot_views"] = json::array{spot_view_object()};
        o["cash_movements"] = json::array{with(movement_object(), [](json::object &m) {
            m["corrects_id"] = nullptr;
            // A movement's kind is kept as free text, unlike a till's status, so a word the core
            // has never met must still read and come back unchanged.
            m["kind"] = "something new";
        })};
    }));
    EXPECT_EQ(filled.held_orders_left_open.get(), std::optional<int32_t>(0));
    // These two assertions must come before front(), which may not be called on a missing or empty
    // list.
    ASSERT_TRUE(filled.spot_views);
    ASSERT_EQ(filled.spot_views->size(), 1u);
    EXPECT_TRUE(filled.spot_views->front().printed_at.is_absent());
    ASSERT_EQ(filled.cash_movements.size(), 1u);
    EXPECT_TRUE(filled.cash_movements[0].corrects_id.is_null());
    EXPECT_TRUE(filled.cash_movements[0].corrects_kind.is_absent());
    EXPECT_EQ(filled.cash_movements[0].kind, "something new");
    EXPECT_EQ(till_time_text(filled.printed_at), "2026-12-17T20:00:00+02:00");
}

TEST(TillAnswers, RowsSpotViewsAndLinesReadTheirArrayFormsByPosition)
{
    // Puts the rows inside an otherwise good report, so a refusal can only come from the rows.
    // order_number_range goes through it too, although it is a single record and not a list.
    auto in_report = [](const char *key, json::value rows) {
        return text(with(report_object(), [&](json::object &o) { o[key] = rows; }));
    };
    // The key lists below are named variables because an initializer_list does not own its
    // strings' array; a named list keeps that array alive for as long as the test uses it.
    auto cut = [](json::object object, std::initializer_list<const char *> order,
                  std::size_t count) { return json::value(positional(object, order, count)); };
    // The order is part of what is tested: the reader goes by position, so swapping two names here
    // would send values to the wrong members.
    const std::initializer_list<const char *> movement{
        "amount", "corrects_id", "corrects_kind", "created_at",
        "id",     "kind",        "moved_by_name", "note"};
    const std::initializer_list<const char *> spot{
        "approval_id", "approved_by", "approved_by_name", "branch_id",  "created_at",
        "device_id",   "id",          "printed",          "printed_at", "till_id",
        "viewed_at",   "viewed_by",   "viewed_by_name"};
    const std::initializer_list<const char *> line{"changed_after_close",
                                                   "current_system_total",
                                                   "declared_amount",
                                                   "is_cash",
                                                   "method",
                                                   "note",
                                                   "order_count",
                                                   "payment_method_id",
                                                   "reconciled_at",
                                                   "reconciled_by",
                                                   "status",
                                                   "system_total"};
    const Reader report = refusal_of<TillReportResponse>;
    // One movement element gives length 3, not 1: corrects_id at 1 and corrects_kind at 2 may be
    // left off, and created_at at 3 is the first that may not. Where the last member is required,
    // as with seven movement elements, twelve of a spot view or eleven of a line, the number
    // equals the array's length. A payment row by position is is_cash, order_count, payment_method
    // and total, and a range takes at most three elements.
    run_cases({
        {"a movement of one element", report,
         in_report("cash_movements", json::array{cut(movement_object(), movement, 1)}),
         "invalid length 3, expected struct CashMovementSummaryRow with 8 elements"},
        {"a movement of seven", report,
         in_report("cash_movements", json::array{cut(movement_object(), movement, 7)}),
         "invalid length 7"},
        {"a whole movement", report,
         in_report("cash_movements", json::array{cut(movement_object(), movement, 8)}), ""},
        {"a spot view of twelve", report,
         in_report("spot_views", json::array{cut(spot_view_object(), spot, 12)}),
         "invalid length 12, expected struct TillSpotView with 13 elements"},
        {"a whole spot view", report,
         in_report("spot_views", json::array{cut(spot_view_object(), spot, 13)}), ""},
        {"a spot view missing its branch and id", report,
         in_report("spot_views", json::array{without(spot_view_object(), {"branch_id", "id"})}),
         "missing field `branch_id`"},
        {"a payment row by position", report,
         in_report("payment_summary", json::array{json::array{true, 1, "cash", 500}}), ""},
        {"a range of four", report, in_report("order_number_range", json::array{"A", 1, 2, 3}),
         "trailing"},
        {"a line of eleven", report,
         in_report("reconciliation", json::array{cut(line_object(), line, 11)}),
         "invalid length 11"},
        {"a whole line", report,
         in_report("reconciliation", json::array{cut(line_object(), line, 12)}), ""},
        {"a line missing method and status", report,
         in_report("reconciliation", json::array{without(line_object(), {"method", "status"})}),
         "missing field `method`"},
        {"a line's declared amount past i32", report,
         in_report("reconciliation",
                   json::array{with(line_object(),
                                    [](json::object &o) { o["declared_amount"] = 2147483648LL; })}),
         "invalid value"},
        {"a line's method id that is no UUID", report,
         in_report("reconciliation",
                   json::array{with(line_object(),
                                    [](json::object &o) { o["payment_method_id"] = "card"; })}),
         "UUID parsing failed"},
    });
}

TEST(TillAnswers, TheCloseTillAnswerAndItsWarning)
{
    const Reader close = refusal_of<CloseTillResponse>;
    auto warning = [](json::value value) {
        return text(with(close_object(), [&](json::object &o) { o["last_till_warning"] = value; }));
    };
    // Shows that a negative open_bills_amount is accepted. It is const and shared by several rows,
    // each of which changes its own copy.
    const json::object good_warning{{"is_last_open_till", true},
                                    {"open_bills_amount", -1},
                                    {"open_bills_count", 2},
                                    {"seated_tables_count", 1}};
    // The empty array gives length 1 because position 0, the warning, may be left off, while the
    // lines at position 1 may not; the last row confirms the order as warning, lines, till.
    // 9223372036854775808 is one past the i64 maximum, so it is parsed from text rather than
    // written as a signed literal.
    run_cases({
        {"lines and till", close, text(close_object()), ""},
        {"an extra key", close, text(with(close_object(), [](json::object &o) { o["extra"] = 1; })),
         ""},
        {"null lines", close,
         text(with(close_object(), [](json::object &o) { o["reconciliation"] = nullptr; })),
         "invalid type"},
        {"null till", close,
         text(with(close_object(), [](json::object &o) { o["till"] = nullptr; })), "invalid type"},
        {"neither lines nor till", close, "{}", "missing field `reconciliation`"},
        {"a warning", close, warning(good_warning), ""},
        {"a warning past i64", close,
         warning(with(
             good_warning,
             [](json::object &o) { o["open_bills_amount"] = json::parse("9223372036854775808"); })),
         "invalid"},
        {"a warning of 12.5", close,
         warning(with(good_warning, [](json::object &o) { o["open_bills_amount"] = 12.5; })),
         "invalid type"},
        {"a warning without seated tables", close,
         warning(without(good_warning, {"seated_tables_count"})),
         "missing field `seated_tables_count`"},
        {"an empty array", close, "[]",
         "invalid length 1, expected struct CloseTillResponse with 3 elements"},
        {"three elements, the first null", close,
         text(json::array{nullptr, json::array{}, till_object()}), ""},
    });

    // This reads through the text entry point and the next through the value one, so each of the
    // two named functions is called as well as the generic readers behind refusal_of.
    auto null_warning = close_till_response_from_text(warning(nullptr));
    ASSERT_TRUE(null_warning);
    EXPECT_TRUE(null_warning->last_till_warning.is_null());
    auto no_warning = close_till_response_from_value(close_object());
    ASSERT_TRUE(no_warning);
    EXPECT_TRUE(no_warning->last_till_warning.is_absent());
    // close_object carries one line, and the size must be confirmed before the line at index 0 is
    // used.
    ASSERT_EQ(no_warning->reconciliation.size(), 1u);
    EXPECT_EQ(till_time_text(no_warning->reconciliation[0].reconciled_at),
              "2026-12-17T21:00:00+02:00");
}

TEST(TillAnswers, StaffRolesAreTheSixNames)
{
    EXPECT_EQ(staff_role_of("kitchen"), StaffRole::kitchen);
    EXPECT_EQ(staff_role_of("branch_manager"), StaffRole::branch_manager);
    // A name that is only part of a known one is not matched: "manager" gives nothing although
    // "branch_manager" is a role.
    EXPECT_EQ(staff_role_of("manager"), std::nullopt);
    // Takes each role in the name table to its text and back. Two roles sharing a text would fail
    // here, since the text could lead back to only one of them.
    for (const auto &[role, name] : velto::base::json::EnumNames<StaffRole>::values)
        EXPECT_EQ(staff_role_of(staff_role_text(role)), role) << name;
}
