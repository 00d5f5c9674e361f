// What the employee forms ask of the native rules: a phone's problem and its shown form, a
// salary's monthly, daily and hourly rates on the business's basis and the first pay of a hire
// date. The rules come as ports; these only shape what goes in and comes out.
#pragma once

#include "state/format/phone_text.h"
#include "state/ports/sulvane.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velto::api {
struct AttendanceSettings;
} // namespace velto::api

namespace velto::team {

using state::formatPhoneDisplay;
using state::PhoneRule;

// Four digits, two and two, joined by hyphens; no calendar test.
[[nodiscard]] bool isIsoDate(const std::optional<QString> &text);

// How a monthly salary divides: working days a month and minutes a working day, and the day of
// the month pay periods start on.
struct SalaryBasis
{
    double workingDaysPerMonth = 26;
    std::int64_t minutesPerDay = 480;
    std::int64_t periodStartDay = 1;
};
// The business's basis, each figure its default when the settings are absent or hold 0.
[[nodiscard]] SalaryBasis salaryBasisOf(const api::AttendanceSettings *settings);

enum class SalaryKind { Monthly, Daily, Hourly };
[[nodiscard]] std::optional<state::SalaryRates> ratesFrom(state::SulvanePort &rules,
                                                          const SalaryBasis &basis, SalaryKind kind,
                                                          std::int64_t amountPiastres);

} // namespace velto::team
