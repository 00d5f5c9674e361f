// The loyalty report at "/reports/loyalty": behind the report gate, on the report scaffold, three
// tabs over the scope's branch and period (the members' behaviour, the campaigns' returns, the
// outstanding balance week by week), the tab remembered; it reads only and exports nothing.
#pragma once

#include "pages/report_page.h"
#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/routes/tab_key.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace velto::kit {
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

namespace velto::reports {

[[nodiscard]] shell::DashRoute loyaltyReportRoute();

// One tab's view of the scope's answer; the body is remade when what it shows changes.
class LoyaltyTabView : public QWidget
{
public:
    LoyaltyTabView(platform::ProviderContainer &container, state::DashTabId tab,
                   QWidget *parent = nullptr);

    [[nodiscard]] QWidget *body() const { return m_body; }

private:
    void apply();
    [[nodiscard]] QWidget *overview(QString &shape);
    [[nodiscard]] QWidget *campaigns(QString &shape);
    [[nodiscard]] QWidget *liability(QString &shape);

    platform::ProviderContainer &m_container;
    state::DashTabId m_tab;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QPointer<QWidget> m_body;
    kit::DashLedgerStrip *m_strip = nullptr;
};

class LoyaltyReportPage : public QWidget
{
public:
    LoyaltyReportPage(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    ~LoyaltyReportPage() override;

    // Null behind the gate.
    [[nodiscard]] pages::ReportPage *report() const { return m_report; }
    [[nodiscard]] QWidget *content() const { return m_content; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QWidget *m_content = nullptr;
    QPointer<pages::ReportPage> m_report;
};

} // namespace velto::reports
