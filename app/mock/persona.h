// The demo personas: every mock request acts as one of seven fixed demo users, each with a role,
// an organisation, an optional branch assignment and a capability set computed from the mock
// capability catalogue (the app's 199-row catalogue, read from the same table).
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velto::mock {

struct MockCapability
{
    std::string key;
    std::string section;
    std::string tier;        // "legacy", "advanced", "core" or "configurable"
    std::string sensitivity; // "admin", "normal", "pii" or "money"
    std::vector<std::string> defaultRoles;
    std::vector<std::string> coreRoles;
    std::string labelEn;
    std::string labelAr;
};

// The catalogue rows in table order.
[[nodiscard]] const std::vector<MockCapability> &mockCapabilities();
// A linear scan by key; nullptr when the catalogue lacks it.
[[nodiscard]] const MockCapability *mockCapability(std::string_view key);

enum class Persona { Owner, Manager, Limited, Platform, SulvaneOnly, Voider, NoOrders };

inline constexpr std::array<Persona, 7> kPersonas{
    Persona::Owner,       Persona::Manager, Persona::Limited, Persona::Platform,
    Persona::SulvaneOnly, Persona::Voider,  Persona::NoOrders};

// A persona's capabilities in catalogue order, without repeats; built once per process.
class CapabilitySet
{
public:
    explicit CapabilitySet(std::vector<std::string> keys);
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] const std::vector<std::string> &keys() const { return m_keys; }
    [[nodiscard]] std::size_t size() const { return m_keys.size(); }

private:
    std::vector<std::string> m_keys;
    std::vector<std::string_view> m_sorted;
};

// "owner", "manager", "limited", "platform", "sulvaneOnly", "voider", "noOrders".
[[nodiscard]] QString personaName(Persona persona);
// "Persona." + name.
[[nodiscard]] QString personaText(Persona persona);
[[nodiscard]] std::optional<Persona> personaByName(const QString &name);

[[nodiscard]] QString personaRole(Persona persona);
[[nodiscard]] std::vector<QString> personaRoleKinds(Persona persona);
// nullopt for the platform persona.
[[nodiscard]] std::optional<QString> personaOrgId(Persona persona);
[[nodiscard]] QString personaUserId(Persona persona);
// nullopt when the persona sees every branch of its organisation.
[[nodiscard]] std::optional<std::vector<QString>> personaBranchIds(Persona persona);
[[nodiscard]] bool personaSeesBranch(Persona persona, const QString &branchId);
// The same object on every call.
[[nodiscard]] const CapabilitySet &personaCapabilities(Persona persona);
// The platform persona can do anything, even keys the catalogue lacks.
[[nodiscard]] bool personaCan(Persona persona, std::string_view capability);
// A capability granted to the persona beyond its role's, which carries none of the role's limits
// (the voider's "orders.void" reaches any order of his branch, whatever its age or teller).
[[nodiscard]] bool personaGrantedBeyondRole(Persona persona, std::string_view capability);
// The first persona in declaration order with that user id.
[[nodiscard]] std::optional<Persona> personaByUserId(const QString &userId);
// The seed person key behind a persona's user; empty for the platform persona.
[[nodiscard]] std::string_view personaPersonKey(Persona persona);
// The full name of the seed person behind the persona; "Velto Support" for the platform persona.
[[nodiscard]] QString personaFullName(Persona persona);

} // namespace velto::mock
