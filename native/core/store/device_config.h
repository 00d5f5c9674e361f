// The device configuration (branch, station, printer and receipt settings) kept as JSON under
// kv "device_config", and the one a reconfiguration keeps. Plain values; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"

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
    std::optional<uint16_t> printer_port;
    std::optional<std::string> printer_brand;
    std::optional<std::string> printer_transport;
    std::optional<std::string> printer_bt_address;
    std::optional<std::string> printer_bt_name;
    std::optional<uint32_t> printer_paper_dots;
    bool reconfiguring = false;
    std::optional<std::string> lan_hub;     // a fixed hub's address, when discovery fails
    std::optional<std::string> scan_camera; // which camera scans customer cards
    bool hide_receipt_stub = false;
    bool hide_receipt_get_velto = false;

    bool operator==(const DeviceConfig &) const = default;
};

// The JSON object, members in the fixed order, an absent value as null.
[[nodiscard]] std::string device_config_to_json(const DeviceConfig &config);
// One JSON object and only blanks after it; a missing member takes its default, a repeated or
// mistyped one (a port past 65535, a null flag) refuses the whole text.
[[nodiscard]] base::Result<DeviceConfig> device_config_from_json(const std::string &text);
// kv "device_config"; the empty configuration when it is absent, unreadable or not JSON.
[[nodiscard]] DeviceConfig device_config_load(Store &store);
// What survives a reset: printer, scanner-camera and receipt settings; no branch, station or
// LAN hub, and not reconfiguring.
[[nodiscard]] DeviceConfig device_config_for_wipe(const DeviceConfig &current);
// The content of the reconfiguration marker, the record `Kept`: {"printer": <config>} or its
// one-element array form. None when it is anything else.
[[nodiscard]] std::optional<DeviceConfig> device_config_kept_from_json(const std::string &text);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::DeviceConfig>
{
    using T = core::DeviceConfig;
    static constexpr std::string_view name = "DeviceConfig";
    static constexpr bool positional = false;
    static constexpr auto fields = std::make_tuple(
        field("branch_id", &T::branch_id), field("branch_name", &T::branch_name),
        field("station_id", &T::station_id), field("printer_host", &T::printer_host),
        field("printer_port", &T::printer_port), field("printer_brand", &T::printer_brand),
        field("printer_transport", &T::printer_transport),
        field("printer_bt_address", &T::printer_bt_address),
        field("printer_bt_name", &T::printer_bt_name),
        field("printer_paper_dots", &T::printer_paper_dots),
        field("reconfiguring", &T::reconfiguring), field("lan_hub", &T::lan_hub),
        field("scan_camera", &T::scan_camera), field("hide_receipt_stub", &T::hide_receipt_stub),
        field("hide_receipt_get_velto", &T::hide_receipt_get_velto));
};

} // namespace velto::base::json
