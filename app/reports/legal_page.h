// The legal report at "/reports/legal", on the report scaffold: the tabs of the organisation's
// modules and the user's rights, the remembered tab, the tax tab with its six figures, and the nine
// audit trails by reason and by who did them (the deduction corrections with their history),
// each exported as the workbook of what is on screen.
#pragma once

#include "reports/data/legal.h"
#include "shell/area.h"

#include "api/client/reports_audit.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/routes/tab_key.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashTabStrip;
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

namespace velto::reports {

[[nodiscard]] shell::DashRoute legalReportRoute();

class LegalTaxView : public QWidget
{
public:
    // `shown` hears the report on screen (null while none), which the export writes.
    explicit LegalTaxView(platform::ProviderContainer &container,
                          std::function<void(const api::TaxReport *)> shown = {},
                          QWidget *parent = nullptr);

private:
    void apply();

    platform::widgets::ProviderWatcher m_watcher;
    std::function<void(const api::TaxReport *)> m_shown;
    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
    QString m_builtFor;
};

// An audit trail: how many events and their sum, by reason and by who did them.
class LegalAuditView : public QWidget
{
public:
    // `exportable` hears whether the trail on screen has anything to export.
    LegalAuditView(platform::ProviderContainer &container, LegalTab tab,
                   std::function<void(bool)> exportable = {}, QWidget *parent = nullptr);

private:
    void apply();

    platform::widgets::ProviderWatcher m_watcher;
    LegalTab m_tab;
    std::function<void(bool)> m_exportable;
    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
    QString m_builtFor;
};

class LegalReportPage : public QWidget
{
public:
    LegalReportPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QWidget *parent = nullptr);
    ~LegalReportPage() override;

    [[nodiscard]] state::DashTabId shownTab() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] QWidget *tabView() const;
    void selectTab(const state::DashTabId &tab);
    void runExport(bool excel);

private:
    void runExport(const LegalTab &tab, bool excel, std::function<void()> done);
    [[nodiscard]] std::optional<api::AuditReport> auditOnScreen(const LegalTab &trail) const;

    platform::ProviderContainer &m_container;
    pages::ReportPage *m_report = nullptr;
    // The tax report on screen, which the export writes; none while it has not come.
    std::optional<api::TaxReport> m_tax;
};

} // namespace velto::reports
