// The work shifts page at "/staff/shifts": the organisation's work shifts with their hours,
// badges and days, deleted by those who may, and below them the roster of who works which shift
// each weekday.
#pragma once

#include "pages/resume_clock.h"

#include "api/client/staff_shifts.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashSectionHeader;
} // namespace velto::kit

namespace velto::team {

class ShiftRosterGrid;
class SulvaneRefreshButton;

// The subtitle of a shift's row: hours and length, next day, grace, overtime, branch, days and
// the days with hours of their own, joined with " · ".
struct ShiftRowTexts
{
    QString title;
    QString subtitle;
    QString icon;
    bool overCap = false;
    bool inactive = false;
};

class WorkShiftsPage : public QWidget
{
public:
    WorkShiftsPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);

    [[nodiscard]] ShiftRosterGrid *roster() const { return m_roster; }
    [[nodiscard]] SulvaneRefreshButton *refreshButton() const { return m_refresh; }
    // The texts of a shift's row as the page shows them now.
    [[nodiscard]] ShiftRowTexts rowTexts(const api::WorkShift &shift) const;
    // Whether the user may edit or delete the shift.
    [[nodiscard]] bool mayEdit(const api::WorkShift &shift) const;
    [[nodiscard]] bool mayDelete(const api::WorkShift &shift) const;
    // Asks, then deletes the shift.
    void remove(const api::WorkShift &shift);
    // Opens the work shift dialog for the shift, or for a new one.
    void open(const std::optional<api::WorkShift> &shift);
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    void resumed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashButton *m_new = nullptr;
    kit::DashSectionHeader *m_section = nullptr;
    QWidget *m_listHost = nullptr;
    QWidget *m_list = nullptr;
    ShiftRosterGrid *m_roster = nullptr;
    QString m_signature;
    // Whether the rows were built for a phone's width (their pills on a line of their own).
    bool m_builtPhone = false;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
};

} // namespace velto::team
