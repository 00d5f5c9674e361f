// Derivation of a narrower answer from a wider stored one: rows of a shorter range, a sales
// series over whole local days, or the drinks summary of a drinks list. Keeps no state; any
// thread.
#pragma once

#include "core/cache/routes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

struct DeriveRequest
{
    DateRange range;
    std::vector<TextPair> query;
    std::optional<std::string> zone;
};

// The derived body, or none when the source or the request does not allow it.
std::optional<std::vector<uint8_t>> derive_answer(const DerivedRoute &route,
                                                  const std::vector<uint8_t> &source,
                                                  const DeriveRequest &request);

} // namespace velto::core
