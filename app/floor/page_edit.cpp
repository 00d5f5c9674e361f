/*
 * Carries out what the user does to the floor. The setters change the body's state and end in
 * changed(). Moves, turns and alignments go into the geometry store, each as a gesture of its own,
 * while pasting and deleting go to the service in coroutines that mark the floor data stale once
 * they succeed. A coroutine holds the body by a guarded pointer, since the body can go while a
 * request is out; the container pointer has no such guard and must outlive the request.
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

// The parameters are values and the translator, marker and api are fetched before the first wait,
// because the caller's objects may be gone after it. If the body is gone too, a failure is not
// shown.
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
        // The deletes go one at a time and stop at the first failure: if b of a, b, c is refused,
        // a is already deleted, so the data is stale here too.
        floorStale();
        co_return;
    }
    if (body)
        body->setSelection({});
    floorStale();
}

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
    // The delete action is offered only for the chosen section, so the choice goes back to all
    // areas.
    if (body)
        body->setSection(std::nullopt);
}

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
            // Each new label joins the taken ones, so two tables with the same label in one paste
            // do not end up sharing it.
            taken.insert(label);
            api::CreateFloorTableRequest request;
            request.branchId = branchId;
            request.label = label;
            request.seats = table.seats;
            request.shape = table.shape;
            request.width = table.w;
            request.height = table.h;
            request.rotation = table.rot;
            // dx and dy are offsets from the anchor, with 20 more each way: a dx of 40 at an
            // anchor of 500 lands at 560.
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
    // The tables' answer may not list the new ids yet. The selection keeps them, and apply() puts
    // them into m_selected once they are listed and in view.
    if (body)
        body->setSelection(created);
}

} // namespace

void FloorBody::setEditing(bool editing)
{
    // Arranging the floor is for those who may change its layout; the service refuses the rest.
    if (m_editing == editing || (editing && !m_mayEditLayout))
        return;
    m_editing = editing;
    changed();
}

void FloorBody::setSection(const std::optional<QString> &section)
{
    // The id is not checked here; apply() drops an area that the answer does not list. Another
    // area also means another fit key, so the view fits again.
    m_section = section;
    changed();
}

void FloorBody::setSelection(const QSet<QString> &ids)
{
    m_selection = ids;
    changed();
}

void FloorBody::fit()
{
    // Fits on request, whatever the fit key says, and leaves that key as it is.
    m_viewport.fitTo(currentGeometry(m_visible));
}

void FloorBody::align(FloorAlignment alignment)
{
    const auto moved = alignItems(currentGeometry(m_selected), alignment);
    if (moved.empty())
        return;
    // The gesture opens before the change it covers, and only when something moves, so an
    // alignment without a result leaves the store untouched.
    m_geometry->beginGesture();
    m_geometry->setGeo(moved);
}

void FloorBody::distribute()
{
    const auto moved = distributeItems(currentGeometry(m_selected));
    if (moved.empty())
        return;
    m_geometry->beginGesture();
    m_geometry->setGeo(moved);
}

void FloorBody::rotate(double degrees)
{
    if (m_selected.isEmpty())
        return;
    m_geometry->beginGesture();
    std::vector<GeoItem> turned = currentGeometry(m_selected);
    // Each table turns on its own and keeps its x and y. The sum goes through normalizeAngle(), so
    // 350 turned by 15 is not simply stored as 365.
    for (GeoItem &item : turned)
        item.rot = normalizeAngle(item.rot + degrees);
    m_geometry->setGeo(turned);
}

void FloorBody::nudge(double dx, double dy, bool fine)
{
    if (!m_editing || m_selected.isEmpty())
        return;
    m_geometry->beginGesture();
    // dx and dy give the direction and the step its length: a dx of -1 moves the tables 10 to the
    // left, or 1 when fine.
    const double step = fine ? 1 : 10;
    std::vector<GeoItem> moved = currentGeometry(m_selected);
    for (GeoItem &item : moved) {
        item.x += dx * step;
        item.y += dy * step;
    }
    m_geometry->setGeo(moved);
}

void FloorBody::addTable()
{
    showAddTableDialog(this, m_container, m_branchId, activeSectionId(), m_sections, m_all);
}

void FloorBody::editSection(const std::optional<api::FloorSection> &section)
{
    QPointer<FloorBody> self(this);
    showSectionDialog(
        this, m_container, m_branchId, m_sections.size(),
        [self](const QString &id) {
            if (!self)
                return;
            QStringList listed;
            for (const api::FloorSection &known : self->m_sections)
                listed.append(known.id);
            // Recorded before setSection(), because apply() drops a chosen area missing from the
            // list unless this record explains it. The ids are read in the order of m_sections,
            // the same order apply() compares them in.
            self->m_madeSection = std::make_pair(id, listed);
            self->setSection(id);
        },
        section);
}

void FloorBody::removeSection(const api::FloorSection &section)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Counts over all the branch's tables, so the text also covers those of the section that are
    // not in view.
    const auto count = std::count_if(m_all.begin(), m_all.end(), [&](const api::FloorTable &table) {
        return table.sectionId == section.id;
    });
    const QString body
        = count == 0 ? t(QStringLiteral("floor.deleteSectionBody"))
                     : countText(t, QStringLiteral("floor.deleteSectionBodyTables"), qint64(count));
    auto *confirm
        = kit::showDashConfirm(this,
                               selling::translateWith(t, QStringLiteral("floor.deleteSectionTitle"),
                                                      {{"name", section.name}}),
                               body, t(QStringLiteral("common.delete")), {}, true);
    QPointer<FloorBody> self(this);
    // Only the id is kept, as a copy, since the section passed in may be gone when the user
    // answers.
    const QString id = section.id;
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            runDeleteSection(self, &self->m_container, id);
    });
}

void FloorBody::deleteSelection()
{
    if (!m_editing || m_selected.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // The ids are fixed when the question is asked, so a selection that changes while the dialog
    // is open does not change what is deleted.
    QStringList ids;
    for (const api::FloorTable &table : m_selected)
        ids << table.id;
    auto *confirm = kit::showDashConfirm(
        this, countText(t, QStringLiteral("floor.deleteTitle"), ids.size()),
        t(QStringLiteral("floor.deleteBody")), t(QStringLiteral("common.delete")), {}, true);
    QPointer<FloorBody> self(this);
    confirm->onFinished([self, ids](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            runDeleteTables(self, &self->m_container, ids);
    });
}

void FloorBody::copy()
{
    if (m_selected.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<CopiedTable> copied;
    // The geometry comes from the store, not from the table's own fields, so it is the one the
    // canvas shows. Copying works on the locked board as well.
    for (const api::FloorTable &table : m_selected)
        copied.push_back({table.label, table.seats, table.shape, m_geometry->geoOf(table)});
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(this, t(QStringLiteral("floor.clipboardFailed")));
        return;
    }
    clipboard->setText(serializeTables(copied));
    kit::DashToast::success(this,
                            countText(t, QStringLiteral("floor.copied"), qint64(copied.size())));
}

void FloorBody::paste()
{
    if (!m_editing)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(
            this, m_container.read(state::tProvider)(QStringLiteral("floor.clipboardFailed")));
        return;
    }
    // Text that does not parse as copied tables is ignored without a message.
    const auto tables = parseClipboard(clipboard->text());
    if (!tables)
        return;
    QSet<QString> taken;
    for (const api::FloorTable &table : m_all)
        taken.insert(table.label);
    const FloorView &view = m_viewport.view();
    const QSizeF size = m_viewport.size();
    // The middle of the view in floor units, snapped: with view.x 100, a width of 800 and a zoom
    // of 2, it is 100 + 800 / 2 / 2 = 300 before snapping.
    const QPointF anchor(snapTo(true, view.x + size.width() / view.zoom / 2),
                         snapTo(true, view.y + size.height() / view.zoom / 2));
    runPaste(QPointer<FloorBody>(this), &m_container, m_branchId, activeSectionId(), *tables, taken,
             anchor);
}

void FloorBody::saveFailed(std::exception_ptr error, bool conflict)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString message = state::requestErrorText(error, t);
    if (!conflict) {
        kit::DashToast::error(this, message);
        return;
    }
    kit::DashToastOptions options;
    options.kind = kit::DashToastKind::Error;
    options.durationMs = 12000;
    options.actionLabel = t(QStringLiteral("floor.reload"));
    QPointer<FloorBody> self(this);
    const state::StaleMarker floorStale(m_container, stale::floor());
    // The toast may outlast the body. The marker is captured by value, so the floor data is still
    // marked stale then, and only the reload of the body's own store is left out.
    options.onAction = [self, floorStale] {
        if (self)
            self->m_geometry->reload();
        floorStale();
    };
    kit::DashToast::show(this, message, std::move(options));
}

} // namespace velto::floor
