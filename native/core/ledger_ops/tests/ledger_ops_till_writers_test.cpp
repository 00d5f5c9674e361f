// The till report and the close-till answer written back as JSON: the members in the records'
// order, absent members left out and null ones written as null, the compact layout, the written
// forms of texts, ids, times and 64-bit figures, and each text read back as the record it came
// from.
#include "core/ledger_ops/tests/till_keys.h"
#include "core/ledger_ops/till_answers.h"

#include "base/json_reader.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace velto::core;
namespace json = boost::json;

namespace till_writers_tests {
namespace {

// The ids are in the form the writer gives back, lower case with hyphens, so a test can use the
// same characters as input and as expected text.
const char *const kTillId = "00000000-0000-4000-8000-000000000001";
const char *const kBranchId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const char *const kTellerId = "11111111-2222-4333-8444-555555555555";

// The smallest till the reader takes: the eleven members that must be present, with no three-state
// one. Tests add or replace single members on a fresh copy, so a value changed here also changes
// the literal text expected by the first test.
json::object required_till()
{
    return {{"branch_id", kBranchId},
            {"disagreement_count", 0},
            {"id", kTillId},
            {"opened_at", "2026-12-17T09:00:00+02:00"},
            {"opened_while_another_open", false},
            {"opening_cash", 500},
            {"opening_cash_was_edited", false},
            {"status", "open"},
            {"teller_id", kTellerId},
            {"teller_name", "Mona"},
            {"verification", "server"}};
}

// A value for each of the till's 23 three-state members.
json::object till_values()
{
    // Each value is already in its written form (hyphenated lower-case ids, times without a
    // fraction, zero offset as Z), because the three-state test builds its expected text by
    // serialising these values as they stand. An id in capitals here would read well and then fail
    // the text search. The figures agree with each other too: 1200 declared less 1450 in the
    // system gives -250.
    return {{"branch_name", "Zamalek"},
            {"cash_discrepancy", -250},
            {"closed_at", "2026-12-17T18:00:00+02:00"},
            {"closed_by", kTellerId},
            {"closing_cash_declared", 1200},
            {"closing_cash_system", 1450},
            {"device_code", "POS-2"},
            {"device_id", "22222222-2222-4333-8444-555555555555"},
            {"device_label", "Front counter"},
            {"flagged_at", "2026-12-17T18:05:00Z"},
            {"force_close_reason", "left open"},
            {"force_closed_at", "2026-12-17T23:00:00+02:00"},
            {"force_closed_by", "33333333-2222-4333-8444-555555555555"},
            {"held_orders_left_open", 2},
            {"held_orders_left_open_total", 9000},
            {"notes", "float short"},
            {"old_bills_at_close", 1},
            {"open_bills_at_close", 3},
            {"opening_cash_edit_reason", "miscounted"},
            {"opening_cash_original", 450},
            {"other_till_id", "44444444-2222-4333-8444-555555555555"},
            {"reconciliation_status", "disagreed"},
            {"timezone", "Africa/Cairo"}};
}

json::object full_till()
{
    // None of the 23 keys is among the eleven, so the loop appends each one after them and the
    // object ends with 34 members out of key order: branch_name follows verification. The sorted
    // order a test finds in the text is therefore the writer's work, not the input's.
    json::object till = required_till();
    for (const auto &member : till_values())
        till[member.key()] = member.value();
    return till;
}

// A line without its note, declared amount, reconciling person or payment method id, which may be
// absent. The system total is the same 900 at the check and now, in keeping with
// changed_after_close being false.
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

// The eight required members of a spot view. The approval members, the device id and the printing
// time are left out, so a test adds only those it wants null or set.
json::object spot_view_object()
{
    return {{"branch_id", kBranchId},
            {"created_at", "2026-12-17T12:00:00Z"},
            {"id", "55555555-2222-4333-8444-555555555555"},
            {"printed", false},
            {"till_id", kTillId},
            {"viewed_at", "2026-12-17T12:00:00+02:00"},
            {"viewed_by", kTellerId},
            {"viewed_by_name", "Mona"}};
}

// The report's 18 required members.
json::object required_report()
{
    // The three lists are empty and the number range is an empty object, yet all four keys are
    // here: required means the key must be present, not that it holds anything. The
    // order_number_range, reconciliation and till keys come last, as in the record.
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
            {"till", required_till()}};
}

json::object full_report()
{
    // The 18 required members plus 19 figures, the time zone and the spot views give all 39 keys
    // of the report. The array-form test looks up every key with at(), which throws on a missing
    // one, so a member added to the record needs a value here too.
    json::object report = required_report();
    // One small number serves every key in the list because it fits both the 64-bit figures and
    // the 32-bit held-order and bill counts.
    for (const char *key :
         {"cash_in_refunded_sales", "refunds_issued_amount", "refunds_issued_cash",
          "refunds_issued_count", "refunds_issued_service_charge", "refunds_issued_tax",
          "service_charge_waived_amount", "service_charge_waived_count", "staff_drinks_count",
          "staff_drinks_overspent_count", "standard_float", "suggested_safe_drop",
          "total_service_charge", "total_tax", "as_of_seq", "held_orders_left_open",
          "held_orders_left_open_total", "old_bills_at_close", "open_bills_at_close"})
        report[key] = 7;
    report["timezone"] = "Africa/Cairo";
    report["spot_views"] = json::array{spot_view_object()};
    // Here the empty list of the bare report is replaced. The movement carries a null corrects_id
    // and no corrects_kind, so the full report also takes a null and an absent three-state member
    // through the round trip.
    report["cash_movements"] = json::array{json::object{{"amount", -300},
                                                        {"corrects_id", nullptr},
                                                        {"created_at", "2026-12-17T13:00:00Z"},
                                                        {"id", kTellerId},
                                                        {"kind", "pay_out"},
                                                        {"moved_by_name", "Mona"},
                                                        {"note", ""}}};
    report["payment_summary"] = json::array{json::object{
        {"is_cash", true}, {"order_count", 4}, {"payment_method", "cash"}, {"total", 2000}}};
    report["order_number_range"] = json::object{{"device_code", "POS-2"}, {"first", 1}};
    report["reconciliation"] = json::array{line_object()};
    // The bare till is replaced by the one with all 34 members, so the nested record is written in
    // full as well.
    report["till"] = full_till();
    return report;
}

TillReportResponse report_of(const json::value &value)
{
    // The helper returns a value, so it can't use ASSERT, which leaves by a plain return. A failed
    // read is recorded by EXPECT and the test goes on with a default report. The message is
    // evaluated only when the expectation fails, so error() is not asked of a good result.
    auto report = till_report_from_value(value);
    EXPECT_TRUE(report) << report.error().message();
    return report ? *report : TillReportResponse{};
}

Till till_of(const json::value &value)
{
    // The same pattern as report_of, but straight through the record layer, since a till on its
    // own has no reader among the till answers.
    auto till = velto::base::json::read_value<Till>(value);
    EXPECT_TRUE(till) << till.error().message();
    return till ? *till : Till{};
}

std::string till_text(const Till &till)
{
    return velto::base::json::write_text(till);
}

// The keys of an object's text in the order written.
std::vector<std::string> keys_of(const std::string &text)
{
    std::vector<std::string> keys;
    // The parsed value needs a name: the loop runs over the reference that as_object() returns,
    // which would not keep a temporary alive. Boost.JSON iterates an object in insertion order, so
    // the keys come out as they stood in the text. Only the outermost keys are collected, not
    // those of nested records.
    const json::value parsed = json::parse(text);
    for (const auto &member : parsed.as_object())
        keys.emplace_back(member.key());
    return keys;
}

// The written report read back by the text reader and by the parsed-value reader.
void expect_reads_back(const TillReportResponse &report)
{
    // Both readers are tried on the same text because they take different paths, one straight from
    // the characters and one through a parsed value. Comparing records shows nothing was lost;
    // writing the reread record again and comparing bytes shows that the text is stable. The
    // ASSERTs leave this helper only, and the calling test continues.
    const std::string text = till_report_to_json(report);
    auto from_text = till_report_from_text(text);
    ASSERT_TRUE(from_text) << from_text.error().message() << "\n" << text;
    EXPECT_TRUE(*from_text == report) << text;
    auto from_value = till_report_from_value(json::parse(text));
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_TRUE(*from_value == report) << text;
    EXPECT_EQ(till_report_to_json(*from_text), text);
}

} // namespace

// The whole text is spelled out, so order, spacing, quoting and the absence of the 23 other keys
// are all checked by one comparison. The later till tests search for pieces only.
TEST(TillWriters, ATillWithNoThreeStateMemberWritesItsElevenInOrderAndCompact)
{
    const Till till = till_of(required_till());
    EXPECT_EQ(till_text(till),
              R"({"branch_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","disagreement_count":0,)"
              R"("id":"00000000-0000-4000-8000-000000000001",)"
              R"("opened_at":"2026-12-17T09:00:00+02:00","opened_while_another_open":false,)"
              R"("opening_cash":500,"opening_cash_was_edited":false,"status":"open",)"
              R"("teller_id":"11111111-2222-4333-8444-555555555555","teller_name":"Mona",)"
              R"("verification":"server"})");
    auto back = velto::base::json::read_text<Till>(till_text(till));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == till);
}

TEST(TillWriters, EachThreeStateTillMemberIsLeftOutWrittenNullOrWrittenAndReadsBack)
{
    // The whole till in the record's order first.
    const Till full = till_of(full_till());
    // 11 required and 23 three-state members make 34. The count is asserted first because a sorted
    // list with a member missing would still pass the order check. std::string compares by bytes,
    // so held_orders_left_open sorts before held_orders_left_open_total, its own prefix extended.
    const std::vector<std::string> written = keys_of(till_text(full));
    ASSERT_EQ(written.size(), 34u);
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));

    // One member at a time is put through its three states on an otherwise bare till, so a wrong
    // presence rule is reported under the key it belongs to.
    for (const auto &member : till_values()) {
        const std::string key(member.key());
        SCOPED_TRACE(key);
        json::object with_null = required_till();
        with_null[key] = nullptr;
        json::object with_value = required_till();
        with_value[key] = member.value();
        // For cash_discrepancy the three expectations are no key at all, "cash_discrepancy":null
        // and "cash_discrepancy":-250. An empty expected string marks the absent state, since the
        // other two always hold at least the quoted key.
        const struct
        {
            const char *state;
            json::object object;
            std::string expected; // the member as written, "" when left out
        } states[] = {
            {"absent", required_till(), ""},
            {"null", with_null, "\"" + key + "\":null"},
            {"a value", with_value, "\"" + key + "\":" + json::serialize(member.value())},
        };
        for (const auto &state : states) {
            SCOPED_TRACE(state.state);
            const Till till = till_of(state.object);
            const std::string text = till_text(till);
            if (state.expected.empty()) {
                // The key is searched with both quotes. Without them closed_by would be found
                // inside force_closed_by, and status inside reconciliation_status.
                EXPECT_EQ(text.find("\"" + key + "\""), std::string::npos) << text;
            } else {
                EXPECT_NE(text.find(state.expected), std::string::npos) << text;
            }
            // A member that is left out has to take its comma with it; none of the sample values
            // contains two commas in a row, so a pair could come only from the separators.
            EXPECT_EQ(text.find(",,"), std::string::npos) << text;
            auto back = velto::base::json::read_text<Till>(text);
            ASSERT_TRUE(back) << back.error().message();
            // Equality keeps absent and null apart, so a null that came back as absent would fail
            // here even though neither holds a value.
            EXPECT_TRUE(*back == till) << text;
        }
    }
}

TEST(TillWriters, TextsIdsTimesAndEnumerationsTakeTheirWrittenForms)
{
    const struct
    {
        const char *name;
        const char *key;
        json::value read;
        const char *written;
    } cases[] = {
        {"quote, backslash, line break and control characters escaped, the solidus and Arabic "
         "kept",
         "teller_name", "a\"b\\c\nd\te\x01\x1f/\xd9\x85\xd9\x86\xd9\x89",
         R"("teller_name":"a\"b\\c\nd\te\u0001\u001f/منى")"},
        {"backspace, form feed and carriage return", "notes", "\b\f\r", R"("notes":"\b\f\r")"},
        {"an id in capitals inside braces", "device_id", "{22222222-AAAA-4333-8444-BBBBBBBBBBBB}",
         R"("device_id":"22222222-aaaa-4333-8444-bbbbbbbbbbbb")"},
        {"a plain id", "closed_by", "22222222aaaa43338444bbbbbbbbbbbb",
         R"("closed_by":"22222222-aaaa-4333-8444-bbbbbbbbbbbb")"},
        {"a zero offset ends in Z", "closed_at", "2026-12-17T18:00:00+00:00",
         R"("closed_at":"2026-12-17T18:00:00Z")"},
        {"an offset keeps its local time", "closed_at", "2026-12-17T18:00:00+02:00",
         R"("closed_at":"2026-12-17T18:00:00+02:00")"},
        {"half a second is three digits", "closed_at", "2026-12-17T18:00:00.5Z",
         R"("closed_at":"2026-12-17T18:00:00.500Z")"},
        {"microseconds are six", "flagged_at", "2026-12-17T18:00:00.000120-05:30",
         R"("flagged_at":"2026-12-17T18:00:00.000120-05:30")"},
        {"nanoseconds are nine", "flagged_at", "2026-12-17T18:00:00.000000001Z",
         R"("flagged_at":"2026-12-17T18:00:00.000000001Z")"},
        {"a lower-case t and z read, T and Z written", "opened_at", "2026-12-17t09:00:00z",
         R"("opened_at":"2026-12-17T09:00:00Z")"},
        {"a space read, T written", "opened_at", "2026-12-17 09:00:00+02:00",
         R"("opened_at":"2026-12-17T09:00:00+02:00")"},
        {"the smallest 32-bit discrepancy", "cash_discrepancy", -2147483648LL,
         R"("cash_discrepancy":-2147483648)"},
        {"the largest 64-bit disagreement count", "disagreement_count",
         std::numeric_limits<int64_t>::max(), R"("disagreement_count":9223372036854775807)"},
        {"the smallest 64-bit disagreement count", "disagreement_count",
         std::numeric_limits<int64_t>::min(), R"("disagreement_count":-9223372036854775808)"},
        {"force closed", "status", "force_closed", R"("status":"force_closed")"},
        {"a status in its object form", "status", json::object{{"closed", nullptr}},
         R"("status":"closed")"},
        {"verified by a peer", "verification", "lan", R"("verification":"lan")"},
        {"data from before verification", "verification", "legacy", R"("verification":"legacy")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        json::object object = required_till();
        // Replaces the value where the bare till already has the key, such as status, and adds the
        // member where it has not, such as notes.
        object[c.key] = c.read;
        const Till till = till_of(object);
        const std::string text = till_text(till);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        // The second read starts from the normalised text, not from the input. Equality therefore
        // says that the written form stands for the same record, even where the characters differ,
        // as with an id given inside braces.
        auto back = velto::base::json::read_text<Till>(text);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_TRUE(*back == till) << text;
    }
}

TEST(TillWriters, TheReportWritesItsMembersInTwoAlphabeticalRuns)
{
    const TillReportResponse full = report_of(full_report());
    // The expected order comes from the shared key list and not from sorting: as_of_seq follows
    // voided_amount, so the 39 keys form a run of 31 and then a run of 8, and one sorted check
    // over them all would fail.
    const std::vector<std::string> expected(velto::core::testing::kTillReportKeys.begin(),
                                            velto::core::testing::kTillReportKeys.end());
    const std::string text = till_report_to_json(full);
    EXPECT_EQ(keys_of(text), expected);
    // Compact: the text is its own compact serialisation.
    EXPECT_EQ(json::serialize(json::parse(text)), text);
    expect_reads_back(full);

    // The required members alone: every optional and three-state member left out.
    const TillReportResponse bare = report_of(required_report());
    const std::string bare_text = till_report_to_json(bare);
    EXPECT_EQ(keys_of(bare_text).size(), 18u);
    // In the record as_of_seq and the four held-order and bill members stand between voided_amount
    // and order_number_range. Finding these two side by side shows that all five were left out.
    // The range has no member set and is still written, as {}, because its key is required.
    EXPECT_NE(bare_text.find(R"("voided_amount":0,"order_number_range":{},"reconciliation":[],)"),
              std::string::npos)
        << bare_text;
    EXPECT_NE(bare_text.find(R"("payment_summary":[],"printed_at")"), std::string::npos);
    // An empty required list is written as [] and not left out; the key that follows shows that
    // nothing came between.
    EXPECT_NE(bare_text.find(R"("cash_movements":[],"cash_movements_in")"), std::string::npos);
    expect_reads_back(bare);
}

TEST(TillWriters, TheReportsOwnMembersKeepTheirPresence)
{
    // Starts from the bare report and sets the listed members, replacing a required one or adding
    // an optional one. A nullptr in the list puts the key in with a null value, which is a
    // different input from not naming the key; an empty list gives the bare report itself.
    const auto report_with = [](std::initializer_list<std::pair<const char *, json::value>> set) {
        json::object object = required_report();
        for (const auto &[key, value] : set)
            object[key] = value;
        return object;
    };
    // The present pieces run over neighbouring keys, so one piece proves a value, its place and
    // what was left out between: as_of_seq 12, held_orders_left_open null and then
    // order_number_range leave no room for the other three. The missing keys are searched in the
    // whole text, nested records included, so a key used elsewhere can't be listed. That is why
    // the unprinted spot view is shown by "printed":false followed by "till_id": the report has a
    // printed_at of its own.
    const struct
    {
        const char *name;
        json::object report;
        std::vector<std::string> present;
        std::vector<std::string> missing;
    } cases[] = {
        {"held orders null, bills absent",
         report_with({{"as_of_seq", 12}, {"held_orders_left_open", nullptr}}),
         {R"("as_of_seq":12,"held_orders_left_open":null,"order_number_range")"},
         {"held_orders_left_open_total", "old_bills_at_close", "open_bills_at_close"}},
        {"held orders 0 is written",
         report_with({{"held_orders_left_open", 0}, {"open_bills_at_close", nullptr}}),
         {R"("held_orders_left_open":0,"open_bills_at_close":null,"order_number_range")"},
         {"as_of_seq"}},
        {"no sequence and no held members",
         report_with({}),
         {R"("voided_amount":0,"order_number_range")"},
         {"as_of_seq"}},
        {"a null optional figure and time zone are left out",
         report_with({{"timezone", nullptr}, {"total_tax", nullptr}}),
         {},
         {"timezone", "total_tax"}},
        {"no spot views leaves the key out",
         report_with({{"spot_views", nullptr}}),
         {},
         {"spot_views"}},
        {"an empty list of spot views",
         report_with({{"spot_views", json::array()}}),
         {R"("safe_drops":0,"spot_views":[],"total_payments")"},
         {}},
        {"a spot view with its printed time null",
         report_with(
             {{"spot_views", json::array{json::object{{"branch_id", kBranchId},
                                                      {"created_at", "2026-12-17T12:00:00Z"},
                                                      {"id", kTillId},
                                                      {"printed", true},
                                                      {"printed_at", nullptr},
                                                      {"till_id", kTillId},
                                                      {"viewed_at", "2026-12-17T12:00:00+02:00"},
                                                      {"viewed_by", kTellerId},
                                                      {"viewed_by_name", "Mona"},
                                                      {"approved_by", nullptr}}}}}),
         {R"("spot_views":[{"approved_by":null,"branch_id":")",
          R"("printed":true,"printed_at":null,"till_id")"},
         {"approval_id", "approved_by_name"}},
        {"a spot view without its printed time",
         report_with({{"spot_views", json::array{spot_view_object()}}}),
         {R"("printed":false,"till_id")"},
         {"approval_id", "approved_by"}},
        {"a movement correcting nothing, of a null kind",
         report_with({{"cash_movements",
                       json::array{json::object{{"amount", 1},
                                                {"corrects_kind", nullptr},
                                                {"created_at", "2026-12-17T13:00:00.25+02:00"},
                                                {"id", kTillId},
                                                {"kind", "pay_in"},
                                                {"moved_by_name", "Mona"},
                                                {"note", "n"}}}}}),
         {R"("cash_movements":[{"amount":1,"corrects_kind":null,)"
          R"("created_at":"2026-12-17T13:00:00.250+02:00","id")"},
         {"corrects_id"}},
        {"payment rows in their order, 64-bit figures in full",
         report_with(
             {{"payment_summary",
               json::array{json::object{{"total", std::numeric_limits<int64_t>::min()},
                                        {"payment_method", "card"},
                                        {"order_count", std::numeric_limits<int64_t>::max()},
                                        {"is_cash", false}},
                           json::object{{"is_cash", true},
                                        {"order_count", 0},
                                        {"payment_method", "cash"},
                                        {"total", 5}}}},
              {"cash_adjustments", std::numeric_limits<int64_t>::min()},
              {"as_of_seq", std::numeric_limits<int64_t>::max()}}),
         {R"({"cash_adjustments":-9223372036854775808,)",
          R"("payment_summary":[{"is_cash":false,"order_count":9223372036854775807,)"
          R"("payment_method":"card","total":-9223372036854775808},)"
          R"({"is_cash":true,"order_count":0,"payment_method":"cash","total":5}],)",
          R"("as_of_seq":9223372036854775807,)"},
         {}},
        {"a range with only its last number",
         report_with({{"order_number_range", json::object{{"last", 41}}}}),
         {R"("order_number_range":{"last":41},)"},
         {}},
        {"a range with a null device code",
         report_with({{"order_number_range",
                       json::object{{"device_code", nullptr}, {"first", -2147483648LL}}}}),
         {R"("order_number_range":{"device_code":null,"first":-2147483648},)"},
         {}},
        {"a line with a null note and no declared amount",
         report_with({{"reconciliation", json::array{[] {
                           // The line is built in a lambda called on the spot, because members
                           // have to be changed on a copy in the middle of an initialiser.
                           json::object line = line_object();
                           // Null is kept for a three-state member, so the text has "note":null
                           // between method and order_count, while declared_amount, never set,
                           // does not appear.
                           line["note"] = nullptr;
                           // The id is given in capitals and the time below with a zero offset, so
                           // the nested line shows the same normalising as the till: lower-case
                           // letters and a final Z.
                           line["reconciled_by"] = "AAAAAAAA-2222-4333-8444-555555555555";
                           line["reconciled_at"] = "2026-12-17T19:00:00+00:00";
                           return line;
                       }()}}}),
         {R"("reconciliation":[{"changed_after_close":false,"current_system_total":900,)"
          R"("is_cash":true,"method":"cash","note":null,"order_count":3,)"
          R"("reconciled_at":"2026-12-17T19:00:00Z",)"
          R"("reconciled_by":"aaaaaaaa-2222-4333-8444-555555555555","status":"checked",)"
          R"("system_total":900}],"till")"},
         {"declared_amount", "payment_method_id"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TillReportResponse report = report_of(c.report);
        const std::string text = till_report_to_json(report);
        // Both loops use EXPECT, so one run reports every piece that is missing and every key that
        // should not be there, each with the whole text.
        for (const std::string &piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
        for (const std::string &key : c.missing)
            EXPECT_EQ(text.find("\"" + key + "\""), std::string::npos) << key << "\n" << text;
        // Reading back also covers what the pieces don't name, such as a null time zone that
        // became none on the first read and has to stay none on the second.
        expect_reads_back(report);
    }
}

TEST(TillWriters, TheReportReadInItsArrayFormIsWrittenAsAnObject)
{
    const json::object object = full_report();
    // In the array form a member is known by its position alone, so the values must be pushed in
    // the key list's order and none skipped: a gap would move every later value to the wrong
    // member. The full report is used because it has a value for each key. Only the outer record
    // is turned into an array; the rows and the till inside stay objects.
    json::array positional;
    for (const char *key : velto::core::testing::kTillReportKeys)
        positional.push_back(object.at(key));
    const TillReportResponse from_array = report_of(positional);
    // Comparing with the text made from the object form shows that each position reached the right
    // member. The first character shows that the input's form is not carried over to the output.
    EXPECT_EQ(till_report_to_json(from_array), till_report_to_json(report_of(object)));
    EXPECT_EQ(till_report_to_json(from_array).front(), '{');
}

TEST(TillWriters, TheCloseTillAnswerWritesItsWarningByPresenceAndItsMembersAsTheReportDoes)
{
    const json::object full = full_report();
    // The pointer gives the three states of the warning: no pointer leaves the key out, a pointer
    // to a null value sends null, and a pointer to an object sends the warning. The key is added
    // last here, while the record writes it first, so its place in the text is the writer's doing.
    const auto answer_with = [&](const json::value *warning) {
        json::object object{{"reconciliation", full.at("reconciliation")},
                            {"till", full.at("till")}};
        if (warning)
            object["last_till_warning"] = *warning;
        auto answer = close_till_response_from_value(object);
        EXPECT_TRUE(answer) << answer.error().message();
        return answer ? *answer : CloseTillResponse{};
    };
    // Both values are named because the case table stores their addresses; they have to live until
    // the loop is done.
    const json::value null_warning = nullptr;
    // The smallest 64-bit amount is written as a subtraction because the minus sign is not part of
    // a literal, and 9223372036854775808 alone does not fit a long long.
    const json::value warning = json::object{{"is_last_open_till", true},
                                             {"open_bills_amount", -9223372036854775807LL - 1},
                                             {"open_bills_count", 2},
                                             {"seated_tables_count", 1}};
    const struct
    {
        const char *name;
        const json::value *warning;
        const char *starts;
    } cases[] = {
        {"no warning", nullptr, R"({"reconciliation":[)"},
        {"a null warning", &null_warning, R"({"last_till_warning":null,"reconciliation":[)"},
        {"a warning", &warning,
         R"({"last_till_warning":{"is_last_open_till":true,)"
         R"("open_bills_amount":-9223372036854775808,"open_bills_count":2,)"
         R"("seated_tables_count":1},"reconciliation":[)"},
    };
    const std::string report_text = till_report_to_json(report_of(full));
    // Reconciliation and till are the last two members of the report and of the answer alike, so
    // everything from this key to the closing brace must be the same in both texts. The search
    // includes the closing quote and the colon, which keeps reconciliation_status from matching.
    const std::string members = report_text.substr(report_text.find(R"("reconciliation":)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CloseTillResponse answer = answer_with(c.warning);
        const std::string text = close_till_response_to_json(answer);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
        // The lines and the till, byte for byte as inside a report of the same records.
        ASSERT_GE(text.size(), members.size());
        // The subtraction is unsigned, so the size is asserted before it: for a text shorter than
        // the expected tail it would wrap round to a huge position, and substr would throw.
        EXPECT_EQ(text.substr(text.size() - members.size()), members) << text;
        auto back = close_till_response_from_text(text);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_TRUE(*back == answer) << text;
    }
}

} // namespace till_writers_tests
