/*
 * Holds a branch's edited table geometry on top of the stored tables and saves it in batches once
 * editing pauses. Edits, undo and redo put a new snapshot in m_overrides, add the touched ids to
 * m_dirty and restart one timer; save() turns those ids into a request and finish() takes the
 * answer. m_tokens holds the version each write expects, so a table changed elsewhere can be
 * refused as a conflict. One request is out at a time, and it keeps the store alive until
 * answered, which is why the store must be owned by a shared_ptr.
 */
#include "floor/data/geometry.h"

#include "api/exception.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velto::floor {

namespace {

GeoSnapshot emptySnapshot()
{
    // One empty map can serve all stores, because snapshots are const and edits copy them first.
    static const GeoSnapshot empty = std::make_shared<const std::map<QString, GeoItem>>();
    return empty;
}

bool isConflict(const std::exception_ptr &failure)
{
    // Failures that are not API errors, or have another status, count as plain errors.
    if (const api::ApiException *error = api::apiExceptionOf(failure)) {
        return error->status() == 409;
    }
    return false;
}

FloorGeometry::Scheduler qtScheduler()
{
    return [](int ms, std::function<void()> run) -> std::function<void()> {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, run = std::move(run)] {
            // The timer has no parent, so it frees itself. Deletion waits for the event loop,
            // which keeps this lambda and its captures alive while run() executes.
            timer->deleteLater();
            run();
        });
        timer->start(ms);
        // The guard turns null once the timer is deleted, so cancelling after that does nothing.
        QPointer<QTimer> guard(timer);
        return [guard] {
            if (guard)
                guard->deleteLater();
        };
    };
}

} // namespace

GeoItem GeoItem::of(const api::FloorTable &table)
{
    return {table.id, table.posX, table.posY, table.width, table.height, table.rotation};
}

QString GeoItem::toString() const
{
    return QStringLiteral("GeoItem(%1, %2, %3, %4×%5, %6°)")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(rot);
}

std::shared_ptr<FloorGeometry> FloorGeometry::create(QString branchId, Callbacks callbacks)
{
    return std::shared_ptr<FloorGeometry>(
        new FloorGeometry(std::move(branchId), std::move(callbacks)));
}

FloorGeometry::FloorGeometry(QString branchId, Callbacks callbacks)
    : m_branchId(std::move(branchId))
    , m_callbacks(std::move(callbacks))
    , m_tables(std::make_shared<const QList<api::FloorTable>>())
    , m_overrides(emptySnapshot())
{
    if (!m_callbacks.schedule)
        m_callbacks.schedule = qtScheduler();
}

FloorGeometry::~FloorGeometry()
{
    if (m_cancelTimer)
        m_cancelTimer();
}

const api::FloorTable *FloorGeometry::table(const QString &id) const
{
    // The pointer returned leads into the current list and must not be kept across syncTables(),
    // which may release that list.
    for (const api::FloorTable &table : *m_tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

GeoItem FloorGeometry::geoOf(const api::FloorTable &table) const
{
    const auto it = m_overrides->find(table.id);
    return it != m_overrides->end() ? it->second : GeoItem::of(table);
}

void FloorGeometry::setGeo(const std::vector<GeoItem> &items)
{
    if (items.empty())
        return;
    for (const GeoItem &item : items) {
        if (m_overrides->count(item.id))
            continue;
        const api::FloorTable *stored = table(item.id);
        if (!stored)
            continue;
        // An undo returns a table first touched now to where it stood.
        const GeoItem original = GeoItem::of(*stored);
        // Each snapshot in the history needs an entry for the table. Without one, undoing would
        // leave no override for it, and save() skips an id without an override, so the old place
        // would not be written back.
        const auto backFill = [&](std::vector<GeoSnapshot> &snapshots) {
            for (GeoSnapshot &snapshot : snapshots) {
                if (snapshot->count(item.id))
                    continue;
                auto copy = std::make_shared<std::map<QString, GeoItem>>(*snapshot);
                copy->emplace(item.id, original);
                snapshot = std::move(copy);
            }
        };
        backFill(m_history.past);
        backFill(m_history.future);
    }
    // The history may share the current snapshot, so the edit goes into a copy; changing it in
    // place would rewrite past steps.
    auto next = std::make_shared<std::map<QString, GeoItem>>(*m_overrides);
    for (const GeoItem &item : items) {
        (*next)[item.id] = item;
        if (std::find(m_dirty.begin(), m_dirty.end(), item.id) == m_dirty.end())
            m_dirty.push_back(item.id);
    }
    m_overrides = std::move(next);
    schedule();
}

void FloorGeometry::beginGesture()
{
    // Records the positions as they are now, so this has to run before the gesture's first
    // setGeo().
    m_history = pushHistory(std::move(m_history), m_overrides);
    notify();
}

void FloorGeometry::undo()
{
    step(true);
}

void FloorGeometry::redo()
{
    step(false);
}

void FloorGeometry::step(bool undo)
{
    auto stepped = undo ? applyUndo(m_history, m_overrides) : applyRedo(m_history, m_overrides);
    if (!stepped)
        return;
    const auto mark = [this](const GeoSnapshot &snapshot) {
        for (const auto &[id, item] : *snapshot)
            if (std::find(m_dirty.begin(), m_dirty.end(), id) == m_dirty.end())
                m_dirty.push_back(id);
    };
    // Tables of both snapshots are marked, since a step may move back positions that were already
    // saved.
    mark(stepped->second);
    mark(m_overrides);
    m_history = std::move(stepped->first);
    m_overrides = std::move(stepped->second);
    schedule();
}

void FloorGeometry::schedule()
{
    m_state = FloorSaveState::Pending;
    if (m_cancelTimer)
        m_cancelTimer();
    // The weak pointer lets a waiting timer outlive the store without holding it. Each edit
    // restarts the wait: edits at 0, 200 and 400 ms lead to one save at about 1000 ms.
    std::weak_ptr<FloorGeometry> weak = weak_from_this();
    m_cancelTimer = m_callbacks.schedule(600, [weak] {
        if (auto self = weak.lock()) {
            self->m_cancelTimer = nullptr;
            self->save();
        }
    });
    notify();
}

void FloorGeometry::flush()
{
    if (m_cancelTimer) {
        m_cancelTimer();
        m_cancelTimer = nullptr;
    }
    save();
}

void FloorGeometry::save()
{
    if (m_inFlight) {
        // One save at a time: the next one goes once this one has answered with its versions.
        m_saveWaiting = true;
        return;
    }
    std::vector<QString> sent;
    // Taking the ids out leaves m_dirty free to collect edits made during the request; the copy in
    // `sent` lets a failure put them back.
    sent.swap(m_dirty);
    api::SaveLayoutRequest request;
    request.branchId = m_branchId;
    for (const QString &id : sent) {
        const auto item = m_overrides->find(id);
        const api::FloorTable *stored = table(id);
        if (item == m_overrides->end() || !stored)
            continue;
        api::TablePosition position;
        // The held version comes first; the stored one serves when none is held, as after
        // reload().
        position.expectedUpdatedAt = m_tokens.value(id, stored->updatedAt);
        position.height = item->second.h;
        position.id = id;
        position.posX = item->second.x;
        position.posY = item->second.y;
        position.rotation = item->second.rot;
        position.sectionId = stored->sectionId;
        if (!stored->sectionId)
            position.explicitNulls.append(QStringLiteral("section_id"));
        position.width = item->second.w;
        request.tables.append(position);
    }
    if (request.tables.isEmpty()) {
        // With nothing to send only Pending is cleared, so a Conflict or Error stays visible.
        if (m_state == FloorSaveState::Pending)
            m_state = FloorSaveState::Idle;
        notify();
        return;
    }
    m_state = FloorSaveState::Saving;
    // Set before any callback runs, so a flush() made from onChanged waits instead of sending a
    // second request.
    m_inFlight = true;
    notify();
    std::shared_ptr<FloorGeometry> self = shared_from_this();
    m_callbacks.writeLayout(std::move(request), [self, sent](QList<api::FloorTable> tables,
                                                             std::exception_ptr failure) {
        self->finish(std::move(tables), failure, sent);
    });
}

void FloorGeometry::finish(QList<api::FloorTable> tables, std::exception_ptr failure,
                           std::vector<QString> sent)
{
    m_inFlight = false;
    // True if a save was asked for during the request. With a request sent at 0 ms and an edit at
    // 100, the timer is due at 700: an answer at 300 leaves the save to the timer, one at 900
    // saves at once.
    const bool wanted = std::exchange(m_saveWaiting, false);
    if (!failure) {
        for (const api::FloorTable &table : tables)
            m_tokens.insert(table.id, table.updatedAt);
        m_state = FloorSaveState::Saved;
        if (m_callbacks.onSaved)
            m_callbacks.onSaved();
    } else {
        // Failed ids return without duplicates; a later save sends their positions as they are
        // then, not those that failed.
        for (const QString &id : sent)
            if (std::find(m_dirty.begin(), m_dirty.end(), id) == m_dirty.end())
                m_dirty.push_back(id);
        const bool conflict = isConflict(failure);
        m_state = conflict ? FloorSaveState::Conflict : FloorSaveState::Error;
        if (m_disposed) {
            // Nobody is left to show the store's state: the positions are lost unless told.
            if (m_callbacks.onLastSaveFailed)
                m_callbacks.onLastSaveFailed(failure);
            return;
        }
        if (m_callbacks.onSaveFailed)
            m_callbacks.onSaveFailed(failure, conflict);
    }
    notify();
    // Edits made meanwhile go now, with the versions this answer brought.
    if (!m_dirty.empty() && (wanted || (!failure && m_disposed))) {
        // A newer edit may have started another timer; the save below covers that edit too.
        if (m_cancelTimer) {
            m_cancelTimer();
            m_cancelTimer = nullptr;
        }
        save();
    }
}

void FloorGeometry::syncTables(std::shared_ptr<const QList<api::FloorTable>> tables)
{
    if (!tables || tables == m_tables)
        return;
    m_tables = std::move(tables);
    // A held version stays even if the new list has a later one, so edits based on the older state
    // meet a conflict instead of overwriting the change.
    for (const api::FloorTable &table : *m_tables)
        if (!m_tokens.contains(table.id))
            m_tokens.insert(table.id, table.updatedAt);
}

api::ApiDateTime FloorGeometry::adoptToken(const QString &id, api::ApiDateTime updatedAt)
{
    // Unlike syncTables(), this replaces a version already held.
    m_tokens.insert(id, updatedAt);
    return updatedAt;
}

void FloorGeometry::reload()
{
    m_dirty.clear();
    m_overrides = emptySnapshot();
    // Old versions must go with the edits, or the next save would expect them again.
    m_tokens.clear();
    m_state = FloorSaveState::Idle;
    notify();
}

void FloorGeometry::dispose()
{
    if (m_disposed)
        return;
    // Set first, so the last save no longer calls onChanged. If a request is still out, save()
    // only notes the wish and finish() sends the rest after a success.
    m_disposed = true;
    if (m_cancelTimer) {
        m_cancelTimer();
        m_cancelTimer = nullptr;
    }
    if (!m_dirty.empty())
        save();
}

void FloorGeometry::notify()
{
    if (!m_disposed && m_callbacks.onChanged)
        m_callbacks.onChanged();
}

} // namespace velto::floor
