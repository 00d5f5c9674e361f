/*
 * Draws the demo seed's repeatable values; nextBits() alone advances the state, so an added or
 * reordered draw shifts the later values of that stream.
 */
#include "mock/random.h"

#include "mock/clock.h"

namespace velto::mock {

namespace {
constexpr std::uint64_t kMultiplier = 0x2545F4914F6CDD1DULL;
constexpr double kTwoTo53 = 9007199254740992.0;
} // namespace

MockRandom::MockRandom(QStringView seedText)
    : m_state(fnv(seedText, kMultiplier) | 1U)
{}

std::uint64_t MockRandom::nextBits()
{
    std::uint64_t s = m_state;
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    m_state = s;
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly.
    return (s * kMultiplier) >> 11;
}

double MockRandom::nextDouble()
{
    return static_cast<double>(nextBits()) / kTwoTo53;
}

std::int64_t MockRandom::nextInt(std::int64_t n)
{
    return static_cast<std::int64_t>(nextDouble() * static_cast<double>(n));
}

std::size_t MockRandom::weightedIndex(std::span<const double> weights)
{
    double total = 0.0;
    for (const double weight : weights)
        total += weight;
    // With weights {1, 3}, a draw of 0.5 gives r = 2, then 1, then -2: index 1.
    double r = nextDouble() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        r -= weights[i];
        if (r < 0)
            return i;
    }
    return weights.empty() ? 0 : weights.size() - 1;
}

} // namespace velto::mock
