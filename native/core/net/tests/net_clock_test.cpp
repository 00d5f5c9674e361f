// The service's clock: the skew from Date, the x-sulvane-time note, and the stored skew text.
#include "core/net/clock.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// Tue, 15 Dec 2026 18:01:13 GMT.
constexpr int64_t kServerNow = 1'797'357'673;

TEST(ServerClockDates, OnlyTheGmtFormParses)
{
    EXPECT_EQ(parse_http_date("Tue, 15 Dec 2026 18:01:13 GMT"), kServerNow);
    EXPECT_EQ(parse_http_date("  Tue, 15 Dec 2026 18:01:13 GMT \t"), kServerNow);
    for (const char *bad : {"Tue, 15 Dec 2026 18:01:13 +0000", "Tuesday, 15-Dec-26 18:01:13 GMT",
                            "Tue Dec 15 18:01:13 2026", "Wed, 15 Dec 2026 18:01:13 GMT",
                            "Tue, 32 Dec 2026 18:01:13 GMT", ""})
        EXPECT_FALSE(parse_http_date(bad)) << bad;
}

// In order, on one clock: the skew is held to two days, a jump of more than ten minutes waits for
// a second answer that agrees, and only the service's own answers count.
TEST(ServerClockDates, TheServicesAnswersSetTheSkewAndAJumpWaitsForASecond)
{
    ServerClock clock(std::make_shared<std::atomic<int64_t>>(5));
    const std::vector<std::pair<std::string, std::string>> date{
        {"Date", "Tue, 15 Dec 2026 18:01:13 GMT"}};
    const struct
    {
        const char *name;
        int64_t local;
        std::vector<std::pair<std::string, std::string>> headers;
        bool from_service;
        int64_t skew;
    } rows[] = {
        {"one second", kServerNow - 1, date, true, 1},
        {"nine minutes on", kServerNow - 541, date, true, 541},
        {"not the service's answer", kServerNow - 300, date, false, 541},
        {"three days ahead, once", kServerNow - 3 * 86400, date, true, 541},
        {"three days ahead, again: clamped",
         kServerNow - 3 * 86400 + 30,
         {{"date", date[0].second}},
         true,
         172'800},
        {"three days behind, once", kServerNow + 3 * 86400, date, true, 172'800},
        {"another jump replaces the one waiting", kServerNow + 86400, date, true, 172'800},
        {"the second agrees with the one waiting", kServerNow + 86400 - 100, date, true, -86'300},
        // Unreadable dates leave the skew as it was.
        {"numeric offset",
         kServerNow,
         {{"Date", "Tue, 15 Dec 2026 18:01:13 +0000"}},
         true,
         -86'300},
        {"byte above 126",
         kServerNow,
         {{"Date", "Tue, 15 Dec 2026 18:01:13 GMT\xc2\xa0"}},
         true,
         -86'300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        clock.note_at(row.headers, row.local, row.from_service);
        EXPECT_EQ(clock.skew_seconds(), row.skew);
    }
}

TEST(ServerClockDates, TheServerTimeNoteTakesOnlyVisibleText)
{
    ServerClock clock(nullptr);
    EXPECT_FALSE(clock.server_time());
    clock.note_at({{"X-Sulvane-Time", "2026-12-15T18:01:13Z"}}, kServerNow);
    ASSERT_TRUE(clock.server_time());
    EXPECT_EQ(clock.server_time()->header_text, "2026-12-15T18:01:13Z");
    // An empty header or one with a byte above 126 leaves the note; the Date beside it still
    // counts.
    clock.note_at({{"x-sulvane-time", ""}}, kServerNow);
    clock.note_at({{"x-sulvane-time", "2026\xc2\xa0"}, {"Date", "Tue, 15 Dec 2026 18:01:13 GMT"}},
                  kServerNow - 60);
    EXPECT_EQ(clock.server_time()->header_text, "2026-12-15T18:01:13Z");
    EXPECT_EQ(clock.skew_seconds(), 60);
}

TEST(ServerClockDates, StoredSkewText)
{
    const struct
    {
        const char *text;
        int64_t skew;
    } rows[] = {{"-", 0},
                {"12a", 0},
                {"+90", 90},
                {"-45", -45},
                {"", 0},
                {"++1", 0},
                {"99999999999999999999", 0},
                {"500000", 500000}};
    for (const auto &row : rows)
        EXPECT_EQ(clock_skew_from_text(row.text), row.skew) << row.text;
}

} // namespace
