// Tells the branch's peers what this device queued: a sale, a void, a refund, a cash movement or
// an open ticket's void or settlement becomes one event with its replay item, logged in
// `lan_log` whether or not a mesh runs, and handed to the mesh when one does. Any thread; the
// task never fails.
#pragma once

#include "core/outbox/executor.h"

#include "base/async_runtime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Core;
class LanPeerMesh;
class Store;

// The event a queued op type announces ("order.created" for "create_order"); none for op types
// peers are not told of.
[[nodiscard]] std::optional<std::string> lan_op_event_type(std::string_view op_type);

struct LanOpPublisher
{
    ExecutorContext executor;            // builds each op's replay item
    std::string branch_id;               // empty: nothing is logged
    std::string origin;                  // this device's LAN id
    std::function<int64_t()> server_now; // the service's clock, epoch ms
    std::function<int64_t()> device_now; // this device's clock, epoch ms
    std::shared_ptr<LanPeerMesh> mesh;   // none: logged only
};

// For each id among the pending and in-flight rows: its event, under a new message id, with
// data "{}" and the replay item as the replay op. Unknown ids, silent op types and ops whose
// item does not build are skipped.
[[nodiscard]] base::Task<void> lan_publish_op_events(LanOpPublisher publisher,
                                                     std::vector<std::string> op_ids);
// The same with the core's store, session branch, LAN id, clocks and mesh slot.
[[nodiscard]] base::Task<void> lan_publish_op_events(std::shared_ptr<Core> core,
                                                     std::vector<std::string> op_ids);

} // namespace velto::core
