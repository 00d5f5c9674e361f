// Authz: what the signed-in user may do, built from the service's authorisation answer (or the
// role defaults of the capability catalogue), with the tests every page asks.
#pragma once

#include <QString>

#include "api/client/authz.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velto::state {

using AuthzAnswer = api::MyAuthz;

class Authz
{
public:
    // Not loaded: no answer yet.
    Authz() = default;
    [[nodiscard]] static Authz from(const std::optional<AuthzAnswer> &answer,
                                    std::exception_ptr error = nullptr);
    // Platform staff: every test passes.
    [[nodiscard]] static Authz fullAccess();

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool platform() const { return m_platform; }
    [[nodiscard]] bool owner() const { return m_owner; }
    [[nodiscard]] const std::set<QString> &capabilities() const { return sets().capabilities; }
    [[nodiscard]] const std::set<QString> &askManager() const { return sets().askManager; }
    [[nodiscard]] const std::optional<std::set<QString>> &everywhere() const
    {
        return sets().everywhere;
    }
    [[nodiscard]] const std::exception_ptr &error() const { return m_error; }
    [[nodiscard]] bool failed() const { return !m_loaded && m_error != nullptr; }

    [[nodiscard]] bool can(const QString &key) const;
    [[nodiscard]] bool canAny(const std::vector<QString> &keys) const;
    [[nodiscard]] bool canEverywhere(const QString &key) const;
    [[nodiscard]] bool canAsk(const QString &key) const;
    // The limits of a capability; none for platform staff or without one.
    [[nodiscard]] std::optional<api::LimitsView> limitsOf(const QString &key) const;

    bool operator==(const Authz &other) const;

private:
    // The sets and limits, shared between copies and never changed once made: every page watches
    // the rights, and a watch hands out a copy.
    struct Sets
    {
        std::set<QString> capabilities;
        std::set<QString> askManager;
        std::optional<std::set<QString>> everywhere;
        api::ApiMap<api::LimitsView> limits;
    };
    [[nodiscard]] const Sets &sets() const;

    bool m_loaded = false;
    bool m_platform = false;
    bool m_owner = false;
    std::shared_ptr<const Sets> m_sets;
    std::exception_ptr m_error;
};

// The authorisation of a role when the service has none for the user (status 404): the
// non-legacy catalogue keys whose default roles hold the role. Nothing for an empty role.
[[nodiscard]] std::optional<AuthzAnswer> defaultsFor(const QString &role, const QString &userId);

} // namespace velto::state
