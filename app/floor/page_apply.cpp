/*
 * Turns the latest answers on sections, tables, open tickets and transfers into what one branch's
 * floor shows. apply() works out the permission, the sorted areas, the visible and selected tables
 * and the capacity, then hands them to the chips, toolbar, canvas, inspector and queue, and ends
 * with applyLayout(). The order matters, as later steps read members that earlier ones set. The
 * chips and the empty state remember what they were built from and are rebuilt only when that
 * differs. A resize repeats just the toolbar and the layout.
 */
#include "floor/page.h"

#include "floor/canvas.h"
#include "floor/chrome.h"
#include "floor/dialogs.h"
#include "floor/inspector.h"
#include "floor/transfers.h"

#include "floor/data/clipboard.h"
#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"

#include "selling/customer_link.h"
#include "selling/data/branch.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/status.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::floor {

void FloorBody::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));
    const auto tables = m_watcher.watch(selling::floorTablesProvider(m_branchId));
    const auto tickets = m_watcher.watch(floorOpenTicketsProvider(m_branchId));
    const auto transfers = m_watcher.watch(floorTransfersProvider(m_branchId));
    m_mayEditLayout
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("floor.layout.edit"));
    // Losing the permission ends editing on the spot. The member is set directly, without
    // setEditing() and its changed(), because the rest of this run already draws the locked state.
    if (!m_mayEditLayout)
        m_editing = false;

    m_sections = sections.value() ? *sections.value() : QList<api::FloorSection>();
    // Areas go by ordering, then by name without regard to case: with equal ordering "attic" comes
    // before "Bar", which a plain comparison would turn round. Areas equal in both keep the order
    // of the answer.
    std::stable_sort(m_sections.begin(), m_sections.end(),
                     [](const api::FloorSection &a, const api::FloorSection &b) {
                         if (a.ordering != b.ordering)
                             return a.ordering < b.ordering;
                         return a.name.toLower() < b.name.toLower();
                     });
    // A new answer is a new list for the store; the same answer is the same list.
    if (tables.value() != m_tablesValue.value()) {
        m_tablesValue = tables;
        m_tablesShared = std::make_shared<const QList<api::FloorTable>>(
            tables.value() ? *tables.value() : QList<api::FloorTable>());
    }
    // Before the first answer neither side of the comparison above has a value, so its branch is
    // skipped and the pointer is still null. The sync and the copy below need a list, if only an
    // empty one.
    if (!m_tablesShared)
        m_tablesShared = std::make_shared<const QList<api::FloorTable>>();
    m_geometry->syncTables(m_tablesShared);
    m_all = *m_tablesShared;

    // Checked only against a real answer: while the sections are still loading the list is empty,
    // and a chosen area would be dropped as unknown.
    if (m_section && *m_section != kUnassigned && sections.value()) {
        const bool known
            = std::any_of(m_sections.begin(), m_sections.end(),
                          [&](const api::FloorSection &s) { return s.id == *m_section; });
        // With a and b listed when c was made, an answer of a, b still waits and keeps c chosen.
        // An answer of a, b, c ends the wait, and c is known. An answer of a alone ends it too,
        // and c is dropped. The order of the ids counts as well.
        QStringList listed;
        for (const api::FloorSection &section : m_sections)
            listed.append(section.id);
        // The new area is chosen before the list that has it arrives.
        const bool awaited = m_madeSection && m_madeSection->first == *m_section
                             && m_madeSection->second == listed;
        if (!awaited)
            m_madeSection.reset();
        if (!known && !awaited) {
            // The choice falls back to all areas, and the memory is told at once so that it does
            // not hold on to the area that is gone.
            m_section.reset();
            if (m_memory)
                m_memory->rememberNow();
        }
    }

    m_visible.clear();
    for (const api::FloorTable &table : m_all) {
        if (!table.isActive)
            continue;
        // With no area chosen every active table shows. sectionId is optional and an empty one
        // equals no id, so a table without a section shows under all areas or the unassigned
        // choice, never under a named area.
        if (m_section) {
            const bool inArea
                = *m_section == kUnassigned ? !table.sectionId : table.sectionId == *m_section;
            if (!inArea)
                continue;
        }
        m_visible.append(table);
    }
    // m_selection may hold ids of tables that the chosen area hides or the answer does not list
    // yet. m_selected leaves them out, so deleting, rotating or copying does not reach a table
    // that is out of view.
    m_selected.clear();
    for (const api::FloorTable &table : m_visible)
        if (m_selection.contains(table.id))
            m_selected.append(table);

    const QList<api::OpenTicketView> ticketList
        = tickets.value() ? *tickets.value() : QList<api::OpenTicketView>();
    const QHash<QString, QString> occupants = occupantLabels(ticketList);
    const QHash<QString, BookingHint> hints
        = bookingHints(m_all, m_now, [format](const api::ApiDateTime &at) {
              return format.fmtTime(state::Instant(at));
          });
    // Only the visible tables are counted, so with an area chosen the free and total seats are
    // that area's.
    std::vector<CapacityRow> rows;
    for (const api::FloorTable &table : m_visible) {
        const auto it = occupants.constFind(table.id);
        rows.push_back({it != occupants.constEnd() ? std::optional<QString>(*it) : std::nullopt,
                        table.seats, table.status});
    }
    m_capacity = capacityOf(rows);

    // The key is the area and the number of visible tables, such as "all:12". Moving a table
    // leaves it as it is, so the view does not jump under the user; choosing another area or
    // adding a table changes it and fits again. An empty floor keeps the old key.
    const QString fitKey = m_section.value_or(QStringLiteral("all")) + QLatin1Char(':')
                           + QString::number(m_visible.size());
    if (!m_visible.isEmpty() && fitKey != m_fitKey) {
        m_fitKey = fitKey;
        m_viewport.fitTo(currentGeometry(m_visible), false);
    }

    m_lock->setLabel(
        t(m_editing ? QStringLiteral("floor.editing") : QStringLiteral("floor.locked")));
    m_lock->setIcon(m_editing ? QStringLiteral("lock-open") : QStringLiteral("lock"));
    m_lock->setVariant(m_editing ? kit::DashButtonVariant::Primary
                                 : kit::DashButtonVariant::Outline);
    m_lock->setChecked(m_editing);
    m_lock->setVisible(m_mayEditLayout);
    const FloorSaveState saveState = m_geometry->state();
    m_saveIndicator->setVisible(m_editing && saveState != FloorSaveState::Idle);
    // isVisibleTo() tells whether the indicator would show if the body did. isVisible() is false
    // while the body itself is hidden, and the state would be missed.
    if (m_saveIndicator->isVisibleTo(this))
        m_saveIndicator->setState(saveState, t);
    applyChips(t);
    applyToolbar();

    const bool waiting = state::awaitingFirst(tables) || state::awaitingFirst(sections);
    // Waiting is tested first: m_visible is empty until the tables arrive and would otherwise
    // bring up the empty state too early.
    if (waiting) {
        m_stack->setCurrentWidget(m_loading);
    } else if (!m_visible.isEmpty()) {
        m_stack->setCurrentWidget(m_canvas);
    } else {
        fillEmpty(t);
        m_stack->setCurrentWidget(m_empty);
    }

    FloorCanvas::Inputs inputs;
    inputs.tables = m_visible;
    // The function holds the store, not the body: the canvas gets the geometry as it is at the
    // time of the call, and the store lives as long as the canvas keeps the function.
    inputs.geoOf
        = [geometry = m_geometry](const api::FloorTable &table) { return geometry->geoOf(table); };
    inputs.occupants = occupants;
    inputs.hints = hints;
    inputs.selected = m_selection;
    inputs.editing = m_editing;
    inputs.seatsShort = t(QStringLiteral("floor.seatsShort"));
    inputs.toneText
        = [t](TableTone tone) { return t(QStringLiteral("floor.tone_") + toneName(tone)); };
    m_canvas->setInputs(std::move(inputs));

    QString capacity
        = selling::translateWith(t, QStringLiteral("floor.capacity"),
                                 {{"free", format.fmtNumber(double(m_capacity.freeSeats))},
                                  {"seats", format.fmtNumber(double(m_capacity.totalSeats))}});
    if (m_capacity.needsClearing >= 1)
        capacity
            += QStringLiteral(" · ")
               + countText(t, QStringLiteral("floor.needsClearingCount"), m_capacity.needsClearing);
    m_capacityLabel->setText(capacity);
    const bool overlays = m_stack->currentWidget() == m_canvas;
    m_legend->setVisible(overlays);
    m_capacityBox->setVisible(overlays);

    applyInspector(ticketList);
    m_queue->apply(transfers.value() ? transfers.value()->transfers : QList<api::TransferView>(),
                   m_all, m_sections);
    // After the side panel took its new content: on a phone it stands at that content's height.
    applyLayout();
}

void FloorBody::fillEmpty(const state::Translator &t)
{
    // The language and the editing state decide all that is shown here, so together they are the
    // key: "en0" becomes "en1" on unlocking, and the add button appears.
    const QString emptyShown = t.language() + QString::number(m_editing);
    if (emptyShown != m_emptyShown) {
        m_emptyShown = emptyShown;
        // takeAt() hands over the layout item but not the widget in it, so each is disposed of by
        // itself. The widget goes by deleteLater(), because its own click may be what led here.
        while (QLayoutItem *item = m_empty->layout()->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        kit::DashButton *action = nullptr;
        if (m_editing) {
            action = new kit::DashButton(t(QStringLiteral("floor.addTable")));
            action->setObjectName(QStringLiteral("floor-empty-add"));
            action->setIcon(QStringLiteral("plus"));
            action->setVariant(kit::DashButtonVariant::Primary);
            action->setAction([this] { addTable(); });
        }
        auto *empty = new kit::DashEmptyState(
            t(m_editing ? QStringLiteral("floor.emptyEditing") : QStringLiteral("floor.empty")), {},
            QStringLiteral("armchair"), action);
        empty->setObjectName(QStringLiteral("floor-empty"));
        m_empty->layout()->addWidget(empty);
    }
}

void FloorBody::applyInspector(const QList<api::OpenTicketView> &ticketList)
{
    FloorInspector::Spec inspector;
    inspector.selected = m_selected;
    inspector.sections = m_sections;
    inspector.editing = m_editing;
    inspector.geoOf
        = [geometry = m_geometry](const api::FloorTable &table) { return geometry->geoOf(table); };
    inspector.rotate = [this](double degrees) { rotate(degrees); };
    inspector.control = selling::customerSheetControl(this, m_container);
    // A weak pointer, so that this callback does not keep the store alive; a token that comes
    // after the store is gone is ignored.
    inspector.adoptToken = [geometry = std::weak_ptr<FloorGeometry>(m_geometry)](
                               const QString &id, const api::ApiDateTime &at) {
        if (const auto store = geometry.lock())
            (void)store->adoptToken(id, at);
    };
    // A ticket goes with exactly one selected table; with none or several the field stays unset.
    if (m_selected.size() == 1)
        inspector.ticket = liveTicketOf(ticketList, m_selected.front().id);
    m_inspector->apply(std::move(inspector));
}

void FloorBody::applyChips(const state::Translator &t)
{
    const bool unassigned = std::any_of(
        m_all.begin(), m_all.end(), [](const api::FloorTable &table) { return !table.sectionId; });
    const auto active = activeSectionId();
    std::optional<api::FloorSection> chosen;
    for (const api::FloorSection &section : m_sections)
        if (active && section.id == *active)
            chosen = section;
    // The key lists what the row is drawn from. Anything new that a chip shows must be added here,
    // or the row keeps its old content when only that changes.
    QStringList shown{t.language(), m_section.value_or(QString()), QString::number(m_editing),
                      QString::number(unassigned), QString::number(chosen.has_value())};
    for (const api::FloorSection &section : m_sections)
        shown << section.id << section.name;
    // The separator keeps neighbouring parts apart: without it a section with id "a" and name "bc"
    // would read the same as one with id "ab" and name "c".
    const QString key = shown.join(QChar(0x1F));
    if (key == m_chipsShown)
        return;
    m_chipsShown = key;
    while (QLayoutItem *item = m_chips->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const auto chip = [&](const QString &label, bool selected, std::function<void()> onTap,
                          const QString &name, const QString &icon = {}) {
        auto *widget = new AreaChip(label, selected, std::move(onTap), icon);
        widget->setObjectName(name);
        m_chips->layout()->addWidget(widget);
    };
    chip(
        t(QStringLiteral("floor.allAreas")), !m_section, [this] { setSection(std::nullopt); },
        QStringLiteral("floor-area-all"));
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
        // The menu's actions run later than this build. They copy the section, since the loop's
        // reference points into m_sections, which apply() replaces, and they reach the body
        // through a guarded pointer.
        QPointer<FloorBody> self(this);
        rename.onTap = [self, section] {
            if (self)
                self->editSection(section);
        };
        kit::DashMenuItem remove;
        remove.label = t(QStringLiteral("common.delete"));
        remove.icon = QStringLiteral("trash-2");
        remove.destructive = true;
        remove.onTap = [self, section] {
            if (self)
                self->removeSection(section);
        };
        auto *menu = new kit::DashMenu(more, {rename, remove});
        menu->setObjectName(QStringLiteral("floor-section-menu"));
        menu->setAlign(kit::DashPopoverAlign::Start);
        more->setAction([menu] { menu->controller()->toggle(); });
        m_chips->layout()->addWidget(more);
    };
    for (const api::FloorSection &section : m_sections) {
        const QString id = section.id;
        chip(
            section.name, m_section == id, [this, id] { setSection(id); },
            QStringLiteral("floor-area-") + id);
        // chosen is unset for all areas and for the unassigned tables, so neither of those gets
        // the rename and delete menu.
        if (m_editing && chosen && chosen->id == id)
            addSectionActions(section);
    }
    if (unassigned)
        chip(
            t(QStringLiteral("floor.unassigned")), m_section == kUnassigned,
            [this] { setSection(kUnassigned); }, QStringLiteral("floor-area-unassigned"));
    if (m_editing)
        chip(
            t(QStringLiteral("floor.addSection")), false, [this] { editSection(std::nullopt); },
            QStringLiteral("floor-add-section"), QStringLiteral("plus"));
}

void FloorBody::applyToolbar()
{
    const qsizetype count = m_selection.size();
    m_toolbar->setVisible(m_editing);
    m_undo->setPressEnabled(m_geometry->canUndo());
    m_redo->setPressEnabled(m_geometry->canRedo());
    m_alignH->setPressEnabled(count > 1);
    m_alignV->setPressEnabled(count > 1);
    m_distribute->setPressEnabled(count > 2);
    m_copy->setPressEnabled(count >= 1);
    m_delete->setPressEnabled(count >= 1);
    // The hint goes by the width of the whole window, not of the body, which is why a resize has
    // to come through here too.
    const QWidget *top = window();
    m_hint->setVisible(top && top->width() >= 1024);
}

void FloorBody::applyLayout()
{
    // On the first call there is no earlier form to compare with, so it is only recorded. Later
    // calls ask for a refit just when the form flips, and keep the window size and the view of
    // that moment with the request.
    const bool phone = kit::DashBreakpoints::isPhone(this);
    // The canvas changes its shape with the page's form; the view fits it again as it does.
    if (m_phoneForm && *m_phoneForm != phone) {
        m_refitForForm = true;
        m_formWindowSize = window()->size();
        m_formFitView = m_viewport.view();
    }
    m_phoneForm = phone;
    m_split->setDirection(phone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (phone) {
        // The page scrolls as one: the canvas takes a share of the window's height and the side
        // panel below it all the height it needs, with no scroll of its own to cut it short.
        const QWidget *top = window();
        // A window 900 high gives the canvas 405. setFixedHeight() sets both the minimum and the
        // maximum, so the other branch has to undo both.
        m_canvasArea->setFixedHeight(int((top ? top->height() : 800) * 0.45));
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The parent's width is used because the panel itself may still have the fixed 320 of the
        // wide form until the layout runs again, and its content would be measured for the wrong
        // width.
        const int sideWidth = m_side->parentWidget()->width();
        m_side->setFixedHeight(m_sideContent->hasHeightForWidth()
                                   ? m_sideContent->heightForWidth(sideWidth)
                                   : m_sideContent->sizeHint().height());
    } else {
        m_canvasArea->setMinimumHeight(0);
        m_canvasArea->setMaximumHeight(QWIDGETSIZE_MAX);
        m_side->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_side->setFixedWidth(320);
        m_side->setMinimumHeight(0);
        m_side->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The legend at the start and the capacity at the end, over the canvas's bottom.
    const QRect area = m_canvasArea->rect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The entries wrap when the canvas is narrow, but never below the widest entry: where that
    // leaves no room beside the capacity, the capacity goes above the legend.
    const int room = std::max(0, area.width() - 24);
    // The room leaves 12 at each side, and 16 stay between the boxes. A canvas 400 wide has room
    // for 376; beside a capacity box of 150 the legend gets up to 210. At 260 wide only 70 is
    // left, so a legend with a minimum of 120 may take the full 236 and the capacity moves above
    // it.
    const int beside = room - 16 - m_capacityBox->sizeHint().width();
    const int legendMinimum = m_legend->minimumSizeHint().width();
    const bool stacked = legendMinimum > beside;
    const int legendWidth
        = std::min(m_legend->sizeHint().width(), stacked ? room : std::max(legendMinimum, beside));
    const QSize legend(legendWidth, m_legend->hasHeightForWidth()
                                        ? m_legend->heightForWidth(legendWidth)
                                        : m_legend->sizeHint().height());
    const QSize capacity(std::min(m_capacityBox->sizeHint().width(), room),
                         m_capacityBox->sizeHint().height());
    const int bottom = area.bottom() - 12;
    // setGeometry() is not mirrored for right-to-left layouts, so the sides are swapped by hand.
    m_legend->setGeometry(rtl ? area.right() - 12 - legend.width() : 12, bottom - legend.height(),
                          legend.width(), legend.height());
    const int capacityBottom = stacked ? bottom - legend.height() - 8 : bottom;
    m_capacityBox->setGeometry(rtl ? 12 : area.right() - 12 - capacity.width(),
                               capacityBottom - capacity.height(), capacity.width(),
                               capacity.height());
    m_legend->raise();
    m_capacityBox->raise();
}

void FloorBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyToolbar();
    applyLayout();
    // The sizes set by applyLayout() take effect in a later layout pass, so the canvas area's rect
    // read in the first run can be out of date. The second run, from the event loop, places the
    // legend and the capacity by the settled one.
    QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
        if (self)
            self->applyLayout();
    });
}

} // namespace velto::floor
