/*
 * Drives the day editor through a real window and its provider container, with canned service
 * answers in place of a server, and checks what it shows against what it sends. A test sets flags
 * on the harness, opens the dialog, presses or calls the editor, lets pending work run with
 * settle(), then looks at the recorded requests and the widgets. The roster answer is built from
 * those flags alone, so a write never changes what a later read returns. Tests that need a changed
 * day must therefore change the roster flags themselves. A dialog that has closed shows up as a
 * null editor(), which is how the tests tell a finished change from one that leaves it open.
 */
#include "team/schedule_day_editor.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"

#include "api/exception.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// Tuesday 2026-05-12 of the week starting Saturday 2026-05-09, branch b1. Mona works Morning
// (07:00–15:00); Karim works Late (14:00–22:00); Sara works nothing. Every work shift runs every
// day but Friday Only.
std::string tuesdayShiftJson(const char *employee, const char *name, const char *workShift,
                             const char *start, const char *end, bool edited = false)
{
    // The first literal is wrapped in std::string because two char pointers cannot be joined with
    // +. start_at and end_at are the same for every shift; only start_time and end_time follow the
    // arguments, so what a test expects of an overlap has to be set through those two.
    return std::string(R"({"employee_id":")") + employee + R"(","employee_name":"x",)"
           + R"("date":"2026-05-12","work_shift_id":")" + workShift + R"(","shift_name":")" + name
           + R"(","start_time":")" + start + R"(","end_time":")" + end + R"(",)"
           + R"("start_at":"2026-05-12T04:00:00Z","end_at":"2026-05-12T12:00:00Z",)"
           + R"("crosses_midnight":false,"branch_id":"b1","changed":false,"times_edited":)"
           + (edited ? "true" : "false") + R"(,"from_override":false,"on_leave":false})";
}

// days is pasted in as it stands, so it must be a valid JSON array. The default holds every
// weekday number, while "[5]" leaves Tuesday out and gives a shift that the editor must not offer
// on the tested day.
std::string workShiftJson(const char *id, const char *name, const char *start, const char *end,
                          const char *days = "[0,1,2,3,4,5,6]")
{
    return std::string(R"({"id":")") + id + R"(","name":")" + name + R"(","start_time":")" + start
           + R"(","end_time":")" + end + R"(","crosses_midnight":false,"valid_days":)" + days
           + R"(,"day_times":[],"grace_minutes":10,"checkin_window_minutes":60})";
}

// The flags are read each time json() runs, not when the harness is made. A test may flip one
// while the editor is open, and the next roster read then carries the change.
struct TuesdayRoster
{
    bool published = false;
    // Morning then starts at 08:00 instead of 07:00 and is marked times_edited, so a test can tell
    // the day's own times from the work shift's times.
    bool monaEdited = false;
    // Lists Mona's Tuesday in date_sets with day_off false: the day was set by date but is not a
    // day off.
    bool monaSetByDate = false;
    bool monaEvening = false; // Mona works Evening too

    // Optional parts bring their own comma or are empty strings, so each combination of flags
    // stays valid JSON. With monaEvening, for example, the Evening shift is put in as "," plus its
    // object between Morning and Karim's Late.
    [[nodiscard]] std::string json() const
    {
        return std::string(R"({"branch_id":"b1","from":"2026-05-09","to":"2026-05-15",)")
               + R"("holidays":[],"limits_unconfirmed":false,"open_shifts":[],"warnings":[],)"
               + R"("published_weeks":[)" + (published ? R"("2026-05-09")" : "") + "],"
               + R"("date_sets":[)"
               + (monaSetByDate ? R"({"employee_id":"e1","date":"2026-05-12","day_off":false})"
                                : "")
               + "]," + R"("staff":[{"employee_id":"e1","name":"Mona Adel","cant_work_days":[],)"
               + R"("prefs_set_by":"self"},{"employee_id":"e2","name":"Karim Samy",)"
               + R"("cant_work_days":[],"prefs_set_by":"self"},{"employee_id":"e3",)"
               + R"("name":"Sara Nabil","cant_work_days":[],"prefs_set_by":"self"}],"shifts":[)"
               + tuesdayShiftJson("e1", "Morning", "w1", monaEdited ? "08:00:00" : "07:00:00",
                                  "15:00:00", monaEdited)
               + (monaEvening
                      ? "," + tuesdayShiftJson("e1", "Evening", "w2", "15:00:00", "23:00:00")
                      : "")
               + "," + tuesdayShiftJson("e2", "Late", "w3", "14:00:00", "22:00:00")
               + R"(],"work_shifts":[)" + workShiftJson("w1", "Morning", "07:00:00", "15:00:00")
               + "," + workShiftJson("w2", "Evening", "15:00:00", "23:00:00") + ","
               + workShiftJson("w3", "Late", "14:00:00", "22:00:00") + ","
               + workShiftJson("w4", "Friday Only", "10:00:00", "18:00:00", "[5]") + "]}";
    }
};

// The answer names e1 whoever the request was for and holds no shifts or warnings. Tests judge a
// change by the request that was sent, not by this view.
const char *kEmptyDayView
    = R"({"employee_id":"e1","on_date":"2026-05-12","follows_pattern":false,"shifts":[],)"
      R"("warnings":[]})";

// Made as a local object in each test or loop pass rather than as a gtest fixture, so every row of
// a table starts with a new window, container and request log. The route handlers capture this, so
// a harness must stay where it was built and not be copied.
struct DayEditorHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    TuesdayRoster roster;
    // Set by each open() and not reset when the dialog goes. A test that looks at the route after
    // leaving has to hold it in a QPointer first.
    kit::DashOverlayRoute *route = nullptr;
    bool refuse = false;
    int dropped = 0; // answers lost on the way before the service answers again
    // Both days come back empty and without warnings, so a move succeeds quietly unless a test
    // puts in another answer before moving.
    std::string moveAnswer
        = std::string(R"({"from":)") + kEmptyDayView + R"(,"to":)" + kEmptyDayView + "}";

    explicit DayEditorHarness(const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.schedule.read"),
                                      QStringLiteral("hr.schedule.edit")};
        // The JSON is built inside the handler, so each read sees the roster flags as they are at
        // that moment.
        routes[QStringLiteral("GET /staff/roster")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(roster.json()); };
        // One handler serves the put of a day, the put of its times and the reset. Lost answers
        // are counted down before refuse is looked at: with dropped = 1 the first call fails with
        // 503 and the second gets the normal answer. The 503 stands for a call whose outcome is
        // unknown, the 409 for a clear refusal by the service.
        const auto day = [this](const api::ApiRequest &) {
            if (dropped > 0) {
                --dropped;
                throw api::ApiException(503, QStringLiteral("unavailable"),
                                        QStringLiteral("unavailable"));
            }
            if (refuse)
                throw api::ApiException(409, QStringLiteral("SHIFTS_OVERLAP"),
                                        QStringLiteral("overlap"));
            return state::testing::jsonAnswer(kEmptyDayView);
        };
        routes[QStringLiteral("PUT /staff/schedules/days")] = day;
        routes[QStringLiteral("PUT /staff/schedules/days/times")] = day;
        routes[QStringLiteral("DELETE /staff/schedules/days")] = day;
        // A move changes two people's days, so it has its own answer with a from and a to part. It
        // heeds refuse but not dropped.
        routes[QStringLiteral("POST /staff/schedules/days/move")]
            = [this](const api::ApiRequest &) {
                  if (refuse)
                      throw api::ApiException(409, QStringLiteral("SHIFTS_OVERLAP"),
                                              QStringLiteral("overlap"));
                  return state::testing::jsonAnswer(moveAnswer);
              };
        answer(QStringLiteral("GET /branches"), "[]");
        start(language);
        // Arabic mirrors the layout, which lets the icon test measure the notes in both
        // directions.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.setCentralWidget(new QWidget);
        window.resize(1280, 800);
        // Qt reports a child as visible only when its window is shown too, so the isVisible()
        // checks in the tests depend on this call.
        window.show();
    }

    // The week key is fixed to b1 and 2026-05-09, so date must lie in that week. The person is
    // always named Mona Adel, even when another id is passed; the id decides whose shifts are
    // shown. Returns null when no editor is found after the work has settled.
    ScheduleDayEditor *open(const QString &employee = QStringLiteral("e1"),
                            const QString &date = QStringLiteral("2026-05-12"))
    {
        api::RosterPerson person;
        person.employeeId = employee;
        person.name = QStringLiteral("Mona Adel");
        route = showDayEditor(window.centralWidget(), *container, date,
                              weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09")), person);
        settle();
        return editor();
    }
    // Looks the dialog up afresh each time. The cast of a null pointer gives null, so a closed
    // editor reads as nullptr and an unchanged pointer means the same dialog is still open.
    [[nodiscard]] ScheduleDayEditor *editor() const
    {
        return dynamic_cast<ScheduleDayEditor *>(
            window.findChild<QWidget *>(QStringLiteral("day-editor")));
    }
    // Finds hidden widgets as well, so a non-null result does not mean the user sees it; tests of
    // panels check isVisible() besides.
    [[nodiscard]] QWidget *named(const QString &name) const
    {
        return window.findChild<QWidget *>(name);
    }
    [[nodiscard]] std::vector<std::string> bodies(const QString &method, const QString &path) const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request : sent(method, path))
            out.push_back(bodyOf(request));
        return out;
    }
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> titles;
        // The cast is needed because this method is const while the lookup takes a mutable window.
        // Without a toast layer the list is simply empty.
        if (const auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false))
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        return titles;
    }
    // The day-off confirmation, while it is shown.
    [[nodiscard]] pages::FormDialog *dayOffDialog() const
    {
        auto *dialog = dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("day-off-dialog")));
        // A finished route may still have its widget in the window's tree for a while, so finding
        // the widget is not enough; the route must exist and still be running.
        return dialog && dialog->route() && !dialog->route()->isFinished() ? dialog : nullptr;
    }
    // Recognises the question by its visible button with the English label, so it works only in a
    // harness opened in English.
    [[nodiscard]] bool askedToLeave() const
    {
        for (const auto *button : window.findChildren<kit::DashButton *>())
            if (button->isVisible() && button->label() == QStringLiteral("Keep editing"))
                return true;
        return false;
    }
    // Adds up the four kinds of change, so a count of 1 proves that no other kind of write went
    // out beside the expected one.
    [[nodiscard]] std::size_t writes() const
    {
        return sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days")).size()
               + sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days/times")).size()
               + sent(QStringLiteral("DELETE"), QStringLiteral("/staff/schedules/days")).size()
               + sent(QStringLiteral("POST"), QStringLiteral("/staff/schedules/days/move")).size();
    }
    // Several notes may carry the same object name, one per place that can clash. The first one
    // not hidden gives the text, and an empty string means that no clash is shown.
    [[nodiscard]] QString clashText(const QWidget *within) const
    {
        for (auto *note : within->findChildren<QWidget *>(QStringLiteral("day-clash"))) {
            if (!note->isHidden())
                return note->findChild<QLabel *>(QStringLiteral("day-clash-text"))->text();
        }
        return {};
    }
};

// Keeps the order of the list, so comparing with a literal vector checks the order of the options
// too.
std::vector<QString> optionValues(const kit::DashSelect *select)
{
    std::vector<QString> values;
    for (const kit::DashOption &option : select->options())
        values.push_back(option.value.toString());
    return values;
}

TEST(ScheduleDayEditor, OffersShiftsOfTheWeekdayNotOnTheDayAndRefusesAnOverlapBeforeSending)
{
    DayEditorHarness h;
    ScheduleDayEditor *editor = h.open();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(h.named(QStringLiteral("day-shift-w1")), nullptr);
    // Morning is on the day, Friday Only does not run on a Tuesday.
    EXPECT_EQ(optionValues(editor->addSelect()),
              (std::vector<QString>{QStringLiteral("w2"), QStringLiteral("w3")}));
    // Touching is not overlapping: Evening starts at 15:00, just when Morning ends. Late starts at
    // 14:00, an hour before that end, so it is still listed but carries the reason it cannot be
    // added.
    const auto &options = editor->addSelect()->options();
    EXPECT_TRUE(options[0].detail.isEmpty()) << "Evening only touches Morning";
    EXPECT_EQ(options[1].detail, QStringLiteral("Overlaps Morning"));
    EXPECT_FALSE(editor->addButton()->isActive()) << "nothing picked";

    editor->pickAdd(QStringLiteral("w3"));
    // The two escapes are Unicode isolates around the time range. They keep "07:00–15:00" in
    // left-to-right order when the sentence around it runs right to left.
    EXPECT_EQ(h.clashText(editor),
              QStringLiteral("This shift overlaps Morning \u206607:00\u201315:00\u2069"));
    EXPECT_FALSE(editor->addButton()->isActive());
    // Calls the method past the inactive button, so the check has to be made in add() itself and
    // not just in the button's state.
    editor->add();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days")).empty());

    editor->pickAdd(QStringLiteral("w2"));
    EXPECT_TRUE(h.clashText(editor).isEmpty());
    ASSERT_TRUE(editor->addButton()->isActive());
    // Opening the editor has already read the roster, so the count is taken just before the change
    // and compared for growth, not for a fixed number.
    const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/roster")).size();
    editor->addButton()->activate();
    settle();
    const auto puts = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days"));
    ASSERT_EQ(puts.size(), 1u);
    // A put replaces the whole day, so the shift already there is sent along with the new one.
    // Null times mean that the shift keeps the work shift's own times. The comparison is of the
    // exact text, which includes the order of the keys.
    EXPECT_EQ(puts[0], R"({"branch_id":"b1","employee_id":"e1","on_date":"2026-05-12","shifts":[)"
                       R"({"end_time":null,"start_time":null,"work_shift_id":"w1"},)"
                       R"({"end_time":null,"start_time":null,"work_shift_id":"w2"}]})");
    EXPECT_EQ(h.editor(), nullptr) << "a put day closes the dialog";
    EXPECT_GT(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/roster")).size(), reads)
        << "the roster is read again after the change";
}

// The editor reads the day from the page's index of the week; when the answer changes, it shows
// the day as the new index holds it.
TEST(ScheduleDayEditor, ShowsTheDayAsThePagesIndexOfTheNewAnswerHoldsIt)
{
    DayEditorHarness h;
    ScheduleDayEditor *editor = h.open();
    ASSERT_NE(editor, nullptr);
    // The same key that open() uses; with another one the test would read and invalidate a
    // different week than the editor shows.
    const ScheduleRosterKey key = weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"));
    // Asks for a row of each of the four work shifts by object name, so a shift that should not be
    // there is noticed as well.
    const auto shownShifts = [&] {
        std::vector<QString> shown;
        for (const char *id : {"w1", "w2", "w3", "w4"})
            if (h.named(QStringLiteral("day-shift-") + QLatin1String(id)))
                shown.push_back(QLatin1String(id));
        return shown;
    };
    const auto indexedShifts = [&] {
        std::vector<QString> held;
        // The value may be missing and may also hold nothing, so both are checked before the index
        // is reached. In either case the list stays empty.
        const auto indexed = h.container->read(scheduleIndexedRosterProvider(key));
        if (indexed.value() && *indexed.value())
            for (const api::RosterShift &shift :
                 (*indexed.value())
                     ->index.shiftsOf(QStringLiteral("e1"), QStringLiteral("2026-05-12")))
                held.push_back(shift.workShiftId);
        return held;
    };
    // The literal list is checked first, because comparing the two lists with each other would
    // also pass if both were empty.
    EXPECT_EQ(shownShifts(), (std::vector<QString>{QStringLiteral("w1")}));
    EXPECT_EQ(shownShifts(), indexedShifts());

    // Changing the flag alone does nothing to the open editor; invalidating the roster makes the
    // container read it again, and settle() lets the new answer reach the dialog.
    h.roster.monaEvening = true;
    h.container->invalidate(scheduleRosterProvider(key));
    settle();
    EXPECT_EQ(shownShifts(), (std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}));
    EXPECT_EQ(shownShifts(), indexedShifts());
    EXPECT_EQ(optionValues(editor->addSelect()), (std::vector<QString>{QStringLiteral("w3")}))
        << "Evening is on the day now";
}

TEST(ScheduleDayEditor, RemovingAShiftKeepsTheOthersOwnTimes)
{
    DayEditorHarness h;
    h.roster.monaEdited = true;
    ScheduleDayEditor *editor = h.open();
    editor->pickAdd(QStringLiteral("w2"));
    editor->add();
    settle();
    // A successful add closes the dialog, so it is opened again. The roster answer still has
    // Morning alone, which is why removing w1 then sends an empty list.
    editor = h.open();
    editor->remove(QStringLiteral("w1"));
    settle();
    const auto puts = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days"));
    ASSERT_EQ(puts.size(), 2u);
    // The untouched shift must carry its edited 08:00 start in the put. Null times here would put
    // the day back to the work shift's 07:00.
    EXPECT_NE(
        puts[0].find(R"({"end_time":"15:00:00","start_time":"08:00:00","work_shift_id":"w1"})"),
        std::string::npos)
        << puts[0];
    EXPECT_NE(puts[1].find(R"("shifts":[])"), std::string::npos) << puts[1];
}

TEST(ScheduleDayEditor, ADayOffAsksOnlyWhenTheDayHasShifts)
{
    {
        SCOPED_TRACE("no shifts");
        DayEditorHarness h;
        // Sara has no shifts, so there is nothing to lose and the day off is sent at once, without
        // the confirmation.
        ScheduleDayEditor *editor = h.open(QStringLiteral("e3"));
        auto *none = h.window.findChild<QWidget *>(QStringLiteral("day-none"));
        ASSERT_NE(none, nullptr);
        editor->dayOff();
        settle();
        EXPECT_EQ(h.dayOffDialog(), nullptr);
        const auto puts = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days"));
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_NE(puts[0].find(R"("employee_id":"e3")"), std::string::npos);
        EXPECT_NE(puts[0].find(R"("shifts":[])"), std::string::npos);
        EXPECT_EQ(h.editor(), nullptr);
    }
    for (const bool published : {false, true}) {
        SCOPED_TRACE(published ? "published" : "draft");
        DayEditorHarness h;
        h.roster.published = published;
        ScheduleDayEditor *editor = h.open();
        editor->dayOffButton()->activate();
        settle();
        pages::FormDialog *confirm = h.dayOffDialog();
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days")).empty());
        // This sentence belongs in the question only when the week is in published_weeks; for a
        // draft week the same dialog must leave it out.
        const QString told = QStringLiteral("the people concerned are told");
        bool toldShown = false;
        bool namesShift = false;
        // The wording may be spread over any of the dialog's labels, so all of them are searched
        // and the hits are gathered.
        for (auto *label : confirm->findChildren<QLabel *>()) {
            toldShown = toldShown || label->text().contains(told);
            namesShift = namesShift || label->text().contains(QStringLiteral("Morning"));
        }
        EXPECT_EQ(toldShown, published);
        EXPECT_TRUE(namesShift);
        // Cancel of the confirmation sends nothing and keeps the editor.
        confirm->cancelButton()->activate();
        settle();
        EXPECT_EQ(h.dayOffDialog(), nullptr);
        EXPECT_EQ(h.editor(), editor);
        EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days")).empty());

        editor->dayOff();
        settle();
        confirm = h.dayOffDialog();
        ASSERT_NE(confirm, nullptr);
        // A second press while the first runs sends nothing more.
        confirm->saveButton()->activate();
        confirm->saveButton()->activate();
        settle();
        const auto puts = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days"));
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_NE(puts[0].find(R"("shifts":[])"), std::string::npos) << puts[0];
        EXPECT_EQ(h.dayOffDialog(), nullptr);
        EXPECT_EQ(h.editor(), nullptr) << "a day off closes the editor too";
    }
}

TEST(ScheduleDayEditor, SaveTimesWaitsForTwoGoodDifferentTimesThatClashWithNothing)
{
    DayEditorHarness h;
    h.roster.monaSetByDate = true;
    ScheduleDayEditor *editor = h.open();
    editor->openTimes(QStringLiteral("w1"));
    settle();
    ASSERT_NE(h.named(QStringLiteral("day-times")), nullptr);
    ASSERT_TRUE(h.named(QStringLiteral("day-times"))->isVisible());
    struct Row
    {
        const char *start;
        const char *end;
        bool ready;
    };
    // The shift's unchanged 07:00–15:00 counts as ready. The others fail for equal times, a
    // one-digit minute, hour 25, minute 60 and an empty end, so both fields must hold a real clock
    // time and the two must differ.
    const Row rows[] = {
        {"07:00", "15:00", true},  {"09:00", "09:00", false}, {"17:5", "20:00", false},
        {"25:00", "20:00", false}, {"12:60", "20:00", false}, {"09:30", "13:00", true},
        {"09:30", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.start) + "-" + row.end);
        editor->setTimes(QString::fromLatin1(row.start), QString::fromLatin1(row.end));
        EXPECT_EQ(editor->saveTimesButton()->isActive(), row.ready);
    }
    // The last row left the end empty, so good times are typed again before saving.
    editor->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
    // Both panels open and a shift picked: the times' success closes the panels, keeps the pick.
    editor->openMove(QStringLiteral("w1"));
    editor->pickAdd(QStringLiteral("w2"));
    editor->saveTimes();
    settle();
    EXPECT_FALSE(editor->moving().has_value());
    EXPECT_EQ(editor->addSelect()->value().toString(), QStringLiteral("w2"));
    const auto puts
        = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days/times"));
    ASSERT_EQ(puts.size(), 1u);
    // The typed "09:30" goes out with seconds as "09:30:00". This request names one shift of the
    // day, unlike the put of a whole day, which lists them all.
    EXPECT_EQ(puts[0], R"({"employee_id":"e1","end_time":"13:00:00","on_date":"2026-05-12",)"
                       R"("start_time":"09:30:00","work_shift_id":"w1"})");
    ASSERT_EQ(h.editor(), editor) << "saved times keep the dialog open";
    EXPECT_FALSE(editor->timesFor().has_value());
    EXPECT_FALSE(h.named(QStringLiteral("day-times"))->isVisible());
}

TEST(ScheduleDayEditor, BackToTheShiftsTimesSendsNullsAndBackToPatternResetsTheDate)
{
    DayEditorHarness h;
    // Edited times are what resetting undoes, and the date_sets entry is what going back to the
    // pattern undoes, so the roster carries both.
    h.roster.monaEdited = true;
    h.roster.monaSetByDate = true;
    ScheduleDayEditor *editor = h.open();
    ASSERT_NE(h.named(QStringLiteral("day-back-to-pattern")), nullptr);
    editor->openTimes(QStringLiteral("w1"));
    ASSERT_NE(h.named(QStringLiteral("day-block-times")), nullptr);
    editor->resetTimes();
    settle();
    const auto puts
        = h.bodies(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days/times"));
    ASSERT_EQ(puts.size(), 1u);
    // The keys are present with null values rather than left out: null is how the request asks for
    // the work shift's own times.
    EXPECT_EQ(puts[0], R"({"employee_id":"e1","end_time":null,"on_date":"2026-05-12",)"
                       R"("start_time":null,"work_shift_id":"w1"})");
    // The same editor pointer is used here because resetting the times leaves the dialog open;
    // going back to the pattern closes it.
    editor->backToPattern();
    settle();
    // The reset carries its data in the query and not in a body, so the parameters are read with
    // queryValue().
    const auto resets = h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/schedules/days"));
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(pages::testing::queryValue(resets[0], QStringLiteral("employee_id")),
              QStringLiteral("e1"));
    EXPECT_EQ(pages::testing::queryValue(resets[0], QStringLiteral("branch_id")),
              QStringLiteral("b1"));
    EXPECT_EQ(pages::testing::queryValue(resets[0], QStringLiteral("on_date")),
              QStringLiteral("2026-05-12"));
    EXPECT_EQ(h.editor(), nullptr);
}

TEST(ScheduleDayEditor, MovingChecksTheReceivingPersonsDay)
{
    DayEditorHarness h;
    ScheduleDayEditor *editor = h.open();
    editor->openMove(QStringLiteral("w1"));
    settle();
    kit::DashSelect *giveTo = editor->giveToSelect();
    ASSERT_NE(giveTo, nullptr);
    EXPECT_TRUE(giveTo->isVisible());
    // Mona herself is missing from the list, as the shift is already hers. Karim is offered
    // although he cannot take it; the clash shows once he is picked.
    EXPECT_EQ(optionValues(giveTo),
              (std::vector<QString>{QStringLiteral("e2"), QStringLiteral("e3")}));
    EXPECT_FALSE(editor->moveButton()->isActive()) << "nobody picked";
    editor->pickMoveTo(QStringLiteral("e2"));
    // Morning ends at 15:00 and Karim's Late starts at 14:00, so they share an hour. The text
    // names the receiving person and his shift, not the one being moved.
    EXPECT_EQ(h.clashText(editor),
              QStringLiteral("Karim Samy already works Late \u206614:00\u201322:00\u2069"));
    EXPECT_FALSE(editor->moveButton()->isActive());
    editor->pickMoveTo(QStringLiteral("e3"));
    EXPECT_TRUE(h.clashText(editor).isEmpty());
    ASSERT_TRUE(editor->moveButton()->isActive());
    editor->moveButton()->activate();
    settle();
    const auto moves
        = h.bodies(QStringLiteral("POST"), QStringLiteral("/staff/schedules/days/move"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], R"({"employee_id":"e1","on_date":"2026-05-12","to_employee_id":"e3",)"
                        R"("work_shift_id":"w1"})");
    EXPECT_EQ(h.editor(), nullptr);
}

TEST(ScheduleDayEditor, AMoveTellsTheLimitsOfTheReceivingPersonsDay)
{
    DayEditorHarness h;
    // Both days carry warnings, so the test can tell whose are shown. The giver's day_hours (900
    // of 720 minutes) must not appear. The receiver's rest of 600 against 660 minutes reads as 10h
    // of 11h, and 90 against 60 as 1h 30m of 1h.
    h.moveAnswer
        = R"({"from":{"employee_id":"e1","on_date":"2026-05-12","follows_pattern":false,)"
          R"("shifts":[],"warnings":[{"employee_id":"e1","date":"2026-05-12","kind":"day_hours",)"
          R"("minutes":900,"limit_minutes":720}]},"to":{"employee_id":"e3",)"
          R"("on_date":"2026-05-12","follows_pattern":false,"shifts":[],"warnings":[)"
          R"({"employee_id":"e3","date":"2026-05-12","kind":"rest","minutes":600,)"
          R"("limit_minutes":660},{"employee_id":"e3","date":"2026-05-12","kind":"night_cap",)"
          R"("minutes":90,"limit_minutes":60}]}})";
    ScheduleDayEditor *editor = h.open();
    editor->openMove(QStringLiteral("w1"));
    editor->pickMoveTo(QStringLiteral("e3"));
    editor->move();
    settle();
    // The layer lists the newest first; a kind the strings do not name reads as it came.
    EXPECT_EQ(h.toasts(), (std::vector<QString>{QStringLiteral("night_cap: 1h 30m of 1h"),
                                                QStringLiteral("Short rest: 10h of 11h"),
                                                QStringLiteral("Shift given")}));
}

TEST(ScheduleDayEditor, ARefusedChangeKeepsTheDialogAndItsInputAndLetsItTryAgain)
{
    DayEditorHarness h;
    h.refuse = true;
    ScheduleDayEditor *editor = h.open();
    editor->openTimes(QStringLiteral("w1"));
    editor->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
    editor->pickAdd(QStringLiteral("w2"));
    editor->add();
    // There is no settle() before these checks on purpose: the call is still running, which is the
    // state in which the editor must be busy and hold back every other save.
    EXPECT_TRUE(editor->busy());
    EXPECT_FALSE(editor->saveTimesButton()->isActive()) << "one call at a time";
    editor->add();
    settle();
    EXPECT_EQ(h.writes(), 1u) << "a second press while the first runs sends nothing";
    ASSERT_EQ(h.editor(), editor);
    EXPECT_FALSE(editor->busy());
    // The open times panel, though not part of the refused add, must survive it as well.
    EXPECT_EQ(editor->timesFor(), QStringLiteral("w1"));
    EXPECT_TRUE(editor->addButton()->isActive());
    EXPECT_TRUE(editor->saveTimesButton()->isActive());
}

// The service's refusal of a change stands under the input it came from; the same change pressed
// again sends nothing until that input changes, while another change goes at once.
TEST(ScheduleDayEditor, ARefusalStandsUnderItsInputAndHoldsOnlyThatChange)
{
    // prepare fills the input, press sends it, and changeAndBack alters the input and ends on the
    // very value that was refused. field names the draft entry under which the refusal must stand.
    struct Row
    {
        const char *change;
        QString field;
        std::function<void(ScheduleDayEditor *)> prepare;
        std::function<void(ScheduleDayEditor *)> press;
        std::function<void(ScheduleDayEditor *)> changeAndBack;
    };
    const std::vector<Row> rows = {
        {"add", dayKeys::add.name(), [](ScheduleDayEditor *e) { e->pickAdd(QStringLiteral("w2")); },
         [](ScheduleDayEditor *e) { e->add(); },
         [](ScheduleDayEditor *e) {
             // Late overlaps Morning and could not be sent, but picking it still counts as a
             // change of the input and so lifts the hold on w2.
             e->pickAdd(QStringLiteral("w3"));
             e->pickAdd(QStringLiteral("w2"));
         }},
        {"times", dayKeys::start.name(),
         [](ScheduleDayEditor *e) {
             e->openTimes(QStringLiteral("w1"));
             e->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
         },
         [](ScheduleDayEditor *e) { e->saveTimes(); },
         [](ScheduleDayEditor *e) {
             e->setTimes(QStringLiteral("09:45"), QStringLiteral("13:00"));
             e->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
         }},
        {"move", dayKeys::giveTo.name(),
         [](ScheduleDayEditor *e) {
             // Sara's day is empty, so the editor's own overlap check passes and the refusal can
             // come only from the service.
             e->openMove(QStringLiteral("w1"));
             e->pickMoveTo(QStringLiteral("e3"));
         },
         [](ScheduleDayEditor *e) { e->move(); },
         [](ScheduleDayEditor *e) {
             // An empty id takes the picked person away again.
             e->pickMoveTo(QString());
             e->pickMoveTo(QStringLiteral("e3"));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        DayEditorHarness h;
        h.refuse = true;
        ScheduleDayEditor *editor = h.open();
        row.prepare(editor);
        row.press(editor);
        settle();
        ASSERT_EQ(h.editor(), editor);
        EXPECT_EQ(h.writes(), 1u);
        const std::optional<QString> error = editor->draft().error(row.field);
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
        EXPECT_TRUE(h.toasts().empty()) << "told under the input, not in a toast";

        row.press(editor);
        settle();
        EXPECT_EQ(h.writes(), 1u) << "the same refused change is not sent again";
        // Changed and changed back, the input may go again.
        row.changeAndBack(editor);
        row.press(editor);
        settle();
        EXPECT_EQ(h.writes(), 2u);

        // Another change is not held back by this refusal.
        editor->remove(QStringLiteral("w1"));
        settle();
        EXPECT_EQ(h.writes(), 3u);
    }
}

// A change whose answer never came goes again under the same key: the service records it once.
// Another change is another submission.
TEST(ScheduleDayEditor, ARetryKeepsItsKeyAndAnotherChangeTakesANewOne)
{
    DayEditorHarness h;
    // The first save gets the 503, the second goes through, and the third is made with other
    // times.
    h.dropped = 1;
    ScheduleDayEditor *editor = h.open();
    editor->openTimes(QStringLiteral("w1"));
    editor->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
    editor->saveTimes();
    settle();
    ASSERT_EQ(h.editor(), editor);
    EXPECT_EQ(h.toasts().size(), 1u) << "the failure is told";
    // Nothing is typed in between, so this is the same submission as the lost one and must carry
    // the same key.
    editor->saveTimes();
    settle();
    // The successful save closed the times panel, so it is opened again before new times are
    // typed.
    editor->openTimes(QStringLiteral("w1"));
    editor->setTimes(QStringLiteral("10:00"), QStringLiteral("13:00"));
    editor->saveTimes();
    settle();
    const auto times = h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/schedules/days/times"));
    ASSERT_EQ(times.size(), 3u);
    const auto key = [](const api::ApiRequest &request) {
        return request.headers.value(state::kIdempotencyHeader);
    };
    EXPECT_FALSE(key(times[0]).isEmpty());
    EXPECT_EQ(key(times[1]), key(times[0]));
    EXPECT_NE(key(times[2]), key(times[1]));
}

// Close, Escape and the barrier ask alike while a press would still send something: a shift
// picked, times typed, a person picked. Opening a panel alone is nothing to lose.
TEST(ScheduleDayEditor, LeavingAsksOnlyWhileAChangeIsUnsent)
{
    // asks tells whether leaving must bring up the question after edit has run on a newly opened
    // editor.
    struct Row
    {
        const char *what;
        std::function<void(ScheduleDayEditor *)> edit;
        bool asks;
    };
    const std::vector<Row> rows = {
        {"nothing", [](ScheduleDayEditor *) {}, false},
        {"a panel opened", [](ScheduleDayEditor *e) { e->openTimes(QStringLiteral("w1")); }, false},
        {"a shift picked", [](ScheduleDayEditor *e) { e->pickAdd(QStringLiteral("w2")); }, true},
        {"times typed",
         [](ScheduleDayEditor *e) {
             e->openTimes(QStringLiteral("w1"));
             e->setTimes(QStringLiteral("09:30"), QStringLiteral("13:00"));
         },
         true},
        {"a person picked",
         [](ScheduleDayEditor *e) {
             e->openMove(QStringLiteral("w1"));
             e->pickMoveTo(QStringLiteral("e3"));
         },
         true},
    };
    for (const Row &row : rows) {
        // Each edit is tried with both ways out, since the button and the route's dismissal must
        // lead to the same question.
        for (const bool byCancel : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (byCancel ? ", close" : ", escape"));
            DayEditorHarness h;
            ScheduleDayEditor *editor = h.open();
            // A route that finished goes soon after.
            const QPointer<kit::DashOverlayRoute> route(h.route);
            row.edit(editor);
            if (byCancel)
                editor->cancelButton()->activate();
            else
                route->dismiss();
            settle();
            EXPECT_EQ(h.askedToLeave(), row.asks);
            // The dialog has been left when its route is finished or already deleted, in which
            // case the QPointer reads as null. Where the question is asked, the route must still
            // be running.
            EXPECT_EQ(!route || route->isFinished(), !row.asks);
            // Neither leaving nor asking may send the unsent change on its own.
            EXPECT_EQ(h.writes(), 0u);
        }
    }
}

// The warning's icon sat at the top of the note's first line, above its middle.
TEST(ScheduleDayEditor, NoteIconsSitOnTheMiddleOfTheirTextsFirstLine)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DayEditorHarness h{QString::fromLatin1(language)};
        ScheduleDayEditor *editor = h.open();
        ASSERT_NE(editor, nullptr);
        editor->pickAdd(QStringLiteral("w3")); // shows the clash note
        settle();
        for (const char *name : {"day-warn", "day-clash"}) {
            SCOPED_TRACE(name);
            QWidget *note = nullptr;
            // Hidden notes of the same name are passed over, as their geometry need not have been
            // laid out.
            for (auto *candidate : editor->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (candidate->isVisible())
                    note = candidate;
            ASSERT_NE(note, nullptr);
            auto *icon = note->findChild<kit::DashIcon *>();
            auto *text = note->findChild<QLabel *>();
            ASSERT_TRUE(icon && text);
            // Where the label draws its first line: its box may be taller than its text.
            const QFontMetrics metrics(text->font());
            // Lays the text out with the label's own alignment and word wrap to learn where its
            // block starts inside the box. With the label at 10, the text 2 below that and a line
            // height of 16, the middle of the first line is 10 + 2 + 8 = 20.
            const QRect drawn = metrics.boundingRect(
                text->contentsRect(), int(text->alignment()) | Qt::TextWordWrap, text->text());
            const double lineMiddle = text->geometry().top() + drawn.top() + metrics.height() / 2.0;
            // Both positions are relative to a parent widget, so icon and label have to sit in the
            // same one to be compared. Dividing by 2.0 keeps half pixels, and the tolerance of one
            // pixel takes up the rounding of odd heights.
            const double iconMiddle = icon->geometry().top() + icon->height() / 2.0;
            EXPECT_NEAR(iconMiddle, lineMiddle, 1.0);
        }
    }
}

} // namespace
} // namespace velto::team
