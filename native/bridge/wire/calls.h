// Native objects behind the two handle types, and the decoders of every function of the table.
#pragma once

#include "bridge/wire/dispatch.h"
#include "bridge/wire/handles.h"
#include "bridge/wire/records.h"
#include "core/cache/offline_cache.h"
#include "core/session/core.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace velto::bridge {

// The core handle: the core and the table of running event-stream relays.
struct BridgeObject
{
    explicit BridgeObject(std::shared_ptr<core::Core> c)
        : core(std::move(c))
    {}
    std::shared_ptr<core::Core> core;
    std::mutex streams_lock;
    // Running stream relays by the app's stream id; guarded by streams_lock.
    std::map<std::string, std::shared_ptr<base::CancelSource>> streams;
};

HandleRegistry<BridgeObject> &core_handles();
HandleRegistry<core::OfflineCache> &cache_handles();

VeltoError velto_error_of(const core::CoreError &e);
ApiFailure api_failure_of(const core::ApiFailure &failure);
core::RawRequest raw_request_of(const ApiCall &call);

// Writes a new handle result: id then size hint.
void write_handle(WireWriter &w, uint64_t id, int32_t size_hint);

// Decoders, grouped by module.
Prepared decode_active_scope(WireReader &r);
PreparedTask decode_api_request(WireReader &r);
PreparedTask decode_api_stream(WireReader &r);
Prepared decode_api_stream_cancel(WireReader &r);
Prepared decode_current_session(WireReader &r);
PreparedTask decode_dashboard_sign_in(WireReader &r);
PreparedTask decode_sales_report(WireReader &r);
PreparedTask decode_sales_series(WireReader &r);
Prepared decode_has_permission(WireReader &r);
Prepared decode_is_authenticated(WireReader &r);
Prepared decode_is_rtl(WireReader &r);
PreparedTask decode_list_branches(WireReader &r);
Prepared decode_locale(WireReader &r);
Prepared decode_logout(WireReader &r);
Prepared decode_new(WireReader &r);
Prepared decode_offline_cache(WireReader &r);
PreparedTask decode_reconnect(WireReader &r);
Prepared decode_restore_session_cached(WireReader &r);
Prepared decode_set_active_scope(WireReader &r);
Prepared decode_set_locale(WireReader &r);
Prepared decode_tr(WireReader &r);

Prepared decode_claim(WireReader &r);
Prepared decode_forget_recent(WireReader &r);
Prepared decode_in_memory(WireReader &r);
Prepared decode_recent(WireReader &r);
Prepared decode_save(WireReader &r);
Prepared decode_saved(WireReader &r);
Prepared decode_wipe(WireReader &r);
Prepared decode_zone_of(WireReader &r);

Prepared decode_xlsx_read(WireReader &r);
Prepared decode_xlsx_write(WireReader &r);

Prepared decode_store_diagnose(WireReader &r);
Prepared decode_store_move_aside(WireReader &r);
// On the core handle, with a port as decimal text: installs the port as the one listener of the
// store's alerts (ending an earlier listener's port) and answers the alert raised before, if any.
Prepared decode_store_alerts(WireReader &r);

void write_snapshot(WireWriter &w, const core::SessionSnapshot &s);

} // namespace velto::bridge
