/*
 * Runs the bookings page, its timeline, row actions and export against canned service answers and
 * checks what is shown, asked and sent. BookingsHarness sets rights and routes, starts the
 * container, and its open() puts a page into a window. A test then drives the page, calls settle()
 * so that pending work can finish, and inspects widgets, the days asked or the requests sent.
 * Tests vary the outcome by replacing a route, the scope or the rights; a changed scope or changed
 * rights need start() and setProviderContainer() again before the page is opened.
 */
#include "bookings/data/bookings_queries.h"
#include "bookings/export.h"
#include "bookings/page.h"
#include "bookings/timeline.h"
#include "pages/list_export.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"

#include "pages/testing/area_fixture.h"
#include "selling/data/phone.h"
#include "selling/phone_rule.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/foundation/l10n.h"

#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::bookings {
namespace {

using pages::testing::settle;

// Splices one booking into JSON. The tables argument is itself raw JSON, such as ["t1","t2"] or
// [], not a single id. The rest is fixed: a party of four, held from its start, no phone,
// needs_table false. Tests that need other values replace that exact text afterwards, so its
// spelling and spacing matter to them.
std::string bookingJson(const char *id, const char *status, const char *starts, const char *ends,
                        const char *tables)
{
    return std::string(R"({"id":")") + id + R"(","branch_id":"b1","status":")" + status
           + R"(","starts_at":")" + starts + R"(","ends_at":")" + ends + R"(","held_from":")"
           + starts + R"(","party_size":4,"guest_name":"Guest )" + id
           + R"(","guest_phone":"","created_at":"2026-05-01T10:00:00Z","locale":"en",
              "org_id":"o1","source":"host","updated_at":"2026-05-01T10:00:00Z",
              "needs_table":false,"phone_verified":false,"table_ids":)"
           + tables + R"(,"table_labels":[]})";
}

// Adds a window and a fake navigator to the area fixture. Members of a derived struct are
// destroyed before its base, so the window and the page inside it go while the fixture's
// container, on which the page was built, still exists.
struct BookingsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    // Null until open() has run; the window owns the page, and a second open() points this at the
    // new one.
    BookingsPage *page = nullptr;
    // One entry for each GET /bookings that reaches the route set below, in the order received, as
    // branch/date. Repeated reads are kept, so tests can count them as well as look at the last. A
    // test that replaces the route stops this record.
    std::vector<QString> daysAsked;

    explicit BookingsHarness(const QString &language = QStringLiteral("en"),
                             const QString &location = QStringLiteral("/bookings"),
                             std::optional<QList<QString>> rights = std::nullopt)
        : AreaFixture(pages::testing::bundledAreaStrings())
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        // The optional is tested, not the list in it: an empty list passed in stays empty, while
        // leaving the argument out grants read, create and edit.
        capabilities = rights ? *rights
                              : QList<QString>{QStringLiteral("bookings.read"),
                                               QStringLiteral("bookings.create"),
                                               QStringLiteral("bookings.edit")};
        // Answers by branch and day. 13 May is empty; other dates get the same confirmed k1 and
        // completed k2, whose times stay on 12 May, so moving to 11 May does not change the count.
        // Branch b2 adds the cancelled z9. The active filter therefore shows one booking, and all
        // shows two for b1 and three for b2.
        routes[QStringLiteral("GET /bookings")] = [this](const api::ApiRequest &request) {
            const QString branch = pages::testing::queryValue(request, QStringLiteral("branch_id"));
            const QString date = pages::testing::queryValue(request, QStringLiteral("date"));
            daysAsked.push_back(branch + QLatin1Char('/') + date);
            if (date == QLatin1String("2026-05-13"))
                return state::testing::jsonAnswer("[]");
            std::string json = "["
                               + bookingJson("k1", "confirmed", "2026-05-12T17:00:00Z",
                                             "2026-05-12T19:00:00Z", R"(["t1","t2"])")
                               + ","
                               + bookingJson("k2", "completed", "2026-05-12T10:00:00Z",
                                             "2026-05-12T11:00:00Z", "[]");
            if (branch == QLatin1String("b2"))
                json += ","
                        + bookingJson("z9", "cancelled", "2026-05-12T12:00:00Z",
                                      "2026-05-12T13:00:00Z", "[]");
            return state::testing::jsonAnswer(json + "]");
        };
        answer(QStringLiteral("GET /bookings/settings"),
               R"({"branch_id":"b1","enabled":true,"default_duration_minutes":90,"hold_minutes":15,
                   "horizon_days":30,"hours":[],"lead_time_minutes":60,"max_party":10,"min_party":1,
                   "require_otp":false,"slot_minutes":15,"blackout_dates":[]})");
        // Table b comes before A in this answer, so lanes that put A first must have been sorted
        // and not just kept in the order received.
        answer(QStringLiteral("GET /floor/tables"),
               R"([{"id":"t2","label":"b","seats":2,"is_active":true,"branch_id":"b1",
                    "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",
                    "org_id":"o1","pos_x":0,"pos_y":0,"width":60,"height":60,"rotation":0,
                    "shape":"rect","status":"free"},
                   {"id":"t1","label":"A","seats":4,"is_active":true,"branch_id":"b1",
                    "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",
                    "org_id":"o1","pos_x":0,"pos_y":0,"width":60,"height":60,"rotation":0,
                    "shape":"rect","status":"free"}])");
        // Comes after the rights and routes, so that they are in place when the container starts.
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Can be called again on one harness: setCentralWidget() takes the new page and disposes of
    // the one before, which is how tests leave the page and come back. Widgets found in the
    // earlier page must not be used after that.
    void open(std::optional<QString> date = std::nullopt,
              std::optional<QString> booking = std::nullopt)
    {
        page = new BookingsPage(*container, navigator, std::move(date), std::move(booking));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
};

// The parameter is a language code, from which the harness also takes the window's direction, so
// each TEST_P runs once left to right and once mirrored.
class BookingsPageTest : public ::testing::TestWithParam<const char *>
{
};

// Starts on today, where the Today button has nothing to do and is hidden, then steps one day
// back, which must bring the button out and ask for the new day.
TEST_P(BookingsPageTest, DayBarMovesTheDayInTheBranchZone)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // The fixture's clock is 10:00 UTC on 12 May, the same date in Cairo.
    EXPECT_EQ(harness.page->date(), QStringLiteral("2026-05-12"));
    EXPECT_EQ(harness.page->today(), QStringLiteral("2026-05-12"));
    auto *todayButton = harness.window.findChild<QWidget *>(QStringLiteral("bookings-today"));
    ASSERT_TRUE(todayButton);
    EXPECT_TRUE(todayButton->isHidden());
    // The chevrons point away from the day, each toward its own side: mirrored in Arabic.
    const bool rtl = harness.window.layoutDirection() == Qt::RightToLeft;
    auto *previous
        = harness.window.findChild<kit::DashButton *>(QStringLiteral("bookings-prev-day"));
    auto *next = harness.window.findChild<kit::DashButton *>(QStringLiteral("bookings-next-day"));
    ASSERT_TRUE(previous && next);
    EXPECT_EQ(previous->iconName(),
              rtl ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"));
    EXPECT_EQ(next->iconName(),
              rtl ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"));
    // Right icons do not prove right places, so the positions are compared too: mapped to the
    // window, the previous button lies to the right of the next one exactly when the layout is
    // mirrored.
    EXPECT_EQ(rtl, previous->mapTo(&harness.window, QPoint()).x()
                       > next->mapTo(&harness.window, QPoint()).x());
    // One day back from 12 May asks for 11 May. The route gives that day the same k1 and k2, hence
    // one booking under the default filter and two under all.
    harness.page->setDate(addBookingDays(harness.page->date(), -1));
    settle();
    EXPECT_EQ(harness.daysAsked.back(), QStringLiteral("b1/2026-05-11"));
    EXPECT_FALSE(todayButton->isHidden());
    // Active bookings by default; all five statuses with "all".
    EXPECT_EQ(harness.page->shown().size(), 1);
    harness.page->setFilter(QStringLiteral("all"));
    settle();
    EXPECT_EQ(harness.page->shown().size(), 2);
}

// On a phone the filters keep their whole labels in a strip that scrolls sideways, the view
// switch takes its own line under the day and the actions theirs under the title; all had been
// squeezed to elided stubs. A wide page keeps each on its line's far end.
TEST_P(BookingsPageTest, NarrowPagesKeepFiltersAndViewSwitchWhole)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto *filters = harness.window.findChild<QWidget *>(QStringLiteral("bookings-filter"));
    auto *view = harness.window.findChild<QWidget *>(QStringLiteral("bookings-view"));
    auto *date = harness.window.findChild<QWidget *>(QStringLiteral("bookings-date"));
    ASSERT_TRUE(filters && view && date);
    auto *create = harness.window.findChild<QWidget *>(QStringLiteral("bookings-new"));
    auto *title = harness.window.findChild<QWidget *>(QStringLiteral("bookings-title"));
    ASSERT_TRUE(create && title);
    // Tops are compared in window coordinates because the widgets may have different parents, and
    // their own y() values could not be compared then.
    const auto top = [&](QWidget *widget) { return widget->mapTo(&harness.window, QPoint()).y(); };
    // Two widgets share a line when their tops differ by less than the height of one; a widget on
    // a line below starts at least that height lower.
    EXPECT_LT(std::abs(top(view) - top(date)), date->height());
    // Narrow first, then wide, so the second round also shows that stacked lines return to one
    // line when the window grows.
    for (const int width : {420, 1280}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 800);
        settle();
        // sizeHint() is the width the widget asks for to show its content whole, so anything
        // narrower would mean squeezed labels.
        EXPECT_GE(filters->width(), filters->sizeHint().width());
        EXPECT_GE(view->width(), view->sizeHint().width());
        EXPECT_GE(create->width(), create->sizeHint().width());
        if (width == 420) {
            EXPECT_GE(top(view), top(date) + date->height());
            EXPECT_GE(top(create), top(title) + title->height());
        } else {
            EXPECT_LT(std::abs(top(view) - top(date)), date->height());
            EXPECT_LT(std::abs(top(create) - top(title)), title->height());
        }
    }
}

// The page scrolls as one, header included, with its bar at the page's edge as the other list
// pages; its own scroll had started under the header with the bar inside the page's margin.
TEST_P(BookingsPageTest, OneScrollForThePageWithItsBarAtTheEdge)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // Collects the scroll areas between a widget and the page, nearest first. The page itself is
    // left out, and an empty result means that nothing inside the page scrolls the widget.
    const auto scrollsAbove = [&](QWidget *widget) {
        std::vector<QScrollArea *> areas;
        for (QWidget *up = widget->parentWidget(); up && up != harness.page;
             up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up))
                areas.push_back(area);
        return areas;
    };
    for (const int width : {700, 1280}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 800);
        settle();
        auto *title = harness.window.findChild<QWidget *>(QStringLiteral("bookings-title"));
        auto *date = harness.window.findChild<QWidget *>(QStringLiteral("bookings-date"));
        ASSERT_TRUE(title && date);
        const std::vector<QScrollArea *> titleScrolls = scrollsAbove(title);
        // Two areas would mean a scroll nested in another, and none a title that stays put while
        // the rest moves. Stopping here also keeps front() below from being called on an empty
        // vector.
        ASSERT_EQ(titleScrolls.size(), 1u);
        EXPECT_EQ(scrollsAbove(date), titleScrolls);
        EXPECT_TRUE(titleScrolls.front()->isAncestorOf(harness.page->table()));
        // An area that fills the page's whole rectangle leaves no margin around it, which puts its
        // scroll bar at the page's edge.
        EXPECT_EQ(titleScrolls.front()->geometry(), harness.page->rect());
    }
}

// Compares the drawn blocks with the booking's times. Distances are measured from the label
// column, which is on the left in English and on the right in Arabic.
TEST_P(BookingsPageTest, TimelineLanesFollowTheActiveTablesAndMirror)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    harness.page->setView(QStringLiteral("timeline"));
    settle();
    BookingsTimeline *timeline = harness.page->timeline();
    ASSERT_TRUE(timeline);
    const auto blocks = timeline->blocks();
    // The confirmed booking on two tables is drawn in both lanes, A before b.
    ASSERT_EQ(blocks.size(), 2u);
    // 20:00 in Cairo is 8/12 of the noon-to-midnight window.
    const double area = timeline->width() - kTimelineLabelWidth - kTimelineEndGap;
    // The booking runs from 17:00 to 19:00 UTC, which is 20:00 to 22:00 in Cairo. In a drawing
    // area of 960 pixels it would start 640 pixels past the labels and be 160 wide.
    const double expectedStart = 8.0 / 12.0 * area;
    if (QLatin1String(GetParam()) == QLatin1String("ar")) {
        // When mirrored, the start time is the block's right edge, found by going left from the
        // label column.
        EXPECT_NEAR(blocks[0].rect.right(), timeline->width() - kTimelineLabelWidth - expectedStart,
                    0.5);
    } else {
        EXPECT_NEAR(blocks[0].rect.left(), kTimelineLabelWidth + expectedStart, 0.5);
    }
    EXPECT_NEAR(blocks[0].rect.width(), 2.0 / 12.0 * area, 0.5);
    EXPECT_LT(blocks[0].rect.top(), blocks[1].rect.top());
}

// Only a confirmed or seated booking opens "Edit booking" from its row; a cancelled or completed
// row does nothing (a cancelled booking opened for editing).
TEST(BookingsList, OnlyActiveRowsOpenTheDialog)
{
    BookingsHarness harness(QStringLiteral("en"));
    // The harness has already started with b1, so the scope is changed, the container started
    // again and handed to the window anew, all before a page is built on it. Branch b2 is needed
    // for its cancelled booking.
    harness.scope.branchId = QStringLiteral("b2");
    harness.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.open();
    harness.page->setFilter(QStringLiteral("all"));
    settle();
    // A hidden dialog can still be a child of the window, so finding one is not enough; a visible
    // one is what counts.
    const auto dialogShown = [&] {
        for (auto *dialog :
             harness.window.findChildren<QWidget *>(QStringLiteral("booking-dialog")))
            if (dialog->isVisible())
                return true;
        return false;
    };
    kit::DashDataTable *table = harness.page->table();
    // Confirmed k1, completed k2 and cancelled z9: one row that opens the dialog and two that must
    // not.
    ASSERT_EQ(table->shown().size(), 3u);
    ASSERT_FALSE(dialogShown());
    // The rows that must not react first: an open dialog would hide their fault.
    for (const bool active : {false, true}) {
        // A row's position in the grid is not an index into the page's bookings. table->shown()
        // maps one to the other, so the booking checked is the one whose row is activated.
        for (int position = 0; position < int(table->shown().size()); ++position) {
            const api::BookingView &booking = harness.page->shown()[table->shown()[position]];
            if (isActiveBooking(booking) != active)
                continue;
            SCOPED_TRACE(booking.status.toStdString());
            table->grid()->activateRow(position);
            settle();
            EXPECT_EQ(dialogShown(), active);
        }
    }
}

// A teller (no create) and a reader were offered New booking, the settings and a row's edit,
// each then refused by the service.
TEST(BookingsList, OnlyWhatTheRightsAllowIsOffered)
{
    // The flags say what must be offered: create stands for the New booking button, edit for both
    // the settings button and the dialog opened from a row.
    struct Row
    {
        const char *name;
        QList<QString> caps;
        bool create, edit;
    };
    const Row rows[] = {
        {"a teller",
         {QStringLiteral("bookings.read"), QStringLiteral("bookings.edit")},
         false,
         true},
        {"a reader", {QStringLiteral("bookings.read")}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BookingsHarness harness(QStringLiteral("en"));
        // The harness constructor has already started with full rights, so the narrower ones take
        // effect through another start().
        harness.capabilities = row.caps;
        harness.start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&harness.window, harness.container.get());
        harness.open();
        // isVisible() also needs the parents to be shown, so this holds only after open() has
        // shown the window.
        EXPECT_EQ(harness.window.findChild<QWidget *>(QStringLiteral("bookings-new"))->isVisible(),
                  row.create);
        EXPECT_EQ(
            harness.window.findChild<QWidget *>(QStringLiteral("bookings-settings"))->isVisible(),
            row.edit);
        kit::DashDataTable *table = harness.page->table();
        for (int position = 0; position < int(table->shown().size()); ++position) {
            const api::BookingView &booking = harness.page->shown()[table->shown()[position]];
            // Inactive rows open nothing for anyone, so they would tell nothing about the right to
            // edit.
            if (!isActiveBooking(booking))
                continue;
            table->grid()->activateRow(position);
            settle();
            bool shown = false;
            for (auto *dialog :
                 harness.window.findChildren<QWidget *>(QStringLiteral("booking-dialog")))
                shown = shown || dialog->isVisible();
            EXPECT_EQ(shown, row.edit);
        }
    }
}

// List on a day with bookings, then the timeline, the next day (none) and back to the list: the
// table refreshed with the first day's count and read past the new rows' end.
// The timeline kept the day's bookings unmarked once their read failed again: the page marks
// them with the time and Retry; back on the list, the table's own note says it instead, never
// both.
TEST_P(BookingsPageTest, ATimelineKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    harness.page->setView(QStringLiteral("timeline"));
    settle();
    // The line is there before any failure, with a null note() as long as there is nothing to
    // mark. The same line is used through the view switches below.
    auto *line = dynamic_cast<pages::ReadMarkLine *>(
        harness.page->findChild<QWidget *>(QStringLiteral("read-mark-line")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->note(), nullptr);
    // Kept so that Retry can later meet a service that answers.
    const auto answered = harness.routes[QStringLiteral("GET /bookings")];
    harness.routes[QStringLiteral("GET /bookings")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    // Makes the cached day be read again, now through the failing route. The key is branch and
    // date and has to be the one the page shows, or the page would not notice.
    harness.container->invalidate(bookingDayProvider({QStringLiteral("b1"), harness.page->date()}));
    // The mark may need more than one settle to appear, so the test polls for at most 40 rounds
    // and stops as soon as it is there. The assertion that follows reports a mark that did not
    // come.
    for (int i = 0; i < 40 && !line->note(); ++i)
        settle(20);
    ASSERT_NE(line->note(), nullptr);
    EXPECT_TRUE(line->isVisibleTo(harness.page));
    // The failed read takes nothing away: the confirmed booking is still drawn in its two lanes
    // from the last good answer.
    EXPECT_EQ(harness.page->timeline()->blocks().size(), 2u);
    const state::Translator t = harness.container->read(state::tProvider);
    velto::pages::testing::expectSaysHeld(line->note()->text(), t);

    harness.page->setView(QStringLiteral("list"));
    settle();
    EXPECT_FALSE(line->isVisibleTo(harness.page));
    EXPECT_NE(harness.page->table()->note(), nullptr);

    harness.page->setView(QStringLiteral("timeline"));
    settle();
    // The note is fetched from the line again after the switch and not held from before, so the
    // test does not depend on the line keeping the same note.
    ASSERT_NE(line->note(), nullptr);
    ASSERT_NE(line->note()->retryButton(), nullptr);
    // The working route must be back before Retry is pressed, or the new read would fail as well
    // and the mark would stay.
    harness.routes[QStringLiteral("GET /bookings")] = answered;
    line->note()->retryButton()->activate();
    for (int i = 0; i < 40 && line->note(); ++i)
        settle(20);
    EXPECT_EQ(line->note(), nullptr);
}

// Changes the day while the table is out of view, so the table has to catch up when the list
// returns. The count goes from one row to none and back to one, so a count left over from the
// other day would show either way.
TEST_P(BookingsPageTest, ListAfterTimelineOnAnEmptierDayShowsTheNewRows)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    ASSERT_EQ(harness.page->shown().size(), 1);
    // The list must really have built cells for the first day; otherwise nothing old could be left
    // behind and the test would prove little.
    ASSERT_GT(harness.page->table()->grid()->cellWidgetCount(), 0);
    harness.page->setView(QStringLiteral("timeline"));
    settle();
    harness.page->setDate(addBookingDays(harness.page->date(), 1));
    settle();
    harness.page->setView(QStringLiteral("list"));
    settle();
    EXPECT_EQ(harness.daysAsked.back(), QStringLiteral("b1/2026-05-13"));
    EXPECT_TRUE(harness.page->shown().isEmpty());
    EXPECT_TRUE(harness.page->table()->shown().empty());
    harness.page->setDate(addBookingDays(harness.page->date(), -1));
    settle();
    EXPECT_EQ(harness.page->table()->shown().size(), 1u);
}

// A row says when the booking ends, how to reach the guest and what they asked for, and a booking
// without its table says so as a warning instead of an empty cell.
TEST_P(BookingsPageTest, ARowShowsItsEndTheGuestsContactAndAMissingTable)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    std::string waiting
        = bookingJson("k1", "confirmed", "2026-05-12T17:00:00Z", "2026-05-12T19:00:00Z", "[]");
    // 19 is the length of "needs_table":false with its quotes. If bookingJson() spelt it
    // differently, find() would return npos and replace() would throw std::out_of_range, so the
    // test cannot go on with unchanged data.
    waiting.replace(waiting.find(R"("needs_table":false)"), 19, R"("needs_table":true)");
    // 16 is the length of the empty guest_phone pair. The replacement also brings in notes, a key
    // that bookingJson() leaves out, so k1 has notes and k3 has none.
    waiting.replace(waiting.find(R"("guest_phone":"")"), 16,
                    R"("guest_phone":"01001234567","notes":"Window seat, please")");
    const std::string seated
        = bookingJson("k3", "seated", "2026-05-12T18:00:00Z", "2026-05-12T20:00:00Z", R"(["t1"])");
    harness.routes[QStringLiteral("GET /bookings")] = [&](const api::ApiRequest &) {
        return state::testing::jsonAnswer("[" + waiting + "," + seated + "]");
    };
    harness.open();
    ASSERT_EQ(harness.page->table()->shown().size(), 2u);
    // Gathers the texts of all labels with one name, in the order findChildren() gives them. The
    // comparison of the end times depends on that order matching the rows.
    const auto texts = [&](const char *name) {
        QStringList out;
        for (auto *text :
             harness.page->findChildren<design::VeltoClippedText *>(QString::fromLatin1(name)))
            out << text->text();
        return out;
    };
    const state::Translator t = harness.container->read(state::tProvider);
    const state::DashFormat format = harness.container->read(state::formatProvider);
    QStringList ends;
    // The expected texts are built from the container's own formatter and translations, so the
    // same check holds in both languages. The booking that comes first in the answer, k1, ends
    // first.
    for (const char *end : {"2026-05-12T19:00:00Z", "2026-05-12T20:00:00Z"}) {
        state::TranslateOptions until;
        until.args["time"]
            = kit::dashFigure(format.fmtTime(state::readDateText(QString::fromLatin1(end))))
                  .toStdString();
        ends << t(QStringLiteral("bookings.until"), until);
    }
    EXPECT_EQ(texts("booking-until"), ends);
    // Left to right in both languages: its digits read in the order they are dialled.
    EXPECT_EQ(texts("booking-phone").value(0),
              state::ltr(selling::formatPhoneDisplay(selling::phoneRuleOf(*harness.container),
                                                     QStringLiteral("01001234567"))));
    // The whole list is compared, so k3, which has no notes, must not add a label of its own.
    EXPECT_EQ(texts("booking-notes"), QStringList{QStringLiteral("· Window seat, please")});
    EXPECT_EQ(harness.page->findChildren<QWidget *>(QStringLiteral("booking-needs-table")).size(),
              1);
}

// A row's menu is open when the day's rows are replaced (another device seated a new arrival
// first): the table shows the new rows, and the open menu, now over another booking's row, is
// closed rather than left acting on a booking the row no longer shows.
TEST_P(BookingsPageTest, RowsReplacedWhileARowMenuIsOpen)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // The cell is named after its booking and not after its position, so the lookup still finds
    // the right row when rows move.
    auto *cell = harness.page->findChild<QWidget *>(QStringLiteral("booking-actions-k1"));
    ASSERT_TRUE(cell);
    auto *menu = cell->findChild<kit::DashMenu *>(QStringLiteral("booking-actions-menu"));
    ASSERT_TRUE(menu);
    menu->controller()->open();
    settle();
    ASSERT_TRUE(menu->controller()->isOpen());

    // The new k7 starts earlier and takes the first row, where k1 was; k1 moves down and is now
    // seated.
    harness.routes[QStringLiteral("GET /bookings")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer("["
                                          + bookingJson("k7", "confirmed", "2026-05-12T12:00:00Z",
                                                        "2026-05-12T13:00:00Z", R"(["t1"])")
                                          + ","
                                          + bookingJson("k1", "seated", "2026-05-12T17:00:00Z",
                                                        "2026-05-12T19:00:00Z", R"(["t1","t2"])")
                                          + "]");
    };
    harness.container->invalidate(bookingDayProvider({QStringLiteral("b1"), harness.page->date()}));
    settle();
    ASSERT_EQ(harness.page->shown().size(), 2);
    EXPECT_EQ(harness.page->shown()[0].id, QStringLiteral("k7"));
    // This asks the menu found before the refresh, so its widget has to live on while the rows
    // around it are replaced.
    EXPECT_FALSE(menu->controller()->isOpen());

    // The menus now offer what each row's booking allows: seating k7, completing k1.
    const auto labels = [&](const QString &id) {
        auto *now = harness.page->findChild<QWidget *>(QStringLiteral("booking-actions-") + id);
        EXPECT_TRUE(now);
        auto *rowMenu
            = now ? now->findChild<kit::DashMenu *>(QStringLiteral("booking-actions-menu"))
                  : nullptr;
        QStringList out;
        if (!rowMenu)
            return out;
        rowMenu->controller()->open();
        settle();
        for (auto *row : rowMenu->surface()->findChildren<kit::DashPressable *>())
            out << row->accessibleName();
        rowMenu->controller()->close();
        settle();
        return out;
    };
    const state::Translator t = harness.container->read(state::tProvider);
    EXPECT_TRUE(labels(QStringLiteral("k7")).contains(t(QStringLiteral("bookings.seat"))));
    const QStringList seated = labels(QStringLiteral("k1"));
    EXPECT_TRUE(seated.contains(t(QStringLiteral("bookings.complete"))));
    EXPECT_FALSE(seated.contains(t(QStringLiteral("bookings.seat"))));

    // A day emptied under an open menu takes the menu with its row.
    auto *last = harness.page->findChild<QWidget *>(QStringLiteral("booking-actions-k7"))
                     ->findChild<kit::DashMenu *>(QStringLiteral("booking-actions-menu"));
    // In the refresh above another row took the menu's place. Here no row is left at all, so
    // closing the menu cannot depend on a new booking arriving under it.
    last->controller()->open();
    settle();
    harness.routes[QStringLiteral("GET /bookings")]
        = [](const api::ApiRequest &) { return state::testing::jsonAnswer("[]"); };
    harness.container->invalidate(bookingDayProvider({QStringLiteral("b1"), harness.page->date()}));
    settle();
    EXPECT_TRUE(harness.page->shown().isEmpty());
    EXPECT_FALSE(last->controller()->isOpen());
}

// A day without bookings offers a new one from its empty state to a user who may create one; a
// filter that hides every booking of the day only says so.
TEST(BookingsList, AnEmptyDayOffersANewBookingToWhoMayCreateOne)
{
    // Empty states the table no longer shows stay behind it, hidden.
    const auto shownEmpty = [](QWidget *page) -> QWidget * {
        for (auto *empty : page->findChildren<QWidget *>(QStringLiteral("bookings-empty")))
            if (empty->isVisible())
                return empty;
        return nullptr;
    };
    for (const bool mayCreate : {true, false}) {
        SCOPED_TRACE(mayCreate);
        BookingsHarness harness(QStringLiteral("en"));
        if (!mayCreate)
            harness.capabilities = QList<QString>{QStringLiteral("bookings.read")};
        harness.start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&harness.window, harness.container.get());
        harness.open(QStringLiteral("2026-05-13"));
        QWidget *empty = shownEmpty(harness.page);
        ASSERT_TRUE(empty);
        // Without the right to create, the button must be absent and not merely disabled, hence
        // the comparison with null.
        auto *create = empty->findChild<kit::DashButton *>(QStringLiteral("bookings-empty-new"));
        EXPECT_EQ(create != nullptr, mayCreate);
        if (create) {
            create->activate();
            settle();
            bool shown = false;
            for (auto *dialog :
                 harness.window.findChildren<QWidget *>(QStringLiteral("booking-dialog")))
                shown = shown || dialog->isVisible();
            EXPECT_TRUE(shown);
        }
    }
    BookingsHarness harness(QStringLiteral("en"));
    harness.open();
    // Branch b1 has a confirmed and a completed booking on this day, so this filter leaves no row
    // although the day is not empty. The harness has the right to create here, so the missing
    // button is due to the filter and not to the rights.
    harness.page->setFilter(QStringLiteral("cancelled"));
    settle();
    QWidget *empty = shownEmpty(harness.page);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->findChild<QWidget *>(QStringLiteral("bookings-empty-new")), nullptr);
}

// The filter is kept with the day and the view: leaving the page and coming back shows them.
TEST(BookingsList, TheFilterIsRememberedWithTheDayAndTheView)
{
    BookingsHarness harness(QStringLiteral("en"));
    harness.open();
    harness.page->setFilter(QStringLiteral("all"));
    harness.page->setDate(QStringLiteral("2026-05-11"));
    harness.page->setView(QStringLiteral("timeline"));
    settle();
    // Builds a new page in the same container with no date given, so the filter, day and view it
    // shows must have been kept outside the page.
    harness.open();
    EXPECT_EQ(harness.page->filter(), QStringLiteral("all"));
    EXPECT_EQ(harness.page->date(), QStringLiteral("2026-05-11"));
    EXPECT_EQ(harness.page->view(), QStringLiteral("timeline"));
    // View and day go back, but the filter is left alone: it is still all, so both k1 and k2 show.
    harness.page->setView(QStringLiteral("list"));
    harness.page->setDate(QStringLiteral("2026-05-12"));
    settle();
    EXPECT_EQ(harness.page->shown().size(), 2);
    // No settle() stands between the change and the new page, so the choice has to be kept as soon
    // as it is made.
    harness.page->setFilter(QStringLiteral("active"));
    harness.open();
    EXPECT_EQ(harness.page->filter(), QStringLiteral("active"));
    EXPECT_EQ(harness.page->shown().size(), 1);
}

// The header reads export, settings, new in its reading order; Today warms today's day before
// its press; back in front the day is asked for again, and only after the app was away.
TEST_P(BookingsPageTest, HeaderOrderTodayWarmUpAndReadAgainOnReturn)
{
    BookingsHarness harness(QString::fromLatin1(GetParam()));
    // Two days before today, so the Today button is offered and today's bookings have not been
    // asked for yet.
    harness.open(QStringLiteral("2026-05-10"));
    const bool rtl = harness.window.layoutDirection() == Qt::RightToLeft;
    std::vector<int> starts;
    for (const char *key : {"bookings-export", "bookings-settings", "bookings-new"}) {
        auto *button = harness.window.findChild<QWidget *>(QString::fromLatin1(key));
        ASSERT_TRUE(button) << key;
        const int x = button->mapTo(&harness.window, QPoint()).x();
        // Negating x when mirrored makes the reading order ascend in both directions: 300, 200,
        // 100 becomes -300, -200, -100.
        starts.push_back(rtl ? -x : x);
    }
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));

    const auto asked = [&](const char *day) {
        return std::count(harness.daysAsked.begin(), harness.daysAsked.end(),
                          QString::fromLatin1(day));
    };
    auto *todayButton
        = harness.window.findChild<kit::DashButton *>(QStringLiteral("bookings-today"));
    ASSERT_TRUE(todayButton);
    ASSERT_EQ(asked("b1/2026-05-12"), 0);
    // Signals that a press may follow without pressing: today's bookings are read once, while the
    // page stays on 10 May.
    todayButton->fireIntent();
    settle();
    EXPECT_EQ(asked("b1/2026-05-12"), 1);
    EXPECT_EQ(harness.page->date(), QStringLiteral("2026-05-10"));

    // The state changes are emitted by hand. This first one gives the page a known state before
    // the count is taken, so a read it might cause is not counted below.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    const auto before = asked("b1/2026-05-10");
    // Active twice in a row means the app was not away, so nothing is read; Inactive followed by
    // Active must give exactly one more read.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(asked("b1/2026-05-10"), before);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(asked("b1/2026-05-10"), before + 1);
}

// The harness mirrors the window for ar alone, so any other code added here would run left to
// right.
INSTANTIATE_TEST_SUITE_P(BothDirections, BookingsPageTest, ::testing::Values("en", "ar"));

// A booking link from the customer sheet names Zamalek (b2) while the scope still shows
// Heliopolis (b1): following it against Heliopolis's cached day cleaned the address and lost
// the link before the scope switched.
TEST(BookingsLink, WaitsUntilTheScopeShowsTheLinkedBranch)
{
    BookingsHarness harness(QStringLiteral("en"),
                            QStringLiteral("/bookings?branchId=b2&date=2026-05-12&booking=z9"));
    harness.open(QStringLiteral("2026-05-12"), QStringLiteral("z9"));
    settle();
    // An unchanged filter and no navigation are the signs that the link still waits: b1's day has
    // no z9 to follow it to.
    EXPECT_EQ(harness.page->filter(), QStringLiteral("active"));
    EXPECT_TRUE(harness.navigator->visited.empty());

    harness.scope.branchId = QStringLiteral("b2");
    harness.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.open(QStringLiteral("2026-05-12"), QStringLiteral("z9"));
    settle();
    // z9 is cancelled and the active filter would hide it, so following the link has to widen the
    // filter to all. The address then drops the branch, date and booking.
    EXPECT_EQ(harness.page->filter(), QStringLiteral("all"));
    ASSERT_FALSE(harness.navigator->visited.empty());
    EXPECT_EQ(harness.navigator->visited.back(), QStringLiteral("/bookings"));
}

// Checks the column texts on a booking made by hand, then runs the exporter of an open page and
// follows the read it makes.
TEST(BookingsExport, ColumnsAndTheFreshReadThroughTheExportClient)
{
    BookingsHarness harness;
    const state::Translator t = harness.container->read(state::tProvider);
    const auto columns = bookingExportColumns(t, {});
    ASSERT_EQ(columns.size(), 9);
    api::BookingView booking;
    booking.status = QStringLiteral("no_showing");
    booking.source = QStringLiteral("public");
    booking.needsTable = true;
    booking.tableLabels = {QStringLiteral("T1")};
    // Captures the booking by reference, so changes made to it further down show in the next call.
    // std::get() throws when a column's value is not a text, so this helper fits text columns
    // only.
    const auto text = [&](int column) { return std::get<QString>(columns[column].value(booking)); };
    // The missing table outranks the labels: T1 is set as well, yet the cell says that a table is
    // needed.
    EXPECT_EQ(text(5), t(QStringLiteral("bookings.needsTable")));
    EXPECT_EQ(text(6), QStringLiteral("no_showing")); // the fallback keeps its underscore
    EXPECT_EQ(text(7), t(QStringLiteral("bookings.online")));
    EXPECT_EQ(text(8), QString());
    booking.needsTable = false;
    booking.tableLabels.clear();
    booking.source = QStringLiteral("host");
    // With neither the flag nor a label the cell holds a dash and not an empty text.
    EXPECT_EQ(text(5), QStringLiteral("—"));
    EXPECT_EQ(text(7), t(QStringLiteral("bookings.byPhone")));

    harness.open();
    // Counted after the page has read its day, so exactly one more read means that the export
    // asked the service itself and did not reuse the page's rows.
    const std::size_t before = harness.daysAsked.size();
    harness.page->exporter()->run();
    // run() returns before its read is done, so running() must be true here and false again once
    // settled.
    EXPECT_TRUE(harness.page->exporter()->running());
    settle(200);
    ASSERT_EQ(harness.daysAsked.size(), before + 1);
    const auto reads = harness.sent(QStringLiteral("GET"), QStringLiteral("/bookings"));
    // The export's read is the last one sent and must carry the export header, which the service
    // can tell it by.
    EXPECT_EQ(reads.back().headers.value(state::kExportHeaderName), state::kExportHeaderValue);
    EXPECT_FALSE(harness.page->exporter()->running());
}

TEST(BookingsTimelineGeometry, ContentWidthAndLanes)
{
    // A width that is large enough is kept, while 700 is raised to 960 for 13 and 0 to 720 for 2,
    // so the least width is not the same for both second arguments.
    EXPECT_EQ(timelineContentWidth(1200, 13), 1200);
    EXPECT_EQ(timelineContentWidth(700, 13), 960);
    EXPECT_EQ(timelineContentWidth(0, 2), 720);

    api::FloorTable table;
    table.id = QStringLiteral("t1");
    table.label = QStringLiteral("T1");
    table.seats = 4;
    api::BookingView none;
    none.id = QStringLiteral("n");
    api::BookingView elsewhere;
    elsewhere.id = QStringLiteral("e");
    elsewhere.tableIds = {QStringLiteral("gone")};
    // One table gives two lanes: its own, labelled with name and seats, and after it the one for
    // bookings without a table.
    const auto lanes = timelineLanes({table}, {none, elsewhere}, QStringLiteral("Needs a table"));
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0].label, QStringLiteral("T1 · 4"));
    EXPECT_TRUE(lanes[0].bookings.isEmpty()); // an inactive or unknown table draws nowhere
    EXPECT_EQ(lanes[1].key, QStringLiteral("__none"));
    // Of the two bookings, the one without table ids belongs here. The one that names a table not
    // in the list is not moved here as a substitute.
    EXPECT_EQ(lanes[1].bookings.size(), 1);
}

// Each row action sends its own call, the two that cannot be taken back only once confirmed, and
// says what it did; a refused one says why and leaves the day as it was read.
TEST(BookingRowActionsTest, EachActionSendsItsCallAfterItsQuestionAndSaysWhatItDid)
{
    struct Row
    {
        const char *name;
        // A pointer to the page's method, so one loop can run all the actions through the same
        // checks.
        void (BookingsPage::*act)(const api::BookingView &);
        const char *path;
        std::optional<bool> confirm; // none: nothing is asked
        int status;
        const char *toast; // none: nothing said; empty: an error told
    };
    const Row rows[] = {
        {"seat", &BookingsPage::seat, "/bookings/k1/seat", std::nullopt, 200, "Party seated"},
        {"complete", &BookingsPage::complete, "/bookings/k1/complete", std::nullopt, 200,
         "Booking completed"},
        {"no-show confirmed", &BookingsPage::noShow, "/bookings/k1/no-show", true, 200,
         "Marked as no-show"},
        {"no-show declined", &BookingsPage::noShow, "/bookings/k1/no-show", false, 200, nullptr},
        {"cancel confirmed", &BookingsPage::cancel, "/bookings/k1/cancel", true, 200,
         "Booking cancelled"},
        {"cancel declined", &BookingsPage::cancel, "/bookings/k1/cancel", false, 200, nullptr},
        {"seat refused", &BookingsPage::seat, "/bookings/k1/seat", std::nullopt, 409, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BookingsHarness h;
        const int status = row.status;
        h.routes[QStringLiteral("POST ") + QLatin1String(row.path)] = [status](
                                                                          const api::ApiRequest &) {
            // An accepted call gets the same seated booking back, even for a cancel: the test
            // judges calls, toasts and reads, not the status returned.
            return status == 200
                       ? state::testing::jsonAnswer(bookingJson(
                           "k1", "seated", "2026-05-12T17:00:00Z", "2026-05-12T19:00:00Z", "[]"))
                       : state::testing::jsonAnswer(R"({"error":"Conflict: taken"})", status);
        };
        h.open();
        ASSERT_FALSE(h.page->shown().isEmpty());
        // A copy and not a reference into shown(), because an accepted action reads the day again
        // and may replace that list while the booking is in use.
        const api::BookingView booking = h.page->shown().front();
        const std::size_t asked = h.daysAsked.size();
        (h.page->*row.act)(booking);
        settle();
        auto *question = h.window.findChild<kit::DashConfirmDialog *>();
        EXPECT_EQ(question != nullptr, row.confirm.has_value());
        // A question is answered through its own buttons. Whether there should be one at all has
        // been checked just before, so a row without a question skips this.
        if (question && row.confirm) {
            static_cast<kit::DashButton *>(*row.confirm ? question->confirmButton()
                                                        : question->cancelButton())
                ->activate();
            settle();
        }
        // No question counts as consent: an empty confirm gives true, so seat sends at once, while
        // a declined cancel gives false and must send nothing.
        const bool sends = row.confirm.value_or(true);
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QLatin1String(row.path)).size(), sends ? 1u : 0u);
        std::vector<std::pair<kit::DashToastKind, QString>> toasts;
        // There may be no toast layer when nothing has been said; the list then stays empty, as
        // the declined rows expect.
        if (auto *layer = kit::DashToastLayer::of(&h.window, false))
            for (const auto &entry : layer->entries())
                toasts.emplace_back(entry->kind, entry->title);
        if (row.toast) {
            ASSERT_FALSE(toasts.empty());
            // An empty string marks an error, since its first character is the terminator. It
            // differs from a null pointer, which means that no toast may appear. For an error the
            // kind alone is compared, not the wording.
            const bool error = !*row.toast;
            EXPECT_EQ(toasts.back().first,
                      error ? kit::DashToastKind::Error : kit::DashToastKind::Success);
            if (!error) {
                EXPECT_EQ(toasts.back().second, QString::fromUtf8(row.toast));
            }
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        // Only a call the service took reads the day again.
        EXPECT_EQ(h.daysAsked.size() > asked, sends && row.status == 200);
    }
}

// The day's figures count every booking of the day, and a booking waiting for a table offers a
// button that only an editor can press.
TEST(BookingDayFiguresTest, TheCardsCountTheDayAndTheWaitingBookingsFollowTheRight)
{
    std::string waiting
        = bookingJson("k1", "confirmed", "2026-05-12T17:00:00Z", "2026-05-12T19:00:00Z", "[]");
    waiting.replace(waiting.find(R"("needs_table":false)"), 19, R"("needs_table":true)");
    const std::string seated
        = bookingJson("k3", "seated", "2026-05-12T18:00:00Z", "2026-05-12T20:00:00Z", R"(["t1"])");
    // A missed booking still counts as a booking of the day but must add nothing to the covers.
    const std::string missed
        = bookingJson("k4", "no_show", "2026-05-12T08:00:00Z", "2026-05-12T09:00:00Z", "[]");
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "reader");
        // The rights go in through the constructor, so its own start() already uses them and no
        // second start is needed. An empty optional keeps the harness's full set.
        BookingsHarness h(QStringLiteral("en"), QStringLiteral("/bookings"),
                          editor ? std::nullopt
                                 : std::optional(QList<QString>{QStringLiteral("bookings.read")}));
        h.routes[QStringLiteral("GET /bookings")] = [&](const api::ApiRequest &) {
            return state::testing::jsonAnswer("[" + waiting + "," + seated + "," + missed + "]");
        };
        h.open();
        QMap<QString, double> figures;
        // Cards are looked up by object name. One without a value gives -1, and a name that is not
        // found gives 0 from QMap::value(), so neither can pass for the figures expected below.
        for (auto *card : h.page->findChildren<kit::DashStatCard *>())
            figures.insert(card->objectName(), card->spec().value.value_or(-1));
        EXPECT_EQ(figures.value(QStringLiteral("bookings.statBookings")), 3);
        // Covers are the guests served: only the seated party of four.
        EXPECT_EQ(figures.value(QStringLiteral("bookings.statCovers")), 4);
        EXPECT_EQ(figures.value(QStringLiteral("bookings.statSeated")), 1);
        EXPECT_EQ(figures.value(QStringLiteral("bookings.statNoShow")), 1);
        // Matched by prefix, so a button for any booking would be counted; just k1 waits for a
        // table, so one must be found.
        const auto buttons = h.page->findChildren<kit::DashButton *>(
            QRegularExpression(QStringLiteral("^needs-table-")));
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("needs-table-k1"));
        // A reader gets the same button, but disabled: the waiting booking stays noticeable
        // without offering the edit.
        EXPECT_EQ(buttons[0]->isEnabled(), editor);
    }
}

} // namespace
} // namespace velto::bookings
