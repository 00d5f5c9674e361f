// The staff drinks of a sale the service has answered: priced from the answer when the service
// prices them, otherwise each recorded on the pool as a queued command of its own, as older
// services expect. Runs on the drain's task after the sale's acknowledgement committed.
#pragma once

#include "core/outbox/drain.h"
#include "core/store/outbox_queue.h"

#include <boost/json/object.hpp>

namespace velto::core {

// `checkout` is the acknowledged "create_order" row, `answer` the service's object for it.
// Never fails: a payload that does not read, an answer without items or a failing store ends
// the work for the sale or for one drink; what was done stays done.
void staff_drink_reconcile_checkout(OutboxHost &host, const OutboxRow &checkout,
                                    const boost::json::object &answer);

} // namespace velto::core
