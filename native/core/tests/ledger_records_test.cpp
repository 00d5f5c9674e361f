// The ledger's stored records: the till record's keyed and positional forms with their refusal
// texts, and the local till write that stores one.
#include "store_test_support.h"

#include "core/ledger/approval.h"
#include "core/ledger/deal_line.h"
#include "core/ledger/local_till.h"
#include "core/ledger/rows.h"
#include "core/ledger/till_record.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Reads three sparse records and checks what fills the gaps, then writes two of them back to see
// which members survive.
TEST(TillRecordForm, ReadsKeyedAndPositionalFormsWithTheirDefaults)
{
    auto only_id = till_record_from_text(R"({"id":"t1","Status":"closed","spot_views":[{"a":1}]})");
    ASSERT_TRUE(only_id) << only_id.error().message();
    EXPECT_EQ(only_id->status, "open"); // "Status" is another member
    EXPECT_EQ(only_id->opening_cash, 0);
    EXPECT_FALSE(only_id->closed_at);
    const auto written = till_record_to_value(*only_id);
    // Writing gives the full set of 27 members whatever was read: an absent optional becomes null,
    // while the unknown spot_views is dropped. Reading that value again must give an equal record.
    EXPECT_EQ(written.as_object().size(), 27u);
    EXPECT_TRUE(written.at("closed_at").is_null());
    EXPECT_FALSE(written.as_object().contains("spot_views"));
    EXPECT_EQ(till_record_from_value(written), only_id);

    // Values are taken by position, id then branch_id; an array may stop early and the rest get
    // their defaults.
    auto positional = till_record_from_text(R"(["t2","b"])");
    ASSERT_TRUE(positional);
    EXPECT_EQ(positional->branch_id, "b");
    EXPECT_EQ(positional->status, "open");

    // An empty timezone is a value, not an absence, and is written back as "" rather than null.
    // Negative cash is accepted.
    auto empty_zone = till_record_from_text(R"({"id":"t","timezone":"","opening_cash":-500})");
    ASSERT_TRUE(empty_zone);
    EXPECT_EQ(empty_zone->timezone, "");
    EXPECT_EQ(empty_zone->opening_cash, -500);
    EXPECT_EQ(till_record_to_value(*empty_zone).at("timezone"), "");
}

TEST(TillRecordForm, RefusesWithTheRecordLayersTexts)
{
    // Each row pairs a text with a part of its message. 9223372036854775808 is one more than int64
    // can hold, so it is refused as a value, not as a type. The empty array fails although a
    // two-element one is read.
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

// Each test gets its own store. The helpers agree on till id "t", which is how a queued close and
// the stored record are matched.
class LocalTill : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    // Puts a close of till "t" in the outbox with a declared cash of 70. `status` is pasted into
    // the SQL unescaped, so pass plain literals only.
    void queue_close(const char *status)
    {
        sql_exec(*store_, std::string("INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                      "event_at, enqueued_at, status, entity_type, entity_id) "
                                      "VALUES ('c', 'close_till', 'k', "
                                      "'{\"request\":{\"closing_cash_declared\":70}}', 'ev', "
                                      "'q', '")
                              + status + "', 'till', 't')");
    }
    // Leaves status at its default, "open", so a "closed" seen in a row must come from elsewhere
    // than this record.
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
    auto topics = ledger_store_local_till(*store_, record());
    ASSERT_TRUE(topics);
    EXPECT_EQ(*topics, std::vector<std::string>{"tills"});
    // Read as origin server, feed sequence 0, not acked, opening cash 500, and 1 for a null
    // srv_raw: with no local change there is no separate server copy to keep.
    EXPECT_EQ(text("SELECT origin || '/' || srv_seq || '/' || acked || '/' || opening_cash || '/' "
                   "|| (srv_raw IS NULL) FROM ledger_tills"),
              "server/0/0/500/1");
    // json_each yields a row per top-level member, so the stored raw holds the full record,
    // defaults included.
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM json_each((SELECT raw FROM ledger_tills))"),
              27);
    EXPECT_EQ(till_close_result_key("AbC"), "till:close_result:AbC");
}

TEST_F(LocalTill, AnExistingRowKeepsItsFeedMarks)
{
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    // Stands in for the feed having delivered the row; the second store must take the new status
    // yet leave 12 and 1 alone, or the row would look unseen by the feed.
    sql_exec(*store_, "UPDATE ledger_tills SET srv_seq=12, acked=1");
    auto changed = record();
    changed.status = "closed";
    ASSERT_TRUE(ledger_store_local_till(*store_, changed));
    EXPECT_EQ(text("SELECT status || '/' || srv_seq || '/' || acked FROM ledger_tills"),
              "closed/12/1");
}

TEST_F(LocalTill, AQueuedCloseKeepsTheLocalViewAndStashesTheRecord)
{
    {
        // The block ends the lock before queue_close, which takes the store's lock itself through
        // sql_exec.
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_write_row(
            db, "till", "t", json::parse(R"({"id":"t","status":"closed"})"), WriteOrigin::Local));
    }
    queue_close("pending");
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    // The row stays closed and local, while the arriving open record goes to srv_raw: overwriting
    // it would show the till open again with its close still queued.
    EXPECT_EQ(text("SELECT status || '/' || origin || '/' || json_extract(srv_raw, '$.status') "
                   "FROM ledger_tills"),
              "closed/local/open");
}

TEST_F(LocalTill, WithoutARowTheQueuedCloseIsFoldedOverTheRecord)
{
    // An inflight close counts as well as the pending one above.
    queue_close("inflight");
    ASSERT_TRUE(ledger_store_local_till(*store_, record()));
    // The record is the base and the close is applied on top: status turns from open to closed and
    // the declared cash becomes 70 from the payload, while srv_raw keeps the record as it came,
    // still open.
    EXPECT_EQ(text("SELECT status || '/' || json_extract(raw, '$.closing_cash_declared') || '/' "
                   "|| json_extract(srv_raw, '$.status') FROM ledger_tills"),
              "closed/70/open");
}

TEST_F(LocalTill, AFailedWriteLeavesNoRow)
{
    // RAISE(ABORT) undoes the failing statement but leaves an open transaction open, so ending it
    // falls to the code under test.
    sql_exec(*store_, "CREATE TRIGGER no_tills BEFORE INSERT ON ledger_tills BEGIN "
                      "SELECT RAISE(ABORT, 'disk says no'); END");
    auto stored = ledger_store_local_till(*store_, record());
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().display(), "internal: db: disk says no");
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM ledger_tills"), 0);
    // The connection is out of the transaction and usable.
    sql_exec(*store_, "DROP TRIGGER no_tills");
    // Succeeds only if the failure left nothing behind that blocks a new write.
    EXPECT_TRUE(ledger_store_local_till(*store_, record()));
}

} // namespace

namespace {

// The approval has seven values but the header six members: the fourth value is left out. Absent
// numbers are written as null and the empty approver_id as "", so the member set doesn't vary.
TEST(ApprovalHeader, SixMembersInNameOrderAsciiOnlyAndBounded)
{
    ApprovalView approval{"ap1", "till.report", "", "Mona", std::nullopt, -250, std::nullopt};
    auto header = approval_header_value(approval);
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, R"({"amount_minor":null,"approver_id":"","capability":"till.report",)"
                       R"("id":"ap1","percent_bps":null,"value_minor":-250})");
    // Non-ASCII is escaped as UTF-16 units, so the emoji, U+1F600, becomes the pair d83d and de00.
    // CR and LF come out as escapes too; raw ones would break the header line.
    approval.id = "م😀\r\n";
    header = approval_header_value(approval);
    ASSERT_TRUE(header);
    EXPECT_NE(header->find(R"("id":"\u0645\ud83d\ude00\r\n")"), std::string::npos) << *header;
    // A lone 0xff byte is not valid UTF-8, so there is no escape for it and the header is refused.
    approval.id = "\xff";
    EXPECT_FALSE(approval_header_value(approval));
    // The id alone fills the limit, so the member names and quotes around it push the header over.
    approval.id = std::string(kApprovalHeaderLimit, 'a');
    auto long_one = approval_header_value(approval);
    ASSERT_FALSE(long_one);
    EXPECT_EQ(long_one.error().kind, CoreError::Kind::invalid);
}

// Unlike a till record, this form has no defaults: a short array is refused too. Keyed members may
// come in any order, and an unknown one such as "note" is skipped.
TEST(StoredAppLineForm, AllMembersRequiredInEitherForm)
{
    using velto::base::json::read_text;
    auto keyed = read_text<StoredAppLine>(R"({"note":"x","key":"l1","units":2,"discount":500})");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(*keyed, (StoredAppLine{"l1", 2, 500}));
    EXPECT_EQ(read_text<StoredAppLine>(R"(["l1",2,500])"), keyed);
    // 1.0 is refused although it is whole, because the number's written form decides its type. The
    // last row has all its members and fails on the repeated one alone.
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
