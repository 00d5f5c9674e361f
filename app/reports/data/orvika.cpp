/*
 * Holds the assistant page's state and runs its streamed question turn, and also turns stored
 * turns and loose JSON cells into typed values. A question enters through ask(), which adds a
 * pending exchange, reads frames from the service one by one and folds each into that exchange
 * with handleFrame() and patch(). State edits go through change(), which does nothing once the
 * controller is unmounted. Three members settle races between coroutines: m_turn names the running
 * turn, m_epoch tells the latest open() from overtaken ones, and m_warm holds one prefetched
 * conversation. Reopened threads take another path, from StoredTurn through blockFromStored() to
 * finished exchanges.
 */
#include "reports/data/orvika.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "platform/future.h"
#include "platform/microtask.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <cmath>
#include <variant>

namespace velto::reports {

namespace json = boost::json;

// The title comes from the loaded list, so it is none while the list does not hold the active id
// yet, as with a conversation the service has just created and refreshList() has not brought in.
std::optional<QString> OrvikaState::activeTitle() const
{
    if (!activeId)
        return std::nullopt;
    for (const api::ConversationSummary &summary : conversations) {
        if (summary.id == *activeId)
            return summary.title;
    }
    return std::nullopt;
}

namespace {

// A value of another type counts as absent: a number under the key gives none, while an empty
// string gives a set but empty text.
std::optional<QString> textOrNone(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Folds an explicit JSON null into a missing key, so callers need one test for both.
const json::value *present(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

} // namespace

// Reads leniently, so one odd element does not cost the whole turn: anything but an array gives an
// empty list, and elements that are not objects are skipped.
QList<OrvikaStoredQuery> OrvikaStoredQuery::listOf(const api::JsonValue &value)
{
    QList<OrvikaStoredQuery> queries;
    if (!value.is_array())
        return queries;
    for (const json::value &element : value.get_array()) {
        if (!element.is_object())
            continue;
        const json::object &object = element.get_object();
        OrvikaStoredQuery query;
        // A missing or malformed spec is replaced by a minimal object, because blockFromStored()
        // copies spec into the block without testing it.
        if (const json::value *spec = object.if_contains("spec"); spec && spec->is_object())
            query.spec = spec->get_object();
        else
            query.spec = json::object{{"dataset", ""}};
        query.title = textOrNone(object, "title");
        query.presetId = textOrNone(object, "preset_id");
        query.capturedAt = textOrNone(object, "captured_at");
        if (const json::value *snapshot = object.if_contains("snapshot");
            snapshot && snapshot->is_object())
            query.snapshot = snapshot->get_object();
        queries.append(std::move(query));
    }
    return queries;
}

// Rebuilds the JSON form of a result block and lets ResultBlock::fromJson() decode it, so stored
// and live results end up as the same type. Title, preset and spec come from the query itself, the
// data from its snapshot.
std::optional<api::ResultBlock> blockFromStored(const OrvikaStoredQuery &query)
{
    if (!query.snapshot)
        return std::nullopt;
    const json::object &snapshot = *query.snapshot;
    json::object block;
    if (query.title)
        block["title"] = query.title->toStdString();
    if (query.presetId)
        block["preset_id"] = query.presetId->toStdString();
    block["spec"] = query.spec;
    // Copies one snapshot field, or puts the fallback in its place when the field is missing or
    // null.
    const auto copied = [&snapshot, &block](std::string_view key, json::value fallback) {
        const json::value *value = present(snapshot, key);
        block[key] = value ? *value : std::move(fallback);
    };
    copied("columns", json::array());
    copied("rows", json::array());
    // The stored count wins over the number of rows, as the two can differ. Without it the rows
    // are counted: a snapshot with three rows and no row_count gets 3, and one without a rows
    // array gets 0.
    if (const json::value *count = present(snapshot, "row_count"))
        block["row_count"] = *count;
    else if (const json::value *rows = present(snapshot, "rows"); rows && rows->is_array())
        block["row_count"] = std::int64_t(rows->get_array().size());
    else
        block["row_count"] = 0;
    // Anything but a JSON true reads as false, including a missing field or the text "true".
    const json::value *truncated = snapshot.if_contains("truncated");
    block["truncated"] = truncated && truncated->is_bool() && truncated->get_bool();
    copied("grain", "table");
    copied("viz", "table");
    if (const json::value *facet = present(snapshot, "facet_by"))
        block["facet_by"] = *facet;
    copied("scope",
           json::object{{"all_branches", true}, {"branches", json::array()}, {"label", ""}});
    // The period bounds have no fallback: a missing or null bound leaves its key out of the block.
    for (std::string_view key : {std::string_view("period_from"), std::string_view("period_to")}) {
        if (const json::value *bound = present(snapshot, key))
            block[key] = *bound;
    }
    // A snapshot that does not decode costs its own block, not the thread: exchangeFromStored()
    // leaves it out and goes on with the next query.
    try {
        return api::ResultBlock::fromJson(block);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The result is a finished exchange: pending stays false and fromHistory marks it as read back
// rather than streamed.
OrvikaExchange exchangeFromStored(const api::StoredTurn &turn)
{
    OrvikaExchange exchange;
    exchange.id = turn.id;
    exchange.question = turn.question;
    exchange.answer = turn.answer;
    exchange.kind = turn.kind;
    exchange.fromHistory = true;
    for (const OrvikaStoredQuery &query : OrvikaStoredQuery::listOf(turn.specs)) {
        // The first query with a capture time sets it for the whole exchange. This is done before
        // the block is built, so a query without a readable snapshot still supplies its time.
        if (!exchange.capturedAt && query.capturedAt)
            exchange.capturedAt = query.capturedAt;
        if (std::optional<api::ResultBlock> block = blockFromStored(query))
            exchange.results.append(std::move(*block));
    }
    return exchange;
}

// The match is exact and case-sensitive. A kind outside these four makes its column a dimension,
// since dimensionsOf() takes whatever measuresOf() leaves; both keep the column order.
bool isMeasureKind(const QString &kind)
{
    return kind == QLatin1String("money") || kind == QLatin1String("count")
           || kind == QLatin1String("number") || kind == QLatin1String("minutes");
}

QList<api::Column> measuresOf(const QList<api::Column> &columns)
{
    QList<api::Column> measures;
    for (const api::Column &column : columns) {
        if (isMeasureKind(column.kind.value()))
            measures.append(column);
    }
    return measures;
}

QList<api::Column> dimensionsOf(const QList<api::Column> &columns)
{
    QList<api::Column> dimensions;
    for (const api::Column &column : columns) {
        if (!isMeasureKind(column.kind.value()))
            dimensions.append(column);
    }
    return dimensions;
}

// Texts are trimmed first, so " 12.5 " gives 12.5, while "1,200" and an empty text give none.
// Booleans, arrays and objects pass through jsText() and then fail to parse, so true gives none
// rather than 1.
std::optional<double> numOf(const api::JsonValue &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number()) {
        const double number = value.to_number<double>();
        return std::isnan(number) ? std::nullopt : std::optional(number);
    }
    const QString text = jsText(value).trimmed();
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || std::isnan(parsed))
        return std::nullopt;
    return parsed;
}

QString jsText(const api::JsonValue &value)
{
    if (value.is_string()) {
        const json::string &text = value.get_string();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    if (value.is_int64())
        return QString::number(value.get_int64());
    if (value.is_uint64())
        return QString::number(value.get_uint64());
    if (value.is_double()) {
        const double number = value.get_double();
        // Whole doubles are written without a fraction or exponent: 3.0 gives "3". The test
        // against zero turns negative zero into plain zero, which would otherwise print as "-0".
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e21)
            return QString::number(number == 0 ? 0.0 : number, 'f', 0);
        // Seventeen significant digits are enough to read the same double back; 2.5 still prints
        // as "2.5", as this format drops trailing zeros.
        return QString::number(number, 'g', 17);
    }
    if (value.is_bool())
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromStdString(json::serialize(value));
}

// A failure that clientFailureText() has words for is settled first, whatever its status. Next, a
// status such as 502 without details is named in the text. The rest, including errors that are not
// an ApiException, get the general request text.
QString orvikaErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    const api::ApiException *failure = api::apiExceptionOf(error);
    if (failure && state::clientFailureText(*failure, t))
        return state::requestErrorText(error, t);
    if (failure && failure->status() > 0 && !failure->details()) {
        state::TranslateOptions options;
        options.args["status"] = failure->status();
        return t(QStringLiteral("orvika.requestFailed"), options);
    }
    return state::requestErrorText(error, t);
}

// What ask() shares with the stall timer and abortTurn(). The flags tell ask(), once it resumes,
// why the stream ended: terminal means an answer or error frame was taken, aborted that the turn
// was called off, stalled that the timer ran out.
struct OrvikaController::Turn
{
    std::shared_ptr<api::ChatFrameStream> frames;
    std::unique_ptr<platform::TimerHandle> stallTimer;
    std::optional<QString> conversationId;
    bool terminal = false;
    bool aborted = false;
    bool stalled = false;

    // The flag is set before the stream is cancelled, so a loop woken by the cancel already sees
    // it. frames is null until ask() has opened the stream.
    void cancel()
    {
        aborted = true;
        stallTimer.reset();
        if (frames)
            frames->cancel();
    }
};

// One conversation read ahead of its opening. startedAt is when the read began, not when it
// finished, so the age limit covers the time in flight too.
struct OrvikaController::Warm
{
    QString id;
    platform::Completer<api::ConversationDetail> fetch;
    platform::Clock::TimePoint startedAt;
};

namespace {

// Starts the read at once and returns a completer that receives its outcome. Copies stand for the
// same read, which lets open() take over a fetch that warmOpen() began.
platform::Completer<api::ConversationDetail> fetchDetail(const api::DashboardApi &api,
                                                         const QString &id)
{
    platform::Completer<api::ConversationDetail> completer;
    platform::detail::forwardInto<api::ConversationDetail>(api.ai().getConversation(id), completer);
    return completer;
}

// Status 0 means no HTTP status came with the failure; together with the decode code it marks a
// frame that arrived but could not be read. ask() skips such a frame instead of ending the turn.
bool isDecodeFailure(const api::ApiException &failure)
{
    return failure.status() == 0 && failure.code() == QLatin1String(api::kApiCodeDecode);
}

} // namespace

// Both are defined here because Warm is incomplete in the header, and the unique_ptr member needs
// the full type to delete it.
OrvikaController::OrvikaController() = default;
OrvikaController::~OrvikaController() = default;

// Returns the default state, with loadingList true, and leaves the first read to a microtask, so
// that refreshList() edits a state that build() has already handed over. The callbacks hold weak
// pointers, so neither keeps the controller alive.
OrvikaState OrvikaController::build()
{
    std::weak_ptr<NotifierBase> weak = weak_from_this();
    ref().onDispose([weak] {
        if (auto self = std::static_pointer_cast<OrvikaController>(weak.lock()))
            self->abortTurn(true);
    });
    platform::scheduleMicrotask([weak] {
        auto self = std::static_pointer_cast<OrvikaController>(weak.lock());
        if (self && self->mounted())
            platform::runDetached(self->refreshList(), "load the assistant's conversations");
    });
    return {};
}

std::shared_ptr<const api::DashboardApi> OrvikaController::service() const
{
    return ref().read(state::apiProvider);
}

std::shared_ptr<platform::Clock> OrvikaController::clock() const
{
    return ref().read(platform::clockProvider);
}

// Edits a copy and publishes it in one setState(), so listeners see the fields of one edit change
// together. An unmounted controller drops the edit, which lets coroutines call this after an await
// without testing first.
void OrvikaController::change(const std::function<void(OrvikaState &)> &edit)
{
    if (!mounted())
        return;
    OrvikaState next = state();
    edit(next);
    setState(std::move(next));
}

// Replaces the exchange by an edited copy, because views hold the old object and tell a change by
// its pointer. An id that is no longer in the thread is ignored, so late updates of a turn vanish
// after startNew() has cleared the list.
void OrvikaController::patch(const QString &exchangeId,
                             const std::function<void(OrvikaExchange &)> &edit)
{
    if (!mounted())
        return;
    const QList<OrvikaExchangePtr> &exchanges = state().exchanges;
    for (qsizetype i = 0; i < exchanges.size(); ++i) {
        if (exchanges[i]->id != exchangeId)
            continue;
        auto copy = std::make_shared<OrvikaExchange>(*exchanges[i]);
        edit(*copy);
        // This replaces the state that the exchanges reference points into, so the loop must
        // return right after it.
        change([i, &copy](OrvikaState &s) { s.exchanges[i] = std::move(copy); });
        return;
    }
}

void OrvikaController::toast(const std::exception_ptr &error)
{
    if (!mounted())
        return;
    const state::Translator t = ref().read(state::tProvider);
    auto notice
        = std::make_shared<const OrvikaNotice>(OrvikaNotice{state::requestErrorText(error, t)});
    change([&notice](OrvikaState &s) { s.notice = std::move(notice); });
}

// m_turn is emptied before the cancel, which tells the ending ask() that busy is no longer its to
// clear. On disposal the state is left alone.
void OrvikaController::abortTurn(bool dispose)
{
    if (!m_turn)
        return;
    const std::shared_ptr<Turn> turn = std::exchange(m_turn, nullptr);
    turn->cancel();
    if (!dispose)
        change([](OrvikaState &s) { s.busy = false; });
}

// Folds one frame into the exchange. Started, thinking, querying and result frames report
// progress; an answer or error frame sets terminal, which keeps ask() from adding its own failure
// text when the stream closes.
void OrvikaController::handleFrame(Turn &turn, const QString &exchangeId,
                                   const api::ChatFrame &frame)
{
    if (const auto *started = frame.as<api::ChatFrameStarted>()) {
        if (started->conversationId)
            turn.conversationId = started->conversationId;
    } else if (const auto *thinking = frame.as<api::ChatFrameThinking>()) {
        patch(exchangeId, [step = thinking->step](OrvikaExchange &x) {
            x.step = step;
            x.querying.reset();
        });
    } else if (const auto *querying = frame.as<api::ChatFrameQuerying>()) {
        // Shows the query's title, or its dataset when it has none.
        patch(exchangeId, [what = querying->title.value_or(querying->dataset)](OrvikaExchange &x) {
            x.querying = what;
        });
    } else if (const auto *result = frame.as<api::ChatFrameResult>()) {
        patch(exchangeId, [&block = result->block](OrvikaExchange &x) {
            x.results.append(block);
            x.querying.reset();
        });
    } else if (const auto *answer = frame.as<api::ChatFrameAnswer>()) {
        QString kind;
        std::optional<QString> text;
        QList<api::ResultBlock> blocks;
        const api::AiChatKind &body = answer->response.kind;
        if (const auto *full = body.as<api::AiChatKindAnswer>()) {
            kind = QStringLiteral("answer");
            text = full->text;
            blocks = full->results;
        } else if (const auto *incomplete = body.as<api::AiChatKindIncomplete>()) {
            kind = QStringLiteral("incomplete");
            text = incomplete->text;
            blocks = incomplete->results;
        } else if (const auto *clarify = body.as<api::AiChatKindClarify>()) {
            kind = QStringLiteral("clarify");
            text = clarify->question;
        } else {
            // An answer kind unknown to this client is still shown from its raw JSON if its text
            // is a string, null or missing. Any other text drops the frame before terminal is set,
            // so the turn goes on waiting.
            const auto &raw = std::get<api::AiChatKind::Unknown>(body.variant()).raw;
            const json::value *rawText = raw.if_contains("text");
            if (rawText && !rawText->is_null() && !rawText->is_string())
                return; // not a frame this app reads
            const json::value *rawKind = raw.if_contains("kind");
            kind = rawKind ? jsText(*rawKind) : QString();
            if (rawText && rawText->is_string())
                text = jsText(*rawText);
        }
        turn.terminal = true;
        if (answer->response.conversationId)
            turn.conversationId = answer->response.conversationId;
        // The answer's blocks replace those streamed so far rather than adding to them: two result
        // frames followed by an answer with three blocks leave three, not five. A clarifying
        // question carries none and so empties the list.
        patch(exchangeId, [&](OrvikaExchange &x) {
            x.pending = false;
            x.step.reset();
            x.querying.reset();
            x.kind = kind;
            x.answer = text;
            x.results = blocks;
        });
    } else if (const auto *error = frame.as<api::ChatFrameError>()) {
        turn.terminal = true;
        // Ends the exchange with the service's own message; blocks that were already streamed
        // stay.
        patch(exchangeId, [&message = error->message](OrvikaExchange &x) {
            x.pending = false;
            x.step.reset();
            x.error = message;
        });
    }
}

// Restarts the silence limit by replacing the turn's timer, so it counts from the latest frame.
// The stream must be open already, as the callback uses frames without a test. The weak pointer
// avoids a cycle, since the turn owns the timer.
void OrvikaController::armStall(const std::shared_ptr<Turn> &turn)
{
    const std::weak_ptr<Turn> weak = turn;
    turn->stallTimer = clock()->startTimer(
        std::chrono::duration_cast<platform::Clock::Duration>(kStallLimit), [weak] {
            if (auto stalled = weak.lock(); stalled && !stalled->aborted) {
                stalled->stalled = true;
                stalled->frames->cancel();
            }
        });
}

// Takes one question at a time: a blank text, or a call while busy, returns without a change.
// Failures end up as text in the exchange, so the caller has nothing to catch.
QCoro::Task<> OrvikaController::ask(QString question)
{
    auto self = strongSelf();
    const QString trimmed = question.trimmed();
    if (!mounted() || trimmed.isEmpty() || state().busy)
        co_return;
    // A prefetched thread would lack the turn about to be asked, so open() must read it afresh.
    m_warm.reset();
    // Local ids run "x1", "x2" and so on; m_seq is not reset by startNew(), so an ending turn
    // cannot patch a newer question.
    const QString id = QStringLiteral("x") + QString::number(++m_seq);
    // Kept from before the stream, to tell later whether the service opened a new conversation.
    const std::optional<QString> sent = state().activeId;
    change([&](OrvikaState &s) {
        auto exchange = std::make_shared<OrvikaExchange>();
        exchange->id = id;
        exchange->question = trimmed;
        exchange->pending = true;
        s.exchanges.append(std::move(exchange));
        s.busy = true;
    });
    auto turn = std::make_shared<Turn>();
    m_turn = turn;
    api::AiChatRequest request;
    request.conversationId = sent;
    // Any locale starting with "ar", such as "ar-EG", asks for Arabic; all others ask for English.
    request.locale = ref().read(state::localeProvider).startsWith(QLatin1String("ar"))
                         ? QStringLiteral("ar")
                         : QStringLiteral("en");
    request.question = trimmed;
    std::exception_ptr failure;
    try {
        turn->frames = std::make_shared<api::ChatFrameStream>(service()->ai().chatStream(request));
        armStall(turn);
        while (!turn->aborted && !turn->stalled) {
            std::optional<api::ChatFrame> frame;
            bool undecodable = false;
            try {
                frame = co_await turn->frames->next();
            } catch (const api::ApiException &e) {
                if (!isDecodeFailure(e))
                    throw;
                undecodable = true;
            }
            // The turn can be aborted or run out of time while next() is suspended, so the flags
            // are read again before the frame is used.
            if (turn->aborted || turn->stalled)
                break;
            // An unreadable frame restarts the limit too, since it shows that the stream is alive.
            armStall(turn);
            if (undecodable)
                continue;
            if (!frame)
                break;
            handleFrame(*turn, id, *frame);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Dropped before the outcome is judged, so the timer does not outlast the stream it watches.
    turn->stallTimer.reset();
    if (!mounted())
        co_return; // the page went: nothing of the turn is kept
    const state::Translator t = ref().read(state::tProvider);
    // Tested before failure, because cancelling the stream may itself surface as an exception, and
    // a turn that was called off should not show an error.
    if (turn->aborted) {
        // Not left pending: a failed open keeps this thread on screen, and it must not spin.
        patch(id, [](OrvikaExchange &x) {
            x.pending = false;
            x.step.reset();
            x.querying.reset();
        });
    } else if (failure || turn->stalled) {
        const QString text
            = failure ? orvikaErrorText(failure, t) : t(QStringLiteral("orvika.stalled"));
        patch(id, [&text](OrvikaExchange &x) {
            x.pending = false;
            x.step.reset();
            x.querying.reset();
            x.error = text;
        });
    } else {
        // The stream closed without an answer or error frame, so the exchange gets a general
        // failure text instead of staying pending.
        if (!turn->terminal) {
            patch(id, [&t](OrvikaExchange &x) {
                x.pending = false;
                x.step.reset();
                x.querying.reset();
                x.error = t(QStringLiteral("orvika.failed"));
            });
        }
        // For a first question sent is none; when the service names conversation "c7", that id
        // becomes active and the next question continues it. A follow-up keeps its id and just
        // reloads the list.
        if (turn->conversationId && turn->conversationId != sent) {
            change([&turn](OrvikaState &s) { s.activeId = turn->conversationId; });
            platform::runDetached(refreshList(), "reload the assistant's conversations");
        } else if (sent) {
            platform::runDetached(refreshList(), "reload the assistant's conversations");
        }
    }
    // After startNew() and a second ask(), m_turn holds the second turn; the first one, ending
    // late, must not clear that turn's busy flag.
    if (m_turn == turn) {
        m_turn.reset();
        change([](OrvikaState &s) { s.busy = false; });
    }
    // open() uses this time to mark the thread if reading it again fails.
    if (!failure && !turn->aborted && !turn->stalled && state().activeId)
        m_answered = std::pair{*state().activeId, clock()->now()};
}

QCoro::Task<> OrvikaController::refreshList()
{
    auto self = strongSelf();
    if (!mounted())
        co_return;
    std::exception_ptr failure;
    std::optional<api::ConversationList> list;
    try {
        auto read = service()->ai().listConversations();
        list = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        toast(failure);
    // A failed read keeps the conversations already listed, but loading ends either way.
    change([&list](OrvikaState &s) {
        if (list)
            s.conversations = list->conversations;
        s.loadingList = false;
    });
}

// Shows a stored conversation. The id becomes active at once, while the exchanges on screen stay
// until the new ones have arrived.
QCoro::Task<> OrvikaController::open(QString id)
{
    auto self = strongSelf();
    if (!mounted())
        co_return;
    // A prefetch that began 29 seconds ago is used; at 30 seconds the conversation is read again.
    // It is copied out before m_warm is dropped.
    const bool warm = m_warm && m_warm->id == id && clock()->now() - m_warm->startedAt < kWarmFor;
    platform::Completer<api::ConversationDetail> fetch
        = warm ? m_warm->fetch : fetchDetail(*service(), id);
    m_warm.reset();
    abortTurn(false);
    // Each open takes a new number. If A is opened and then B, A's reply finds a higher m_epoch
    // and is discarded, along with its error, instead of replacing B's thread.
    const int epoch = ++m_epoch;
    change([&id](OrvikaState &s) {
        s.activeId = id;
        s.loadingThread = true;
    });
    std::exception_ptr failure;
    std::optional<api::ConversationDetail> detail;
    try {
        detail = co_await fetch;
    } catch (...) {
        failure = std::current_exception();
    }
    if (epoch != m_epoch)
        co_return;
    if (failure)
        toast(failure);
    // The thread kept on screen after a failed read of the same conversation is marked with the
    // time it was answered.
    std::optional<platform::Clock::TimePoint> heldSince;
    // With a thread answered at 10:00 and a failed reopening at 10:05, heldSince becomes 10:00. A
    // successful read leaves it none, which clears an earlier mark.
    if (detail)
        m_answered = std::pair{id, clock()->now()};
    else if (m_answered && m_answered->first == id && !state().exchanges.isEmpty())
        heldSince = m_answered->second;
    change([&detail, heldSince](OrvikaState &s) {
        if (detail) {
            s.exchanges.clear();
            for (const api::StoredTurn &turn : detail->turns)
                s.exchanges.append(
                    std::make_shared<const OrvikaExchange>(exchangeFromStored(turn)));
        }
        s.threadHeldSince = heldSince;
        s.loadingThread = false;
    });
}

// Starts a read ahead of a likely open() without touching the state. Repeated calls for the same
// id within the limit keep the running read; another id replaces it, as one prefetch is held at a
// time.
void OrvikaController::warmOpen(const QString &id)
{
    if (!mounted() || state().busy)
        return;
    const platform::Clock::TimePoint now = clock()->now();
    if (m_warm && m_warm->id == id && now - m_warm->startedAt < kWarmFor)
        return;
    m_warm = std::make_unique<Warm>(Warm{id, fetchDetail(*service(), id), now});
}

void OrvikaController::startNew()
{
    abortTurn(false);
    // Overtakes an open() still in flight, whose reply would otherwise fill the emptied thread.
    // That call then returns early, so loadingThread has to be cleared here.
    ++m_epoch;
    m_answered.reset();
    change([](OrvikaState &s) {
        s.activeId.reset();
        s.exchanges.clear();
        s.threadHeldSince.reset();
        s.loadingThread = false;
    });
}

// The new title is not written into the state; it appears once the reloaded list brings it. The
// arguments are taken by value because the coroutine uses them after the caller has gone on.
QCoro::Task<> OrvikaController::rename(api::ConversationSummary summary, QString title)
{
    auto self = strongSelf();
    const QString trimmed = title.trimmed();
    if (!mounted() || trimmed.isEmpty())
        co_return;
    std::exception_ptr failure;
    try {
        api::RenameConversationRequest request;
        request.title = trimmed;
        auto sent = service()->ai().renameConversation(std::move(request), summary.id);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        toast(failure);
    else if (mounted())
        platform::runDetached(refreshList(), "reload the assistant's conversations");
}

QCoro::Task<> OrvikaController::remove(api::ConversationSummary summary)
{
    auto self = strongSelf();
    if (!mounted())
        co_return;
    // The prefetch may be of the conversation being deleted.
    m_warm.reset();
    std::exception_ptr failure;
    try {
        auto sent = service()->ai().deleteConversation(summary.id);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        toast(failure);
        co_return;
    }
    if (!mounted())
        co_return;
    // Compared after the await, since the user may have opened another thread meanwhile. If the
    // deleted one is still active, startNew() also stops its running turn.
    if (state().activeId == summary.id)
        startNew();
    platform::runDetached(refreshList(), "reload the assistant's conversations");
}

// Auto-disposal triggers the callback set in build(), which cancels a turn still streaming.
const platform::NotifierProvider<OrvikaController> orvikaProvider{
    "orvikaProvider", platform::NotifierProvider<OrvikaController>::defaultFactory(),
    platform::kAutoDispose};

} // namespace velto::reports
