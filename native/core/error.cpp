#include "core/error.h"

namespace velto::core {

std::string CoreError::display() const
{
    switch (kind) {
    case Kind::offline:
        return "offline: " + first;
    case Kind::auth:
        return "auth required: " + first;
    case Kind::forbidden:
        return "forbidden: " + first + "/" + second;
    case Kind::invalid:
        return "invalid: " + first + ": " + second;
    case Kind::server:
        return "server " + std::to_string(status) + ": " + code;
    case Kind::transient:
        return "transient: " + first;
    case Kind::internal:
        return "internal: " + first;
    }
    return first;
}

} // namespace velto::core
