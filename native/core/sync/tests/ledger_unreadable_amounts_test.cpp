// An amount member that does not read (past 64 bits, a text, a fraction) is never 0 for any
// reader of the ledger: the till summary, the till report built from it, the refund split of an
// order refunded from another till, and the local views built from queued commands all name the
// row instead of counting it as 0.
#include "core/testing/store_test_support.h"

#include "core/ledger/legacy_fold.h"
#include "core/ledger/summary.h"
#include "core/ledger/till_report.h"
#include "core/sync/apply.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// The rows below refer to each other through these ids, so a till, its order and the refund must
// be built from the same constants to join up.
const std::string kAmountsBranch = "b-1";
const std::string kAmountsTill = "11111111-0000-4000-8000-00000000000a";
const std::string kAmountsOtherTill = "11111111-0000-4000-8000-00000000000b";
const std::string kAmountsOrder = "22222222-0000-4000-8000-00000000000a";
const std::string kAmountsRefund = "55555555-0000-4000-8000-00000000000a";

// `extra` is pasted in just before the closing brace, so it must be empty or start with a comma,
// as in `,"name":"value"`.
std::string amounts_till(const std::string &id, const std::string &extra = "")
{
    return R"({"id":")" + id + R"(","branch_id":")" + kAmountsBranch
           + R"(","status":"open","opening_cash":3000,"opened_at":"2026-12-01T08:00:00Z")" + extra
           + "}";
}

// `total` goes into the JSON unquoted, so the caller picks its type: `1000` is a number, `"2000"`
// with its quotes a text. The tax and the cash leg stay readable, which leaves the total as the
// one amount that can fail.
std::string amounts_order(const std::string &total)
{
    return R"({"id":")" + kAmountsOrder + R"(","idempotency_key":"ok-1","till_id":")" + kAmountsTill
           + R"(","branch_id":")" + kAmountsBranch + R"(","status":"completed","total_amount":)"
           + total
           + R"(,"tax_amount":150,"payment_method":"cash","payment_legs":[{"method":"cash",)"
             R"("amount":1000,"is_cash":true}]})";
}

// A refund of the order, issued in the other till.
std::string amounts_refund()
{
    return R"({"id":")" + kAmountsRefund + R"(","client_ref":"rf-1","order_id":")" + kAmountsOrder
           + R"(","till_id":")" + kAmountsOtherTill
           + R"(","amount":100,"method":"cash","is_cash":true,"issued_at":"2026-12-01T10:00:00Z"})";
}

// Tests put rows in through `feed`, or through `queue` followed by `fold_queued`, and then let
// `expect_named` read the till back.
class UnreadableAmounts : public ::testing::Test
{
protected:
    // Also called from inside the tests: assigning a new store drops the rows of the case before.
    void SetUp() override { store = open_store_or_fail(""); }
    // Upserts, each change named by its row's id.
    void feed(const std::vector<std::pair<std::string, std::string>> &rows)
    {
        std::string list;
        int64_t seq = 0;
        for (const auto &[type, data] : rows) {
            // Skips the six characters of `"id":"`. A `"branch_id"` member does not match, as its
            // `id` has no quote in front; every row must hold a text id or the cut goes wrong.
            const auto id_at = data.find(R"("id":")") + 6;
            const std::string id = data.substr(id_at, data.find('"', id_at) - id_at);
            list += (list.empty() ? "" : ",");
            // Numbers run from 1 in list order, and the last one becomes the page's `next`: four
            // rows give seq 1 to 4 and `next` 4.
            list += R"({"type":")" + type + R"(","id":")" + id + R"(","seq":)"
                    + std::to_string(++seq) + R"(,"op":"upsert","data":)" + data + "}";
        }
        auto page
            = pull_response_from_json(R"({"full":false,"has_more":false,"server_time":"x","next":)"
                                      + std::to_string(seq) + R"(,"changes":[)" + list + "]}");
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(page) << page.error().display();
        auto applied = sync_apply_page(*store, kAmountsBranch, *page, {}, {});
        ASSERT_TRUE(applied) << applied.error().display();
    }
    // `id` doubles as the idempotency key. The values are joined into the SQL as they stand, so
    // none may contain a single quote.
    void queue(const std::string &id, const std::string &op_type, const std::string &payload)
    {
        sql_exec(*store, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                         "enqueued_at, status, till_id, user_id) VALUES ('"
                             + id + "', '" + op_type + "', '" + id + "', '" + payload
                             + "', '2026-12-01T20:00:00Z', 'q', 'pending', '" + kAmountsTill
                             + "', 'u-1')");
    }
    void fold_queued()
    {
        // The lock lasts until this helper returns, so the fold is over and the store released
        // before `expect_named` hands the store to the readers.
        auto l = store->lock();
        LedgerDb db(l);
        auto folded = ledger_fold_queued_ops(db, kAmountsBranch, {}, {});
        ASSERT_TRUE(folded) << folded.error().display();
    }
    // Every reader of the till that makes a figure of its amounts fails naming `named`.
    void expect_named(const std::string &named)
    {
        const std::string error
            = "Cannot total the till: the " + named + " is not a whole number of piastres";
        auto summary = ledger_till_summary_of(*store, kAmountsTill);
        ASSERT_FALSE(summary) << "the summary counted it";
        EXPECT_EQ(summary.error().message(), error);
        // The translator returns its text unchanged, so the report's error can be compared with
        // the same string as the summary's.
        auto report = ledger_till_report_build(*store, kAmountsTill,
                                               [](const std::string &m) { return m; });
        ASSERT_FALSE(report) << "the till report counted it";
        EXPECT_EQ(report.error().message(), error);
    }
    std::shared_ptr<Store> store;
};

TEST_F(UnreadableAmounts, AFedOrderTotalIsNamedByEveryReader)
{
    // One past the largest signed 64-bit value, a number in quotes, and a fraction.
    for (const char *total : {"9223372036854775808", R"("2000")", "1000.5"}) {
        SCOPED_TRACE(total);
        SetUp();
        feed({{"till", amounts_till(kAmountsTill)},
              {"till", amounts_till(kAmountsOtherTill)},
              {"order", amounts_order(total)},
              {"refund", amounts_refund()}});
        // The till's readers name the order by its idempotency key, while the split further down
        // names the same order by its id.
        expect_named("total_amount of order ok-1");
        // The other till's refund split takes a share of this order's total: it fails too,
        // where a total of 0 would have split the refund into no tax at all.
        auto l = store->lock();
        LedgerDb db(l);
        auto split = ledger_order_refund_split(db, kAmountsOrder);
        ASSERT_FALSE(split);
        EXPECT_EQ(split.error().message(), "Cannot total the till: the total_amount of order "
                                               + kAmountsOrder
                                               + " is not a whole number of piastres");
    }
    // A readable total still totals.
    SetUp();
    feed({{"till", amounts_till(kAmountsTill)}, {"order", amounts_order("1000")}});
    auto summary = ledger_till_summary_of(*store, kAmountsTill);
    ASSERT_TRUE(summary && *summary) << (summary ? "" : summary.error().display());
    // 3000 opening cash plus the 1000 cash leg; no refund is fed here.
    EXPECT_EQ((*summary)->expected_cash, 4000);
}

TEST_F(UnreadableAmounts, AQueuedCommandsAmountIsKeptForItsViewAndNamed)
{
    const struct
    {
        const char *name;
        std::string op_type;
        std::string request;
        std::string named;
        // Holds members that belong next to `request` in the payload, not within it; like `extra`,
        // it starts with a comma.
        std::string beside = ""; // payload members beside the request
    } cases[] = {
        {"a sale past 64 bits", "create_order",
         R"("total_amount":9223372036854775808,"payment_method":"cash","items":[])",
         "total_amount of order q-1"},
        {"a sale with a text total", "create_order",
         R"("total_amount":"2000","payment_method":"cash","items":[])",
         "total_amount of order q-1"},
        {"a split as a fraction", "create_order",
         R"("total_amount":2000,"payment_method":"cash","items":[],)"
         R"("payment_splits":[{"method":"cash","amount":1000.5}])",
         "payment_legs[0].amount of order q-1"},
        {"a settled ticket's tip as a text", "settle_open_ticket",
         R"("payment_method":"cash","tip_amount":"5")", "tip_amount of order tk-1",
         R"(,"ticket_id":"tk-1")"},
        {"a pay-in as a fraction", "cash_movement",
         R"("amount":1000.5,"kind":"pay_in","client_ref":"cm-9")", "amount of cash_movement cm-9"},
    };
    // The expected name depends on the command: a sale goes by the queued id `q-1`, a settled
    // ticket by its `ticket_id`, a cash movement by its `client_ref`. A request's `payment_splits`
    // entry is reported as `payment_legs[0]`, the member's name in the view.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case queues under `q-1` again and expects its own amount to be named, so it needs a
        // store without the previous case's rows.
        SetUp();
        feed({{"till", amounts_till(kAmountsTill)}});
        queue("q-1", c.op_type,
              R"({"request":{"branch_id":")" + kAmountsBranch + R"(","till_id":")" + kAmountsTill
                  + R"(",)" + c.request + "}" + c.beside + "}");
        fold_queued();
        expect_named(c.named);
    }
}

TEST_F(UnreadableAmounts, TheTillReportsHeldTotalIsAnAmountToo)
{
    // No order is fed, so the text `"12.50"` on the till row itself is the only amount that can be
    // refused.
    feed({{"till", amounts_till(kAmountsTill, R"(,"held_orders_left_open_total":"12.50")")}});
    expect_named("held_orders_left_open_total of till " + kAmountsTill);
}

} // namespace
