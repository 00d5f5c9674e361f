/*
 * Renames the till key of an older queued body in place; a value that is not an object, or has no
 * "shift_id", stays as it is.
 */
#include "core/ledger_ops/request_bodies.h"

#include <boost/json.hpp>

namespace velto::core {

void MoveShiftToTill::apply(boost::json::value &value)
{
    auto *body = value.if_object();
    if (!body)
        return;
    auto *older = body->if_contains("shift_id");
    if (!older)
        return;
    // Moved out before the erase, which leaves `older` dangling.
    boost::json::value till = std::move(*older);
    body->erase("shift_id");
    if (!body->contains("till_id"))
        body->emplace("till_id", std::move(till));
}

} // namespace velto::core
