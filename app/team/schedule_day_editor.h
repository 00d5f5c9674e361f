// The schedule's day editor: one person's shifts on one date of the shown week. A shift is added,
// removed, retimed for that date only or given to someone else; the day becomes a day off or
// follows the weekly pattern again. Each change is one call, refused here first when it would make
// two shifts of one person overlap; every success makes the staff reads run again.
#pragma once

#include "team/data/day_editor.h"
#include "team/data/schedule_roster.h"

#include "platform/async_value.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelect;
} // namespace velto::kit

namespace velto::team {

class TeamTimeRangeField;

class ScheduleDayEditor : public QWidget
{
public:
    ScheduleDayEditor(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      ScheduleRosterKey weekKey, api::RosterPerson person, QString date,
                      QWidget *parent = nullptr);
    ~ScheduleDayEditor() override;

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &timesFor() const { return m_timesFor; }
    [[nodiscard]] const std::optional<QString> &moving() const { return m_moving; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    [[nodiscard]] kit::DashButton *saveTimesButton() const { return m_saveTimes; }
    [[nodiscard]] kit::DashButton *moveButton() const { return m_move; }
    [[nodiscard]] kit::DashSelect *addSelect() const { return m_addSelect; }

    // What the manager does in the dialog, as its controls do it.
    void pickAdd(const QString &workShiftId);
    void openTimes(const QString &workShiftId);
    void setTimes(const QString &start, const QString &end);
    void openMove(const QString &workShiftId);
    void pickMoveTo(const QString &employeeId);
    void add();
    void remove(const QString &workShiftId);
    // Asks first when the day has shifts.
    void dayOff();
    void backToPattern();
    void saveTimes();
    void resetTimes();
    void move();

private:
    struct Call;
    void apply();
    void rebuildSurface();
    void rebuildBody();
    void refresh();
    void fitSurface();
    void run(Call call);
    [[nodiscard]] QWidget *shiftBox(const api::RosterShift &shift, QWidget *parent);
    [[nodiscard]] QWidget *clashNote(QWidget *parent);
    [[nodiscard]] bool published() const;
    [[nodiscard]] bool setByDate() const;
    [[nodiscard]] std::optional<api::WorkShiftBrief> picked() const;
    [[nodiscard]] QList<TimedBlock> currentAddClashes() const;
    [[nodiscard]] QList<TimedBlock> currentTimesClashes() const;
    [[nodiscard]] QList<TimedBlock> currentMoveClashes() const;
    [[nodiscard]] bool timesReady() const;

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    ScheduleRosterKey m_weekKey;
    api::RosterPerson m_person;
    QString m_date;
    platform::widgets::ProviderWatcher m_watcher;

    // The roster on screen and what it says of the day.
    platform::AsyncValue<api::RosterView> m_roster
        = platform::AsyncValue<api::RosterView>::loading();
    RosterIndex m_index{nullptr, QString()};
    DayEditorDay m_day;

    bool m_busy = false;
    std::optional<QString> m_timesFor;
    QString m_startText;
    QString m_endText;
    std::optional<QString> m_moving;
    std::optional<QString> m_moveTo;
    std::optional<QString> m_addPick;

    QString m_surfaceSignature;
    QString m_bodySignature;
    QWidget *m_surface = nullptr;
    QWidget *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
    kit::DashButton *m_add = nullptr;
    kit::DashButton *m_saveTimes = nullptr;
    kit::DashButton *m_move = nullptr;
    kit::DashSelect *m_addSelect = nullptr;
    kit::DashSelect *m_giveTo = nullptr;
    TeamTimeRangeField *m_range = nullptr;
    QWidget *m_addClash = nullptr;
    QWidget *m_timesClash = nullptr;
    QWidget *m_moveClash = nullptr;
    // Every control that sends: disabled while a call runs.
    std::vector<QPointer<kit::DashButton>> m_senders;
};

// Opens the editor 672 wide over the context.
kit::DashOverlayRoute *showDayEditor(QWidget *context, platform::ProviderContainer &container,
                                     const QString &date, const ScheduleRosterKey &weekKey,
                                     const api::RosterPerson &person);

} // namespace velto::team
