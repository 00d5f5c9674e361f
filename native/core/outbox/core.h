// The drain of a running core: its host answers from the core (store, session, service
// client, clock, log, background rounds), and one drain per core keeps passes from
// overlapping. Any thread.
#pragma once

#include "base/async_runtime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velto::core {

class Core;

// The background step that runs one outbox pass for the core it is given (the step of
// BackgroundSteps::outbox_drain). The step keeps the drain it makes for that core; the core
// must outlive the step's tasks (a background round holds it). A failed pass is logged.
[[nodiscard]] std::function<base::Task<void>(std::shared_ptr<Core>)>
outbox_drain_step(std::string db_path);

// What every queued command carries: the signed-in teller (none when signed out) and the clock
// skew at queueing time in milliseconds (saturating).
struct OutboxStamp
{
    std::optional<std::string> user_id;
    int64_t clock_offset_ms = 0;
};
[[nodiscard]] OutboxStamp core_outbox_stamp(Core &core);

// The service's clock as the core knows it: the system clock plus the skew, epoch ms.
[[nodiscard]] int64_t core_server_now_ms(Core &core);

} // namespace velto::core
