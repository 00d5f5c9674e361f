/*
 * Turns typed phone text into one canonical digit string, and does the integer arithmetic for
 * loyalty progress and average tickets. The functions are independent and keep no state.
 * Intermediate sums are widened before narrowing so that extreme inputs do not overflow.
 */
#include "till/customer.h"

namespace velto::till {
namespace {

__extension__ typedef __int128 Int128;

bool starts_with_mobile_prefix(std::string_view digits)
{
    for (std::string_view prefix : {"2010", "2011", "2012", "2015"}) {
        if (digits.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Keeps ASCII, Arabic-Indic and Persian digits and drops other characters, then settles the
// country prefix. "+20 10 1234 5678" and "01012345678" both become "201012345678".
std::optional<std::string> phone_canonical(std::string_view text)
{
    std::string digits;
    size_t characters = 0;
    for (size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // A sequence cut off at the end is shortened to what is left, so the read of text[pos + 1]
        // below stays inside the text.
        if (pos + length > text.size()) {
            length = text.size() - pos;
        }
        // The limit counts characters, not bytes, and includes the ones that are dropped.
        if (++characters > 32) {
            return std::nullopt;
        }
        if (lead >= '0' && lead <= '9') {
            digits.push_back(static_cast<char>(lead));
        } else if (length == 2) {
            // U+0660..U+0669 (D9 A0..D9 A9) and U+06F0..U+06F9 (DB B0..DB B9).
            const auto second = static_cast<unsigned char>(text[pos + 1]);
            if (lead == 0xD9 && second >= 0xA0 && second <= 0xA9) {
                digits.push_back(static_cast<char>('0' + (second - 0xA0)));
            } else if (lead == 0xDB && second >= 0xB0 && second <= 0xB9) {
                digits.push_back(static_cast<char>('0' + (second - 0xB0)));
            }
        }
        pos += length;
    }

    std::string candidate;
    // The order matters: tested after "0", a number with "00" would lose one zero and gain a
    // second country code.
    if (digits.starts_with("00")) {
        candidate = digits.substr(2);
    } else if (digits.starts_with("20")) {
        candidate = digits;
    } else if (digits.starts_with("0")) {
        candidate = "20" + digits.substr(1);
    } else if (digits.size() == 10 && digits.starts_with("1")) {
        candidate = "20" + digits;
    } else {
        candidate = digits;
    }
    if (candidate.size() < 10 || candidate.size() > 15) {
        return std::nullopt;
    }
    if (starts_with_mobile_prefix(candidate) && candidate.size() != 12) {
        return std::nullopt;
    }
    return candidate;
}

// With balance 250 and cost 100, two rewards are ready, progress is 50 and 50 points are missing.
// A cost of 0 or less never reaches the division and makes no reward ready.
LoyaltyCard loyalty_card(int32_t balance, int32_t reward_cost)
{
    LoyaltyCard card;
    if (reward_cost > 0 && balance > 0) {
        card.rewards_ready = balance / reward_cost;
        card.progress_to_next = balance % reward_cost;
    } else {
        card.rewards_ready = 0;
        card.progress_to_next = balance < 0 ? 0 : balance;
    }
    // Taken in 64 bits: a negative cost minus a large balance leaves the 32-bit range. The
    // result is at most reward_cost, so it fits again once clamped at 0.
    const int64_t missing = int64_t{reward_cost} - card.progress_to_next;
    card.points_to_next_reward = missing < 0 ? 0 : static_cast<int32_t>(missing);
    card.can_redeem = card.rewards_ready != 0;
    return card;
}

int64_t average_ticket(int64_t total, int64_t count)
{
    if (count < 1) {
        return 0;
    }
    // Taken in 128 bits so that no total overflows; the quotient always fits 64 bits.
    const Int128 numerator = Int128{total} * 2 + count;
    const Int128 denominator = Int128{count} * 2;
    Int128 quotient = numerator / denominator;
    // Division truncates toward zero, so a negative inexact quotient is lowered to the floor: -7 /
    // 3 gives -11 / 6, truncated to -1 and corrected to -2.
    if (numerator % denominator != 0 && numerator < 0) {
        --quotient;
    }
    return static_cast<int64_t>(quotient);
}

} // namespace velto::till
