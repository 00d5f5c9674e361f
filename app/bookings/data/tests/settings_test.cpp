#include "bookings/data/settings.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace velto::bookings {
namespace {

api::HoursEntry day(qint64 dow)
{
    return {QStringLiteral("23:00"), dow, QStringLiteral("12:00")};
}

TEST(BookingSettingsForm, HoursStayOnePerWeekdayInWeekdayOrder)
{
    const QList<api::HoursEntry> week{day(1), day(3)};
    const auto opened = withHours(week, 2, day(2));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1].dow, 2);
    api::HoursEntry later = day(2);
    later.open = QStringLiteral("13:00");
    const auto changed = withHours(opened, 2, later);
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[1].open, QStringLiteral("13:00"));
    EXPECT_EQ(withHours(changed, 2, std::nullopt).size(), 2);
}

TEST(BookingSettingsForm, BlackoutsAreAddedOnceInDateOrder)
{
    EXPECT_EQ(withBlackout({"2025-04-01"}, "2025-03-01"),
              QList<QString>({"2025-03-01", "2025-04-01"}));
    EXPECT_EQ(withBlackout({"2025-04-01"}, "2025-04-01"), QList<QString>({"2025-04-01"}));
}

TEST(BookingSettingsForm, FiguresAreDigitsWithin64Bits)
{
    const struct
    {
        const char *text;
        bool optional;
        bool refused;
        std::optional<qint64> value;
    } rows[] = {
        {"", true, false, std::nullopt}, // an optional rule switched off
        {"", false, false, 0},
        {"45", false, false, 45},
        {"9223372036854775807", false, false, std::numeric_limits<qint64>::max()},
        {"9223372036854775808", false, true, std::nullopt}, // one past: kept as it was
        {"4a", false, true, std::nullopt},
        {"-1", true, true, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const FigureRead read = readFigure(QString::fromLatin1(row.text), row.optional);
        EXPECT_EQ(std::holds_alternative<FigureRefused>(read), row.refused);
        if (!row.refused) {
            EXPECT_EQ(std::get<std::optional<qint64>>(read), row.value);
        }
    }
}

TEST(BookingSettingsForm, RulesThatAreOffAreSentAsNull)
{
    api::BookingSettings settings;
    settings.branchId = QStringLiteral("b1");
    settings.slotMinutes = 45; // not one of the offered lengths: sent back as it came
    settings.reminderLeadMinutes = 30;
    const auto body
        = boost::json::parse(boost::json::serialize(settingsToSend(settings).toJson())).as_object();
    EXPECT_TRUE(body.at("auto_no_show_minutes").is_null());
    EXPECT_TRUE(body.at("max_covers_per_slot").is_null());
    EXPECT_EQ(body.at("reminder_lead_minutes").to_number<qint64>(), 30);
    EXPECT_EQ(body.at("slot_minutes").to_number<qint64>(), 45);
    EXPECT_EQ(body.at("branch_id").as_string(), "b1");
}

} // namespace
} // namespace velto::bookings
