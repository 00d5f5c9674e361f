// One cart line a stored deal application discounts ("cart:deals" → each application's "lines"),
// read back through the record layer: all three members required, keyed or positional.
// Plain values; any thread.
#pragma once

#include "base/json_record.h"

#include <cstdint>
#include <string>

namespace velto::core {

struct StoredAppLine
{
    std::string key;      // the cart line's key
    int64_t units = 0;    // units of that line the deal covers
    int64_t discount = 0; // piastres off those units
    friend bool operator==(const StoredAppLine &, const StoredAppLine &) = default;
};

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::StoredAppLine>
{
    using T = core::StoredAppLine;
    static constexpr std::string_view name = "StoredAppLine";
    static constexpr auto fields = std::make_tuple(
        required("key", &T::key), required("units", &T::units), required("discount", &T::discount));
};

} // namespace velto::base::json
