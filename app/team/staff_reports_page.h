// The staff reports at "/staff/reports": attendance per employee, labour cost against sales,
// payroll periods and advances over a range of days, one tab each, with summary cards and
// tables that save as CSV. The range and tab are remembered under "team.reports".
#pragma once

#include "pages/resume_clock.h"
#include "team/data/staff_reports.h"
#include "team/staff_reports_tabs.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace velto::kit {
class DashDateRangeField;
class DashTabStrip;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
}

namespace velto::team {

class ReportTabView;
class ReportTable;
class SulvaneRefreshButton;

class StaffReportsBody : public QWidget
{
public:
    explicit StaffReportsBody(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~StaffReportsBody() override;

    // The range shown now ("YYYY-MM-DD" both), the tabs allowed and the tab shown.
    [[nodiscard]] const std::pair<QString, QString> &range() const { return m_shownRange; }
    [[nodiscard]] const QStringList &tabs() const { return m_tabKeys; }
    [[nodiscard]] const std::optional<QString> &shownTab() const { return m_shownTab; }
    [[nodiscard]] ReportTabView *tabView() const { return m_tabView; }
    [[nodiscard]] kit::DashDateRangeField *rangeField() const { return m_rangeField; }
    [[nodiscard]] kit::DashTabStrip *tabStrip() const { return m_tabStrip; }

    void chooseRange(const QDate &from, const QDate &to);
    void chooseTab(const QString &tab);
    void resumed();

private:
    void apply();
    void showContent(const QString &key, QWidget *content);
    // Watches the tab's read and shows it; answers whether it is loading.
    bool showTab(const QString &tab, const ReportQuery &query);
    [[nodiscard]] std::pair<QDate, QDate> defaultRange(qint64 startDay, const QDate &today) const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume;
    std::unique_ptr<state::DashRememberedState> m_memory;

    std::optional<std::pair<QString, QString>> m_chosenRange;
    std::optional<QString> m_chosenTab;
    std::pair<QString, QString> m_shownRange;
    QStringList m_tabKeys;
    std::optional<QString> m_shownTab;
    std::function<void()> m_invalidate; // the shown tab's read
    platform::ProviderSubscription m_failureListen;
    QString m_contentKey;
    QString m_tabsSignature;

    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashDateRangeField *m_rangeField = nullptr;
    kit::DashTabStrip *m_tabStrip = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    ReportTabView *m_tabView = nullptr;
};

// Cards above one or more report tables, each table kept (with its search and sort) while the
// same tab and range stay shown.
class ReportTabView : public QWidget
{
public:
    // `cover`: the branch and days of the tab's query, which its tables' files are named by.
    ReportTabView(platform::ProviderContainer &container, std::function<void()> retry,
                  state::ExportCover cover, QWidget *parent = nullptr);
    void setContent(ReportTabContent content, const ReportReadState &state);
    [[nodiscard]] const std::vector<ReportTable *> &tables() const { return m_tables; }
    [[nodiscard]] QWidget *cards() const { return m_cards; }

private:
    platform::ProviderContainer &m_container;
    std::function<void()> m_retry;
    state::ExportCover m_cover;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_cards = nullptr;
    QString m_cardsSignature;
    std::vector<ReportTable *> m_tables;
};

// The page behind the team page gate: for users who may read attendance or payroll.
[[nodiscard]] QWidget *staffReportsPage(platform::ProviderContainer &container, QWidget *parent);

} // namespace velto::team
