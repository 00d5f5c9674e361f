#include "team/schedule_week.h"

#include "team/data/team_format.h"
#include "team/data/week.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/pinned_scroller.h"
#include "state/i18n/providers.h"

#include <QAccessible>
#include <QHash>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::settle;

const QString kWeekStart = QStringLiteral("2026-05-09");

api::RosterShift weekShift(const QString &employee, const QString &date, const char *name)
{
    api::RosterShift shift;
    shift.employeeId = employee;
    shift.date = date;
    shift.branchId = QStringLiteral("b1");
    shift.shiftName = QString::fromLatin1(name);
    shift.startTime = QStringLiteral("07:00:00");
    shift.endTime = QStringLiteral("11:00:00");
    return shift;
}

api::LabourWarning weekWarning(const QString &employee, const QString &date)
{
    api::LabourWarning warning;
    warning.employeeId = employee;
    warning.date = date;
    warning.kind = QStringLiteral("daily_hours");
    warning.minutes = 600;
    warning.limitMinutes = 480;
    return warning;
}

// A team of `people` with a morning shift every day, the first and last also with a warning on
// the week's first day.
api::RosterView weekTeam(int people)
{
    api::RosterView roster;
    const QStringList days = weekDays(kWeekStart);
    for (int p = 0; p < people; ++p) {
        api::RosterPerson person;
        person.employeeId = QStringLiteral("e%1").arg(p);
        person.name = QStringLiteral("Person %1").arg(p);
        roster.staff.append(person);
        for (const QString &day : days)
            roster.shifts.append(weekShift(person.employeeId, day, "Morning"));
    }
    roster.warnings = {weekWarning(QStringLiteral("e0"), days[0]),
                       weekWarning(QStringLiteral("e%1").arg(people - 1), days[0])};
    return roster;
}

struct WeekHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    QScrollArea *page = nullptr;
    std::unique_ptr<api::RosterView> roster;
    std::unique_ptr<RosterIndex> index;
    kit::DashPinnedScroller *grid = nullptr;
    std::vector<std::pair<QString, QString>> edited;

    // `watcher`, when given, sees the surfaces' events from before the first show.
    explicit WeekHarness(api::RosterView team, bool canEdit = true,
                         Qt::LayoutDirection direction = Qt::LeftToRight,
                         QObject *watcher = nullptr)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , roster(std::make_unique<api::RosterView>(std::move(team)))
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.setLayoutDirection(direction);
        page = new QScrollArea;
        page->setWidgetResizable(true);
        window.setCentralWidget(page);
        auto *content = new QWidget;
        new QVBoxLayout(content);
        page->setWidget(content);
        index = std::make_unique<RosterIndex>(roster.get(), QStringLiteral("b1"));
        ScheduleGridSpec spec(container->read(state::tProvider));
        spec.roster = roster.get();
        spec.index = index.get();
        spec.days = weekDays(kWeekStart);
        spec.today = spec.days[3];
        spec.branchId = QStringLiteral("b1");
        spec.canEdit = canEdit;
        spec.dateLabel = [](const QString &date) { return date; };
        spec.onPostOpen = [](const QString &, const api::WorkShiftBrief &) {};
        spec.onCancelOpen = [](const api::OpenShift &) {};
        spec.onEditDay = [this](const api::RosterPerson &person, const QString &date) {
            edited.emplace_back(person.employeeId, date);
        };
        grid = buildScheduleWeekGrid(spec, content);
        content->layout()->addWidget(grid);
        if (watcher)
            for (const char *name : {"schedule-people-days", "schedule-people-names"})
                grid->findChild<QWidget *>(QString::fromLatin1(name))->installEventFilter(watcher);
        // The grid keeps what it paints: the page's answer and index may go.
        index.reset();
        roster.reset();
        window.resize(1280, 800);
        window.show();
        settle();
    }
    [[nodiscard]] ScheduleWeekDays *days() const
    {
        return grid->findChild<ScheduleWeekDays *>(QStringLiteral("schedule-people-days"));
    }
    [[nodiscard]] bool hasPrefs(int person) const
    {
        return grid->findChild<QWidget *>(QStringLiteral("schedule-prefs-e%1").arg(person))
               != nullptr;
    }
};

// Counts the paint events each watched widget gets.
struct PaintCounter : QObject
{
    QHash<QString, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched->objectName()];
        return false;
    }
};

// Opening a week lays out what the first frame shows before it is painted: neither surface is
// painted again when the rows' buttons and warnings arrive, or when the page's scroll bar shows.
TEST(ScheduleWeek, TheFirstShowPaintsEachSurfaceOnce)
{
    for (const int people : {3, 300}) {
        SCOPED_TRACE(people);
        PaintCounter counter;
        WeekHarness week(weekTeam(people), true, Qt::LeftToRight, &counter);
        settle();
        EXPECT_EQ(counter.paints.value(QStringLiteral("schedule-people-days")), 1);
        EXPECT_EQ(counter.paints.value(QStringLiteral("schedule-people-names")), 1);
        EXPECT_EQ(week.page->verticalScrollBar()->isVisible(), people > 3);
    }
}

// A week is flat in its team's size: the rows out of view have no widgets and no lines made.
TEST(ScheduleWeek, ATeamOfThousandsMakesWidgetsOnlyForTheRowsInView)
{
    WeekHarness small(weekTeam(300));
    WeekHarness large(weekTeam(3000));
    EXPECT_EQ(large.grid->findChildren<QWidget *>().size(),
              small.grid->findChildren<QWidget *>().size());
    EXPECT_LT(large.days()->model().madeRows(), 40);
    EXPECT_TRUE(large.hasPrefs(0));
    EXPECT_FALSE(large.hasPrefs(2999));
    EXPECT_EQ(large.days()->findChildren<kit::DashStatusPill *>().size(), 1);

    // Scrolled to the end, the last rows get theirs and the first rows lose theirs.
    large.page->verticalScrollBar()->setValue(large.page->verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(large.hasPrefs(2999));
    EXPECT_FALSE(large.hasPrefs(0));
    const auto pills = large.days()->findChildren<kit::DashStatusPill *>();
    ASSERT_EQ(pills.size(), 1);
    // The last person's warning sits in the last row's first day.
    const QRect cell = large.days()->cellRect(2999, 0);
    EXPECT_TRUE(cell.contains(pills[0]->geometry())) << "under its day's lines, inside the cell";
    EXPECT_LT(large.days()->model().madeRows(), 80);
}

// The open shifts' row under the people is made once it comes near the view: at open for a small
// team, only when scrolled down to it for a large one, and shown.
TEST(ScheduleWeek, TheOpenShiftsRowIsMadeWhenItComesNearTheView)
{
    const auto posts = [](const WeekHarness &week) {
        int shown = 0;
        const auto buttons = week.grid->findChildren<kit::DashIconButton *>(
            QRegularExpression(QStringLiteral("^schedule-post-open-")));
        for (const kit::DashIconButton *button : buttons)
            shown += button->isVisible() ? 1 : 0;
        return std::pair{int(buttons.size()), shown};
    };
    struct Row
    {
        int people;
        bool scrolledToEnd;
        int made;
    };
    for (const Row &row : {Row{3, false, 7}, Row{300, false, 0}, Row{300, true, 7}}) {
        SCOPED_TRACE(testing::Message() << row.people << (row.scrolledToEnd ? " at the end" : ""));
        WeekHarness week(weekTeam(row.people));
        if (row.scrolledToEnd) {
            QScrollBar *bar = week.page->verticalScrollBar();
            // Rows laid out on the way down grow the page: scrolled until the end stays put.
            for (int guard = 0; guard < 50 && bar->value() != bar->maximum(); ++guard) {
                bar->setValue(bar->maximum());
                settle();
            }
        }
        const auto [made, shown] = posts(week);
        EXPECT_EQ(made, row.made);
        EXPECT_EQ(shown, row.made);
    }
}

TEST(ScheduleWeek, APressOrTheKeysOpenTheDayTheyAreOn)
{
    const QStringList days = weekDays(kWeekStart);
    struct Row
    {
        const char *name;
        Qt::LayoutDirection direction;
        bool canEdit;
        std::vector<int> keys;
        // The day opened by the last key, or none.
        std::optional<std::pair<int, int>> opened;
    };
    const std::vector<Row> rows = {
        {"down, right, enter",
         Qt::LeftToRight,
         true,
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
         std::pair{1, 4}},
        {"right goes back in Arabic",
         Qt::RightToLeft,
         true,
         {Qt::Key_Right, Qt::Key_Space},
         std::pair{0, 2}},
        {"end, up at the top stays",
         Qt::LeftToRight,
         true,
         {Qt::Key_End, Qt::Key_Up, Qt::Key_Enter},
         std::pair{0, 6}},
        {"home", Qt::LeftToRight, true, {Qt::Key_Home, Qt::Key_Return}, std::pair{0, 0}},
        {"a reader opens nothing",
         Qt::LeftToRight,
         false,
         {Qt::Key_Down, Qt::Key_Return},
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WeekHarness h(weekTeam(3), row.canEdit, row.direction);
        ScheduleWeekDays *surface = h.days();
        ASSERT_NE(surface, nullptr);
        // A press on the fourth day of the first person opens it, and puts the keys there.
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->cellRect(0, 3).center());
        if (row.canEdit) {
            ASSERT_EQ(h.edited.size(), 1u);
            EXPECT_EQ(h.edited[0], std::pair(QStringLiteral("e0"), days[3]));
        }
        h.edited.clear();
        for (const int key : row.keys)
            QTest::keyClick(surface, Qt::Key(key));
        if (!row.opened) {
            EXPECT_TRUE(h.edited.empty());
            EXPECT_EQ(surface->focusPolicy(), Qt::NoFocus);
            continue;
        }
        ASSERT_EQ(h.edited.size(), 1u);
        EXPECT_EQ(h.edited[0], std::pair(QStringLiteral("e%1").arg(row.opened->first),
                                         days[row.opened->second]));
    }
}

// A press that leaves its cell before the release opens nothing, as a button's does.
TEST(ScheduleWeek, APressDraggedOffItsDayOpensNothing)
{
    WeekHarness h(weekTeam(3));
    ScheduleWeekDays *surface = h.days();
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->cellRect(0, 1).center());
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->cellRect(1, 1).center());
    EXPECT_TRUE(h.edited.empty());
}

TEST(ScheduleWeek, EachPaintedDayAndNameIsAnAccessibleItem)
{
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "editor" : "reader");
        WeekHarness h(weekTeam(3), edit);
        const state::Translator t = h.container->read(state::tProvider);
        QAccessibleInterface *days = QAccessible::queryAccessibleInterface(h.days());
        ASSERT_NE(days, nullptr);
        ASSERT_GE(days->childCount(), 3 * kScheduleDays);
        QAccessibleInterface *cell = days->child(1 * kScheduleDays + 2);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(days->indexOfChild(cell), 1 * kScheduleDays + 2);
        const QString date = weekDays(kWeekStart)[2];
        if (edit) {
            EXPECT_EQ(cell->text(QAccessible::Name),
                      t(QStringLiteral("sulvane.editDay"),
                        textArgs({{"name", QStringLiteral("Person 1")}, {"date", date}})));
            EXPECT_EQ(cell->role(), QAccessible::Button);
            ASSERT_NE(cell->actionInterface(), nullptr);
            cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            ASSERT_EQ(h.edited.size(), 1u);
            EXPECT_EQ(h.edited[0], std::pair(QStringLiteral("e1"), date));
        } else {
            EXPECT_EQ(cell->text(QAccessible::Name),
                      QStringLiteral("Morning, ") + state::ltr(QString::fromUtf8("07:00–11:00")));
            EXPECT_TRUE(cell->actionInterface() == nullptr
                        || cell->actionInterface()->actionNames().isEmpty());
        }
        const QRect rect = h.days()->cellRect(1, 2);
        EXPECT_EQ(cell->rect(), QRect(h.days()->mapToGlobal(rect.topLeft()), rect.size()));
        QAccessibleInterface *names = QAccessible::queryAccessibleInterface(
            h.grid->findChild<ScheduleWeekNames *>(QStringLiteral("schedule-people-names")));
        ASSERT_NE(names, nullptr);
        ASSERT_NE(names->child(2), nullptr);
        EXPECT_EQ(names->child(2)->text(QAccessible::Name), QStringLiteral("Person 2"));
    }
}

// The height a row's painted lines, warnings and name need, at least `least`.
int rowNeeds(const ScheduleWeekModel &model, int row, int least)
{
    int tallest = model.name(row).naturalHeight();
    for (int day = 0; day < kScheduleDays; ++day) {
        const int lines = model.lines(row)[std::size_t(day)].height();
        const int parts = model.partsHeight(row, day);
        tallest = std::max(tallest, lines + (lines > 0 && parts > 0 ? kScheduleLineGap : 0) + parts
                                        + 2 * kScheduleCellMargin);
    }
    return std::max(least, tallest);
}

// The rows' heights come from counting each day's lines without making them: a row must still
// hold every line its days paint, or lines run into the next row.
TEST(ScheduleWeek, EachRowIsTallEnoughForEveryLineItsDaysPaint)
{
    const QStringList days = weekDays(kWeekStart);
    api::RosterView team = weekTeam(4);
    // e1: a night shift on leave, at another branch, its times edited, changed after publishing,
    // twice on one day, with two warnings.
    for (int i = 0; i < 2; ++i) {
        api::RosterShift night = weekShift(QStringLiteral("e1"), days[2], "Night");
        night.onLeave = true;
        night.branchId = QStringLiteral("b2");
        night.timesEdited = true;
        night.changed = true;
        night.crossesMidnight = true;
        team.shifts.append(night);
    }
    team.warnings.append(weekWarning(QStringLiteral("e1"), days[2]));
    team.warnings.append(weekWarning(QStringLiteral("e1"), days[2]));
    // e2: shifts at two other branches on a day.
    api::ElsewhereShift away;
    away.employeeId = QStringLiteral("e2");
    away.date = days[5];
    away.shiftName = QStringLiteral("Evening");
    away.branchName = QStringLiteral("Zamalek");
    away.startTime = QStringLiteral("15:00:00");
    away.endTime = QStringLiteral("19:00:00");
    team.elsewhere = QList<api::ElsewhereShift>{away, away};
    // e3: no shifts, a day off set by date, and preferences under the name.
    QList<api::RosterShift> kept;
    for (const api::RosterShift &shift : team.shifts)
        if (shift.employeeId != QStringLiteral("e3"))
            kept.append(shift);
    team.shifts = kept;
    api::DateSet off;
    off.employeeId = QStringLiteral("e3");
    off.date = days[0];
    off.dayOff = true;
    team.dateSets = QList<api::DateSet>{off};
    team.staff[3].prefTime = QStringLiteral("morning");
    team.staff[3].prefsSetBy = QStringLiteral("manager");

    WeekHarness h(std::move(team));
    const ScheduleWeekModel &model = h.days()->model();
    for (int row = 0; row < model.rows(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.rowHeight(row), rowNeeds(model, row, row == 3 ? 74 : 56));
    }
    EXPECT_GT(model.rowHeight(1), model.rowHeight(0));
    EXPECT_FALSE(model.name(3).preferences.isEmpty());
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// A week of nobody (the open shifts alone): the days take focus, keys and presses without a cell
// to land on, and give assistive technology nothing.
TEST(ScheduleWeek, AWeekWithoutPeopleHasNoCellToMoveToOrOpen)
{
    WeekHarness h(weekTeam(0));
    ScheduleWeekDays *surface = h.days();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->model().rows(), 0);
    surface->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Return, Qt::Key_Space})
        QTest::keyClick(surface, key);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 0));
    surface->repaint();
    EXPECT_TRUE(h.edited.empty());
    EXPECT_EQ(surface->itemCount(), 0);
    EXPECT_EQ(surface->height(), 0);
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// Rows out of view count at the usual height until they show: opening a large team works out
// the heights of the first screen's rows only, and a row scrolled to gets its own height, moving
// the rows under it on both sides of the pin.
TEST(ScheduleWeek, ARowsHeightIsWorkedOutAsItComesIntoView)
{
    const QStringList days = weekDays(kWeekStart);
    api::RosterView team = weekTeam(3000);
    // Every third person works a second shift each day, so rows differ in height.
    for (int p = 1; p < 3000; p += 3)
        for (const QString &day : days)
            team.shifts.append(weekShift(QStringLiteral("e%1").arg(p), day, "Evening"));
    WeekHarness h(std::move(team));
    ScheduleWeekDays *surface = h.days();
    auto *names = h.grid->findChild<ScheduleWeekNames *>(QStringLiteral("schedule-people-names"));
    ASSERT_NE(names, nullptr);
    const ScheduleWeekModel &model = surface->model();
    EXPECT_LT(model.laidOutRows(), 40);

    QScrollBar *bar = h.page->verticalScrollBar();
    const std::vector<std::pair<const char *, double>> stops
        = {{"the middle", 0.5}, {"a third", 0.33}, {"the end", 1.0}};
    for (const auto &[where, share] : stops) {
        SCOPED_TRACE(where);
        // Again once the surfaces have taken the heights worked out: the end moves with them.
        for (int pass = 0; pass < 2; ++pass) {
            bar->setValue(int(bar->maximum() * share));
            settle();
        }
        EXPECT_EQ(surface->height(), model.height());
        EXPECT_EQ(names->height(), model.height());
        const QRect view = surface->visibleRegion().boundingRect();
        ASSERT_FALSE(view.isEmpty());
        const auto shown = model.rowsIn(view.top(), view.bottom());
        ASSERT_TRUE(shown.has_value());
        for (int row = shown->first; row <= shown->second; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(model.rowHeight(row), rowNeeds(model, row, 56));
            EXPECT_EQ(names->rowRect(row).top(), surface->cellRect(row, 0).top());
            if (row + 1 < model.rows()) {
                EXPECT_EQ(surface->cellRect(row, 0).bottom() + 1,
                          surface->cellRect(row + 1, 0).top());
            }
        }
    }
    // The last row ends the surface, and the rows laid out are those shown, not the team.
    EXPECT_EQ(surface->cellRect(2999, 0).bottom() + 1, surface->height());
    EXPECT_TRUE(h.hasPrefs(2999));
    EXPECT_LT(model.laidOutRows(), 200);
}

} // namespace
} // namespace velto::team
