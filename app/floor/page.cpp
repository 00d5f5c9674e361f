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

api::ApiDateTime clockNow(platform::ProviderContainer &container)
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        container.read(platform::clockProvider)->now());
}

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
            taken.insert(label);
            api::CreateFloorTableRequest request;
            request.branchId = branchId;
            request.label = label;
            request.seats = table.seats;
            request.shape = table.shape;
            request.width = table.w;
            request.height = table.h;
            request.rotation = table.rot;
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
    if (body)
        body->setSelection(created);
}

} // namespace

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
    m_now = clockNow(container);

    QPointer<FloorBody> self(this);
    const state::StaleMarker floorStale(container, stale::floor());
    const auto api = container.read(state::apiProvider);
    FloorGeometry::Callbacks callbacks;
    callbacks.writeLayout
        = [api](api::SaveLayoutRequest request,
                std::function<void(QList<api::FloorTable>, std::exception_ptr)> done) {
              [](std::shared_ptr<api::DashboardApi> api, api::SaveLayoutRequest request,
                 std::function<void(QList<api::FloorTable>, std::exception_ptr)> done)
                  -> QCoro::Task<> {
                  QList<api::FloorTable> tables;
                  std::exception_ptr failure;
                  try {
                      tables = co_await api->reservations().saveLayout(std::move(request));
                  } catch (...) {
                      failure = std::current_exception();
                  }
                  done(std::move(tables), failure);
              }(api, std::move(request), std::move(done));
          };
    callbacks.onSaved = floorStale;
    callbacks.onSaveFailed = [self](std::exception_ptr error, bool conflict) {
        if (self)
            self->saveFailed(error, conflict);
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
    m_geometry = FloorGeometry::create(m_branchId, std::move(callbacks));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(t(QStringLiteral("floor.title")));
    title->setFont(design::DashType::pageTitle().font());
    title->setObjectName(QStringLiteral("floor-title"));
    header->addWidget(title, 1);
    m_saveIndicator = new SaveIndicator;
    m_saveIndicator->hide();
    header->addWidget(m_saveIndicator);
    auto *zoomOut
        = toolButton(QStringLiteral("minus"), t(QStringLiteral("floor.zoomOut")),
                     QStringLiteral("floor-zoom-out"), [this] { m_viewport.zoomBy(0.8); });
    auto *fitButton = toolButton(QStringLiteral("maximize-2"), t(QStringLiteral("floor.fit")),
                                 QStringLiteral("floor-fit"), [this] { fit(); });
    auto *zoomIn = toolButton(QStringLiteral("plus"), t(QStringLiteral("floor.zoomIn")),
                              QStringLiteral("floor-zoom-in"), [this] { m_viewport.zoomBy(1.25); });
    for (auto *button : {zoomOut, fitButton, zoomIn}) {
        button->setVariant(kit::DashButtonVariant::Outline);
        header->addWidget(button);
    }
    m_lock = new kit::DashButton;
    m_lock->setObjectName(QStringLiteral("floor-lock"));
    m_lock->setAction([this] { setEditing(!m_editing); });
    header->addWidget(m_lock);
    outer->addLayout(header);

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
    add->setAction([this] { addTable(); });
    tools->addWidget(add);
    tools->addWidget(divider());
    m_undo = toolButton(QStringLiteral("undo-2"), t(QStringLiteral("floor.undo")),
                        QStringLiteral("floor-undo"), [this] { m_geometry->undo(); });
    m_redo = toolButton(QStringLiteral("redo-2"), t(QStringLiteral("floor.redo")),
                        QStringLiteral("floor-redo"), [this] { m_geometry->redo(); });
    // Undo points back against the reading direction, so the two arrows trade places in Arabic.
    m_undo->setDirectionalIcon({QStringLiteral("undo-2"), QStringLiteral("redo-2")});
    m_redo->setDirectionalIcon({QStringLiteral("redo-2"), QStringLiteral("undo-2")});
    tools->addWidget(m_undo);
    tools->addWidget(m_redo);
    tools->addWidget(divider());
    m_alignH = toolButton(QStringLiteral("align-horizontal-justify-center"),
                          t(QStringLiteral("floor.alignH")), QStringLiteral("floor-align-h"),
                          [this] { align(FloorAlignment::HCenter); });
    m_alignV = toolButton(QStringLiteral("align-vertical-justify-center"),
                          t(QStringLiteral("floor.alignV")), QStringLiteral("floor-align-v"),
                          [this] { align(FloorAlignment::VCenter); });
    m_distribute = toolButton(QStringLiteral("arrow-left-right"), t(QStringLiteral("floor.spaceH")),
                              QStringLiteral("floor-distribute"), [this] { distribute(); });
    tools->addWidget(m_alignH);
    tools->addWidget(m_alignV);
    tools->addWidget(m_distribute);
    tools->addWidget(divider());
    m_copy = toolButton(QStringLiteral("copy"), t(QStringLiteral("floor.copy")),
                        QStringLiteral("floor-copy"), [this] { copy(); });
    m_delete = toolButton(QStringLiteral("trash-2"), t(QStringLiteral("common.delete")),
                          QStringLiteral("floor-delete"), [this] { deleteSelection(); });
    tools->addWidget(m_copy);
    tools->addWidget(m_delete);
    tools->addStretch(1);
    m_hint = new QLabel(t(QStringLiteral("floor.hint")));
    m_hint->setFont(design::DashType::small().font());
    QPalette hintPalette = m_hint->palette();
    hintPalette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    m_hint->setPalette(hintPalette);
    tools->addWidget(m_hint);
    frameColumn->addWidget(m_toolbar);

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
    FloorCanvas::Callbacks canvasCallbacks;
    canvasCallbacks.onSelect = [this](QSet<QString> ids) { setSelection(ids); };
    canvasCallbacks.onGestureStart = [this] { m_geometry->beginGesture(); };
    canvasCallbacks.onGeometry = [this](std::vector<GeoItem> items) { m_geometry->setGeo(items); };
    canvasCallbacks.onWarm = [this](const QString &id) {
        state::DashPrefetcher(m_container).warm(floorTableHistoryProvider(id));
    };
    m_canvas = new FloorCanvas(m_viewport, std::move(canvasCallbacks));
    m_canvas->setAccessibleName(t(QStringLiteral("floor.canvasAria")));
    m_stack->addWidget(m_canvas);
    m_empty = new QWidget;
    new QVBoxLayout(m_empty);
    m_stack->addWidget(m_empty);
    areaLayout->addWidget(m_stack, 1);

    m_legend = new FloorOverlay(statusLegend(t), m_canvasArea);
    m_legend->setObjectName(QStringLiteral("floor-legend-box"));
    m_capacityLabel = new QLabel;
    m_capacityLabel->setFont(design::DashType::small().font());
    m_capacityLabel->setObjectName(QStringLiteral("floor-capacity"));
    m_capacityBox = new FloorOverlay(m_capacityLabel, m_canvasArea);
    m_capacityBox->setObjectName(QStringLiteral("floor-capacity-box"));
    m_split->addWidget(m_canvasArea, 1);

    auto *sideScroll = new QScrollArea;
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setObjectName(QStringLiteral("floor-side"));
    auto *sideHolder = new QWidget;
    auto *sideColumn = new QVBoxLayout(sideHolder);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    m_inspector = new FloorInspector(container);
    sideColumn->addWidget(m_inspector);
    m_queue = new TransferQueue(container);
    sideColumn->addWidget(m_queue);
    sideColumn->addStretch(1);
    sideScroll->setWidget(sideHolder);
    m_side = sideScroll;
    m_sideContent = sideHolder;
    m_split->addWidget(m_side);
    frameColumn->addWidget(splitHolder, 1);
    frame->setChild(inner);
    outer->addWidget(frame, 1);

    m_clock = new QTimer(this);
    m_clock->setInterval(60000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        m_now = clockNow(m_container);
        apply();
    });
    m_clock->start();

    qApp->installEventFilter(this);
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
                return QVariantMap{{QStringLiteral("branch"), m_branchId},
                                   {QStringLiteral("section"), m_section.value_or(QString())}};
            },
            [this](const state::DashMemo &memo) { restore(memo); }});
    apply();
}

FloorBody::~FloorBody()
{
    qApp->removeEventFilter(this);
    *m_lastSaveRoot = window() != this ? window() : nullptr;
    *m_lastSaveText = m_container.read(state::tProvider)(QStringLiteral("floor.notSaved"));
    m_geometry->dispose();
}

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
    if (m_memory)
        m_memory->rememberNow();
    apply();
}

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

QString FloorBody::capacityText() const
{
    return m_capacityLabel->text();
}

void FloorBody::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));
    const auto tables = m_watcher.watch(selling::floorTablesProvider(m_branchId));
    const auto tickets = m_watcher.watch(floorOpenTicketsProvider(m_branchId));
    const auto transfers = m_watcher.watch(floorTransfersProvider(m_branchId));

    m_sections = sections.value() ? *sections.value() : QList<api::FloorSection>();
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
    if (!m_tablesShared)
        m_tablesShared = std::make_shared<const QList<api::FloorTable>>();
    m_geometry->syncTables(m_tablesShared);
    m_all = *m_tablesShared;

    if (m_section && *m_section != kUnassigned && sections.value()) {
        const bool known
            = std::any_of(m_sections.begin(), m_sections.end(),
                          [&](const api::FloorSection &s) { return s.id == *m_section; });
        QStringList listed;
        for (const api::FloorSection &section : m_sections)
            listed.append(section.id);
        // The new area is chosen before the list that has it arrives.
        const bool awaited = m_madeSection && m_madeSection->first == *m_section
                             && m_madeSection->second == listed;
        if (!awaited)
            m_madeSection.reset();
        if (!known && !awaited) {
            m_section.reset();
            if (m_memory)
                m_memory->rememberNow();
        }
    }

    m_visible.clear();
    for (const api::FloorTable &table : m_all) {
        if (!table.isActive)
            continue;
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

    const QList<api::OpenTicketView> ticketList
        = tickets.value() ? *tickets.value() : QList<api::OpenTicketView>();
    const QHash<QString, QString> occupants = occupantLabels(ticketList);
    const QHash<QString, BookingHint> hints
        = bookingHints(m_all, m_now, [format](const api::ApiDateTime &at) {
              return format.fmtTime(state::Instant(at));
          });
    std::vector<CapacityRow> rows;
    for (const api::FloorTable &table : m_visible) {
        const auto it = occupants.constFind(table.id);
        rows.push_back({it != occupants.constEnd() ? std::optional<QString>(*it) : std::nullopt,
                        table.seats, table.status});
    }
    m_capacity = capacityOf(rows);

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
    const FloorSaveState saveState = m_geometry->state();
    m_saveIndicator->setVisible(m_editing && saveState != FloorSaveState::Idle);
    if (m_saveIndicator->isVisibleTo(this))
        m_saveIndicator->setState(saveState, t);
    applyChips(t);
    applyToolbar();

    const bool waiting = state::awaitingFirst(tables) || state::awaitingFirst(sections);
    if (waiting) {
        m_stack->setCurrentWidget(m_loading);
    } else if (!m_visible.isEmpty()) {
        m_stack->setCurrentWidget(m_canvas);
    } else {
        const QString emptyShown = t.language() + QString::number(m_editing);
        if (emptyShown != m_emptyShown) {
            m_emptyShown = emptyShown;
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
                t(m_editing ? QStringLiteral("floor.emptyEditing") : QStringLiteral("floor.empty")),
                {}, QStringLiteral("armchair"), action);
            empty->setObjectName(QStringLiteral("floor-empty"));
            m_empty->layout()->addWidget(empty);
        }
        m_stack->setCurrentWidget(m_empty);
    }

    FloorCanvas::Inputs inputs;
    inputs.tables = m_visible;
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

    FloorInspector::Spec inspector;
    inspector.selected = m_selected;
    inspector.sections = m_sections;
    inspector.editing = m_editing;
    inspector.geoOf
        = [geometry = m_geometry](const api::FloorTable &table) { return geometry->geoOf(table); };
    inspector.rotate = [this](double degrees) { rotate(degrees); };
    inspector.control = selling::customerSheetControl(this, m_container);
    inspector.adoptToken = [geometry = std::weak_ptr<FloorGeometry>(m_geometry)](
                               const QString &id, const api::ApiDateTime &at) {
        if (const auto store = geometry.lock())
            (void)store->adoptToken(id, at);
    };
    if (m_selected.size() == 1)
        inspector.ticket = liveTicketOf(ticketList, m_selected.front().id);
    m_inspector->apply(std::move(inspector));
    m_queue->apply(transfers.value() ? transfers.value()->transfers : QList<api::TransferView>(),
                   m_all, m_sections);
    // After the side panel took its new content: on a phone it stands at that content's height.
    applyLayout();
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
    QStringList shown{t.language(), m_section.value_or(QString()), QString::number(m_editing),
                      QString::number(unassigned), QString::number(chosen.has_value())};
    for (const api::FloorSection &section : m_sections)
        shown << section.id << section.name;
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
    for (const api::FloorSection &section : m_sections) {
        const QString id = section.id;
        chip(
            section.name, m_section == id, [this, id] { setSection(id); },
            QStringLiteral("floor-area-") + id);
    }
    if (unassigned)
        chip(
            t(QStringLiteral("floor.unassigned")), m_section == kUnassigned,
            [this] { setSection(kUnassigned); }, QStringLiteral("floor-area-unassigned"));
    if (!m_editing)
        return;
    chip(
        t(QStringLiteral("floor.addSection")), false, [this] { editSection(std::nullopt); },
        QStringLiteral("floor-add-section"), QStringLiteral("plus"));
    if (!chosen)
        return;
    auto *more = new kit::DashIconButton(QStringLiteral("chevron-down"),
                                         t(QStringLiteral("floor.sectionActions")));
    more->setObjectName(QStringLiteral("floor-section-actions"));
    more->setVariant(kit::DashButtonVariant::Ghost);
    kit::DashMenuItem rename;
    rename.label = t(QStringLiteral("floor.renameSection"));
    rename.icon = QStringLiteral("pencil");
    QPointer<FloorBody> self(this);
    const api::FloorSection section = *chosen;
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
    const QWidget *top = window();
    m_hint->setVisible(top && top->width() >= 1024);
}

void FloorBody::applyLayout()
{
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
        m_canvasArea->setFixedHeight(int((top ? top->height() : 800) * 0.45));
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
        if (self)
            self->applyLayout();
    });
}

void FloorBody::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    changed();
}

void FloorBody::setSection(const std::optional<QString> &section)
{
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
    m_viewport.fitTo(currentGeometry(m_visible));
}

void FloorBody::align(FloorAlignment alignment)
{
    const auto moved = alignItems(currentGeometry(m_selected), alignment);
    if (moved.empty())
        return;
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
    for (GeoItem &item : turned)
        item.rot = normalizeAngle(item.rot + degrees);
    m_geometry->setGeo(turned);
}

void FloorBody::nudge(double dx, double dy, bool fine)
{
    if (!m_editing || m_selected.isEmpty())
        return;
    m_geometry->beginGesture();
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
            self->m_madeSection = std::make_pair(id, listed);
            self->setSection(id);
        },
        section);
}

void FloorBody::removeSection(const api::FloorSection &section)
{
    const state::Translator t = m_container.read(state::tProvider);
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
    const QString id = section.id;
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (self && result && result->toBool())
            runDeleteSection(self, &self->m_container, id);
    });
}

void FloorBody::deleteSelection()
{
    if (!m_editing || m_selected.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    QStringList ids;
    for (const api::FloorTable &table : m_selected)
        ids << table.id;
    auto *confirm = kit::showDashConfirm(
        this, countText(t, QStringLiteral("floor.deleteTitle"), ids.size()),
        t(QStringLiteral("floor.deleteBody")), t(QStringLiteral("common.delete")), {}, true);
    QPointer<FloorBody> self(this);
    confirm->onFinished([self, ids](const std::optional<QVariant> &result) {
        if (self && result && result->toBool())
            runDeleteTables(self, &self->m_container, ids);
    });
}

void FloorBody::copy()
{
    if (m_selected.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<CopiedTable> copied;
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
    const auto tables = parseClipboard(clipboard->text());
    if (!tables)
        return;
    QSet<QString> taken;
    for (const api::FloorTable &table : m_all)
        taken.insert(table.label);
    const FloorView &view = m_viewport.view();
    const QSizeF size = m_viewport.size();
    const QPointF anchor(snapTo(true, view.x + size.width() / view.zoom / 2),
                         snapTo(true, view.y + size.height() / view.zoom / 2));
    runPaste(QPointer<FloorBody>(this), &m_container, m_branchId, activeSectionId(), *tables, taken,
             anchor);
}

bool FloorBody::typing(const QWidget *receiver) const
{
    // The key's own receiver counts as much as the focus: a key sent to a field is typing.
    if (receiver && receiver != QApplication::focusWidget() && typing(nullptr))
        return true;
    for (const QWidget *widget = receiver ? receiver : QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget)
            || qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
    }
    return false;
}

bool FloorBody::topmost() const
{
    return kit::DashOverlayLayer::of(const_cast<FloorBody *>(this))->count() == 0;
}

bool FloorBody::viewMovedSinceFormFit() const
{
    return m_viewport.view() != m_formFitView;
}

bool FloorBody::eventFilter(QObject *watched, QEvent *event)
{
    // After a change of form the canvas takes its new size in steps as the layouts settle, each
    // after this filter: fit after each while the window keeps the size that changed the form.
    // A later resize of the window is the user's and keeps their view; so does any later size of
    // the canvas (a side panel opening) once the user has panned or zoomed.
    if (watched == m_canvas && event->type() == QEvent::Resize && m_refitForForm) {
        m_refitForForm = window()->size() == m_formWindowSize && !viewMovedSinceFormFit();
        if (m_refitForForm)
            QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
                if (!self || !self->m_refitForForm || self->m_visible.isEmpty())
                    return;
                if (self->viewMovedSinceFormFit()) {
                    self->m_refitForForm = false;
                    return;
                }
                self->fit();
                self->m_formFitView = self->m_viewport.view();
            });
    }
    // The side panel's content changed its size on its own (a table's history came in).
    if (watched == m_sideContent && event->type() == QEvent::LayoutRequest
        && kit::DashBreakpoints::isPhone(this))
        QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
            if (self)
                self->applyLayout();
        });
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        if (typing(static_cast<QWidget *>(watched)))
            return false;
        return onKey(static_cast<QKeyEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool FloorBody::onKey(QKeyEvent *event)
{
    if (!isVisible() || !topmost() || typing(nullptr))
        return false;
    int key = event->key();
    // Under another keyboard layout the letter keys answer with their own letters.
    if (key > 0xFF) {
        const quint32 native = event->nativeVirtualKey();
        if ((native >= 'a' && native <= 'z') || (native >= 'A' && native <= 'Z'))
            key = int(QChar(char16_t(native)).toUpper().unicode());
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        switch (key) {
        case Qt::Key_E:
            setEditing(!m_editing);
            return true;
        case Qt::Key_Z:
            if (modifiers & Qt::ShiftModifier)
                m_geometry->redo();
            else
                m_geometry->undo();
            return true;
        case Qt::Key_Y:
            m_geometry->redo();
            return true;
        case Qt::Key_C:
            copy();
            return true;
        case Qt::Key_V:
            paste();
            return true;
        case Qt::Key_A: {
            QSet<QString> all;
            for (const api::FloorTable &table : m_visible)
                all.insert(table.id);
            setSelection(all);
            return true;
        }
        default:
            break;
        }
    }
    const bool fine = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        m_viewport.zoomBy(1.25);
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        m_viewport.zoomBy(0.8);
        return true;
    case Qt::Key_0:
        fit();
        return true;
    case Qt::Key_Escape:
        setSelection({});
        return false;
    case Qt::Key_Left:
        nudge(-1, 0, fine);
        return true;
    case Qt::Key_Right:
        nudge(1, 0, fine);
        return true;
    case Qt::Key_Up:
        nudge(0, -1, fine);
        return true;
    case Qt::Key_Down:
        nudge(0, 1, fine);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelection();
        return true;
    default:
        return false;
    }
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
    options.onAction = [self, floorStale] {
        if (self)
            self->m_geometry->reload();
        floorStale();
    };
    kit::DashToast::show(this, message, std::move(options));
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
