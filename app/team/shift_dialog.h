// The dialog in which a manager creates or edits a work shift: its name, branch, hours, weekdays,
// grace and break, overtime and check-in settings. The problems show under their fields after
// the first save attempt; a save with problems sends nothing. The day, night and half-day
// settings of an edited shift are kept as the service holds them.
#pragma once

#include "team/data/shift_form.h"

#include "api/client/branches.h"
#include "platform/widgets/providers.h"

#include <QHash>
#include <QList>
#include <QWidget>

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

namespace velto::team {

class TeamTimeRangeField;

class WorkShiftDialog : public QWidget
{
public:
    WorkShiftDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    std::optional<api::WorkShift> shift, QList<api::Branch> branches,
                    bool allowWholeBusiness, QWidget *parent = nullptr);

    [[nodiscard]] ShiftValues &values() { return m_values; }
    [[nodiscard]] bool saving() const { return m_saving; }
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
    void save();
    // Every field shows the values again (after a change made outside them).
    void refresh();

private:
    void buildPresets(QWidget *body, QVBoxLayout *column);
    void buildDays(QWidget *body, QVBoxLayout *column);
    void buildDayTimes(QWidget *body, QVBoxLayout *column);
    void buildNumbers(QWidget *body, QVBoxLayout *column);
    void edited();

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    std::optional<api::WorkShift> m_shift;
    ShiftValues m_values;
    bool m_tried = false;
    bool m_saving = false;
    QHash<QString, QString> m_problems;
    kit::DashTextField *m_name = nullptr;
    TeamTimeRangeField *m_hours = nullptr;
    kit::DashFormField *m_daysField = nullptr;
    std::vector<kit::DashChoiceChip *> m_dayChips;
    kit::DashButton *m_everyDay = nullptr;
    kit::DashButton *m_clearDays = nullptr;
    std::vector<kit::DashChoiceChip *> m_presets;
    QHash<QString, kit::DashFormField *> m_numberFields;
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
