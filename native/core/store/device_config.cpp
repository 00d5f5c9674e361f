/*
 * Converts the device configuration to and from JSON through the Record field tables, which alone
 * decide the member names, and picks the settings a reset keeps.
 */
#include "core/store/device_config.h"

#include "core/store/store.h"

namespace velto::core {

namespace {

// What the reconfiguration marker holds.
struct KeptDeviceConfig
{
    DeviceConfig printer;
};

} // namespace

} // namespace velto::core

// Stands outside velto::core because a specialization must be declared in a namespace enclosing
// its template, and ahead of the read_text call below that uses it.
template<> struct velto::base::json::Record<velto::core::KeptDeviceConfig>
{
    using T = velto::core::KeptDeviceConfig;
    static constexpr std::string_view name = "Kept";
    static constexpr auto fields = std::make_tuple(required("printer", &T::printer));
};

namespace velto::core {

std::string device_config_to_json(const DeviceConfig &c)
{
    return base::json::write_text(c);
}

base::Result<DeviceConfig> device_config_from_json(const std::string &text)
{
    return base::json::read_text<DeviceConfig>(text);
}

DeviceConfig device_config_load(Store &store)
{
    auto text = store.kv_get("device_config");
    // Two layers: the outer test catches a failed read, the inner one an absent key.
    if (!text || !*text)
        return {};
    // A text that is refused gives all defaults, never a half-filled configuration.
    return device_config_from_json(**text).value_or(DeviceConfig{});
}

DeviceConfig device_config_for_wipe(const DeviceConfig &current)
{
    // Starts from defaults and copies by name, so a field added to DeviceConfig is lost on a reset
    // unless it is copied here too.
    DeviceConfig kept;
    kept.printer_host = current.printer_host;
    kept.printer_port = current.printer_port;
    kept.printer_brand = current.printer_brand;
    kept.printer_transport = current.printer_transport;
    kept.printer_bt_address = current.printer_bt_address;
    kept.printer_bt_name = current.printer_bt_name;
    kept.printer_paper_dots = current.printer_paper_dots;
    kept.scan_camera = current.scan_camera;
    kept.hide_receipt_stub = current.hide_receipt_stub;
    kept.hide_receipt_get_velto = current.hide_receipt_get_velto;
    return kept;
}

std::optional<DeviceConfig> device_config_kept_from_json(const std::string &text)
{
    auto kept = base::json::read_text<KeptDeviceConfig>(text);
    if (!kept)
        return std::nullopt;
    return std::move(kept->printer);
}

} // namespace velto::core
