// The floor editor's store of locally changed table positions: where each table stands now, a
// 100-step undo history of position snapshots, and the layout save that sends the changed
// positions 600 ms after the last change with the version each started from. At most one save
// is in flight: a later one starts once the first has answered and carries its new versions.
// UI thread only.
#pragma once

#include "api/client/reservations.h"
#include "platform/canvas/undo_history.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto::floor {

struct GeoItem
{
    QString id;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double rot = 0;

    [[nodiscard]] static GeoItem of(const api::FloorTable &table);
    // NaN never equals anything, so an item holding one never equals another.
    bool operator==(const GeoItem &) const = default;
    [[nodiscard]] QString toString() const;
};

// Copied on write: a snapshot a history holds never changes afterwards.
using GeoSnapshot = std::shared_ptr<const std::map<QString, GeoItem>>;

// The history is the canvases' shared one.
using platform::canvas::applyRedo;
using platform::canvas::applyUndo;
using platform::canvas::kUndoDepth;
using platform::canvas::pushHistory;
using platform::canvas::UndoHistory;

enum class FloorSaveState { Idle, Pending, Saving, Saved, Error, Conflict };

class FloorGeometry : public std::enable_shared_from_this<FloorGeometry>
{
public:
    // Runs the callback after the delay; the returned function cancels it.
    using Scheduler = std::function<std::function<void()>(int ms, std::function<void()>)>;
    // Sends the request; `done` gets the branch's tables after the save, or the failure.
    using LayoutWriter = std::function<void(
        api::SaveLayoutRequest, std::function<void(QList<api::FloorTable>, std::exception_ptr)>)>;

    struct Callbacks
    {
        LayoutWriter writeLayout;
        std::function<void()> onSaved;
        std::function<void(std::exception_ptr, bool conflict)> onSaveFailed;
        // The save sent on dispose failed: positions were lost and someone must say so.
        std::function<void(std::exception_ptr)> onLastSaveFailed;
        std::function<void()> onChanged;
        Scheduler schedule;
    };

    // Held by a shared pointer: a save in flight keeps the store until it answers, so the last
    // save of a disposed store still ends and still reports a failure.
    [[nodiscard]] static std::shared_ptr<FloorGeometry> create(QString branchId,
                                                               Callbacks callbacks);
    ~FloorGeometry();
    FloorGeometry(const FloorGeometry &) = delete;
    FloorGeometry &operator=(const FloorGeometry &) = delete;

    [[nodiscard]] GeoItem geoOf(const api::FloorTable &table) const;
    void setGeo(const std::vector<GeoItem> &items);
    void beginGesture();
    void undo();
    void redo();
    [[nodiscard]] bool canUndo() const { return !m_history.past.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_history.future.empty(); }
    [[nodiscard]] FloorSaveState state() const { return m_state; }
    [[nodiscard]] bool saving() const { return m_inFlight; }
    void syncTables(std::shared_ptr<const QList<api::FloorTable>> tables);
    api::ApiDateTime adoptToken(const QString &id, api::ApiDateTime updatedAt);
    void reload();
    // Cancels the debounce and saves now (or as soon as the save in flight answers).
    void flush();
    // Ends the store; dirty positions are still sent once.
    void dispose();

    [[nodiscard]] const GeoSnapshot &overrides() const { return m_overrides; }
    [[nodiscard]] const UndoHistory<GeoSnapshot> &history() const { return m_history; }

private:
    FloorGeometry(QString branchId, Callbacks callbacks);
    void step(bool undo);
    void schedule();
    void save();
    void finish(QList<api::FloorTable> tables, std::exception_ptr failure,
                std::vector<QString> sent);
    void notify();
    [[nodiscard]] const api::FloorTable *table(const QString &id) const;

    QString m_branchId;
    Callbacks m_callbacks;
    std::shared_ptr<const QList<api::FloorTable>> m_tables;
    GeoSnapshot m_overrides;
    UndoHistory<GeoSnapshot> m_history;
    FloorSaveState m_state = FloorSaveState::Idle;
    QHash<QString, api::ApiDateTime> m_tokens;
    std::vector<QString> m_dirty; // insertion order, no repeats
    std::function<void()> m_cancelTimer;
    bool m_inFlight = false;
    bool m_saveWaiting = false; // a save asked for while one was in flight
    bool m_disposed = false;
};

} // namespace velto::floor
