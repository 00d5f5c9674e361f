// The seeded random generator of the demo seed: one xorshift stream per seed text, so every
// varying value of the seed is the same on every run and in any order of requests.
#pragma once

#include <QStringView>

#include <cstdint>
#include <span>
#include <stdexcept>

namespace velto::mock {

class MockRandom
{
public:
    // A new stream: the seeded hash of text with its lowest bit set, so the state is never 0.
    explicit MockRandom(QStringView seedText);

    // An integer in [0, 2^53).
    [[nodiscard]] std::uint64_t nextBits();
    // A real in [0, 1).
    [[nodiscard]] double nextDouble();
    // An integer in [0, n); consumes one draw even when n is 1.
    [[nodiscard]] std::int64_t nextInt(std::int64_t n);
    // low … high, both included.
    [[nodiscard]] std::int64_t range(std::int64_t low, std::int64_t high)
    {
        return low + nextInt(high - low + 1);
    }

    template<typename T> [[nodiscard]] const T &pick(std::span<const T> items)
    {
        if (items.empty())
            throw std::invalid_argument("Cannot pick from an empty list");
        return items[static_cast<std::size_t>(nextInt(static_cast<std::int64_t>(items.size())))];
    }

    // The index of one weight, chosen in proportion to it, with exactly one draw; the last index
    // when rounding or all-zero weights run the walk past the end.
    [[nodiscard]] std::size_t weightedIndex(std::span<const double> weights);

    template<typename T>
    [[nodiscard]] const T &weighted(std::span<const T> items, std::span<const double> weights)
    {
        if (items.empty() || items.size() != weights.size())
            throw std::invalid_argument("Cannot draw from unmatched items and weights");
        return items[weightedIndex(weights)];
    }

    [[nodiscard]] std::uint64_t state() const { return m_state; }

private:
    std::uint64_t m_state;
};

} // namespace velto::mock
