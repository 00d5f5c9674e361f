// The bookkeeping row of a branch's pull stream in sync_streams: the outcome of each pull, its
// error's kind, and the "sync" topic after every mark. Any thread; takes the store's lock.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

class Store;

// "offline", "auth", "forbidden", "throttled" (a 429), "decode" (an Internal "decode:…") or
// "server".
[[nodiscard]] std::string_view sync_error_kind(const CoreError &error);

// Live after a success; after a failure "stale", or "bootstrapping" while the stream never
// succeeded, keeping its last success and window. A failed write is dropped; the "sync" topic
// is published whatever became of it.
void sync_stream_mark(Store &store, const std::string &stream, const std::string &scope_key,
                      const std::optional<CoreError> &error, int64_t now_ms);
// The same for the stream "branch:<branch id>", scoped by the branch id.
void sync_stream_mark_branch(Store &store, const std::string &branch_id,
                             const std::optional<CoreError> &error, int64_t now_ms);

} // namespace velto::core
