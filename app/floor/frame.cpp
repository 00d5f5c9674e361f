/*
 * Builds the floor's widgets once and then brings them in line with each new set of inputs. The
 * constructor makes the header, the row of area chips, the toolbar and the split between canvas
 * and side panel. Afterwards apply() fills them from its inputs and the body's state and ends with
 * applyLayout(), which sizes them for a phone or a wider window. Taps go the other way, to the
 * body, its viewport and geometry store, or the editor. An event filter on the canvas and the side
 * content fits the view again after a change of form and lays out again when the panel's content
 * changes size.
 */
#include "floor/frame.h"

#include "floor/canvas.h"
#include "floor/chrome.h"
#include "floor/editor.h"
#include "floor/inspector.h"
#include "floor/page.h"
#include "floor/transfers.h"

#include "selling/customer_link.h"
#include "selling/data/labels.h"
#include "selling/status.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::floor {

namespace {

// The button has no parent yet; the layout it is added to gives it one. The key becomes its object
// name, and the ghost look is a default that a caller may replace.
kit::DashButton *toolButton(const QString &icon, const QString &label, const QString &key,
                            std::function<void()> action)
{
    auto *button = new kit::DashIconButton(icon, label);
    button->setObjectName(key);
    button->setVariant(kit::DashButtonVariant::Ghost);
    button->setAction(std::move(action));
    return button;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(24);
    return line;
}

} // namespace

// The build order matters at the end: the event filters need the canvas and the side content,
// which exist only after buildSplit().
FloorFrame::FloorFrame(FloorBody &body, FloorEditor &editor, QVBoxLayout *outer,
                       const state::Translator &t)
    : m_body(body)
    , m_editor(editor)
{
    buildHeader(outer, t);

    // The row starts empty with a wrapping layout; applyChips() fills it and refills it later.
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("floor-chips"));
    new kit::DashWrapLayout(m_chips, 8, 8);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_chips);

    auto *frame = new kit::DashCard(nullptr, nullptr, 0);
    frame->setObjectName(QStringLiteral("floor-frame"));
    auto *inner = new QWidget;
    auto *frameColumn = new QVBoxLayout(inner);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    frameColumn->setSpacing(0);

    buildToolbar(frameColumn, t);

    buildSplit(frameColumn, t);
    frame->setChild(inner);
    outer->addWidget(frame, 1);
    m_canvas->installEventFilter(this);
    m_sideContent->installEventFilter(this);
}

// The text as last shown, with the count of tables to clear when there is one.
QString FloorFrame::capacityText() const
{
    return m_capacityLabel->text();
}

// The view is compared with the one noted at the change of form or after the last fit that
// followed it. A difference means that something else has moved the view since, such as a pan or a
// zoom.
bool FloorFrame::viewMovedSinceFormFit() const
{
    return m_body.viewport().view() != m_formFitView;
}

// Only watches: each event is passed on to its widget. The work is put off with a timer of zero,
// since a filter runs before the widget has handled the event itself.
bool FloorFrame::eventFilter(QObject *watched, QEvent *event)
{
    // After a change of form the canvas takes its new size in steps as the layouts settle, each
    // after this filter: fit after each while the window keeps the size that changed the form.
    // A later resize of the window is the user's and keeps their view; so does any later size of
    // the canvas (a side panel opening) once the user has panned or zoomed.
    if (watched == m_canvas && event->type() == QEvent::Resize && m_refitForForm) {
        // Once this turns false, later resizes skip the whole branch until applyLayout() sees
        // another change of form.
        m_refitForForm = m_body.window()->size() == m_formWindowSize && !viewMovedSinceFormFit();
        if (m_refitForForm)
            QTimer::singleShot(0, &m_body, [self = QPointer<FloorBody>(&m_body)] {
                if (!self)
                    return;
                FloorFrame &frame = self->frame();
                // Tested again, as things can change between the resize and the timer: the tables
                // may have gone or an earlier timer may have ended the refitting.
                if (!frame.m_refitForForm || self->visibleTables().isEmpty())
                    return;
                if (frame.viewMovedSinceFormFit()) {
                    frame.m_refitForForm = false;
                    return;
                }
                self->fit();
                // Notes the view that the fit has just made. Without this, the next resize in the
                // series would take the fit itself for a move by the user and stop too early.
                frame.m_formFitView = self->viewport().view();
            });
    }
    // The side panel's content changed its size on its own (a table's history came in).
    if (watched == m_sideContent && event->type() == QEvent::LayoutRequest
        && kit::DashBreakpoints::isPhone(&m_body))
        QTimer::singleShot(0, &m_body, [self = QPointer<FloorBody>(&m_body)] {
            // On a phone the side panel has a fixed height, so it does not grow with its content;
            // applyLayout() measures the content and sets that height anew.
            if (self)
                self->frame().applyLayout();
        });
    return QObject::eventFilter(watched, event);
}

// Queried data comes in through the inputs, while selection, area, editing and geometry are read
// from the body, so the body has to be up to date before this is called.
void FloorFrame::apply(const FloorFrameInputs &inputs, const state::Translator &t,
                       const state::DashFormat &format)
{
    const bool editing = m_body.editing();
    m_lock->setLabel(t(editing ? QStringLiteral("floor.editing") : QStringLiteral("floor.locked")));
    m_lock->setIcon(editing ? QStringLiteral("lock-open") : QStringLiteral("lock"));
    m_lock->setVariant(editing ? kit::DashButtonVariant::Primary : kit::DashButtonVariant::Outline);
    m_lock->setChecked(editing);
    // The lock is the way into editing, so it is hidden from those who may not edit the layout.
    m_lock->setVisible(m_body.mayEditLayout());
    const FloorSaveState saveState = m_body.geometry().state();
    m_saveIndicator->setVisible(editing && saveState != FloorSaveState::Idle);
    // isVisibleTo() asks whether the indicator would show once the body does. isVisible() would be
    // false while the page itself is still hidden, and the state would then not be set.
    if (m_saveIndicator->isVisibleTo(&m_body))
        m_saveIndicator->setState(saveState, t);
    applyChips(t);
    applyToolbar();

    // Waiting comes first, so the skeleton shows even when the body already has tables. The empty
    // page goes by the visible tables, not by all of them.
    if (inputs.waiting) {
        m_stack->setCurrentWidget(m_loading);
    } else if (!m_body.visibleTables().isEmpty()) {
        m_stack->setCurrentWidget(m_canvas);
    } else {
        fillEmpty(t);
        m_stack->setCurrentWidget(m_empty);
    }

    FloorCanvas::Inputs canvas;
    canvas.tables = m_body.visibleTables();
    // The function shares ownership of the geometry store, so the canvas can call it for as long
    // as it keeps it. The same is done for the inspector.
    canvas.geoOf = [geometry = m_body.sharedGeometry()](const api::FloorTable &table) {
        return geometry->geoOf(table);
    };
    canvas.occupants = inputs.occupants;
    canvas.hints = inputs.hints;
    canvas.selected = m_body.selection();
    canvas.editing = editing;
    canvas.seatsShort = t(QStringLiteral("floor.seatsShort"));
    // The translator is captured by value, because the canvas calls this after apply() has
    // returned.
    canvas.toneText
        = [t](TableTone tone) { return t(QStringLiteral("floor.tone_") + toneName(tone)); };
    m_canvas->setInputs(std::move(canvas));

    const Capacity &seats = m_body.capacity();
    QString capacity
        = selling::translateWith(t, QStringLiteral("floor.capacity"),
                                 {{"free", format.fmtNumber(double(seats.freeSeats))},
                                  {"seats", format.fmtNumber(double(seats.totalSeats))}});
    // The second part is added only when there is something to clear: with 0 the text ends after
    // the seats, with 2 the separator and the count follow.
    if (seats.needsClearing >= 1)
        capacity += QStringLiteral(" · ")
                    + countText(t, QStringLiteral("floor.needsClearingCount"), seats.needsClearing);
    m_capacityLabel->setText(capacity);
    // Both boxes are children of the canvas area and not of the canvas page, so they would lie
    // over the skeleton and the empty page if they were not hidden there.
    const bool overlays = m_stack->currentWidget() == m_canvas;
    m_legend->setVisible(overlays);
    m_capacityBox->setVisible(overlays);

    applyInspector(inputs.tickets);
    m_queue->apply(inputs.transfers, m_body.allTables(), m_body.sections());
    // After the side panel took its new content: on a phone it stands at that content's height.
    applyLayout();
}

void FloorFrame::buildHeader(QVBoxLayout *outer, const state::Translator &t)
{
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(t(QStringLiteral("floor.title")));
    title->setFont(design::DashType::pageTitle().font());
    title->setObjectName(QStringLiteral("floor-title"));
    header->addWidget(title, 1);
    m_saveIndicator = new SaveIndicator;
    m_saveIndicator->hide();
    header->addWidget(m_saveIndicator);
    // The two zoom factors undo each other: 0.8 × 1.25 = 1, so a step out and a step in multiply
    // to no change.
    auto *zoomOut
        = toolButton(QStringLiteral("minus"), t(QStringLiteral("floor.zoomOut")),
                     QStringLiteral("floor-zoom-out"), [this] { m_body.viewport().zoomBy(0.8); });
    auto *fitButton = toolButton(QStringLiteral("maximize-2"), t(QStringLiteral("floor.fit")),
                                 QStringLiteral("floor-fit"), [this] { m_body.fit(); });
    auto *zoomIn
        = toolButton(QStringLiteral("plus"), t(QStringLiteral("floor.zoomIn")),
                     QStringLiteral("floor-zoom-in"), [this] { m_body.viewport().zoomBy(1.25); });
    // These three stand in the header and not in the toolbar, so they take the outline look in
    // place of the ghost one, and they are there while the floor is locked too.
    for (auto *button : {zoomOut, fitButton, zoomIn}) {
        button->setVariant(kit::DashButtonVariant::Outline);
        header->addWidget(button);
    }
    // Made without a label or icon; apply() sets both, with the look and the checked state, from
    // whether the body is editing. A tap only asks the body to switch.
    m_lock = new kit::DashButton;
    m_lock->setObjectName(QStringLiteral("floor-lock"));
    m_lock->setAction([this] { m_body.setEditing(!m_body.editing()); });
    header->addWidget(m_lock);
    outer->addLayout(header);
}

// Makes the tools once, all of them wired to the editor or the geometry store. Which can be
// pressed, and whether the bar shows at all, is left to applyToolbar().
void FloorFrame::buildToolbar(QVBoxLayout *frameColumn, const state::Translator &t)
{
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("floor-toolbar"));
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(8, 4, 8, 4);
    tools->setSpacing(2);
    auto *add = new kit::DashButton(t(QStringLiteral("floor.addTable")));
    add->setObjectName(QStringLiteral("floor-add-table-button"));
    add->setIcon(QStringLiteral("plus"));
    add->setVariant(kit::DashButtonVariant::Ghost);
    add->setButtonSize(kit::DashButtonSize::Compact);
    add->setAction([this] { m_editor.addTable(); });
    tools->addWidget(add);
    tools->addWidget(divider());
    m_undo = toolButton(QStringLiteral("undo-2"), t(QStringLiteral("floor.undo")),
                        QStringLiteral("floor-undo"), [this] { m_body.geometry().undo(); });
    m_redo = toolButton(QStringLiteral("redo-2"), t(QStringLiteral("floor.redo")),
                        QStringLiteral("floor-redo"), [this] { m_body.geometry().redo(); });
    // Undo points back against the reading direction, so the two arrows trade places in Arabic.
    m_undo->setDirectionalIcon({QStringLiteral("undo-2"), QStringLiteral("redo-2")});
    m_redo->setDirectionalIcon({QStringLiteral("redo-2"), QStringLiteral("undo-2")});
    tools->addWidget(m_undo);
    tools->addWidget(m_redo);
    tools->addWidget(divider());
    m_alignH = toolButton(QStringLiteral("align-horizontal-justify-center"),
                          t(QStringLiteral("floor.alignH")), QStringLiteral("floor-align-h"),
                          [this] { m_editor.align(FloorAlignment::HCenter); });
    m_alignV = toolButton(QStringLiteral("align-vertical-justify-center"),
                          t(QStringLiteral("floor.alignV")), QStringLiteral("floor-align-v"),
                          [this] { m_editor.align(FloorAlignment::VCenter); });
    m_distribute
        = toolButton(QStringLiteral("arrow-left-right"), t(QStringLiteral("floor.spaceH")),
                     QStringLiteral("floor-distribute"), [this] { m_editor.distribute(); });
    tools->addWidget(m_alignH);
    tools->addWidget(m_alignV);
    tools->addWidget(m_distribute);
    tools->addWidget(divider());
    m_copy = toolButton(QStringLiteral("copy"), t(QStringLiteral("floor.copy")),
                        QStringLiteral("floor-copy"), [this] { m_editor.copy(); });
    m_delete = toolButton(QStringLiteral("trash-2"), t(QStringLiteral("common.delete")),
                          QStringLiteral("floor-delete"), [this] { m_editor.deleteSelection(); });
    tools->addWidget(m_copy);
    tools->addWidget(m_delete);
    tools->addStretch(1);
    m_hint = new QLabel(t(QStringLiteral("floor.hint")));
    m_hint->setFont(design::DashType::small().font());
    QPalette hintPalette = m_hint->palette();
    hintPalette.setColor(QPalette::WindowText, design::VeltoTheme::of(&m_body).colors().textMuted);
    m_hint->setPalette(hintPalette);
    tools->addWidget(m_hint);
    frameColumn->addWidget(m_toolbar);
}

// Puts the canvas area, which takes the spare room, beside the side panel. The stack in the area
// holds three pages, the skeleton, the canvas and the empty state, and apply() picks the one that
// shows.
void FloorFrame::buildSplit(QVBoxLayout *frameColumn, const state::Translator &t)
{
    auto *splitHolder = new QWidget;
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, splitHolder);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(0);

    m_canvasArea = new QWidget;
    m_canvasArea->setObjectName(QStringLiteral("floor-canvas-area"));
    auto *areaLayout = new QVBoxLayout(m_canvasArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget;
    m_loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(kit::dashSkeleton(std::nullopt, 240, 12));
    m_loading->setObjectName(QStringLiteral("floor-loading"));
    m_stack->addWidget(m_loading);
    // The canvas reports and the body decides: selection and geometry go to the body's state and
    // return to the canvas as inputs with the next apply(). The start of a gesture is reported
    // apart from its geometry, so a drag can send many positions within one gesture.
    FloorCanvas::Callbacks canvasCallbacks;
    canvasCallbacks.onSelect = [this](QSet<QString> ids) { m_body.setSelection(ids); };
    canvasCallbacks.onGestureStart = [this] { m_body.geometry().beginGesture(); };
    canvasCallbacks.onGeometry
        = [this](std::vector<GeoItem> items) { m_body.geometry().setGeo(items); };
    canvasCallbacks.onWarm = [this](const QString &id) {
        state::DashPrefetcher(m_body.container())
            .warm(floorTableHistoryProvider(FloorHistoryKey{id, {}, {}}));
    };
    m_canvas = new FloorCanvas(m_body.viewport(), std::move(canvasCallbacks));
    m_canvas->setAccessibleName(t(QStringLiteral("floor.canvasAria")));
    m_stack->addWidget(m_canvas);
    // Only a bare layout for now; fillEmpty() needs it to be there when it puts in the message.
    m_empty = new QWidget;
    new QVBoxLayout(m_empty);
    m_stack->addWidget(m_empty);
    areaLayout->addWidget(m_stack, 1);

    // The two overlays get the area as their parent but join no layout, so nothing places them
    // except the geometry that applyLayout() works out.
    m_legend = new FloorOverlay(statusLegend(t), m_canvasArea);
    m_legend->setObjectName(QStringLiteral("floor-legend-box"));
    m_capacityLabel = new QLabel;
    m_capacityLabel->setFont(design::DashType::small().font());
    m_capacityLabel->setObjectName(QStringLiteral("floor-capacity"));
    m_capacityBox = new FloorOverlay(m_capacityLabel, m_canvasArea);
    m_capacityBox->setObjectName(QStringLiteral("floor-capacity-box"));
    m_split->addWidget(m_canvasArea, 1);

    // The inspector stands above the transfer queue, and the stretch below keeps both at the top.
    // The scroll area and the widget inside it are kept apart: the first is the one given a size,
    // the second is measured for it and watched for changes.
    auto *sideScroll = new QScrollArea;
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setObjectName(QStringLiteral("floor-side"));
    auto *sideHolder = new QWidget;
    auto *sideColumn = new QVBoxLayout(sideHolder);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    m_inspector = new FloorInspector(m_body.container());
    sideColumn->addWidget(m_inspector);
    m_queue = new TransferQueue(m_body.container());
    sideColumn->addWidget(m_queue);
    sideColumn->addStretch(1);
    sideScroll->setWidget(sideHolder);
    m_side = sideScroll;
    m_sideContent = sideHolder;
    m_split->addWidget(m_side);
    frameColumn->addWidget(splitHolder, 1);
}

// The message depends only on the language and on editing, so the two form a key, such as en0 or
// en1, and the page is rebuilt only when it changes.
void FloorFrame::fillEmpty(const state::Translator &t)
{
    const QString emptyShown = t.language() + QString::number(m_body.editing());
    if (emptyShown != m_emptyShown) {
        m_emptyShown = emptyShown;
        // Deleting a layout item does not delete its widget, so the two are freed separately.
        while (QLayoutItem *item = m_empty->layout()->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        // Stays null while the floor is locked, and the empty state is then made without a button.
        kit::DashButton *action = nullptr;
        if (m_body.editing()) {
            action = new kit::DashButton(t(QStringLiteral("floor.addTable")));
            action->setObjectName(QStringLiteral("floor-empty-add"));
            action->setIcon(QStringLiteral("plus"));
            action->setVariant(kit::DashButtonVariant::Primary);
            action->setAction([this] { m_editor.addTable(); });
        }
        auto *empty
            = new kit::DashEmptyState(t(m_body.editing() ? QStringLiteral("floor.emptyEditing")
                                                         : QStringLiteral("floor.empty")),
                                      {}, QStringLiteral("armchair"), action);
        empty->setObjectName(QStringLiteral("floor-empty"));
        m_empty->layout()->addWidget(empty);
    }
}

void FloorFrame::applyInspector(const QList<api::OpenTicketView> &ticketList)
{
    FloorInspector::Spec inspector;
    inspector.selected = m_body.selectedTables();
    inspector.sections = m_body.sections();
    inspector.editing = m_body.editing();
    inspector.geoOf = [geometry = m_body.sharedGeometry()](const api::FloorTable &table) {
        return geometry->geoOf(table);
    };
    inspector.rotate = [this](double degrees) { m_editor.rotate(degrees); };
    inspector.control = selling::customerSheetControl(&m_body, m_body.container());
    // Held weakly, unlike geoOf above: this callback does not keep the store alive, and a token
    // that arrives after the store has gone is dropped.
    inspector.adoptToken = [geometry = std::weak_ptr<FloorGeometry>(m_body.sharedGeometry())](
                               const QString &id, const api::ApiDateTime &at) {
        if (const auto store = geometry.lock())
            (void)store->adoptToken(id, at);
    };
    // A ticket belongs to one table, so it is looked up only when exactly one is selected; with
    // none or several the spec carries no ticket.
    if (m_body.selectedTables().size() == 1)
        inspector.ticket = liveTicketOf(ticketList, m_body.selectedTables().front().id);
    m_inspector->apply(std::move(inspector));
}

// Rebuilds the row of chips, but only when something they show has changed, since apply() runs
// this each time.
void FloorFrame::applyChips(const state::Translator &t)
{
    const bool unassigned
        = std::any_of(m_body.allTables().begin(), m_body.allTables().end(),
                      [](const api::FloorTable &table) { return !table.sectionId; });
    // Stays empty when no area is active or the active id matches none of the sections, and then
    // no chip gets the actions menu.
    const auto active = m_body.activeSectionId();
    std::optional<api::FloorSection> chosen;
    for (const api::FloorSection &section : m_body.sections())
        if (active && section.id == *active)
            chosen = section;
    // The key lists what the chips depend on. Anything new that they show has to join it, or a
    // change to it would not redraw them.
    QStringList shown{t.language(), m_body.section().value_or(QString()),
                      QString::number(m_body.editing()), QString::number(unassigned),
                      QString::number(chosen.has_value())};
    for (const api::FloorSection &section : m_body.sections())
        shown << section.id << section.name;
    // Joined with a control character that is not expected in a name, so that neighbouring parts
    // cannot run together: "ab", "c" and "a", "bc" give different keys.
    const QString key = shown.join(QChar(0x1F));
    if (key == m_chipsShown)
        return;
    m_chipsShown = key;
    // The old chips go with deleteLater() because a rebuild can be set off by a tap on one of
    // them, whose handler may still be running.
    while (QLayoutItem *item = m_chips->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // This helper and the next capture by reference, which holds only because both are called
    // within this method. What they hand to the widgets has to be copied.
    const auto chip = [&](const QString &label, bool selected, std::function<void()> onTap,
                          const QString &name, const QString &icon = {}) {
        auto *widget = new AreaChip(label, selected, std::move(onTap), icon);
        widget->setObjectName(name);
        m_chips->layout()->addWidget(widget);
    };
    chip(
        t(QStringLiteral("floor.allAreas")), !m_body.section(),
        [this] { m_body.setSection(std::nullopt); }, QStringLiteral("floor-area-all"));
    // The chosen area's actions stand right after its chip, not after the last chip, where they
    // wrapped onto a line of their own with nothing to say whose they are.
    const auto addSectionActions = [&](const api::FloorSection &section) {
        auto *more = new kit::DashIconButton(QStringLiteral("chevron-down"),
                                             t(QStringLiteral("floor.sectionActions")));
        more->setObjectName(QStringLiteral("floor-section-actions"));
        more->setVariant(kit::DashButtonVariant::Ghost);
        kit::DashMenuItem rename;
        rename.label = t(QStringLiteral("floor.renameSection"));
        rename.icon = QStringLiteral("pencil");
        // The menu's actions run later, after the loop over the sections has ended, so they carry
        // a copy of the section and a guarded pointer to the body.
        QPointer<FloorBody> self(&m_body);
        rename.onTap = [self, section] {
            if (self)
                self->editor().editSection(section);
        };
        kit::DashMenuItem remove;
        remove.label = t(QStringLiteral("common.delete"));
        remove.icon = QStringLiteral("trash-2");
        remove.destructive = true;
        remove.onTap = [self, section] {
            if (self)
                self->editor().removeSection(section);
        };
        auto *menu = new kit::DashMenu(more, {rename, remove});
        menu->setObjectName(QStringLiteral("floor-section-menu"));
        menu->setAlign(kit::DashPopoverAlign::Start);
        // The menu is anchored to the button, so the button comes first and gets its action only
        // once there is a menu to toggle.
        more->setAction([menu] { menu->controller()->toggle(); });
        m_chips->layout()->addWidget(more);
    };
    // Chips follow the order of the sections. The actions need both an unlocked floor and this
    // very section as the chosen one, so at most one chip with that id has them.
    for (const api::FloorSection &section : m_body.sections()) {
        const QString id = section.id;
        chip(
            section.name, m_body.section() == id, [this, id] { m_body.setSection(id); },
            QStringLiteral("floor-area-") + id);
        if (m_body.editing() && chosen && chosen->id == id)
            addSectionActions(section);
    }
    // Offered only while some table has no section; it goes away with the next rebuild after the
    // last one is assigned.
    if (unassigned)
        chip(
            t(QStringLiteral("floor.unassigned")), m_body.section() == kUnassigned,
            [this] { m_body.setSection(kUnassigned); }, QStringLiteral("floor-area-unassigned"));
    // Not an area but a command, so it is not drawn as selected; with no section given, the editor
    // opens the dialog for a new one.
    if (m_body.editing())
        chip(
            t(QStringLiteral("floor.addSection")), false,
            [this] { m_editor.editSection(std::nullopt); }, QStringLiteral("floor-add-section"),
            QStringLiteral("plus"));
}

// Lining up needs two tables and spacing needs three, as with two there is none in between to
// space. Copy and delete work from one. With 2 selected, for example, only the spacing button of
// these is off.
void FloorFrame::applyToolbar()
{
    const qsizetype count = m_body.selection().size();
    m_toolbar->setVisible(m_body.editing());
    m_undo->setPressEnabled(m_body.geometry().canUndo());
    m_redo->setPressEnabled(m_body.geometry().canRedo());
    m_alignH->setPressEnabled(count > 1);
    m_alignV->setPressEnabled(count > 1);
    m_distribute->setPressEnabled(count > 2);
    m_copy->setPressEnabled(count >= 1);
    m_delete->setPressEnabled(count >= 1);
    const QWidget *top = m_body.window();
    // The hint takes much of the bar's width, so it shows only in a window at least 1024 wide.
    m_hint->setVisible(top && top->width() >= 1024);
}

// Sizes the canvas and the side panel for the current form, then places the two overlays by hand.
// It can be called again at any time, as each form also undoes the limits set by the other.
void FloorFrame::applyLayout()
{
    const bool phone = kit::DashBreakpoints::isPhone(&m_body);
    // The canvas changes its shape with the page's form; the view fits it again as it does.
    if (m_phoneForm && *m_phoneForm != phone) {
        // Notes the window's size and the view at the moment of change; the event filter compares
        // with both to tell the settling of the layouts from a later act of the user. The first
        // call has no earlier form to compare with and asks for no refit.
        m_refitForForm = true;
        m_formWindowSize = m_body.window()->size();
        m_formFitView = m_body.viewport().view();
    }
    m_phoneForm = phone;
    m_split->setDirection(phone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (phone) {
        // The page scrolls as one: the canvas takes a share of the window's height and the side
        // panel below it all the height it needs, with no scroll of its own to cut it short.
        const QWidget *top = m_body.window();
        // A window 800 high gives the canvas 360; the same 800 stands in when there is no window.
        m_canvasArea->setFixedHeight(int((top ? top->height() : 800) * 0.45));
        // Lifts the fixed width of the wide form, which had set both the minimum and the maximum
        // to 320.
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The parent's width is used because the panel itself may still have its old width from
        // the other form, which would give a wrong height for wrapped content.
        const int sideWidth = m_side->parentWidget()->width();
        m_side->setFixedHeight(m_sideContent->hasHeightForWidth()
                                   ? m_sideContent->heightForWidth(sideWidth)
                                   : m_sideContent->sizeHint().height());
    } else {
        // A fixed height is a minimum and a maximum at once, so both are reset here, and for the
        // side panel below as well; otherwise the heights of the phone form would stay.
        m_canvasArea->setMinimumHeight(0);
        m_canvasArea->setMaximumHeight(QWIDGETSIZE_MAX);
        m_side->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_side->setFixedWidth(320);
        m_side->setMinimumHeight(0);
        m_side->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The legend at the start and the capacity at the end, over the canvas's bottom.
    const QRect area = m_canvasArea->rect();
    // setGeometry() takes plain left-to-right coordinates and is not mirrored, so the two sides
    // are swapped here for a right-to-left page.
    const bool rtl = m_body.layoutDirection() == Qt::RightToLeft;
    // The entries wrap when the canvas is narrow, but never below the widest entry: where that
    // leaves no room beside the capacity, the capacity goes above the legend.
    const int room = std::max(0, area.width() - 24);
    // Takes off 12 at each edge and a gap of 16 between the boxes. An area 500 wide with a
    // capacity box of 180 leaves 476 in all and 280 for the legend.
    const int beside = room - 16 - m_capacityBox->sizeHint().width();
    const int legendMinimum = m_legend->minimumSizeHint().width();
    const bool stacked = legendMinimum > beside;
    // With those 280, a legend that wants 400 and needs at least 120 gets 280 and wraps. If it
    // needs at least 300 it is stacked instead, and may take its full 400 out of the 476.
    const int legendWidth
        = std::min(m_legend->sizeHint().width(), stacked ? room : std::max(legendMinimum, beside));
    // The height is asked for only after the width is settled, since a narrower legend wraps onto
    // more lines and grows taller.
    const QSize legend(legendWidth, m_legend->hasHeightForWidth()
                                        ? m_legend->heightForWidth(legendWidth)
                                        : m_legend->sizeHint().height());
    const QSize capacity(std::min(m_capacityBox->sizeHint().width(), room),
                         m_capacityBox->sizeHint().height());
    const int bottom = area.bottom() - 12;
    m_legend->setGeometry(rtl ? area.right() - 12 - legend.width() : 12, bottom - legend.height(),
                          legend.width(), legend.height());
    // When stacked, the capacity box ends 8 above the legend's top: with the bottom at 400 and a
    // legend 60 high, it ends at 332. Otherwise both share one bottom line.
    const int capacityBottom = stacked ? bottom - legend.height() - 8 : bottom;
    m_capacityBox->setGeometry(rtl ? 12 : area.right() - 12 - capacity.width(),
                               capacityBottom - capacity.height(), capacity.width(),
                               capacity.height());
    // The boxes and the stack are siblings, so their stacking order decides which is drawn on top.
    m_legend->raise();
    m_capacityBox->raise();
}

} // namespace velto::floor
