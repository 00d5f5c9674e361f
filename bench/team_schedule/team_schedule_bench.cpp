// The schedule's week grid for 300 people by 7 days with two shifts each day, as a manager who
// may edit it sees it (every day cell a pressable, a post-open button per day). First paint: the
// grid built, laid out and rendered into an image, next to a bare grid of one QLabel per cell
// holding the same four lines, in a scroll area of the same size (the baseline). Scroll step: the
// days moved sideways by one step and the grid rendered, next to the same grid without a pinned
// column, scrolled whole. Medians of several runs.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "team/data/schedule_roster.h"
#include "team/schedule_grid.h"

#include "kit/pinned_scroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int kPeople = 300;
constexpr int kRuns = 7;
constexpr int kSteps = 12;

using velto::bench::medianOf;

api::RosterView weekRoster(const QStringList &days)
{
    api::RosterView roster;
    api::WorkShiftBrief morning;
    morning.id = QStringLiteral("w1");
    morning.name = QStringLiteral("Morning");
    morning.startTime = QStringLiteral("07:00:00");
    morning.endTime = QStringLiteral("11:00:00");
    morning.validDays = {0, 1, 2, 3, 4, 5, 6};
    roster.workShifts = {morning};
    for (int p = 0; p < kPeople; ++p) {
        api::RosterPerson person;
        person.employeeId = QStringLiteral("e%1").arg(p);
        person.name = QStringLiteral("Person %1").arg(p);
        roster.staff.append(person);
        for (const QString &day : days) {
            for (const auto &[name, start, end] : {std::tuple{"Morning", "07:00:00", "11:00:00"},
                                                   std::tuple{"Evening", "15:00:00", "19:00:00"}}) {
                api::RosterShift shift;
                shift.employeeId = person.employeeId;
                shift.date = day;
                shift.branchId = QStringLiteral("b1");
                shift.shiftName = QString::fromLatin1(name);
                shift.startTime = QString::fromLatin1(start);
                shift.endTime = QString::fromLatin1(end);
                roster.shifts.append(shift);
            }
        }
    }
    return roster;
}

// The schedule grid in a window of the page's size that scrolls up and down, as the page does.
struct GridRun
{
    std::unique_ptr<QScrollArea> window;
    kit::DashPinnedScroller *grid = nullptr;
};

GridRun buildGrid(const api::RosterView &roster, const team::RosterIndex &index,
                  const QStringList &days)
{
    GridRun run;
    run.window = std::make_unique<QScrollArea>();
    run.window->resize(1000, 800);
    run.window->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    team::ScheduleGridSpec spec(state::Translator(
        std::make_shared<state::Strings>(state::StringTables{}), QStringLiteral("en")));
    spec.roster = &roster;
    spec.index = &index;
    spec.days = days;
    spec.today = days[3];
    spec.branchId = QStringLiteral("b1");
    spec.canEdit = true;
    spec.dateLabel = [](const QString &date) { return date; };
    spec.onPostOpen = [](const QString &, const api::WorkShiftBrief &) {};
    spec.onCancelOpen = [](const api::OpenShift &) {};
    run.grid = team::buildScheduleWeekGrid(spec, page);
    layout->addWidget(run.grid);
    run.window->setWidget(page);
    return run;
}

// The fastest honest grid of the same texts: one label per cell holding its four lines, a
// label per name.
std::unique_ptr<QScrollArea> labelGrid(const QStringList &days)
{
    auto area = std::make_unique<QScrollArea>();
    area->resize(1000, 800);
    area->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    const QString lines = QString::fromUtf8("Morning\n07:00–11:00\nEvening\n15:00–19:00");
    for (int p = 0; p < kPeople; ++p) {
        grid->addWidget(new QLabel(QStringLiteral("Person %1").arg(p)), p, 0);
        for (int d = 0; d < days.size(); ++d) {
            auto *cell = new QLabel(lines);
            cell->setAlignment(Qt::AlignCenter);
            grid->addWidget(cell, p, d + 1);
        }
    }
    area->setWidget(body);
    return area;
}

double firstPaintMs(const std::function<QWidget *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *shown = make();
    shown->show();
    QApplication::processEvents();
    QImage frame(shown->size(), QImage::Format_ARGB32_Premultiplied);
    shown->render(&frame);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median time of a sideways step: the bar moved, then the widget rendered.
double stepMs(QWidget *shown, QScrollBar *bar)
{
    QImage frame(shown->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    const int step = std::max(1, bar->maximum() / kSteps);
    bar->setValue(0);
    QApplication::processEvents();
    for (int i = 1; i <= kSteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(bar->maximum(), i * step));
        QApplication::processEvents();
        shown->render(&frame);
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return medianOf(steps);
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);

    QStringList days;
    for (int d = 9; d <= 15; ++d)
        days.append(QStringLiteral("2026-05-%1").arg(d, 2, 10, QLatin1Char('0')));
    const api::RosterView roster = weekRoster(days);
    const team::RosterIndex index(&roster, QStringLiteral("b1"));

    std::vector<double> grid;
    std::vector<double> labels;
    for (int run = 0; run < kRuns; ++run) {
        GridRun built;
        grid.push_back(firstPaintMs([&] {
            built = buildGrid(roster, team::RosterIndex(&roster, QStringLiteral("b1")), days);
            return built.window.get();
        }));
        std::unique_ptr<QScrollArea> plain;
        labels.push_back(firstPaintMs([&] {
            plain = labelGrid(days);
            return plain.get();
        }));
    }
    const double gridMs = medianOf(grid);
    const double labelsMs = medianOf(labels);
    std::printf("team_schedule first paint: %d people x 7 days, grid %.1f ms, bare labels %.1f ms, "
                "ratio %.2f (target <= 1.5)\n",
                kPeople, gridMs, labelsMs, gridMs / labelsMs);

    // Pinned: the names stay, the days' scroll area moves.
    GridRun pinned = buildGrid(roster, index, days);
    pinned.window->resize(700, 800);
    pinned.window->show();
    QApplication::processEvents();
    // Unpinned: the same grid's names and days in one widget, scrolled whole.
    GridRun whole = buildGrid(roster, index, days);
    auto area = std::make_unique<QScrollArea>();
    area->resize(700, 800);
    auto *joined = new QWidget;
    auto *row = new QHBoxLayout(joined);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(whole.grid->pinned(), 0, Qt::AlignTop);
    row->addWidget(whole.grid->body(), 1, Qt::AlignTop);
    area->setWidget(joined);
    area->setWidgetResizable(true);
    area->show();
    QApplication::processEvents();

    std::vector<double> pinnedSteps;
    std::vector<double> wholeSteps;
    for (int run = 0; run < kRuns; ++run) {
        pinnedSteps.push_back(
            stepMs(pinned.window.get(), pinned.grid->scrollArea()->horizontalScrollBar()));
        wholeSteps.push_back(stepMs(area.get(), area->horizontalScrollBar()));
    }
    const double pinnedMs = medianOf(pinnedSteps);
    const double wholeMs = medianOf(wholeSteps);
    std::printf("team_schedule scroll step: pinned %.2f ms, unpinned %.2f ms, ratio %.2f "
                "(target <= 1.2)\n",
                pinnedMs, wholeMs, pinnedMs / wholeMs);
    return 0;
}
