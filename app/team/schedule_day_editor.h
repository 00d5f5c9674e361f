// The schedule's day editor: one person's shifts on one date of the shown week, on the form host.
// A shift is added, removed, retimed for that date only or given to someone else; the day becomes
// a day off (a confirmation of its own when it has shifts) or follows the weekly pattern again.
// Each press is one change, sent as the host's writes (put day, put times, back to the pattern,
// move) one at a time under the submission's key; a change that would make two shifts of one
// person overlap is refused here first, a refusal of the service stands under the input it came
// from, and every success makes the staff reads run again. Saved times keep the dialog open;
// every other change closes it.
#pragma once

#include "pages/form_dialog.h"
#include "team/data/day_editor.h"
#include "team/data/schedule_roster.h"
#include "team/schedule_indexed_roster.h"

#include "platform/async_value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelect;
} // namespace velto::kit

namespace velto::team {

class TeamTimeRangeField;

class ScheduleDayEditor : public pages::FormDialog
{
public:
    ScheduleDayEditor(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      ScheduleRosterKey weekKey, api::RosterPerson person, QString date,
                      QWidget *parent = nullptr);
    ~ScheduleDayEditor() override;

    [[nodiscard]] const std::optional<QString> &timesFor() const { return m_timesFor; }
    [[nodiscard]] const std::optional<QString> &moving() const { return m_moving; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    [[nodiscard]] kit::DashButton *saveTimesButton() const { return m_saveTimes; }
    [[nodiscard]] kit::DashButton *moveButton() const { return m_move; }
    [[nodiscard]] kit::DashButton *dayOffButton() const { return m_dayOff; }
    [[nodiscard]] kit::DashSelect *addSelect() const;
    [[nodiscard]] kit::DashSelect *giveToSelect() const;

    // What the manager does in the dialog, as its controls do it.
    void pickAdd(const QString &workShiftId);
    void openTimes(const QString &workShiftId);
    void setTimes(const QString &start, const QString &end);
    void openMove(const QString &workShiftId);
    void pickMoveTo(const QString &employeeId);
    void add();
    void remove(const QString &workShiftId);
    // Asks first, in a confirmation of its own, when the day has shifts.
    void dayOff();
    void backToPattern();
    void saveTimes();
    void resetTimes();
    void move();

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool editsToLose() const override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;

private:
    // The frame's own actions, made before the frame that holds them.
    struct Actions
    {
        kit::DashButton *back = nullptr;
        QWidget *follows = nullptr;
        kit::DashButton *dayOff = nullptr;
        [[nodiscard]] static Actions make(const state::Translator &t);
    };
    ScheduleDayEditor(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      ScheduleRosterKey weekKey, api::RosterPerson person, QString date,
                      Actions actions, QWidget *parent);
    [[nodiscard]] static pages::FormDialogSpec dayFrame(platform::ProviderContainer &container,
                                                        const api::RosterPerson &person,
                                                        const QString &date,
                                                        const Actions &actions);

    // One change the manager pressed: the part of the day's writes it sends, the input a refusal
    // of it stands under, and whether the dialog stays open after it.
    struct Change
    {
        boost::json::object part;
        QString field;
        bool stays = false;
    };
    void send(Change change);
    // A change that leaves the dialog open went through.
    void changeWent();
    void rebuildBody();
    void refresh();
    void fitSurface();
    [[nodiscard]] QWidget *shiftBox(const api::RosterShift &shift, QWidget *parent);
    [[nodiscard]] QWidget *clashNote(QWidget *parent);
    [[nodiscard]] QString titleDate() const;
    [[nodiscard]] bool published() const;
    [[nodiscard]] bool setByDate() const;
    [[nodiscard]] std::optional<QString> addPick() const;
    [[nodiscard]] std::optional<QString> moveTo() const;
    [[nodiscard]] QString startText() const;
    [[nodiscard]] QString endText() const;
    [[nodiscard]] std::optional<api::WorkShiftBrief> picked() const;
    [[nodiscard]] QList<TimedBlock> currentAddClashes() const;
    [[nodiscard]] QList<TimedBlock> currentTimesClashes() const;
    [[nodiscard]] QList<TimedBlock> currentMoveClashes() const;
    [[nodiscard]] bool timesReady() const;

    ScheduleRosterKey m_weekKey;
    api::RosterPerson m_person;
    QString m_date;

    // The roster on screen with the page's index of it (made on the pool, not again here), and
    // what it says of the day.
    platform::AsyncValue<ScheduleIndexedRosterPtr> m_indexed
        = platform::AsyncValue<ScheduleIndexedRosterPtr>::loading();
    const api::RosterView *m_roster = nullptr;
    RosterIndex m_index{nullptr, QString()};
    DayEditorDay m_day;

    // The day's writes, declared once; each press sends the part of one of them.
    pages::FormSave m_writes;
    std::optional<Change> m_change;
    boost::json::object m_lastPart;
    std::optional<QString> m_timesFor;
    std::optional<QString> m_moving;

    QString m_bodySignature;
    const api::RosterView *m_followed = nullptr;
    QWidget *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_addSection = nullptr;
    QWidget *m_patternHint = nullptr;
    kit::DashButton *m_back = nullptr;
    QWidget *m_follows = nullptr;
    kit::DashButton *m_dayOff = nullptr;
    kit::DashButton *m_add = nullptr;
    kit::DashButton *m_saveTimes = nullptr;
    kit::DashButton *m_move = nullptr;
    // The inputs the form view made, placed in the box of the shift they are for.
    QWidget *m_timesInput = nullptr;
    QWidget *m_giveToInput = nullptr;
    TeamTimeRangeField *m_range = nullptr;
    QWidget *m_addClash = nullptr;
    QWidget *m_timesClash = nullptr;
    QWidget *m_moveClash = nullptr;
};

// The day's writes on the host: put day ("shifts"), put times ("start_time", "end_time"), back to
// the pattern ("reset_day") and move ("to_employee_id"); their labour warnings are told in
// `shown`.
[[nodiscard]] pages::FormSave dayWrites(platform::ProviderContainer *container,
                                        QPointer<QWidget> shown);

// Opens the editor 672 wide over the context.
kit::DashOverlayRoute *showDayEditor(QWidget *context, platform::ProviderContainer &container,
                                     const QString &date, const ScheduleRosterKey &weekKey,
                                     const api::RosterPerson &person);

} // namespace velto::team
