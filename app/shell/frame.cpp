#include "shell/frame.h"

#include "platform/future.h"
#include "shell/bars.h"
#include "shell/brand.h"
#include "shell/frame_warm_up.h"
#include "shell/page_fade.h"
#include "shell/palette.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/sidebar.h"

#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/offline/saved_reads.h"
#include "state/offline/state.h"
#include "state/offline/store_alert.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/toast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::shell {

namespace d = velto::design;

// ---- Keys -------------------------------------------------------------------------------------

char shortcutLetter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_R:
        return 'r';
    case Qt::Key_B:
        return 'b';
    case Qt::Key_K:
        return 'k';
    default:
        break;
    }
    // An Arabic layout gives the Arabic letter of the same key: ق on R, لا on B, ن on K.
    const QString text = event.text();
    const auto key = char32_t(event.key());
    if (key == 0x0642 || text == QStringLiteral("ق"))
        return 'r';
    if (key == 0xFEFB || key == 0x0644 || text == QStringLiteral("لا")
        || text == QStringLiteral("ﻻ"))
        return 'b';
    if (key == 0x0646 || text == QStringLiteral("ن"))
        return 'k';
    // Else the key symbol the platform reports for the physical key.
    switch (event.nativeVirtualKey()) {
    case 'r':
    case 'R':
        return 'r';
    case 'b':
    case 'B':
        return 'b';
    case 'k':
    case 'K':
        return 'k';
    default:
        break;
    }
    return 0;
}

namespace {

// How long a page left keeps its widgets, hidden, before they are deleted: past the next page's
// first frames.
constexpr int kOldPageKeptMs = 100;

bool isKeyDown(const QKeyEvent &event)
{
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat();
}

} // namespace

bool isRefreshShortcut(const QKeyEvent &event)
{
    return isKeyDown(event) && event.modifiers().testFlag(Qt::ControlModifier)
           && shortcutLetter(event) == 'r';
}

bool isSidebarShortcut(const QKeyEvent &event)
{
    const auto mods = event.modifiers();
    return isKeyDown(event)
           && (mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier))
           && shortcutLetter(event) == 'b';
}

bool isPaletteShortcut(const QKeyEvent &event)
{
    const auto mods = event.modifiers();
    return isKeyDown(event)
           && (mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier))
           && shortcutLetter(event) == 'k';
}

bool footerShownAfter(bool shown, double remaining, double footerHeight)
{
    return shown ? remaining <= footerHeight + 1 : remaining < 1;
}

// ---- Offline banner ---------------------------------------------------------------------------

DashOfflineBanner::DashOfflineBanner(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("DashOfflineBanner"));
    setAccessibleDescription(QStringLiteral("live"));
    apply();
}

void DashOfflineBanner::apply()
{
    const auto offline = m_watcher.watch(state::offlineProvider);
    // Offline, it claims saved data only while a read on screen holds some, from its oldest save.
    const auto saved = m_watcher.watch(state::savedReadsProvider).oldestShown();
    if (!offline.savedAt || !saved) {
        m_text.clear();
        setFixedHeight(0);
        hide();
        return;
    }
    const auto t = m_watcher.watch(state::tProvider);
    const auto format = m_watcher.watch(state::formatProvider);
    state::TranslateOptions options;
    const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(*saved);
    options.args["time"] = format.fmtStamp(state::DateValue(instant)).toStdString();
    m_text = t(QStringLiteral("shell.offlineBanner"), options);
    setAccessibleName(m_text);
    setFixedHeight(40);
    show();
    update();
}

void DashOfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::of(this);
    painter.fillRect(rect(), colors.warningSoft);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? width() - 32 : 16, height() / 2.0 - 8, 16, 16);
    d::paintVeltoIcon(painter, icon, QStringLiteral("wifi.slash"), colors.warning, Qt::transparent,
                      rtl);
    painter.setFont(d::DashType::small().font());
    painter.setPen(colors.text);
    const QRectF text = QRectF(rect()).adjusted(rtl ? 16 : 40, 0, rtl ? -40 : -16, 0);
    painter.drawText(
        text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
        QFontMetrics(painter.font()).elidedText(m_text, Qt::ElideRight, int(text.width())));
}

// ---- Store alert ------------------------------------------------------------------------------

DashStoreAlertBanner::DashStoreAlertBanner(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("DashStoreAlertBanner"));
    setAccessibleDescription(QStringLiteral("alert"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFont(d::DashType::small().font());
    row->addWidget(m_label);
    apply();
}

QString DashStoreAlertBanner::text() const
{
    return m_label->text();
}

void DashStoreAlertBanner::apply()
{
    const auto alert = m_watcher.watch(state::storeAlertProvider);
    if (!alert) {
        m_label->clear();
        hide();
        return;
    }
    const auto t = m_watcher.watch(state::tProvider);
    QString text;
    if (alert->exportPath.isEmpty()) {
        text = t(QStringLiteral("shell.storeAlertUnsaved"));
    } else {
        state::TranslateOptions options;
        // A path keeps its left-to-right order inside Arabic text.
        options.args["path"] = (QChar(0x2066) + alert->exportPath + QChar(0x2069)).toStdString();
        text = t(QStringLiteral("shell.storeAlert"), options);
    }
    m_label->setText(text);
    setAccessibleName(text);
    show();
    update();
}

void DashStoreAlertBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), d::VeltoColors::of(this).dangerSoft);
}

// ---- Not found and crash ----------------------------------------------------------------------

DashNotFoundPage::DashNotFoundPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashNotFoundPage"));
    const auto t = container.read(state::tProvider);
    auto *home
        = new kit::DashButton(tx(t, QStringLiteral("notFound.home"), QStringLiteral("Home")));
    home->setObjectName(QStringLiteral("not-found-home"));
    home->setVariant(kit::DashButtonVariant::Outline);
    home->setIcon(QStringLiteral("house"));
    home->setAction([&container] { container.read(dashRouterProvider)->go(QStringLiteral("/")); });
    prefetchOnIntent(home, QStringLiteral("/"));
    auto *panel = new kit::DashEmptyState(t(QStringLiteral("notFound.title")),
                                          t(QStringLiteral("notFound.body")),
                                          QStringLiteral("compass"), home, false, this);
    panel->setMaximumWidth(640);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel);
}

DashCrashPanel::DashCrashPanel(platform::ProviderContainer &container, const QString &details,
                               std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashCrashPanel"));
    setToolTip(details);
    const auto t = container.read(state::tProvider);
    auto *button = new kit::DashButton(t(QStringLiteral("errors.boundaryRetry")));
    button->setVariant(kit::DashButtonVariant::Outline);
    button->setAction(std::move(retry));
    auto *panel = new kit::DashEmptyState(t(QStringLiteral("errors.boundaryTitle")),
                                          t(QStringLiteral("errors.boundaryDescription")),
                                          QStringLiteral("alert-triangle"), button, false, this);
    panel->setMaximumWidth(640);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel);
}

// ---- Shell ------------------------------------------------------------------------------------

namespace {

// The drawer: a scrim over the frame with the sidebar at the start edge.
class Drawer : public QWidget
{
public:
    Drawer(QWidget *parent, std::function<void()> close)
        : QWidget(parent)
        , m_close(std::move(close))
    {
        setObjectName(QStringLiteral("shell-drawer"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), d::VeltoColors::of(this).scrim());
    }
    void mousePressEvent(QMouseEvent *) override { m_close(); }

private:
    std::function<void()> m_close;
};

QCoro::Task<void> refreshPage(QPointer<DashShell> shell, platform::ProviderContainer *container,
                              std::function<void()> finished)
{
    state::RefetchOutcome outcome;
    try {
        auto cache = container->read(state::queryCacheProvider);
        outcome = co_await cache->refetchActive(*container);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    finished();
    if (outcome.failure && shell)
        kit::DashToast::error(
            shell, state::errorMessage(outcome.failure, container->read(state::tProvider)));
}

} // namespace

DashShell::DashShell(platform::ProviderContainer &container,
                     const platform::widgets::RouteState &state, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { rebuild(); })
    , m_state(state)
{
    setObjectName(QStringLiteral("DashShell"));
    QPointer<DashShell> self(this);
    auto *c = &container;
    m_refresh = new kit::DashPageRefresh(
        [self, c](std::function<void()> finished) {
            platform::runDetached(refreshPage(self, c, std::move(finished)), "refresh the page");
        },
        this);
    qApp->installEventFilter(this);
    m_live = container.listen(
        state::branchRealtimeProvider,
        [this](const std::shared_ptr<state::BranchRealtime> *,
               const std::shared_ptr<state::BranchRealtime> &next) {
            if (m_held == next)
                return;
            if (m_held && m_holding)
                m_held->release();
            m_holding = false;
            m_held = next;
            holdLive(!m_aside);
        },
        platform::ListenOptions::firingImmediately());
    rebuild();
}

DashShell::~DashShell()
{
    // The page's scroll area dies with the children, after this shell is no longer one: it must
    // not call back into it.
    if (m_scroll)
        m_scroll->disconnect(this);
    m_refresh->dispose();
    if (m_held && m_holding)
        m_held->release();
}

void DashShell::holdLive(bool hold)
{
    if (!m_held)
        return;
    if (hold && !m_holding)
        m_held->hold();
    else if (!hold && m_holding)
        m_held->release();
    else if (!hold && !m_held->stopped() && m_held->holders() == 0)
        // Made (another branch picked) while the frame is aside: it waits closed too.
        m_held->stop();
    m_holding = hold;
}

bool DashShell::drawerOpen() const
{
    return m_drawer != nullptr && m_drawer->isVisible();
}

void DashShell::openDrawer()
{
    if (!m_phone)
        return;
    if (m_drawer == nullptr) {
        m_drawer = new Drawer(this, [this] { closeDrawer(); });
        // Built again on each opening, so it reveals the current page.
    }
    // The old one stays a child until it is deleted: nameless, it is not the one placed over the
    // window's height, which the new one had stood at its size hint beside.
    for (auto *old : m_drawer->findChildren<DashSidebar *>(QStringLiteral("drawer-sidebar"),
                                                           Qt::FindDirectChildrenOnly)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto *sidebar = new DashSidebar(
        m_watcher.container(), normalizeRoutePathOf(m_state), false, true,
        [this] { closeDrawer(); }, m_drawer);
    sidebar->setObjectName(QStringLiteral("drawer-sidebar"));
    sidebar->show();
    m_drawer->show();
    m_drawer->raise();
    placeOverlays();
}

void DashShell::closeDrawer()
{
    if (m_drawer != nullptr)
        m_drawer->hide();
}

bool DashShell::placed() const
{
    return parentWidget() != nullptr || isVisible();
}

void DashShell::rebuild()
{
    const bool collapsed = m_watcher.watch(sidebarCollapsedProvider);
    const auto t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const bool relanguaged = m_built && t.language() != m_language;
    m_language = t.language();
    // Not yet in a window, the frame cannot know its width: the bars are built once it is, rather
    // than for the width of a loose widget and again for the window's.
    if (!m_built && !placed())
        return;
    const bool phone
        = kit::DashBreakpoints::isPhoneWidth(window() != nullptr ? window()->width() : width());
    if (!m_built || phone != m_phone) {
        m_phone = phone;
        m_built = true;
        applyLayout();
    }
    // Pages take their texts when they are built: another language builds the page again, as
    // opening it would, so nothing stays in the old one.
    if (relanguaged)
        rebuildPage();
    if (m_sidebar != nullptr)
        m_sidebar->setCollapsed(collapsed);
    placeOverlays();
}

void DashShell::rebuildPage()
{
    if (!m_page)
        return;
    const auto router = m_watcher.container().read(dashRouterProvider);
    const auto *shown = router ? router->shown() : nullptr;
    if (shown == nullptr || shown->state.pageKey != m_state.pageKey)
        return;
    // The error page comes with a frame of its own; this frame only needs its page again.
    showPage(shown->route != nullptr ? router->buildPage(*shown)
                                     : new DashNotFoundPage(m_watcher.container()),
             shown->state);
}

void DashShell::applyLayout()
{
    auto &container = m_watcher.container();
    // Keep the page across the switch.
    if (m_page)
        m_page->setParent(nullptr);
    delete layout();
    for (auto *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The frame's own entrance fade outlives the switch.
        if (dynamic_cast<PageFade *>(child) != nullptr)
            continue;
        child->hide();
        child->deleteLater();
    }
    m_sidebar = nullptr;
    m_header = m_phoneBar = m_bottomBar = m_edge = m_drawer = nullptr;
    // The holder of the pages left behind went with the rest: the next one left makes another.
    m_leaving = nullptr;
    m_footer = nullptr;
    const QString path = normalizeRoutePathOf(m_state);

    m_pageSlot = new QWidget(this);
    m_pageSlot->setObjectName(QStringLiteral("page-slot"));
    PageFade::markPagePlace(m_pageSlot);
    auto *slotLayout = new QVBoxLayout(m_pageSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(0);
    kit::DashPageRefresh::install(m_pageSlot, m_refresh);

    if (m_phone) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_phoneBar = new DashPhoneBar(container, this);
        column->addWidget(m_phoneBar);
        column->addWidget(new DashOfflineBanner(container, this));
        column->addWidget(new DashStoreAlertBanner(container, this));
        column->addWidget(m_pageSlot, 1);
        m_bottomBar = new DashBottomBar(
            container, path, [this] { openDrawer(); }, this);
        column->addWidget(m_bottomBar);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_sidebar = new DashSidebar(container, path, container.read(sidebarCollapsedProvider),
                                    false, {}, this);
        row->addWidget(m_sidebar);
        auto *content = new QWidget(this);
        content->setObjectName(QStringLiteral("shell-content"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_header = new DashHeader(container, content);
        column->addWidget(m_header);
        column->addWidget(new DashOfflineBanner(container, content));
        column->addWidget(new DashStoreAlertBanner(container, content));
        column->addWidget(m_pageSlot, 1);
        m_footer = new DashFooter(container, content);
        column->addWidget(m_footer);
        row->addWidget(content, 1);
        m_edge = new SidebarEdge(container, this);
    }
    if (m_page) {
        slotLayout->addWidget(m_page);
        m_page->show();
    }
    m_footerShown = true;
    watchScroll();
    placeOverlays();
    if (auto *fade = PageFade::of(this))
        fade->raise();
}

void DashShell::placeOverlays()
{
    if (m_edge != nullptr && m_sidebar != nullptr) {
        const int at = m_sidebar->isCollapsed() ? 56 : 256;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_edge->setGeometry(rtl ? width() - at - 8 : at, 0, 8, height());
        m_edge->raise();
    }
    if (m_drawer != nullptr) {
        m_drawer->setGeometry(rect());
        if (auto *sidebar = m_drawer->findChild<DashSidebar *>(QStringLiteral("drawer-sidebar"))) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            sidebar->setGeometry(rtl ? width() - 288 : 0, 0, 288, height());
        }
    }
}

void DashShell::showPage(QWidget *page, const platform::widgets::RouteState &state)
{
    if (m_page && m_page != page) {
        m_page->hide();
        // Gone in a turn of its own once the next page has had its first frames: deleted in the
        // turn after the navigation, a long page's widgets going made the next page's open one
        // run longer. Meanwhile it waits outside the page slot, in a hidden holder of its own.
        if (!m_leaving) {
            m_leaving = new QWidget(this);
            m_leaving->setObjectName(QStringLiteral("shell-leaving-pages"));
            m_leaving->hide();
        }
        m_page->setParent(m_leaving);
        QTimer::singleShot(kOldPageKeptMs, m_page.data(), &QObject::deleteLater);
    }
    m_page = page;
    // Set aside, the frame closes the branch's live stream: nothing behind the page outside it
    // reads the events, and the stream, opened again with the frame, resumes from its last event.
    m_aside = page == nullptr;
    holdLive(!m_aside);
    if (page == nullptr) {
        // Set aside while a page outside the frame shows: the bars stay as they are for the next
        // page, which brings its own address.
        closeDrawer();
        watchScroll();
        return;
    }
    const bool moved = !m_lastLocation || *m_lastLocation != state.location;
    m_state = state;
    if (page != nullptr) {
        // A frame that fades in brings its first page with it: one fade, not two.
        if (PageFade::of(this) != nullptr)
            delete PageFade::of(page);
        if (m_pageSlot != nullptr) {
            m_pageSlot->layout()->addWidget(page);
            page->show();
        } else {
            // Kept until the bars are built, which place it in their page slot.
            page->setParent(this);
            page->hide();
        }
    }
    const QString path = normalizeRoutePathOf(state);
    if (m_sidebar != nullptr)
        m_sidebar->setPath(path);
    if (auto *bar = dynamic_cast<DashBottomBar *>(m_bottomBar))
        bar->setPath(path);
    if (moved) {
        m_lastLocation = state.location;
        m_footerShown = true;
        QPointer<DashShell> self(this);
        auto *c = &m_watcher.container();
        const auto location = state.location;
        QTimer::singleShot(0, this, [self, c, location] {
            if (!self)
                return;
            c->notifier(state::shellPathProvider).set(normalizeRoutePathOf(self->m_state));
            if (location.queryValue(QStringLiteral("branchId"))
                || location.queryValue(QStringLiteral("preset")))
                self->applyScope(location);
        });
    }
    watchScroll();
    updateFooter();
}

void DashShell::applyScope(const platform::Location &location)
{
    auto &container = m_watcher.container();
    auto &scope = container.notifier(state::scopeProvider);
    if (const auto branch = location.queryValue(QStringLiteral("branchId"))) {
        const std::optional<QString> wanted
            = branch->isEmpty() ? std::nullopt : std::optional<QString>(*branch);
        if (wanted != container.read(state::scopeProvider).branchId)
            platform::runDetached(scope.setBranch(wanted), "change the branch");
    }
    const auto preset = state::presetFromWire(location.queryValue(QStringLiteral("preset")));
    if (!preset)
        return;
    if (*preset == state::ScopePreset::Custom) {
        const auto from = location.queryValue(QStringLiteral("from"));
        const auto to = location.queryValue(QStringLiteral("to"));
        if (from && to)
            platform::runDetached(scope.setCustomRange(*from, *to), "set the period");
        return;
    }
    if (*preset != container.read(state::scopeProvider).preset)
        platform::runDetached(scope.setPreset(*preset), "set the period");
}

void DashShell::watchScroll()
{
    if (m_scroll) {
        m_scroll->verticalScrollBar()->disconnect(this);
        m_scroll->disconnect(this);
    }
    // The page's scroll area in use: a page that replaces its loading skeleton hides the
    // skeleton's, and the footer then follows the one that took its place.
    m_scroll = nullptr;
    if (m_page) {
        const auto areas = m_page->findChildren<QAbstractScrollArea *>();
        for (QAbstractScrollArea *area : areas)
            if (!area->isHidden() && area->isVisibleTo(m_page)) {
                m_scroll = area;
                break;
            }
        if (!m_scroll && !areas.isEmpty())
            m_scroll = areas.front();
    }
    if (m_scroll) {
        connect(m_scroll, &QObject::destroyed, this, [this] { rewatchScroll(); });
        auto *bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { updateFooter(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { updateFooter(); });
    }
}

void DashShell::updateFooter()
{
    if (m_footer == nullptr)
        return;
    double remaining = 0;
    if (m_scroll) {
        const auto *bar = m_scroll->verticalScrollBar();
        remaining = std::max(0, bar->maximum() - bar->value());
    }
    const double footerHeight = m_footer->isVisible() ? m_footer->height() : 0;
    const bool shown = footerShownAfter(m_footerShown, remaining, footerHeight);
    m_footerShown = shown;
    m_footer->setVisible(shown);
}

bool DashShell::handleKey(QKeyEvent *event)
{
    if (!isVisible())
        return false;
    auto &container = m_watcher.container();
    if (isRefreshShortcut(*event)) {
        m_refresh->refresh();
        return true;
    }
    if (isSidebarShortcut(*event)) {
        if (m_phone) {
            if (drawerOpen())
                closeDrawer();
            else
                openDrawer();
        } else {
            platform::runDetached(container.notifier(sidebarCollapsedProvider).toggle(),
                                  "fold the sidebar");
        }
        return true;
    }
    if (isPaletteShortcut(*event)) {
        if (isDashCommandPaletteOpen())
            closeDashCommandPalette();
        else
            showDashCommandPalette(this);
        return true;
    }
    return false;
}

void DashShell::rewatchScroll()
{
    if (m_rewatchQueued)
        return;
    m_rewatchQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rewatchQueued = false;
        watchScroll();
        updateFooter();
    });
}

bool DashShell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_scroll)
        rewatchScroll();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        // One delivery per key: the event reaches the focus widget and then its parents.
        auto *key = static_cast<QKeyEvent *>(event);
        if (QApplication::focusWidget() == nullptr ? watched == window()
                                                   : watched == QApplication::focusWidget()) {
            if (handleKey(key))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DashShell::event(QEvent *event)
{
    // Placed in a window or shown: the bars for its width. The type comes first: the children
    // made in the constructor's list send theirs before the flags below them are set.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show
         || event->type() == QEvent::Polish)
        && !m_built)
        rebuild();
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && !m_warmed) {
        m_warmed = true;
        if (PageFade *fade = PageFade::of(this); fade != nullptr && fade->opacity() <= 0)
            paintAheadWhileHidden(
                this, fade, {m_sidebar, m_header, m_footer, m_phoneBar, m_bottomBar}, m_pageSlot);
    }
    return handled;
}

void DashShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool phone
        = kit::DashBreakpoints::isPhoneWidth(window() != nullptr ? window()->width() : width());
    if (!m_built || phone != m_phone) {
        m_phone = phone;
        m_built = true;
        applyLayout();
    }
    placeOverlays();
    updateFooter();
}

void DashShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), d::VeltoColors::of(this).canvas);
}

} // namespace velto::shell
