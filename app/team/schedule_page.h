// The schedule at "/staff/schedule": one branch's week of people by days, Saturday first, with
// the week bar that moves between weeks and publishes a draft, and the open shifts of each day
// posted and cancelled from the grid. Shown to users who may read the schedule.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/schedule_panels.h"
#include "team/data/schedule_roster.h"

#include "kit/live_region.h"

#include "platform/async_value.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class QVBoxLayout;

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class ReadMarkLine;
class ShownRead;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashPageScaffold;
class DashPinnedScroller;
class DashSelect;
} // namespace velto::kit

namespace velto::team {

class ScheduleCoverageCard;
class ScheduleFairnessCard;
class SulvaneRefreshButton;

// The page body; SchedulePage wraps it in the team page gate.
class ScheduleView : public QWidget
{
public:
    ScheduleView(platform::ProviderContainer &container,
                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 QWidget *parent = nullptr);
    ~ScheduleView() override;

    [[nodiscard]] const QString &week() const { return m_week; }
    // The branch shown: the scope's, else the one picked here, else the first loaded one.
    [[nodiscard]] std::optional<QString> branch() const;
    [[nodiscard]] kit::DashPinnedScroller *grid() const { return m_grid; }
    [[nodiscard]] kit::DashButton *publishButton() const { return m_publish; }
    [[nodiscard]] SulvaneRefreshButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] bool inFlight(const QString &key) const { return m_inFlight.contains(key); }
    [[nodiscard]] bool coverageShown() const { return m_coverage; }
    [[nodiscard]] kit::DashButton *coverageToggle() const { return m_coverageToggle; }

    void goToWeek(const QString &weekStart);
    void pickBranch(const QString &branchId);
    // Asks, then publishes the shown week.
    void publish();
    void postOpen(const QString &date, const api::WorkShiftBrief &shift);
    // Asks, then cancels the open shift.
    void cancelOpen(const api::OpenShift &shift);
    void resumed();
    // Shows or hides the coverage card (remembered).
    void toggleCoverage();
    // Asks first when accepting a recurring-pattern suggestion.
    void decide(const api::Suggestion &suggestion, bool accept);
    // "holiday" or "dismissed".
    void decideHoliday(const api::HolidayView &holiday, const QString &decision);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void rebuild(const QString &signature);
    // The week's grid from the indexed answer, else its skeleton, failure or empty state.
    void buildMain(QVBoxLayout *column, const platform::AsyncValue<api::RosterView> &roster,
                   const std::exception_ptr &indexFailure, const api::RosterView *indexedAnswer,
                   const RosterIndex &index);
    // The parts under the week, made again whole.
    void buildBelow();
    // Makes them now, or once the page's entrance is over when they are out of view until then.
    void buildBelowWhenDue();
    // Whether the parts under the week would start inside the page's view.
    [[nodiscard]] bool belowInView() const;
    // The reads whose figures the page shows: the week's, the coming weeks', and those of the
    // suggestions, coverage and fairness the user may see.
    [[nodiscard]] std::vector<pages::ShownRead> shownReads() const;
    // The shown branch when the user may read the schedule.
    [[nodiscard]] std::optional<QString> resolvedBranch() const;
    // The holidays of the coming weeks, then those of the shown week, one per date.
    [[nodiscard]] QList<api::HolidayView> mergedHolidays() const;
    void warmWeek(const QString &branchId, const QString &week);
    void run(const QString &key, std::function<QCoro::Task<>()> action, const QString &successKey);
    // Says a "YYYY-MM-DD" date in the current format, each date formatted once per format.
    [[nodiscard]] std::function<QString(const QString &)> dateLabels();
    [[nodiscard]] QWidget *buildWeekBar(const api::RosterView *roster, const RosterIndex &index,
                                        const QString &today);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_week;
    std::optional<QString> m_branch;
    bool m_coverage = false;
    // Actions under way by key: a second press of the same action is ignored until it ends.
    QSet<QString> m_inFlight;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    QString m_signature;
    // What the parts under the week were last made for. They are made on a zero timer, which
    // runs on a later turn of the loop than the week's, where a queued call would run in the same.
    QString m_belowSignature;
    QTimer m_belowDue;
    // The entrance the parts under the week wait for, and whether they still wait.
    QPointer<QObject> m_awaitedEntrance;
    bool m_belowWaits = false;
    std::unordered_set<ScheduleRosterKey> m_refreshListened;
    std::unordered_set<ScheduleSuggestionsKey> m_suggestionsListened;
    SulvaneRefreshButton *m_refresh = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    kit::DashSelect *m_branchSelect = nullptr;
    kit::DashPageScaffold *m_scaffold = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_shown = nullptr;
    QWidget *m_below = nullptr;
    kit::DashPinnedScroller *m_grid = nullptr;
    kit::DashButton *m_publish = nullptr;
    // The week bar's hint, told when a rebuild changes its words.
    kit::DashLiveRegion m_weekHint;
    // Whether the grid and panels were last built for a phone; none before the first build.
    std::optional<bool> m_builtPhone;
    // The banner of a branch with no work shifts, told when a rebuild brings it.
    kit::DashLiveRegion m_noBlocksSaid;
    kit::DashButton *m_coverageToggle = nullptr;
    std::shared_ptr<QHash<QString, QString>> m_dateLabels;
    QString m_dateLabelsOf;
    QPointer<ScheduleCoverageCard> m_coverageCard;
    QPointer<ScheduleFairnessCard> m_fairnessCard;
};

// The schedule page: the gate ("hr.schedule.read") around the view.
[[nodiscard]] QWidget *schedulePage(platform::ProviderContainer &container,
                                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                    QWidget *parent);

} // namespace velto::team
