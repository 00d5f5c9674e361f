/*
 * Keeps the typed counts and reasons of one open count and saves the changed lines through the
 * service. An edit gets a number in m_pending, is written to the list memory and starts the
 * debounce timer, whose flush() waits its turn and calls send(); settle() then drops the lines
 * that were taken. take() merges the service's answers around the pending lines, and no timed save
 * starts from an edit before its first call. finalize() flushes first, and both it and cancel()
 * close the session on success. Coroutines hold a weak pointer to m_life and check it after
 * waiting, before they touch a member.
 */
#include "inventory/data/count_session.h"

#include "inventory/data/count_queries.h"
#include "inventory/data/count_rules.h"

#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"
#include "state/memory/list_memory.h"

#include "api/client/facade.h"

#include <QCoroTimer>

#include <algorithm>

namespace velto::inventory {

namespace {

QString memoryKey(const QString &stocktakeId)
{
    return QStringLiteral("inventory.count.") + stocktakeId;
}

// The save sent on leaving: nobody awaits it, so it never throws.
QCoro::Task<> sendOnLeaving(std::shared_ptr<api::DashboardApi> api,
                            std::shared_ptr<state::DashListMemory> memory, QString stocktakeId,
                            api::UpsertItemsRequest request, state::StaleMarker marks,
                            std::function<void(std::exception_ptr)> onFailed)
{
    try {
        (void)co_await api->stocktakes().upsertItems(std::move(request), stocktakeId);
        // The marker came in as an argument, so this works with the session already gone.
        marks();
        // Taken: nothing is left to bring back when the count opens again.
        QVariantMap values = memory->recall(memoryKey(stocktakeId)).values();
        // Only this key goes; the remembered search, category and filter are written back as they
        // were recalled.
        values.remove(QStringLiteral("unsaved"));
        memory->remember(memoryKey(stocktakeId), values);
    } catch (...) {
        if (onFailed)
            onFailed(std::current_exception());
    }
}

} // namespace

CountSession::CountSession(platform::ProviderContainer &container, QString stocktakeId)
    : m_container(container)
    , m_id(std::move(stocktakeId))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    // The timer is also the context object, so the connection ends with it and the captured this
    // is not used after the session.
    QObject::connect(&m_debounce, &QTimer::timeout, &m_debounce,
                     [this] { platform::runDetached(flush(), "save the counted quantities"); });
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, &m_retry,
                     [this] { platform::runDetached(flush(), "save the counted quantities"); });
    m_refresh.setInterval(kRefreshMs);
    // Rereads the count at each interval so that lines counted elsewhere show up here; take()
    // leaves the pending ones alone.
    QObject::connect(&m_refresh, &QTimer::timeout, &m_refresh,
                     [this] { state::markStale(m_container, {paths::stocktake(m_id)}); });
    m_refresh.start();
    // Restored lines become pending, but no timer starts for them here: take() does that once the
    // count is known.
    restore();
}

CountSession::~CountSession()
{
    // After a successful finalize() or cancel() the count takes no more lines.
    if (m_closed)
        return;
    const QList<api::ItemCountInput> lines = payload(pendingInRowOrder());
    if (lines.isEmpty())
        return;
    // Written before the send, so the lines are still in memory if it fails; sendOnLeaving()
    // removes them once they are taken.
    remember();
    api::UpsertItemsRequest request;
    request.items = lines;
    // The task gets its own API, memory, id and callback, because the members are destroyed while
    // it still runs.
    platform::runDetached(
        sendOnLeaving(m_container.read(state::apiProvider),
                      m_container.read(state::dashListMemoryProvider), m_id, std::move(request),
                      state::StaleMarker(m_container, stale::countLines(m_id)), m_onLeaveFailed),
        "save the counted quantities");
}

std::chrono::milliseconds CountSession::retryDelay(int failures)
{
    // One failure gives 2000 ms, five give 32000, and six or more give 64000, cut to 60000. The
    // clamp also keeps the shift in range.
    const int step = std::clamp(failures, 1, 6);
    return std::min(std::chrono::milliseconds(2000 << (step - 1)),
                    std::chrono::milliseconds(60000));
}

void CountSession::setMemo(CountMemo memo)
{
    m_memo = std::move(memo);
    remember();
}

void CountSession::take(const api::StocktakeFull &stocktake)
{
    for (const api::StocktakeItem &item : stocktake.items) {
        const QString &id = item.orgIngredientId;
        // A pending line keeps what was typed here, even when the service sends another count for
        // it.
        if (m_pending.contains(id))
            continue;
        if (item.countedQty) {
            m_counts.insert(id, state::jsNumberString(*item.countedQty));
            m_savedIds.insert(id);
        } else {
            m_counts.remove(id);
            m_savedIds.remove(id);
        }
        if (item.varianceReason && !item.varianceReason->isEmpty())
            m_reasons.insert(id, *item.varianceReason);
        else
            m_reasons.remove(id);
    }
    // Only the first answer starts the debounce for kept lines; later ones leave the timer as it
    // is.
    const bool first = !m_hydrated;
    m_hydrated = true;
    // Lines kept from an earlier visit go out once the count is known.
    if (first && !m_pending.isEmpty())
        m_debounce.start();
    notify();
}

void CountSession::setCount(const QString &id, const QString &text)
{
    // An unknown id reads as an empty text, so setting it to empty is no edit and queues nothing.
    if (m_closed || m_counts.value(id) == text)
        return;
    m_counts.insert(id, text);
    edited(id);
}

void CountSession::setReason(const QString &id, const QString &code)
{
    if (m_closed || m_reasons.value(id) == code)
        return;
    m_reasons.insert(id, code);
    edited(id);
}

void CountSession::edited(const QString &id)
{
    // The number rises with each edit of whichever line, which lets settle() tell a later edit
    // from the one a save carried.
    m_pending.insert(id, ++m_edits);
    remember();
    if (m_hydrated)
        m_debounce.start();
    notify();
}

void CountSession::discard()
{
    // The typed texts stay in m_counts for now; with the ids no longer pending, the next take()
    // overwrites them.
    m_pending.clear();
    m_debounce.stop();
    m_retry.stop();
    m_failures = 0;
    remember();
    state::markStale(m_container, {paths::stocktake(m_id)});
    notify();
}

QStringList CountSession::pendingInRowOrder() const
{
    QStringList out;
    // A pending id that has no row is not sent and stays pending, so setRowIds() must have run
    // before a save can carry anything.
    for (const QString &id : m_rowIds) {
        if (m_pending.contains(id))
            out.append(id);
    }
    return out;
}

QList<api::ItemCountInput> CountSession::payload(const QStringList &ids) const
{
    return buildCountPayload(ids, m_counts, m_reasons, m_savedIds);
}

QCoro::Task<bool> CountSession::flush()
{
    // Held in the coroutine's own frame, so it can still be asked after the session is destroyed
    // during a wait.
    const std::weak_ptr<int> life = m_life;
    // This run does the work of both timers, so neither should start another one.
    m_debounce.stop();
    m_retry.stop();
    // One save at a time: a later one waits and then sends what is changed by
    // then.
    while (m_saving) {
        // Polls every 20 ms. Once the loop ends, send() sets m_saving before its first wait, so
        // two waiters on the UI thread cannot both get through.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (life.expired())
            co_return false;
    }
    co_return co_await send();
}

QCoro::Task<bool> CountSession::send()
{
    const std::weak_ptr<int> life = m_life;
    const QStringList ids = pendingInRowOrder();
    // The edit numbers as they stand now; the user may go on typing while the request is out.
    QHash<QString, quint64> carried;
    for (const QString &id : ids)
        carried.insert(id, m_pending.value(id));
    const QList<api::ItemCountInput> lines = payload(ids);
    if (lines.isEmpty()) {
        // Nothing can be sent, yet a line emptied before it was ever saved can be dropped. Invalid
        // lines stay pending, and the result is still true.
        settle(carried, {});
        remember();
        notify();
        co_return true;
    }
    api::UpsertItemsRequest request;
    request.items = lines;
    const auto api = m_container.read(state::apiProvider);
    m_saving = true;
    notify();
    std::exception_ptr failure;
    try {
        (void)co_await api->stocktakes().upsertItems(std::move(request), m_id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The session is gone, so only locals may be used from here.
    if (life.expired())
        co_return !failure;
    m_saving = false;
    if (failure) {
        ++m_failures;
        if (!m_closed)
            m_retry.start(retryDelay(m_failures));
        // Later failures of the same run stay silent; a success resets the number, so a new run is
        // reported again.
        if (m_failures == 1 && m_onSaveFailed)
            m_onSaveFailed(failure);
        notify();
        co_return false;
    }
    m_failures = 0;
    // The count read again: an editor opened later starts from what the service now holds, and
    // this one takes it for the lines not changed here since.
    state::markStale(m_container, stale::countLines(m_id));
    QSet<QString> sent;
    for (const api::ItemCountInput &line : lines) {
        sent.insert(line.orgIngredientId);
        // The service now holds this count. A cleared line leaves the set, so emptying it again
        // sends nothing.
        if (line.countedQty)
            m_savedIds.insert(line.orgIngredientId);
        else
            m_savedIds.remove(line.orgIngredientId);
    }
    settle(carried, sent);
    remember();
    notify();
    co_return true;
}

void CountSession::settle(const QHash<QString, quint64> &carried, const QSet<QString> &sent)
{
    for (auto it = carried.cbegin(); it != carried.cend(); ++it) {
        // A line emptied before the service ever held it has nothing to send.
        const CountEntry entry = readCountEntry(m_counts.value(it.key()));
        const bool done
            = sent.contains(it.key())
              || (entry.kind == CountEntry::Kind::Empty && !m_savedIds.contains(it.key()));
        // If a line went out as edit 7 and was changed to edit 8 meanwhile, 8 differs from the
        // carried 7 and the line waits for the next save.
        if (done && m_pending.value(it.key()) == it.value())
            m_pending.remove(it.key());
    }
}

QCoro::Task<CountSession::Result> CountSession::finalize()
{
    const std::weak_ptr<int> life = m_life;
    m_finalizing = true;
    notify();
    // A failed save ends the attempt here, so the count is not finalised without its last lines.
    const bool saved = co_await flush();
    if (life.expired())
        co_return Result{Outcome::SaveFailed, {}};
    if (!saved) {
        m_finalizing = false;
        notify();
        co_return Result{Outcome::SaveFailed, {}};
    }
    // Made before the wait, so the stock reads can be marked stale even if the session goes while
    // the service answers.
    const state::StaleMarker marks(m_container, stale::stock());
    const auto api = m_container.read(state::apiProvider);
    std::exception_ptr failure;
    try {
        (void)co_await api->stocktakes().finalizeStocktake(m_id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        marks();
    if (life.expired())
        co_return Result{failure ? Outcome::Refused : Outcome::Done, failure};
    m_finalizing = false;
    if (!failure) {
        // Stops further edits and the save on leaving; the memory entry is emptied too, the
        // toolbar's view included.
        m_closed = true;
        m_refresh.stop();
        m_container.read(state::dashListMemoryProvider)->remember(memoryKey(m_id), {});
    }
    notify();
    co_return Result{failure ? Outcome::Refused : Outcome::Done, failure};
}

QCoro::Task<CountSession::Result> CountSession::cancel()
{
    const std::weak_ptr<int> life = m_life;
    const state::StaleMarker marks(m_container, stale::stock());
    const auto api = m_container.read(state::apiProvider);
    std::exception_ptr failure;
    try {
        (void)co_await api->stocktakes().cancelStocktake(m_id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        marks();
    // A refused cancel leaves the session open, with its pending lines and timers untouched.
    if (life.expired() || failure)
        co_return Result{failure ? Outcome::Refused : Outcome::Done, failure};
    // Nothing is sent on leaving a cancelled count.
    m_closed = true;
    m_pending.clear();
    m_debounce.stop();
    m_retry.stop();
    m_refresh.stop();
    m_container.read(state::dashListMemoryProvider)->remember(memoryKey(m_id), {});
    notify();
    co_return Result{};
}

void CountSession::remember() const
{
    QVariantMap unsaved;
    // The text comes first and the reason second; restore() reads them by these positions.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        unsaved.insert(it.key(), QStringList{m_counts.value(it.key()), m_reasons.value(it.key())});
    QVariantMap values;
    values.insert(QStringLiteral("search"), m_memo.search);
    values.insert(QStringLiteral("category"), m_memo.category.value_or(QString()));
    values.insert(QStringLiteral("filter"), m_memo.filter);
    values.insert(QStringLiteral("unsaved"), unsaved);
    m_container.read(state::dashListMemoryProvider)->remember(memoryKey(m_id), values);
}

void CountSession::restore()
{
    const state::DashMemo memo
        = m_container.read(state::dashListMemoryProvider)->recall(memoryKey(m_id));
    m_memo.search = memo.getOr<QString>(QStringLiteral("search"), QString());
    m_memo.category = memo.string(QStringLiteral("category"));
    m_memo.filter = memo.getOr<QString>(QStringLiteral("filter"), QStringLiteral("all"));
    const QVariantMap unsaved = memo.getOr<QVariantMap>(QStringLiteral("unsaved"), {});
    for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
        const QStringList entry = it.value().toStringList();
        // value() gives an empty string for a missing position, so a short entry restores as an
        // empty text.
        m_counts.insert(it.key(), entry.value(0));
        if (!entry.value(1).isEmpty())
            m_reasons.insert(it.key(), entry.value(1));
        // Numbers are given afresh, as they only have meaning within one session.
        m_pending.insert(it.key(), ++m_edits);
    }
}

void CountSession::notify() const
{
    if (m_onChanged)
        m_onChanged();
}

} // namespace velto::inventory
