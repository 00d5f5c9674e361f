// Calendar days as the native rules read and write them, for the fakes of those rules: an
// optional sign, 1 to 9 year digits, 1 or 2 month and day digits; written with at least four
// year digits and a "+" above 9999.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::state::testing {

struct CivilDay
{
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
};

[[nodiscard]] std::optional<CivilDay> parseCivilDay(std::string_view text);
[[nodiscard]] std::string civilDayText(const CivilDay &day);
// Days since 1970-01-01, and back.
[[nodiscard]] std::int64_t civilDayNumber(const CivilDay &day);
[[nodiscard]] CivilDay civilDayAt(std::int64_t number);

} // namespace velto::state::testing
