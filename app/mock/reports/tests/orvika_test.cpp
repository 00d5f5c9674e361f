// The demo assistant: questions routed to their plans in both languages, the seeded history per
// persona, both chat paths storing their turn, ownership, and a stream that stores nothing when
// it is cancelled before its answer.

#include "mock/reports/orvika_blocks.h"
#include "mock/reports/orvika_mock.h"
#include "mock/reports/orvika_plans.h"

#include "mock/clock.h"
#include "mock/home/handlers.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// Each TEST_F builds this fixture anew, so a conversation stored or deleted in one test never
// shows in another. The counts below rely on that: every test starts from the same seeded history.
struct Orvika : ::testing::Test
{
    // Declared before the server because members are initialised in declaration order and the
    // server's initialiser reads it.
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};
    std::shared_ptr<OrvikaMock> mock;

    // The handle is kept for its counters, completed and endedEarly, which the streaming test
    // reads to learn how a stream ended.
    void SetUp() override { mock = registerOrvikaMocks(server, context->db()); }

    // The persona is state of the server, not of the request, so it is set before every request.
    // Calls for different personas can then be mixed freely, and no test depends on who asked
    // last. A body left at nullopt stays unset on the request.
    MockResponse send(Persona persona, const char *method, const QString &path,
                      std::optional<json::value> body = std::nullopt, api::ApiQuery query = {})
    {
        server.setPersona(persona);
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = path;
        request.body = std::move(body);
        request.query = std::move(query);
        return testing::respondNow(server, std::move(request));
    }

    // The status check is an EXPECT and does not stop the helper. After a refusal the parsing
    // below still runs and may throw, so a persona that may not list conversations is tested
    // through send() instead.
    json::array conversations(Persona persona)
    {
        const MockResponse response = send(persona, "GET", QStringLiteral("/ai/conversations"));
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        return jsonOf(response.body).at("conversations").as_array();
    }

    // The stream's texts, read until it ends or `stopAfter` texts arrived (then cancelled).
    std::vector<json::value> streamed(Persona persona, json::value body, int stopAfter = -1)
    {
        // The persona has to be in place before the stream is opened, just as in send().
        server.setPersona(persona);
        api::ApiRequest request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/ai/chat/stream");
        request.body = std::move(body);
        // Stream, frames and flag are shared with the coroutine, which may still be suspended when
        // this helper stops waiting. Shared ownership keeps them alive for whichever side finishes
        // last.
        auto stream = std::make_shared<api::ApiStream>(server.stream(std::move(request)));
        auto frames = std::make_shared<std::vector<json::value>>();
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes its state as parameters. Parameters are copied
        // into the coroutine's frame, while captures would live in the temporary closure, which is
        // gone by the time the coroutine resumes.
        [](std::shared_ptr<api::ApiStream> s, std::shared_ptr<std::vector<json::value>> out,
           std::shared_ptr<bool> ended, int stop) -> QCoro::Task<> {
            try {
                while (auto text = co_await s->next()) {
                    out->push_back(json::parse(text->toStdString()));
                    // Compared after the push, so a stop of 4 returns exactly four frames. The
                    // default of -1 never equals a size, and the stream is then read to its end.
                    if (int(out->size()) == stop) {
                        s->cancel();
                        break;
                    }
                }
            } catch (...) {
                // A refused stream surfaces as an exception from next(). It is recorded as a plain
                // string after whatever frames came before, so callers can tell it from the object
                // frames by looking at the last entry.
                out->push_back(json::value("failed"));
            }
            *ended = true;
        }(stream, frames, done, stopAfter);
        // The wait can end without the predicate having come true, which is why the flag is
        // checked again afterwards.
        testing::settleMockTest([&done] { return *done; });
        EXPECT_TRUE(*done);
        return *frames;
    }
};

// Fixes the moment at Thursday 8 October 2026, 15:00 in Cairo, so "today" and "the last 30 days"
// mean the same in every run. All four Oakrun branches are allowed unless a test narrows them.
orvika::Turn turnOf(const char *question, const char *locale = "en")
{
    orvika::Turn turn;
    turn.question = QString::fromUtf8(question);
    turn.locale = QString::fromUtf8(locale);
    turn.allowedBranches = SeedIds::oakrunBranches();
    turn.nowMs = MockClock::fromCairoMs(2026, 10, 8, 15, 0);
    return turn;
}

// Tells three cases apart: an empty string for a plan without results, "(none)" for a first result
// that has no preset_id, and otherwise the preset's name. Only the first result is looked at.
QString presetOf(const orvika::Plan &plan)
{
    if (plan.results.empty())
        return {};
    const json::value *preset = plan.results[0].as_object().if_contains("preset_id");
    return preset ? QString::fromUtf8(preset->as_string().c_str()) : QStringLiteral("(none)");
}

TEST_F(Orvika, QuestionsReachTheirPlanInKeywordOrderInBothLanguages)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    // Several questions hold words of more than one plan, and the rows pin which one wins. The
    // salaries question also says "sales" but gets the incomplete branch comparison, and "Top 3
    // products today" is a top list rather than today's sales. Reordering the keyword checks would
    // show up here.
    const struct
    {
        const char *question;
        const char *locale;
        const char *kind;
        const char *preset;
    } rows[] = {
        {"What are our salaries costing vs sales?", "en", "incomplete", "branch_comparison"},
        {"How much did we waste?", "en", "answer", "waste_total"},
        {"متى تكون ساعات الذروة لدينا؟", "ar", "answer", "peak_hours"},
        {"Any refunds lately?", "en", "answer", "refunds"},
        {"List orders please", "en", "answer", "(none)"},
        {"How long is prep taking?", "en", "answer", "prep_time"},
        {"Cash or card?", "en", "answer", "payment_mix"},
        {"Show the daily revenue trend", "en", "answer", "daily_revenue"},
        {"Top 3 products today", "en", "answer", "top_products"},
        {"قارن الفروع", "ar", "answer", "branch_comparison"},
        {"مبيعات اليوم", "ar", "answer", "sales_today"},
        {"Hello there", "en", "clarify", ""},
    };
    for (const auto &row : rows) {
        // planFor is called directly, without the server, so neither personas nor stored
        // conversations play a part in the routing.
        const orvika::Plan plan = orvika::planFor(db, turnOf(row.question, row.locale));
        EXPECT_EQ(plan.kind, QString::fromLatin1(row.kind)) << row.question;
        EXPECT_EQ(presetOf(plan), QString::fromLatin1(row.preset)) << row.question;
        EXPECT_FALSE(plan.text.isEmpty()) << row.question;
    }
    // The question says "today", yet the text must name September, the month before the turn's 8
    // October: the top list covers that month whatever day word stands in the question.
    const orvika::Plan top = orvika::planFor(db, turnOf("Top 3 products today"));
    EXPECT_EQ(top.results[0].at("rows").as_array().size(), 3u);
    EXPECT_TRUE(top.text.contains(QStringLiteral("September"))) << top.text.toStdString();
    const orvika::Plan arabic = orvika::planFor(db, turnOf("قارن الفروع", "ar"));
    EXPECT_TRUE(arabic.text.startsWith(QStringLiteral("يتصدّر"))) << arabic.text.toStdString();
    // The same waste question twice gives the same figures.
    EXPECT_EQ(orvika::planFor(db, turnOf("wasted?")).results,
              orvika::planFor(db, turnOf("wasted?")).results);
}

// With no sales a day of the trend has no revenue and today's figures are zeros. The top list
// takes the question's first one- or two-digit word, within 1..20; a year is no such word.
TEST_F(Orvika, EmptyTablesAnswerInWords)
{
    // The home tables are deliberately not seeded here, unlike in the routing test, so the plans
    // find no sales.
    MockDb &db = context->db();
    const orvika::Plan emptyTrend = orvika::planFor(db, turnOf("daily trend"));
    EXPECT_EQ(emptyTrend.text, QStringLiteral("There were no sales in the last 30 days."));
    const json::array &days = emptyTrend.results[0].at("rows").as_array();
    // The trend keeps one row per day even without sales. A null revenue marks a day with nothing
    // sold, where a zero would read as a measured figure.
    EXPECT_EQ(days.size(), 30u);
    for (const json::value &day : days)
        EXPECT_TRUE(day.at("revenue").is_null());
    const orvika::Plan emptyToday = orvika::planFor(db, turnOf("today's sales"));
    EXPECT_EQ(emptyToday.text, QStringLiteral("No orders yet today."));
    // The row of figures is present and holds zeros although row_count is 0, so row_count must not
    // be used as the length of rows.
    EXPECT_EQ(emptyToday.results[0].at("rows").at(0).at("revenue").as_int64(), 0);
    EXPECT_EQ(emptyToday.results[0].at("row_count").as_int64(), 0);
}

TEST_F(Orvika, TopListsTakeTheirLimit)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    // The limits traced: 50 is cut to 20, 0 is raised to 1, and 2026 has four digits and is passed
    // over, which leaves the default of 10, the same as for a question without a number.
    const struct
    {
        const char *question;
        std::size_t rows;
    } cases[] = {
        {"top 3 sellers", 3}, {"top 50 sellers", 20}, {"best sellers of 2026", 10},
        {"top 0 sellers", 1}, {"popular items", 10},
    };
    for (const auto &row : cases) {
        const orvika::Plan plan = orvika::planFor(db, turnOf(row.question));
        // An ASSERT, because the lines below index results[0], which a plan without results does
        // not have.
        ASSERT_EQ(presetOf(plan), QStringLiteral("top_products")) << row.question;
        EXPECT_EQ(plan.results[0].at("rows").as_array().size(), row.rows) << row.question;
        // The spec must carry the limit after clamping: for "top 50 sellers" it says 20, in step
        // with the rows returned.
        EXPECT_EQ(plan.results[0].at("spec").at("limit").as_int64(), qint64(row.rows))
            << row.question;
    }
}

// A few hand-made orders: today's list shows them newest first on the 12-hour clock, by their
// id where they have no reference; refunds list only branches that had one; of two equally busy
// hours the earlier weekday counted from Saturday wins; one branch named is that branch's prep.
TEST_F(Orvika, OperationsPlansReadTheOrdersAsTheyStand)
{
    // Without the home seed the plans see just the four orders added below, which makes every
    // figure countable by hand.
    MockDb &db = context->db();
    MockTable &orders = db.table(QStringLiteral("orders"));
    const auto add = [&](const char *id, const char *ref, const QString &branch, qint64 at,
                         const char *status) {
        json::object row{{"id", id},
                         {"branch_id", jsonString(branch)},
                         {"created_at", jsonString(isoMillis(at))},
                         {"status", status},
                         {"total_amount", 10000}};
        // Without a reference the key is left out altogether rather than set to null. The list
        // then has to fall back on the id, as the "o-night" row shows.
        if (ref)
            row["order_ref"] = ref;
        orders.insert(std::move(row));
    };
    add("o-wed", "ZM-1", SeedIds::zamalek(), MockClock::fromCairoMs(2026, 10, 7, 10, 0),
        "completed");
    // Half past midnight in Cairo is still 21:30 UTC on 7 October. The order counts as today's
    // only if days are cut in Cairo time.
    add("o-night", nullptr, SeedIds::zamalek(), MockClock::fromCairoMs(2026, 10, 8, 0, 30),
        "completed");
    add("o-lunch", "MD-2", SeedIds::maadi(), MockClock::fromCairoMs(2026, 10, 8, 14, 5),
        "completed");
    // A refunded order on Tuesday at 09:00. It feeds the refunds plan and must stay out of the
    // busiest hours.
    add("o-back", "MD-3", SeedIds::maadi(), MockClock::fromCairoMs(2026, 10, 6, 9, 0), "refunded");

    const orvika::Plan list = orvika::planFor(db, turnOf("list orders"));
    // Of the four orders two fall on 8 October, 14:05 and 00:30, hence "2 in all".
    EXPECT_EQ(list.text, QStringLiteral("Here are today's orders, newest first (2 in all)."));
    const json::array &rows = list.results[0].at("rows").as_array();
    ASSERT_EQ(rows.size(), 2u);
    // On the 12-hour clock 14:05 becomes 02:05 PM, and hour 0 is written as 12, so 00:30 becomes
    // 12:30 AM.
    EXPECT_EQ(rows[0].at("order_ref"), "MD-2");
    EXPECT_EQ(rows[0].at("time"), "02:05 PM");
    EXPECT_EQ(rows[1].at("order_ref"), "o-night");
    EXPECT_EQ(rows[1].at("time"), "12:30 AM");
    const orvika::Plan arabic = orvika::planFor(db, turnOf("كل الطلبات", "ar"));
    EXPECT_EQ(arabic.results[0].at("rows").at(0).at("time"), "02:05 م");
    EXPECT_EQ(arabic.results[0].at("rows").at(1).at("time"), "12:30 ص");

    const orvika::Plan refunds = orvika::planFor(db, turnOf("any refunds?"));
    EXPECT_EQ(refunds.text, QStringLiteral("1 orders were refunded in the last 30 days."));
    // Zamalek has orders but no refund, so it gets no row at all instead of a row with zero.
    ASSERT_EQ(refunds.results[0].at("rows").as_array().size(), 1u);
    EXPECT_EQ(refunds.results[0].at("rows").at(0).at("branch"), "Maadi");

    // Wednesday 10:00, Thursday 00:00 and Thursday 14:00 each hold one order.
    const orvika::Plan peak = orvika::planFor(db, turnOf("peak hours"));
    // Counted from Saturday, Wednesday is day 4 and Thursday day 5, so Wednesday 10:00 wins
    // although Thursday 00:00 is earlier in the day. The refunded Tuesday order would win the same
    // tie if it were counted; the three rows show that it is not.
    EXPECT_EQ(peak.text, QStringLiteral("Your busiest hour is Wed at 10:00, with 1 orders over "
                                        "the last 30 days."));
    EXPECT_EQ(peak.results[0].at("rows").as_array().size(), 3u);

    const orvika::Plan prep = orvika::planFor(db, turnOf("prep time at Zamalek"));
    EXPECT_EQ(prep.text,
              QStringLiteral("Zamalek is slowest, averaging 10 minutes from order to ready."));
    // Maadi has a completed order too, but naming Zamalek in the question leaves a single row.
    EXPECT_EQ(prep.results[0].at("rows").as_array().size(), 1u);
}

TEST_F(Orvika, AQuestionNamingBranchesScopesToThemAndAnUnknownPlaceIsNamed)
{
    orvika::Turn turn = turnOf("Compare Maadi and Zamalek this month");
    orvika::Scope scope = orvika::scopeOf(turn);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(scope.branchIds, (std::vector<QString>{SeedIds::maadi(), SeedIds::zamalek()}));
    EXPECT_EQ(scope.branch, QStringLiteral("Maadi, Zamalek"));
    // The question still names Maadi, but the scope is what is both named and allowed, so a branch
    // the caller may not see drops out without any sign of an unmatched place.
    turn.allowedBranches = {SeedIds::zamalek()};
    scope = orvika::scopeOf(turn);
    EXPECT_EQ(scope.branchIds, std::vector<QString>{SeedIds::zamalek()});
    turn = turnOf("sales in dokki");
    scope = orvika::scopeOf(turn);
    // Dokki is not among the turn's allowed branches, so it is reported back as unmatched, and the
    // scope widens to all four allowed ones instead of becoming empty.
    EXPECT_EQ(scope.scope.at("unmatched_branch"), "dokki");
    EXPECT_EQ(scope.scope.at("label"), "All branches (4)");
    // With nothing allowed the label has its own wording rather than a count of zero.
    turn.allowedBranches.clear();
    EXPECT_EQ(orvika::scopeOf(turn).scope.at("label"), "No branches");
}

TEST_F(Orvika, TheSeededHistoryBelongsToItsOwnerAndReadsBack)
{
    const json::array owner = conversations(Persona::Owner);
    ASSERT_EQ(owner.size(), 5u);
    EXPECT_EQ(owner[0].at("title"), "Top 5 products last month");
    EXPECT_EQ(owner[0].at("turn_count"), 2);
    // The manager's list is separate from the owner's and holds one seeded conversation, so
    // neither persona sees the other's.
    const json::array manager = conversations(Persona::Manager);
    ASSERT_EQ(manager.size(), 1u);
    EXPECT_EQ(manager[0].at("title"), "How long is prep taking at Zamalek?");

    const QString id = QString::fromUtf8(owner[0].at("id").as_string().c_str());
    const MockResponse detail = send(Persona::Owner, "GET", "/ai/conversations/" + id);
    ASSERT_EQ(detail.status, 200);
    const json::array turns = jsonOf(detail.body).at("turns").as_array();
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].at("created_at"), "2026-10-06T15:20:00.000Z");
    EXPECT_TRUE(turns[0].at("answer").as_string().find("September") != json::string::npos);
    EXPECT_TRUE(turns[0].at("specs").at(0).as_object().contains("snapshot"));
    // Someone else's conversation answers 404, the same status as a deleted one, so the reply does
    // not reveal that it exists.
    EXPECT_EQ(send(Persona::Manager, "GET", "/ai/conversations/" + id).status, 404);

    // Seeded ids are derived from a fixed key, so a test can address a conversation without
    // listing first. Changing a key in the seed changes the id and breaks these lookups.
    const QString waste = mockUuid(QStringLiteral("orvika:conversation:waste-september"));
    const json::value wasted
        = jsonOf(send(Persona::Owner, "GET", "/ai/conversations/" + waste).body);
    const json::array specs = wasted.at("turns").at(0).at("specs").as_array();
    ASSERT_EQ(specs.size(), 2u);
    // A snapshot is optional in a stored spec: the top products turn has one, while this turn's
    // first spec does not. Readers must cope with both.
    EXPECT_FALSE(specs[0].as_object().contains("snapshot"));
}

TEST_F(Orvika, BothChatPathsStoreTheTurnAndRefuseBadQuestions)
{
    // The blanks around the question do not get it refused; only a question that is blank
    // throughout is, as the table further down shows.
    const MockResponse once
        = send(Persona::Owner, "POST", QStringLiteral("/ai/chat"),
               json::parse(R"({"question":"  Show the daily revenue trend "})"));
    ASSERT_EQ(once.status, 200) << once.text().toStdString();
    const json::value answer = jsonOf(once.body);
    EXPECT_EQ(answer.at("kind"), "answer");
    // Five seeded conversations plus the one this question opened, since it named no
    // conversation_id.
    EXPECT_EQ(conversations(Persona::Owner).size(), 6u);

    const std::vector<json::value> frames
        = streamed(Persona::Owner, json::parse(R"({"question":"How much did we waste?"})"));
    // The frame order is part of the contract: "started" comes first, "thinking" is the fifth and
    // "answer" the last. The conversation id is null at the start because a new conversation gets
    // its id only with the answer.
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[0].at("event"), "started");
    EXPECT_TRUE(frames[0].at("conversation_id").is_null());
    EXPECT_EQ(frames[4].at("event"), "thinking");
    EXPECT_EQ(frames[7].at("event"), "answer");
    const json::value &conversation = frames[7].at("response").at("conversation_id");
    EXPECT_TRUE(conversation.is_string());
    // The counter covers streams alone: the earlier question sent to /ai/chat was answered too,
    // yet the count is 1.
    EXPECT_EQ(mock->completed.load(), 1);
    EXPECT_EQ(conversations(Persona::Owner).size(), 7u);

    // Cancelled after its first result: nothing is stored.
    const std::vector<json::value> cut
        = streamed(Persona::Owner, json::parse(R"({"question":"How much did we waste?"})"), 4);
    // Stopping at four frames cancels just before the "thinking" frame at index 4, well ahead of
    // the answer that would store the turn.
    EXPECT_EQ(cut.size(), 4u);
    // The producer hears of the cancel on the demo service's worker.
    testing::settleMockTest([this] { return mock->endedEarly.load() > 0; });
    EXPECT_EQ(mock->endedEarly.load(), 1);
    EXPECT_EQ(conversations(Persona::Owner).size(), 7u);

    const QString longest(1000, QLatin1Char('x'));
    // The length limit is 1000 characters, measured after trimming: 1001 are refused, while 1000
    // with a blank on either side pass. The zamalek-prep conversation is not one of the owner's,
    // so continuing it gives 404 rather than 400.
    const struct
    {
        std::string body;
        int status;
    } refusals[] = {
        {R"({"question":"   "})", 400},
        {"{\"question\":\"" + longest.toStdString() + "y\"}", 400},
        {"{\"question\":\" " + longest.toStdString() + " \"}", 200},
        {R"({"question":"hi","conversation_id":")"
             + mockUuid(QStringLiteral("orvika:conversation:zamalek-prep")).toStdString() + "\"}",
         404},
        {R"({"nope":1})", 400},
    };
    for (const auto &row : refusals) {
        EXPECT_EQ(
            send(Persona::Owner, "POST", QStringLiteral("/ai/chat"), json::parse(row.body)).status,
            row.status)
            << row.body.substr(0, 60);
        // Stopping at one frame makes the check strict: had a refused stream sent any frame first,
        // the reading would have ended there and the last entry would be an object instead of
        // "failed".
        const std::vector<json::value> refused = streamed(Persona::Owner, json::parse(row.body), 1);
        if (row.status != 200) {
            EXPECT_EQ(refused.back(), "failed") << row.body.substr(0, 60);
        }
    }
    // This persona is refused the whole endpoint with 403, unlike the 404 for a single
    // conversation of someone else.
    EXPECT_EQ(send(Persona::Platform, "GET", QStringLiteral("/ai/conversations")).status, 403);
}

TEST_F(Orvika, RenameAndDeleteTouchOnlyTheCallersConversation)
{
    const QString id = mockUuid(QStringLiteral("orvika:conversation:daily-revenue"));
    // The refused delete must leave the row alone, and the owner's successful rename below proves
    // that it did.
    EXPECT_EQ(send(Persona::Manager, "DELETE", "/ai/conversations/" + id).status, 404);
    EXPECT_EQ(
        send(Persona::Owner, "PATCH", "/ai/conversations/" + id, json::parse(R"({"title":"  "})"))
            .status,
        400);
    EXPECT_EQ(send(Persona::Owner, "PATCH", "/ai/conversations/" + id,
                   json::parse(R"({"title":"Revenue by day"})"))
                  .status,
              204);
    EXPECT_EQ(send(Persona::Owner, "DELETE", "/ai/conversations/" + id).status, 204);
    EXPECT_EQ(send(Persona::Owner, "GET", "/ai/conversations/" + id).status, 404);
    // Five seeded conversations less the deleted one; the rename adds none.
    EXPECT_EQ(conversations(Persona::Owner).size(), 4u);
}

TEST_F(Orvika, ABranchChosenInTheScopeAnswersForItAloneAndADeletedConversationStaysDeleted)
{
    // Built by hand because send() has no parameter for headers, and the chosen branch travels in
    // one.
    server.setPersona(Persona::Owner);
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/ai/chat");
    request.body = json::parse(R"({"question":"How long is prep taking?"})");
    request.headers.insert(QStringLiteral("X-Branch-Id"), SeedIds::zamalek());
    const json::value answer = jsonOf(testing::respondNow(server, request).body);
    const json::array rows = answer.at("results").at(0).at("rows").as_array();
    // The question names no branch, so the single row can come only from the header. Without it
    // the owner would be answered for more than Zamalek.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("branch"), "Zamalek");
    EXPECT_EQ(answer.at("results").at(0).at("scope").at("label"), "Zamalek");

    // Asked in a conversation that is deleted before the answer is stored.
    const QString id = mockUuid(QStringLiteral("orvika:conversation:daily-revenue"));
    server.setPersona(Persona::Owner);
    api::ApiRequest streamed;
    streamed.method = QStringLiteral("POST");
    streamed.path = QStringLiteral("/ai/chat/stream");
    streamed.body = json::object{{"question", "Show the daily revenue trend"},
                                 {"conversation_id", id.toStdString()}};
    // streamed() is not used here because it waits for the stream's end, which would leave no
    // moment in between for the delete.
    auto stream = std::make_shared<api::ApiStream>(server.stream(std::move(streamed)));
    auto frames = std::make_shared<std::vector<json::value>>();
    [](std::shared_ptr<api::ApiStream> s,
       std::shared_ptr<std::vector<json::value>> out) -> QCoro::Task<> {
        while (auto text = co_await s->next())
            out->push_back(json::parse(text->toStdString()));
    }(stream, frames);
    // One pass of the event loop lets the stream get going before the delete is sent; the wait
    // below then carries it on to its answer.
    QCoreApplication::processEvents();
    ASSERT_EQ(send(Persona::Owner, "DELETE", "/ai/conversations/" + id).status, 204);
    testing::settleMockTest(
        [&frames] { return !frames->empty() && frames->back().at("event") == "answer"; });
    ASSERT_FALSE(frames->empty());
    EXPECT_EQ(frames->back().at("event"), "answer");
    // The answer still reaches the reader, but storing its turn must neither bring the
    // conversation back nor open a replacement, which the count below would show.
    EXPECT_EQ(send(Persona::Owner, "GET", "/ai/conversations/" + id).status, 404);
    // The five seeded, the prep question's new one, less the deleted one.
    EXPECT_EQ(conversations(Persona::Owner).size(), 5u);
}

// Eighty characters are kept as they are, and longer titles end in an ellipsis that comes on top
// of the 80. A space at position 60 is late enough to cut at, and the space itself is dropped. One
// at position 20 would waste most of the title, so the cut falls at 80, in the middle of a word.
TEST(OrvikaTitle, LongQuestionsAreCutAtALateSpace)
{
    const QString eighty(80, QLatin1Char('a'));
    EXPECT_EQ(orvikaTitleFrom(eighty), eighty);
    const QString lateSpace
        = QString(60, QLatin1Char('a')) + QLatin1Char(' ') + QString(59, QLatin1Char('b'));
    EXPECT_EQ(orvikaTitleFrom(lateSpace), QString(60, QLatin1Char('a')) + QStringLiteral("…"));
    const QString earlySpace
        = QString(20, QLatin1Char('a')) + QLatin1Char(' ') + QString(99, QLatin1Char('b'));
    EXPECT_EQ(orvikaTitleFrom(earlySpace), earlySpace.left(80) + QStringLiteral("…"));
}

} // namespace
} // namespace velto::mock::reports
