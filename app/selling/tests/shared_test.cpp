/*
 * Checks the selling area's shared helpers: labels and tones, stay times, refusals from the
 * service, dash geometry and the small people widgets. Most tests compare a helper's result with
 * fixed values. The label tests read the bundled strings, so a changed translation can fail them
 * too.
 */
#include "selling/dashes.h"
#include "selling/data/labels.h"
#include "selling/data/refusal.h"
#include "selling/people.h"
#include "selling/status.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "state/format/dash_format.h"
#include "state/testing/time_port.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace velto::selling {
namespace {

// Builds a translator over the bundled strings, so the expected words below are the app's own
// texts.
state::Translator translator(const char *language)
{
    return state::Translator(pages::testing::bundledAreaStrings(), QString::fromLatin1(language));
}

TEST(SellingLabels, LoyaltyUnitsTakeEveryPluralForm)
{
    const state::Translator en = translator("en");
    const state::Translator ar = translator("ar");
    struct Case
    {
        // A reference, so both translators have to be declared before the table and outlive it.
        const state::Translator &t;
        const char *mode;
        std::optional<qint64> count;
        QString expected;
    };
    // Arabic picks its form by count: 2 is the dual, 5 falls in the 3 to 10 group and 11 in the 11
    // to 99 group. English has only one and other.
    const Case cases[] = {
        {en, "points", 1, QStringLiteral("point")},
        {en, "points", 2, QStringLiteral("points")},
        {ar, "points", 2, QStringLiteral(u"نقطتان")},
        {ar, "visits", 2, QStringLiteral(u"زيارتان")},
        {ar, "visits", 5, QStringLiteral(u"زيارات")},
        {ar, "points", 11, QStringLiteral(u"نقطة")},
        // Any mode other than visits counts points.
        {en, "stamps", 1, QStringLiteral("point")},
        // Without a count, the "other" form: never Arabic's dual.
        {en, "visits", std::nullopt, QStringLiteral("visits")},
        {en, "points", std::nullopt, QStringLiteral("points")},
        {ar, "visits", std::nullopt, QStringLiteral(u"زيارة")},
        {ar, "points", std::nullopt, QStringLiteral(u"نقطة")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.count ? std::to_string(*c.count) : "none"));
        EXPECT_EQ(loyaltyUnitLabel(c.t, QString::fromLatin1(c.mode), c.count), c.expected);
    }
}

// An unknown status is shown by its own words with the first underscore turned into a space:
// "no_show_x" gives "no show_x". The tone has no such leniency, as "Seated" with a capital is
// Neutral.
TEST(SellingLabels, BookingStatusFallsBackToItsWordsAndTone)
{
    const state::Translator en = translator("en");
    EXPECT_EQ(bookingStatusLabel(en, QStringLiteral("no_show_x")), QStringLiteral("no show_x"));
    EXPECT_EQ(bookingStatusLabel(en, QStringLiteral("waiting")), QStringLiteral("waiting"));
    EXPECT_EQ(bookingStatusTone(QStringLiteral("confirmed")), design::DashTone::Accent);
    EXPECT_EQ(bookingStatusTone(QStringLiteral("seated")), design::DashTone::Success);
    EXPECT_EQ(bookingStatusTone(QStringLiteral("no_show")), design::DashTone::Danger);
    EXPECT_EQ(bookingStatusTone(QStringLiteral("Seated")), design::DashTone::Neutral);
}

TEST(SellingLabels, StayIsElapsedMinutesOrADash)
{
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo",
                                   std::make_shared<state::testing::TzTimePort>());
    EXPECT_EQ(fmtStay(format, 0), QStringLiteral("—"));
    EXPECT_EQ(fmtStay(format, -5), QStringLiteral("—"));
    // The helper takes minutes and the formatter milliseconds: 45 minutes is 2,700,000 ms.
    // Comparing with the formatter's own output keeps the test free of its wording.
    EXPECT_EQ(fmtStay(format, 45), format.fmtElapsedMs(45 * 60000));
    EXPECT_EQ(fmtStay(format, 95), format.fmtElapsedMs(95 * 60000));
    // Minutes past what milliseconds can hold do not overflow.
    EXPECT_FALSE(fmtStay(format, std::numeric_limits<qint64>::max()).isEmpty());
}

// Both the status and the code have to match. A missing code, another exception type and a null
// pointer all give false, so a caller can pass whatever failure it holds.
TEST(SellingRefusals, OnlyA409WithExactlyTheCodeIsTheRefusal)
{
    const auto failure = [](int status, std::optional<QString> code) {
        return std::make_exception_ptr(api::ApiException(status, std::move(code), QString()));
    };
    const QString code = QStringLiteral("CUSTOMER_PHONE_EXISTS");
    EXPECT_TRUE(refusedWith(failure(409, code), code));
    EXPECT_FALSE(refusedWith(failure(422, code), code));
    EXPECT_FALSE(refusedWith(failure(409, QStringLiteral("OTHER")), code));
    EXPECT_FALSE(refusedWith(failure(409, std::nullopt), code));
    EXPECT_FALSE(refusedWith(std::make_exception_ptr(std::runtime_error("x")), code));
    EXPECT_FALSE(refusedWith(nullptr, code));
}

// The order is the exception's message, then "error" in the details, then "message" there. An
// empty message counts as absent, and an "error" that is not a string, such as 3, is passed over,
// leaving no text.
TEST(SellingRefusals, ServerTextPrefersTheMessageThenTheDetails)
{
    boost::json::object details{{"error", "note required"}, {"message", "m"}};
    EXPECT_EQ(serverText(std::make_exception_ptr(
                  api::ApiException(400, std::nullopt, QStringLiteral("top"), details))),
              QStringLiteral("top"));
    EXPECT_EQ(serverText(std::make_exception_ptr(
                  api::ApiException(400, std::nullopt, QString(), details))),
              QStringLiteral("note required"));
    EXPECT_EQ(serverText(std::make_exception_ptr(api::ApiException(
                  400, std::nullopt, QString(), boost::json::object{{"message", "m"}}))),
              QStringLiteral("m"));
    EXPECT_FALSE(serverText(std::make_exception_ptr(api::ApiException(
                                400, std::nullopt, QString(), boost::json::object{{"error", 3}})))
                     .has_value());
}

TEST(SellingDashes, DashesRestartOnEachContourAndFollowTheWay)
{
    // A 20-long line: dashes of 4 every 8 give 0-4, 8-12, 16-20.
    const QList<QPolygonF> line{QPolygonF({QPointF(0, 0), QPointF(20, 0)})};
    const auto dashes = dashPolylines(line, 4, 4);
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(dashes[1].front(), QPointF(8, 0));
    EXPECT_EQ(dashes[1].back(), QPointF(12, 0));

    // A dash that turns a corner stays one polyline through the corner.
    const QList<QPolygonF> corner{QPolygonF({QPointF(0, 0), QPointF(2, 0), QPointF(2, 10)})};
    // The first dash spends 2 of its 4 units on the way to the corner and 2 after it, so it has
    // three points and ends at (2, 2).
    const auto bent = dashPolylines(corner, 4, 4);
    ASSERT_FALSE(bent.empty());
    EXPECT_EQ(bent.front().size(), 3);
    EXPECT_EQ(bent.front().back(), QPointF(2, 2));

    // Each contour starts at 0 again: two 6-long lines give two dashes each.
    const QList<QPolygonF> two{QPolygonF({QPointF(0, 0), QPointF(6, 0)}),
                               QPolygonF({QPointF(0, 5), QPointF(6, 5)})};
    // On a 6-long line the dash covers 0 to 4 and the gap takes the rest, so each contour yields
    // one dash. Had the pattern run on, the second line would begin inside a gap and its first
    // dash would start at x = 2.
    const auto restarted = dashPolylines(two, 4, 4);
    ASSERT_EQ(restarted.size(), 2u);
    EXPECT_EQ(restarted[1].front(), QPointF(0, 5));

    // Degenerate input draws nothing and never loops.
    EXPECT_TRUE(dashPolylines(line, 0, 4).empty());
    // NaN compares false with everything, so a plain "not above zero" test written as <= 0 would
    // let it through.
    EXPECT_TRUE(dashPolylines(line, std::nan(""), 4).empty());
    // Two equal points make a contour of zero length, which has no room for a dash.
    EXPECT_TRUE(dashPolylines({QPolygonF({QPointF(1, 1), QPointF(1, 1)})}, 4, 4).empty());

    // A held table's outline at the smallest zoom: a remainder that rounding made vanishingly
    // small once left the walk stepping by nothing, and a paint of the floor never returned.
    QPainterPath small;
    small.addRoundedRect(QRectF(0, 0, 6, 8), 1, 1);
    const auto fine = dashPolylines(small.toSubpathPolygons(), 0.6, 0.4);
    // The outline is about 26 long (20 of straight sides and 6.3 of corners) and the pattern
    // repeats every 1.0, so about 26 dashes are due. The bound of 20 leaves room for rounding and
    // for the curve being flattened.
    EXPECT_GE(fine.size(), 20u);
    for (const QPolygonF &dash : fine)
        for (const QPointF &point : dash)
            EXPECT_TRUE(QRectF(-0.01, -0.01, 6.02, 8.02).contains(point));

    // A rounded outline's dashes never leave it.
    QPainterPath rounded;
    // The outline spans 0.5 to 99.5 across and 0.5 to 39.5 down, inside the box tested below.
    rounded.addRoundedRect(QRectF(0.5, 0.5, 99, 39), 10, 10);
    for (const QPolygonF &dash : dashPolylines(rounded.toSubpathPolygons(), 4, 4))
        for (const QPointF &point : dash)
            EXPECT_TRUE(QRectF(0, 0, 101, 41).contains(point));
}

// The page runs right to left, yet the minus sign and Latin unit keep the first value left to
// right. The second holds Arabic letters, so it takes the direction inherited from the page.
TEST(SellingPeople, StatValuesKeepFiguresLeftToRight)
{
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *figure = new StatBox(QStringLiteral("L"), QStringLiteral("−15 pts"), &page);
    auto *words = new StatBox(QStringLiteral("L"), QStringLiteral(u"١٥ نقطة"), &page);
    EXPECT_EQ(figure->valueDirection(), Qt::LeftToRight);
    EXPECT_EQ(words->valueDirection(), Qt::RightToLeft);
}

TEST(SellingPeople, RuledBoxDrawsARuleBetweenRows)
{
    // There is one rule fewer than there are rows: 1 row gives 0 and 3 rows give 2.
    EXPECT_EQ(RuledBox({new QWidget}).ruleCount(), 0);
    EXPECT_EQ(RuledBox({new QWidget, new QWidget, new QWidget}).ruleCount(), 2);
}

TEST(SellingPeople, BusyInlineFailureDoesNotRetryAgain)
{
    int retries = 0;
    InlineFailure busy(
        QStringLiteral("failed"), QStringLiteral("Retry"), [&] { ++retries; }, true);
    busy.retryButton()->activate();
    EXPECT_EQ(retries, 0);
    // The same counter serves both widgets: it stays 0 after the busy press and reaches 1 here,
    // which shows that the callback does work when idle.
    InlineFailure idle(
        QStringLiteral("failed"), QStringLiteral("Retry"), [&] { ++retries; }, false);
    idle.retryButton()->activate();
    EXPECT_EQ(retries, 1);
}

} // namespace
} // namespace velto::selling
