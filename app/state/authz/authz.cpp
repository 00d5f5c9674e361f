#include "state/authz/authz.h"

#include "state/authz/capability_catalogue.h"

namespace velto::state {

Authz Authz::from(const std::optional<AuthzAnswer> &answer, std::exception_ptr error)
{
    Authz value;
    value.m_loaded = answer.has_value();
    value.m_error = std::move(error);
    if (!answer)
        return value;
    value.m_platform = answer->platform;
    value.m_owner = answer->owner || answer->platform;
    value.m_capabilities = {answer->capabilities.begin(), answer->capabilities.end()};
    value.m_askManager = {answer->askManager.begin(), answer->askManager.end()};
    if (answer->everywhere)
        value.m_everywhere
            = std::set<QString>(answer->everywhere->begin(), answer->everywhere->end());
    value.m_limits = answer->limits;
    return value;
}

Authz Authz::fullAccess()
{
    Authz value;
    value.m_loaded = true;
    value.m_platform = true;
    value.m_owner = true;
    return value;
}

bool Authz::can(const QString &key) const
{
    return m_platform || m_capabilities.count(key) > 0;
}

bool Authz::canAny(const std::vector<QString> &keys) const
{
    return std::any_of(keys.begin(), keys.end(), [this](const QString &key) { return can(key); });
}

bool Authz::canEverywhere(const QString &key) const
{
    if (m_platform)
        return true;
    if (!m_everywhere)
        return can(key);
    return m_everywhere->count(key) > 0;
}

bool Authz::canAsk(const QString &key) const
{
    return !can(key) && m_askManager.count(key) > 0;
}

std::optional<api::LimitsView> Authz::limitsOf(const QString &key) const
{
    if (m_platform)
        return std::nullopt;
    const auto *limits = m_limits.find(key);
    if (!limits)
        return std::nullopt;
    return *limits;
}

namespace {
QString limitsText(const api::ApiMap<api::LimitsView> &limits)
{
    QString text;
    for (const auto &[key, view] : limits)
        text += key + QLatin1Char('=') + api::modelText(view) + QLatin1Char(';');
    return text;
}
} // namespace

bool Authz::operator==(const Authz &other) const
{
    return m_loaded == other.m_loaded && m_platform == other.m_platform && m_owner == other.m_owner
           && m_capabilities == other.m_capabilities && m_askManager == other.m_askManager
           && m_everywhere == other.m_everywhere
           && limitsText(m_limits) == limitsText(other.m_limits) && m_error == other.m_error;
}

std::optional<AuthzAnswer> defaultsFor(const QString &role, const QString &userId)
{
    if (role.isEmpty())
        return std::nullopt;
    AuthzAnswer answer;
    const std::string roleText = role.toStdString();
    for (const auto &row : capabilityCatalogue()) {
        if (row.tier != "legacy" && row.hasDefaultRole(roleText))
            answer.capabilities.push_back(QString::fromStdString(row.key));
    }
    answer.owner = role == QLatin1String("org_admin");
    answer.roleKinds = {role};
    answer.userId = userId;
    return answer;
}

} // namespace velto::state
