// The payroll at "/staff/payroll": the current pay period (or an older one still to settle) with
// its phase as three steps, the people still lacking a salary, its four figures and its
// payslips, and the approval that moves an open period on.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/payroll_queries.h"
#include "team/payroll_steps.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class AddressPanel;
class ReadMarkLine;
class ShownRead;
} // namespace velto::pages

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

class SulvaneRefreshButton;

class PayrollBody : public QWidget
{
public:
    PayrollBody(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator,
                QWidget *parent = nullptr);
    ~PayrollBody() override;

    [[nodiscard]] kit::DashButton *approveButton() const { return m_approve; }
    [[nodiscard]] QWidget *tabContent() const { return m_tabContent; }
    void approve();
    // Asks for the reason, then sends the period back to draft; never after a payslip was paid
    // by hand.
    void reopen();
    void markPaid(const SlipRow &row);
    // The pay lists workbook; those with an unknown pay method are named in a warning.
    [[nodiscard]] QCoro::Task<> exportLists();
    [[nodiscard]] pages::ListExport *payLists() const { return m_payLists; }
    void saveCsv();
    void resumed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    [[nodiscard]] int statColumns() const;
    [[nodiscard]] QWidget *buildStats(const PayrollShown &shown);
    void addBanners(const PayrollShown &shown);
    void applyTab(const state::Translator &t, PayrollTab tab);
    void warmTab(PayrollTab tab);
    // The reads whose figures are on screen: the period's, and the open tab's own.
    [[nodiscard]] std::vector<pages::ShownRead> shownReads() const;
    // Whether the selected tab's own read (the open history sheet's, on that tab) is loading.
    [[nodiscard]] bool tabReadLoading(const PayrollView &view);
    // A failed refresh of the older period's payslips is told while it is shown.
    void listenOlder(const OlderKey &key);
    // A period of the history that is settled (its sheet, not the payslips tab), by id.
    [[nodiscard]] std::optional<api::PayrollPeriod> settledPeriod(const QString &id) const;
    kit::DashOverlayRoute *openSlipPanel(const QString &employeeId);
    [[nodiscard]] QWidget *buildNotice(const QString &title, const QString &body, QWidget *action,
                                       const QString &name, bool warning);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume;
    SulvaneRefreshButton *m_refresh = nullptr;
    QWidget *m_phase = nullptr; // holds the phase pill
    kit::DashButton *m_approve = nullptr;
    kit::DashButton *m_reopen = nullptr;
    pages::ListExport *m_payLists = nullptr;
    kit::DashButton *m_csv = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    QVBoxLayout *m_tabHolder = nullptr;
    QWidget *m_tabContent = nullptr;
    QString m_tabSignature;
    pages::ReadMarkLine *m_readMark = nullptr;
    std::unique_ptr<pages::AddressPanel> m_slip;
    std::unique_ptr<pages::AddressPanel> m_history; // a settled period's frozen payslips
    QSet<QString> m_listenedOlder;
    int m_statColumns = 0;
    // The figures have counted up once; cards made again for new figures show them at once.
    bool m_statsCounted = false;
    QLabel *m_subtitle = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
};

[[nodiscard]] QWidget *payrollPage(platform::ProviderContainer &container,
                                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   QWidget *parent);

} // namespace velto::team
