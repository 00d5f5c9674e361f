// The till parity check against the loopback server: a report equal to the ledger's own gives
// nothing, a planted divergence gives its line in the log, and the sweep's gates (interval,
// online, the till's feed sequence, a fetch that failed) decide which tills are asked for.
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/rows.h"
#include "core/ledger/store_open.h"
#include "core/ledger/till_report.h"
#include "core/ledger_ops/till_parity.h"
#include "core/sync/apply.h"

#include "base/testing/loopback_server.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <mutex>

using namespace velto::core;
using namespace velto::core::testing;
using velto::base::testing::LoopbackServer;
namespace json = boost::json;

namespace {

const std::string kParityBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// Has to have the form of a UUID, because the sweep skips a till whose id is not one.
const std::string kParityTill = "00000000-0000-4000-8000-000000000001";

// The service's report describing the same facts as the ledger's, as the service writes it.
json::object parity_report_of(const TillParityFacts &f, int64_t as_of_seq)
{
    // Every figure the ledger can differ on is copied from `f`, so a fresh report compares equal
    // and a test plants exactly the difference it wants.
    json::object till{{"id", kParityTill},
                      {"branch_id", kParityBranch},
                      {"teller_id", "11111111-2222-4333-8444-555555555555"},
                      {"teller_name", f.teller_name},
                      {"status", f.is_open ? "open" : "closed"},
                      {"verification", f.verification},
                      {"opening_cash", f.opening_cash},
                      {"opening_cash_was_edited", f.opening_cash_was_edited},
                      {"opened_while_another_open", f.opened_while_another_open},
                      {"disagreement_count", 0},
                      {"opened_at", f.opened_at}};
    // An open till's report leaves the member out instead of sending null.
    if (f.closed_at)
        till["closed_at"] = *f.closed_at;
    json::array payments;
    for (const auto &p : f.payment_summary)
        payments.push_back({{"payment_method", p.payment_method},
                            {"order_count", p.order_count},
                            {"total", p.total},
                            {"is_cash", p.is_cash}});
    json::array movements;
    // Counts the movements so that each gets its own id: the two digits from 10 up complete the
    // last group to twelve, which holds for up to 90 movements.
    int movement = 0;
    for (const auto &m : f.cash_movements)
        movements.push_back(
            {{"id", "00000000-0000-4000-8000-0000000001" + std::to_string(10 + movement++)},
             {"kind", m.amount < 0 ? "pay_out" : "pay_in"},
             {"note", m.note},
             {"moved_by_name", m.moved_by_name},
             {"created_at", m.created_at},
             {"amount", m.amount}});
    // The last member is one the reader does not know, so every test that compares also shows that
    // unknown members do no harm.
    return {{"till", till},
            {"cash_adjustments", 0},
            {"cash_tips", 0},
            {"non_cash_tips", 0},
            {"total_tips", 0},
            {"safe_drops", 0},
            {"printed_at", "2026-12-18T10:00:00+02:00"},
            {"order_number_range", json::object()},
            {"expected_cash", f.expected_cash},
            {"total_payments", f.total_payments},
            {"net_payments", f.net_payments},
            {"voided_amount", f.voided},
            {"cash_movements_net", f.cash_movements_net},
            {"cash_movements_in", f.cash_in},
            {"cash_movements_out", f.cash_out},
            {"refunds_issued_amount", f.refunds},
            {"refunds_issued_cash", f.refunds_cash},
            {"refunds_issued_count", f.refunds_count},
            {"cash_in_refunded_sales", f.cash_in_refunded_sales},
            {"payment_summary", payments},
            {"cash_movements", movements},
            {"reconciliation", json::array()},
            {"as_of_seq", as_of_seq},
            {"page_footer", "members the check does not read are skipped"}};
}

// Holds one till whose ledger rows and service report agree, behind a loopback server that notes
// each request. The tests then change one side, by SQL or through `report_` and `status_`, and
// look at the outcome, the warnings and the requests made. The server's handler runs on its own
// thread, which is why the members it shares with the test are used under `lock_`.
class TillParity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pattern takes any till id, and the target is noted before the answer is built, so a
        // request answered with 503 counts as well.
        server_.server().Get(R"(/tills/.*/report)",
                             [this](const httplib::Request &req, httplib::Response &res) {
                                 std::lock_guard g(lock_);
                                 targets_.push_back(req.target);
                                 // Status and report are read anew for each request; a test
                                 // changes the next answer by assigning them under the lock.
                                 res.status = status_;
                                 res.set_content(json::serialize(report_), "application/json");
                             });
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        core_ = std::make_shared<Core>(*store,
                                       CoreConfig{server_.url(""), "prod", "", "en", "0.7.0"});
        core_->apply_login(facade_session("org-1", kParityBranch));
        core_->net().replace_token("tok");
        {
            // The lock ends with this block, before the helpers below use the store on their own.
            auto l = core_->store().lock();
            LedgerDb db(l);
            // The till comes in at seq 10 with 500 in opening cash; the sweep test relies on its
            // rows' sequences.
            ASSERT_TRUE(ledger_apply_server_row(
                db, "till",
                json::parse(R"({"id":")" + kParityTill + R"(","branch_id":")" + kParityBranch
                            + R"(","teller_id":"11111111-2222-4333-8444-555555555555",)"
                              R"("teller_name":"Mona","status":"closed","opening_cash":500,)"
                              R"("verification":"server","opened_at":"2026-12-17T09:00:00+02:00",)"
                              R"("closed_at":"2026-12-17T17:00:00+02:00"})"),
                10, {}));
            // Brings the expected cash to 500 + 200 = 700, and its seq 12 becomes the highest
            // among the till's rows.
            ASSERT_TRUE(ledger_apply_server_row(
                db, "cash_movement",
                json::parse(R"({"id":"c1","till_id":")" + kParityTill
                            + R"(","kind":"in","amount":200,"note":"float","moved_by_name":"Mona",)"
                              R"("created_at":"2026-12-17T10:00:00+02:00"})"),
                12, {}));
        }
        // A till not marked complete is left waiting without a request, so the fixture sets the
        // mark itself.
        sql_exec(core_->store(), "UPDATE ledger_tills SET complete=1");
        // The feed position 20 equals the report's as_of_seq below; a lower position would make
        // the check wait.
        sql_exec(core_->store(), "INSERT INTO kv(k, v, updated_at) VALUES ('sync:next:"
                                     + kParityBranch + "', '20', 'x')");
        // The report is built from the ledger's own totals, so this has to follow all the rows
        // above. The callback returns each text unchanged.
        auto facts = ledger_till_report(core_->store(), kParityTill,
                                        [](const std::string &m) { return m; });
        ASSERT_TRUE(facts && *facts);
        report_ = parity_report_of(**facts, 20);
    }
    std::vector<std::string> targets()
    {
        // Returns a copy, since the handler may append from its own thread. The mutex is not
        // recursive, so a caller must not already hold it.
        std::lock_guard g(lock_);
        return targets_;
    }
    std::vector<std::string> warnings()
    {
        std::vector<std::string> out;
        for (const auto &entry : core_->log_entries())
            if (entry.level == "warn")
                out.push_back(entry.message);
        return out;
    }
    // A clock within the till's 48 hours and past the sweep interval of the one before.
    velto::base::ManualClock clock_{velto::base::parse_rfc3339("2026-12-18T09:00:00Z")->instant};

    LoopbackServer server_;
    std::mutex lock_;
    json::object report_; // guarded by lock_
    int status_ = 200;    // guarded by lock_
    // Request targets in order of arrival, also guarded by lock_. SetUp does not empty it, so a
    // test that calls SetUp again clears it by hand.
    std::vector<std::string> targets_;
    std::shared_ptr<Core> core_;
};

TEST_F(TillParity, AReportEqualToTheLedgerGivesNothingAndAPlantedDivergenceIsLogged)
{
    // Keeps one entry per notification, so the test can check how often listeners were told as
    // well as what.
    std::vector<std::vector<std::string>> heard;
    auto listening = core_->store().changes().listen(
        [&](const std::vector<std::string> &topics) { heard.push_back(topics); });
    auto same = run(check_till_parity(core_, kParityTill));
    EXPECT_EQ(same.outcome, ParityCheck::compared);
    // The streamed front() is evaluated only when the expectation fails, which means there is a
    // first line to show.
    EXPECT_TRUE(same.lines.empty()) << same.lines.front();
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(heard.empty());

    {
        std::lock_guard g(lock_);
        // Makes the service's figure 700 + 100 = 800 while the ledger stays at 700.
        report_["expected_cash"] = report_["expected_cash"].as_int64() + 100;
        // A method the ledger has no payments for, so the difference is a key missing on one side,
        // not two values.
        report_["payment_summary"].as_array().push_back(
            {{"payment_method", "card"}, {"order_count", 1}, {"total", 100}, {"is_cash", false}});
    }
    auto planted = run(check_till_parity(core_, kParityTill));
    EXPECT_EQ(planted.outcome, ParityCheck::compared);
    const std::string label = "till " + kParityTill + " server vs local";
    // The lines are compared as a vector, so their order and exact wording are part of what is
    // checked.
    EXPECT_EQ(planted.lines,
              (std::vector<std::string>{label + ": expected_cash server 800 local 700",
                                        label + ": method:card only on the server"}));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"divergence [money] " + planted.lines[0],
                                                    "divergence [money] " + planted.lines[1]}));
    // The divergence is told once, as a change of the tills.
    EXPECT_EQ(heard, std::vector<std::vector<std::string>>{{"tills"}});
}

// The ledger's side keyed its reconciliation lines by the method's label ("Cash", "نقدي") and the
// service's by the method's key ("cash"): every till closed with lines diverged at every sweep.
// Both sides of one till: its kept close result and the service's report carry the same lines.
TEST_F(TillParity, ReconciliationLinesOfBothSidesAreComparedByTheMethodKey)
{
    // A null `declared` leaves the member out, as for a method nobody declared an amount for.
    const auto line = [](const char *method, bool cash, int total, json::value declared) {
        json::object out{{"method", method},
                         {"status", "checked"},
                         {"system_total", total},
                         {"current_system_total", total},
                         {"order_count", 1},
                         {"is_cash", cash},
                         {"changed_after_close", false},
                         {"reconciled_at", "2026-12-17T17:00:00+02:00"}};
        if (!declared.is_null())
            out["declared_amount"] = declared;
        return out;
    };
    // The cash line is 50 short (650 declared against 700), but both sides say so; a shortage the
    // two agree on is not a divergence.
    const json::array lines{line("cash", true, 700, 650), line("card", false, 0, nullptr)};
    // This is the ledger's side of the lines: the close result kept under the till's id in the
    // key-value store.
    ASSERT_TRUE(core_->store().kv_put(
        "till:close_result:" + kParityTill,
        json::serialize(
            json::object{{"till", json::object{{"id", kParityTill}}}, {"reconciliation", lines}})));
    // The locale changes how a method is labelled but must not change the key its line is compared
    // by, so both turns expect the same text.
    for (const char *locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        core_->set_locale(locale);
        {
            // Puts the matching lines back, since the turn before left a declared amount of 600 in
            // the report.
            std::lock_guard g(lock_);
            report_["reconciliation"] = lines;
        }
        auto same = run(check_till_parity(core_, kParityTill));
        EXPECT_EQ(same.outcome, ParityCheck::compared);
        EXPECT_TRUE(same.lines.empty()) << same.lines.front();

        // A line that does differ is told under the key both sides share.
        {
            std::lock_guard g(lock_);
            // Only the cash line's declared amount moves, 650 to 600; the card line stays equal,
            // so a single line is expected.
            report_["reconciliation"] = json::array{line("cash", true, 700, 600), lines[1]};
        }
        auto differs = run(check_till_parity(core_, kParityTill));
        // Stops the test here on a wrong count, because the next check indexes the first line.
        ASSERT_EQ(differs.lines.size(), 1u);
        EXPECT_EQ(differs.lines[0], "till " + kParityTill
                                        + " server vs local: reconciliation:cash server "
                                          "true|700|checked|Some(600)|None|false local "
                                          "true|700|checked|Some(650)|None|false");
    }
}

TEST_F(TillParity, NothingIsComparedWhileTheFeedAndTheReportDescribeDifferentMoments)
{
    const struct
    {
        const char *name;
        std::string sql;
        // Whether the check has to ask the service before it can tell that it must wait.
        bool fetches;
    } rows[] = {
        // The service already counts rows this device has not pulled yet.
        {"report ahead of the feed",
         "UPDATE kv SET v='15' WHERE k='sync:next:" + kParityBranch + "'", true},
        {"incomplete till", "UPDATE ledger_tills SET complete=0", false},
        {"queued cash movement",
         "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, "
         "status, till_id) VALUES ('q', 'cash_movement', 'k', '{}', 'x', 'x', 'pending', '"
             + kParityTill + "')",
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Runs again on top of the framework's own call to undo the previous row's SQL: the feed
        // position, for one, is back at 20 and not 15.
        SetUp();
        sql_exec(core_->store(), row.sql);
        auto checked = run(check_till_parity(core_, kParityTill));
        EXPECT_EQ(checked.outcome, ParityCheck::waiting);
        EXPECT_TRUE(checked.lines.empty());
        // With the feed at 15 the report's as_of_seq of 20 is known only once it is fetched, so a
        // request goes out; the other two rows are settled from local data.
        EXPECT_EQ(targets().empty(), !row.fetches);
        // Taken only after targets() has returned, since that call locks the same mutex.
        std::lock_guard g(lock_);
        targets_.clear();
    }
}

TEST_F(TillParity, TheSweepAsksAgainOnlyWhenItCouldNotCompareOrTheFeedMoved)
{
    {
        std::lock_guard g(lock_);
        status_ = 503;
    }
    // The till closed at 15:00 UTC the day before, 18 hours on this clock, so it is recent enough
    // to be swept.
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 1u);
    auto mark = core_->store().kv_get("ledger:parity_seq:" + kParityTill);
    EXPECT_FALSE(mark && *mark); // the failed fetch is not taken for a comparison

    // Within ten minutes of the last sweep nothing runs.
    clock_.advance(std::chrono::minutes(9));
    // Nine minutes have passed, so the interval holds the sweep back even though the last fetch
    // failed.
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 1u);

    {
        std::lock_guard g(lock_);
        status_ = 200;
    }
    // 9 + 2 = 11 minutes after the first sweep, which is past the interval.
    clock_.advance(std::chrono::minutes(2));
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 2u);
    // The mark is the highest seq among the till's own rows (10 for the till, 12 for its
    // movement), not the feed position 20.
    EXPECT_EQ(sql_text(core_->store(),
                       "SELECT v FROM kv WHERE k='ledger:parity_seq:" + kParityTill + "'"),
              "12");

    // Compared at this feed sequence: the next sweep leaves the till alone.
    clock_.advance(std::chrono::minutes(11));
    // The interval has passed again, so it is the mark of 12, equal to the till's sequence, that
    // stops the request.
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 2u);

    // Offline: the gate writes nothing, so the first sweep back online runs at once.
    clock_.advance(std::chrono::minutes(11));
    // Makes the till due again, so that being offline is the only thing left to hold the sweep
    // back.
    sql_exec(core_->store(),
             "UPDATE kv SET v='+11' WHERE k='ledger:parity_seq:" + kParityTill + "'");
    core_->note_online(false);
    core_->note_online(false);
    // Remembers the time of the last sweep, to show that the offline one does not move it.
    const auto before
        = sql_text(core_->store(), "SELECT v FROM kv WHERE k='ledger:parity_checked_at'");
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 2u);
    EXPECT_EQ(sql_text(core_->store(), "SELECT v FROM kv WHERE k='ledger:parity_checked_at'"),
              before);
    core_->note_online(true);
    // The clock has not moved since the offline sweep; had that one noted its time, the interval
    // would stop this sweep.
    run(sweep_till_parity(core_, &clock_));
    EXPECT_EQ(targets().size(), 3u); // "+11" reads as 11, not the till's 12
}

// A till id went into the report's path as it was stored: ".." asked for GET /report.
TEST_F(TillParity, ATillWhoseIdIsNotAUuidIsNeverAskedFor)
{
    // The feed's change ids are UUIDs, but a till is keyed by the id its row carries.
    std::string changes;
    // Serves as the change's seq and as the last two digits of its id, so the ids are well-formed
    // and distinct.
    int seq = 30;
    for (const char *id : {"..", "x?admin=1", "a/b"}) {
        changes += std::string(changes.empty() ? "" : ",")
                   + R"({"type":"till","id":"00000000-0000-4000-8000-0000000000)"
                   + std::to_string(seq) + R"(","op":"upsert","seq":)" + std::to_string(seq)
                   + R"(,"data":{"id":")" + id + R"(","status":"open","opened_at":"x"}})";
        ++seq;
    }
    // The page goes through the real parser and the real apply, so the odd ids reach the ledger
    // the way feed data does.
    auto page = pull_response_from_json(
        R"({"full":false,"has_more":false,"server_time":"x","next":40,"changes":[)" + changes
        + "]}");
    ASSERT_TRUE(page) << page.error().display();
    ASSERT_TRUE(sync_apply_page(core_->store(), kParityBranch, *page, {}, {}));
    // The fixture's till and the three new ones: the odd ids are stored, so it is the sweep that
    // has to leave them out.
    ASSERT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM ledger_tills"), 4);
    // Otherwise the new tills could be passed over as incomplete and the id check would go
    // untested.
    sql_exec(core_->store(), "UPDATE ledger_tills SET complete=1");
    run(sweep_till_parity(core_, &clock_));
    // One request in all, for the till whose id is a UUID.
    EXPECT_EQ(targets(), std::vector<std::string>{"/tills/" + kParityTill + "/report"});
    const auto logged = warnings();
    for (const char *id : {"..", "x?admin=1", "a/b"})
        EXPECT_NE(
            std::find(logged.begin(), logged.end(),
                      std::string("ledger: till \"") + id + "\" skipped: its id is not a UUID"),
            logged.end())
            << id;
    // The fetch refuses the id by itself too, without relying on the sweep having filtered it.
    auto direct = run(fetch_till_report(core_->net(), core_->net().api_config(), ".."));
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error().kind(), CoreError::Kind::invalid);
    // Still the sweep's single request: the refusal came before anything was sent.
    EXPECT_EQ(targets().size(), 1u);
}

// A till that waits for a reason that stays (a refused command, a report that does not decode)
// was asked about every sweep without a word; it is told once for each feed sequence.
TEST_F(TillParity, ATillThatCannotBeComparedForGoodIsLoggedOncePerVersion)
{
    // The first two reasons are found in local data and cost no request; the third shows only in
    // the answer, so both sweeps fetch it.
    const struct
    {
        const char *name;
        std::string sql;
        // 64 bits wide, because 3,000,000,000 is past the signed 32-bit limit of 2,147,483,647.
        int64_t report_cash; // a cash movement's amount in the service's report
        std::string logged;
        std::size_t fetches; // over the two sweeps
    } rows[] = {
        {"refused command",
         "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, "
         "status, till_id) VALUES ('q', 'cash_movement', 'k', '{}', 'x', 'x', 'dead', '"
             + kParityTill + "')",
         200, "till " + kParityTill + ": parity skipped: dead ops q (cash_movement)", 0},
        {"a local amount that does not read",
         "UPDATE ledger_cash SET raw=json_set(raw, '$.amount', 12.5)", 200,
         "till " + kParityTill
             + ": parity skipped: Cannot total the till: the amount of cash_movement c1 is not "
               "a whole number of piastres",
         0},
        {"cash movement past 32 bits", "", 3'000'000'000,
         "till " + kParityTill + ": parity skipped: the till report does not decode", 2},
    };
    // `clock_` is not set back between rows; three rows of two 11-minute steps add 66 minutes,
    // well inside the till's 48 hours.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (!row.sql.empty())
            sql_exec(core_->store(), row.sql);
        {
            std::lock_guard g(lock_);
            // In the rows that pass 200 this writes the amount the report already had, leaving the
            // local reason as the only one.
            report_["cash_movements"].as_array()[0].as_object()["amount"] = row.report_cash;
        }
        // The sweeps are 11 minutes apart, so the interval never hides the second one, and no feed
        // row arrives between them.
        for (int sweep = 0; sweep < 2; ++sweep) {
            run(sweep_till_parity(core_, &clock_));
            clock_.advance(std::chrono::minutes(11));
        }
        EXPECT_EQ(targets().size(), row.fetches);
        const auto logged = warnings();
        // Compares the beginning only, so a message may carry further detail after the expected
        // text.
        const auto told = std::count_if(logged.begin(), logged.end(), [&](const std::string &line) {
            return line.starts_with(row.logged);
        });
        EXPECT_EQ(told, 1) << (logged.empty() ? "nothing logged" : logged.front());
        std::lock_guard g(lock_);
        targets_.clear();
    }
}

TEST(ParityDiffLines, ServerKeysInOrderThenLocalOnesCutAtTwenty)
{
    // "b" is equal on both sides and gives no line; "c" is on both with different values and gives
    // one line naming both.
    const ParityMap server{{"a", "1"}, {"b", "2"}, {"c", "3"}};
    const ParityMap local{{"b", "2"}, {"c", "4"}, {"d", "5"}};
    EXPECT_EQ(parity_diff_lines("L", server, local),
              (std::vector<std::string>{"L: a only on the server", "L: c server 3 local 4",
                                        "L: d only on this device"}));
    // Makes 25 keys, k10 to k34, all with two digits so that text order equals number order; the
    // twentieth is k29.
    ParityMap many, none;
    for (int i = 10; i < 35; ++i)
        many["k" + std::to_string(i)] = "v";
    const auto lines = parity_diff_lines("L", many, none);
    // The size is asserted first because back() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.back(), "L: k29 only on the server");
}

} // namespace
