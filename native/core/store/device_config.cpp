#include "core/store/device_config.h"

#include "core/store/store.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

namespace json = boost::json;

template<class T> json::value device_config_opt(const std::optional<T> &value)
{
    return value ? json::value(*value) : json::value(nullptr);
}

// False when the member is present with the wrong type.
bool device_config_read_text(const json::object &o, const char *key,
                             std::optional<std::string> &out)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return true;
    if (!v->is_string())
        return false;
    out = std::string(v->get_string());
    return true;
}

bool device_config_read_int(const json::object &o, const char *key, std::optional<int64_t> &out)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return true;
    if (v->is_int64())
        out = v->get_int64();
    else if (v->is_uint64() && v->get_uint64() <= static_cast<uint64_t>(INT64_MAX))
        out = static_cast<int64_t>(v->get_uint64());
    else
        return false;
    return true;
}

bool device_config_read_flag(const json::object &o, const char *key, bool &out)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return true;
    if (!v->is_bool())
        return false;
    out = v->get_bool();
    return true;
}

std::optional<DeviceConfig> device_config_from_value(const json::value &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto &o = value.get_object();
    DeviceConfig c;
    const bool ok
        = device_config_read_text(o, "branch_id", c.branch_id)
          && device_config_read_text(o, "branch_name", c.branch_name)
          && device_config_read_text(o, "station_id", c.station_id)
          && device_config_read_text(o, "printer_host", c.printer_host)
          && device_config_read_int(o, "printer_port", c.printer_port)
          && device_config_read_text(o, "printer_brand", c.printer_brand)
          && device_config_read_text(o, "printer_transport", c.printer_transport)
          && device_config_read_text(o, "printer_bt_address", c.printer_bt_address)
          && device_config_read_text(o, "printer_bt_name", c.printer_bt_name)
          && device_config_read_int(o, "printer_paper_dots", c.printer_paper_dots)
          && device_config_read_flag(o, "reconfiguring", c.reconfiguring)
          && device_config_read_flag(o, "lan_hub", c.lan_hub)
          && device_config_read_flag(o, "scan_camera", c.scan_camera)
          && device_config_read_flag(o, "hide_receipt_stub", c.hide_receipt_stub)
          && device_config_read_flag(o, "hide_receipt_get_velto", c.hide_receipt_get_velto);
    if (!ok)
        return std::nullopt;
    return c;
}

std::optional<json::value> device_config_parse(const std::string &text)
{
    json::error_code ec;
    auto value = stored_json_parse(text, ec);
    if (ec)
        return std::nullopt;
    return value;
}

} // namespace

std::string device_config_to_json(const DeviceConfig &c)
{
    json::object o;
    o["branch_id"] = device_config_opt(c.branch_id);
    o["branch_name"] = device_config_opt(c.branch_name);
    o["station_id"] = device_config_opt(c.station_id);
    o["printer_host"] = device_config_opt(c.printer_host);
    o["printer_port"] = device_config_opt(c.printer_port);
    o["printer_brand"] = device_config_opt(c.printer_brand);
    o["printer_transport"] = device_config_opt(c.printer_transport);
    o["printer_bt_address"] = device_config_opt(c.printer_bt_address);
    o["printer_bt_name"] = device_config_opt(c.printer_bt_name);
    o["printer_paper_dots"] = device_config_opt(c.printer_paper_dots);
    o["reconfiguring"] = c.reconfiguring;
    o["lan_hub"] = c.lan_hub;
    o["scan_camera"] = c.scan_camera;
    o["hide_receipt_stub"] = c.hide_receipt_stub;
    o["hide_receipt_get_velto"] = c.hide_receipt_get_velto;
    return json::serialize(o);
}

std::optional<DeviceConfig> device_config_from_json(const std::string &text)
{
    const auto value = device_config_parse(text);
    if (!value)
        return std::nullopt;
    return device_config_from_value(*value);
}

DeviceConfig device_config_load(Store &store)
{
    auto text = store.kv_get("device_config");
    if (!text || !*text)
        return {};
    return device_config_from_json(**text).value_or(DeviceConfig{});
}

DeviceConfig device_config_for_wipe(const DeviceConfig &current)
{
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
    const auto value = device_config_parse(text);
    if (!value)
        return std::nullopt;
    if (value->is_array()) {
        const auto &a = value->get_array();
        if (a.size() != 1)
            return std::nullopt;
        return device_config_from_value(a[0]);
    }
    if (!value->is_object())
        return std::nullopt;
    const auto *printer = value->get_object().if_contains("printer");
    if (!printer)
        return std::nullopt;
    return device_config_from_value(*printer);
}

} // namespace velto::core
