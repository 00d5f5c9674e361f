/*
 * Checks the functions behind the booking settings form, without any widget. An opening time goes
 * through withHours, a typed figure through readFigure, and settingsToSend makes the body that is
 * sent. The tests use literals only and share no state, so they can run in any order.
 */
#include "bookings/data/settings.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace velto::bookings {
namespace {

// HoursEntry is filled by position, with the weekday between two strings. Both strings have the
// same type, so a new field order in the struct could still compile here and swap them.
api::HoursEntry day(qint64 dow)
{
    return {QStringLiteral("23:00"), dow, QStringLiteral("12:00")};
}

TEST(BookingSettingsForm, HoursStayOnePerWeekdayInWeekdayOrder)
{
    const QList<api::HoursEntry> week{day(1), day(3)};
    // Weekday 2 comes last but must land between 1 and 3. Setting it again replaces the entry, and
    // std::nullopt takes it out, leaving 2.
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

// The figures read as every whole number of the app does: any digits, grouped thousands, no
// sign, no point, a comma that groups nothing refused with its reason.
TEST(BookingSettingsForm, FiguresReadAsWholeNumbers)
{
    using state::NumberRefusal;
    // A row expects a refusal or a value; with neither, the text is accepted as no figure. Being
    // optional does not excuse the sign of "-1". Nineteen nines pass the qint64 limit of
    // 9,223,372,036,854,775,807, eighteen fit.
    const struct
    {
        const char *text;
        bool optional;
        std::optional<NumberRefusal> refused;
        std::optional<qint64> value;
    } rows[] = {
        {"", true, std::nullopt, std::nullopt},          // an optional rule switched off
        {"", false, NumberRefusal::Blank, std::nullopt}, // a needed rule: never 0
        {"  ", false, NumberRefusal::Blank, std::nullopt},
        {"45", false, std::nullopt, 45},
        {"\u0664\u0665", false, std::nullopt, 45}, // Arabic-Indic digits
        {"1,440", false, std::nullopt, 1440},
        {"999999999999999999", false, std::nullopt, 999'999'999'999'999'999},
        {"9999999999999999999", false, NumberRefusal::TooLarge, std::nullopt},
        {"12,5", false, NumberRefusal::CommaDecimal, std::nullopt},
        {"4a", false, NumberRefusal::NotANumber, std::nullopt},
        {"1.5", false, NumberRefusal::NotWhole, std::nullopt},
        {"-1", true, NumberRefusal::Negative, std::nullopt},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        const FigureRead read = readFigure(text, row.optional);
        if (row.refused) {
            // Asserted first, as std::get throws when the variant holds the other alternative.
            ASSERT_TRUE(std::holds_alternative<FigureRefused>(read));
            EXPECT_EQ(std::get<FigureRefused>(read).reason, *row.refused);
        } else {
            ASSERT_FALSE(std::holds_alternative<FigureRefused>(read));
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
    // Goes through text and back, so the checks read what would be sent. at() throws on a missing
    // key, so a rule that is off must be present as null, not left out.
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
