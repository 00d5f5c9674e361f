// Small rules of the till's customer side: canonical phone numbers, loyalty-card progress and
// the average ticket. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::till {

// The digits of the international number (Egyptian numbers with 20 and no leading zeros or
// plus), 10 to 15 digits, Egyptian mobiles exactly 12; none when the text is no phone number.
[[nodiscard]] std::optional<std::string> phone_canonical(std::string_view text);

struct LoyaltyCard
{
    int32_t rewards_ready = 0;
    int32_t progress_to_next = 0;
    int32_t points_to_next_reward = 0;
    bool can_redeem = false;
    friend bool operator==(const LoyaltyCard &, const LoyaltyCard &) = default;
};

[[nodiscard]] LoyaltyCard loyalty_card(int32_t balance, int32_t reward_cost);

// total / count rounded to the nearest whole amount, halves up; 0 for a count below 1.
[[nodiscard]] int64_t average_ticket(int64_t total, int64_t count);

} // namespace velto::till
