// A write the service asked to wait for: refused with a Retry-After, then refused again without
// being sent until the time it named (state/query/retry_after.h). A read the app asks again
// itself; a held write the user sends again, so its words say from when the service takes it.
#pragma once

#include "api/exception.h"

namespace velto::api {

class HeldWriteException final : public ApiException
{
public:
    explicit HeldWriteException(const ApiException &refusal)
        : ApiException(refusal)
    {}
};

// The held write that failure is, else nullptr.
[[nodiscard]] inline const HeldWriteException *heldWriteOf(const ApiException &failure) noexcept
{
    return dynamic_cast<const HeldWriteException *>(&failure);
}

} // namespace velto::api
