// The dialog in which a manager creates or edits a work shift, on its declared form
// (team/data/shift_form.h): its name, branch, hours, weekdays, grace and break, overtime and
// check-in settings. The problems show under their fields after the first save attempt; a save
// with problems sends nothing, a second press while one runs sends nothing more, a refusal of the
// service lands under its field, a newer record refills an untouched form and leaving with edits
// asks first.
#pragma once

#include "team/data/shift_form.h"

#include "api/client/branches.h"
#include "api/client/staff_shifts.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashChoiceChip;
class DashFormField;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::team {

class TeamTimeRangeField;

class WorkShiftDialog : public QWidget
{
public:
    WorkShiftDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    std::optional<api::WorkShift> shift, QList<api::Branch> branches,
                    bool allowWholeBusiness, QWidget *parent = nullptr);

    ~WorkShiftDialog() override;

    [[nodiscard]] const state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] bool saving() const;
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] bool dayTimesOpen() const { return m_dayTimesOpen; }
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
    void save();
    // Every field shows the values again (after a change made outside them).
    void refresh();

private:
    void buildPresets(QVBoxLayout *column);
    void buildHours();
    void buildDays();
    void buildDayTimes();
    void buildNumbers();
    void followList();
    void finishSave(std::exception_ptr failure);

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    std::optional<api::WorkShift> m_shift;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    pages::FormView *m_form = nullptr;
    TeamTimeRangeField *m_hours = nullptr;
    kit::DashFormField *m_daysField = nullptr;
    std::vector<kit::DashChoiceChip *> m_dayChips;
    kit::DashButton *m_everyDay = nullptr;
    kit::DashButton *m_clearDays = nullptr;
    std::vector<kit::DashChoiceChip *> m_presets;
    bool m_dayTimesOpen = false;
    kit::DashButton *m_dayTimesToggle = nullptr;
    QWidget *m_dayTimesBody = nullptr;
    std::vector<QWidget *> m_dayRows;
    std::vector<TeamTimeRangeField *> m_dayRanges;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showShiftDialog(QWidget *context, platform::ProviderContainer &container,
                                       QList<api::Branch> branches, bool allowWholeBusiness,
                                       std::optional<api::WorkShift> shift);

} // namespace velto::team
