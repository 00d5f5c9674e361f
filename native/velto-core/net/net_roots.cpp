/*
 * Builds one string from the included text on first call and shares it.
 */
#include "velto-core/net/net_client.h"

namespace velto::native {

const std::string &net_builtin_roots()
{
    static const std::string roots =
#include "net_builtin_roots.inc"
        ;
    return roots;
}

}  // namespace velto::native
