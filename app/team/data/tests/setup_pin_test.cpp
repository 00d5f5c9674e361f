/*
 * Checks how pasted text becomes a map point, and how a point becomes text and a link again.
 * parsePin returns either a point or no point with a reason, and a single table takes it through
 * bare pairs, geo URIs, map links and percent escapes. The escape decoder and the formatting
 * functions have tests of their own, so a failure there can be told apart from one in the search
 * for a pair.
 */
#include "team/data/setup_pin.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

struct PinCase
{
    const char *name;
    QString text;
    // When both sides have a point, only the coordinates are compared; the problem matters just
    // for rows that expect none.
    PinParse expected;
};

PinParse pinAt(double latitude, double longitude)
{
    return {LatLng{latitude, longitude}, PinProblem::None};
}

// PinProblem::None without a point stands for blank text or text with no readable pair, as opposed
// to a short link or a pair out of range.
PinParse pinRefused(PinProblem problem)
{
    return {std::nullopt, problem};
}

TEST(SetupPinParse, ReadsEachPasteOrSaysWhyNot)
{
    // Arabic digits with the Arabic decimal separator and comma; the next line has the extended
    // digits with plain dots and a blank. Both must read as 30.0444, 31.2357.
    const QString arabicPair = QString::fromUtf8("٣٠٫٠٤٤٤، ٣١٫٢٣٥٧");
    const QString extendedPair = QString::fromUtf8("۳۰.۰۴۴۴ ۳۱.۲۳۵۷");
    // The place's own !3d and !4d pair wins over the @ map view. A short link is refused even with
    // a pair beside it. When the escapes cannot be decoded, the text is searched as it stands, so
    // a plain comma still matches but %2C does not. The limits are inclusive: -90, 180 passes,
    // while 95, 31 is out of range. 1234 has too many digits to be read as a pair at all. Halves
    // round upwards, so -30.0000005 gives -30.
    const PinCase cases[] = {
        {"empty", QString(), pinRefused(PinProblem::None)},
        {"spaces only", QStringLiteral("   \t "), pinRefused(PinProblem::None)},
        {"a word", QStringLiteral("hello"), pinRefused(PinProblem::None)},
        {"comma and blank", QStringLiteral("30.0444, 31.2357"), pinAt(30.0444, 31.2357)},
        {"comma only", QStringLiteral("30.0444,31.2357"), pinAt(30.0444, 31.2357)},
        {"blank only", QStringLiteral("30.0444 31.2357"), pinAt(30.0444, 31.2357)},
        {"surrounding blanks", QStringLiteral("  30.0444 , 31.2357\n"), pinAt(30.0444, 31.2357)},
        {"arabic digits and separators", arabicPair, pinAt(30.0444, 31.2357)},
        {"extended arabic digits", extendedPair, pinAt(30.0444, 31.2357)},
        {"a third number", QStringLiteral("30.0444,31.2357,17"), pinRefused(PinProblem::None)},
        {"geo uri", QStringLiteral("geo:30.1,31.2?z=17"), pinAt(30.1, 31.2)},
        {"geo uri not at the start", QStringLiteral("x geo:30.1,31.2"),
         pinRefused(PinProblem::None)},
        {"place data before the map view",
         QStringLiteral("https://www.google.com/maps/place/X/@30.05,31.23,17z/"
                        "data=!3m1!4b1!4m5!3m4!1s0x0:0x0!8m2!3d30.0444!4d31.2357"),
         pinAt(30.0444, 31.2357)},
        {"map view", QStringLiteral("https://www.google.com/maps/@30.05,31.23,17z"),
         pinAt(30.05, 31.23)},
        {"encoded query", QStringLiteral("https://maps.google.com/?q=30.1%2C31.2"),
         pinAt(30.1, 31.2)},
        {"loc query", QStringLiteral("https://maps.google.com/?q=loc:30.1,31.2"),
         pinAt(30.1, 31.2)},
        {"daddr after another key",
         QStringLiteral("https://maps.google.com/?hl=ar&daddr=30.1,31.2"), pinAt(30.1, 31.2)},
        {"bad escape searched as it is", QStringLiteral("%zz?q=30.1,31.2"), pinAt(30.1, 31.2)},
        {"bad escape hides an encoded pair", QStringLiteral("%zz?q=30.1%2C31.2"),
         pinRefused(PinProblem::None)},
        {"escape cut short at the end", QStringLiteral("?q=30.1,31.2%2"), pinAt(30.1, 31.2)},
        {"encoded bytes that are not utf-8", QStringLiteral("?q=30.1%2C31.2%FF"),
         pinRefused(PinProblem::None)},
        {"encoded newline ends no bare pair", QStringLiteral("30.1,31.2%0A"),
         pinRefused(PinProblem::None)},
        {"app short link", QStringLiteral("https://maps.app.goo.gl/AbC123?q=30.1,31.2"),
         pinRefused(PinProblem::ShortLink)},
        {"short link without scheme, any case", QStringLiteral("GOO.GL/Maps/xyz 30.1,31.2"),
         pinRefused(PinProblem::ShortLink)},
        {"latitude past 90", QStringLiteral("95, 31"), pinRefused(PinProblem::OutOfRange)},
        {"longitude past 180", QStringLiteral("30, 181"), pinRefused(PinProblem::OutOfRange)},
        {"the poles and the date line", QStringLiteral("-90, 180"), pinAt(-90, 180)},
        {"four integer digits", QStringLiteral("1234, 5"), pinRefused(PinProblem::None)},
        {"plus sign", QStringLiteral("+30.1, 31.2"), pinRefused(PinProblem::None)},
        {"six decimals, half up", QStringLiteral("30.1234567, 31"), pinAt(30.123457, 31)},
        {"negative half goes up", QStringLiteral("-30.0000005, 31"), pinAt(-30, 31)},
    };
    for (const PinCase &row : cases) {
        const PinParse got = parsePin(row.text);
        EXPECT_EQ(got.point.has_value(), row.expected.point.has_value()) << row.name;
        // If a point was expected but none came, the check above has already reported it, and
        // neither branch runs.
        if (got.point && row.expected.point) {
            EXPECT_DOUBLE_EQ(got.point->latitude, row.expected.point->latitude) << row.name;
            EXPECT_DOUBLE_EQ(got.point->longitude, row.expected.point->longitude) << row.name;
        } else if (!row.expected.point) {
            // Cast to int so that a failure prints both reasons as numbers.
            EXPECT_EQ(int(got.problem), int(row.expected.problem)) << row.name;
        }
    }
}

TEST(SetupPinParse, DecodesOnlyWellFormedEscapes)
{
    // A plus sign stays a plus; only form decoding would turn it into a blank.
    EXPECT_EQ(decodeUriComponent(QStringLiteral("a%2Cb+c")), QStringLiteral("a,b+c"));
    // Two escapes make one character here, so their bytes have to be joined before they are read
    // as UTF-8.
    EXPECT_EQ(decodeUriComponent(QStringLiteral("%D9%A3")), QString::fromUtf8("٣"));
    // A character outside the basic plane (two UTF-16 units) before and after an escape.
    EXPECT_EQ(decodeUriComponent(QString::fromUtf8("\xF0\x9F\x98\x80%2C\xF0\x9F\x8D\x95")),
              QString::fromUtf8("\xF0\x9F\x98\x80,\xF0\x9F\x8D\x95"));
    // One bad escape gives no value at all instead of partly decoded text: digits that are not
    // hexadecimal, an escape cut short, and bytes that are not UTF-8, as C3 opens a two-byte
    // character that 28 cannot continue.
    EXPECT_FALSE(decodeUriComponent(QStringLiteral("%zz")));
    EXPECT_FALSE(decodeUriComponent(QStringLiteral("%4")));
    EXPECT_FALSE(decodeUriComponent(QStringLiteral("%C3%28")));
}

TEST(SetupPinText, FormatsAndLinksAPoint)
{
    // The text has five fixed decimals, padded with zeros. Rounding may carry into the whole
    // degrees, 29.999999 to 30.00000, and a small negative value keeps its sign as -0.00000.
    EXPECT_EQ(fmtLatLng({30.0444, 31.2357}), QStringLiteral("30.04440, 31.23570"));
    EXPECT_EQ(fmtLatLng({-0.000004, 0.000006}), QStringLiteral("-0.00000, 0.00001"));
    EXPECT_EQ(fmtLatLng({29.999999, -179.9999951}), QStringLiteral("30.00000, -180.00000"));
    const QUrl link = mapsLink({30.0444, 31.2357});
    EXPECT_EQ(link.scheme(), QStringLiteral("https"));
    EXPECT_EQ(link.path(), QStringLiteral("/maps"));
    // The link writes each number without padding, unlike fmtLatLng, so whole degrees appear as
    // 30,31.
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("q")),
              QStringLiteral("30.0444,31.2357"));
    EXPECT_EQ(QUrlQuery(mapsLink({30, 31})).queryItemValue(QStringLiteral("q")),
              QStringLiteral("30,31"));
    EXPECT_TRUE(inEgypt({30.0444, 31.2357}));
    EXPECT_TRUE(inEgypt({21.5, 37}));
    // The longitude puts this point outside: its latitude lies between those of the two accepted
    // points.
    EXPECT_FALSE(inEgypt({24.7136, 46.6753}));
}

} // namespace
} // namespace velto::team
