/*
 * Renders a CoreError as one line of text, choosing the members to print by its kind.
 */
#include "core/error.h"

namespace velto::core {

std::string CoreError::display() const
{
    switch (kind_) {
    case Kind::offline:
        return "offline: " + first_;
    case Kind::auth:
        return "auth required: " + first_;
    case Kind::forbidden:
        return "forbidden: " + first_ + "/" + second_;
    case Kind::invalid:
        return "invalid: " + first_ + ": " + second_;
    case Kind::server:
        return "server " + std::to_string(status_) + ": " + code_;
    case Kind::transient:
        return "transient: " + first_;
    case Kind::internal:
        return "internal: " + first_;
    }
    // Not reached for a named kind, since each case returns; it gives any other value of kind_ a
    // result.
    return first_;
}

} // namespace velto::core
