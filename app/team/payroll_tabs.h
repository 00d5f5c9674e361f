// The payroll page's tabs: the payslips of the shown period as a list page, the pay lines with
// their decisions, the salary advances with their cap state, the expense advances of the chosen
// branch, and the earlier periods with the sheet of a settled one's frozen payslips.
#pragma once

#include "team/data/payroll_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace velto::kit {
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::team {

// "10" for 10.0, "12.5" for 12.5.
[[nodiscard]] QString fmtPercentOf(double percent);

class PayslipsTab : public QWidget
{
public:
    PayslipsTab(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator,
                std::function<void(const SlipRow &)> open,
                std::function<void(const SlipRow &)> markPaid, QWidget *parent = nullptr);
    ~PayslipsTab() override;
    [[nodiscard]] kit::DashDataTable *table() const;

private:
    using List = pages::ListPage<SlipRow, QString, std::vector<SlipRow>>;
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    QWidget *m_error = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QString m_key; // the shown period's id
    PayPhase m_phase = PayPhase::Open;
    bool m_run = false;
    QString m_errorShown;
};

class PayLinesTab : public QWidget
{
public:
    explicit PayLinesTab(platform::ProviderContainer &container, QWidget *parent = nullptr);
    // Approves a pending line; nothing while a decision on it is on its way or made.
    void approve(const api::Adjustment &line);
    void reject(const api::Adjustment &line);
    [[nodiscard]] bool deciding(const QString &id) const { return m_deciding.contains(id); }

private:
    void apply();
    [[nodiscard]] QWidget *lineRow(const api::Adjustment &line, bool mayRun, bool mayCreate,
                                   const QString &today);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    // One decision per line: from its press until the read no longer lists it pending.
    QSet<QString> m_deciding;
    QString m_signature;
};

class AdvancesTab : public QWidget
{
public:
    explicit AdvancesTab(platform::ProviderContainer &container, QWidget *parent = nullptr);

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
};

class ExpensesTab : public QWidget
{
public:
    explicit ExpensesTab(platform::ProviderContainer &container, QWidget *parent = nullptr);

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
};

class HistoryTab : public QWidget
{
public:
    // `openSheet` names a settled period's sheet in the page's address.
    HistoryTab(platform::ProviderContainer &container,
               std::function<void(const QString &periodId)> openSheet, QWidget *parent = nullptr);
    // Opens the frozen payslips of a settled period in a side sheet.
    void openHistory(const api::PayrollPeriod &period);

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::function<void(const QString &)> m_openSheet;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
};

// The side sheet of a settled period's frozen payslips; the view records it while it is open.
kit::DashOverlayRoute *showHistorySheet(QWidget *context, platform::ProviderContainer &container,
                                        const api::PayrollPeriod &period);

} // namespace velto::team
