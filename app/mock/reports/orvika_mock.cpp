/*
 * Serves the demo assistant's conversations and chat from two in-memory tables, one of
 * conversations and one of their turns. Handlers first settle who is calling, and those given a
 * conversation id check its owner through ownedBy. Both chat routes go through prepare, planFor
 * and finish, which stores the turn; the streamed one spreads this over frames that FramePump
 * sends one at a time. The tables start with a history made by running seeded questions through
 * the same planner. The shared OrvikaMock carries scripted streams in and counts how streams
 * ended.
 */
#include "mock/reports/orvika_mock.h"

#include "mock/reports/orvika_blocks.h"
#include "mock/reports/orvika_plans.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include "api/stream.h"

#include <QTimer>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <mutex>

namespace velto::mock::reports {

namespace json = boost::json;
using orvika::Plan;
using orvika::Turn;

QString orvikaTitleFrom(const QString &text)
{
    return orvika::titleFrom(text);
}

namespace {

const QString kConversations = QStringLiteral("ai_conversations");
const QString kTurns = QStringLiteral("ai_turns");

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// One stored query of a block: its spec and, with a capture time, what the block showed.
json::object storedQuery(const json::object &block, const std::optional<QString> &capturedAt)
{
    json::object query;
    // Writes null for a key the block lacks, so a stored query has the same keys whichever block
    // it came from.
    const auto copy = [&block](json::object &into, std::string_view key) {
        const json::value *value = block.if_contains(key);
        into[key] = value ? *value : json::value(nullptr);
    };
    copy(query, "title");
    copy(query, "preset_id");
    copy(query, "spec");
    // Without a capture time the query keeps the spec but none of the figures shown.
    if (!capturedAt)
        return query;
    query["captured_at"] = utf8(*capturedAt);
    json::object snapshot;
    copy(snapshot, "columns");
    const json::value *rows = block.if_contains("rows");
    const json::array all = rows && rows->is_array() ? rows->get_array() : json::array();
    // Keeps at most the first 200 rows. row_count is copied from the block, so a block with 250
    // rows and that same count stores 200 rows, a row_count of 250 and truncated as true.
    json::array kept(all.begin(), all.begin() + std::min<std::ptrdiff_t>(200, all.size()));
    snapshot["rows"] = std::move(kept);
    copy(snapshot, "row_count");
    const json::value *truncated = block.if_contains("truncated");
    // Either cause is enough: the block was already cut, or the cap above cut it. With exactly 200
    // rows the block's own flag decides.
    snapshot["truncated"]
        = (truncated && truncated->is_bool() && truncated->get_bool()) || all.size() > 200;
    for (std::string_view key : {"grain", "viz"})
        copy(snapshot, key);
    snapshot["facet_by"] = nullptr;
    for (std::string_view key : {"scope", "period_from", "period_to"})
        copy(snapshot, key);
    query["snapshot"] = std::move(snapshot);
    return query;
}

// Expects plan results to be objects, as block makes them. A plan without results gives an empty
// array, not null.
json::array specsOf(const Plan &plan, const std::optional<QString> &capturedAt)
{
    json::array specs;
    for (const json::value &block : plan.results)
        specs.push_back(storedQuery(block.get_object(), capturedAt));
    return specs;
}

// A scripted past conversation. Its answers are not written here but computed by buildHistory, so
// they agree with the seeded orders.
struct SeededConversation
{
    // Goes into the ids of the conversation and its turns, so changing a key changes those ids.
    const char *key;
    // Chooses the owner and the reach together: the manager sees Zamalek alone, the owner sees the
    // whole list of Oakrun branches.
    bool manager;
    struct SeededTurn
    {
        const char *question;
        const char *locale;
        // Cairo wall-clock time; buildHistory supplies the year.
        int month, day, hour, minute;
        // False stores the turn's specs without the rows that were shown.
        bool snapshot;
    };
    // Needs at least one turn, since the title and locale come from the first. Turns must be in
    // time order, because the last one sets last_turn_at.
    std::vector<SeededTurn> turns;
};

const std::vector<SeededConversation> &seededConversations()
{
    static const std::vector<SeededConversation> seeded = {
        {"top-products",
         false,
         {{"Top 5 products last month", "en", 10, 6, 18, 20, true},
          {"And how are the branches doing this month?", "en", 10, 6, 18, 24, true}}},
        {"maadi-zamalek",
         false,
         {{"Compare Maadi and Zamalek this month", "en", 10, 3, 9, 12, true}}},
        {"waste-september",
         false,
         {{"How much did we waste in the last 30 days?", "en", 9, 27, 21, 5, false}}},
        {"peak-ar", false, {{"متى تكون ساعات الذروة لدينا؟", "ar", 9, 20, 11, 40, true}}},
        {"daily-revenue", false, {{"Show the daily revenue trend", "en", 9, 15, 16, 2, true}}},
        {"zamalek-prep",
         true,
         {{"How long is prep taking at Zamalek?", "en", 10, 7, 14, 30, true}}},
    };
    return seeded;
}

// The first rows of both tables, built together because a conversation's count and times come from
// its turns.
struct History
{
    std::vector<json::object> conversations;
    std::vector<json::object> turns;
};

// Asks the planner each seeded question as if it were the moment it was asked, so "this month"
// means the month of that turn. The tables the planner reads must be filled before this runs.
History buildHistory(MockDb &db)
{
    History history;
    for (const SeededConversation &conversation : seededConversations()) {
        const QString key = QString::fromUtf8(conversation.key);
        const QString id = mockUuid(QStringLiteral("orvika:conversation:") + key);
        const QString owner = conversation.manager ? SeedIds::manager() : SeedIds::owner();
        const std::vector<QString> branches = conversation.manager
                                                  ? std::vector<QString>{SeedIds::zamalek()}
                                                  : SeedIds::oakrunBranches();
        QString first;
        QString last;
        for (std::size_t i = 0; i < conversation.turns.size(); ++i) {
            const SeededConversation::SeededTurn &seeded = conversation.turns[i];
            // Filled by position, so the values must follow the field order of Turn. The nullopt
            // means that no single branch was picked.
            Turn turn{
                QString::fromUtf8(seeded.question),
                QString::fromUtf8(seeded.locale),
                owner,
                SeedIds::oakrunOrg(),
                id,
                branches,
                std::nullopt,
                MockClock::fromCairoMs(2026, seeded.month, seeded.day, seeded.hour, seeded.minute)};
            const Plan plan = orvika::planFor(db, turn);
            const QString at = orvika::isoOf(turn.nowMs);
            // The id counts turns from 0 and seq from 1: the first turn of "top-products" has its
            // id made from "orvika:turn:top-products:0" and seq 1.
            history.turns.push_back(json::object{
                {"id", utf8(mockUuid(QStringLiteral("orvika:turn:%1:%2").arg(key).arg(i)))},
                {"conversation_id", utf8(id)},
                {"seq", std::int64_t(i + 1)},
                {"question", utf8(turn.question)},
                {"answer", utf8(plan.text)},
                {"kind", utf8(plan.kind)},
                {"specs", specsOf(plan, seeded.snapshot ? std::optional(at) : std::nullopt)},
                {"provider", "gemini"},
                {"created_at", utf8(at)}});
            if (i == 0)
                first = at;
            last = at;
        }
        // Has the fields finish would leave on a conversation, with turn_count equal to the last
        // seq, so a new question to a seeded conversation continues its numbering.
        history.conversations.push_back(json::object{
            {"id", utf8(id)},
            {"org_id", utf8(SeedIds::oakrunOrg())},
            {"user_id", utf8(owner)},
            {"title", utf8(orvika::titleFrom(QString::fromUtf8(conversation.turns[0].question)))},
            {"locale", conversation.turns[0].locale},
            {"turn_count", std::int64_t(conversation.turns.size())},
            {"last_turn_at", utf8(last)},
            {"compacted", false},
            {"created_at", utf8(first)},
            {"updated_at", utf8(last)}});
    }
    return history;
}

// The permission is checked before the organisation, so a caller lacking both gets the permission
// error. Handlers call this before reading their input.
QString callerOf(const MockRequest &request)
{
    request.requireCap("reports.read");
    if (request.persona() == Persona::Platform || !personaOrgId(request.persona()))
        request.fail(MockResponse::forbidden(
            QStringLiteral("AI analytics requires an organization-scoped account")));
    return personaUserId(request.persona());
}

// Someone else's conversation gives the same 404 as a missing one, so the reply does not tell that
// it exists. The result refers to the table's own row; callers that want just the check discard
// it.
json::object &ownedBy(MockDb &db, const QString &id, const QString &user)
{
    const MockRow row = db.table(kConversations).find(id);
    if (!row || home::rowText(*row, "user_id") != user)
        throw MockHttpError(MockResponse::notFound(QStringLiteral("Conversation not found")));
    return db.table(kConversations).get(id);
}

// The short form shared by the list and the detail answer. Reading with at makes id, title,
// turn_count and created_at required in a row, while the other two may be missing.
json::object summaryOf(const json::object &row)
{
    json::object out{
        {"id", row.at("id")}, {"title", row.at("title")}, {"turn_count", row.at("turn_count")}};
    // Left out rather than sent as null when the conversation has no answered turn yet.
    if (const json::value *last = row.if_contains("last_turn_at"); last && !last->is_null())
        out["last_turn_at"] = *last;
    out["created_at"] = row.at("created_at");
    const json::value *compacted = row.if_contains("compacted");
    out["compacted"] = compacted ? *compacted : json::value(false);
    return out;
}

// Gives the text the list is sorted by. A conversation without a last turn counts from its
// creation.
QString usedAt(const json::object &row)
{
    const QString last = home::rowText(row, "last_turn_at");
    return last.isEmpty() ? home::rowText(row, "created_at") : last;
}

// Checks the request and gathers what a plan needs, for both chat routes. It writes nothing, so a
// refused question leaves no trace in the tables.
Turn prepare(const MockRequest &request)
{
    const QString user = callerOf(request);
    const json::object &body = request.json();
    const json::value *question = body.if_contains("question");
    if (!question || !question->is_string())
        request.badRequest(
            QStringLiteral("Json deserialize error: missing field `question` at line 1 column 2"));
    Turn turn;
    // Trimmed first, so a question of spaces is refused as empty and outer spaces do not count
    // toward the limit.
    turn.question = home::rowText(body, "question").trimmed();
    if (turn.question.isEmpty())
        request.badRequest(QStringLiteral("question cannot be empty"));
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair counts once.
    // Exactly 1000 still passes.
    if (turn.question.toUcs4().size() > 1000)
        request.badRequest(QStringLiteral("question is too long (max 1000 characters)"));
    MockDb &db = request.db();
    // A null or non-string id is treated as absent, and finish then starts a new conversation.
    if (const json::value *id = body.if_contains("conversation_id"); id && id->is_string()) {
        const QString conversation = home::rowText(body, "conversation_id");
        (void)ownedBy(db, conversation, user);
        turn.conversationId = conversation;
    }
    // Anything but "ar", including a missing locale, becomes English.
    turn.locale = home::rowText(body, "locale") == QLatin1String("ar") ? QStringLiteral("ar")
                                                                       : QStringLiteral("en");
    // No list means the persona is not limited and gets the full set. Otherwise the overlap is
    // taken, in the order of oakrunBranches.
    const auto seen = personaBranchIds(request.persona());
    for (const QString &branch : SeedIds::oakrunBranches()) {
        if (!seen || std::find(seen->begin(), seen->end(), branch) != seen->end())
            turn.allowedBranches.push_back(branch);
    }
    // A branch header outside the allowed branches is ignored without an error, and the question
    // then covers what the caller may see.
    if (const auto header = request.branchHeader();
        header
        && std::find(turn.allowedBranches.begin(), turn.allowedBranches.end(), *header)
               != turn.allowedBranches.end())
        turn.branch = header;
    turn.userId = user;
    const QString org = request.orgId();
    turn.orgId = org.isEmpty() ? SeedIds::oakrunOrg() : org;
    // Read once, so the periods of the plan and the stored times of the turn rest on the same
    // instant.
    turn.nowMs = request.nowMs();
    return turn;
}

// Stores the answered turn and gives the answer object.
json::object finish(MockDb &db, const Turn &turn, const Plan &plan)
{
    const QString at = orvika::isoOf(turn.nowMs);
    MockTable &conversations = db.table(kConversations);
    // Looked up again here, since a stream may reach this point well after prepare checked the id.
    MockRow conversation = turn.conversationId ? conversations.find(*turn.conversationId) : nullptr;
    QString id;
    qint64 count = 0;
    json::object response{{"kind", utf8(plan.kind)}};
    // A clarifying reply has no results key; its text goes out as the question.
    if (plan.kind == QLatin1String("clarify")) {
        response["question"] = utf8(plan.text);
    } else {
        response["text"] = utf8(plan.text);
        response["results"] = plan.results;
    }
    // A conversation deleted while its question ran stays deleted: the answer is sent, not kept.
    if (turn.conversationId && !conversation) {
        response["conversation_id"] = utf8(*turn.conversationId);
        response["provider"] = "gemini";
        response["timezone"] = "Africa/Cairo";
        return response;
    }
    if (conversation) {
        id = home::rowText(*conversation, "id");
        count = mockIntOf(conversation->if_contains("turn_count"));
    } else {
        // No id is given, so the one used below is read back from the inserted row. turn_count
        // starts at 0 and is raised by the update further down.
        id = home::rowText(
            conversations.insert(json::object{{"org_id", utf8(turn.orgId)},
                                              {"user_id", utf8(turn.userId)},
                                              {"title", utf8(orvika::titleFrom(turn.question))},
                                              {"locale", utf8(turn.locale)},
                                              {"turn_count", 0},
                                              {"compacted", false},
                                              {"created_at", utf8(at)}}),
            "id");
    }
    // Follows on from turn_count, not from a count of stored turns: with a turn_count of 2 the new
    // turn gets seq 3 and the conversation is set to 3. The two writes below must stay together or
    // the next seq would repeat.
    const qint64 seq = count + 1;
    // The capture time is passed in each case, so a live turn keeps a snapshot of the rows it
    // showed.
    db.table(kTurns).insert(json::object{{"conversation_id", utf8(id)},
                                         {"seq", seq},
                                         {"question", utf8(turn.question)},
                                         {"answer", utf8(plan.text)},
                                         {"kind", utf8(plan.kind)},
                                         {"specs", specsOf(plan, at)},
                                         {"provider", "gemini"},
                                         {"created_at", utf8(at)}});
    // last_turn_at is what brings the conversation to the top of the list.
    conversations.update(
        id,
        json::object{{"turn_count", seq}, {"last_turn_at", utf8(at)}, {"updated_at", utf8(at)}});
    response["conversation_id"] = utf8(id);
    response["provider"] = "gemini";
    response["timezone"] = "Africa/Cairo";
    return response;
}

// Hands a stream its frames one event-loop turn apart, as a listener takes them.
class FramePump : public std::enable_shared_from_this<FramePump>
{
public:
    using Next = std::function<std::optional<QString>()>;
    // The pump has to be owned by a shared_ptr before step runs, because step calls
    // shared_from_this. The first-read callback holds it at first, then the queued timer does.
    FramePump(api::ApiStreamWriter writer, Next next, std::shared_ptr<OrvikaMock> mock)
        : m_writer(std::move(writer))
        , m_next(std::move(next))
        , m_mock(std::move(mock))
    {}

    // Sends one frame and queues the next call. An ending returns without queuing, so a pump
    // raises either completed or endedEarly, and does so once.
    void step()
    {
        // Checked before the next frame is made. For a computed answer this is what keeps a
        // cancelled question from being stored, as making the answer frame is what stores it.
        if (m_writer.isCancelled()) {
            ++m_mock->endedEarly;
            return;
        }
        std::optional<QString> text;
        try {
            text = m_next();
        } catch (const MockHttpError &error) {
            // An HTTP error raised while a frame is made reaches the reader with its own response,
            // as it would from a plain call.
            ++m_mock->endedEarly;
            m_writer.fail(std::make_exception_ptr(MockServer::exceptionOf(error.response())));
            return;
        } catch (const std::exception &error) {
            // Other exceptions become a 500 with their message, instead of escaping into the event
            // loop that called step.
            ++m_mock->endedEarly;
            m_writer.fail(std::make_exception_ptr(
                api::ApiException(500, std::nullopt, QString::fromUtf8(error.what()))));
            return;
        }
        // No text means the source has run out, which is the normal end.
        if (!text) {
            ++m_mock->completed;
            m_writer.finish();
            return;
        }
        m_writer.push(*text);
        // Goes back to the event loop between frames, which gives the reader a turn to take the
        // frame or cancel. The lambda's copy of self keeps the pump alive until then.
        QTimer::singleShot(0, [self = shared_from_this()] { self->step(); });
    }

private:
    api::ApiStreamWriter m_writer;
    Next m_next;
    std::shared_ptr<OrvikaMock> m_mock;
};

// Opening the stream runs nothing; the first read starts the pump. A stream nobody reads therefore
// computes and stores no answer and moves neither counter.
api::ApiStream pumped(FramePump::Next next, const std::shared_ptr<OrvikaMock> &mock)
{
    auto [stream, writer] = api::ApiStream::create();
    auto pump = std::make_shared<FramePump>(writer, std::move(next), mock);
    writer.setOnFirstRead([pump] { pump->step(); });
    // The explicit move is needed because a structured binding is not moved from implicitly on
    // return.
    return std::move(stream);
}

// A string frame goes out as it stands, without JSON quotes, so a script can send text that is not
// valid JSON. Other values are serialized.
QString textOf(const json::value &frame)
{
    if (frame.is_string())
        return QString::fromUtf8(frame.get_string().data(), qsizetype(frame.get_string().size()));
    return QString::fromStdString(json::serialize(frame));
}

// The computed answer's frames: started, a step, each block with its query, then the answer,
// stored as it is sent; a cancel before it stores nothing.
FramePump::Next answerFrames(MockDb &db, Turn turn)
{
    // Lives behind a shared pointer because a std::function may be copied, and the copies must go
    // on from the same frame.
    struct State
    {
        std::optional<Plan> plan;
        std::size_t next = 0;
        bool answered = false;
    };
    auto state = std::make_shared<State>();
    // Holds db by reference, so the database has to outlive the stream, and holds the turn by
    // value because the request is gone by then.
    return [state, &db, turn]() -> std::optional<QString> {
        // Planned on the first frame and not when the stream opens, so an exception from the
        // planner ends up in step and fails the stream.
        if (!state->plan)
            state->plan = orvika::planFor(db, turn);
        // Counts calls from 0. With two blocks the frames are: 0 started, 1 thinking, 2 querying,
        // 3 result, 4 thinking, 5 querying, 6 result, 7 answer, and call 8 ends the stream.
        const std::size_t at = state->next++;
        if (at == 0)
            return textOf(json::object{
                {"event", "started"},
                {"conversation_id", turn.conversationId ? json::value(utf8(*turn.conversationId))
                                                        : json::value(nullptr)}});
        if (at == 1)
            return textOf(json::object{{"event", "thinking"}, {"step", 1}});
        const std::size_t blocks = state->plan->results.size();
        // Each block after the first: a step; every block: its query then its result.
        std::size_t index = at - 2;
        // Walks the blocks, taking off the frames of those already sent. In that example call 5
        // starts with index 3, loses 2 for the first block and lands on index 1 of the second, its
        // query.
        for (std::size_t b = 0; b < blocks; ++b) {
            // The first block has two frames because its thinking step was already sent as frame
            // 1.
            const std::size_t size = b == 0 ? 2 : 3;
            if (index >= size) {
                index -= size;
                continue;
            }
            const json::object &block = state->plan->results[b].get_object();
            if (b > 0 && index == 0)
                return textOf(json::object{{"event", "thinking"}, {"step", std::int64_t(b + 1)}});
            if (index == (b == 0 ? 0 : 1)) {
                json::object querying{{"event", "querying"}};
                if (const json::value *title = block.if_contains("title");
                    title && !title->is_null())
                    querying["title"] = *title;
                // The block's spec must name a dataset; at throws without one, and the stream then
                // fails.
                querying["dataset"] = block.at("spec").at("dataset");
                return textOf(querying);
            }
            return textOf(json::object{{"event", "result"}, {"block", block}});
        }
        // Reached once the blocks are used up, or straight after frame 1 for a plan with no
        // blocks.
        if (state->answered)
            return std::nullopt;
        // Set before finish runs, so a further call ends the stream and cannot store the turn
        // twice.
        state->answered = true;
        return textOf(
            json::object{{"event", "answer"}, {"response", finish(db, turn, *state->plan)}});
    };
}

} // namespace

// Registers the tables first and then the handlers. The database is held by reference in several
// of them and must live as long as the server uses them. The result is shared with the stream
// handler, so scripts added later through it are seen there.
std::shared_ptr<OrvikaMock> registerOrvikaMocks(MockServer &server, MockDb &db)
{
    auto mock = std::make_shared<OrvikaMock>();
    // Both tables come from one history, built on the first read of either.
    auto history = std::make_shared<std::pair<std::once_flag, History>>();
    const auto historyOf = [history, &db]() -> const History & {
        // Whichever table is read first does the work, and the other then takes its rows from the
        // same history, so ids and counts match between them.
        std::call_once(history->first, [&] {
            // Has to come before buildHistory, whose plans are computed from the home tables.
            home::seedHomeTables(db);
            history->second = buildHistory(db);
        });
        return history->second;
    };
    // The function returns its rows by value, so the shared history stays intact whatever happens
    // to the table.
    db.lazyTable(kConversations, [historyOf] { return historyOf().conversations; });
    db.lazyTable(kTurns, [historyOf] { return historyOf().turns; });

    server.onOperation("list_conversations", [](const MockRequest &request) {
        const QString user = callerOf(request);
        // Missing gives 30, 0 gives 1 and 500 gives 100. A negative offset below is raised to 0.
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(30), 1, 100);
        const qint64 offset
            = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
        MockRows rows = request.db().table(kConversations).where([&user](const json::object &row) {
            return home::rowText(row, "user_id") == user;
        });
        // Compares ISO text, newest first. Conversations with equal times keep their table order.
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            return usedAt(*a) > usedAt(*b);
        });
        json::array list;
        // An offset past the last row gives an empty list, not an error. The size test comes
        // first, so offset + limit is worked out just for offsets within the list.
        for (qint64 i = offset; i < qint64(rows.size()) && i < offset + limit; ++i)
            list.push_back(summaryOf(*rows[std::size_t(i)]));
        return MockResponse::ok(json::object{{"conversations", std::move(list)}});
    });
    server.onOperation("get_conversation", [](const MockRequest &request) {
        const QString user = callerOf(request);
        MockDb &db = request.db();
        const QString id = request.param(QStringLiteral("id"));
        // Copied out of the table, so the summary below does not depend on a reference into it.
        const json::object row = ownedBy(db, id, user);
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(50), 1, 200);
        MockRows turns = db.table(kTurns).where([&id](const json::object &turn) {
            return home::rowText(turn, "conversation_id") == id;
        });
        std::stable_sort(turns.begin(), turns.end(), [](const MockRow &a, const MockRow &b) {
            return mockIntOf(a->if_contains("seq")) < mockIntOf(b->if_contains("seq"));
        });
        // Drops the oldest turns, which needs the sort above: of 60 turns with a limit of 50,
        // those with seq 11 to 60 remain, still oldest first.
        if (qint64(turns.size()) > limit)
            turns.erase(turns.begin(), turns.end() - limit);
        json::object out = summaryOf(row);
        // The row's summary goes out under the name "condensed", and just when there is one.
        if (const json::value *summary = row.if_contains("summary"); summary && !summary->is_null())
            out["condensed"] = *summary;
        json::array list;
        for (const MockRow &turn : turns) {
            json::object item{{"id", turn->at("id")},
                              {"seq", turn->at("seq")},
                              {"question", turn->at("question")}};
            // A null answer or provider is left out of the item, while kind and specs are required
            // in a stored turn.
            if (const json::value *answer = turn->if_contains("answer");
                answer && !answer->is_null())
                item["answer"] = *answer;
            item["kind"] = turn->at("kind");
            item["specs"] = turn->at("specs");
            if (const json::value *provider = turn->if_contains("provider");
                provider && !provider->is_null())
                item["provider"] = *provider;
            item["created_at"] = turn->at("created_at");
            list.push_back(std::move(item));
        }
        out["turns"] = std::move(list);
        return MockResponse::ok(out);
    });
    server.onOperation("rename_conversation", [](const MockRequest &request) {
        const QString user = callerOf(request);
        const json::value *title = request.json().if_contains("title");
        // The title's type is checked before the conversation is looked up, so a malformed body
        // gets a bad request even when the id is unknown. An empty title is refused after the
        // lookup.
        if (!title || !title->is_string())
            request.badRequest(
                QStringLiteral("Json deserialize error: missing field `title` at line 1 column 2"));
        MockDb &db = request.db();
        const QString id = request.param(QStringLiteral("id"));
        (void)ownedBy(db, id, user);
        const QString text = home::rowText(request.json(), "title").trimmed();
        if (text.isEmpty())
            request.badRequest(QStringLiteral("title cannot be empty"));
        // Passes through titleFrom like a title made from a question. last_turn_at is left alone,
        // so renaming does not move a conversation that has turns in the list.
        db.table(kConversations)
            .update(id, json::object{{"title", utf8(orvika::titleFrom(text))},
                                     {"updated_at", utf8(db.nowIso())}});
        return MockResponse::empty();
    });
    server.onOperation("delete_conversation", [](const MockRequest &request) {
        const QString user = callerOf(request);
        MockDb &db = request.db();
        const QString id = request.param(QStringLiteral("id"));
        (void)ownedBy(db, id, user);
        // The turns go along with their conversation, as they are found by its id alone. A
        // question still running for it is handled in finish, which then stores nothing.
        db.table(kTurns).removeWhere(
            [&id](const json::object &row) { return home::rowText(row, "conversation_id") == id; });
        db.table(kConversations).remove(id);
        return MockResponse::empty();
    });
    // The same steps as the computed stream, done in one call, so the turn is stored before the
    // reply is returned.
    server.onOperation("chat", [](const MockRequest &request) {
        const Turn turn = prepare(request);
        MockDb &db = request.db();
        return MockResponse::ok(finish(db, turn, orvika::planFor(db, turn)));
    });
    server.onStream(QStringLiteral("POST"), QStringLiteral("/ai/chat/stream"),
                    [mock, &db](const MockRequest &request) {
                        // Runs before a script is taken, so a refused request uses none up.
                        const Turn turn = prepare(request);
                        // One script serves one request, first in first out. Scripted frames
                        // bypass the planner and finish, so nothing is stored for them.
                        if (!mock->scripts.empty()) {
                            // Moved out of the queue before pop_front destroys the element it came
                            // from.
                            auto frames = std::make_shared<std::vector<json::value>>(
                                std::move(mock->scripts.front()));
                            mock->scripts.pop_front();
                            // Shared for the same reason as the State of answerFrames; it also
                            // lets a lambda that is not mutable advance the position.
                            auto at = std::make_shared<std::size_t>(0);
                            return pumped(
                                [frames, at]() -> std::optional<QString> {
                                    if (*at >= frames->size())
                                        return std::nullopt;
                                    return textOf((*frames)[(*at)++]);
                                },
                                mock);
                        }
                        return pumped(answerFrames(db, turn), mock);
                    });
    return mock;
}

} // namespace velto::mock::reports
