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
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashIconButton;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
struct DashMemo;
} // namespace velto::state

namespace velto::floor {

class FloorCanvas;
class FloorInspector;
class SaveIndicator;
class TransferQueue;

inline const QString kUnassigned = QStringLiteral("__unassigned__");

// One branch's floor: its own store, selection and view; another branch gets a fresh body.
class FloorBody : public QWidget
{
public:
    FloorBody(platform::ProviderContainer &container, QString branchId, QWidget *parent = nullptr);
    ~FloorBody() override;

    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] const std::optional<QString> &section() const { return m_section; }
    [[nodiscard]] const QSet<QString> &selection() const { return m_selection; }
    [[nodiscard]] const QList<api::FloorTable> &visibleTables() const { return m_visible; }
    [[nodiscard]] const QList<api::FloorTable> &selectedTables() const { return m_selected; }
    [[nodiscard]] FloorGeometry &geometry() const { return *m_geometry; }
    [[nodiscard]] FloorViewport &viewport() { return m_viewport; }
    [[nodiscard]] FloorCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] FloorInspector *inspector() const { return m_inspector; }
    [[nodiscard]] TransferQueue *transfers() const { return m_queue; }
    [[nodiscard]] QString capacityText() const;

    void setEditing(bool editing);
    void setSection(const std::optional<QString> &section);
    void setSelection(const QSet<QString> &ids);
    void addTable();
    void editSection(const std::optional<api::FloorSection> &section);
    void removeSection(const api::FloorSection &section);
    void deleteSelection();
    void align(FloorAlignment alignment);
    void distribute();
    void rotate(double degrees);
    void fit();
    void copy();
    void paste();
    void nudge(double dx, double dy, bool fine);
    // A key the page acts on; false lets it pass to other handlers.
    bool onKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void changed();
    void restore(const state::DashMemo &memo);
    void saveFailed(std::exception_ptr error, bool conflict);
    void applyChips(const state::Translator &t);
    void applyToolbar();
    void applyLayout();
    void fillEmpty(const state::Translator &t);
    void applyInspector(const QList<api::OpenTicketView> &ticketList);
    void buildGeometry();
    void buildHeader(QVBoxLayout *outer, const state::Translator &t);
    void buildToolbar(QVBoxLayout *frameColumn, const state::Translator &t);
    void buildSplit(QVBoxLayout *frameColumn, const state::Translator &t);
    // An editable text field or something inside one has the key: the receiver, else the focus.
    [[nodiscard]] bool typing(const QWidget *receiver) const;
    [[nodiscard]] bool topmost() const;
    // The user panned or zoomed since the last fit for a change of form.
    [[nodiscard]] bool viewMovedSinceFormFit() const;
    [[nodiscard]] std::optional<QString> activeSectionId() const;
    [[nodiscard]] std::vector<GeoItem> currentGeometry(const QList<api::FloorTable> &tables) const;

    platform::ProviderContainer &m_container;
    QString m_branchId;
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
    // The page's form (phone or wide) at the last layout; after a change of form, the view fits
    // the canvas as it takes its new size while the window keeps the size that changed the form
    // and the user has not moved the view away from the last of those fits.
    std::optional<bool> m_phoneForm;
    bool m_refitForForm = false;
    QSize m_formWindowSize;
    FloorView m_formFitView;
    platform::AsyncValue<QList<api::FloorTable>> m_tablesValue;
    std::shared_ptr<const QList<api::FloorTable>> m_tablesShared;
    QList<api::FloorTable> m_all;
    QList<api::FloorTable> m_visible;
    QList<api::FloorTable> m_selected;
    QList<api::FloorSection> m_sections;
    Capacity m_capacity;
    QString m_chipsShown;

    QTimer *m_clock = nullptr;
    SaveIndicator *m_saveIndicator = nullptr;
    kit::DashButton *m_lock = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_toolbar = nullptr;
    kit::DashButton *m_undo = nullptr;
    kit::DashButton *m_redo = nullptr;
    kit::DashButton *m_alignH = nullptr;
    kit::DashButton *m_alignV = nullptr;
    kit::DashButton *m_distribute = nullptr;
    kit::DashButton *m_copy = nullptr;
    kit::DashButton *m_delete = nullptr;
    QLabel *m_hint = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_canvasArea = nullptr;
    FloorCanvas *m_canvas = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_legend = nullptr;
    QWidget *m_capacityBox = nullptr;
    QLabel *m_capacityLabel = nullptr;
    QScrollArea *m_side = nullptr;
    QWidget *m_sideContent = nullptr;
    QBoxLayout *m_split = nullptr;
    FloorInspector *m_inspector = nullptr;
    TransferQueue *m_queue = nullptr;
    QString m_emptyShown;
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
