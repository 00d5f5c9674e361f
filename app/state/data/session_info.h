// The signed-in session as the app holds it, read leniently from JSON (the session source's
// record or the "me" answer): missing keys get defaults instead of failing.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace velto::state {

struct SessionUser
{
    QString id;
    QString name;
    QString role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> orgId;
    std::optional<QString> branchId;
    bool isActive = true;

    [[nodiscard]] static SessionUser fromJson(const boost::json::value &value);
    [[nodiscard]] boost::json::object toJson() const;
    bool operator==(const SessionUser &) const = default;
};

struct SessionInfo
{
    SessionUser user;
    std::optional<QString> token;
    QString currencyCode = QStringLiteral("EGP");

    [[nodiscard]] bool isPlatform() const { return user.role == QLatin1String("super_admin"); }
    [[nodiscard]] static SessionInfo fromJson(const boost::json::value &value,
                                              std::optional<QString> token = std::nullopt);
    bool operator==(const SessionInfo &) const = default;
};

// The text form of a JSON value as a web runtime prints it (strings without quotes).
[[nodiscard]] QString jsonTextForm(const boost::json::value &value);

} // namespace velto::state
