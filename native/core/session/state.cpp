#include "core/session/state.h"

#include "core/store/stored_json.h"

#include "base/json_writer.h"

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

#include <limits>
#include <set>
#include <stdexcept>

namespace velto::core {

namespace json = boost::json;

namespace {

struct SessionReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

const json::value &session_required(const json::object &o, std::string_view key)
{
    auto it = o.find(key);
    if (it == o.end())
        throw SessionReadError("missing key");
    return it->value();
}

std::string session_text(const json::object &o, std::string_view key)
{
    const json::value &v = session_required(o, key);
    if (!v.is_string())
        throw SessionReadError("not a string");
    return std::string(v.get_string());
}

bool session_flag(const json::object &o, std::string_view key)
{
    const json::value &v = session_required(o, key);
    if (!v.is_bool())
        throw SessionReadError("not a bool");
    return v.get_bool();
}

double session_number(const json::object &o, std::string_view key)
{
    const json::value &v = session_required(o, key);
    // The writer's null for a rate that is not finite reads back as not a number, so the
    // session restores: the record's reader alone would refuse null as a mistyped rate.
    if (v.is_null())
        return std::numeric_limits<double>::quiet_NaN();
    if (v.is_double())
        return v.get_double();
    if (v.is_int64())
        return static_cast<double>(v.get_int64());
    if (v.is_uint64())
        return static_cast<double>(v.get_uint64());
    throw SessionReadError("not a number");
}

std::optional<std::string> session_optional_text(const json::object &o, std::string_view key)
{
    auto it = o.find(key);
    if (it == o.end() || it->value().is_null())
        return std::nullopt;
    if (!it->value().is_string())
        throw SessionReadError("not a string");
    return std::string(it->value().get_string());
}

const json::object &session_object(const json::value &v)
{
    if (!v.is_object())
        throw SessionReadError("not an object");
    return v.get_object();
}

// The exact text of the stored grants, so that they are read by their own strict reader.
struct SessionAuthzMember
{
    velto::base::json::Presence<velto::base::json::RawJson> authz;
};

} // namespace
} // namespace velto::core

template<> struct velto::base::json::Record<velto::core::SessionAuthzMember>
{
    static constexpr std::string_view name = "SessionState";
    static constexpr bool positional = false;
    static constexpr auto fields
        = std::make_tuple(field("authz", &velto::core::SessionAuthzMember::authz));
};

namespace velto::core {
namespace {

// Counts each object's keys while parsing; a key given twice marks the text. The grants'
// limits map is left to its own reader, where a repeated name keeps the later entry.
struct DuplicateKeyHandler
{
    constexpr static std::size_t max_object_size = std::size_t(-1);
    constexpr static std::size_t max_array_size = std::size_t(-1);
    constexpr static std::size_t max_key_size = std::size_t(-1);
    constexpr static std::size_t max_string_size = std::size_t(-1);
    struct Frame
    {
        bool object = false;
        std::string name;     // the key this container is the value of ("" in an array)
        std::string last_key; // the latest key of this object
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::string key;
    bool duplicate = false;
    bool on_document_begin(json::error_code &) { return true; }
    bool on_document_end(json::error_code &) { return true; }
    void enter(bool object)
    {
        std::string name;
        if (!frames.empty() && frames.back().object)
            name = frames.back().last_key;
        frames.push_back({object, std::move(name), {}, {}});
    }
    bool grants_limits() const
    {
        return frames.size() == 3 && frames[1].object && frames[1].name == "authz"
               && frames[2].name == "limits";
    }
    bool on_object_begin(json::error_code &)
    {
        enter(true);
        return true;
    }
    bool on_object_end(std::size_t, json::error_code &)
    {
        frames.pop_back();
        return true;
    }
    bool on_array_begin(json::error_code &)
    {
        enter(false);
        return true;
    }
    bool on_array_end(std::size_t, json::error_code &)
    {
        frames.pop_back();
        return true;
    }
    bool on_key_part(json::string_view s, std::size_t, json::error_code &)
    {
        key.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code &)
    {
        key.append(s.data(), s.size());
        Frame &frame = frames.back();
        if (!frame.keys.insert(key).second && !grants_limits())
            duplicate = true;
        frame.last_key = std::move(key);
        key.clear();
        return true;
    }
    bool on_string_part(json::string_view, std::size_t, json::error_code &) { return true; }
    bool on_string(json::string_view, std::size_t, json::error_code &) { return true; }
    bool on_number_part(json::string_view, json::error_code &) { return true; }
    bool on_int64(int64_t, json::string_view, json::error_code &) { return true; }
    bool on_uint64(uint64_t, json::string_view, json::error_code &) { return true; }
    bool on_double(double, json::string_view, json::error_code &) { return true; }
    bool on_bool(bool, json::error_code &) { return true; }
    bool on_null(json::error_code &) { return true; }
    bool on_comment_part(json::string_view, json::error_code &) { return true; }
    bool on_comment(json::string_view, json::error_code &) { return true; }
};

// Duplicate keys are detected by a parse handler that counts each object's keys.
bool json_has_duplicate_keys(std::string_view text)
{
    json::basic_parser<DuplicateKeyHandler> p(stored_json_options());
    json::error_code ec;
    p.write_some(false, text.data(), text.size(), ec);
    return ec || p.handler().duplicate;
}

SessionSnapshot read_snapshot(const json::object &o)
{
    SessionSnapshot s;
    s.user_id = session_text(o, "user_id");
    s.display_name = session_text(o, "display_name");
    s.role = session_text(o, "role");
    s.org_id = session_optional_text(o, "org_id");
    s.branch_id = session_optional_text(o, "branch_id");
    s.currency_code = session_text(o, "currency_code");
    s.tax_rate = session_number(o, "tax_rate");
    s.tax_inclusive = session_flag(o, "tax_inclusive");
    s.service_charge_rate = session_number(o, "service_charge_rate");
    s.service_charge_taxable = session_flag(o, "service_charge_taxable");
    s.require_table_for_orders = session_flag(o, "require_table_for_orders");
    s.online = session_flag(o, "online");
    s.permissions_loaded = session_flag(o, "permissions_loaded");
    return s;
}

} // namespace

std::string session_state_to_json(const SessionState &state)
{
    // Numbers as JSON: a rate of 14 as 14.0 (never 1.4E1), one that is not finite as null.
    const SessionSnapshot &s = state.snapshot;
    base::json::Writer w;
    const auto optional_text = [&w](const std::optional<std::string> &text) {
        if (text)
            w.string(*text);
        else
            w.null();
    };
    w.begin_object().key("snapshot").begin_object();
    w.key("user_id").string(s.user_id);
    w.key("display_name").string(s.display_name);
    w.key("role").string(s.role);
    w.key("org_id");
    optional_text(s.org_id);
    w.key("branch_id");
    optional_text(s.branch_id);
    w.key("currency_code").string(s.currency_code);
    w.key("tax_rate").real(s.tax_rate);
    w.key("tax_inclusive").boolean(s.tax_inclusive);
    w.key("service_charge_rate").real(s.service_charge_rate);
    w.key("service_charge_taxable").boolean(s.service_charge_taxable);
    w.key("require_table_for_orders").boolean(s.require_table_for_orders);
    w.key("online").boolean(s.online);
    w.key("permissions_loaded").boolean(s.permissions_loaded);
    w.end_object().key("permissions").begin_array();
    for (const auto &p : state.permissions)
        w.begin_object()
            .key("resource")
            .string(p.resource)
            .key("action")
            .string(p.action)
            .key("granted")
            .boolean(p.granted)
            .end_object();
    w.end_array().key("token");
    optional_text(state.token);
    // The grants are written by their own record writer (the limits in their compact form).
    w.key("authz");
    if (state.authz)
        w.raw(authz::write_authz_grants(*state.authz));
    else
        w.null();
    w.end_object();
    return std::move(w).text();
}

std::optional<SessionState> session_state_from_json(std::string_view text)
{
    try {
        if (json_has_duplicate_keys(text))
            return std::nullopt;
        json::error_code ec;
        json::value v = stored_json_parse(text, ec);
        if (ec)
            return std::nullopt;
        const json::object &root = session_object(v);
        SessionState st;
        st.snapshot = read_snapshot(session_object(session_required(root, "snapshot")));
        const json::value &perms = session_required(root, "permissions");
        if (!perms.is_array())
            return std::nullopt;
        for (const auto &e : perms.get_array()) {
            const json::object &o = session_object(e);
            st.permissions.push_back({session_text(o, "resource"), session_text(o, "action"),
                                      session_flag(o, "granted")});
        }
        st.token = session_optional_text(root, "token");
        auto member = base::json::read_text<SessionAuthzMember>(text);
        if (!member)
            return std::nullopt;
        if (member->authz.has_value()) {
            auto grants = authz::read_authz_grants(member->authz.value().text);
            if (!grants)
                return std::nullopt;
            st.authz = std::move(*grants);
        }
        return st;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool session_has_permission(const SessionState &state, std::string_view resource,
                            std::string_view action)
{
    if (state.snapshot.permissions_loaded) {
        for (const auto &p : state.permissions)
            if (p.granted && p.resource == resource && p.action == action)
                return true;
        return false;
    }
    static const std::pair<std::string_view, std::string_view> built_in[] = {
        {"orders", "create"},         {"orders", "read"},       {"payments", "create"},
        {"menu_items", "read"},       {"categories", "read"},   {"open_tickets", "create"},
        {"open_tickets", "update"},   {"open_tickets", "read"}, {"kitchen_orders", "read"},
        {"kitchen_orders", "update"},
    };
    for (const auto &[r, a] : built_in)
        if (r == resource && a == action)
            return true;
    return false;
}

} // namespace velto::core
