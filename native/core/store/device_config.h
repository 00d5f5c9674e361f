// The device configuration (branch, station, printer and receipt settings) kept as JSON under
// kv "device_config", and the one a reconfiguration keeps. Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

class Store;

struct DeviceConfig
{
    std::optional<std::string> branch_id;
    std::optional<std::string> branch_name;
    std::optional<std::string> station_id;
    std::optional<std::string> printer_host;
    std::optional<int64_t> printer_port;
    std::optional<std::string> printer_brand;
    std::optional<std::string> printer_transport;
    std::optional<std::string> printer_bt_address;
    std::optional<std::string> printer_bt_name;
    std::optional<int64_t> printer_paper_dots;
    bool reconfiguring = false;
    bool lan_hub = false;
    bool scan_camera = false;
    bool hide_receipt_stub = false;
    bool hide_receipt_get_velto = false;

    bool operator==(const DeviceConfig &) const = default;
};

// The JSON object, members in the fixed order, an absent value as null.
[[nodiscard]] std::string device_config_to_json(const DeviceConfig &config);
// None for anything but one JSON object (trailing non-blank text included); a missing or
// mistyped member takes its default.
[[nodiscard]] std::optional<DeviceConfig> device_config_from_json(const std::string &text);
// kv "device_config"; the empty configuration when it is absent, unreadable or not JSON.
[[nodiscard]] DeviceConfig device_config_load(Store &store);
// What survives a reset: printer, scanner-camera and receipt settings; no branch, station or
// LAN hub, and not reconfiguring.
[[nodiscard]] DeviceConfig device_config_for_wipe(const DeviceConfig &current);
// The content of the reconfiguration marker: {"printer": <config>} or a one-element array
// holding the configuration. None when it is anything else.
[[nodiscard]] std::optional<DeviceConfig> device_config_kept_from_json(const std::string &text);

} // namespace velto::core
