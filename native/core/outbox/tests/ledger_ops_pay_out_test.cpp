// A queued pay-out refused for its expense-advance tag: which refusals qualify, the rewritten
// payload, the notice in the user's language (the newest 100 kept), and the drain sending the
// pay-out again at once without the tag.
#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger_ops/pay_out_notices.h"
#include "core/store/outbox_queue.h"

#include "base/testing/loopback_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <mutex>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Id and idempotency key are fixed, so callers vary only the command and its payload and queue one
// such row at a time.
NewOutboxOp pay_out_op(const std::string &op_type, const std::string &payload)
{
    NewOutboxOp op;
    op.id = "pay-1";
    op.op_type = op_type;
    op.idempotency_key = "key-pay-1";
    op.payload = payload;
    op.event_at = "2026-12-18T01:00:00+00:00";
    op.user_id = "u-1";
    op.clock_offset_ms = 0;
    return op;
}

// The tag sits inside request, next to the amount that has to survive its removal. The
// neighbouring raw literals join into one JSON text.
const std::string kTagged
    = R"({"till_id":"t1","request":{"kind":"pay_out","expense_advance_to":"00000000-0000-4000-8000-0000000000e7",)"
      R"("amount":500,"note":"","created_at":"2026-12-18T01:00:00Z"},"device_id":"d"})";

// Holds one fresh store per test and gathers the log lines, so that a test can check the notice,
// the log and the queued row after the same refusal.
class PayOutRefusal : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    // Plays the moment after the service has refused a queued row. The row is really pushed,
    // because the code under test changes the stored payload through its seq; the result is the
    // rewritten row, or no value if the refusal doesn't qualify.
    std::optional<OutboxRow> refuse(const std::string &op_type, const std::string &payload,
                                    const CoreError &refusal, const std::string &locale = "en")
    {
        // Emptying the queue first leaves exactly one row, so tests can select from outbox without
        // a condition. The kv table isn't touched, which lets notices add up over several calls.
        sql_exec(*store_, "DELETE FROM outbox");
        auto seq = store_outbox_push(*store_, pay_out_op(op_type, payload));
        EXPECT_TRUE(seq);
        OutboxRow row;
        row.seq = *seq;
        row.op_type = op_type;
        row.payload = payload;
        return note_pay_out_advance_refusal(
            {*store_, locale,
             [this](const std::string &level, const std::string &message) {
                 logs_.push_back(level + ": " + message);
             }},
            row, refusal);
    }
    // A failed read and a missing key both come back as no value.
    std::optional<std::string> kv(const std::string &key)
    {
        auto value = store_->kv_get(key);
        return value ? *value : std::nullopt;
    }
    std::shared_ptr<Store> store_;
    std::vector<std::string> logs_;
};

TEST_F(PayOutRefusal, OnlyATagRefusalOfATaggedPayOutRewritesIt)
{
    // Status and code must fit together: EMPLOYEE_INACTIVE counts as a forbidden error but not
    // with a 409, and MODULE_OFF is matched by its exact letters. The 404 has an empty code, so
    // there the message decides. For lan_mirror the op inside the payload is what counts, so a
    // mirrored order stays as it is although it carries a tag.
    const struct
    {
        const char *name;
        std::string op_type;
        std::string payload;
        CoreError refusal;
        bool rewritten;
    } rows[] = {
        {"inactive", "cash_movement", kTagged, CoreError::forbidden("EMPLOYEE_INACTIVE", "x"),
         true},
        {"module off", "cash_movement", kTagged, CoreError::server(403, "MODULE_OFF", "x"), true},
        {"module off in lower case", "cash_movement", kTagged,
         CoreError::server(403, "module_off", "x"), false},
        {"unknown employee", "cash_movement", kTagged,
         CoreError::server(404, "", "No such EMPLOYEE here"), true},
        {"404 about something else", "cash_movement", kTagged,
         CoreError::server(404, "", "till not found"), false},
        {"another status", "cash_movement", kTagged,
         CoreError::server(409, "EMPLOYEE_INACTIVE", "x"), false},
        {"another forbidden code", "cash_movement", kTagged,
         CoreError::forbidden("NO_CAPABILITY", "x"), false},
        {"null tag", "cash_movement",
         R"({"till_id":"t1","request":{"expense_advance_to":null,"amount":5}})",
         CoreError::forbidden("EMPLOYEE_INACTIVE", "x"), false},
        {"another op", "create_order", kTagged, CoreError::forbidden("EMPLOYEE_INACTIVE", "x"),
         false},
        {"mirrored pay-out", "lan_mirror",
         R"({"op":"cash_movement","request":{"expense_advance_to":"e-7","amount":5}})",
         CoreError::forbidden("EMPLOYEE_INACTIVE", "x"), true},
        {"mirrored order", "lan_mirror",
         R"({"op":"create_order","request":{"expense_advance_to":"e-7"}})",
         CoreError::forbidden("EMPLOYEE_INACTIVE", "x"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<std::string>> heard;
        // The listener is attached before refuse runs, so it is also there for the DELETE and the
        // push. The empty list expected for rows left alone shows that these two announce nothing,
        // and that what is heard comes from the rewrite.
        auto listening = store_->changes().listen(
            [&](const std::vector<std::string> &topics) { heard.push_back(topics); });
        auto rewritten = refuse(row.op_type, row.payload, row.refusal);
        ASSERT_EQ(rewritten.has_value(), row.rewritten);
        // A rewritten pay-out is told as a change of the cash movements.
        using Heard = std::vector<std::vector<std::string>>;
        // One announcement with three topics, in this order, and not three announcements.
        const Heard told = row.rewritten ? Heard{{"cash_movements", "outbox", "tills"}} : Heard{};
        EXPECT_EQ(heard, told);
        const auto stored = sql_text(*store_, "SELECT payload FROM outbox");
        if (!row.rewritten) {
            EXPECT_EQ(stored, row.payload);
            continue;
        }
        // The returned row and the stored one must agree, or the next send would differ from what
        // the queue holds. The amount check shows that the tag alone went and not the request
        // around it.
        EXPECT_EQ(stored, rewritten->payload);
        EXPECT_EQ(stored.find("expense_advance_to"), std::string::npos);
        EXPECT_NE(stored.find(R"("amount":)"), std::string::npos);
    }
    // Only a direct pay-out leaves a notice; the mirrored one only logs.
    auto notices = kv("till_sulvane.pay_out_notices");
    ASSERT_TRUE(notices);
    // Three of the four rewritten cases are direct: inactive, module off and unknown employee.
    EXPECT_EQ(boost::json::parse(*notices).as_array().size(), 3u);
}

TEST_F(PayOutRefusal, TheNoticeNamesThePersonInTheUsersLanguage)
{
    // The list of people may mix objects and [id, name] pairs; the person of kTagged is given here
    // as an object.
    ASSERT_TRUE(store_->kv_put(
        "till_sulvane.branch_people",
        R"([{"user_id":"00000000-0000-4000-8000-0000000000e7","name":"Salma"},["e-8","Omar"]])"));
    auto rewritten
        = refuse("cash_movement", kTagged, CoreError::forbidden("EMPLOYEE_INACTIVE", "x"));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(
        *kv("till_sulvane.pay_out_notices"),
        R"(["Pay-out recorded; the advance tag was refused (Salma isn't an active employee). Log the advance from the dashboard."])");
    // The log names the message's key, not its translated text, so it reads the same in any
    // locale.
    EXPECT_EQ(logs_.back(),
              "warn: pay-out kept without its expense-advance tag: till.advance_tag_inactive");

    // A person listed under both keys spoils the list: the name falls back.
    ASSERT_TRUE(
        store_->kv_put("till_sulvane.branch_people",
                       R"([{"user_id":"00000000-0000-4000-8000-0000000000e7",)"
                       R"("employee_id":"00000000-0000-4000-8000-0000000000e7","name":"Salma"}])"));
    // A stored value that isn't a list is replaced, not treated as a failure, which is why one
    // notice is expected below.
    ASSERT_TRUE(store_->kv_put("till_sulvane.pay_out_notices", "not a list"));
    ASSERT_TRUE(refuse("cash_movement", kTagged, CoreError::server(403, "MODULE_OFF", "x"), "ar"));
    const auto notices = boost::json::parse(*kv("till_sulvane.pay_out_notices")).as_array();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(std::string(notices[0].as_string()).find("سولڤان"), std::string::npos);

    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(
            refuse("cash_movement", kTagged, CoreError::forbidden("EMPLOYEE_INACTIVE", "x")));
    // One notice was there already, so 121 were written in all and the oldest 21 are gone.
    EXPECT_EQ(boost::json::parse(*kv("till_sulvane.pay_out_notices")).as_array().size(), 100u);
}

TEST(PayOutDrain, ARefusedTagIsDroppedAndThePayOutGoesAgainInTheSamePass)
{
    velto::base::testing::LoopbackServer server;
    // The handler runs on the server's thread, so bodies is only touched under this mutex.
    std::mutex lock;
    std::vector<std::string> bodies;
    server.server().Post("/sync/replay", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard g(lock);
        bodies.push_back(req.body);
        // The answer depends on the body alone: sending the tag again would be refused again, so
        // only a rewritten payload can end in the acked status.
        if (req.body.find("expense_advance_to") != std::string::npos) {
            res.status = 403;
            res.set_content(R"({"code":"EMPLOYEE_INACTIVE","message":"inactive"})",
                            "application/json");
            return;
        }
        res.set_content(R"({"id":"srv-cm-1"})", "application/json");
    });
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store_outbox_push(*store, pay_out_op("cash_movement", kTagged)));
    TestOutboxHost host{store, server.url("")};
    OutboxDrain drain{host};
    // A single call to drain has to produce both requests; nothing else in the test starts a
    // second pass.
    ASSERT_TRUE(run(drain.drain()));
    std::lock_guard g(lock);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1].find("expense_advance_to"), std::string::npos);
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), "acked");
    // No list of people was stored here, so the notice falls back to "that person".
    EXPECT_EQ(sql_text(*store, "SELECT v FROM kv WHERE k='till_sulvane.pay_out_notices'")
                      .find("that person")
                  != std::string::npos,
              true);
}

} // namespace
