/*
 * Turns an authorisation answer into an immutable value that permission tests query. Authz::from
 * copies the answer's lists into one shared Sets object, and the tests read it through sets(),
 * which also covers values that have none. The platform flag is checked ahead of the sets in can,
 * canEverywhere and limitsOf. defaultsFor builds an answer of the same type from a role, so it can
 * go through from() too.
 */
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
    // Platform implies owner: an answer with owner false and platform true still gives owner()
    // true.
    value.m_owner = answer->owner || answer->platform;
    auto sets = std::make_shared<Sets>();
    sets->capabilities = {answer->capabilities.begin(), answer->capabilities.end()};
    sets->askManager = {answer->askManager.begin(), answer->askManager.end()};
    if (answer->everywhere)
        sets->everywhere
            = std::set<QString>(answer->everywhere->begin(), answer->everywhere->end());
    sets->limits = answer->limits;
    value.m_sets = std::move(sets);
    return value;
}

const Authz::Sets &Authz::sets() const
{
    // Stands in when there is no answer or full access was granted, so callers get a valid
    // reference without a null check.
    static const Sets none;
    return m_sets ? *m_sets : none;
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
    return m_platform || sets().capabilities.count(key) > 0;
}

bool Authz::canAny(const std::vector<QString> &keys) const
{
    return std::any_of(keys.begin(), keys.end(), [this](const QString &key) { return can(key); });
}

bool Authz::canEverywhere(const QString &key) const
{
    if (m_platform)
        return true;
    const auto &everywhere = sets().everywhere;
    // An absent set means no separate restriction, so can() decides. A set that is present but
    // empty refuses every key, even one that can() allows.
    if (!everywhere)
        return can(key);
    return everywhere->count(key) > 0;
}

bool Authz::canAsk(const QString &key) const
{
    return !can(key) && sets().askManager.count(key) > 0;
}

std::optional<api::LimitsView> Authz::limitsOf(const QString &key) const
{
    // No value here means unlimited, but below it can also mean that the key has no limits entry;
    // ask can() to tell whether the key is held.
    if (m_platform)
        return std::nullopt;
    const auto *limits = sets().limits.find(key);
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
    // Exception pointers are equal only when they refer to the same exception object, so two
    // separate failures with the same text compare as different.
    if (m_loaded != other.m_loaded || m_platform != other.m_platform || m_owner != other.m_owner
        || m_error != other.m_error)
        return false;
    // Copies share their sets.
    if (m_sets == other.m_sets)
        return true;
    // Reached when the pointers differ, including when one is null. fullAccess() therefore equals
    // a platform answer whose lists are empty.
    const Sets &mine = sets();
    const Sets &theirs = other.sets();
    return mine.capabilities == theirs.capabilities && mine.askManager == theirs.askManager
           && mine.everywhere == theirs.everywhere
           && limitsText(mine.limits) == limitsText(theirs.limits);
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
