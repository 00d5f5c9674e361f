// The opening of a core over its database file: the folder, the store, the telemetry and crash
// reports, the secret key, the integrity check, the clean-up of held orders and of the LAN log,
// in that order.
#include "core/facade/core_open.h"

#include "core/facade/held_cleanup.h"
#include "core/facade/menu_rebuild.h"
#include "core/facade/store_open.h"
#include "core/facade/telemetry.h"
#include "core/mesh/lan.h"
#include "core/obs/obs.h"
#include "core/outbox/core.h"
#include "core/store/integrity.h"
#include "core/store/outbox_queue.h"

#include "base/clock.h"
#include "base/time_rfc3339.h"

#include <filesystem>
#include <system_error>

namespace velto::core::facade {

CoreResult<std::shared_ptr<Core>> open_core(const CoreConfig &config,
                                            std::optional<base::Executor> executor,
                                            std::unique_ptr<SecretKeySource> keys)
{
    // The access token must not travel in clear to anything but this machine.
    if (auto checked = net_check_base_url(config.base_url); !checked)
        return tl::unexpected(checked.error());
    // Refused before any folder of it is made.
    if (auto checked = store_check_path(config.db_path); !checked)
        return tl::unexpected(checked.error());
    if (!config.db_path.empty()) {
        std::error_code ec;
        const auto parent = std::filesystem::path(config.db_path).parent_path();
        // The support folder holds the store, its key and its exports: the user's alone.
        if (!parent.empty() && std::filesystem::create_directories(parent, ec))
            std::filesystem::permissions(parent, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
    }
    // The store makes its files owner-only: the session and the offline answers are the
    // user's alone.
    std::vector<std::string> open_notes;
    auto store = core_open_store(config.db_path, &open_notes);
    if (!store)
        return tl::unexpected(store.error());
    (void)store_outbox_reread_unreadable(**store, config.client_version);
    // A crash file of an earlier run becomes a stored envelope before this run may write one;
    // events of this run go to this store.
    const std::string storage = config.db_path.empty() ? "memory" : "file";
    const std::string crash_path
        = config.db_path.empty() ? std::string() : config.db_path + ".crash-report";
    telemetry_open(*store, crash_path, config.env, storage);
    (void)obs_init({config.env, storage, crash_path});
    const bool newer = (*store)->future_schema();
    NetOptions net;
    net.executor = std::move(executor);
    auto core = std::make_shared<Core>(std::move(*store), config, std::move(net), std::move(keys));
    for (const auto &note : open_notes) {
        core->log("warn", note);
        (void)obs_record_event("store.reconfigure_wipe", 2, note);
    }
    // The key store may take seconds (a locked keyring): asked here, on the opening job thread,
    // never later by a seal on a runtime worker. Without a key nothing is sealed nor kept.
    (void)core->secrets().load();
    (void)replace_key_without_session(*core);
    if (newer) {
        const std::string text = "local store is newer than this build (schema "
                                 + std::to_string(Store::kSchemaVersion) + ")";
        core->log("error", text);
        (void)obs_record_event("store.future_schema", 3, text);
    }
    // The check reads over its own connection and holds the core only while it runs.
    // A failed check is told to the app, which shows it until the file is moved aside.
    const std::weak_ptr<Core> weak = core;
    (void)store_integrity_start(
        [weak]() -> std::shared_ptr<Store> {
            auto held = weak.lock();
            return held ? held->shared_store() : nullptr;
        },
        config.db_path,
        [weak](const IntegrityReport &report) {
            if (auto held = weak.lock()) {
                (void)obs_record_event("store.integrity", 3, report.text);
                held->log("error", report.text);
                held->store_alerts().raise({report.text, report.export_path});
            }
        },
        config.integrity_wait);
    core->set_after_pull(&menu_rebuild_from_sync);
    {
        // Held orders left by an earlier run; no cart work can overlap it yet.
        std::lock_guard cart(core->cart_lock());
        held_cleanup_run(core->store(), core->lan_device_id(),
                         base::format_rfc3339(base::from_unix_millis(core_server_now_ms(*core)),
                                              base::Offset::Utc, base::Fraction::Auto));
    }
    // What the LAN log kept past its window by an earlier run (or build) goes; a store that
    // cannot be written keeps it.
    (void)lan_log_prune(core->store(), base::system_clock().now_millis());
    return core;
}

bool replace_key_without_session(Core &core)
{
    for (const char *sealed : {"session:blob", "staff:device"}) {
        const auto blob = core.store().blob_get(sealed);
        // A store that cannot tell keeps its key: what it holds may still need it.
        if (!blob || *blob)
            return false;
    }
    return core.secrets().rotate();
}

} // namespace velto::core::facade
