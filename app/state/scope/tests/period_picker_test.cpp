/*
 * Checks the period picker's model at one fixed instant: preset labels, the selected preset, and
 * days counted in the scope's zone instead of UTC.
 */
#include "state/scope/period_picker.h"

#include "state/scope/state.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

TEST(PeriodPickerTest, FivePresetsAndLocalDates)
{
    velto::state::testing::TzTime rules;
    const Translator t(
        std::make_shared<const Strings>(StringTables{{"en", {{"scope.preset.7d", "7 days"}}}}),
        "en");
    // In Cairo, two hours ahead, this is already 01:30 on 2 March.
    const Instant now = *parseJsDate(DateValue{std::string("2024-03-01T23:30:00Z")});
    Scope scope;
    scope.preset = ScopePreset::Last7Days;
    scope.timezone = "Africa/Cairo";
    scope.range = rangeForPreset(rules, ScopePreset::Last7Days, "Africa/Cairo", now);
    const auto model = periodPickerModel(t, scope, now, rules);
    ASSERT_EQ(model.presets.size(), 5u);
    EXPECT_EQ(model.presets[2], (PeriodPresetEntry{"7d", "7 days"}));
    EXPECT_EQ(model.presets[4], (PeriodPresetEntry{"mtd", "Month to date"}));
    EXPECT_EQ(model.selectedId, "7d");
    // Seven days counting today: five from 25 to 29 February (a leap year) and two in March.
    EXPECT_EQ(model.first, (CalendarDay{2024, 2, 25}));
    EXPECT_EQ(model.last, (CalendarDay{2024, 3, 2}));
    EXPECT_EQ(model.today, (CalendarDay{2024, 3, 2}));
}

} // namespace
