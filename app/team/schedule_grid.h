// The schedule's week grid: a header of days, one row per person with each day's shifts and
// their times, leave, other branches, days off and labour warnings, and a closing row of open
// shifts. The names stay at the start edge while the days scroll. It reads and writes nothing:
// its inputs are the roster answer and its index, and its actions go back through callbacks.
#pragma once

#include "team/data/schedule_roster.h"

#include "state/i18n/strings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;

namespace velto::kit {
class DashPinnedScroller;
} // namespace velto::kit

namespace velto::team {

struct ScheduleGridSpec
{
    explicit ScheduleGridSpec(state::Translator text)
        : translator(std::move(text))
    {}

    // Read while the grid is built: it keeps its own copies for what it shows and does later.
    const api::RosterView *roster = nullptr;
    const RosterIndex *index = nullptr;
    state::Translator translator;
    // The week's seven dates and today's, "YYYY-MM-DD".
    QStringList days;
    QString today;
    QString branchId;
    QHash<QString, QString> branchNames;
    bool canEdit = false;
    bool phone = false;
    // Whether the action of a key is under way (its control is disabled).
    std::function<bool(const QString &key)> busy = [](const QString &) { return false; };
    std::function<QString(const QString &date)> dateLabel;
    std::function<void(const QString &date, const api::WorkShiftBrief &shift)> onPostOpen;
    // A name cell's preferences button pressed, and the pointer resting on it.
    std::function<void(const api::RosterPerson &person)> onPreferences;
    std::function<void(const QString &employeeId)> onWarmPreferences;
    // A person's day chosen (only with canEdit).
    std::function<void(const api::RosterPerson &person, const QString &date)> onEditDay;
    std::function<void(const api::OpenShift &shift)> onCancelOpen;
};

// What the grid's marks mean, shown under it.
[[nodiscard]] QWidget *buildScheduleLegend(const state::Translator &t, QWidget *parent);
// Rows take the height of their tallest cell on both sides of the pin.
[[nodiscard]] kit::DashPinnedScroller *buildScheduleWeekGrid(const ScheduleGridSpec &spec,
                                                             QWidget *parent);

} // namespace velto::team
