// The floor page: the sections and tables of the scope's branch on a pannable, zoomable canvas
// with their live state, an inspector for the selected tables and the queue of waiting
// transfers. Locked it is a live board; unlocked the user adds, moves, resizes, rotates, aligns,
// copies, pastes and deletes tables and adds, renames and deletes sections. Until a branch is
// picked it asks for one.
#pragma once

#include "floor/data/floor_queries.h"
#include "floor/data/geometry.h"
#include "floor/data/layout.h"
#include "floor/data/viewport.h"

#include "api/client/floor_transfers.h"
#include "api/client/open_tickets.h"
#include "api/client/reservations.h"

#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTimer;

namespace velto::state {
class DashRememberedState;
struct DashMemo;
} // namespace velto::state

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::floor {

class FloorCanvas;
class FloorEditor;
class FloorFrame;
class FloorInspector;
class FloorKeys;
class TransferQueue;

inline const QString kUnassigned = QStringLiteral("__unassigned__");

// One branch's floor: its own store, selection and view; another branch gets a fresh body. The
// body holds what the floor shows (its tables, areas, selection and view); its widgets are its
// frame's, its edits its editor's and its shortcuts its keys'.
class FloorBody : public QWidget
{
public:
    FloorBody(platform::ProviderContainer &container, QString branchId, QWidget *parent = nullptr);
    ~FloorBody() override;

    [[nodiscard]] platform::ProviderContainer &container() const { return m_container; }
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] bool mayEditLayout() const { return m_mayEditLayout; }
    [[nodiscard]] const std::optional<QString> &section() const { return m_section; }
    // The chosen area when it is one of the branch's (not all, not the unassigned tables).
    [[nodiscard]] std::optional<QString> activeSectionId() const;
    [[nodiscard]] const QSet<QString> &selection() const { return m_selection; }
    [[nodiscard]] const QList<api::FloorTable> &allTables() const { return m_all; }
    [[nodiscard]] const QList<api::FloorTable> &visibleTables() const { return m_visible; }
    [[nodiscard]] const QList<api::FloorTable> &selectedTables() const { return m_selected; }
    [[nodiscard]] const QList<api::FloorSection> &sections() const { return m_sections; }
    [[nodiscard]] const Capacity &capacity() const { return m_capacity; }
    [[nodiscard]] FloorGeometry &geometry() const { return *m_geometry; }
    [[nodiscard]] const std::shared_ptr<FloorGeometry> &sharedGeometry() const
    {
        return m_geometry;
    }
    [[nodiscard]] FloorViewport &viewport() { return m_viewport; }
    [[nodiscard]] std::vector<GeoItem> currentGeometry(const QList<api::FloorTable> &tables) const;
    [[nodiscard]] FloorFrame &frame() const { return *m_frame; }
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }
    [[nodiscard]] FloorEditor &editor() const { return *m_editor; }
    [[nodiscard]] FloorKeys &keys() const { return *m_keys; }
    [[nodiscard]] FloorCanvas *canvas() const;
    [[nodiscard]] FloorInspector *inspector() const;
    [[nodiscard]] TransferQueue *transfers() const;
    [[nodiscard]] QString capacityText() const;

    void setEditing(bool editing);
    void setSection(const std::optional<QString> &section);
    // Chooses an area just made, which the next answers may not list yet.
    void chooseMadeSection(const QString &id);
    void setSelection(const QSet<QString> &ids);
    void fit();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    // Sorts the answer's areas and drops a chosen area the answer no longer lists.
    void applySections(const QList<api::FloorSection> *answer);
    void changed();
    void restore(const state::DashMemo &memo);
    void buildGeometry();

    platform::ProviderContainer &m_container;
    QString m_branchId;
    // Declared first, so they go last: nothing the body tears down can reach a part already gone.
    std::unique_ptr<FloorEditor> m_editor;
    std::unique_ptr<FloorFrame> m_frame;
    pages::ReadMarkLine *m_readMark = nullptr;
    std::unique_ptr<FloorKeys> m_keys;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    std::shared_ptr<FloorGeometry> m_geometry;
    std::shared_ptr<QPointer<QWidget>> m_lastSaveRoot;
    std::shared_ptr<QString> m_lastSaveText;
    FloorViewport m_viewport;
    bool m_editing = false;
    bool m_mayEditLayout = false;
    std::optional<QString> m_section;
    // An area just made and chosen, with the areas listed when it was made: until an answer
    // other than that list comes, its absence there is not a reason to drop the choice.
    std::optional<std::pair<QString, QStringList>> m_madeSection;
    QSet<QString> m_selection;
    api::ApiDateTime m_now;
    QString m_fitKey;
    platform::AsyncValue<QList<api::FloorTable>> m_tablesValue;
    std::shared_ptr<const QList<api::FloorTable>> m_tablesShared;
    QList<api::FloorTable> m_all;
    QList<api::FloorTable> m_visible;
    QList<api::FloorTable> m_selected;
    QList<api::FloorSection> m_sections;
    Capacity m_capacity;
    QTimer *m_clock = nullptr;
};

class FloorPage : public QWidget
{
public:
    explicit FloorPage(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] FloorBody *body() const { return m_body; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QWidget *m_content = nullptr; // inside the page's scroll
    QWidget *m_gate = nullptr;
    QPointer<FloorBody> m_body;
};

} // namespace velto::floor
