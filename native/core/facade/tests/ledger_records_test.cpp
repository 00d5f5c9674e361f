// The ledger's stored records: the till record's keyed and positional forms with their refusal
// texts, and the local till write that stores one.
#include "core/testing/store_test_support.h"

#include "core/facade/cart.h"
#include "core/ledger/approval.h"
#include "core/ledger/deal_line.h"
#include "core/ledger/local_till.h"
#include "core/ledger/order_items.h"
#include "core/ledger/replay_approval.h"
#include "core/ledger/rows.h"
#include "core/ledger/till_record.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// In the keyed form `id` alone is enough: every member left out takes its default, and a member
// the record does not know is skipped, whatever its value looks like.
TEST(TillRecordForm, ReadsKeyedAndPositionalFormsWithTheirDefaults)
{
    auto only_id = till_record_from_text(R"({"id":"t1","Status":"closed","spot_views":[{"a":1}]})");
    ASSERT_TRUE(only_id) << only_id.error().message();
    EXPECT_EQ(only_id->status, "open"); // "Status" is another member
    EXPECT_EQ(only_id->opening_cash, 0);
    EXPECT_FALSE(only_id->closed_at);
    // Writing is fuller than reading: all 27 members come out, an unset `closed_at` as null, while
    // the unknown `spot_views` is gone. Reading that value back gives an equal record, so nothing
    // the record holds is lost on the way through.
    const auto written = till_record_to_value(*only_id);
    EXPECT_EQ(written.as_object().size(), 27u);
    EXPECT_TRUE(written.at("closed_at").is_null());
    EXPECT_FALSE(written.as_object().contains("spot_views"));
    EXPECT_EQ(till_record_from_value(written), only_id);

    // Positions follow the member order, `id` first and `branch_id` second. The array may stop
    // early, and the members past its end take the same defaults as in the keyed form.
    auto positional = till_record_from_text(R"(["t2","b"])");
    ASSERT_TRUE(positional);
    EXPECT_EQ(positional->branch_id, "b");
    EXPECT_EQ(positional->status, "open");

    // An empty text is a value of its own and must not be swapped for the default on reading or
    // writing. A negative opening cash is likewise taken as it stands.
    auto empty_zone = till_record_from_text(R"({"id":"t","timezone":"","opening_cash":-500})");
    ASSERT_TRUE(empty_zone);
    EXPECT_EQ(empty_zone->timezone, "");
    EXPECT_EQ(empty_zone->opening_cash, -500);
    EXPECT_EQ(till_record_to_value(*empty_zone).at("timezone"), "");
}

// Each expected text is looked for inside the message, so the reader may add position or context
// around it, but the quoted part must stay word for word.
TEST(TillRecordForm, RefusesWithTheRecordLayersTexts)
{
    // The numeric cases separate form from range: 12.5 is the wrong type for an integer, while
    // 9223372036854775808 is an integer one past the int64 maximum and so a wrong value. An empty
    // array fails at element 0, because `id` has no default.
    const std::pair<const char *, const char *> kCases[] = {
        {R"({})", "missing field `id`"},
        {R"({"id":5})", "invalid type: integer `5`, expected a string"},
        // A mistyped member is met before the end of the object tells that id is missing.
        {R"({"status":null})", "invalid type: null, expected a string"},
        {R"({"id":"t","opening_cash":12.5})", "invalid type: floating point `12.5`"},
        {R"({"id":"t","opening_cash":9223372036854775808})", "invalid value: integer"},
        {R"({"id":"t","opening_cash_was_edited":1})", "expected a boolean"},
        {R"({"id":"t","id":"u"})", "duplicate field `id`"},
        {R"("t")", "expected struct TillRecord"},
        {R"([])", "invalid length 0, expected struct TillRecord with 27 elements"},
    };
    // The ASSERT ends the whole test at the first text that is read after all, since there would
    // be no error to look into on the next line.
    for (const auto &[text, expected] : kCases) {
        auto read = till_record_from_text(text);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().message().find(expected), std::string::npos)
            << text << " gave " << read.error().message();
    }
    // Optional members take null as none.
    auto nulls = till_record_from_text(R"({"id":"t","closing_cash_declared":null})");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->closing_cash_declared);
}

// GoogleTest builds a new fixture object for each test, and SetUp opens `store_` before the body
// runs. The helpers agree on one till, id "t", so that a queued close and a stored record meet on
// the same row.
class LocalTill : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    // Puts a close of till "t" into the outbox by plain SQL, so the ledger has something to find
    // without a real close being made. The caller picks the queue status; the declared cash of 70
    // inside `request` is the figure a fold has to bring into the record.
    void queue_close(const char *status)
    {
        sql_exec(*store_, std::string("INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                      "event_at, enqueued_at, status, entity_type, entity_id) "
                                      "VALUES ('c', 'close_till', 'k', "
                                      "'{\"request\":{\"closing_cash_declared\":70}}', 'ev', "
                                      "'q', '")
                              + status + "', 'till', 't')");
    }
    // The record handed to the till write. Its id must match the `entity_id` in `queue_close`, and
    // its status keeps the default "open", which lets the tests tell it from a row that has been
    // closed.
    TillRecord record()
    {
        TillRecord r;
        r.id = "t";
        r.branch_id = "b";
        r.opening_cash = 500;
        return r;
    }
    std::shared_ptr<Store> store_;
};

TEST_F(LocalTill, ANewTillIsAServerCopyWithAllItsMembers)
{
    // Collects one topic list per announcement, so the comparison below checks both that there was
    // exactly one announcement and that it named only "tills".
    std::vector<std::vector<std::string>> heard;
    auto listening = store_->changes().listen([&](const std::vector<std::string> &topics) {
        heard.push_back(topics);
        // Announced after the commit, with the store free for the listener.
        EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM ledger_tills"), 1);
    });
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    EXPECT_EQ(heard, std::vector<std::vector<std::string>>{{"tills"}});
    // In SQLite a NULL joined with || makes the whole text NULL, so `srv_raw` goes in as an IS
    // NULL test. The result reads: origin server, sequence 0, not acked, opening cash 500, and 1
    // for no stashed server copy.
    EXPECT_EQ(text("SELECT origin || '/' || srv_seq || '/' || acked || '/' || opening_cash || '/' "
                   "|| (srv_raw IS NULL) FROM ledger_tills"),
              "server/0/0/500/1");
    // json_each gives one row per top-level member, so 27 means `raw` holds the full written form,
    // with unset members present as null.
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM json_each((SELECT raw FROM ledger_tills))"),
              27);
    // The id goes into the key with its letter case unchanged.
    EXPECT_EQ(till_close_result_key("AbC"), "till:close_result:AbC");
}

// A second write for the same id replaces the record's content but not the columns `srv_seq` and
// `acked`, which belong to the row and are not part of the record.
TEST_F(LocalTill, AnExistingRowKeepsItsFeedMarks)
{
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    // Both marks are moved away from the 0 that a new row starts with; otherwise a write that
    // reset them would go unnoticed.
    sql_exec(*store_, "UPDATE ledger_tills SET srv_seq=12, acked=1");
    auto changed = record();
    changed.status = "closed";
    ASSERT_TRUE(ledger_store_local_till(*store_, changed));
    EXPECT_EQ(text("SELECT status || '/' || srv_seq || '/' || acked FROM ledger_tills"),
              "closed/12/1");
}

// With a close still queued, the row on show must not fall back to open. The incoming record goes
// to `srv_raw` instead, while `status` and `origin` stay as the local write left them.
TEST_F(LocalTill, AQueuedCloseKeepsTheLocalViewAndStashesTheRecord)
{
    {
        // The inner block limits the lock to this one write: it is released before the helpers
        // below use the store again. `db` is declared after `l` and so is destroyed before the
        // lock goes.
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_write_row(
            db, "till", "t", json::parse(R"({"id":"t","status":"closed"})"), WriteOrigin::Local));
    }
    // The close must be in the outbox before the record is stored, because it is what makes the
    // write stash the record rather than replace the row.
    queue_close("pending");
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    EXPECT_EQ(text("SELECT status || '/' || origin || '/' || json_extract(srv_raw, '$.status') "
                   "FROM ledger_tills"),
              "closed/local/open");
}

// Here there is no local row to keep, so the view is built: the queued close is laid over the
// incoming record, giving status "closed" and the declared 70 in `raw`, while `srv_raw` keeps the
// record as it came, still open. The queue status is "inflight" this time, so a close that is
// being sent counts as queued too.
TEST_F(LocalTill, WithoutARowTheQueuedCloseIsFoldedOverTheRecord)
{
    queue_close("inflight");
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    EXPECT_EQ(text("SELECT status || '/' || json_extract(raw, '$.closing_cash_declared') || '/' "
                   "|| json_extract(srv_raw, '$.status') FROM ledger_tills"),
              "closed/70/open");
}

TEST_F(LocalTill, AFailedWriteLeavesNoRow)
{
    // RAISE(ABORT) undoes the failing statement but leaves a surrounding transaction open, so the
    // till write has to end that transaction itself. The last step of this test depends on it.
    sql_exec(*store_, "CREATE TRIGGER no_tills BEFORE INSERT ON ledger_tills BEGIN "
                      "SELECT RAISE(ABORT, 'disk says no'); END");
    int heard = 0;
    auto listening = store_->changes().listen([&](const std::vector<std::string> &) { ++heard; });
    auto stored = ledger_store_local_till(*store_, record());
    ASSERT_FALSE(stored);
    // A write that did not commit must not be announced, or listeners would reload for a change
    // that never happened.
    EXPECT_EQ(heard, 0);
    // The database's own text reaches the caller unchanged behind the prefixes for the error kind
    // and the layer.
    EXPECT_EQ(stored.error().display(), "internal: db: disk says no");
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM ledger_tills"), 0);
    // The connection is out of the transaction and usable.
    sql_exec(*store_, "DROP TRIGGER no_tills");
    EXPECT_TRUE(ledger_store_local_till(*store_, record()));
}

} // namespace

namespace {

// The header value holds six of the view's seven members: `approver_name` is left out. Unset
// figures are written as null and an empty approver id as an empty text, so the set of keys does
// not vary.
TEST(ApprovalHeader, SixMembersInNameOrderAsciiOnlyAndBounded)
{
    // Filled by position: id, capability, approver id, approver name, then amount, value and
    // percentage. Only the value is set, which shows that the three figures are not mixed up.
    ApprovalView approval{"ap1", "till.report", "", "Mona", std::nullopt, -250, std::nullopt};
    auto header = approval_header_value(approval);
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, R"({"amount_minor":null,"approver_id":"","capability":"till.report",)"
                       R"("id":"ap1","percent_bps":null,"value_minor":-250})");
    approval.id = "م😀\r\n";
    header = approval_header_value(approval);
    ASSERT_TRUE(header);
    EXPECT_NE(header->find(R"("id":"\u0645\ud83d\ude00\r\n")"), std::string::npos) << *header;
    // The byte 0xFF occurs nowhere in valid UTF-8, so there is no character to escape and the
    // value is refused.
    approval.id = "\xff";
    EXPECT_FALSE(approval_header_value(approval));
    // The id alone is as long as the limit, so the JSON around it takes the whole value over. That
    // is reported as invalid input, not cut short.
    approval.id = std::string(kApprovalHeaderLimit, 'a');
    auto long_one = approval_header_value(approval);
    ASSERT_FALSE(long_one);
    EXPECT_EQ(long_one.error().kind(), CoreError::Kind::invalid);
}

TEST(StoredAppLineForm, AllMembersRequiredInEitherForm)
{
    using velto::base::json::read_text;
    // Keyed members may come in any order and the unknown `note` is skipped; the array form has no
    // names and must follow the order key, units, discount.
    auto keyed = read_text<StoredAppLine>(R"({"note":"x","key":"l1","units":2,"discount":500})");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(*keyed, (StoredAppLine{"l1", 2, 500}));
    EXPECT_EQ(read_text<StoredAppLine>(R"(["l1",2,500])"), keyed);
    // No member has a default here, so a short array is refused at its length. When several
    // members are missing, the first in declaration order is named: with only `discount` given,
    // that is `key`. For `units` the spelling of the number counts, so 1.0 is refused although its
    // value is whole.
    const std::pair<const char *, const char *> kRefused[] = {
        {R"({"key":"l","units":1})", "missing field `discount`"},
        {R"({"discount":1})", "missing field `key`"},
        {R"(["l",2])", "invalid length 2"},
        {R"({"key":"l","units":1.0,"discount":1})", "invalid type: floating point"},
        {R"({"key":"l","units":1,"discount":1,"units":2})", "duplicate field `units`"},
    };
    for (const auto &[text, expected] : kRefused) {
        auto read = read_text<StoredAppLine>(text);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().message().find(expected), std::string::npos)
            << text << " gave " << read.error().message();
    }
}

} // namespace

// ---- Approvals, staff marks, stored lines, replay approvals and order items ----------------

struct RecordCase
{
    // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which row it came
    // from.
    const char *name;
    // A borrowed pointer. Rows built from a std::string through c_str() need that string to live,
    // unchanged, for as long as the table is used, which is why the tests give such texts a named
    // variable first.
    const char *text;
    const char *expected; // part of the refusal, or null when the text reads
};

// This overload and the next let `expect_refusals` treat readers alike, whether their error is a
// plain string or a `base::Error`.
std::string refusal_text(const std::string &text)
{
    return text;
}
std::string refusal_text(const velto::base::Error &error)
{
    return error.message();
}

// Runs one reader over a table whose length is deduced from the array. The ASSERT inside leaves
// only this helper: the remaining rows are skipped, but the calling test goes on.
template<class Read, std::size_t N> void expect_refusals(const RecordCase (&cases)[N], Read read)
{
    for (const RecordCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto result = read(row.text);
        if (!row.expected) {
            // The streamed part is evaluated only when the check fails, so `error()` is not
            // touched on a result that holds a value.
            EXPECT_TRUE(result) << refusal_text(result.error());
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_NE(refusal_text(result.error()).find(row.expected), std::string::npos)
            << refusal_text(result.error());
    }
}

TEST(ApprovalViewForm, ReadsBothFormsAndWritesEveryMemberInOrder)
{
    const RecordCase cases[] = {
        {"an object with members in any order and an extra nested member",
         R"({"percent_bps":5,"approver_name":"Mona","x":{"y":[1]},"id":"a","capability":"c","approver_id":"u"})",
         nullptr},
        {"four texts and an amount", R"(["a","c","u","Mona",-250])", nullptr},
        // The amount is needed in the array form, though an object may leave it out.
        {"four texts alone", R"(["a","c","u","Mona"])",
         "invalid length 4, expected struct ApprovalView with 7 elements"},
        {"a fractional amount",
         R"({"id":"a","capability":"c","approver_id":"u","approver_name":"M","amount_minor":1.5})",
         "invalid type"},
        {"an amount past i64",
         R"({"id":"a","capability":"c","approver_id":"u","approver_name":"M","amount_minor":9223372036854775808})",
         "invalid value"},
        {"id twice",
         R"({"id":"a","id":"b","capability":"c","approver_id":"u","approver_name":"M"})",
         "duplicate field `id`"},
        {"no approver name", R"({"id":"a","capability":"c","approver_id":"u"})",
         "missing field `approver_name`"},
        {"a text", R"("a")", "expected struct ApprovalView"},
    };
    // The lambda turns the template reader into something that can be passed as an argument and
    // fixes the type to be read.
    expect_refusals(
        cases, [](const char *text) { return velto::base::json::read_text<ApprovalView>(text); });
    // Five elements are enough: the fifth is `amount_minor`, and the value and percentage after it
    // are read as none.
    const auto view = *velto::base::json::read_text<ApprovalView>(R"(["a","c","u","Mona",-250])");
    EXPECT_EQ(view.amount_minor, -250);
    EXPECT_FALSE(view.value_minor);
    // Absent and null figures are both written as null, members in declaration order.
    EXPECT_EQ(velto::base::json::write_text(view),
              R"({"id":"a","capability":"c","approver_id":"u","approver_name":"Mona",)"
              R"("amount_minor":-250,"value_minor":null,"percent_bps":null})");
}

// Two kinds of leniency are kept apart. `approval` is optional, so both absence and null mean
// none; `free_per_unit_minor` merely has a default, so absence gives 0 but null is refused.
TEST(StoredStaffMarkForm, NoteIsNeededAndTheFreeAmountDefaults)
{
    const RecordCase cases[] = {
        {"no approval key", R"({"id":"m","note":""})", nullptr},
        {"approval null", R"({"id":"m","note":"x","approval":null})", nullptr},
        {"no note", R"({"id":"m"})", "missing field `note`"},
        {"free amount null", R"({"id":"m","note":"","free_per_unit_minor":null})",
         "invalid type: null"},
        {"the array form's two texts", R"(["m","n"])", nullptr},
        {"the array form's id alone", R"(["m"])",
         "invalid length 1, expected struct StoredStaffMark with 4 elements"},
    };
    expect_refusals(cases, [](const char *text) {
        return velto::base::json::read_text<StoredStaffMark>(text);
    });
    // Defaults are written out: the two members missing from this text come back as null and 0.
    const auto mark = *velto::base::json::read_text<StoredStaffMark>(R"({"id":"m","note":""})");
    EXPECT_EQ(mark.free_per_unit_minor, 0);
    EXPECT_EQ(velto::base::json::write_text(mark),
              R"({"id":"m","note":"","approval":null,"free_per_unit_minor":0})");
}

// A combo pick without `slot_name`. The closing brace is added last, so `extra` must begin with a
// comma to add further members. The unit price of 900 differs from the share of 1000, so a sum
// shows which of the two went into it.
std::string pick_json(const char *extra = "")
{
    return std::string(R"({"slot_id":"s","item_id":"i","name":"n","qty":2,"unit_price_minor":900,)"
                       R"("share_minor":1000,"surcharge_minor":50)")
           + extra + "}";
}

TEST(StoredLineForm, ReadsBothFormsAndRefusesWhatThePartRefuses)
{
    // Kept in a variable because the table below stores only a pointer to its characters, and
    // because the same text is read again after the table.
    const std::string no_slot_name
        = "[{\"item_id\":\"c\",\"name\":\"Combo\",\"unit_price_minor\":0,"
          "\"qty\":1,\"combo\":{\"picks\":["
          + pick_json() + "]}}]";
    // The array form needs its first four elements, item id, name, unit price and qty; the other
    // eight default. Null is refused for `addons` and `deal_cut`, which have defaults, and taken
    // for the optional members. A qty of -1 reads, so the reader checks type and range, not
    // whether the figure makes sense. After the array only white space may follow.
    const RecordCase cases[] = {
        {"the four required members",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1}])", nullptr},
        {"the array form", R"([["i","n",5,1]])", nullptr},
        {"the array form too short", R"([["i","n",5]])",
         "invalid length 3, expected struct StoredLine with 12 elements"},
        {"name and qty missing: name first", R"([{"item_id":"i","unit_price_minor":5}])",
         "missing field `name`"},
        {"only qty missing", R"([{"item_id":"i","name":"n","unit_price_minor":5}])",
         "missing field `qty`"},
        {"addons null",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"addons":null}])",
         "invalid type: null"},
        {"deal cut null",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"deal_cut":null}])",
         "invalid type: null"},
        {"nulls where none is allowed",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"combo":null,"staff_drink":null,"deal_name":null,"size_label":null,"notes":null}])",
         nullptr},
        {"an empty combo",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"combo":{}}])",
         "missing field `picks`"},
        {"a combo of no picks",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"combo":{"picks":[]}}])",
         nullptr},
        {"qty 2.0", R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":2.0}])",
         "invalid type"},
        {"qty 2e0", R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":2e0}])",
         "invalid type"},
        {"qty past i64",
         R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":9223372036854775808}])",
         "invalid value"},
        {"qty -1", R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":-1}])", nullptr},
        {"a key twice",
         R"([{"item_id":"i","item_id":"j","name":"n","unit_price_minor":5,"qty":1}])",
         "duplicate field `item_id`"},
        {"a line break after the array", "[]\n", nullptr},
        {"a second array", "[][]", "trailing characters"},
        {"a pick without its slot name", no_slot_name.c_str(), nullptr},
        // 3 × 2^62 does not fit: the line is unreadable rather than wrapped.
        {"an amount past i64",
         R"([{"item_id":"i","name":"n","unit_price_minor":4611686018427387904,"qty":3}])",
         "amount out of range"},
    };
    expect_refusals(cases, [](const char *text) { return parse_stored_lines(text); });
    // A missing slot name reads as an empty text rather than refusing the line.
    const auto picked = parse_stored_lines(no_slot_name);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->front().combo->picks.front().slot_name, "");
    // Other letter case is another member, skipped.
    const auto upper = parse_stored_lines(
        R"([{"item_id":"i","name":"n","unit_price_minor":5,"qty":1,"Notes":"x"}])");
    ASSERT_TRUE(upper);
    EXPECT_FALSE(upper->front().notes);
}

TEST(StoredLineForm, WritesWhatReadsBackAndLeavesOutOnlyWhatDefaults)
{
    StoredLine plain;
    plain.item_id = "i";
    plain.name = "Tea";
    plain.unit_price_minor = 1500;
    plain.qty = 2;
    // Not all unset members are treated alike: `size_label`, `addons`, `optionals` and `notes` are
    // written even when null or empty, while the combo, staff drink and deal members disappear
    // when they hold their default.
    EXPECT_EQ(stored_lines_text({plain}),
              R"([{"item_id":"i","name":"Tea","unit_price_minor":1500,"qty":2,"size_label":null,)"
              R"("addons":[],"optionals":[],"notes":null}])");
    // Any cut other than the default is written, even a negative one. The text keeps the figure as
    // stored; bounding it is left to `stored_line_deal_cut`.
    StoredLine negative = plain;
    negative.deal_cut = -5;
    negative.deal_name = "x";
    EXPECT_NE(stored_lines_text({negative}).find(R"("deal_cut":-5,"deal_name":"x")"),
              std::string::npos);
    EXPECT_EQ(stored_lines_text({}), "[]");
    // Whatever the writer left out must come back as the same default, so both lines have to
    // compare equal after a trip through text.
    for (const auto &line : {plain, negative})
        EXPECT_EQ(parse_stored_lines(stored_lines_text({line})), std::vector<StoredLine>{line});
}

TEST(StoredLineAmount, PricesPlainAndComboLinesAndRefusesOverflow)
{
    // Returns the line by value, so it outlives the temporary list it is taken from. The result is
    // used unchecked, so the text given here must be one that reads.
    auto line_of = [](const std::string &text) { return parse_stored_lines(text)->front(); };
    struct Row
    {
        const char *name;
        std::string text;
        std::optional<int64_t> amount;
    };
    // Worked through, the first row is 200 × 2 = 400 for the add-on, 1000 + 400 + 150 = 1550 for
    // one unit, and 4650 for three. In the combo the surcharge counts per unit of the pick but the
    // share once: 1000 + 2 × 50 = 1100, and 2200 for two. The pick's own unit price of 900 stays
    // out as well.
    const Row rows[] = {
        {"qty × (price + addons × their qty + optionals)",
         R"([{"item_id":"i","name":"n","unit_price_minor":1000,"qty":3,)"
         R"("addons":[{"addon_item_id":"a","name":"shot","price_modifier_minor":200,"qty":2}],)"
         R"("optionals":[{"optional_field_id":"o","name":"oat","price_minor":150}]}])",
         3 * (1000 + 400 + 150)},
        // The line's own price does not enter a combo; each pick's share and surcharge do.
        {"a combo",
         "[{\"item_id\":\"c\",\"name\":\"Combo\",\"unit_price_minor\":99999,\"qty\":2,"
         "\"combo\":{\"picks\":["
             + pick_json() + "]}}]",
         2 * (1000 + 2 * 50)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stored_line_amount(line_of(row.text)), row.amount);
    }
    // The oversized add-on is pushed in after reading, because the reader itself refuses a line
    // whose amount is out of range. Twice the int64 maximum does not fit, so the amount comes back
    // empty instead of wrapping.
    StoredLine huge = line_of(R"([{"item_id":"i","name":"n","unit_price_minor":1,"qty":1}])");
    huge.addons.push_back({"a", "x", std::numeric_limits<int64_t>::max(), 2});
    EXPECT_FALSE(stored_line_amount(huge));
    // The cut is held between 0 and the amount.
    StoredLine cut = huge;
    cut.addons.clear();
    // Only the first tuple names its type; the brace lists after it are converted to that type. A
    // cut of 500 on 300 gives 300, and -5 gives 0. With an amount of -20 the lower bound wins, so
    // the result is 0 and not -20.
    for (const auto &[deal, amount, expected] :
         {std::tuple{int64_t{500}, int64_t{300}, int64_t{300}},
          {-5, 300, 0},
          {100, -20, 0},
          {100, 300, 100}}) {
        cut.deal_cut = deal;
        EXPECT_EQ(stored_line_deal_cut(cut, amount), expected) << deal << " of " << amount;
    }
}

TEST(ReplayApprovalForm, KeepsAbsentAndNullFiguresApart)
{
    // Upper case on purpose, so that the written form below shows the change to lower case.
    const char *const kApprover = "67E55044-10B1-426F-9247-BB680E5FE0C8";
    const std::string keyed
        = std::string(
              R"({"x":{"deep":[1,{"a":2}]},"value_minor":null,"id":"0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d",)")
          + R"("capability":"discount.apply","percent_bps":-1,"approver_id":")" + kApprover
          + R"("})";
    // The result has two layers: the outer one tells whether the text was readable, the inner one
    // whether there is an approval at all. JSON null is readable and means none, hence the two
    // checks in a row.
    const auto read = replay_approval_from_text(keyed);
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_TRUE(*read);
    // The extra member goes, the keys come in declaration order, the absent amount stays out and
    // the null value stays null; the UUID is written in lower case.
    EXPECT_EQ(
        json::serialize(replay_approval_to_value(*read)),
        R"({"approver_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","capability":"discount.apply",)"
        R"("id":"0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d","percent_bps":-1,"value_minor":null})");
    EXPECT_EQ(replay_approval_from_value(replay_approval_to_value(*read)), read);
    EXPECT_TRUE(replay_approval_to_value(std::nullopt).is_null());
    const auto none = replay_approval_from_text("null");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    // The quotation marks are part of the string, so it can be joined into the texts below as a
    // complete JSON value.
    const std::string u = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
    // The array order is amount, approver id, capability, id, percentage, value. Four elements
    // reach the last required one, `id`; the three in the next text stop just before it.
    const std::string four = "[null," + u + ",\"c\"," + u + "]";
    const std::string three = "[5," + u + ",\"c\"]";
    const std::string bad_uuid = R"({"approver_id":"x","capability":"c","id":)" + u + "}";
    const std::string numeric_uuid = R"({"approver_id":12,"capability":"c","id":)" + u + "}";
    const std::string no_capability = "{\"approver_id\":" + u + ",\"id\":" + u + "}";
    const std::string fraction
        = "{\"approver_id\":" + u + ",\"capability\":\"c\",\"id\":" + u + ",\"percent_bps\":2.5}";
    const std::string huge = "{\"approver_id\":" + u + ",\"capability\":\"c\",\"id\":" + u
                             + ",\"percent_bps\":9223372036854775808}";
    const RecordCase cases[] = {
        {"four elements", four.c_str(), nullptr},
        {"three elements", three.c_str(),
         "invalid length 3, expected struct ReplayApproval with 6 elements"},
        {"an approver id that is no UUID", bad_uuid.c_str(), "UUID parsing failed: "},
        {"an approver id that is a number", numeric_uuid.c_str(),
         "expected a formatted UUID string"},
        {"no capability", no_capability.c_str(), "missing field `capability`"},
        {"a fractional percentage", fraction.c_str(), "invalid type"},
        {"a percentage past i64", huge.c_str(), "invalid value"},
        {"a number", "5", "expected struct ReplayApproval"},
    };
    expect_refusals(cases, [](const char *text) { return replay_approval_from_text(text); });
    // The array form keeps the distinction too: a null in the amount's place is a null figure,
    // while the percentage past the end of the array is absent.
    const auto positional = replay_approval_from_text(four);
    ASSERT_TRUE(positional && *positional);
    EXPECT_TRUE((*positional)->amount_minor.is_null());
    EXPECT_TRUE((*positional)->percent_bps.is_absent());
}

TEST(OrderItemInputForm, StaffDrinkLinesAndItemsKeepTheirThreeStates)
{
    const std::string id = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
    const std::string no_note = "{\"id\":" + id + "}";
    const std::string null_note = "{\"id\":" + id + ",\"note\":null}";
    const std::string empty_note = "{\"id\":" + id + ",\"note\":\"\"}";
    // 3000000000 would fit 64 bits but exceeds the 32-bit maximum of 2147483647, so it is refused
    // for its value, unlike 12.5, which has the wrong type.
    const std::string big = "{\"id\":" + id + ",\"note\":\"\",\"comp_minor\":3000000000}";
    const std::string fraction = "{\"id\":" + id + ",\"note\":\"\",\"comp_minor\":12.5}";
    const std::string yes = "{\"id\":" + id + ",\"note\":\"\",\"overspent\":\"yes\"}";
    // Holds comp, id and note in order. The array form needs the fourth element, `overspent`, as
    // well, though an object may leave it out.
    const std::string short_array = "[5," + id + ",\"\"]";
    const RecordCase cases[] = {
        {"no note", no_note.c_str(), "missing field `note`"},
        {"a null note", null_note.c_str(), "invalid type: null"},
        {"an empty note", empty_note.c_str(), nullptr},
        {"a comp past i32", big.c_str(), "invalid value"},
        {"a fractional comp", fraction.c_str(), "invalid type"},
        {"overspent as text", yes.c_str(), "expected a boolean"},
        {"three of the four members in order", short_array.c_str(),
         "invalid length 3, expected struct StaffDrinkLine with 4 elements"},
        {"null", "null", nullptr},
    };
    expect_refusals(cases, [](const char *text) { return staff_drink_line_from_text(text); });

    const auto line
        = staff_drink_line_from_text("{\"id\":\"67E55044-10B1-426F-9247-BB680E5FE0C8\","
                                     "\"note\":\"\",\"comp_minor\":-500,\"overspent\":null}");
    // The message is asked for only when reading failed; a text that read as none has no error to
    // show.
    ASSERT_TRUE(line && *line) << (line ? "" : line.error().message());
    // Only two members are set, so the rest stay absent and must not appear in the written text.
    OrderItemInput item;
    item.quantity = 2;
    item.staff_drink = **line;
    // The counterpart of `item`: these members are set to null explicitly, which is a different
    // state from never having been set.
    OrderItemInput nulls;
    nulls.quantity = 1;
    nulls.staff_drink = velto::base::json::Presence<StaffDrinkLine>::null();
    nulls.notes = velto::base::json::Presence<std::string>::null();
    ComboPickInput pick;
    pick.menu_item_id = *velto::base::Uuid::parse("67e55044-10b1-426f-9247-bb680e5fe0c8");
    pick.slot_id = pick.menu_item_id;
    nulls.combo = ComboInput{{pick}};
    // The comp keeps its sign, overspent its null, the UUID turns lower case; an absent member
    // is left out, a null one written as null; a pick without quantity has no quantity member.
    EXPECT_EQ(
        json::serialize(order_item_input_to_value({item, nulls})),
        R"([{"quantity":2,"staff_drink":{"comp_minor":-500,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
        R"("note":"","overspent":null}},)"
        R"({"combo":{"picks":[{"menu_item_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
        R"("slot_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"}]},"notes":null,"quantity":1,"staff_drink":null}])");
    // An empty list is written as an empty array, not as null.
    EXPECT_EQ(json::serialize(order_item_input_to_value({})), "[]");

    // Null is taken exactly where the record allows it: the three-state members read it and
    // write it back; the lists and a pick's or add-on's quantity read it as none, an item's
    // quantity refuses it.
    const RecordCase items[] = {
        {"every three-state member null",
         R"({"quantity":1,"combo":null,"menu_item_id":null,"notes":null,"size_label":null,)"
         R"("staff_drink":null,"unit_price":null})",
         nullptr},
        {"a pick's three-state members null",
         R"({"quantity":1,"combo":{"picks":[{"menu_item_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
         R"("slot_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","notes":null,"share":null,)"
         R"("size_label":null,"surcharge":null}]}})",
         nullptr},
        {"an add-on's price null",
         R"({"quantity":1,"addons":[{"addon_item_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
         R"("unit_price":null}]})",
         nullptr},
        {"null add-ons", R"({"quantity":1,"addons":null})", nullptr},
        {"null optionals", R"({"quantity":1,"optional_field_ids":null})", nullptr},
        {"a pick's null quantity",
         R"({"quantity":1,"combo":{"picks":[{"menu_item_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
         R"("slot_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","quantity":null}]}})",
         nullptr},
        {"an add-on's null quantity",
         R"({"quantity":1,"addons":[{"addon_item_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
         R"("quantity":null}]})",
         nullptr},
        {"a null quantity", R"({"quantity":null})", "invalid type: null"},
    };
    expect_refusals(
        items, [](const char *text) { return velto::base::json::read_text<OrderItemInput>(text); });
    // Takes the first row by index, so the case with every three-state member null has to stay at
    // the top of the table.
    const auto nulls_read = velto::base::json::read_text<OrderItemInput>(items[0].text);
    ASSERT_TRUE(nulls_read);
    // The six nulls come back as null, while the lists, absent from the text, are left out rather
    // than written as empty arrays.
    EXPECT_EQ(json::serialize(order_item_input_to_value({*nulls_read})),
              R"([{"combo":null,"menu_item_id":null,"notes":null,"quantity":1,"size_label":null,)"
              R"("staff_drink":null,"unit_price":null}])");

    // A member in other letter case is another member, and is skipped.
    const auto read = velto::base::json::read_text<OrderItemInput>(R"({"quantity":1,"Notes":"x"})");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->notes.is_absent());

    // A command without a request still carries the `request` key, as null.
    EXPECT_EQ(serialize_table_state_command({"t1", nullptr}),
              R"({"table_id":"t1","request":null})");
    // Keys inside the request are sorted at every depth, so b, a with d, c inside becomes a with
    // c, d and then b. Equal requests therefore give the same text whatever order they were built
    // in. The outer pair keeps its fixed order, `table_id` first.
    EXPECT_EQ(serialize_table_state_command({"t1", json::parse(R"({"b":1,"a":{"d":2,"c":3}})")}),
              R"({"table_id":"t1","request":{"a":{"c":3,"d":2},"b":1}})");
}
