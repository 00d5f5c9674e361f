/*
 * Builds two notices that differ in icon, text and tone, and checks their border and icon colours
 * against the current theme.
 */
#include "bookings/notice.h"

#include "design/theme.h"

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

TEST(BookingNotice, TheWarningToneColoursTheBorderAndTheIcon)
{
    const design::VeltoColors &colors = design::VeltoTheme::current().colors();
    BookingNotice neutral(QStringLiteral("calendar-clock"), QStringLiteral("Off"), nullptr,
                          design::DashTone::Neutral);
    BookingNotice warning(QStringLiteral("alert-triangle"), QStringLiteral("Waiting"), nullptr,
                          design::DashTone::Warning);
    EXPECT_EQ(neutral.borderColor(), colors.border);
    // Half opacity applies to the warning's border alone; its icon takes the tone's own foreground
    // colour.
    EXPECT_EQ(warning.borderColor(), design::withAlpha(colors.warning, 0.5));
    EXPECT_EQ(warning.iconColor(),
              design::DashToneColors::foreground(design::DashTone::Warning, colors));
    EXPECT_EQ(neutral.iconColor(), colors.text);
}

} // namespace
} // namespace velto::bookings
