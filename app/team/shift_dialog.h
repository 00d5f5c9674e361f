// The dialog in which a manager creates or edits a work shift, on its declared form
// (team/data/shift_form.h): its name, branch, hours, weekdays, grace and break, overtime and
// check-in settings (these under "More settings"), on the form host. The problems show under their
// fields after the first save attempt (a problem opens the folded section holding it); the host
// sends one save at a time, puts a refusal under its field, refills an untouched form from a newer
// record and asks before dropping edits; the success names the shift.
#pragma once

#include "team/data/shift_form.h"

#include "pages/form_dialog.h"

#include "api/client/branches.h"
#include "api/client/staff_shifts.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::pages {
class FormLines;
} // namespace velto::pages

namespace velto::kit {
class DashChoiceChip;
class DashDisclosure;
class DashFormField;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::team {

class ShiftWeekdayPicker;
class TeamTimeRangeField;

class WorkShiftDialog : public pages::FormDialog
{
public:
    WorkShiftDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    std::optional<api::WorkShift> shift, QList<api::Branch> branches,
                    bool allowWholeBusiness, QWidget *parent = nullptr);

    ~WorkShiftDialog() override;

    [[nodiscard]] bool dayTimesOpen() const { return m_dayTimesOpen; }
    [[nodiscard]] bool moreOpen() const { return m_moreOpen; }
    // The weekdays' own hours, a line a weekday.
    [[nodiscard]] pages::FormLines *dayLines() const { return m_dayLines; }
    // The problem shown under a field, or none.
    [[nodiscard]] std::optional<QString> shownProblem(const QString &key) const;
    // Applies a preset's hours, and its name when the name is blank or a preset's.
    void applyPreset(int index);
    // Toggles a weekday (0 = Sunday).
    void toggleDay(int day);
    // Every day ({0, ..., 6}) or none.
    void setDays(QList<int> days);
    void setName(const QString &name);
    // A weekday's own hours; both empty to keep the shift's.
    void setDayTime(int day, const QString &start, const QString &end);
    // Every field shows the values again (after a change made outside them).
    void refresh();

protected:
    std::optional<pages::FormSave> saving() override;
    void reveal(const QString &key) override;
    void stateChanged() override;
    // A newer record of the shift refills the form while it is untouched; typing is kept.
    void follow() override;

private:
    void buildPresets(QVBoxLayout *column);
    void buildHours();
    void buildDays();
    void buildDayTimes();
    void buildNumbers();
    void buildMore();

    std::optional<api::WorkShift> m_shift;
    bool m_built = false;
    TeamTimeRangeField *m_hours = nullptr;
    kit::DashFormField *m_daysField = nullptr;
    ShiftWeekdayPicker *m_days = nullptr;
    std::vector<kit::DashChoiceChip *> m_presets;
    bool m_dayTimesOpen = false;
    kit::DashDisclosure *m_dayTimes = nullptr;
    pages::FormLines *m_dayLines = nullptr;
    bool m_moreOpen = false;
    kit::DashDisclosure *m_more = nullptr;
};

kit::DashOverlayRoute *showShiftDialog(QWidget *context, platform::ProviderContainer &container,
                                       QList<api::Branch> branches, bool allowWholeBusiness,
                                       std::optional<api::WorkShift> shift);

} // namespace velto::team
