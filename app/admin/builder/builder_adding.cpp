// Adding pieces from the toolbar at a free spot in view, and the builder's keyboard shortcuts.
#include "admin/builder/builder_editor.h"

#include "admin/builder/builder_keys.h"
#include "admin/builder/inspector_parts.h"

#include "admin/data/plan_words.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/presence.h"
#include "state/i18n/providers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velto::admin {

namespace {

// "Till 3": the kind's word and one more than the pieces of that kind the plan holds.
QString nextFreeName(const QString &word, qsizetype count)
{
    return word + QLatin1Char(' ') + QString::number(count + 1);
}

// Climbs from the focused widget through its parents, because focus can sit on an inner child of
// an input, such as the line edit inside a spin box. A null focus skips the loop and gives false.
bool isTyping(const QWidget *focus)
{
    for (const QWidget *at = focus; at; at = at->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(at) || qobject_cast<const QTextEdit *>(at)
            || qobject_cast<const QPlainTextEdit *>(at)
            || qobject_cast<const QAbstractSpinBox *>(at))
            return true;
    }
    return false;
}

} // namespace

// Takes the name and the spot from one snapshot of the plan, then appends the device through the
// draft and selects it.
void BranchBuilder::addDevice(const QString &kind)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::PlanPtr current = plan();
    // Numbering runs per kind: with two devices of this kind in the plan, the count is 2 and the
    // new name ends in 3, whatever other kinds are there.
    const auto same = std::count_if(current->devices.begin(), current->devices.end(),
                                    [&kind](const auto &device) { return device.kind == kind; });
    state::BuilderDevice device;
    device.id = state::newPieceId();
    device.kind = kind;
    device.name = nextFreeName(slotKindLabel(t, kind), same);
    const QPointF spot = state::freeSpot(state::boxesOf(*current), m_viewport.visibleRect(),
                                         state::kSlotCardHeight);
    device.x = spot.x();
    device.y = spot.y();
    const QString key = state::pieceKey(state::PieceKind::Device, device.id);
    // The lambda holds its own copy of the device and appends to the plan it is handed, not to the
    // snapshot above. It builds a new plan and leaves the shared one as it was.
    m_draft.change([device](const state::PlanPtr &plan) {
        state::BuilderPlan::Change add;
        add.devices = plan->devices + QList<state::BuilderDevice>{device};
        return state::sharePlan(plan->copyWith(add));
    });
    // Comes after the change, so the piece is already in the draft when select() refreshes. It
    // replaces any earlier selection and drops a selected link.
    select(state::PieceRef{state::PieceKind::Device, device.id});
}

void BranchBuilder::addPrinter(const QString &role)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::PlanPtr current = plan();
    // Printers are counted by role, so each role has its own run of numbers.
    const auto same = std::count_if(current->printers.begin(), current->printers.end(),
                                    [&role](const auto &printer) { return printer.role == role; });
    state::BuilderPrinter printer;
    printer.id = state::newPieceId();
    printer.role = role;
    printer.name = nextFreeName(printerRoleLabel(t, role), same);
    printer.connection = QStringLiteral("network");
    printer.port = 9100;
    printer.paperMm = 80;
    const QPointF spot = state::freeSpot(state::boxesOf(*current), m_viewport.visibleRect(),
                                         state::kSlotCardHeight);
    printer.x = spot.x();
    printer.y = spot.y();
    m_draft.change([printer](const state::PlanPtr &plan) {
        state::BuilderPlan::Change add;
        add.printers = plan->printers + QList<state::BuilderPrinter>{printer};
        return state::sharePlan(plan->copyWith(add));
    });
    select(state::PieceRef{state::PieceKind::Printer, printer.id});
}

void BranchBuilder::addSection()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::PlanPtr current = plan();
    state::BuilderSection section;
    section.id = state::newPieceId();
    section.name
        = nextFreeName(t(QStringLiteral("builder.kind.section")), current->sections.size());
    // Only a section added to a plan without sections becomes the default; later ones get false,
    // so adding never creates a second default.
    section.isDefault = current->sections.isEmpty();
    const QPointF spot = state::freeSpot(state::boxesOf(*current), m_viewport.visibleRect(),
                                         state::kSectionCardHeight);
    section.x = spot.x();
    section.y = spot.y();
    m_draft.change([section](const state::PlanPtr &plan) {
        state::BuilderPlan::Change add;
        add.sections = plan->sections + QList<state::BuilderSection>{section};
        return state::sharePlan(plan->copyWith(add));
    });
    select(state::PieceRef{state::PieceKind::Section, section.id});
}

// Returns true when the key was used. On false the event has not been accepted here, and
// keyPressEvent() hands it on to QWidget.
bool BranchBuilder::handleKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A dialog over the page (the review) or a popover has the keys; so has typing.
    if (m_reviewRoute)
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (isTyping(focus) || InspectorScope::contains(focus))
        return false;
    if (m_historyController && m_historyController->isOpen())
        return false;
    const BuilderKeyAction action = builderKeyAction(
        event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), m_editing);
    switch (action.key) {
    // Neither changes anything here; whether the event counts as used is still left to
    // action.handled() below.
    case BuilderKey::None:
    case BuilderKey::Swallowed:
        break;
    case BuilderKey::ToggleEdit:
        setEditing(!m_editing);
        break;
    case BuilderKey::Undo:
        m_draft.undo();
        break;
    case BuilderKey::Redo:
        m_draft.redo();
        break;
    case BuilderKey::Review:
        // The review opens only with a loaded view, unsaved edits and no blocking problem.
        // Problems that don't block let it through; otherwise the key does nothing.
        if (view() && m_draft.dirty()) {
            const QList<state::Problem> problems = state::checkPlan(*plan());
            if (std::none_of(problems.begin(), problems.end(),
                             [](const state::Problem &p) { return p.blocking; }))
                openReview();
        }
        break;
    case BuilderKey::ZoomIn:
        // The two factors are reciprocal (1.25 × 0.8 = 1), so one step in and one step out cancel.
        m_viewport.zoomBy(1.25);
        break;
    case BuilderKey::ZoomOut:
        m_viewport.zoomBy(0.8);
        break;
    case BuilderKey::Fit:
        frame();
        break;
    case BuilderKey::Deselect:
        // Pieces and link are cleared directly on the members, so the refresh has to be asked for
        // here.
        m_selection.clear();
        m_selectedLink.reset();
        refresh();
        break;
    case BuilderKey::Nudge: {
        if (m_selection.isEmpty())
            break;
        // Maps each selected key to its new absolute position: a box at (40, 60) with dx 1, dy 0
        // and step 8 goes to (48, 60). The whole selection then moves in one draft change.
        QHash<QString, QPointF> moves;
        for (const state::PieceBox &box : state::boxesOf(*plan())) {
            if (m_selection.contains(box.key))
                moves.insert(box.key, QPointF(box.x + action.dx * action.step,
                                              box.y + action.dy * action.step));
        }
        m_draft.change(
            [moves](const state::PlanPtr &plan) { return state::movePieces(plan, moves); });
        break;
    }
    case BuilderKey::Remove:
        // A selected link is removed ahead of selected pieces, and neither goes unless the builder
        // is editing.
        removeSelected();
        break;
    }
    if (action.handled())
        event->accept();
    return action.handled();
}

} // namespace velto::admin
