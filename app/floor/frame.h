// The floor body's widgets: the header with the save indicator, zoom and lock; the area chips;
// the toolbar of an unlocked floor; the canvas (or its loading and empty states) with the legend
// and the capacity over it; and the side panel of the inspector and the transfer queue. Built
// once, then brought up to the body's state at each pass; on a phone the side panel goes below
// the canvas.
#pragma once

#include "floor/data/floor_queries.h"
#include "floor/data/viewport.h"

#include "api/client/floor_transfers.h"
#include "api/client/open_tickets.h"

#include "state/i18n/strings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::state {
class DashFormat;
} // namespace velto::state

namespace velto::floor {

class FloorBody;
class FloorCanvas;
class FloorEditor;
class FloorInspector;
class SaveIndicator;
class TransferQueue;

// What one pass shows beside the body's own tables, areas and selection.
struct FloorFrameInputs
{
    // The first tables or areas are still on their way.
    bool waiting = false;
    QList<api::OpenTicketView> tickets;
    QHash<QString, QString> occupants;
    QHash<QString, BookingHint> hints;
    QList<api::TransferView> transfers;
};

class FloorFrame : public QObject
{
public:
    // Lays the widgets into `outer`, the body's column.
    FloorFrame(FloorBody &body, FloorEditor &editor, QVBoxLayout *outer,
               const state::Translator &t);

    void apply(const FloorFrameInputs &inputs, const state::Translator &t,
               const state::DashFormat &format);
    void applyToolbar();
    void applyLayout();

    [[nodiscard]] FloorCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] FloorInspector *inspector() const { return m_inspector; }
    [[nodiscard]] TransferQueue *transfers() const { return m_queue; }
    [[nodiscard]] QString capacityText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QVBoxLayout *outer, const state::Translator &t);
    void buildToolbar(QVBoxLayout *frameColumn, const state::Translator &t);
    void buildSplit(QVBoxLayout *frameColumn, const state::Translator &t);
    void applyChips(const state::Translator &t);
    void fillEmpty(const state::Translator &t);
    void applyInspector(const QList<api::OpenTicketView> &ticketList);
    // The user panned or zoomed since the last fit for a change of form.
    [[nodiscard]] bool viewMovedSinceFormFit() const;

    FloorBody &m_body;
    FloorEditor &m_editor;
    // The page's form (phone or wide) at the last layout; after a change of form, the view fits
    // the canvas as it takes its new size while the window keeps the size that changed the form
    // and the user has not moved the view away from the last of those fits.
    std::optional<bool> m_phoneForm;
    bool m_refitForForm = false;
    QSize m_formWindowSize;
    FloorView m_formFitView;
    QString m_chipsShown;
    QString m_emptyShown;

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
};

} // namespace velto::floor
