/*
 * Runs the team board page and its flag and punch dialogs against a fake service, and checks what
 * they show, send and say. Three harnesses built on AreaFixture answer requests from route lambdas
 * that look at the harness's own fields when a request comes, so a test sets rows, rights or a
 * handler first, then calls open(), and settle() lets the answers land. After that it looks at
 * widgets, recorded request bodies and toasts. The board's polling and refresh tests move the
 * fixture's clock by hand and settle again. Widgets are found by object name, so a name changed in
 * the pages must change here too, above all where a test expects to find nothing.
 */
#include "team/board_page.h"

#include "team/board_dialogs.h"
#include "team/data/board_data.h"
#include "team/row_widgets.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"
#include "pages/testing/held.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/session/state.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/ink.h"
#include "pages/testing/many_rows.h"

#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/exception.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::settle;

// The fixture's clock stands at 2026-05-12 10:00 UTC, 13:00 in Cairo.
std::string boardPerson(const char *id, const char *name, const char *state, int scheduled,
                        const char *checkIn, const char *checkOut, const char *opens)
{
    // A null pointer becomes JSON null and a given time becomes a quoted string, so boardPerson's
    // callers pass nullptr for "has not happened". Id, name and state are pasted in unescaped and
    // must hold no quotes or backslashes.
    const auto instant
        = [](const char *at) { return at ? "\"" + std::string(at) + "\"" : std::string("null"); };
    return std::string(R"({"employee_id":")") + id + R"(","employee_name":")" + name
           + R"(","state":")" + state + R"(","scheduled_minutes":)" + std::to_string(scheduled)
           + R"(,"late_minutes":0,"worked_minutes":0,"branch_name":"Maadi","check_in_at":)"
           + instant(checkIn) + R"(,"check_out_at":)" + instant(checkOut) + R"(,"punch_opens_at":)"
           + instant(opens) + "}";
}

// One person for each case the board tells apart. Sara's check-in opens at 10:01, one minute after
// the fixture's clock, so a 60 second advance reaches it. Ziad has 0 scheduled minutes, which
// stands for not being rostered.
const std::string kBoardPeople
    = "[" + boardPerson("e1", "Mona", "in", 480, "2026-05-12T06:00:00Z", nullptr, nullptr) + ","
      + boardPerson("e2", "Omar", "done", 480, "2026-05-12T04:00:00Z", "2026-05-12T09:00:00Z",
                    nullptr)
      + "," + boardPerson("e3", "Hana", "absent", 480, nullptr, nullptr, nullptr) + ","
      + boardPerson("e4", "Sara", "off", 240, nullptr, nullptr, "2026-05-12T10:01:00Z") + ","
      + boardPerson("e5", "Adel", "on_leave", 480, nullptr, nullptr, nullptr) + ","
      + boardPerson("e6", "Ziad", "off", 0, nullptr, nullptr, nullptr) + "]";

// f1 has no resolution and so is open; f2 carries one and so is handled. The flags card therefore
// counts 1, though two flags are sent.
const char *const kBoardFlags
    = R"([{"id":"f1","kind":"left_mid_shift","employee_id":"e1","employee_name":"Mona",)"
      R"("detected_at":"2026-05-12T08:00:00Z","minutes_away":25,"suggested_deduction_piastres":1250},)"
      R"({"id":"f2","kind":"new_phone","employee_id":"e3","employee_name":"Hana",)"
      R"("detected_at":"2026-05-12T07:00:00Z","minutes_away":0,"suggested_deduction_piastres":0,)"
      R"("resolution":"ignored"}])";

// The routes capture this, so a harness must stay where it was built and not be copied or moved.
// Its window is a member and so is destroyed before the base fixture: the board goes while the
// container it was given still exists.
struct BoardHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    TeamBoard *board = nullptr;
    std::string people = kBoardPeople;
    std::string records = "[]";
    // The JSON sent for the flags. A test may replace it between two reads as well as before
    // open(), and the next read then answers with the new text.
    std::string flags = kBoardFlags;
    // Called with the board made, before its first answers come.
    std::function<void(TeamBoard &)> made;

    BoardHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // Reading, punching for others and editing are all granted by default. A test about
        // missing rights replaces this list before open(), ahead of start() and the making of the
        // board.
        capabilities = QList<QString>{QStringLiteral("hr.attendance.read"),
                                      QStringLiteral("hr.attendance.punch_others"),
                                      QStringLiteral("hr.attendance.edit")};
        // The totals in this answer are fixed text; only the rows follow the people field. A test
        // that swaps the people still gets 1 present, 0 late and 1 absent on the cards.
        routes[QStringLiteral("GET /staff/team/presence")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(
                R"({"business_date":"2026-05-12","present":1,"late":0,"absent":1,"on_leave":1,)"
                R"("planned_minutes":0,"worked_minutes":0,"rows":)"
                + people + "}");
        };
        routes[QStringLiteral("GET /staff/attendance")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(records); };
        routes[QStringLiteral("GET /staff/flags")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(flags); };
        answer(QStringLiteral("GET /staff/employees"), "[]");
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        // start() comes first, because the lines below hand its container to the window and to the
        // board.
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        // As the shell's frame does for the language.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(1280, 900);
        auto *host = new QWidget;
        window.setCentralWidget(host);
        // The host widget is the board's parent and the window owns the host, so the board pointer
        // is borrowed: it is good for as long as the window lives and is never deleted here.
        board = new TeamBoard(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/team")), host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(board);
        // The hook runs before the window is shown and before settle(), so a filter installed here
        // sees the first list arrive, and a new window width is in place before the first layout
        // on screen.
        if (made)
            made(*board);
        window.show();
        settle();
    }
    // Counts the GET requests recorded for this path since the harness started. Tests compare the
    // count before and after an event to tell a fresh read from a redraw of what was already held.
    [[nodiscard]] std::size_t reads(const char *path) const
    {
        return sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    }
    // Gives null for a missing row, a missing button and a hidden button alike. A test that means
    // "listed, but with no punch" has to check the row on its own first.
    [[nodiscard]] kit::DashButton *punchOf(const char *id) const
    {
        auto *row
            = board->findChild<QWidget *>(QStringLiteral("board-person-") + QLatin1String(id));
        if (!row)
            return nullptr;
        auto *button = row->findChild<kit::DashButton *>(QStringLiteral("board-person-punch"));
        // isVisibleTo(board) asks whether the button would show if the board did, so a row
        // scrolled out of the window still counts. A disabled button counts too; tests look at
        // isActive() for that.
        return button && button->isVisibleTo(board) ? button : nullptr;
    }
    // Lists the visible cards' texts in the order findChildren returns them. A card's own text
    // wins over its number, and a card with neither gives "-1", which no expected list contains,
    // so an empty card fails the comparison.
    [[nodiscard]] QStringList cards() const
    {
        QStringList texts;
        for (const kit::DashStatCard *card : board->findChildren<kit::DashStatCard *>()) {
            if (!card->isVisibleTo(board))
                continue;
            const kit::DashStatCardSpec &spec = card->spec();
            texts.append(spec.valueText ? *spec.valueText
                                        : QString::number(spec.value.value_or(-1)));
        }
        return texts;
    }
    void advance(int seconds)
    {
        // The clock moves before settle(), so that whatever has become due by then runs while
        // settling. Moving it alone, as some tests do, leaves the board no chance to act on the
        // new time yet.
        clock->advance(std::chrono::seconds(seconds));
        settle();
    }
};

TEST(TeamBoard, CountsOpenFlagsAndAPunchForWhoeverMayBePunched)
{
    BoardHarness h;
    h.open();
    // Present 1, late 0 and absent 1 come from the presence answer, the last card from the open
    // flags. On leave is also 1 here, but the test that handles the flag later sees this last
    // figure fall to 0 while the leave total stays at 1.
    EXPECT_EQ(h.cards(), (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                                      QStringLiteral("1")}));
    // The handled flag stays off the list.
    EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-flagrow-f1")), nullptr);
    EXPECT_EQ(h.board->findChild<QWidget *>(QStringLiteral("board-flagrow-f2")), nullptr);

    // An empty label means that no punch is visible for that person, which is different from a
    // visible one with another wording.
    struct Case
    {
        const char *id;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"e1", QStringLiteral("Punch out")}, // in, not out yet
        {"e2", std::nullopt},                // done
        {"e3", QStringLiteral("Punch in")},  // absent
        {"e4", std::nullopt},                // off, check-in opens in a minute
        {"e5", std::nullopt},                // on leave
        {"e6", std::nullopt},                // not rostered, still listed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Without this check a person dropped from the board would pass as one with no punch,
        // since punchOf() gives null for both.
        ASSERT_NE(
            h.board->findChild<QWidget *>(QStringLiteral("board-person-") + QLatin1String(c.id)),
            nullptr);
        kit::DashButton *punch = h.punchOf(c.id);
        EXPECT_EQ(punch ? std::optional<QString>(punch->label()) : std::nullopt, c.label);
    }
    // The check-in time keeps its own language's order: an Arabic time forced left to right puts
    // its morning/evening word first.
    auto *person = h.board->findChild<QWidget *>(QStringLiteral("board-person-e1"));
    ASSERT_NE(person, nullptr);
    auto *subtitle = person->findChild<QLabel *>(QStringLiteral("board-person-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    // U+2068 opens an isolate whose direction comes from its first strong character, so the time
    // is laid out by its own language. U+2066 would force left to right, and the check below rules
    // it out.
    EXPECT_TRUE(subtitle->text().contains(QStringLiteral("In at ") + QChar(0x2068)))
        << subtitle->text().toStdString();
    EXPECT_FALSE(subtitle->text().contains(QChar(0x2066))) << subtitle->text().toStdString();
    // Today's records are read for the covers and the month's state, for the day the board shows.
    const auto today = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance"));
    // back() on an empty list is undefined, so the test has to stop here when no read was sent.
    ASSERT_FALSE(today.empty());
    // from and to are the same day, the business_date of the presence answer, so the read covers
    // that one day and nothing around it.
    EXPECT_EQ(pages::testing::queryValue(today.back(), QStringLiteral("from")),
              QStringLiteral("2026-05-12"));
    EXPECT_EQ(pages::testing::queryValue(today.back(), QStringLiteral("to")),
              QStringLiteral("2026-05-12"));

    // The minute's poll brings the punch once check-in has opened.
    h.advance(60);
    ASSERT_NE(h.punchOf("e4"), nullptr);
    EXPECT_EQ(h.punchOf("e4")->label(), QStringLiteral("Punch in"));
}

// On the Arabic board a Latin name ("Ali Mahmoud") stood at the row's far end, beside the pill,
// while the line under it started at the right.
// The heading's day reads as every other date does, never as the service's "2026-05-12".
// 100,000 open flags made a row each: the list shows the first and tells the rest.
TEST(TeamBoard, AHundredThousandFlagsShowTheFirstAndTellTheRest)
{
    BoardHarness h;
    // {i} is the place manyRows fills in for each row, so the ids differ while everything else is
    // the same. It is set before open(), so the board's very first list is already the long one.
    h.flags = pages::testing::manyRows(
        R"({"id":"f{i}","kind":"left_mid_shift","employee_id":"e1","employee_name":"Mona",)"
        R"("detected_at":"2026-05-12T08:00:00Z","minutes_away":25,)"
        R"("suggested_deduction_piastres":1250})");
    h.open();
    auto *list = h.board->findChild<QWidget *>(QStringLiteral("board-flags-list"));
    ASSERT_NE(list, nullptr);
    // The prefix has to match the object names of the flag rows, because the helper finds the rows
    // in the list by it.
    pages::testing::expectFirstRowsAndTheRestTold(*list, QStringLiteral("board-flagrow-"));
}

TEST(TeamBoard, TheHeadingsDayIsFormatted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BoardHarness h;
        h.open(QString::fromLatin1(language));
        auto *title = h.board->findChild<QLabel *>(QStringLiteral("board-presence-title"));
        ASSERT_TRUE(title);
        // Checked apart from the ending below: a heading that showed both the raw day and the
        // formatted one would still end correctly.
        EXPECT_FALSE(title->text().contains(QStringLiteral("2026-05-12")))
            << title->text().toStdString();
        // The expected date comes from the same container's formatter, so it follows the language
        // under test and needs no Arabic text written here. Only the ending is compared, which
        // leaves the words before the date free.
        EXPECT_TRUE(
            title->text().endsWith(h.container->read(state::formatProvider)
                                       .fmtDate(state::readDateText(QStringLiteral("2026-05-12")))))
            << title->text().toStdString();
    }
}

// A row's smaller line is smaller than the row's font, sized in pixels as the app's fonts are.
TEST(TeamRowText, ASmallerLineOfAPixelSizedFontIsSmaller)
{
    QWidget row;
    QFont pixels = row.font();
    // A QFont sized in pixels answers -1 to pointSizeF(), and one sized in points answers -1 to
    // pixelSize(). The step has to be applied to whichever size the font really has: worked out in
    // points, this 14 pixel font would give -1 - 1 = -2.
    pixels.setPixelSize(14);
    row.setFont(pixels);
    // The third argument is a step from the widget's own font size: 14 - 1 = 13 pixels here, and a
    // step of 0 below keeps 14.
    const QLabel *meta = rowText(QStringLiteral("Late 5m"), Qt::gray, -1, &row);
    EXPECT_EQ(meta->font().pixelSize(), 13);
    const QLabel *name = rowText(QStringLiteral("Mona"), Qt::black, 0, &row, true);
    EXPECT_EQ(name->font().pixelSize(), 14);
    // The same step on a font sized in points, 10 - 1 = 9, so that the pixel case is not handled
    // at the cost of this one.
    QWidget points;
    QFont pointSized = points.font();
    pointSized.setPointSizeF(10);
    points.setFont(pointSized);
    EXPECT_DOUBLE_EQ(rowText(QStringLiteral("x"), Qt::gray, -1, &points)->font().pointSizeF(), 9);
}

TEST(TeamBoard, ALatinNameStartsWhereTheRowReadsFrom)
{
    // "Mona" reads left to right in both languages, so the letters themselves say nothing of the
    // side. The row's own direction has to decide it: left on the English board, right on the
    // Arabic one.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BoardHarness h;
        h.open(QString::fromLatin1(language));
        auto *row = h.board->findChild<QWidget *>(QStringLiteral("board-person-e1"));
        ASSERT_NE(row, nullptr);
        auto *name = row->findChild<QLabel *>(QStringLiteral("board-person-name"));
        ASSERT_NE(name, nullptr);
        // The text has to be the bare name. An added direction mark or a shortened name would make
        // the check on the drawn ink below measure something else.
        ASSERT_EQ(name->text(), QStringLiteral("Mona"));
        pages::testing::expectInkAtReadingStart(*name, QString::fromLatin1(language) == u"ar");
    }
}

TEST(TeamBoard, PollsOnlyWhileInFrontAndRefreshesOnReturnAfterThirtySeconds)
{
    BoardHarness h;
    h.open();
    // The time line of this test, in seconds: the first answers at 0, a poll at 60, nothing at 120
    // while inactive, and a full refresh on the return at 120.
    ASSERT_EQ(h.reads("/staff/team/presence"), 1u);
    h.advance(60);
    EXPECT_EQ(h.reads("/staff/team/presence"), 2u);
    EXPECT_EQ(h.reads("/staff/flags"), 1u); // only the presence is polled

    // Emitting the signal does not change the application's real state. The board is driven by the
    // state the signal carries, which lets the test run the same with no window manager in front
    // of it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    h.advance(60);
    // Still 2 after a whole minute: while the board is not in front, a due poll sends nothing.
    EXPECT_EQ(h.reads("/staff/team/presence"), 2u);

    // Back in front two minutes after the first answer: everything once.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(h.reads("/staff/team/presence"), 3u);
    EXPECT_EQ(h.reads("/staff/flags"), 2u);
    // And not again 29 seconds later.
    h.clock->advance(std::chrono::seconds(29));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(h.reads("/staff/flags"), 2u);
    h.clock->advance(std::chrono::seconds(1));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(h.reads("/staff/flags"), 3u);
}

TEST(TeamBoard, TodaysRecordsHoldPunchesBackWhenCoveredOrTheMonthIsClosed)
{
    // The object is left without its closing brace, so that each case can end it with "}" or add
    // month_closed first. Karim, e9, is not among the board's people, so his name can reach the
    // board only through this record.
    const std::string record
        = R"({"id":"r1","org_id":"o1","branch_id":"b1","employee_id":"e9",)"
          R"("employee_name":"Karim","business_date":"2026-05-12",)"
          R"("created_at":"2026-05-12T05:00:00Z","updated_at":"2026-05-12T05:00:00Z",)"
          R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
          R"("overtime_minutes":0,"status":"present","tracking_off":false,)"
          R"("worked_minutes":0,"covered_employee_id":"e3","cover_status":"pending")";
    {
        SCOPED_TRACE("a colleague covers the absent person");
        BoardHarness h;
        h.records = "[" + record + "}]";
        h.open();
        kit::DashButton *punch = h.punchOf("e3");
        ASSERT_NE(punch, nullptr);
        // A cover leaves the button in sight but inactive, with the colleague named in its hint.
        // That differs from a closed month, where there is no button at all.
        EXPECT_FALSE(punch->isActive());
        EXPECT_TRUE(punch->hint().contains(QStringLiteral("Karim")));
        EXPECT_NE(h.board->findChild<QLabel *>(QStringLiteral("board-person-covered")), nullptr);
    }
    {
        SCOPED_TRACE("the month is closed");
        BoardHarness h;
        h.records = "[" + record + R"(,"month_closed":true}])";
        h.open();
        // The mark stands on Karim's record alone, yet it takes the punch from Mona and Hana too:
        // one closed record closes the day for the whole board.
        EXPECT_EQ(h.punchOf("e1"), nullptr);
        EXPECT_EQ(h.punchOf("e3"), nullptr);
        EXPECT_TRUE(h.board->findChild<QLabel *>(QStringLiteral("board-month-closed"))
                        ->isVisibleTo(h.board));
    }
    {
        SCOPED_TRACE("without the punch right");
        BoardHarness h;
        h.records = "[" + record + R"(,"month_closed":true}])";
        h.capabilities = QList<QString>{QStringLiteral("hr.attendance.read")};
        h.open();
        EXPECT_EQ(h.punchOf("e1"), nullptr);
        // The records serve the covers and the closed month, which matter to someone who may
        // punch. Without that right they are not asked for, so the board has no word of the
        // closing and the note below stays hidden even though the route would have told it.
        EXPECT_EQ(h.reads("/staff/attendance"), 0u);
        EXPECT_FALSE(h.board->findChild<QLabel *>(QStringLiteral("board-month-closed"))
                         ->isVisibleTo(h.board));
    }
}

// Before the rules were saved the board offered Punch out, which the service refused with a
// sentence about punching in: until they are saved no punch is offered, and the board says why.
TEST(TeamBoard, NoPunchIsOfferedBeforeTheRulesAreSaved)
{
    // Left open at the end like the record above, so that the loop can close it with or without
    // rules_saved_at. That one field is the whole difference between the two runs, as the other
    // settings are present in both.
    const std::string settings
        = R"({"id":"s1","org_id":"o1","absence_deduction_days":1.0,"working_days_per_month":30.0,)"
          R"("auto_checkout_buffer_minutes":120,"excused_time_paid_default":true,)"
          R"("overtime_mode":"off","overtime_day_multiplier":1.35,)"
          R"("overtime_night_multiplier":1.7,"holiday_multiplier":2.0,)"
          R"("advance_cap_percent":50.0,"period_start_day":1,)"
          R"("half_day_leave_counts":"half_shift","night_start":"22:00:00",)"
          R"("night_end":"06:00:00","gender_mode":"soft","limit_day_hours":8.0,)"
          R"("limit_week_hours":48.0,"limit_presence_hours":10.0,"limit_rest_hours":12.0,)"
          R"("limit_overtime_day_hours":2.0,"orders_per_staff":12,)"
          R"("cover_pay_mode":"minute_rate","default_overtime_multiplier":1.5,)"
          R"("late_deduction_tiers":[],"require_geofence":true,"overridden":[],)"
          R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z")";
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        BoardHarness h;
        h.answer(QStringLiteral("GET /staff/attendance/settings"),
                 settings + (saved ? R"(,"rules_saved_at":"2026-02-01T10:00:00Z"})" : "}"));
        h.open();
        // Mona is in (Punch out), Hana absent (Punch in).
        EXPECT_EQ(h.punchOf("e1") != nullptr, saved);
        EXPECT_EQ(h.punchOf("e3") != nullptr, saved);
        auto *note = h.board->findChild<QLabel *>(QStringLiteral("board-punch-after-rules"));
        // The label has to exist in both runs; it is shown or hidden, not made on demand. Looking
        // only for its absence would let a renamed label pass.
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->isVisibleTo(h.board), !saved);
    }
}

// Counts the lists of people put up in the board's presence host.
class PresenceListsSeen : public QObject
{
public:
    int lists = 0;
    // A QPointer turns null when its widget is destroyed, so a first list that was later thrown
    // away shows up as null and does not leave a dangling pointer.
    QPointer<QWidget> first;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // ChildAdded can arrive while the child is still being constructed, when it has no name
        // yet. The count therefore relies on the list being named before it is put in the host;
        // named afterwards, it would be missed here.
        if (child->objectName() != u"board-presence-list")
            return false;
        if (++lists == 1)
            first = qobject_cast<QWidget *>(child);
        // Returning false lets the event go on to the host, so watching it changes nothing.
        return false;
    }
};

// The people were put up as soon as the presence came and again once the day's records did, a
// second build of every row in the same open; the four cards were made anew at each answer.
TEST(TeamBoard, ThePeopleArePutUpOnceWithTheDaysCoversAndTheCardsTakeLaterAnswersInPlace)
{
    BoardHarness h;
    h.records = R"([{"id":"r1","org_id":"o1","branch_id":"b1","employee_id":"e9",)"
                R"("employee_name":"Karim","business_date":"2026-05-12",)"
                R"("created_at":"2026-05-12T05:00:00Z","updated_at":"2026-05-12T05:00:00Z",)"
                R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
                R"("overtime_minutes":0,"status":"present","tracking_off":false,)"
                R"("worked_minutes":0,"covered_employee_id":"e3","cover_status":"pending"}])";
    PresenceListsSeen seen;
    // The host must already be there when the board has just been made, as the result of findChild
    // is used unchecked. The watcher is declared after the harness and so is destroyed first, and
    // Qt drops a destroyed filter by itself.
    h.made = [&seen](TeamBoard &board) {
        board.findChild<QWidget *>(QStringLiteral("board-presence"))->installEventFilter(&seen);
    };
    h.open();
    // Two answers arrive, the presence and the day's records, and one list is built. The cover
    // label found in that first list shows that it waited for the records and was not filled in by
    // a second build.
    EXPECT_EQ(seen.lists, 1);
    ASSERT_NE(seen.first, nullptr);
    EXPECT_NE(seen.first->findChild<QLabel *>(QStringLiteral("board-person-covered")), nullptr);
    ASSERT_NE(h.punchOf("e3"), nullptr);
    EXPECT_FALSE(h.punchOf("e3")->isActive());

    const QList<kit::DashStatCard *> before = h.board->findChildren<kit::DashStatCard *>();
    ASSERT_EQ(before.size(), 4);
    // Back in front after a while, with the open flag handled meanwhile.
    h.flags = R"([{"id":"f1","kind":"left_mid_shift","employee_id":"e1","employee_name":"Mona",)"
              R"("detected_at":"2026-05-12T08:00:00Z","minutes_away":25,)"
              R"("suggested_deduction_piastres":1250,"resolution":"ignored"}])";
    // One second more than the 30 the board waits before a return to the front refreshes
    // everything.
    h.clock->advance(std::chrono::seconds(31));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(h.reads("/staff/flags"), 2u);
    // Comparing pointers tells whether these are the very same widgets in the same order. Cards
    // rebuilt with equal figures would fail here, while the changed last figure below shows that
    // they did take the new answer.
    EXPECT_EQ(h.board->findChildren<kit::DashStatCard *>(), before);
    EXPECT_EQ(h.cards(), (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                                      QStringLiteral("0")}));
    EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-no-flags")), nullptr);
}

// The cards made with the board stay at its first width when that width holds four to a row;
// a narrow board lays them two to a row.
TEST(TeamBoard, TheCardsMadeWithTheBoardAreKeptAtItsFirstWideWidth)
{
    // At 1280 four cards fit in one row, so their tops give a single height; at 800 they stand two
    // by two, which gives two heights.
    const struct
    {
        int width;
        bool kept;
        int rows;
    } cases[] = {{1280, true, 1}, {800, false, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        BoardHarness h;
        QList<kit::DashStatCard *> made;
        // The cards are noted before the resize, while the board still has the layout it was made
        // with. The order matters, because the new width may replace them.
        h.made = [&](TeamBoard &board) {
            made = board.findChildren<kit::DashStatCard *>();
            h.window.resize(c.width, 900);
        };
        h.open();
        ASSERT_EQ(made.size(), 4);
        const QList<kit::DashStatCard *> shown = h.board->findChildren<kit::DashStatCard *>();
        ASSERT_EQ(shown.size(), 4);
        // Only the pointers are compared. On the narrow board the noted cards are no longer the
        // ones shown and may be gone, so nothing may be read through the made list.
        EXPECT_EQ(shown == made, c.kept);
        // The set keeps each height once, so its size is the number of rows. Mapping to the board
        // puts the tops in one coordinate system, even if the cards of different rows have
        // different parents.
        QSet<int> tops;
        for (const kit::DashStatCard *card : shown)
            tops.insert(card->mapTo(h.board, QPoint(0, 0)).y());
        EXPECT_EQ(int(tops.size()), c.rows);
    }
}

// The board kept who is in unmarked once its read failed again: it says the figures are kept
// from an earlier answer, with the time and Retry, in either language; the next answer takes the
// mark away.
TEST(TeamBoard, PresenceKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BoardHarness h;
        h.open(QString::fromLatin1(language));
        // Looked up anew at each call, because the note comes and goes during the test and a kept
        // pointer would outlive it.
        const auto note = [&h] { return h.board->findChild<kit::DashSavedNote *>(); };
        ASSERT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-person-e1")), nullptr);
        EXPECT_EQ(note(), nullptr);
        // A copy of the working route, put back further down so that Retry gets a good answer. The
        // failing one takes its place only after the first load, as there must be an earlier
        // answer to keep.
        const auto answered = h.routes[QStringLiteral("GET /staff/team/presence")];
        h.routes[QStringLiteral("GET /staff/team/presence")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        // The key is built from the current scope's branch so that it names the entry the board is
        // watching. Another key would invalidate some other entry and the board would never read
        // again.
        h.container->invalidate(teamPresenceProvider(
            BoardKey{h.container->read(state::currentScopeProvider).branchId}));
        // The failure shows up some turns of the event loop later. The loop stops as soon as the
        // note is there and gives up after 40 rounds, so a missing note fails the assertion below
        // and does not hang the run.
        for (int i = 0; i < 40 && !note(); ++i)
            settle(20);
        ASSERT_NE(note(), nullptr);
        // The people stay on show beside the note: a failed read marks what is held and does not
        // clear it.
        EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-person-e1")), nullptr);
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(note()->text(), t);
        ASSERT_NE(note()->retryButton(), nullptr);

        h.routes[QStringLiteral("GET /staff/team/presence")] = answered;
        // The route was restored before this, because activating Retry may send the read straight
        // away.
        note()->retryButton()->activate();
        for (int i = 0; i < 40 && note(); ++i)
            settle(20);
        EXPECT_EQ(note(), nullptr);
    }
}

TEST(TeamBoard, NobodyRosteredAndAFailedFirstLoadShowTheirStates)
{
    {
        BoardHarness h;
        // The answer is not empty: it has one person with 0 scheduled minutes. The empty state
        // therefore depends on who is rostered and not on the number of rows.
        h.people = "[" + boardPerson("e6", "Ziad", "off", 0, nullptr, nullptr, nullptr) + "]";
        h.open();
        EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-nobody")), nullptr);
    }
    {
        BoardHarness h;
        h.routes[QStringLiteral("GET /staff/team/presence")] = [](const api::ApiRequest &) {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            // Never reached, but it gives the lambda its return type. With the throw alone the
            // type would be deduced as void, and the lambda could not be stored as a route.
            return api::ApiResponse{};
        };
        h.open();
        settle(200);
        EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-presence-error")), nullptr);
        // Only the three cards fed by the presence answer fall back to a dash. The flags were
        // answered as usual, so the last card has a real figure and is left out of the comparison.
        EXPECT_EQ(h.cards().mid(0, 3),
                  (QStringList{QStringLiteral(u"—"), QStringLiteral(u"—"), QStringLiteral(u"—")}));
    }
}

// A long day: everyone in and punchable, each row the same shape.
std::string boardManyPeople(int count)
{
    std::string rows = "[";
    // Ids count from 1, so 30 people end at p30, the row the tests below look for. The comma goes
    // before every row but the first, and a count of 0 gives "[]".
    for (int i = 1; i <= count; ++i) {
        const std::string id = "p" + std::to_string(i);
        const std::string name = "Person " + std::to_string(i);
        rows += (i > 1 ? "," : "")
                + boardPerson(id.c_str(), name.c_str(), "in", 480, "2026-05-12T06:00:00Z", nullptr,
                              nullptr);
    }
    return rows + "]";
}

// The rows of people up now, by id, once each.
QStringList boardPeopleShown(const TeamBoard &board)
{
    QStringList ids;
    for (const QWidget *row : board.findChildren<QWidget *>()) {
        const QString name = row->objectName();
        // The digits up to the end of the name are what keep the parts of a row out:
        // "board-person-punch" also begins with "board-person-p". Compiled once, since the loop
        // goes through every widget of the board.
        static const QRegularExpression person(QStringLiteral("^board-person-p\\d+$"));
        // isHidden() is true only for a row hidden on purpose, so people scrolled out of sight are
        // counted. The check for repeats matters while an old list and its successor are both in
        // the tree.
        if (person.match(name).hasMatch() && !row->isHidden() && !ids.contains(name))
            ids.append(name);
    }
    return ids;
}

QScrollArea *boardScroll(const TeamBoard &board)
{
    // Takes the first scroll area found under the board, by type and not by name, so a further one
    // placed ahead of the page's own would be picked up in its stead.
    return board.findChild<QScrollArea *>();
}

// The people below the window come after the first frame, in the room held for them: the page
// is as long before as after, and the last of them answers its punch.
TEST(TeamBoard, ThePeopleBelowTheWindowComeLaterInTheRoomHeldForThem)
{
    constexpr int kPeople = 30;
    BoardHarness h;
    h.people = boardManyPeople(kPeople);
    h.open();
    const int first = int(boardPeopleShown(*h.board).size());
    EXPECT_GT(first, 0);
    // Fewer than all 30 after open() is the point of the test: a board that built everyone at once
    // would leave nothing to come later.
    EXPECT_LT(first, kPeople);
    EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-presence-reserve")), nullptr);
    QScrollArea *scroll = boardScroll(*h.board);
    ASSERT_NE(scroll, nullptr);
    // Taken while part of the list is still held room. The same maximum after the rows have come
    // means that the reserve was as tall as the rows it stood for, so the scroll bar never jumps.
    const int range = scroll->verticalScrollBar()->maximum();
    EXPECT_GT(range, 0);

    // Stops as soon as all 30 are up, or after five seconds, in which case the checks below report
    // what is missing.
    platform::testing::settleUntil([&] { return boardPeopleShown(*h.board).size() == kPeople; },
                                   std::chrono::seconds(5));
    settle();
    EXPECT_EQ(h.board->findChild<QWidget *>(QStringLiteral("board-presence-reserve")), nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), range);

    kit::DashButton *last = h.punchOf("p30");
    ASSERT_NE(last, nullptr);
    // isVisible() is stricter than the isVisibleTo() in punchOf(): the window and all parents must
    // be showing as well, so the late rows were really shown and not merely added.
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->label(), QStringLiteral("Punch out"));
    last->activate();
    settle();
    // Searched from the window, because the dialog is put up over it and not inside the board.
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("board-punch")), nullptr);
}

// Scrolled to the bottom, the rows the window shows are put up at once when the minute's answer
// makes the list anew, and the page keeps its place.
TEST(TeamBoard, ARefreshPutsUpAtOnceTheRowsAScrolledBoardShows)
{
    constexpr int kPeople = 30;
    BoardHarness h;
    h.people = boardManyPeople(kPeople);
    h.open();
    platform::testing::settleUntil([&] { return boardPeopleShown(*h.board).size() == kPeople; },
                                   std::chrono::seconds(5));
    settle();
    QScrollBar *bar = boardScroll(*h.board)->verticalScrollBar();
    // Reached only after all the rows are up, so the maximum is the true end of the page and p30
    // is among the rows in view.
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    settle();

    h.advance(60);
    EXPECT_GE(h.reads("/staff/team/presence"), 2u);
    // Asked before the wait below: advance() settles just once, so p30 has to come with the first
    // batch of the new list and not with the rows filled in later. Filling from the top would
    // leave a scrolled viewer looking at empty room.
    EXPECT_NE(h.board->findChild<QWidget *>(QStringLiteral("board-person-p30")), nullptr);
    EXPECT_EQ(bar->value(), bottom);
    platform::testing::settleUntil([&] { return boardPeopleShown(*h.board).size() == kPeople; },
                                   std::chrono::seconds(5));
    settle();
    EXPECT_EQ(boardPeopleShown(*h.board).size(), kPeople);
    // Checked a second time, since the rows above the view are filled in after the first check and
    // any difference in height would push the page.
    EXPECT_EQ(bar->value(), bottom);
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// An open flag about Mona with no resolution. 1250 piastres are 12.5 pounds, the amount the dialog
// starts with.
api::AttendanceFlag boardFlag(const char *kind, qint64 suggested = 1250)
{
    api::AttendanceFlag flag;
    flag.id = QStringLiteral("f1");
    flag.kind = QString::fromLatin1(kind);
    flag.employeeId = QStringLiteral("e1");
    flag.employeeName = QStringLiteral("Mona");
    flag.minutesAway = 25;
    flag.suggestedDeductionPiastres = state::Piastres(suggested);
    return flag;
}

struct FlagHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Left empty, the PATCH route gives its standard answer. A test sets it to answer otherwise or
    // to throw, and may do so up to the moment the button is pressed.
    std::function<api::ApiResponse(const api::ApiRequest &)> resolve;
    // The signed-in user. It goes into the container as an override when open() runs, so setting
    // it later has no effect.
    std::optional<QString> userId;

    FlagHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.attendance.edit"),
                                      QStringLiteral("hr.deductions.create")};
        // The link from employee e1 to user u1 is what lets the dialog see that a flag concerns
        // the viewer. A test that sets userId to "u1" relies on it.
        answer(QStringLiteral("GET /staff/employees"),
               R"([{"id":"e1","org_id":"o1","name":"Mona","user_id":"u1","kind":"app",)"
               R"("branch_ids":["b1"],"cant_work_days":[],"created_at":"2026-01-01T10:00:00Z",)"
               R"("employment_status":"active","pay_method":"cash","app_access":true,)"
               R"("advance_within_cap":true,"on_payroll":true,"salary_set":true,)"
               R"("updated_at":"2026-01-01T10:00:00Z"}])");
        answer(QStringLiteral("GET /staff/flags"), "[]");
        routes[QStringLiteral("PATCH /staff/flags/f1")] = [this](const api::ApiRequest &request) {
            if (resolve)
                return resolve(request);
            // The same text whatever the action was, so a test that needs the answer to depend on
            // it must set resolve.
            return state::testing::jsonAnswer(
                R"({"id":"f1","kind":"left_mid_shift","employee_id":"e1","employee_name":"Mona",)"
                R"("detected_at":"2026-05-12T08:00:00Z","minutes_away":25,)"
                R"("suggested_deduction_piastres":1250,"resolution":"ignored"})");
        };
    }
    pages::FormDialog *open(const api::AttendanceFlag &flag)
    {
        start(QStringLiteral("en"), {state::sessionUserIdProvider.overrideWithValue(userId)});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        (void)showFlagDialog(&window, *container, flag);
        settle();
        return dialog();
    }
    // Null once the dialog is closed, which is how tests check for closing. actions() and press()
    // use the result unchecked, so both need an open dialog.
    [[nodiscard]] pages::FormDialog *dialog() const
    {
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("board-flag")));
    }
    [[nodiscard]] QStringList actions() const
    {
        QStringList shown;
        for (kit::DashButton *button : dialog()->findChildren<kit::DashButton *>()) {
            // Buttons without the property give an empty string and are left out, so other buttons
            // of the dialog do not end up among the actions.
            const QString action = button->property("action").toString();
            if (!action.isEmpty() && button->isVisibleTo(dialog()))
                shown.append(action);
        }
        // Sorted, so a test does not depend on the layout. The expected lists must therefore be
        // written in alphabetical order.
        shown.sort();
        return shown;
    }
    // Looks neither at whether the button is visible nor at whether one was found: a misspelt
    // action presses nothing, so a caller has to check what was sent or shown afterwards.
    void press(const char *action) const
    {
        for (kit::DashButton *button : dialog()->findChildren<kit::DashButton *>()) {
            if (button->property("action").toString() == QLatin1String(action))
                button->activate();
        }
        settle();
    }
    // The bodies of the PATCH requests in the order they were sent. An empty list means the dialog
    // refused the input before asking the service.
    [[nodiscard]] std::vector<std::string> bodies() const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PATCH"), QStringLiteral("/staff/flags/f1")))
            out.push_back(pages::testing::bodyOf(request));
        return out;
    }
    [[nodiscard]] std::vector<std::pair<kit::DashToastKind, QString>> toasts()
    {
        std::vector<std::pair<kit::DashToastKind, QString>> out;
        // With no toast layer on the window there have been no toasts, and the list stays empty.
        // Callers check for that before they take the last entry.
        if (auto *layer = kit::DashToastLayer::of(&window, false)) {
            for (const auto &entry : layer->entries())
                out.emplace_back(entry->kind, entry->title);
        }
        return out;
    }
};

TEST(TeamFlagDialog, TheActionsOfferedFollowTheKindAndTheRights)
{
    const QString edit = QStringLiteral("hr.attendance.edit");
    struct Case
    {
        const char *name;
        const char *kind;
        QList<QString> capabilities;
        std::optional<QString> userId;
        QStringList actions;
    };
    // Deducting and excusing without pay both go with the deduction right, while excusing with pay
    // needs the edit right alone. The flag about oneself has the same kind and rights as the first
    // case, so the user id is what takes every action away.
    const Case cases[] = {
        {"left mid-shift, may deduct",
         "left_mid_shift",
         {edit, QStringLiteral("hr.deductions.create")},
         std::nullopt,
         {QStringLiteral("deduct"), QStringLiteral("excuse_paid"), QStringLiteral("excuse_unpaid"),
          QStringLiteral("ignore")}},
        {"left mid-shift, may not deduct",
         "left_mid_shift",
         {edit},
         std::nullopt,
         {QStringLiteral("excuse_paid"), QStringLiteral("ignore")}},
        {"new phone with the staff edit right",
         "new_phone",
         {edit, QStringLiteral("hr.staff.edit")},
         std::nullopt,
         {QStringLiteral("ignore"), QStringLiteral("revoke")}},
        {"new phone without it", "new_phone", {edit}, std::nullopt, {QStringLiteral("ignore")}},
        {"cover with the cover right",
         "cover",
         {edit, QStringLiteral("hr.shift_cover.confirm")},
         std::nullopt,
         {QStringLiteral("confirm"), QStringLiteral("reject")}},
        {"cover without it: not even ignore", "cover", {edit}, std::nullopt, {}},
        {"a flag about oneself",
         "left_mid_shift",
         {edit, QStringLiteral("hr.deductions.create")},
         QStringLiteral("u1"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlagHarness h;
        h.capabilities = c.capabilities;
        h.userId = c.userId;
        // The dialog opens even when there is nothing to offer; the two cases with an empty list
        // check its buttons, not its absence.
        ASSERT_NE(h.open(boardFlag(c.kind)), nullptr);
        EXPECT_EQ(h.actions(), c.actions);
    }
}

// Each refused amount says why in the number grammar's words, where all of them said "Type an
// amount above zero"; nothing is sent.
TEST(TeamFlagDialog, ARefusedAmountSaysItsOwnReasonAndNothingIsSent)
{
    // 0.004 pounds is 0.4 of a piastre, less than the smallest amount that can be sent, so it is
    // refused like 0. The long figure times 100 would still fit in 64 bits: it meets a limit on
    // amounts, not an overflow.
    const struct
    {
        const char *typed;
        const char *reason;
    } cases[] = {
        {"0", "Must be more than zero"},
        {"0.004", "Must be more than zero"},
        {"", "Type an amount above zero"},
        {"-5", "Cannot be below zero"},
        {"12,50", "Use a point for decimals"},
        {"99999999999999", "This amount is too large"},
        {"abc", "Enter an amount in pounds, like 12.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        FlagHarness h;
        pages::FormDialog *dialog = h.open(boardFlag("left_mid_shift"));
        ASSERT_NE(dialog, nullptr);
        // 1250 / 100 = 12.5, without a padding zero. This valid start means that the error below
        // belongs to the typed text.
        EXPECT_EQ(dialog->draft().text(QStringLiteral("amount")), QStringLiteral("12.5"));
        (void)dialog->draft().setValue(QStringLiteral("amount"), QString::fromUtf8(c.typed));
        h.press("deduct");
        // Checked before the message: the refusal must come from the draft itself, with no request
        // made.
        EXPECT_TRUE(h.bodies().empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("amount")),
                  std::optional<QString>(QString::fromUtf8(c.reason)));
    }
}

TEST(TeamFlagDialog, BodiesCarryTheAmountAndReasonOnlyForADeduction)
{
    struct Case
    {
        const char *name;
        const char *action;
        const char *amount;
        const char *body;
    };
    // The comma in "1,250" groups thousands and gives 1,250 pounds, or 125000 piastres, while
    // "12,50" in the test above is refused because it would be a decimal comma. The Arabic figures
    // come to 12.5 and so to 1250.
    const Case cases[] = {
        {"ignore drops a typed reason", "ignore", "12.5",
         R"({"action":"ignore","amount_piastres":null,"reason":null})"},
        {"excused without pay", "excuse_unpaid", "12.5",
         R"({"action":"excuse_unpaid","amount_piastres":null,"reason":null})"},
        {"a deduction typed in Arabic figures", "deduct", "١٢٫٥",
         R"({"action":"deduct","amount_piastres":1250,"reason":"left early"})"},
        {"a grouped amount", "deduct", "1,250",
         R"({"action":"deduct","amount_piastres":125000,"reason":"left early"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlagHarness h;
        pages::FormDialog *dialog = h.open(boardFlag("left_mid_shift"));
        ASSERT_NE(dialog, nullptr);
        (void)dialog->draft().setValue(QStringLiteral("amount"), QString::fromUtf8(c.amount));
        (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral(" left early "));
        h.press(c.action);
        ASSERT_EQ(h.bodies().size(), 1u);
        // Compared as text, so the order of the keys counts and the unused fields must be sent as
        // null, not left out. The reason was typed with a space at both ends and goes out trimmed.
        EXPECT_EQ(h.bodies()[0], c.body);
        EXPECT_EQ(h.dialog(), nullptr); // closed on success
        ASSERT_FALSE(h.toasts().empty());
        EXPECT_EQ(h.toasts().back(),
                  std::make_pair(kit::DashToastKind::Success, QStringLiteral("Flag handled")));
    }
}

TEST(TeamFlagDialog, APendingDeductionSaysSoAndAStaleFlagClosesAfterItsRefusal)
{
    {
        SCOPED_TRACE("the answer's deduction waits");
        FlagHarness h;
        h.resolve = [](const api::ApiRequest &) {
            return state::testing::jsonAnswer(
                R"({"id":"f1","kind":"left_mid_shift","employee_id":"e1","employee_name":"Mona",)"
                R"("detected_at":"2026-05-12T08:00:00Z","minutes_away":25,)"
                R"("suggested_deduction_piastres":1250,"deduction_status":"pending"})");
        };
        ASSERT_NE(h.open(boardFlag("left_mid_shift")), nullptr);
        h.press("deduct");
        ASSERT_FALSE(h.toasts().empty());
        // The request succeeded, but the deduction still waits for a decision, so the toast
        // informs and does not report success.
        EXPECT_EQ(h.toasts().back().first, kit::DashToastKind::Info);
    }
    {
        SCOPED_TRACE("someone else handled it");
        FlagHarness h;
        h.resolve = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(404, QStringLiteral("FLAG_HANDLED"),
                                    QStringLiteral("That flag is already handled."));
        };
        ASSERT_NE(h.open(boardFlag("new_phone")), nullptr);
        // Counted before the listener is added, because listening causes a read of its own. That
        // one accounts for before + 1, so the stricter comparison below demands another read after
        // the refusal.
        const std::size_t before
            = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/flags")).size();
        // Nothing else here watches the flags, as the harness shows the dialog without a board.
        // The handle is kept in a variable so that the listener lives until the refusal has
        // invalidated the list.
        auto watch = h.container->listen(teamFlagsProvider(BoardKey{}), [](auto *, auto &) {});
        settle();
        h.press("ignore");
        // A flag already handled cannot be handled again, so the dialog closes on this code,
        // unlike on the plain failure in the next block.
        EXPECT_EQ(h.dialog(), nullptr);
        EXPECT_GT(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/flags")).size(), before + 1);
        ASSERT_FALSE(h.toasts().empty());
        EXPECT_EQ(h.toasts().back().first, kit::DashToastKind::Error);
    }
    {
        SCOPED_TRACE("any other refusal keeps the dialog for another try");
        FlagHarness h;
        h.resolve = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        ASSERT_NE(h.open(boardFlag("new_phone")), nullptr);
        h.press("ignore");
        EXPECT_NE(h.dialog(), nullptr);
        // Exactly one request: the failed one is not sent again by itself, and another try is left
        // to the user.
        EXPECT_EQ(h.bodies().size(), 1u);
    }
}

struct PunchHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Works like resolve in FlagHarness: empty gives the standard record, and a test sets it to
    // make the service refuse.
    std::function<api::ApiResponse(const api::ApiRequest &)> punch;

    PunchHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.attendance.punch_others")};
        routes[QStringLiteral("POST /staff/attendance/punch")]
            = [this](const api::ApiRequest &request) {
                  if (punch)
                      return punch(request);
                  return state::testing::jsonAnswer(
                      R"({"id":"r1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
                      R"("business_date":"2026-05-12","created_at":"2026-05-12T05:00:00Z",)"
                      R"("updated_at":"2026-05-12T05:00:00Z","early_leave_minutes":0,)"
                      R"("is_manual":true,"late_minutes":0,"overtime_minutes":0,)"
                      R"("status":"present","tracking_off":false,"worked_minutes":0})");
              };
    }
    pages::FormDialog *open(bool checkedIn)
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        api::PresenceRow row;
        row.employeeId = QStringLiteral("e1");
        row.employeeName = QStringLiteral("Mona");
        // The state and the check-in time are set together, as the service would send them for
        // someone who is in. No check here reads the time itself, so any set value will do.
        row.state = checkedIn ? QStringLiteral("in") : QStringLiteral("absent");
        if (checkedIn)
            row.checkInAt = api::ApiDateTime(std::chrono::hours(24 * 365 * 56));
        route = showPunchDialog(&window, *container, row);
        settle();
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("board-punch")));
    }
    [[nodiscard]] std::vector<std::string> bodies() const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("POST"), QStringLiteral("/staff/attendance/punch")))
            out.push_back(pages::testing::bodyOf(request));
        return out;
    }
    kit::DashOverlayRoute *route = nullptr;
};

TEST(TeamPunchDialog, AReasonIsNeededAndAQuickReasonReplacesWhatWasTyped)
{
    PunchHarness h;
    pages::FormDialog *dialog = h.open(true);
    ASSERT_NE(dialog, nullptr);
    // The name is wrapped by isolate(), so the expected title has to be built the same way; the
    // bare "Punch out for Mona" would not be equal.
    EXPECT_EQ(dialog->findChild<kit::DashSurface *>()->title(),
              QStringLiteral("Punch out for ") + state::isolate(QStringLiteral("Mona")));
    EXPECT_EQ(dialog->saveButton()->label(), QStringLiteral("Punch out"));
    EXPECT_FALSE(dialog->saveButton()->isActive());
    (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("   "));
    // Three spaces count as no reason, so the button has to judge the trimmed text.
    EXPECT_FALSE(dialog->saveButton()->isActive());
    // save() goes past the inactive button, as the Enter key does, so the draft has to refuse on
    // its own and put the error on the field.
    dialog->save(); // Enter in the field
    settle();
    EXPECT_TRUE(h.bodies().empty());
    EXPECT_EQ(dialog->draft().error(QStringLiteral("reason")),
              std::optional<QString>(QStringLiteral("Add a reason")));

    (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("typed"));
    // Several quick reasons may share this name; findChild gives the first, which is the one whose
    // text is expected below.
    auto *quick = dialog->findChild<kit::DashButton *>(QStringLiteral("board-punch-quick"));
    ASSERT_NE(quick, nullptr);
    quick->activate();
    settle();
    // "typed" is gone and not added to. The field then holds a valid reason, so the save button
    // becomes active without any further input.
    EXPECT_EQ(dialog->draft().text(QStringLiteral("reason")), QStringLiteral("Their phone died"));
    EXPECT_TRUE(dialog->saveButton()->isActive());
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.bodies().size(), 1u);
    EXPECT_EQ(h.bodies()[0], R"({"employee_id":"e1","reason":"Their phone died"})");
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("board-punch")), nullptr);
}

// Refused for rules not yet saved, the owner was told to "ask the owner to finish set-up": the
// words follow whether the viewer may save the rules. The dialog and its reason stay.
TEST(TeamPunchDialog, ARulesRefusalKeepsTheDialogAndSpeaksToTheViewersRole)
{
    struct Row
    {
        const char *name;
        bool mayEditRules;
        const char *key;
    };
    const Row rows[] = {
        {"the owner", true, "staff.rulesNotSetYours"},
        {"a branch manager", false, "staff.rulesNotSetAsk"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PunchHarness h;
        // Has to come before open(), which starts the fixture with these rights. The arrow is fine
        // here because the constructor has already given capabilities a value.
        if (row.mayEditRules)
            h.capabilities->append(QStringLiteral("hr.rules.edit"));
        // The service's own sentence is the same for both viewers, so the toast can differ only if
        // the dialog picks its words by the error code and the viewer's right.
        h.punch = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(409, QStringLiteral("RULES_NOT_SET"),
                                    QStringLiteral("ask the owner to finish set-up"));
        };
        pages::FormDialog *dialog = h.open(false);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->saveButton()->label(), QStringLiteral("Punch in"));
        (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("no signal"));
        dialog->save();
        settle();
        EXPECT_EQ(h.bodies().size(), 1u);
        ASSERT_NE(h.window.findChild<QWidget *>(QStringLiteral("board-punch")), nullptr);
        // The typed reason survives the refusal, so it need not be written again once the rules
        // are saved.
        EXPECT_EQ(dialog->draft().text(QStringLiteral("reason")), QStringLiteral("no signal"));
        auto *layer = kit::DashToastLayer::of(&h.window, false);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->entries().size(), 1u);
        const state::Translator t = h.container->read(state::tProvider);
        // A key with no translation could come back as itself, and the comparison below would then
        // find the same raw key on both sides and pass.
        EXPECT_NE(t(QString::fromLatin1(row.key)), QString::fromLatin1(row.key)) << "a raw key";
        EXPECT_EQ(layer->entries().front()->title, t(QString::fromLatin1(row.key)));
    }
}

} // namespace
} // namespace velto::team
