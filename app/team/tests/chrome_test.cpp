/*
 * Puts small widgets of the team area into a window and reads back what they show: a refresh
 * button, a failure toast, a rules banner and a time range field. Each test builds a Chrome, which
 * starts the fixture, ties the window to the provider container and offers an empty host; show()
 * then lays the widget out and settles before anything is read. The free helpers only build input,
 * such as a failure with a given status or setup data at a given stage. Tests that walk a table
 * make a new Chrome for each row, so no widget carries state over.
 */
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_banner.h"
#include "team/time_range_field.h"

#include "pages/testing/area_fixture.h"
#include "state/i18n/providers.h"
#include "state/testing/stale_log.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/icon.h"
#include "kit/time.h"
#include "kit/toast.h"

#include "api/exception.h"
#include "design/tokens/motion.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::settle;

// The window and host for one widget under test. Widgets are made with a plain new and never
// deleted by the tests: once in the host's layout they are its children, and the window owns the
// host.
struct Chrome : pages::testing::AreaFixture
{
    QMainWindow window;
    QWidget *host = nullptr;

    explicit Chrome(const QString &language = QStringLiteral("en"),
                    std::vector<platform::Override> extra = {}, QList<QString> held = {})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // The rights go in before start(), and the container is read only after it. The window is
        // tied to the container before any widget is added.
        capabilities = std::move(held);
        start(language, std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(900, 600);
        host = new QWidget;
        new QVBoxLayout(host);
        window.setCentralWidget(host);
    }
    void show(QWidget *widget)
    {
        host->layout()->addWidget(widget);
        window.show();
        settle();
    }
    // Asks for the layer with false and takes a null answer as no toasts, so a test may count
    // before the first toast was shown.
    [[nodiscard]] std::size_t toasts()
    {
        auto *layer = kit::DashToastLayer::of(&window, false);
        return layer ? layer->entries().size() : 0;
    }
};

TEST(SulvaneRefreshButton, APressMarksItsPathsStaleUnlessTheReadsAreLoading)
{
    Chrome chrome;
    const state::testing::StaleLog log(*chrome.container);
    int refreshed = 0;
    auto *button = new SulvaneRefreshButton(*chrome.container,
                                            {QStringLiteral("/staff"), QStringLiteral("/branches")},
                                            [&refreshed] { ++refreshed; });
    chrome.show(button);
    // While the button is busy a refresh does nothing at all: no path is marked and the callback
    // does not run. The first two checks rely on this being tried before any accepted press, when
    // both counts are still 0.
    button->setBusy(true);
    button->refresh();
    EXPECT_EQ(log.marksOf(QStringLiteral("/staff/employees")), 0);
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Refreshing…"));

    // The same call now goes through. One press marks both keys once and runs the callback once:
    // "/staff" covers "/staff/employees", and "/branches" covers "/branches/b1".
    button->setBusy(false);
    button->refresh();
    EXPECT_EQ(log.marksOf(QStringLiteral("/staff/employees")), 1);
    EXPECT_EQ(log.marksOf(QStringLiteral("/branches/b1")), 1);
    // A mark covers paths at or below a key, never a longer name sharing its start.
    EXPECT_EQ(log.marksOf(QStringLiteral("/staff-pool")), 0);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Refresh"));
}

TEST(SulvaneRefreshButton, TurnsWhileBusyOrDimsUnderReducedMotion)
{
    struct Row
    {
        const char *name;
        bool reduced;
        bool busy;
        bool turning;
        double opacity;
    };
    const Row rows[] = {
        {"busy", false, true, true, 1.0},
        {"busy, reduced motion", true, true, false, 0.5},
        {"idle", false, false, false, 1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the button is made, so that the button finds the row's setting from its first
        // moment.
        design::DashMotion::setReduced(row.reduced);
        Chrome chrome;
        auto *button = new SulvaneRefreshButton(*chrome.container);
        chrome.show(button);
        // Going busy first gives the idle row something to undo: it must stop the turn and come
        // back to angle 0 and full opacity. For the two busy rows the second call repeats the
        // first and must change nothing.
        button->setBusy(true);
        button->setBusy(row.busy);
        EXPECT_EQ(button->rotation()->state() == QAbstractAnimation::Running, row.turning);
        EXPECT_DOUBLE_EQ(button->iconOpacity(), row.opacity);
        if (!row.turning) {
            EXPECT_DOUBLE_EQ(button->angle(), 0.0);
        }
    }
    // The reduced setting is static and outlives each Chrome. Without this line the value forced
    // by the last row would stay in place for the tests that run later in the same process.
    design::DashMotion::followPlatform();
}

// Wraps the error without throwing it, in the form showStaffRefreshFailure is given. Only the
// status varies between calls, and it alone separates the rate-limit kind (429) from the other
// (500), as code and text stay the same.
std::exception_ptr failure(int status)
{
    return std::make_exception_ptr(
        api::ApiException(status, std::nullopt, QStringLiteral("failed")));
}

TEST(StaffRefreshFailure, ABurstOfOneKindKeepsOneToastAndTheOtherKindGetsItsOwn)
{
    Chrome chrome;
    auto *page = new QWidget;
    chrome.show(page);
    showStaffRefreshFailure(page, failure(429));
    // The test clock moves, not real time. Two seconds lie within the 4-second window, so the
    // second 429 must leave one toast in the layer, not two.
    chrome.clock->advance(std::chrono::seconds(2));
    showStaffRefreshFailure(page, failure(429));
    settle();
    EXPECT_EQ(chrome.toasts(), 1u);
    // Another kind of failure does not replace the rate-limit toast.
    showStaffRefreshFailure(page, failure(500));
    settle();
    EXPECT_EQ(chrome.toasts(), 2u);
    // Older than 4 seconds: the earlier toast is taken as gone and left alone.
    chrome.clock->advance(std::chrono::seconds(10));
    // Ten seconds after the last 429 the new one gets a toast of its own. The count is 3 because
    // the layer still lists the two earlier entries: moving the test clock did not take them out.
    showStaffRefreshFailure(page, failure(429));
    settle();
    EXPECT_EQ(chrome.toasts(), 3u);
}

// Whether the rules count as saved hangs on rulesSavedAt holding a time. The tests need it to be
// present; which moment it names plays no part in them.
api::AttendanceSettings settingsSaved(bool saved)
{
    api::AttendanceSettings settings;
    if (saved)
        settings.rulesSavedAt = api::ApiDateTime(std::chrono::seconds(1'700'000'000));
    return settings;
}

// Builds setup data for the banner. The number is only compared with 3: from 3 up the branch has a
// location and the shift is active, below it neither, while the active employee is there in both
// cases. So 1 and 2 give the same data. rulesSaved has three states: nullopt leaves settings null
// (not loaded), false gives settings without a saved time, and true gives them with one.
TeamSetupData setupWith(int stepsBeforeRules, std::optional<bool> rulesSaved)
{
    api::Branch branch;
    branch.id = QStringLiteral("b1");
    if (stepsBeforeRules >= 3) {
        branch.latitude = 30.0;
        branch.longitude = 31.0;
        branch.geoRadiusMeters = 150;
    }
    api::Employee employee;
    employee.employmentStatus = QStringLiteral("active");
    api::WorkShift shift;
    shift.isActive = stepsBeforeRules >= 3;
    TeamSetupData data;
    data.branches = std::make_shared<const QList<api::Branch>>(QList<api::Branch>{branch});
    data.employees = std::make_shared<const QList<api::Employee>>(QList<api::Employee>{employee});
    data.workShifts = std::make_shared<const QList<api::WorkShift>>(QList<api::WorkShift>{shift});
    if (rulesSaved)
        data.settings = std::make_shared<const api::AttendanceSettings>(settingsSaved(*rulesSaved));
    return data;
}

TEST(RulesFirstBanner, LeadsToTheSetUpOrTheRulesUntilTheRulesAreSaved)
{
    struct Row
    {
        const char *name;
        TeamSetupData data;
        std::optional<QString> target;
    };
    // No target is expected for two different reasons: the settings are not known yet, or the
    // rules are already saved. With the rules unsaved, the earlier steps decide where the banner
    // leads.
    const Row rows[] = {
        {"settings not loaded", setupWith(3, std::nullopt), std::nullopt},
        {"rules saved", setupWith(3, true), std::nullopt},
        {"one step done", setupWith(1, false), QStringLiteral("/staff/setup")},
        {"three steps done", setupWith(3, false), QStringLiteral("/staff/rules")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The provider is replaced by the row's data, so the banner works from exactly that. The
        // edit right is held in all rows, which leaves the data as the one thing that differs.
        Chrome chrome(QStringLiteral("en"), {teamSetupDataProvider.overrideWithValue(row.data)},
                      {QStringLiteral("hr.rules.edit")});
        auto navigator = std::make_shared<pages::testing::FakeNavigator>();
        auto *banner = new RulesFirstBanner(*chrome.container, navigator, chrome.host);
        chrome.show(banner);
        EXPECT_EQ(banner->target(), row.target);
        EXPECT_EQ(banner->isVisible(), row.target.has_value());
        if (!row.target)
            continue;
        // Only rows with a target come this far. The press must lead to a single visit, and to the
        // same path that target() reported.
        ASSERT_NE(banner->button(), nullptr);
        banner->button()->activate();
        ASSERT_EQ(navigator->visited.size(), 1u);
        EXPECT_EQ(navigator->visited.front(), *row.target);
    }
}

// A branch manager was offered "Set attendance rules" for a page read-only to him: who may not
// change the rules is told to ask the owner, with nothing to press.
TEST(RulesFirstBanner, WhoMayNotChangeTheRulesIsToldToAskTheOwner)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // The data is that of the "three steps done" row above, which leads to the rules for
        // someone who may edit them. Here only the view right is held, so the different outcome
        // comes from the right alone.
        Chrome chrome(QString::fromLatin1(language),
                      {teamSetupDataProvider.overrideWithValue(setupWith(3, false))},
                      {QStringLiteral("hr.rules.view")});
        auto *banner = new RulesFirstBanner(
            *chrome.container, std::make_shared<pages::testing::FakeNavigator>(), chrome.host);
        chrome.show(banner);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->button(), nullptr);
        // button() being null would not rule out a button built some other way, so the widget tree
        // is searched as well.
        EXPECT_EQ(banner->findChild<kit::DashButton *>(), nullptr);
        const auto *title = banner->findChild<QLabel *>(QStringLiteral("rules-first-title"));
        ASSERT_NE(title, nullptr);
        // The expected text comes from the container's own translator, so the check holds in both
        // languages and pins the key rather than the wording.
        const state::Translator t = chrome.container->read(state::tProvider);
        EXPECT_EQ(title->text(), t(QStringLiteral("staff.rulesNotSetAsk")));
    }
}

TEST(TeamTimeRangeField, StatusHintAndSuggestionFollowTheRange)
{
    struct Row
    {
        const char *name;
        const char *start;
        const char *end;
        const char *status;
        bool nextDay;
        std::optional<QString> suggestion;
    };
    // An end earlier than the start is taken as the next day: 22:00 to 06:00 is 2 + 6 = 8 hours.
    // 09:00 to 05:00 gives 20 hours, and the suggestion is the end moved by twelve hours, 05:00 to
    // 17:00. Equal times are refused, not read as a full day, and a missing end gives no status.
    const Row rows[] = {
        {"overnight of eight hours", "22:00", "06:00", "8 h", true, std::nullopt},
        {"same time", "09:00", "09:00", "It can't start and end at the same time.", false,
         std::nullopt},
        {"no end", "09:00", "", "", false, std::nullopt},
        // Twenty hours overnight looks like a morning typed for an evening.
        {"long overnight", "09:00", "05:00", "20 h", true, QStringLiteral("17:00")},
        {"day shift", "07:00", "15:30", "8 h 30 min", false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Chrome chrome;
        std::vector<std::pair<QString, QString>> reported;
        TeamTimeRangeSpec spec;
        spec.startLabel = QStringLiteral("Start");
        spec.endLabel = QStringLiteral("End");
        spec.onChanged = [&reported](const QString &start, const QString &end) {
            reported.emplace_back(start, end);
        };
        auto *field = new TeamTimeRangeField(*chrome.container, spec, chrome.host);
        chrome.show(field);
        field->setRange(QString::fromLatin1(row.start), QString::fromLatin1(row.end));
        EXPECT_EQ(field->statusText(), QString::fromUtf8(row.status));
        EXPECT_EQ(field->nextDayShown(), row.nextDay);
        EXPECT_EQ(field->suggestion(), row.suggestion);
        if (row.suggestion) {
            // Taking the suggestion reports the start unchanged with the new end, here 09:00 and
            // 17:00. Exactly one report also means that setRange() above did not call onChanged
            // itself.
            field->suggestionButton()->activate();
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported.front(),
                      std::make_pair(QString::fromLatin1(row.start), *row.suggestion));
        }
    }
}

// The arrow between the times points from the start to the end in the window's direction: a
// field made before it joined an Arabic window pointed from the end back to the start.
TEST(TeamTimeRangeField, TheArrowPointsFromTheStartToTheEnd)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Chrome chrome(QString::fromLatin1(language));
        chrome.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // No parent is given, unlike in the other tests: the field is made outside the window and
        // meets its direction only when show() adds it to the host.
        auto *field = new TeamTimeRangeField(*chrome.container, TeamTimeRangeSpec{});
        chrome.show(field);
        auto *arrow = field->findChild<kit::DashIcon *>(QStringLiteral("range-arrow"));
        ASSERT_TRUE(arrow);
        const int start = field->startField()->mapTo(field, QPoint()).x();
        const int end = field->endField()->mapTo(field, QPoint()).x();
        // Proves first that the layout was really mirrored. Otherwise the arrow check below could
        // pass in Arabic with the fields still laid out left to right.
        EXPECT_EQ(rtl, start > end);
        EXPECT_EQ(arrow->name(),
                  start < end ? QStringLiteral("arrow-right") : QStringLiteral("arrow-left"));
    }
}

// A refused time puts its message under its own field: the two inputs and the arrow between them
// stay on one line, as they stood before.
TEST(TeamTimeRangeField, ARefusedTimeLeavesTheFieldsInLine)
{
    Chrome chrome;
    TeamTimeRangeSpec spec;
    spec.startLabel = QStringLiteral("Start");
    spec.endLabel = QStringLiteral("End");
    auto *field = new TeamTimeRangeField(*chrome.container, spec, chrome.host);
    chrome.show(field);
    field->setRange(QStringLiteral("09:00"), QStringLiteral("17:00"));
    // Positions are taken in the field's own coordinates, since the inputs and the arrow may sit
    // at different depths and their plain positions would not compare.
    const auto line = [field](const QWidget *widget) {
        return QRect(widget->mapTo(field, QPoint()), widget->size());
    };
    const QRect before = line(field->endField()->input());
    QLineEdit *start = field->startField()->input()->lineEdit();
    start->selectAll();
    // Replaces the selected 09:00 with something that cannot be a time of day: hour 25, minute 99.
    QTest::keyClicks(start, QStringLiteral("2599"));
    // This is the input's own settle(), not the fixture's function. Events are processed
    // afterwards so that the layout has made room for the message before anything is measured.
    field->startField()->settle();
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->startField()->messageLabel()->isVisible());
    const QRect startBox = line(field->startField()->input());
    const QRect endBox = line(field->endField()->input());
    EXPECT_EQ(startBox.top(), endBox.top());
    EXPECT_EQ(endBox.top(), before.top());
    auto *arrow = field->findChild<kit::DashIcon *>(QStringLiteral("range-arrow"));
    ASSERT_TRUE(arrow);
    // Centres are compared because the arrow and the input need not be equally tall; one pixel is
    // left for rounding.
    EXPECT_NEAR(line(arrow).center().y(), endBox.center().y(), 1);
}

TEST(TeamTimeRangeField, AnErrorReplacesTheSameTimeTextAndDisabledFieldsSuggestNothing)
{
    Chrome chrome;
    TeamTimeRangeSpec spec;
    auto *field = new TeamTimeRangeField(*chrome.container, spec, chrome.host);
    chrome.show(field);
    field->setRange(QStringLiteral("09:00"), QStringLiteral("09:00"));
    // The equal times would show their own text, as in the table above. With an error set, the
    // status must be empty so that two messages do not stand together.
    field->setError(QStringLiteral("Pick a range"));
    EXPECT_EQ(field->statusText(), QString());
    field->setError(std::nullopt);
    field->setRange(QStringLiteral("09:00"), QStringLiteral("05:00"));
    // 09:00 to 05:00 is the range that suggests 17:00 when the fields are enabled. The error was
    // taken away first, so the missing suggestion is due to disabling.
    field->setFieldsEnabled(false);
    EXPECT_EQ(field->suggestion(), std::nullopt);
}

} // namespace
} // namespace velto::team
