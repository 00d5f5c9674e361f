// The reconfiguration wipe: empties every table in one transaction, keeping only the migration
// markers, writes the new device configuration and a new LAN device id, then removes the media
// folders beside the database and the marker file that asked for the wipe. Runs during core
// open, before anything else uses the store.
#pragma once

#include "core/error.h"
#include "core/store/device_config.h"

#include <string>

namespace velto::core {

class Store;

// "<database path>.reconfigure-wipe".
[[nodiscard]] std::string store_wipe_marker_path(const std::string &db_path);

// Answers the new LAN device id. A failure inside the transaction leaves the store as it was;
// a failure removing a folder leaves the store wiped and the marker in place.
[[nodiscard]] CoreResult<std::string>
store_reconfigure_wipe(Store &store, const std::string &db_path, const DeviceConfig &config);

} // namespace velto::core
