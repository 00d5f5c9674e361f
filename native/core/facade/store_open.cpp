#include "core/facade/store_open.h"

#include "core/store/outbox_queue.h"
#include "core/store/wipe.h"

#include <fstream>
#include <sstream>

namespace velto::core {

namespace {

// The marker's text, or none when it is missing or unreadable.
std::optional<std::string> core_open_read_marker(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

} // namespace

CoreResult<std::shared_ptr<Store>> core_open_store(const std::string &db_path)
{
    auto opened = Store::open(db_path);
    if (!opened)
        return tl::unexpected(opened.error());
    Store &store = **opened;

    if (auto context = store.kv_get("cart:context"); context && *context)
        (void)store.kv_delete("cart:context");
    (void)store_outbox_drop_dead_held(store);

    if (!db_path.empty()) {
        if (auto marker = core_open_read_marker(store_wipe_marker_path(db_path))) {
            auto kept = device_config_kept_from_json(*marker);
            const DeviceConfig config
                = kept ? *kept : device_config_for_wipe(device_config_load(store));
            // A failed wipe keeps the marker; the next start tries again.
            (void)store_reconfigure_wipe(store, db_path, config);
        }
    }
    return std::move(*opened);
}

} // namespace velto::core
