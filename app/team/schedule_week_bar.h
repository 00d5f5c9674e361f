#pragma once
// The schedule's week bar: the week on screen, a week back or on, back to this week, the week of
// any picked date, the published or draft pill and the publish button. It holds no state: the page
// hands it the week and its flags, and it calls back to change the week, warm one and publish.

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace velto::design {
struct VeltoColors;
}
namespace velto::kit {
class DashButton;
}
namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

struct ScheduleWeekBarSpec
{
    // First day of the shown week and today's business date, both "YYYY-MM-DD".
    QString week;
    QString today;
    bool published = false;
    bool canPublish = false;
    bool publishing = false;
    // The week's roster has an answer.
    bool loaded = false;
    // Person-days with at least one changed shift.
    int changedCount = 0;
    std::function<void(const QString &week)> onWeek;
    std::function<void(const QString &week)> onWarm;
    std::function<void()> onPublish;
    // Lives longer than the bar: a picked date changes the week once the picker has returned,
    // since changing it makes the bar again.
    QObject *context = nullptr;
};

struct ScheduleWeekBar
{
    QWidget *bar = nullptr;
    // Null when the week is published or the user may not publish.
    kit::DashButton *publish = nullptr;
    // The hint line under the bar, a live region the page tells when its words change.
    QWidget *hint = nullptr;
    QString hintText;
};

[[nodiscard]] ScheduleWeekBar buildScheduleWeekBar(const ScheduleWeekBarSpec &spec,
                                                   const state::Translator &t,
                                                   const state::DashFormat &format,
                                                   const design::VeltoColors &colors);

} // namespace velto::team
