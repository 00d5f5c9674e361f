// One hash of a query key's fields, for the std::hash a provider family's key needs: equal keys
// hash alike, and an absent optional differs from a present empty one.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>

namespace velto::state {

[[nodiscard]] inline std::size_t keyFieldHash(const QString &value)
{
    return qHash(value);
}

template<typename Clock, typename Duration>
[[nodiscard]] std::size_t keyFieldHash(const std::chrono::time_point<Clock, Duration> &value)
{
    return std::hash<typename Duration::rep>()(value.time_since_epoch().count());
}

template<typename T>
requires std::is_arithmetic_v<T>
[[nodiscard]] std::size_t keyFieldHash(T value)
{
    return std::hash<T>()(value);
}

template<typename T> [[nodiscard]] std::size_t keyFieldHash(const std::optional<T> &value)
{
    return value ? keyFieldHash(*value) + 1 : 0;
}

template<typename... Fields> [[nodiscard]] std::size_t hashKey(const Fields &...fields)
{
    std::size_t seed = 0;
    ((seed = seed * 31 + keyFieldHash(fields)), ...);
    return seed;
}

} // namespace velto::state
