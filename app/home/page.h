// The home dashboard at "/": the route guard that hides it from attendance-only organisations,
// and the page with its greeting, scope line and sections in their order, the trend and the
// payment mix side by side from 1024 pixels on.
#pragma once

#include "home/data/home_queries.h"

#include "platform/widgets/providers.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashPageScaffold;
}

namespace velto::pages {
class FirstFrame;
}

namespace velto::home {

class HomeBranchPerformanceCard;
class HomeDeliverySection;
class HomeEqualRow;
class HomeKeepBuildingCard;
class HomeKpiStrip;
class HomeMarginWatchCard;
class HomeOpenTillsCard;
class HomePaymentMixCard;
class HomeReveal;
class HomeRevenueTrendCard;

// From this window width the trend and the payment mix share a row.
inline constexpr int kHomeWideFrom = 1024;

// Whether the organisation's modules show the home page: the list must have loaded; "pos" shows
// it, attendance ("sulvane") alone hides it.
[[nodiscard]] bool homeShown(bool loaded, bool failed, const QList<QString> &modules);

class HomePage : public QWidget
{
public:
    explicit HomePage(platform::ProviderContainer &container, QWidget *parent = nullptr);

    [[nodiscard]] kit::DashPageScaffold *scaffold() const { return m_scaffold; }
    [[nodiscard]] HomeRevenueTrendCard *trendCard() const { return m_trend; }
    [[nodiscard]] HomePaymentMixCard *paymentCard() const { return m_payments; }
    [[nodiscard]] HomeBranchPerformanceCard *branchCard() const { return m_branches; }
    [[nodiscard]] HomeKpiStrip *kpiStrip() const { return m_kpis; }
    [[nodiscard]] HomeOpenTillsCard *openTillsCard() const { return m_tills; }
    [[nodiscard]] HomeKeepBuildingCard *keepBuildingCard() const { return m_nudge; }
    [[nodiscard]] bool wide() const { return m_wide; }
    [[nodiscard]] QString greeting() const;
    // Whether a card still waits for its turn to build.
    [[nodiscard]] bool holding() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void arrange();
    void applyGreeting();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashPageScaffold *m_scaffold = nullptr;
    QWidget *m_subtitle = nullptr;
    QPointer<QWidget> m_scopeLine; // a HomeScopeLine
    QColor m_scopeColor;           // the scope line's muted colour when made
    QVBoxLayout *m_column = nullptr;
    QVBoxLayout *m_kpiColumn = nullptr;
    HomeKeepBuildingCard *m_nudge = nullptr;
    HomeKpiStrip *m_kpis = nullptr;
    HomeOpenTillsCard *m_tills = nullptr;
    HomeRevenueTrendCard *m_trend = nullptr;
    HomePaymentMixCard *m_payments = nullptr;
    HomeReveal *m_trendReveal = nullptr;
    HomeReveal *m_paymentReveal = nullptr;
    QWidget *m_pair = nullptr;
    QPointer<QWidget> m_pairContent;
    HomeBranchPerformanceCard *m_branches = nullptr;
    HomeMarginWatchCard *m_margin = nullptr;
    HomeDeliverySection *m_delivery = nullptr;
    // The strip's figures wait for the page's first frame, which its entrance shows none of.
    pages::FirstFrame *m_firstFrame = nullptr;
    bool m_wide = false;
    bool m_arranged = false;
};

// What "/" shows: nothing until the modules are known, then the page or nothing; when their read
// failed, what failed with its retry.
class HomeRoute : public QWidget
{
public:
    explicit HomeRoute(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] HomePage *page() const { return m_page; }
    [[nodiscard]] QWidget *modulesError() const { return m_modulesError; }
    // Shown in the page's place while no organisation is chosen (platform support signed in).
    [[nodiscard]] QWidget *pickOrg() const { return m_pickOrg; }

private:
    void update();
    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout;
    QPointer<HomePage> m_page;
    QPointer<QWidget> m_modulesError;
    QString m_modulesErrorShown;
    QPointer<QWidget> m_pickOrg;
    QString m_pickOrgLanguage;
    // The page's build waits for the loop to rest when the run is already busy (the sign-in's
    // answer and the frame's build before it).
    QTimer *m_buildLater;
    bool m_rested = false;
};

} // namespace velto::home
