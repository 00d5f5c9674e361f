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

    buildGeometry();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(12);

    buildHeader(outer, t);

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

void FloorBody::buildGeometry()
{
    QPointer<FloorBody> self(this);
    const state::StaleMarker floorStale(m_container, stale::floor());
    const auto api = m_container.read(state::apiProvider);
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
}

void FloorBody::buildHeader(QVBoxLayout *outer, const state::Translator &t)
{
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
}

void FloorBody::buildToolbar(QVBoxLayout *frameColumn, const state::Translator &t)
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
}

void FloorBody::buildSplit(QVBoxLayout *frameColumn, const state::Translator &t)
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
    FloorCanvas::Callbacks canvasCallbacks;
    canvasCallbacks.onSelect = [this](QSet<QString> ids) { setSelection(ids); };
    canvasCallbacks.onGestureStart = [this] { m_geometry->beginGesture(); };
    canvasCallbacks.onGeometry = [this](std::vector<GeoItem> items) { m_geometry->setGeo(items); };
    canvasCallbacks.onWarm = [this](const QString &id) {
        state::DashPrefetcher(m_container)
            .warm(floorTableHistoryProvider(FloorHistoryKey{id, {}, {}}));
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
    m_inspector = new FloorInspector(m_container);
    sideColumn->addWidget(m_inspector);
    m_queue = new TransferQueue(m_container);
    sideColumn->addWidget(m_queue);
    sideColumn->addStretch(1);
    sideScroll->setWidget(sideHolder);
    m_side = sideScroll;
    m_sideContent = sideHolder;
    m_split->addWidget(m_side);
    frameColumn->addWidget(splitHolder, 1);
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
