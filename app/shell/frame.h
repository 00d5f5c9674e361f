// The frame around every signed-in page: sidebar, header, offline banner, page and footer on wide
// windows; phone bar, page, bottom bar and a drawer on phones. It carries the app's keyboard
// shortcuts, applies scope parameters of the address and keeps the branch's live stream open.
#pragma once

#include "state/live/branch_realtime.h"

#include "platform/widgets/providers.h"
#include "platform/widgets/router.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QAbstractScrollArea;

namespace velto::kit {
class DashPageRefresh;
}

namespace velto::shell {

class DashSidebar;
class DashFooter;

// The normalised path of a navigation.
[[nodiscard]] inline QString normalizeRoutePathOf(const platform::widgets::RouteState &state)
{
    return platform::normalizeRoutePath(state.location.path());
}

// The Latin letter a shortcut key stands for, also under an Arabic layout; 0 when none.
[[nodiscard]] char shortcutLetter(const QKeyEvent &event);
[[nodiscard]] bool isRefreshShortcut(const QKeyEvent &event);
[[nodiscard]] bool isSidebarShortcut(const QKeyEvent &event);
[[nodiscard]] bool isPaletteShortcut(const QKeyEvent &event);

// Whether the footer shows after a scroll: shown stays while remaining ≤ footer + 1; hidden
// shows when remaining < 1.
[[nodiscard]] bool footerShownAfter(bool shown, double remaining, double footerHeight);

// The warning notice while saved answers are shown.
class DashOfflineBanner : public QWidget
{
public:
    explicit DashOfflineBanner(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    QString m_text;
};

// The alert while the local data file has failed its check: where the queued changes went, and
// that nothing more is kept on this device until the file is moved aside.
class DashStoreAlertBanner : public QWidget
{
public:
    explicit DashStoreAlertBanner(platform::ProviderContainer &container,
                                  QWidget *parent = nullptr);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    QLabel *m_label = nullptr;
};

class DashNotFoundPage : public QWidget
{
public:
    explicit DashNotFoundPage(platform::ProviderContainer &container, QWidget *parent = nullptr);
};

// Shown in place of a page whose build failed; retry builds it again.
class DashCrashPanel : public QWidget
{
public:
    DashCrashPanel(platform::ProviderContainer &container, const QString &details,
                   std::function<void()> retry, QWidget *parent = nullptr);
};

class DashShell : public QWidget, public platform::widgets::ShellFrame
{
public:
    DashShell(platform::ProviderContainer &container, const platform::widgets::RouteState &state,
              QWidget *parent = nullptr);
    ~DashShell() override;

    QWidget *widget() override { return this; }
    void showPage(QWidget *page, const platform::widgets::RouteState &state) override;

    [[nodiscard]] bool isPhoneLayout() const { return m_phone; }
    [[nodiscard]] bool drawerOpen() const;
    void openDrawer();
    void closeDrawer();
    [[nodiscard]] QWidget *page() const { return m_page; }
    [[nodiscard]] DashSidebar *sidebar() const { return m_sidebar; }
    [[nodiscard]] QWidget *header() const { return m_header; }
    [[nodiscard]] QWidget *phoneBar() const { return m_phoneBar; }
    [[nodiscard]] QWidget *bottomBar() const { return m_bottomBar; }
    [[nodiscard]] QWidget *edgeHandle() const { return m_edge; }
    [[nodiscard]] DashFooter *footer() const { return m_footer; }
    // The frame's key handling; answers whether the key was used.
    bool handleKey(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // In a window (or shown on its own): its width decides between the wide and the phone bars.
    [[nodiscard]] bool placed() const;
    void rebuild();
    void rebuildPage();
    void applyLayout();
    void applyScope(const platform::Location &location);
    void watchScroll();
    // Picks the page's scroll area again once the one followed is hidden or deleted.
    void rewatchScroll();
    void updateFooter();
    void placeOverlays();
    // Holds the branch's live stream open, or lets it close.
    void holdLive(bool hold);

    platform::widgets::ProviderWatcher m_watcher;
    platform::widgets::RouteState m_state;
    std::optional<platform::Location> m_lastLocation;
    bool m_phone = false;
    bool m_built = false;
    bool m_warmed = false;
    QString m_language;
    bool m_footerShown = true;
    QPointer<QWidget> m_page;
    // Where pages left wait, hidden, for their deletion.
    QWidget *m_leaving = nullptr;
    QWidget *m_pageSlot = nullptr;
    DashSidebar *m_sidebar = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_phoneBar = nullptr;
    QWidget *m_bottomBar = nullptr;
    QWidget *m_edge = nullptr;
    QWidget *m_drawer = nullptr;
    DashFooter *m_footer = nullptr;
    QPointer<QAbstractScrollArea> m_scroll;
    bool m_rewatchQueued = false;
    kit::DashPageRefresh *m_refresh;
    std::shared_ptr<state::BranchRealtime> m_held;
    // Whether this frame holds m_held: not while set aside behind a page outside the frame.
    bool m_holding = false;
    bool m_aside = false;
    platform::ProviderSubscription m_live;
};

} // namespace velto::shell
