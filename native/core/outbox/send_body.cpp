/*
 * Prepares a queued row for sending so that a retry carries the body kept from an earlier send,
 * while a fresh build still decides whether the op is refused and under which policy.
 */
#include "core/outbox/executor.h"

#include "core/store/outbox_queue.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

tl::expected<PreparedReplay, std::string> outbox_prepare_send(const ExecutorContext &context,
                                                              const OutboxRow &row,
                                                              std::optional<std::string> &to_keep)
{
    to_keep.reset();
    // Built every time for its refusals and policy; the body of a first send stays the body.
    auto prepared = outbox_execute_op(context, row);
    if (!prepared)
        return prepared;
    if (row.sent_body) {
        boost::json::error_code ec;
        boost::json::value kept = stored_json_parse(*row.sent_body, ec);
        // Kept text that does not parse is passed over: the fresh body is sent and handed back
        // through to_keep.
        if (!ec) {
            prepared->body = std::move(kept);
            return prepared;
        }
    }
    to_keep = boost::json::serialize(prepared->body);
    return prepared;
}

tl::expected<PreparedReplay, std::string> outbox_prepare_send(const ExecutorContext &context,
                                                              const OutboxRow &row)
{
    std::optional<std::string> to_keep;
    auto prepared = outbox_prepare_send(context, row, to_keep);
    // A failed write is ignored here, so the send still goes ahead with the body just built.
    if (to_keep)
        (void)store_outbox_fix_body(context.store, row.seq, *to_keep);
    return prepared;
}

} // namespace velto::core
