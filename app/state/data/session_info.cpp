/*
 * Turns a parsed JSON value into the session and its user, and the user back into JSON.
 * SessionInfo::fromJson hands the "user" member to SessionUser::fromJson, and both take their text
 * fields through optionalText and jsonTextForm, so a number or a boolean in a text field becomes
 * text instead of an error. Apart from one static empty object, which is only read, nothing is
 * kept between calls.
 */
#include "state/data/session_info.h"

#include <boost/json/serialize.hpp>

#include <charconv>
#include <cmath>

namespace velto::state {

namespace {

// The reference points into the argument or at the static object, so the argument must outlive it.
const boost::json::object &objectOrEmpty(const boost::json::value &value)
{
    static const boost::json::object empty;
    return value.is_object() ? value.get_object() : empty;
}

std::optional<QString> optionalText(const boost::json::object &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->value().is_null())
        return std::nullopt;
    return jsonTextForm(it->value());
}

} // namespace

QString jsonTextForm(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return QStringLiteral("null");
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_: {
        const double number = value.get_double();
        // A double from 1e10 prints as "10000000000", where to_chars would give "1e+10". The bound
        // also keeps the cast to long long in range.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<long long>(number));
        char buffer[64];
        // to_chars writes no terminator, so the length comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        return QString::fromLatin1(buffer, int(result.ptr - buffer));
    }
    case boost::json::kind::string:
        return QString::fromUtf8(value.get_string().data(), qsizetype(value.get_string().size()));
    default:
        return QString::fromStdString(boost::json::serialize(value));
    }
}

SessionUser SessionUser::fromJson(const boost::json::value &value)
{
    const auto &object = objectOrEmpty(value);
    SessionUser user;
    const auto id = object.find("id");
    user.id = id == object.end() ? QStringLiteral("null") : jsonTextForm(id->value());
    user.name = optionalText(object, "name").value_or(QString());
    user.role = optionalText(object, "role").value_or(QString());
    user.email = optionalText(object, "email");
    user.phone = optionalText(object, "phone");
    user.orgId = optionalText(object, "org_id");
    user.branchId = optionalText(object, "branch_id");
    const auto active = object.find("is_active");
    // Only a JSON false makes the user inactive; a missing key, null or the text "false" leaves
    // them active.
    user.isActive
        = !(active != object.end() && active->value().is_bool() && !active->value().get_bool());
    return user;
}

boost::json::object SessionUser::toJson() const
{
    const auto text = [](const std::optional<QString> &value) -> boost::json::value {
        // An absent value is written as null, not left out; optionalText reads null back as
        // absent.
        if (!value)
            return nullptr;
        return boost::json::value(value->toStdString());
    };
    boost::json::object object;
    object["id"] = id.toStdString();
    object["name"] = name.toStdString();
    object["role"] = role.toStdString();
    object["email"] = text(email);
    object["phone"] = text(phone);
    object["org_id"] = text(orgId);
    object["branch_id"] = text(branchId);
    object["is_active"] = isActive;
    return object;
}

SessionInfo SessionInfo::fromJson(const boost::json::value &value, std::optional<QString> token)
{
    const auto &object = objectOrEmpty(value);
    SessionInfo info;
    const auto user = object.find("user");
    // Without a "user" key a JSON null goes in, which gives the id "null" and otherwise defaults.
    info.user = SessionUser::fromJson(user == object.end() ? boost::json::value() : user->value());
    // A token passed by the caller wins over the one in the JSON, even when it is empty.
    info.token = token ? token : optionalText(object, "token");
    info.currencyCode = optionalText(object, "currency_code").value_or(QStringLiteral("EGP"));
    return info;
}

} // namespace velto::state
