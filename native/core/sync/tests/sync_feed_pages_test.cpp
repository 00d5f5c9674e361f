// Feed pages applied to a real store, then read back the way the till views read them: rows as
// deep as intake accepted them, stored text that does not read left alone, deletes and upserts
// older than what the store holds, amounts that are not whole piastres.
#include "core/testing/store_test_support.h"

#include "core/ledger/fold.h"
#include "core/ledger/replay.h"
#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"
#include "core/ledger/summary.h"
#include "core/sync/apply.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

const std::string kFeedBranch = "b-1";
const std::string kFeedTill = "11111111-0000-4000-8000-000000000001";
const std::string kFeedOrder = "22222222-0000-4000-8000-000000000002";
const std::string kFeedCash = "33333333-0000-4000-8000-000000000003";

// A member nested `depth` arrays deep.
std::string feed_deep(int depth)
{
    return "\"deep\":" + std::string(static_cast<std::size_t>(depth), '[')
           + std::string(static_cast<std::size_t>(depth), ']');
}

std::string feed_till_row(const std::string &extra)
{
    return R"({"id":")" + kFeedTill + R"(","branch_id":")" + kFeedBranch
           + R"(","status":"open","opening_cash":3000,"opened_at":"2026-12-01T08:00:00Z")"
           + (extra.empty() ? "" : "," + extra) + "}";
}

std::string feed_order_row(const std::string &extra)
{
    return R"({"id":")" + kFeedOrder + R"(","idempotency_key":"ok-1","till_id":")" + kFeedTill
           + R"(","branch_id":")" + kFeedBranch
           + R"(","status":"completed","total_amount":10000,"tax_amount":150,)"
             R"("payment_method":"cash","payment_legs":[{"method":"cash","amount":10000,)"
             R"("is_cash":true}])"
           + (extra.empty() ? "" : "," + extra) + "}";
}

std::string feed_cash_row(const std::string &extra)
{
    return R"({"id":")" + kFeedCash + R"(","client_ref":"cm-1","till_id":")" + kFeedTill
           + R"(","kind":"pay_in","amount":500,"created_at":"2026-12-01T09:00:00Z")"
           + (extra.empty() ? "" : "," + extra) + "}";
}

struct FeedChange
{
    std::string type;
    std::string id;
    int64_t seq;
    std::string data; // empty for a delete
};

class FeedPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store_ = open_store_or_fail("");
        logged_.clear();
        store_->set_log_sink(
            [this](std::string_view level, std::string_view message) {
                logged_.push_back(std::string(level) + " " + std::string(message));
            },
            this);
    }
    CoreResult<PageApplied> apply(const std::vector<FeedChange> &changes,
                                  PageApplyOptions options = {})
    {
        std::string list;
        int64_t next = 0;
        for (const auto &c : changes) {
            if (!list.empty())
                list += ",";
            list += R"({"type":")" + c.type + R"(","id":")" + c.id + R"(","seq":)"
                    + std::to_string(c.seq)
                    + (c.data.empty() ? R"(,"op":"delete","data":null})"
                                      : R"(,"op":"upsert","data":)" + c.data + "}");
            next = std::max(next, c.seq);
        }
        auto page
            = pull_response_from_json(R"({"full":false,"has_more":false,"server_time":"x","next":)"
                                      + std::to_string(next) + R"(,"changes":[)" + list + "]}");
        EXPECT_TRUE(page) << page.error().display();
        if (!page)
            return tl::unexpected(page.error());
        return sync_apply_page(*store_, kFeedBranch, *page, {}, std::move(options));
    }
    void apply_ok(const std::vector<FeedChange> &changes)
    {
        auto applied = apply(changes);
        ASSERT_TRUE(applied) << applied.error().display();
    }
    CoreResult<std::optional<LocalTillSummary>> summary()
    {
        return ledger_till_summary_of(*store_, kFeedTill);
    }
    void queue(const std::string &op_type, const std::string &type, const std::string &entity,
               const std::string &payload)
    {
        sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                          "enqueued_at, status, entity_type, entity_id) VALUES ('q-"
                              + op_type + "', '" + op_type + "', 'k-" + op_type + "', '" + payload
                              + "', '2026-12-01T20:00:00Z', 'q', 'pending', '" + type + "', '"
                              + entity + "')");
    }
    void fold(const std::string &op_type, const std::string &type, const std::string &entity,
              const std::string &answer)
    {
        OutboxRow op;
        op.id = "op";
        op.op_type = op_type;
        op.entity_type = type;
        op.entity_id = entity;
        auto l = store_->lock();
        LedgerDb db(l);
        auto topics = ledger_fold_replay_outcomes(db, op, json::parse(answer), {});
        ASSERT_TRUE(topics) << topics.error().display();
    }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    bool logged(std::string_view part) const
    {
        return std::any_of(logged_.begin(), logged_.end(),
                           [&](const std::string &line) { return line.find(part) != line.npos; });
    }

    std::shared_ptr<Store> store_;
    std::vector<std::string> logged_;
};

// Intake accepts 127 levels; every stored row must read back as deep, or the summary, the
// queued commands replayed over it and the acknowledgements folded into it lose the row.
TEST_F(FeedPages, RowsAsDeepAsIntakeAcceptedReadBackWhole)
{
    for (const int depth : {33, 40, 120}) {
        SCOPED_TRACE(depth);
        SetUp();
        apply_ok({{"till", kFeedTill, 1, feed_till_row(feed_deep(depth))},
                  {"order", kFeedOrder, 2, feed_order_row(feed_deep(depth))}});
        auto sum = summary();
        ASSERT_TRUE(sum && *sum) << (sum ? "none" : sum.error().display());
        EXPECT_EQ((*sum)->expected_cash, 13000);
        EXPECT_EQ((*sum)->total_tax, 150);
        EXPECT_EQ(ledger_json_text_member((*sum)->till, "branch_id"), kFeedBranch);

        // A close queued before its till arrives is replayed over the deep row.
        SetUp();
        queue("close_till", "till", kFeedTill,
              R"({"request":{"closing_cash_declared":2900,"closed_at":"2026-12-01T20:00:00Z"}})");
        apply_ok({{"till", kFeedTill, 1, feed_till_row(feed_deep(depth))}});
        EXPECT_EQ(text("SELECT status || '/' || branch_id || '/' || "
                       "json_extract(raw, '$.closing_cash_declared') FROM ledger_tills"),
                  "closed/" + kFeedBranch + "/2900");

        // An acknowledged cash movement folds the answer over the deep row it had.
        apply_ok({{"cash_movement", kFeedCash, 3, feed_cash_row(feed_deep(depth))}});
        fold("cash_movement", "cash_movement", "cm-1", R"({"id":")" + kFeedCash + R"("})");
        EXPECT_EQ(text("SELECT till_id || '/' || amount || '/' || acked FROM ledger_cash"),
                  kFeedTill + "/500/1");
    }
}

// A stored row whose text does not read is never written over by a replay or a fold: the
// answer would replace the whole row. A log line says which.
TEST_F(FeedPages, AStoredRowThatDoesNotReadIsLeftAsItIs)
{
    apply_ok({{"till", kFeedTill, 1, feed_till_row("")},
              {"cash_movement", kFeedCash, 2, feed_cash_row("")}});
    sql_exec(*store_, "UPDATE ledger_cash SET raw='{not json'");
    sql_exec(*store_, "UPDATE ledger_tills SET raw='{not json'");

    fold("cash_movement", "cash_movement", "cm-1", R"({"id":")" + kFeedCash + R"(","amount":1})");
    EXPECT_EQ(text("SELECT raw || '/' || amount FROM ledger_cash"), "{not json/500");
    EXPECT_TRUE(logged("cash_movement cm-1 left as stored"));

    queue("close_till", "till", kFeedTill, R"({"request":{"closing_cash_declared":2900}})");
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_replay_pending_ops(db, "till", kFeedTill));
    }
    EXPECT_EQ(text("SELECT raw || '/' || status FROM ledger_tills"), "{not json/open");
    EXPECT_TRUE(logged("till " + kFeedTill + " left as stored"));
}

// Pages arrive out of order after a retry: a delete older than the version held must not
// remove it, and an upsert older than a kept delete must not bring the row back.
TEST_F(FeedPages, OlderDeletesAndUpsertsChangeNothing)
{
    const std::string item = "44444444-0000-4000-8000-000000000004";
    const std::string menu = R"({"id":")" + item + R"(","name":"tea"})";
    const auto cash = [](int amount) {
        return feed_cash_row("").replace(feed_cash_row("").find("500"), 3, std::to_string(amount));
    };
    const struct
    {
        const char *name;
        std::vector<FeedChange> pages; // one page each
        std::string count_sql;
        int64_t rows;
    } cases[] = {
        {"ledger delete older than the row",
         {{"cash_movement", kFeedCash, 10, cash(700)}, {"cash_movement", kFeedCash, 5, ""}},
         "SELECT COUNT(*) FROM ledger_cash WHERE amount=700",
         1},
        {"ledger delete newer than the row",
         {{"cash_movement", kFeedCash, 10, cash(700)}, {"cash_movement", kFeedCash, 11, ""}},
         "SELECT COUNT(*) FROM ledger_cash",
         0},
        {"ledger upsert older than the delete",
         {{"cash_movement", kFeedCash, 3, cash(700)},
          {"cash_movement", kFeedCash, 5, ""},
          {"cash_movement", kFeedCash, 4, cash(600)}},
         "SELECT COUNT(*) FROM ledger_cash",
         0},
        {"ledger upsert after the delete",
         {{"cash_movement", kFeedCash, 3, cash(700)},
          {"cash_movement", kFeedCash, 5, ""},
          {"cash_movement", kFeedCash, 6, cash(600)}},
         "SELECT COUNT(*) FROM ledger_cash WHERE amount=600",
         1},
        {"mirrored delete older than the row",
         {{"menu_item", item, 10, menu}, {"menu_item", item, 5, ""}},
         "SELECT COUNT(*) FROM sync_rows WHERE seq=10",
         1},
        {"mirrored upsert older than the delete",
         {{"menu_item", item, 5, ""}, {"menu_item", item, 4, menu}},
         "SELECT COUNT(*) FROM sync_rows",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        apply_ok({{"till", kFeedTill, 1, feed_till_row("")}});
        for (const auto &page : c.pages)
            apply_ok({page});
        EXPECT_EQ(sql_int(*store_, c.count_sql), c.rows);
    }
}

// The pull cycle is told the running count after every change, whatever became of it (an
// older upsert changes nothing and is told all the same); a callback that fails ends the page,
// and nothing of it stays.
TEST_F(FeedPages, ProgressIsToldAfterEveryChangeAndItsFailureRollsThePageBack)
{
    const std::string item = "44444444-0000-4000-8000-000000000004";
    const std::string menu = R"({"id":")" + item + R"(","name":"tea"})";
    std::vector<uint32_t> told;
    PageApplyOptions options;
    options.progress = [&told](uint32_t count) -> CoreResult<void> {
        told.push_back(count);
        return {};
    };
    auto applied = apply({{"till", kFeedTill, 2, feed_till_row("")},
                          {"menu_item", item, 3, menu},
                          {"menu_item", item, 1, menu}},
                         options);
    ASSERT_TRUE(applied) << applied.error().display();
    EXPECT_EQ(applied->count, 2u);
    EXPECT_EQ(told, (std::vector<uint32_t>{1, 2, 2}));

    SetUp();
    told.clear();
    options.progress = [&told](uint32_t count) -> CoreResult<void> {
        told.push_back(count);
        if (told.size() == 2)
            return tl::unexpected(CoreError::internal("stopped"));
        return {};
    };
    auto stopped
        = apply({{"till", kFeedTill, 2, feed_till_row("")}, {"menu_item", item, 3, menu}}, options);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message(), "stopped");
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM ledger_tills"), 0);
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM sync_rows"), 0);
}

// An amount past 64 bits, a fraction or a text used to count as 0 without a word: the till's
// expected cash came out wrong. The row is kept, the summary refuses naming it, a log line says
// which member.
TEST_F(FeedPages, AnAmountThatIsNotWholePiastresFailsTheSummaryNamingTheRow)
{
    const std::string refund_id = "55555555-0000-4000-8000-000000000005";
    const auto refund = [&](const std::string &extra) {
        return R"({"id":")" + refund_id + R"(","client_ref":"rf-1","order_id":")" + kFeedOrder
               + R"(","till_id":")" + kFeedTill + R"(","amount":100,"method":"cash",)"
               + R"("is_cash":true,"issued_at":"2026-12-01T10:00:00Z",)" + extra + "}";
    };
    const auto replaced = [](std::string row, const std::string &from, const std::string &to) {
        return row.replace(row.find(from), from.size(), to);
    };
    const struct
    {
        const char *name;
        FeedChange change;
        std::string table;
        std::string named; // what the error and the log line name
    } cases[] = {
        {"order total past 64 bits",
         {"order", kFeedOrder, 2,
          replaced(feed_order_row(""), "\"total_amount\":10000",
                   "\"total_amount\":9223372036854775808")},
         "ledger_orders",
         "total_amount of order ok-1"},
        {"order tip as text",
         {"order", kFeedOrder, 2, feed_order_row(R"("tip_amount":"2000")")},
         "ledger_orders",
         "tip_amount of order ok-1"},
        {"payment leg as a fraction",
         {"order", kFeedOrder, 2,
          replaced(feed_order_row(""), "\"amount\":10000,", "\"amount\":1000.5,")},
         "ledger_orders",
         "payment_legs[0].amount of order ok-1"},
        {"cash movement as a fraction",
         {"cash_movement", kFeedCash, 2,
          replaced(feed_cash_row(""), "\"amount\":500", "\"amount\":500.25")},
         "ledger_cash",
         "amount of cash_movement cm-1"},
        {"refund tax as a fraction",
         {"refund", refund_id, 2, refund(R"("tax_amount":1.5)")},
         "ledger_refunds",
         "tax_amount of refund rf-1"},
        {"till opening cash as text",
         {"till", kFeedTill, 2, replaced(feed_till_row(""), "3000", "\"3000\"")},
         "ledger_tills",
         "opening_cash of till " + kFeedTill},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        apply_ok({{"till", kFeedTill, 1, feed_till_row("")}, c.change});
        EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM " + c.table), 1);
        auto sum = summary();
        ASSERT_FALSE(sum);
        EXPECT_EQ(sum.error().message(),
                  "Cannot total the till: the " + c.named + " is not a whole number of piastres");
        const auto member = c.named.substr(0, c.named.find(' '));
        EXPECT_TRUE(logged(member + " unread")) << member;
    }
}

// The prune at a multi-page snapshot's end walks the held ids and the carried ones side by side:
// held rows no page carried go wherever they sort among the carried ones, a carried row older
// than the held one stays held, and a row a queued command still shapes is kept uncarried.
TEST_F(FeedPages, AMultiPageSnapshotPrunesExactlyTheHeldRowsNoPageCarried)
{
    for (const auto &[id, seq] : std::vector<std::pair<std::string, int>>{
             {"a", 1}, {"c", 9}, {"e", 1}, {"g", 1}, {"p", 1}, {"zz", 1}})
        sql_exec(*store_, "INSERT INTO sync_rows(type, id, branch_id, seq, data) VALUES "
                          "('menu_item', '"
                              + id + "', '" + kFeedBranch + "', " + std::to_string(seq)
                              + ", '{\"held\":true}')");
    std::string types;
    for (const auto &type : sync_known_types())
        types += (types.empty() ? "\"" : ",\"") + type + "\"";
    // The decoded rows are slices of their body.
    std::vector<std::unique_ptr<std::string>> bodies;
    const auto page = [&](const std::vector<std::string> &ids, bool more) {
        std::string rows;
        for (const auto &id : ids)
            rows += (rows.empty() ? "" : ",") + (R"({"id":")" + id + R"(","seq":5})");
        std::string body = R"({"full":true,"server_time":"x","types":[)" + types
                           + R"(],"data":{"menu_item":[)" + rows + R"(]},"next":20,"has_more":)"
                           + (more ? "true" : "false");
        if (more)
            body += R"(,"snapshot_cursor":{"after_seq":1,"horizon":20,"started_at":"x",)"
                    R"("window_from":"w"})";
        bodies.push_back(std::make_unique<std::string>(body + "}"));
        auto decoded = pull_response_from_json(*bodies.back());
        EXPECT_TRUE(decoded) << decoded.error().display();
        return *decoded;
    };
    const PendingEntities pending{{"menu_item", "p"}};
    SnapshotAccumulator accumulator;
    for (const auto &[ids, more] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"c", "b"}, true}, {{"g", "f", "0"}, false}}) {
        auto applied
            = sync_apply_page(*store_, kFeedBranch, page(ids, more), pending, {true, &accumulator});
        ASSERT_TRUE(applied) << applied.error().display();
    }
    std::vector<std::string> held;
    {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "SELECT id || ':' || data FROM sync_rows ORDER BY id");
        while (st.executeStep())
            held.push_back(st.getColumn(0).getString());
    }
    EXPECT_EQ(held, (std::vector<std::string>{R"(0:{"id":"0","seq":5})", R"(b:{"id":"b","seq":5})",
                                              R"(c:{"held":true})", R"(f:{"id":"f","seq":5})",
                                              R"(g:{"id":"g","seq":5})", R"(p:{"held":true})"}));
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM sync_tombstones WHERE id IN ('a','e','zz')"),
              3);
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM sync_snapshot_seen"), 0);
}

} // namespace
