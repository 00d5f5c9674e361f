// The profitability tab: the margin ledger of the scope's branch (or all branches) and period,
// against today's costs or the costs at sale, with its three figures, the margin target in force,
// the rows as a table (filtered by class and by signals, exported as shown) or as the
// popularity/margin quadrant, and each signal's card leading to its fix or a decision; beside
// the ledger, the repricing and decisions tabs.
#pragma once

#include "reports/fin_export.h"

#include "api/client/insights.h"

#include "platform/async_value.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::kit {
class DashDataTable;
class DashExportButton;
class DashLedgerStrip;
struct DashPageHeaderSpec;
class DashSegmentedControl;
class DashSelect;
class DashSwitch;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
} // namespace velto::pages

namespace velto::reports {

class FinTargetEditor;

// The profitability view's own tabs, under the financial report's tab; stored and named by
// `profitabilityTabName`, any other stored text reading as the ledger.
enum class ProfitabilityTab { Ledger, Repricing, Decisions };
[[nodiscard]] QString profitabilityTabName(ProfitabilityTab tab);
[[nodiscard]] ProfitabilityTab profitabilityTabFrom(QStringView name);

class ProfitabilityView : public QWidget
{
public:
    ProfitabilityView(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    ~ProfitabilityView() override;

    [[nodiscard]] kit::DashDataTable *ledger() const { return m_table; }
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    [[nodiscard]] kit::DashExportButton *ledgerExport() const;
    [[nodiscard]] pages::ListExport *ledgerExporter() const { return m_export; }
    [[nodiscard]] FinTargetEditor *targetEditor() const { return m_target; }
    [[nodiscard]] QWidget *quadrant() const { return m_quadrant; }
    [[nodiscard]] const QList<api::MarginLedgerRow> &shownRows() const { return *m_rows; }
    [[nodiscard]] int posting() const { return m_posting; }
    [[nodiscard]] kit::DashTabStrip *innerTabs() const { return m_innerTabs; }
    [[nodiscard]] ProfitabilityTab innerTab() const { return m_innerTab; }
    // The repricing or decisions tab when one shows, else null.
    [[nodiscard]] QWidget *innerView() const { return m_innerView; }

    void setBasis(bool current);
    void setFlaggedOnly(bool flagged);
    void setClassFilter(const std::optional<QString> &klass);
    void setQuadrant(bool quadrant);
    void setInnerTab(ProfitabilityTab tab);
    void warmInnerTab(ProfitabilityTab tab);
    // A decision on a row's signal; "acted" also opens where the signal is fixed.
    void decide(const api::MarginLedgerRow &row, const api::Signal &signal, const QString &action,
                std::function<void()> done = {});
    void fix(const api::MarginLedgerRow &row, const api::Signal &signal);

private:
    [[nodiscard]] FinSheets ledgerSheets() const;
    // Takes the ledger's export button out of a body about to go.
    void keepExport();
    void apply();
    void restore(const QVariantMap &values);
    void buildHeader(const QString &orgId, const std::optional<QString> &branchId,
                     const api::MarginLedgerReport *report, bool waiting);
    void addHeader(kit::DashPageHeaderSpec spec);
    void buildLedger(const platform::AsyncValue<api::MarginLedgerReport> &value);
    // The three figures: item sales, gross margin and the gap to the target.
    void applyStrip(const api::MarginLedgerReport *report, bool waiting);
    void buildQuadrant(const platform::AsyncValue<api::MarginLedgerReport> &value);
    void bindColumns(double targetPct);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    bool m_current = false;
    bool m_flagged = false;
    bool m_quadrantMode = false;
    std::optional<QString> m_class;
    ProfitabilityTab m_innerTab = ProfitabilityTab::Ledger;
    QString m_tabsLanguage;
    int m_posting = 0;
    std::shared_ptr<QList<api::MarginLedgerRow>> m_rows;
    QString m_headerSignature;
    QString m_bodySignature;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_headerBox = nullptr;
    kit::DashLedgerStrip *m_strip = nullptr;
    QWidget *m_note = nullptr;
    QVBoxLayout *m_bodyBox = nullptr;
    kit::DashDataTable *m_table = nullptr;
    // The ledger's export, the view's across the bodies it rebuilds.
    pages::ListExport *m_export = nullptr;
    FinTargetEditor *m_target = nullptr;
    QWidget *m_quadrant = nullptr;
    kit::DashTabStrip *m_innerTabs = nullptr;
    QWidget *m_innerView = nullptr;
};

} // namespace velto::reports
