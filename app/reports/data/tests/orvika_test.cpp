// The assistant's controller on a scripted answer stream: frames patch their exchange in order, a
// turn ends in one of its failures, opens are ordered, and the stored history reads back.

#include "reports/data/orvika.h"

#include "api/exception.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace velto::reports {
namespace {

namespace json = boost::json;
using state::testing::jsonAnswer;

// Streams whose texts the test pushes; other requests answered by the handler.
class ScriptedTransport : public state::testing::FakeTransport
{
public:
    using FakeTransport::FakeTransport;

    // Records the request like any other, then keeps the writing end for the test and hands the
    // reading end to the controller. The stream stays open until the test finishes or fails it, so
    // a turn can be examined midway.
    api::ApiStream stream(api::ApiRequest request) override
    {
        requests.push_back(std::move(request));
        auto [stream, writer] = api::ApiStream::create();
        writers.push_back(writer);
        // The explicit move is needed because a structured binding is not moved implicitly on
        // return.
        return std::move(stream);
    }

    // One writer per opened stream, in order, so the last belongs to the newest turn.
    std::vector<api::ApiStreamWriter> writers;
};

constexpr const char *kList
    = R"({"conversations":[{"compacted":false,"created_at":"2026-10-01T09:00:00Z","id":"c1",)"
      R"("last_turn_at":null,"title":"Top products","turn_count":1}]})";

// Builds a stored conversation with one answered turn. The id and question are pasted in
// unescaped, so they must not hold quotes or backslashes.
std::string detailOf(const char *id, const char *question)
{
    return std::string(R"({"compacted":false,"created_at":"2026-10-01T09:00:00Z","id":")") + id
           + R"(","last_turn_at":null,"title":"T","turn_count":1,"condensed":null,"turns":[)"
           + R"({"answer":"Fine","created_at":"2026-10-01T09:00:00Z","id":"t-)" + id
           + R"(","kind":"answer","provider":null,"question":")" + question
           + R"(","seq":1,"specs":[]}]})";
}

// Runs the real controller in a container with a fake transport, clock and preferences. The
// transport's handler captures this object's address, so a fixture must not be copied or moved.
// Members are destroyed in reverse order: the subscription goes first, then the container, and the
// transport and answers they use go last.
struct Orvika
{
    // Answers are keyed by method and path with a space between, such as "GET /ai/conversations".
    // Each is a function called per request, so a test can count calls or throw.
    std::map<QString, std::function<api::ApiResponse()>> answers;
    std::shared_ptr<ScriptedTransport> transport
        = std::make_shared<ScriptedTransport>([this](const api::ApiRequest &request) {
              const QString key = request.method + QLatin1Char(' ') + request.path;
              const auto found = answers.find(key);
              // A request no test has set up fails with a 500, which some tests use as a
              // ready-made server failure.
              if (found == answers.end())
                  throw api::ApiException(500, std::nullopt, "unexpected " + key);
              return found->second();
          });
    // Time stands still until a test advances it, so stall and prefetch limits are reached without
    // waiting.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<platform::ProviderContainer> container;
    platform::ProviderSubscription keep;

    Orvika()
    {
        // The list's answer is set before the provider is first listened to, so a list request
        // made at the start does not meet the 500 above.
        answers[QStringLiteral("GET /ai/conversations")] = [] { return jsonAnswer(kList); };
        // The string tables are empty, so tests compare texts through the same translator instead
        // of spelling out words.
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            state::transportProvider.overrideWithValue(transport),
            state::preferencesProvider.overrideWithValue(
                std::make_shared<state::testing::MemoryPreferences>()),
            platform::clockProvider.overrideWithValue(clock),
            state::stringsProvider.overrideWithValue(
                std::make_shared<const state::Strings>(state::StringTables{})),
        });
        // The callback does nothing; the subscription is held to keep the provider alive for the
        // whole test.
        keep = container->listen(orvikaProvider, [](const OrvikaState *, const OrvikaState &) {});
        settle();
    }

    // One pass may only queue the next step of a chain of tasks, so several are run. The fixed
    // count ends the wait even if new work keeps arriving.
    static void settle()
    {
        for (int round = 0; round < 20; ++round)
            state::testing::settleOnce();
    }
    OrvikaController &controller() { return container->notifier(orvikaProvider); }
    const OrvikaState &now() { return controller().state(); }
    QString t(const char *key) { return container->read(state::tProvider)(QString::fromUtf8(key)); }
    int lists() const { return transport->count(QStringLiteral("GET"), "/ai/conversations"); }

    // Returns while the turn is still running, since its stream has not ended; the test then
    // pushes texts and ends the stream itself.
    void ask(const char *question)
    {
        platform::runDetached(controller().ask(QString::fromUtf8(question)), "ask");
        settle();
    }
    // Writes to the newest stream, so at least one question must have been accepted before this is
    // called.
    void push(const std::string &text)
    {
        transport->writers.back().push(QString::fromStdString(text));
        settle();
    }
    const OrvikaExchange &last() { return *now().exchanges.back(); }
};

// The body is the object's members without their braces, which lets the shared constants below be
// reused in any script.
std::string frame(const std::string &body)
{
    return "{" + body + "}";
}

const std::string kBlock
    = R"("event":"result","block":{"columns":[{"key":"name","kind":"label","label":"Item"},)"
      R"({"key":"sales","kind":"money","label":"Sales"}],"grain":"categorical","row_count":1,)"
      R"("rows":[{"name":"Latte","sales":1250}],"scope":{"all_branches":true,"branches":[],)"
      R"("label":"All branches"},"spec":{"dataset":"items"},"truncated":false,"viz":"row"})";
// The answer carries an empty result list, and that list replaces the blocks streamed before it.
const std::string kAnswer
    = R"("event":"answer","response":{"conversation_id":"c9","provider":"demo",)"
      R"("timezone":"Africa/Cairo","kind":"answer","text":"Latte leads","results":[]})";

// Each script is what the stream carries; then its end (or failure, or silence); then what the
// exchange and the controller show.
TEST(OrvikaController, ATurnEndsAsItsStreamDoesAndNeverStopsOnABadText)
{
    enum class End { Finish, Fail, Silence };
    struct Row
    {
        const char *name;
        std::vector<std::string> texts;
        End end;
        const char *error; // key of the text shown, "" for none, or the literal message
        qsizetype blocks;
        bool adopts;
    };
    // The first script ends with no blocks although one was streamed, because the answer's own
    // empty list wins. In the second, the two good blocks survive the texts between them. In the
    // item of lines, the first data line is read and the second adds nothing, while the next item
    // lacks the blank after its colon and is skipped, leaving one block. A conversation id from
    // "started" alone is not adopted when the stream then fails.
    const Row rows[] = {
        {"frames in order",
         {frame(R"("event":"started","conversation_id":"c9")"),
          frame(R"("event":"thinking","step":1)"),
          frame(R"("event":"querying","dataset":"items","title":"Top items")"), frame(kBlock),
          frame(kAnswer)},
         End::Finish,
         "",
         0,
         true},
        {"an undecodable text and an unknown event between frames",
         {frame(kBlock), "{nope", ": keep-alive", frame(R"("event":"mystery")"), frame(kBlock),
          frame(R"("event":"error","message":"Quota reached")")},
         End::Finish,
         "=Quota reached",
         2,
         false},
        {"a clean end without a terminal frame keeps the blocks",
         {frame(R"("event":"thinking","step":2)"), frame(kBlock)},
         End::Finish,
         "orvika.failed",
         1,
         false},
        {"an item of lines is read from its data line, and only with the blank",
         {"id: 4\nevent: result\ndata: " + frame(kBlock) + "\ndata: [1]", "data:" + frame(kBlock)},
         End::Finish,
         "orvika.failed",
         1,
         false},
        {"nothing but undecodable texts",
         {"[1]", "garbage"},
         End::Finish,
         "orvika.failed",
         0,
         false},
        {"a failure after started adopts nothing",
         {frame(R"("event":"started","conversation_id":"c9")"), frame(kBlock)},
         End::Fail,
         "!",
         1,
         false},
        {"silence after thinking",
         {frame(R"("event":"thinking","step":1)")},
         End::Silence,
         "orvika.stalled",
         0,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The same exception is thrown into the stream and used to build the expected text, so the
        // two cannot drift apart.
        const auto dropped = std::make_exception_ptr(
            api::ApiException(0, QStringLiteral("offline"),
                              QStringLiteral("Network error — please check your connection.")));
        Orvika o;
        o.ask("  Top products?  ");
        ASSERT_EQ(o.now().exchanges.size(), 1);
        EXPECT_EQ(o.last().question, QStringLiteral("Top products?"));
        EXPECT_TRUE(o.last().pending);
        EXPECT_TRUE(o.now().busy);
        // Counted after the question is asked, so a list loaded at the start is not mistaken for a
        // refresh.
        const int listsBefore = o.lists();
        // The 60 seconds must stay below kStallLimit, or every turn would stall inside this loop.
        // Texts that cannot be decoded are followed by the same wait as the good ones.
        for (const std::string &text : row.texts) {
            o.push(text);
            o.clock->advance(std::chrono::seconds(60)); // each text restarts the stall limit
            Orvika::settle();
        }
        // Not even an answer or error frame ends the turn; it stays busy until the stream itself
        // ends, so the input must not be freed on the frame alone.
        ASSERT_TRUE(o.now().busy) << "a turn ended before its stream";
        if (row.end == End::Finish)
            o.transport->writers.back().finish();
        else if (row.end == End::Fail)
            o.transport->writers.back().fail(dropped);
        else
            o.clock->advance(OrvikaController::kStallLimit);
        Orvika::settle();
        const OrvikaExchange &x = o.last();
        EXPECT_FALSE(x.pending);
        EXPECT_FALSE(o.now().busy);
        EXPECT_FALSE(x.step.has_value());
        // Decodes the expected error: "=" marks a literal message, "!" the text made from the
        // dropped connection, an empty string no error, and the rest a translation key.
        const QString error = row.error[0] == '=' ? QString::fromUtf8(row.error + 1)
                              : row.error[0] == '!'
                                  ? orvikaErrorText(dropped, o.container->read(state::tProvider))
                                  : (row.error[0] ? o.t(row.error) : QString());
        EXPECT_EQ(x.error.value_or(QString()), error);
        EXPECT_EQ(x.results.size(), row.blocks);
        EXPECT_EQ(o.now().activeId.has_value(), row.adopts);
        if (row.adopts) {
            EXPECT_EQ(*o.now().activeId, QStringLiteral("c9"));
            EXPECT_EQ(x.answer, QStringLiteral("Latte leads"));
            // Exactly one refresh follows an adopted first question, which is how the new
            // conversation gets into the list.
            EXPECT_EQ(o.lists(), listsBefore + 1);
        } else {
            EXPECT_EQ(o.lists(), listsBefore) << "a failed first question refreshed the list";
        }
        // A stalled turn must also cancel its stream; otherwise the connection would stay open
        // with nobody reading it.
        if (row.end == End::Silence) {
            EXPECT_TRUE(o.transport->writers.back().isCancelled());
        }
    }
}

TEST(OrvikaController, TheRequestCarriesTheOpenConversationTheLocaleAndTheTrimmedQuestion)
{
    Orvika o;
    // A question of spaces alone is refused before anything happens: no exchange is added and no
    // stream is opened.
    o.ask("   ");
    EXPECT_TRUE(o.now().exchanges.isEmpty());
    EXPECT_TRUE(o.transport->writers.empty());
    o.ask("First");
    // A question asked while a turn runs is dropped, not queued, so the latest request is still
    // the first question's.
    o.ask("Second while busy");
    EXPECT_EQ(o.now().exchanges.size(), 1) << "a second question ran beside the first";
    const json::value body = *o.transport->requests.back().body;
    EXPECT_EQ(body.at("question"), "First");
    EXPECT_EQ(body.at("locale"), "en");
    // A new chat leaves the conversation id out of the body altogether; it is not sent as null.
    EXPECT_EQ(body.as_object().if_contains("conversation_id"), nullptr);
    o.push(frame(kAnswer));
    o.transport->writers.back().finish();
    Orvika::settle();
    EXPECT_EQ(o.now().activeId, QStringLiteral("c9"));
    o.ask("Follow-up");
    const json::value next = *o.transport->requests.back().body;
    EXPECT_EQ(next.at("conversation_id"), "c9");
    // Exchange numbers go only to accepted questions: the blank one and the one refused while busy
    // used none, so this is the second.
    EXPECT_EQ(o.last().id, QStringLiteral("x2"));
}

TEST(OrvikaController, AClarifyingAnswerDropsTheStreamedBlocks)
{
    Orvika o;
    o.ask("Sales?");
    o.push(frame(kBlock));
    ASSERT_EQ(o.last().results.size(), 1);
    // A clarifying reply has "question" in place of "text", and that question is shown as the
    // answer. The block streamed before it is dropped, as figures for a question not yet
    // understood would mislead.
    o.push(frame(R"("event":"answer","response":{"conversation_id":null,"provider":"demo",)"
                 R"("timezone":"Africa/Cairo","kind":"clarify","question":"Which branch?"})"));
    o.transport->writers.back().finish();
    Orvika::settle();
    EXPECT_TRUE(o.last().results.isEmpty());
    EXPECT_EQ(o.last().kind, QStringLiteral("clarify"));
    EXPECT_EQ(o.last().answer, QStringLiteral("Which branch?"));
    EXPECT_FALSE(o.last().error.has_value());
}

TEST(OrvikaController, AnOpenCancelsTheTurnAndOnlyTheLatestOpenApplies)
{
    Orvika o;
    // The return after the throw is never reached; it gives the lambda the result type that the
    // map's function needs.
    o.answers[QStringLiteral("GET /ai/conversations/a")] = [] {
        throw api::ApiException(500, std::nullopt, QStringLiteral("a failed"));
        return api::ApiResponse{};
    };
    o.answers[QStringLiteral("GET /ai/conversations/b")]
        = [] { return jsonAnswer(detailOf("b", "From B")); };
    o.ask("Slow question");
    o.push(frame(kBlock));
    // An open whose load fails while the turn runs: the turn's exchange stops spinning.
    platform::runDetached(o.controller().open(QStringLiteral("a")), "open a");
    // Checked before settling: open stops the turn and marks the thread as loading at once, before
    // it waits for the server.
    EXPECT_FALSE(o.now().busy);
    EXPECT_TRUE(o.now().loadingThread);
    Orvika::settle();
    // The failed load leaves the old thread in place with the block it had received. The failure
    // is told in the notice, not as an error on the exchange, because the question itself did not
    // fail.
    ASSERT_EQ(o.now().exchanges.size(), 1);
    EXPECT_FALSE(o.last().pending);
    EXPECT_EQ(o.last().results.size(), 1);
    EXPECT_FALSE(o.last().error.has_value());
    ASSERT_TRUE(o.now().notice);
    EXPECT_FALSE(o.now().loadingThread);

    // A is overtaken by B before its answer: only B shows, and A's failure makes no notice.
    const auto noticeBefore = o.now().notice;
    // Nothing settles between the two calls, so the first load is still under way when the second
    // starts.
    platform::runDetached(o.controller().open(QStringLiteral("a")), "open a");
    platform::runDetached(o.controller().open(QStringLiteral("b")), "open b");
    Orvika::settle();
    EXPECT_EQ(o.now().notice, noticeBefore);
    EXPECT_EQ(o.now().activeId, QStringLiteral("b"));
    ASSERT_EQ(o.now().exchanges.size(), 1);
    EXPECT_EQ(o.last().question, QStringLiteral("From B"));
    EXPECT_TRUE(o.last().fromHistory);
}

TEST(OrvikaController, AWarmOpenIsReusedForThirtySecondsAndLeavingCancelsTheTurn)
{
    Orvika o;
    int fetches = 0;
    // Counts what reaches the server, so a reused prefetch shows as a missing request.
    o.answers[QStringLiteral("GET /ai/conversations/b")] = [&fetches] {
        ++fetches;
        return jsonAnswer(detailOf("b", "From B"));
    };
    // Two warm-ups and one open share a single request: the second warm-up joins the first, and
    // the open takes its result.
    o.controller().warmOpen(QStringLiteral("b"));
    o.controller().warmOpen(QStringLiteral("b"));
    Orvika::settle();
    platform::runDetached(o.controller().open(QStringLiteral("b")), "open b");
    Orvika::settle();
    EXPECT_EQ(fetches, 1);
    // The open above used up the prefetch, so this warm-up sends the second request although no
    // time has passed. At exactly kWarmFor it is already too old, and the open sends the third.
    o.controller().warmOpen(QStringLiteral("b"));
    o.clock->advance(OrvikaController::kWarmFor);
    platform::runDetached(o.controller().open(QStringLiteral("b")), "open b");
    Orvika::settle();
    EXPECT_EQ(fetches, 3) << "a prefetch older than 30 s was reused";

    o.ask("Running");
    // A copy of the writer still reports on its stream after the provider is gone. Once the
    // container is reset, the fixture's controller, state and translator must not be used.
    api::ApiStreamWriter writer = o.transport->writers.back();
    o.keep = {};
    o.container.reset();
    Orvika::settle();
    EXPECT_TRUE(writer.isCancelled());
}

TEST(OrvikaController, DeletingTheOpenConversationReturnsToANewChat)
{
    Orvika o;
    int deletes = 0;
    o.answers[QStringLiteral("GET /ai/conversations/b")]
        = [] { return jsonAnswer(detailOf("b", "From B")); };
    o.answers[QStringLiteral("DELETE /ai/conversations/b")] = [&deletes] {
        ++deletes;
        return api::ApiResponse{204, {}, {}};
    };
    platform::runDetached(o.controller().open(QStringLiteral("b")), "open b");
    Orvika::settle();
    // No answer is set up for deleting this id, so it fails with the handler's 500, which must
    // leave the open thread alone and raise a notice.
    api::ConversationSummary other;
    other.id = QStringLiteral("zz");
    platform::runDetached(o.controller().remove(other), "delete zz");
    Orvika::settle();
    EXPECT_EQ(o.now().activeId, QStringLiteral("b")) << "a failed delete changed the thread";
    EXPECT_TRUE(o.now().notice);
    api::ConversationSummary open;
    open.id = QStringLiteral("b");
    // A name of spaces alone is refused before a request is made, so no PATCH is counted.
    platform::runDetached(o.controller().rename(open, QStringLiteral("   ")), "rename");
    Orvika::settle();
    EXPECT_EQ(o.transport->count(QStringLiteral("PATCH"), "/ai/conversations/b"), 0);
    platform::runDetached(o.controller().remove(open), "delete b");
    Orvika::settle();
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(o.now().activeId.has_value());
    EXPECT_TRUE(o.now().exchanges.isEmpty());
    // The list still has the one conversation that the list answer gives; the deleted one was
    // never in it.
    EXPECT_EQ(o.now().conversations.size(), 1);
    EXPECT_FALSE(o.now().loadingList);
}

TEST(OrvikaStored, TurnsRebuildTheirBlocksFromSnapshots)
{
    api::StoredTurn turn;
    turn.id = QStringLiteral("t1");
    turn.question = QStringLiteral("Q");
    // Entries without a snapshot, or that are not objects, are skipped. The third is whole, and
    // the last two, both damaged, add one result between them, so five entries give two results.
    turn.specs = json::parse(R"([
      {"spec":{"dataset":"items"},"title":"No snapshot"},
      "not an object",
      {"spec":{"dataset":"items"},"title":"Top","captured_at":"2026-10-01T10:00:00Z",
       "snapshot":{"columns":[{"key":"n","kind":"label","label":"N"}],"rows":[{"n":"A"},{"n":"B"}],
                   "viz":"row"}},
      {"spec":7,"snapshot":{}},
      {"snapshot":{"columns":"broken"}}
    ])");
    const OrvikaExchange x = exchangeFromStored(turn);
    ASSERT_EQ(x.results.size(), 2);
    EXPECT_EQ(x.results[0].title, QStringLiteral("Top"));
    // The snapshot has no row count of its own, so the number comes from its two rows.
    EXPECT_EQ(x.results[0].rowCount, 2);
    EXPECT_EQ(x.results[1].rowCount, 0);
    // A spec that cannot be read does not cost the turn its block: the dataset is left empty and
    // the scope falls back to all branches.
    EXPECT_EQ(x.results[1].spec_.dataset, QString());
    EXPECT_TRUE(x.results[1].scope.allBranches);
    EXPECT_EQ(x.capturedAt, QStringLiteral("2026-10-01T10:00:00Z"));
    EXPECT_TRUE(x.fromHistory);
    EXPECT_FALSE(x.pending);
}

TEST(OrvikaStored, CellsReadAsNumbersAndTextsTheWayTheServiceWroteThem)
{
    // Texts follow JavaScript's way of writing numbers: 3.0 loses its fraction, minus zero reads
    // "0", and 1e21 switches to exponent form with a plus sign. A string holding a number counts
    // as one, while null has a text but no number.
    const struct
    {
        const char *json;
        const char *text;
        std::optional<double> number;
    } rows[] = {
        {"3.0", "3", 3.0},
        {"2.5", "2.5", 2.5},
        {"-0.0", "0", 0.0},
        {"1e21", "1e+21", 1e21},
        {"12", "12", 12.0},
        {"\"7.5\"", "7.5", 7.5},
        {"\"abc\"", "abc", std::nullopt},
        {"null", "null", std::nullopt},
    };
    for (const auto &row : rows) {
        const json::value value = json::parse(row.json);
        EXPECT_EQ(jsText(value), QString::fromUtf8(row.text)) << row.json;
        EXPECT_EQ(numOf(value), row.number) << row.json;
    }
    QList<api::Column> columns;
    for (const char *kind : {"label", "money", "date", "minutes", "odd", "count"}) {
        api::Column column;
        column.key = QString::fromUtf8(kind);
        column.kind = api::ColumnKind(QString::fromUtf8(kind));
        columns.append(column);
    }
    // The six kinds, one of them unknown, split into three measures and three dimensions.
    EXPECT_EQ(measuresOf(columns).size(), 3);
    EXPECT_EQ(dimensionsOf(columns).size(), 3);
}

TEST(OrvikaStored, AFailedRequestWithoutDetailsNamesItsStatus)
{
    Orvika o;
    const state::Translator t = o.container->read(state::tProvider);
    // With neither a code nor details there is nothing specific to say, so the assistant uses its
    // own text in place of the general one.
    const auto bare = std::make_exception_ptr(api::ApiException(502, std::nullopt, "Bad gateway"));
    EXPECT_NE(orvikaErrorText(bare, t), state::requestErrorText(bare, t));
    // With a code and details, the general request text is used unchanged, so the limit it was
    // sent is not lost.
    const auto detailed = std::make_exception_ptr(api::ApiException(
        400, QStringLiteral("TOO_LONG"), "Too long", json::object{{"max", 1000}}));
    EXPECT_EQ(orvikaErrorText(detailed, t), state::requestErrorText(detailed, t));
    // An answer that did not read is the app's words, never "failed (200)".
    const auto unreadable = std::make_exception_ptr(api::ApiException(
        200, QString::fromLatin1(api::kApiCodeDecode), "Unexpected server data at Chat.id"));
    EXPECT_EQ(orvikaErrorText(unreadable, t), t(QStringLiteral("errors.unreadable")));
}

} // namespace
} // namespace velto::reports
