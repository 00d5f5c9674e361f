/*
 * Carries out the edits of an unlocked floor on the tables its body has selected. Aligning,
 * spacing, turning and nudging stay local: each reads the current geometry, opens a gesture and
 * sets the new positions in the body's geometry store. Deleting and pasting run as detached
 * coroutines that send one request after another and, once done, mark the floor's reads stale and
 * set the selection or area shown. A body can close while a request or dialog is still open, so
 * the coroutines and callbacks hold it through a QPointer and test it before use.
 */
#include "floor/editor.h"

#include "floor/page.h"

#include "floor/canvas.h"
#include "floor/chrome.h"
#include "floor/dialogs.h"
#include "floor/inspector.h"
#include "floor/transfers.h"

#include "floor/data/clipboard.h"
#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"

#include "platform/future.h"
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
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/clock.h"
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

namespace {

// Sends one delete at a time and stops at the first refusal: with A, B and C where B fails, A is
// gone and C is not sent. What it needs from the container is read before the first co_await;
// after that the body may be gone, so it is tested before each use.
QCoro::Task<> runDeleteTables(QPointer<FloorBody> body, platform::ProviderContainer *container,
                              QStringList ids)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    const auto api = container->read(state::apiProvider);
    try {
        for (const QString &id : ids)
            co_await api->reservations().deleteFloorTable(id);
    } catch (...) {
        if (body)
            kit::DashToast::error(body, state::requestErrorText(std::current_exception(), t));
        // A failed run also marks the reads stale, because the tables before the failing one are
        // already deleted.
        floorStale();
        co_return;
    }
    // The selected tables no longer exist, so the selection is emptied with them.
    if (body)
        body->setSelection({});
    floorStale();
}

// A single request, so a failure leaves the section chosen and the reads as they were; only
// success goes on to the steps below.
QCoro::Task<> runDeleteSection(QPointer<FloorBody> body, platform::ProviderContainer *container,
                               QString id)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    try {
        co_await container->read(state::apiProvider)->reservations().deleteSection(id);
    } catch (...) {
        if (body)
            kit::DashToast::error(body, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    floorStale();
    // Back to all areas, since the id of the deleted one would match no section any more.
    if (body)
        body->setSection(std::nullopt);
}

// The arguments are taken by value, as the coroutine goes on after the call that started it has
// returned and references to its locals would dangle.
QCoro::Task<> runPaste(QPointer<FloorBody> body, platform::ProviderContainer *container,
                       QString branchId, std::optional<QString> sectionId,
                       std::vector<ClipboardTable> tables, QSet<QString> taken, QPointF anchor)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    const auto api = container->read(state::apiProvider);
    QSet<QString> created;
    try {
        for (const ClipboardTable &table : tables) {
            const QString label
                = uniqueLabel(table.label, taken, QDateTime::currentMSecsSinceEpoch());
            // Each label given out joins the taken ones before the next is made, so two copied
            // tables that both read T4 cannot end up with the same label in one paste.
            taken.insert(label);
            api::CreateFloorTableRequest request;
            request.branchId = branchId;
            request.label = label;
            request.seats = table.seats;
            request.shape = table.shape;
            request.width = table.w;
            request.height = table.h;
            request.rotation = table.rot;
            // The clipboard holds offsets, not positions. With the anchor at 400, 300, a table
            // with dx 0 and dy 100 lands at 420, 420, and the tables keep their places relative to
            // each other.
            request.posX = table.dx + anchor.x() + 20;
            request.posY = table.dy + anchor.y() + 20;
            request.sectionId = sectionId;
            if (!sectionId)
                request.explicitNulls.append(QStringLiteral("section_id"));
            const api::FloorTable made
                = co_await api->reservations().createFloorTable(std::move(request));
            created.insert(made.id);
        }
    } catch (...) {
        if (body)
            kit::DashToast::error(body, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    floorStale();
    // Selects the new tables rather than the ones they were copied from, so that the next move or
    // alignment acts on the copies.
    if (body)
        body->setSelection(created);
}

} // namespace

// Keeps a reference only, so the body has to outlive its editor.
FloorEditor::FloorEditor(FloorBody &body)
    : m_body(body)
{}

// The new positions are worked out first, and an empty result returns before a gesture is opened
// for a change that moves nothing.
void FloorEditor::align(FloorAlignment alignment)
{
    const auto moved = alignItems(m_body.currentGeometry(m_body.selectedTables()), alignment);
    if (moved.empty())
        return;
    m_body.geometry().beginGesture();
    m_body.geometry().setGeo(moved);
}

void FloorEditor::distribute()
{
    const auto moved = distributeItems(m_body.currentGeometry(m_body.selectedTables()));
    if (moved.empty())
        return;
    m_body.geometry().beginGesture();
    m_body.geometry().setGeo(moved);
}

// Turns each table by its own angle and leaves x and y alone, so a group does not swing round a
// common centre: tables at 0 and 90 degrees turned by 45 stand at 45 and 135.
void FloorEditor::rotate(double degrees)
{
    if (m_body.selectedTables().isEmpty())
        return;
    m_body.geometry().beginGesture();
    std::vector<GeoItem> turned = m_body.currentGeometry(m_body.selectedTables());
    for (GeoItem &item : turned)
        item.rot = normalizeAngle(item.rot + degrees);
    m_body.geometry().setGeo(turned);
}

// dx and dy count steps: with dx -1, a table at x 200 goes to 190, or to 199 when fine. The result
// is not snapped to the grid, and each call opens a gesture of its own.
void FloorEditor::nudge(double dx, double dy, bool fine)
{
    if (!m_body.editing() || m_body.selectedTables().isEmpty())
        return;
    m_body.geometry().beginGesture();
    const double step = fine ? 1 : 10;
    std::vector<GeoItem> moved = m_body.currentGeometry(m_body.selectedTables());
    for (GeoItem &item : moved) {
        item.x += dx * step;
        item.y += dy * step;
    }
    m_body.geometry().setGeo(moved);
}

void FloorEditor::addTable()
{
    showAddTableDialog(&m_body, m_body.container(), m_body.branchId(), m_body.activeSectionId(),
                       m_body.sections(), m_body.allTables());
}

void FloorEditor::editSection(const std::optional<api::FloorSection> &section)
{
    QPointer<FloorBody> self(&m_body);
    showSectionDialog(
        &m_body, m_body.container(), m_body.branchId(), m_body.sections().size(),
        [self](const QString &id) {
            if (self)
                self->chooseMadeSection(id);
        },
        section);
}

// Counts over all the tables, not just those in view, so the question names how many tables the
// area holds. Nothing is sent until it is answered.
void FloorEditor::removeSection(const api::FloorSection &section)
{
    const state::Translator t = m_body.container().read(state::tProvider);
    const auto count = std::count_if(
        m_body.allTables().begin(), m_body.allTables().end(),
        [&](const api::FloorTable &table) { return table.sectionId == section.id; });
    const QString body
        = count == 0 ? t(QStringLiteral("floor.deleteSectionBody"))
                     : countText(t, QStringLiteral("floor.deleteSectionBodyTables"), qint64(count));
    auto *confirm
        = kit::showDashConfirm(&m_body,
                               selling::translateWith(t, QStringLiteral("floor.deleteSectionTitle"),
                                                      {{"name", section.name}}),
                               body, t(QStringLiteral("common.delete")), {}, true);
    QPointer<FloorBody> self(&m_body);
    // The id is copied because the answer comes after this call has returned, when the section
    // passed in may be gone.
    const QString id = section.id;
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runDeleteSection(self, &self->container(), id),
                                  "delete the section");
    });
}

void FloorEditor::deleteSelection()
{
    if (!m_body.editing() || m_body.selectedTables().isEmpty())
        return;
    const state::Translator t = m_body.container().read(state::tProvider);
    // The ids are fixed before the question is shown, so a yes deletes the tables its title
    // counted, even if the selection changes meanwhile.
    QStringList ids;
    for (const api::FloorTable &table : m_body.selectedTables())
        ids << table.id;
    auto *confirm = kit::showDashConfirm(
        &m_body, countText(t, QStringLiteral("floor.deleteTitle"), ids.size()),
        t(QStringLiteral("floor.deleteBody")), t(QStringLiteral("common.delete")), {}, true);
    QPointer<FloorBody> self(&m_body);
    confirm->onFinished([self, ids](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runDeleteTables(self, &self->container(), ids),
                                  "delete the tables");
    });
}

// Takes each position from the geometry store rather than from the table itself, so the copy
// matches the geometry being edited.
void FloorEditor::copy()
{
    if (m_body.selectedTables().isEmpty())
        return;
    const state::Translator t = m_body.container().read(state::tProvider);
    std::vector<CopiedTable> copied;
    for (const api::FloorTable &table : m_body.selectedTables())
        copied.push_back({table.label, table.seats, table.shape, m_body.geometry().geoOf(table)});
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(&m_body, t(QStringLiteral("floor.clipboardFailed")));
        return;
    }
    clipboard->setText(serializeTables(copied));
    kit::DashToast::success(&m_body,
                            countText(t, QStringLiteral("floor.copied"), qint64(copied.size())));
}

void FloorEditor::paste()
{
    if (!m_body.editing())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(&m_body, m_body.container().read(state::tProvider)(
                                           QStringLiteral("floor.clipboardFailed")));
        return;
    }
    // The clipboard may hold text from anywhere; text that does not parse as tables is ignored
    // without a toast.
    const auto tables = parseClipboard(clipboard->text());
    if (!tables)
        return;
    // Labels of all areas count as taken, not just those of the area being pasted into.
    QSet<QString> taken;
    for (const api::FloorTable &table : m_body.allTables())
        taken.insert(table.label);
    // The middle of the visible canvas in floor coordinates: the screen size is divided by the
    // zoom before it is halved. With x 100, a width of 800 and zoom 2, that is 100 + 200 = 300,
    // then snapped.
    const FloorView &view = m_body.viewport().view();
    const QSizeF size = m_body.viewport().size();
    const QPointF anchor(snapTo(true, view.x + size.width() / view.zoom / 2),
                         snapTo(true, view.y + size.height() / view.zoom / 2));
    platform::runDetached(runPaste(QPointer<FloorBody>(&m_body), &m_body.container(),
                                   m_body.branchId(), m_body.activeSectionId(), *tables, taken,
                                   anchor),
                          "paste the tables");
}

// An ordinary failure only shows its message. A conflict shows the same message for 12 seconds
// with a reload action.
void FloorEditor::saveFailed(std::exception_ptr error, bool conflict)
{
    const state::Translator t = m_body.container().read(state::tProvider);
    const QString message = state::requestErrorText(error, t);
    if (!conflict) {
        kit::DashToast::error(&m_body, message);
        return;
    }
    kit::DashToastOptions options;
    options.kind = kit::DashToastKind::Error;
    options.durationMs = 12000;
    options.actionLabel = t(QStringLiteral("floor.reload"));
    QPointer<FloorBody> self(&m_body);
    // The marker is made now and copied into the action, so a tap still marks the floor's reads
    // stale when the body has closed; only the reload of its geometry is then left out.
    const state::StaleMarker floorStale(m_body.container(), stale::floor());
    options.onAction = [self, floorStale] {
        if (self)
            self->geometry().reload();
        floorStale();
    };
    kit::DashToast::show(&m_body, message, std::move(options));
}

} // namespace velto::floor
