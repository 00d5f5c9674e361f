/*
 * Drives the bookings page's timeline view through its loading, error, empty and drawn states
 * against canned answers. A harness registers answers for the day, the settings and the floor
 * tables, and its flags are read inside the handlers, so a test can change an outcome between two
 * requests. Each test sets its flags, opens the timeline, lets the pending work settle, and then
 * checks which state widget, if any, stands in place of the lanes. The whole set runs once in
 * English and once in Arabic.
 */
#include "bookings/page.h"
#include "bookings/timeline.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

using pages::testing::settle;

// The id and label go into the JSON unescaped, so pass plain text without quotes or backslashes.
// The line breaks inside the raw string fall between JSON members, where whitespace is allowed.
std::string timelineTableJson(const char *id, const char *label, bool active)
{
    return std::string(R"({"id":")") + id + R"(","label":")" + label + R"(","seats":4,"is_active":)"
           + (active ? "true" : "false") + R"(,"branch_id":"b1","created_at":"2026-01-01T00:00:00Z",
              "updated_at":"2026-01-01T00:00:00Z","org_id":"o1","pos_x":0,"pos_y":0,"width":60,
              "height":60,"rotation":0,"shape":"rect","status":"free"})";
}

// Serves two ends: the handlers throw it as the failed answer, and the error test builds it again
// to work out the text the page should show. The message must therefore be the same in both
// places.
api::ApiException refusal(const char *message)
{
    return api::ApiException(409, QStringLiteral("CLOSED"),
                             QStringLiteral("Conflict: ") + QString::fromLatin1(message));
}

// One confirmed booking on t1 at 20:00 in Cairo; the tables and the day answer as the test says.
struct TimelineStatesHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    // Not owned here: the window deletes it as its central widget. It stays null until
    // openTimeline() runs, and the helpers below that read the view dereference it unchecked.
    BookingsPage *page = nullptr;
    // The handlers look at these three flags on each request, so a change made after the page has
    // opened affects the next read only.
    bool tablesRefused = false;
    bool dayRefused = false;
    bool tablesActive = true;

    explicit TimelineStatesHarness(const QString &language)
        : AreaFixture(pages::testing::bundledAreaStrings())
        , navigator(std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/bookings")))
    {
        capabilities = QList<QString>{QStringLiteral("bookings.read")};
        routes[QStringLiteral("GET /bookings")] = [this](const api::ApiRequest &) {
            if (dayRefused)
                throw refusal("The day is closed");
            return state::testing::jsonAnswer(
                R"([{"id":"k1","branch_id":"b1","status":"confirmed",
                     "starts_at":"2026-05-12T17:00:00Z","ends_at":"2026-05-12T19:00:00Z",
                     "held_from":"2026-05-12T17:00:00Z","party_size":4,"guest_name":"Guest k1",
                     "guest_phone":"","created_at":"2026-05-01T10:00:00Z","locale":"en",
                     "org_id":"o1","source":"host","updated_at":"2026-05-01T10:00:00Z",
                     "needs_table":false,"phone_verified":false,"table_ids":["t1"],
                     "table_labels":[]}])");
        };
        answer(QStringLiteral("GET /bookings/settings"),
               R"({"branch_id":"b1","enabled":true,"default_duration_minutes":90,"hold_minutes":15,
                   "horizon_days":30,"hours":[],"lead_time_minutes":60,"max_party":10,"min_party":1,
                   "require_otp":false,"slot_minutes":15,"blackout_dates":[]})");
        routes[QStringLiteral("GET /floor/tables")] = [this](const api::ApiRequest &) {
            if (tablesRefused)
                throw refusal("The floor is closed");
            // Both tables share one flag, so clearing it leaves no active table at all. When it is
            // set, t1 carries the booking and t2 is a lane without one.
            return state::testing::jsonAnswer("[" + timelineTableJson("t1", "A", tablesActive) + ","
                                              + timelineTableJson("t2", "B", tablesActive) + "]");
        };
        start(language);
        // The direction is set by hand from the language code: "ar" gives right to left, anything
        // else left to right.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }

    // The page on the timeline, before any answer has come.
    void openTimeline()
    {
        page = new BookingsPage(*container, navigator, std::nullopt, std::nullopt);
        window.setCentralWidget(page);
        window.show();
        page->setView(QStringLiteral("timeline"));
    }

    [[nodiscard]] QString shownState() const
    {
        QWidget *state = page->timelineView()->state();
        return state ? state->objectName() : QStringLiteral("lanes");
    }

    // Searches labels at any depth and accepts a partial match. With no state widget the answer is
    // false, so text in the lanes never counts.
    [[nodiscard]] bool stateSays(const QString &text) const
    {
        if (QWidget *state = page->timelineView()->state())
            for (const QLabel *label : state->findChildren<QLabel *>())
                if (label->text().contains(text))
                    return true;
        return false;
    }

    [[nodiscard]] QString tr(const char *key) const
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
};

class BookingsTimelinePageTest : public ::testing::TestWithParam<const char *>
{
};

// Until both reads answer, the timeline's place holds the loading placeholder; then the lanes.
TEST_P(BookingsTimelinePageTest, LoadsThenDrawsTheLanes)
{
    TimelineStatesHarness harness(QString::fromLatin1(GetParam()));
    harness.openTimeline();
    EXPECT_EQ(harness.shownState(), QStringLiteral("bookings-timeline-loading"));
    settle();
    EXPECT_EQ(harness.shownState(), QStringLiteral("lanes"));
    EXPECT_TRUE(harness.page->timelineView()->scroller()->isVisible());
    EXPECT_EQ(harness.page->timeline()->blocks().size(), 1u);
}

// A failed first read of the tables, or of the day, shows the kit's error state with the
// failure's text; its retry asks that read again, and the lanes come once it answers.
TEST_P(BookingsTimelinePageTest, AFailedReadShowsItsErrorAndItsRetryAsksItAgain)
{
    struct Case
    {
        const char *name;
        bool tables;
        const char *says;
        const char *path;
    };
    // Each case gets its own harness, so flags and request counts don't carry over. A failed
    // ASSERT leaves the whole test body, which also skips the cases that remain.
    for (const Case &c : {Case{"tables", true, "The floor is closed", "/floor/tables"},
                          Case{"day", false, "The day is closed", "/bookings"}}) {
        SCOPED_TRACE(c.name);
        TimelineStatesHarness harness(QString::fromLatin1(GetParam()));
        (c.tables ? harness.tablesRefused : harness.dayRefused) = true;
        harness.openTimeline();
        settle();
        ASSERT_EQ(harness.shownState(), QStringLiteral("bookings-timeline-error"));
        const QString says = state::requestErrorText(std::make_exception_ptr(refusal(c.says)),
                                                     harness.container->read(state::tProvider));
        // Makes sure the expected text really carries the refusal's words; otherwise the next
        // check could pass on a generic message.
        EXPECT_TRUE(says.contains(QString::fromLatin1(c.says)));
        EXPECT_TRUE(harness.stateSays(says));
        EXPECT_FALSE(harness.page->timelineView()->scroller()->isVisible());
        auto *error = dynamic_cast<kit::DashErrorState *>(harness.page->timelineView()->state());
        ASSERT_TRUE(error && error->retryButton());
        // Counted before the retry, so the check measures only what the button causes: if opening
        // asked once, the total must then be 2. The refusal is lifted before the button is
        // pressed, or the second read would fail too.
        const int asked
            = harness.transport->count(QStringLiteral("GET"), QString::fromLatin1(c.path));
        (c.tables ? harness.tablesRefused : harness.dayRefused) = false;
        error->retryButton()->activate();
        settle();
        EXPECT_EQ(harness.transport->count(QStringLiteral("GET"), QString::fromLatin1(c.path)),
                  asked + 1);
        EXPECT_EQ(harness.shownState(), QStringLiteral("lanes"));
        EXPECT_EQ(harness.page->timeline()->blocks().size(), 1u);
    }
}

// A branch whose tables are all inactive has no lanes to draw, even on a day of bookings.
TEST_P(BookingsTimelinePageTest, NoActiveTableShowsTheNoTablesState)
{
    TimelineStatesHarness harness(QString::fromLatin1(GetParam()));
    harness.tablesActive = false;
    harness.openTimeline();
    settle();
    EXPECT_EQ(harness.shownState(), QStringLiteral("bookings-timeline-empty"));
    EXPECT_TRUE(harness.stateSays(harness.tr("bookings.noTables")));
    EXPECT_TRUE(harness.stateSays(harness.tr("bookings.noTablesHint")));
    // Guards the two checks above: if the translation were just the key itself, they could match
    // an untranslated label.
    EXPECT_NE(harness.tr("bookings.noTables"), QStringLiteral("bookings.noTables"));
}

// Each value becomes the language given to the harness, so the three tests above run as six.
INSTANTIATE_TEST_SUITE_P(BothDirections, BookingsTimelinePageTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::bookings
