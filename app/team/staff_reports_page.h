// The staff reports at "/staff/reports" on the report scaffold: attendance per employee, labour
// cost against sales, payroll periods and advances over a range of days, one tab each (the route's
// tab table says which tab needs which right and module), with summary cards and tables that save
// as CSV. The range and tab are remembered under "team.reports".
#pragma once

#include "pages/read_mark.h"
#include "pages/resume_clock.h"
#include "team/data/staff_reports.h"
#include "team/staff_reports_tabs.h"

#include "kit/dates.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/routes/route_tabs.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashDateRangeField;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class ReportPage;
} // namespace velto::pages

namespace velto::team {

class ReportTabView;
class ReportTable;
class SulvaneRefreshButton;

using StaffReportTab = state::DashTabKey<state::tabs::StaffReports>;

// One tab's view over one range: its read, watched while it shows, its cards and tables, the
// refresh toast of a failed read and the reload on coming back to the front.
class StaffReportTabBody : public QWidget
{
public:
    // `onLoading` is told whether the tab's read is loading after each change.
    StaffReportTabBody(platform::ProviderContainer &container, StaffReportTab tab,
                       std::pair<QString, QString> range, std::function<void(bool)> onLoading,
                       QWidget *parent = nullptr);

    // None while the range runs backwards, or before the page's first frame is out.
    [[nodiscard]] ReportTabView *tabView() const { return m_tabView; }
    // Whether the cards and tables still wait for the page's first frame.
    [[nodiscard]] bool held() const;
    void resumed();

private:
    void apply();

    platform::ProviderContainer &m_container;
    StaffReportTab m_tab;
    std::pair<QString, QString> m_range;
    std::function<void(bool)> m_onLoading;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume;
    std::function<void()> m_invalidate; // the shown read
    platform::ProviderSubscription m_failureListen;
    QString m_contentKey;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    ReportTabView *m_tabView = nullptr;
    pages::FirstFrame *m_frame = nullptr;
};

class StaffReportsPage : public QWidget
{
public:
    explicit StaffReportsPage(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~StaffReportsPage() override;

    // The range shown now ("YYYY-MM-DD" both) and the tab shown (none while none shows).
    [[nodiscard]] const std::pair<QString, QString> &range() const { return m_shownRange; }
    [[nodiscard]] state::DashTabId shownTab() const;
    [[nodiscard]] kit::DashTabStrip *tabStrip() const;
    [[nodiscard]] kit::DashDateRangeField *rangeField() const { return m_rangeField; }
    [[nodiscard]] StaffReportTabBody *tabBody() const { return m_body; }
    // The shown tab's cards and tables; none while the range runs backwards or no tab shows.
    [[nodiscard]] ReportTabView *tabView() const;

    void chooseRange(const QDate &from, const QDate &to);
    void selectTab(const state::DashTabId &tab);

private:
    void apply();
    [[nodiscard]] std::pair<QString, QString> shownRangeNow();
    [[nodiscard]] QWidget *tabBody(StaffReportTab tab);
    [[nodiscard]] QWidget *rangeLine();
    void fillRangeField();
    // What the tab shows for the range.
    [[nodiscard]] std::vector<pages::ShownRead> reads(StaffReportTab tab, const QString &from,
                                                      const QString &to);
    void setLoading(bool readLoading);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<std::pair<QString, QString>> m_chosenRange;
    std::pair<QString, QString> m_shownRange;
    qint64 m_startDay = 1;
    bool m_settingsLoading = false;
    bool m_readLoading = false;
    pages::ReportPage *m_report = nullptr;
    QPointer<SulvaneRefreshButton> m_refresh;
    QPointer<kit::DashDateRangeField> m_rangeField;
    QPointer<StaffReportTabBody> m_body;
    std::optional<StaffReportTab> m_bodyTab; // the tab m_body shows
};

// Cards above one or more report tables, each table kept (with its search and sort) while the
// same tab and range stay shown.
class ReportTabView : public QWidget
{
public:
    ReportTabView(platform::ProviderContainer &container, std::function<void()> retry,
                  QWidget *parent = nullptr);
    // The branch and days of the tab's query, which its tables' files are named by.
    void setCover(state::ExportCover cover);
    void setContent(ReportTabContent content, const ReportReadState &state);
    [[nodiscard]] const std::vector<ReportTable *> &tables() const { return m_tables; }
    [[nodiscard]] QWidget *cards() const { return m_cards; }

private:
    platform::ProviderContainer &m_container;
    std::function<void()> m_retry;
    std::optional<state::ExportCover> m_cover;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_cards = nullptr;
    QString m_cardsSignature;
    std::vector<ReportTable *> m_tables;
};

[[nodiscard]] QWidget *staffReportsPage(platform::ProviderContainer &container, QWidget *parent);

} // namespace velto::team
