/*
 * Shows one branch's floor and keeps it in step with the branch's data. The page watches the
 * chosen branch and holds either a gate asking for one or a single body made for that branch. In
 * the body everything meets in apply: it watches the providers, syncs the geometry, derives the
 * visible and selected tables and the capacity, and passes the result to the frame. Setters change
 * a field, have it remembered and apply again; geometry changes and a minute timer lead there too.
 * A layout save can outlast the body, so its callbacks hold guarded pointers or shared values.
 */
#include "floor/page.h"

#include "floor/editor.h"
#include "floor/frame.h"
#include "floor/keys.h"

#include "selling/data/branch.h"
#include "selling/data/tables.h"
#include "selling/status.h"

#include "pages/read_mark.h"

#include "platform/clock.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "design/tokens/typography.h"

#include "kit/toast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::floor {

namespace {

api::ApiDateTime clockNow(platform::ProviderContainer &container)
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        container.read(platform::clockProvider)->now());
}

} // namespace

// The order of construction counts: the frame and the keys take the editor, and the closing apply
// uses the geometry and the frame. Restoring only sets the section, so the memory is made before
// that apply, which then draws what was restored.
FloorBody::FloorBody(platform::ProviderContainer &container, QString branchId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { apply(); })
    , m_lastSaveRoot(std::make_shared<QPointer<QWidget>>())
    , m_lastSaveText(std::make_shared<QString>())
{
    setObjectName(QStringLiteral("floor-body"));
    const state::Translator t = container.read(state::tProvider);
    // Kept as a field and renewed by the timer, so the passes between two ticks work out their
    // booking hints from the same time.
    m_now = clockNow(container);

    buildGeometry();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(12);
    // Over the plan: the tables, their tickets and transfers kept from an earlier answer.
    m_readMark = new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        return {selling::floorSectionsProvider(m_branchId),
                selling::floorTablesProvider(m_branchId), floorOpenTicketsProvider(m_branchId),
                floorTransfersProvider(m_branchId)};
    });
    outer->addWidget(m_readMark);
    m_editor = std::make_unique<FloorEditor>(*this);
    m_frame = std::make_unique<FloorFrame>(*this, *m_editor, outer, t);

    m_clock = new QTimer(this);
    // One tick a minute moves the booking hints on. Ticks while the body is hidden are skipped,
    // and the first one after it is shown again catches up.
    m_clock->setInterval(60000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        m_now = clockNow(m_container);
        apply();
    });
    m_clock->start();

    m_keys = std::make_unique<FloorKeys>(*this, *m_editor);
    // Pending positions are sent as soon as the application leaves the foreground, since it may be
    // suspended or closed before it is active again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    m_geometry->flush();
            });

    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("sell.floor"),
            [this] {
                // No chosen section is stored as an empty string, which restore reads back as
                // none.
                return QVariantMap{{QStringLiteral("branch"), m_branchId},
                                   {QStringLiteral("section"), m_section.value_or(QString())}};
            },
            [this](const state::DashMemo &memo) { restore(memo); }});
    apply();
}

void FloorBody::buildGeometry()
{
    QPointer<FloorBody> self(this);
    const state::StaleMarker floorStale(m_container, stale::floor());
    const auto api = m_container.read(state::apiProvider);
    FloorGeometry::Callbacks callbacks;
    callbacks.writeLayout
        = [api](api::SaveLayoutRequest request,
                std::function<void(QList<api::FloorTable>, std::exception_ptr)> done) {
              // The coroutine lambda captures nothing and takes all it needs as parameters.
              // Parameters are moved into the coroutine's frame, while captures would die with the
              // temporary lambda at the end of this statement, before the awaited answer arrives.
              [](std::shared_ptr<api::DashboardApi> api, api::SaveLayoutRequest request,
                 std::function<void(QList<api::FloorTable>, std::exception_ptr)> done)
                  -> QCoro::Task<> {
                  QList<api::FloorTable> tables;
                  std::exception_ptr failure;
                  try {
                      tables = co_await api->reservations().saveLayout(std::move(request));
                  } catch (...) {
                      // The failure is carried out of the handler as a value, so success and
                      // failure both reach the one done call below; on failure the list is empty.
                      failure = std::current_exception();
                  }
                  done(std::move(tables), failure);
              }(api, std::move(request), std::move(done));
          };
    callbacks.onSaved = floorStale;
    // The body may be gone when the answer comes; the guarded pointer is then null and nothing is
    // called.
    callbacks.onSaveFailed = [self](std::exception_ptr error, bool conflict) {
        if (self)
            self->editor().saveFailed(error, conflict);
    };
    // The page is gone: the failure is told over whatever the window shows now.
    callbacks.onLastSaveFailed
        = [root = m_lastSaveRoot, text = m_lastSaveText](std::exception_ptr) {
              if (*root)
                  kit::DashToast::error(*root, *text);
          };
    callbacks.onChanged = [self] {
        if (self)
            self->apply();
    };
    // The geometry gets its callbacks here, before the editor and the frame exist.
    m_geometry = FloorGeometry::create(m_branchId, std::move(callbacks));
}

FloorBody::~FloorBody()
{
    // The keys go first, so no key press reaches a body or an editor that is being taken down. The
    // window and the text are filled in before dispose, because the callback for a failed last
    // save reads them when the body can no longer be asked. A body that is its own window leaves
    // no window to show the message, so the root stays null.
    m_keys.reset();
    *m_lastSaveRoot = window() != this ? window() : nullptr;
    *m_lastSaveText = m_container.read(state::tProvider)(QStringLiteral("floor.notSaved"));
    m_geometry->dispose();
}

// A memo that does not fit clears the section, which means all areas. Nothing is applied here.
void FloorBody::restore(const state::DashMemo &memo)
{
    const QVariantMap values = memo.values();
    const QString section = values.value(QStringLiteral("section")).toString();
    // Only this branch's remembered area, and only in the scope it was remembered in.
    if (memo.sameScope() && values.value(QStringLiteral("branch")).toString() == m_branchId
        && !section.isEmpty())
        m_section = section;
    else
        m_section.reset();
}

void FloorBody::changed()
{
    // The memory is still null while the constructor builds the parts before it.
    if (m_memory)
        m_memory->rememberNow();
    apply();
}

// Empty both for all areas and for the unassigned tables, as neither is a section with an id;
// callers that must tell them apart need m_section.
std::optional<QString> FloorBody::activeSectionId() const
{
    if (!m_section || *m_section == kUnassigned)
        return std::nullopt;
    return m_section;
}

std::vector<GeoItem> FloorBody::currentGeometry(const QList<api::FloorTable> &tables) const
{
    std::vector<GeoItem> items;
    items.reserve(std::size_t(tables.size()));
    for (const api::FloorTable &table : tables)
        items.push_back(m_geometry->geoOf(table));
    return items;
}

FloorCanvas *FloorBody::canvas() const
{
    return m_frame->canvas();
}

FloorInspector *FloorBody::inspector() const
{
    return m_frame->inspector();
}

TransferQueue *FloorBody::transfers() const
{
    return m_frame->transfers();
}

QString FloorBody::capacityText() const
{
    return m_frame->capacityText();
}

// Leaving the editing mode needs no right, only entering it does.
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
    m_section = section;
    changed();
}

// Keeps the new id together with the section ids known at this moment. With a and b listed and c
// just made, the pair is c with a, b: while the answer is still a, b, applySections keeps c
// although it is not listed. The pair must be set before setSection, whose apply would otherwise
// drop c at once.
void FloorBody::chooseMadeSection(const QString &id)
{
    QStringList listed;
    for (const api::FloorSection &known : m_sections)
        listed.append(known.id);
    m_madeSection = std::make_pair(id, listed);
    setSection(id);
}

void FloorBody::setSelection(const QSet<QString> &ids)
{
    // Ids may stay here while their tables are filtered out; apply picks the visible ones into
    // m_selected, so a table is selected again when it comes back into view.
    m_selection = ids;
    changed();
}

void FloorBody::fit()
{
    m_viewport.fitTo(currentGeometry(m_visible));
}

void FloorBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->applyToolbar();
    m_frame->applyLayout();
    // Laid out a second time once the event loop runs again, when the child layouts have had the
    // chance to settle after the resize.
    QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
        if (self)
            self->m_frame->applyLayout();
    });
}

// Rebuilds the derived state from the start on each pass, and the steps depend on their order:
// sections settle the filter, the synced tables are filtered by it, and selection, capacity and
// fit work on the visible ones.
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
    // Losing the right ends editing at once. The field is set directly, since setEditing would
    // start another apply inside this one.
    if (!m_mayEditLayout)
        m_editing = false;

    applySections(sections.value());
    // A new answer is a new list for the store; the same answer is the same list.
    if (tables.value() != m_tablesValue.value()) {
        // The test compares pointers, not contents, so a pass caused by a tick or a selection
        // hands the geometry the same shared list as before.
        m_tablesValue = tables;
        m_tablesShared = std::make_shared<const QList<api::FloorTable>>(
            tables.value() ? *tables.value() : QList<api::FloorTable>());
    }
    // Before the first answer both pointers are null and the branch above is skipped; the empty
    // list keeps the dereference below valid.
    if (!m_tablesShared)
        m_tablesShared = std::make_shared<const QList<api::FloorTable>>();
    m_geometry->syncTables(m_tablesShared);
    m_all = *m_tablesShared;

    m_visible.clear();
    for (const api::FloorTable &table : m_all) {
        if (!table.isActive)
            continue;
        // Without a chosen section all active tables show. A table with no section id equals no
        // id, so it appears only among all or under unassigned.
        if (m_section) {
            const bool inArea
                = *m_section == kUnassigned ? !table.sectionId : table.sectionId == *m_section;
            if (!inArea)
                continue;
        }
        m_visible.append(table);
    }
    m_selected.clear();
    for (const api::FloorTable &table : m_visible)
        if (m_selection.contains(table.id))
            m_selected.append(table);

    FloorFrameInputs inputs;
    // Only tables and sections hold the plan back; missing tickets or transfers count as empty
    // lists.
    inputs.waiting = state::awaitingFirst(tables) || state::awaitingFirst(sections);
    inputs.tickets = tickets.value() ? *tickets.value() : QList<api::OpenTicketView>();
    inputs.transfers
        = transfers.value() ? transfers.value()->transfers : QList<api::TransferView>();
    inputs.occupants = occupantLabels(inputs.tickets);
    inputs.hints = bookingHints(m_all, m_now, [format](const api::ApiDateTime &at) {
        return format.fmtTime(state::Instant(at));
    });
    const QHash<QString, QString> &occupants = inputs.occupants;
    // Capacity is counted over the visible tables, so it follows the chosen section.
    std::vector<CapacityRow> rows;
    for (const api::FloorTable &table : m_visible) {
        const auto it = occupants.constFind(table.id);
        rows.push_back({it != occupants.constEnd() ? std::optional<QString>(*it) : std::nullopt,
                        table.seats, table.status});
    }
    m_capacity = capacityOf(rows);

    // The plan is refitted when the section or the number of visible tables changes, not on every
    // pass, which would undo the user's own zoom. Seven tables in all areas give "all:7"; a moved
    // table leaves that key alone, an eighth makes it "all:8" and fits again. An empty plan keeps
    // the old key.
    const QString fitKey = m_section.value_or(QStringLiteral("all")) + QLatin1Char(':')
                           + QString::number(m_visible.size());
    if (!m_visible.isEmpty() && fitKey != m_fitKey) {
        m_fitKey = fitKey;
        m_viewport.fitTo(currentGeometry(m_visible), false);
    }
    m_frame->apply(inputs, t, format);
}

void FloorBody::applySections(const QList<api::FloorSection> *answer)
{
    m_sections = answer ? *answer : QList<api::FloorSection>();
    // Equal ordering falls back to the name without regard to case, and full ties keep the order
    // of the answer.
    std::stable_sort(m_sections.begin(), m_sections.end(),
                     [](const api::FloorSection &a, const api::FloorSection &b) {
                         if (a.ordering != b.ordering)
                             return a.ordering < b.ordering;
                         return a.name.toLower() < b.name.toLower();
                     });
    // Without an answer the chosen section is kept, since its absence from an empty list proves
    // nothing.
    if (!m_section || *m_section == kUnassigned || !answer)
        return;
    const bool known = std::any_of(m_sections.begin(), m_sections.end(),
                                   [&](const api::FloorSection &s) { return s.id == *m_section; });
    QStringList listed;
    for (const api::FloorSection &section : m_sections)
        listed.append(section.id);
    // The new area is chosen before the list that has it arrives.
    const bool awaited
        = m_madeSection && m_madeSection->first == *m_section && m_madeSection->second == listed;
    // The wait ends as soon as the list differs from the remembered one or another section is
    // chosen. If the new list has the made section it stays chosen, if not it is dropped below.
    if (!awaited)
        m_madeSection.reset();
    if (!known && !awaited) {
        // Reset without a new apply, as the running one filters the tables only after this. The
        // reset is remembered so that the lost section is not restored later.
        m_section.reset();
        if (m_memory)
            m_memory->rememberNow();
    }
}

FloorPage::FloorPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("floor-page"));
    const state::Translator t = container.read(state::tProvider);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Fits the frame on a wide screen; on a phone the canvas and the side panel below it scroll
    // together as one page.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("floor-scroll"));
    // Lets the content take the width of the view, which matters as sideways scrolling is off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_content);
    layout->addWidget(scroll);
    m_gate = new QWidget;
    auto *gateLayout = new QVBoxLayout(m_gate);
    gateLayout->setContentsMargins(24, 24, 24, 24);
    auto *title = new QLabel(t(QStringLiteral("floor.title")));
    title->setFont(design::DashType::pageTitle().font());
    gateLayout->addWidget(title);
    gateLayout->addWidget(selling::branchRequiredState(t, QStringLiteral("floor.pickBranch"),
                                                       QStringLiteral("armchair")),
                          1);
    column->addWidget(m_gate);
    apply();
}

void FloorPage::apply()
{
    const auto branch = m_watcher.watch(selling::sellBranchIdProvider);
    m_gate->setVisible(!branch);
    // A body is bound to its branch for life, so another branch means a new body. The delete is
    // immediate: it clears the guarded pointer, and the check below can then build the next body
    // in the same pass.
    if (m_body && (!branch || m_body->branchId() != *branch)) {
        // The old branch's body sends its pending positions as it goes.
        delete m_body.data();
    }
    if (branch && !m_body) {
        m_body = new FloorBody(m_container, *branch);
        m_content->layout()->addWidget(m_body);
    }
}

} // namespace velto::floor
