/*
 * Turns date-time text into epoch milliseconds through the base reader; nanoseconds are cut, not
 * rounded, to milliseconds.
 */
#include "core/rfc3339.h"

#include "base/time_rfc3339.h"

namespace velto::core {

std::optional<int64_t> parse_rfc3339_ms(std::string_view s)
{
    const auto fields = base::read_rfc3339_fields(s);
    if (!fields)
        return std::nullopt;
    return base::unix_seconds(*fields) * 1000 + fields->nanos / 1'000'000;
}

} // namespace velto::core
