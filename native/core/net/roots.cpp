/*
 * Holds a text included at compile time in one shared string.
 */
#include "core/net/client.h"

namespace velto::core {

const std::string &net_builtin_roots()
{
    static const std::string roots =
#include "net_builtin_roots.inc"
        ;
    return roots;
}

} // namespace velto::core
