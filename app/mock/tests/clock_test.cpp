/*
 * Pins the mock's time, id and random functions to exact values, so that the same input gives the
 * same demo data on each run. The clock tests turn UTC instants into Cairo days and back, and read
 * and write ISO texts. The id tests tie mockUuid to the two hashes it is built from. The random
 * tests compare generator states to count draws, because one draw more or less shifts every value
 * after it.
 */
#include "mock/clock.h"
#include "mock/random.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string_view>

namespace velto::mock {
namespace {

// Summer time covers its first instant but not its last. It starts at 00:00 on the last Friday of
// April, which is 22:00 UTC the day before at +2. It ends when the last Thursday of October is
// over, which is 21:00 UTC at +3. The start and end use different offsets, hence 22 and 21 in the
// rows.
TEST(MockClockTest, CairoSummerWindowEdges)
{
    struct Row
    {
        const char *name;
        qint64 at;
        qint64 offsetHours;
    };
    const qint64 start2026 = utcMillis(2026, 4, 23, 22);
    const qint64 end2026 = utcMillis(2026, 10, 29, 21);
    const Row rows[] = {
        {"one ms before the 2026 start", start2026 - 1, 2},
        {"at the 2026 start (Friday 24 April, 00:00 Cairo)", start2026, 3},
        {"one ms before the 2026 end", end2026 - 1, 3},
        {"at the 2026 end", end2026, 2},
        {"2024 starts on Friday 26 April", utcMillis(2024, 4, 25, 22), 3},
        {"2024 is standard the hour before", utcMillis(2024, 4, 25, 21, 59), 2},
        {"2024 ends on Thursday 31 October", utcMillis(2024, 10, 31, 21), 2},
        {"2024 still summer just before", utcMillis(2024, 10, 31, 20, 59), 3},
        {"2025 starts on Friday 25 April", utcMillis(2025, 4, 24, 22), 3},
        {"2025 ends on Thursday 30 October", utcMillis(2025, 10, 30, 21), 2},
        {"January", utcMillis(2026, 1, 15), 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MockClock::offsetAtMs(row.at), row.offsetHours * kMillisPerHour);
    }
}

TEST(MockClockTest, CairoDaysAndWallTimes)
{
    const MockClock clock;
    // 07:00 UTC is 10:00 in Cairo in October, and the other expectations on this clock follow from
    // that.
    EXPECT_EQ(isoMillis(clock.nowMs()), "2026-10-08T07:00:00.000Z");
    EXPECT_EQ(clock.today(), "2026-10-08");
    // 01:30 in Cairo the next day.
    EXPECT_EQ(MockClock::cairoDate(utcMillis(2026, 10, 8, 22, 30)), "2026-10-09");
    // Midnight in Cairo falls on the previous UTC date: 21:00 with the summer offset here, 22:00
    // in January below.
    EXPECT_EQ(isoMillis(MockClock::startOfCairoDayMs(clock.nowMs())), "2026-10-07T21:00:00.000Z");
    EXPECT_EQ(isoMillis(MockClock::startOfCairoDayMs(utcMillis(2026, 1, 15, 7))),
              "2026-01-14T22:00:00.000Z");
    // The same 09:00 on the wall is 07:00 UTC in January and 06:00 UTC in July, so the offset must
    // come from the date asked for, not from now.
    EXPECT_EQ(isoMillis(MockClock::fromCairoMs(2026, 1, 15, 9)), "2026-01-15T07:00:00.000Z");
    EXPECT_EQ(isoMillis(MockClock::fromCairoMs(2026, 7, 15, 9)), "2026-07-15T06:00:00.000Z");
    // wall returns the Cairo reading in a value marked as UTC: 10:00Z here, while the instant is
    // 07:00Z. Turning it back into milliseconds would be three hours off.
    EXPECT_EQ(MockClock::wall(MockClock::defaultNow()).toString(Qt::ISODate),
              "2026-10-08T10:00:00Z");
}

// The UTF-8 reader takes the service's own form straight off its digits: on every text it must
// answer what the general reader answers.
TEST(MockClockTest, Utf8IsoTextsReadAsTheGeneralReaderReadsThem)
{
    const char *texts[] = {
        "2026-10-08T07:05:09.123Z",      "2028-02-29T23:59:59.999Z",
        "2026-02-29T10:00:00.000Z", // no such day
        "2026-04-31T10:00:00.000Z",
        "0000-01-01T00:00:00.000Z", // no year 0 in Qt's calendar
        "0001-01-01T00:00:00.000Z",
        "2026-10-08T24:00:00.000Z", // the general reader's end of day
        "2026-10-08T07:60:00.000Z",      "2026-13-08T07:00:00.000Z",
        "2026-10-08T07:00:00.000+02:00", "2026-10-08T07:00:00Z",
        " 2026-10-08T07:00:00.000Z",     "2026-1x-08T07:00:00.000Z",
        "2026-10-08 07:00:00.000Z",      "",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // Compares whole results, so a text that one reader refuses must be refused by the other
        // as well.
        EXPECT_EQ(parseIsoMillis(std::string_view(text)),
                  parseIsoMillis(QStringView(QString::fromUtf8(text))));
    }
    // Agreement alone would also hold if both readers were wrong in the same way, so one text is
    // checked against a computed instant. The milliseconds are added by hand.
    EXPECT_EQ(parseIsoMillis(std::string_view("2026-10-08T07:05:09.123Z")),
              utcMillis(2026, 10, 8, 7, 5, 9) + 123);
    // A valid time without milliseconds isn't the service's own form. The fast reader gives no
    // value for it, which is different from the text being unreadable.
    EXPECT_EQ(ownFormIsoMillis("2026-10-08T07:00:00Z"), std::nullopt);
}

TEST(MockClockTest, IsoTextsReadBackAndZonelessTextsAreUtc)
{
    EXPECT_EQ(parseIsoMillis(u"2026-10-08T07:00:00.000Z"), utcMillis(2026, 10, 8, 7));
    EXPECT_EQ(parseIsoMillis(u"2026-10-08T10:00:00+03:00"), utcMillis(2026, 10, 8, 7));
    EXPECT_EQ(parseIsoMillis(u"2026-10-08T07:00:00"), utcMillis(2026, 10, 8, 7));
    EXPECT_FALSE(parseIsoMillis(u"yesterday"));
    EXPECT_FALSE(parseIsoMillis(u""));
    // One millisecond before 1970 has to borrow from the previous day; a plain remainder would
    // give negative parts.
    EXPECT_EQ(isoMillis(-1), "1969-12-31T23:59:59.999Z");
    // Years are written in at least four digits, a sign before a negative one.
    for (const auto &[ms, text] :
         {std::pair{utcMillis(12, 3, 4, 5, 6, 7) + 8, "0012-03-04T05:06:07.008Z"},
          std::pair{utcMillis(10000, 12, 31, 23, 59, 59) + 999, "10000-12-31T23:59:59.999Z"},
          std::pair{utcMillis(-1, 1, 1), "-0001-01-01T00:00:00.000Z"}}) {
        // The two writers return different text types and must agree on the content.
        EXPECT_EQ(isoMillis(ms), QLatin1String(text));
        EXPECT_EQ(isoMillisText(ms), text);
    }
}

TEST(MockIdsTest, FnvAndMockUuidOfKnownTexts)
{
    EXPECT_EQ(fnv(u"abc", 0), 0xe71fa2190541574bULL);
    EXPECT_EQ(fnv(u"abc", 0x9E3779B97F4A7C15ULL), 0xaf296de3c3b6ffb0ULL);
    // The id is the two hashes above in hex, one after the other. In the third group 574b becomes
    // 474b to carry the version digit. The fourth, af29, already starts with a permitted variant
    // digit and stays.
    EXPECT_EQ(mockUuid(u"abc"), "e71fa219-0541-474b-af29-6de3c3b6ffb0");
    EXPECT_EQ(mockUuid(u"branches#1"), mockUuid(u"branches#1"));
    EXPECT_NE(mockUuid(u"branches#1"), mockUuid(u"branches#2"));
    // Layout 8-4-4-4-12, version 4 and a variant digit of 8, 9, a or b, whatever the text.
    for (const char16_t *text : {u"", u"branch:maadi", u"طلب", u"customer:7"}) {
        const QString id = mockUuid(text);
        ASSERT_EQ(id.size(), 36) << id.toStdString();
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1) and index 19 the first of
        // the fourth.
        EXPECT_EQ(id[14], QLatin1Char('4'));
        EXPECT_TRUE(QStringLiteral("89ab").contains(id[19])) << id.toStdString();
    }
}

TEST(MockRandomTest, KnownStreamAndDrawCounts)
{
    EXPECT_EQ(fnv(u"abc", 0x2545F4914F6CDD1DULL), 0x2CFB2AA814C60388ULL);
    MockRandom random(u"abc");
    // The state is the hash with its lowest bit set, 88 becoming 89 at the end.
    EXPECT_EQ(random.state(), 0x2CFB2AA814C60389ULL);
    EXPECT_EQ(random.nextBits(), 6037735260125915ULL);
    EXPECT_EQ(random.nextBits(), 8631436475291480ULL);
    EXPECT_EQ(random.nextBits(), 1826946397551457ULL);

    // nextInt(1) is 0 and still takes a draw; range(5, 5) is 5.
    MockRandom a(u"draws");
    MockRandom b(u"draws");
    EXPECT_EQ(a.nextInt(1), 0);
    (void)b.nextBits();
    // b took one draw, so equal states show that a took one too, even though nextInt(1) has a
    // single possible result.
    EXPECT_EQ(a.state(), b.state());
    EXPECT_EQ(a.range(5, 5), 5);

    // All-zero weights give the last item after exactly one draw.
    MockRandom c(u"zero");
    MockRandom d(u"zero");
    const std::array<int, 3> items{1, 2, 3};
    const std::array<double, 3> zeros{0, 0, 0};
    EXPECT_EQ(c.weighted(std::span<const int>(items), zeros), 3);
    (void)d.nextBits();
    EXPECT_EQ(c.state(), d.state());
}

TEST(MockRandomTest, SameTextSameStreamAndStateNeverZero)
{
    MockRandom a(u"orders:maadi:2026-10-01");
    MockRandom b(u"orders:maadi:2026-10-01");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.nextDouble(), b.nextDouble());
    // An odd state can't be zero, and that holds for an empty text as well.
    EXPECT_EQ(MockRandom(u"").state() & 1U, 1U);
    MockRandom r(u"range");
    for (int i = 0; i < 1000; ++i) {
        const double x = r.nextDouble();
        ASSERT_GE(x, 0.0);
        // One must stay out of reach: with x equal to 1.0, x * n would be n, one past the last
        // index of n items.
        ASSERT_LT(x, 1.0);
    }
}

} // namespace
} // namespace velto::mock
