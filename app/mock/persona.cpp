/*
 * Answers who each demo persona is and what it may do: fixed switches give its role, organisation,
 * seed person and branches, while its capability set is worked out from a tab-separated text table
 * or a short fixed list. The table is parsed once into rows that live for the process.
 * computeCapabilities() picks the keys, CapabilitySet drops repeats and prepares the lookup, and
 * personaCapabilities() caches the result behind a mutex. The searches by name and by user id run
 * the forward functions over kPersonas and compare, so a persona absent from that array cannot be
 * found.
 */
#include "mock/persona.h"

#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace velto::mock {

extern const std::string_view kMockCapabilityText;

namespace {

// Empty parts are kept, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty part. The field count in parseCatalogue() depends on this. The parts
// are views into the text and last only as long as its characters do.
std::vector<std::string_view> splitOn(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                         : end - start));
        if (end == std::string_view::npos)
            return parts;
        // A separator at the very end puts start at text.size(), which find() and substr() both
        // accept, so the last part comes out empty.
        start = end + 1;
    }
}

std::vector<std::string> listOf(std::string_view field)
{
    std::vector<std::string> items;
    // splitOn() would turn an empty field into one empty item, so it is answered here with no
    // items.
    if (field.empty())
        return items;
    for (const std::string_view part : splitOn(field, ','))
        items.emplace_back(part);
    return items;
}

std::vector<MockCapability> parseCatalogue()
{
    std::vector<MockCapability> rows;
    for (std::string_view line : splitOn(kMockCapabilityText, '\n')) {
        // With CRLF line ends a '\r' stays on the line. It is cut before the tests below, so a
        // blank line counts as empty and the last field does not carry it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fields = splitOn(line, '\t');
        // Columns are read by position, so a row of another width stops the parse instead of
        // giving shifted values. The check also makes the fixed indexes below valid.
        if (fields.size() != 16)
            throw std::runtime_error("Cannot read the mock capability catalogue: a row has "
                                     + std::to_string(fields.size()) + " fields, not 16");
        rows.push_back(MockCapability{std::string(fields[1]), std::string(fields[3]),
                                      std::string(fields[4]), std::string(fields[5]),
                                      listOf(fields[6]), listOf(fields[7]), std::string(fields[12]),
                                      std::string(fields[13])});
    }
    return rows;
}

bool hasRole(const MockCapability &row, std::string_view role)
{
    return std::find(row.defaultRoles.begin(), row.defaultRoles.end(), role)
           != row.defaultRoles.end();
}

// Shared by computeCapabilities(), which adds these keys to the voider's set, and
// personaGrantedBeyondRole(), which reports them; one list keeps the two in step.
constexpr std::string_view kVoiderGrants[] = {"orders.void"};

// The whole set of the limited persona; noOrders gets the same keys less "orders.read". They are
// not looked up in the catalogue, so a key renamed there has to be renamed here as well.
constexpr std::string_view kLimitedKeys[]
    = {"branches.read",    "orders.read",    "menu.categories.read", "menu.items.read",
       "menu.addons.read", "customers.view", "reports.read",         "till.read"};

std::vector<std::string> computeCapabilities(Persona persona)
{
    std::vector<std::string> keys;
    const auto &catalogue = mockCapabilities();
    // Legacy rows are left out for personas built from a role, while the owner and platform cases
    // below take rows of any tier.
    const auto byRole = [&](std::string_view role) {
        for (const MockCapability &row : catalogue) {
            if (row.tier != "legacy" && hasRole(row, role))
                keys.push_back(row.key);
        }
    };
    switch (persona) {
    case Persona::Owner:
    case Persona::SulvaneOnly:
        for (const MockCapability &row : catalogue) {
            if (!std::string_view(row.key).starts_with("platform."))
                keys.push_back(row.key);
        }
        break;
    case Persona::Platform:
        for (const MockCapability &row : catalogue)
            keys.push_back(row.key);
        break;
    case Persona::Manager:
        byRole("branch_manager");
        break;
    case Persona::Voider:
        byRole("teller");
        // Appended after the role's rows, so the grant comes last in the set. If the teller role
        // already holds the key, CapabilitySet drops this later copy.
        keys.insert(keys.end(), std::begin(kVoiderGrants), std::end(kVoiderGrants));
        break;
    case Persona::Limited:
        keys.assign(std::begin(kLimitedKeys), std::end(kLimitedKeys));
        break;
    case Persona::NoOrders:
        for (const std::string_view key : kLimitedKeys) {
            if (key != "orders.read")
                keys.emplace_back(key);
        }
        break;
    }
    return keys;
}

} // namespace

const std::vector<MockCapability> &mockCapabilities()
{
    // Filled by the first call, once even when several threads arrive together. The rows never
    // change afterwards, so pointers from mockCapability() stay valid. If the parse throws, the
    // next call tries again.
    static const std::vector<MockCapability> rows = parseCatalogue();
    return rows;
}

const MockCapability *mockCapability(std::string_view key)
{
    for (const MockCapability &row : mockCapabilities()) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

CapabilitySet::CapabilitySet(std::vector<std::string> keys)
{
    // Keeps the first copy of each key in the order given: a, b, a becomes a, b.
    for (std::string &key : keys) {
        if (std::find(m_keys.begin(), m_keys.end(), key) == m_keys.end())
            m_keys.push_back(std::move(key));
    }
    // The views point at the characters of m_keys, so they are taken only once that vector is
    // complete; a later push_back could move the strings and leave the views dangling.
    m_sorted.assign(m_keys.begin(), m_keys.end());
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool CapabilitySet::contains(std::string_view key) const
{
    return std::binary_search(m_sorted.begin(), m_sorted.end(), key);
}

QString personaName(Persona persona)
{
    switch (persona) {
    case Persona::Owner:
        return QStringLiteral("owner");
    case Persona::Manager:
        return QStringLiteral("manager");
    case Persona::Limited:
        return QStringLiteral("limited");
    case Persona::Platform:
        return QStringLiteral("platform");
    case Persona::SulvaneOnly:
        return QStringLiteral("sulvaneOnly");
    case Persona::Voider:
        return QStringLiteral("voider");
    case Persona::NoOrders:
        return QStringLiteral("noOrders");
    }
    return {};
}

QString personaText(Persona persona)
{
    return QStringLiteral("Persona.") + personaName(persona);
}

// Case counts: "sulvaneOnly" is found, "SulvaneOnly" is not.
std::optional<Persona> personaByName(const QString &name)
{
    for (const Persona persona : kPersonas) {
        if (personaName(persona) == name)
            return persona;
    }
    return std::nullopt;
}

// The role does not settle the capabilities by itself: limited and noOrders are tellers here, yet
// their keys come from kLimitedKeys.
QString personaRole(Persona persona)
{
    switch (persona) {
    case Persona::Owner:
    case Persona::SulvaneOnly:
        return QStringLiteral("org_admin");
    case Persona::Manager:
        return QStringLiteral("branch_manager");
    case Persona::Platform:
        return QStringLiteral("super_admin");
    case Persona::Limited:
    case Persona::Voider:
    case Persona::NoOrders:
        return QStringLiteral("teller");
    }
    return {};
}

std::vector<QString> personaRoleKinds(Persona persona)
{
    // The platform persona acts as an organisation administrator wherever it looks.
    return {persona == Persona::Platform ? QStringLiteral("org_admin") : personaRole(persona)};
}

std::optional<QString> personaOrgId(Persona persona)
{
    switch (persona) {
    case Persona::Platform:
        return std::nullopt;
    case Persona::SulvaneOnly:
        return SeedIds::quarrowOrg();
    default:
        return SeedIds::oakrunOrg();
    }
}

std::string_view personaPersonKey(Persona persona)
{
    switch (persona) {
    case Persona::Owner:
        return "layla";
    case Persona::Manager:
        return "karim";
    case Persona::Limited:
        return "nada";
    case Persona::Platform:
        return "";
    case Persona::SulvaneOnly:
        return "hoda";
    case Persona::Voider:
        return "youssef";
    case Persona::NoOrders:
        return "ali";
    }
    return "";
}

QString personaFullName(Persona persona)
{
    // Answered first because this persona's person key is empty, which leaves no seed person to
    // look up.
    if (persona == Persona::Platform)
        return QStringLiteral("Velto Support");
    const seed::SeedPerson *person = seed::personByKey(personaPersonKey(persona));
    return person ? QString::fromUtf8(person->fullName.data(),
                                      static_cast<qsizetype>(person->fullName.size()))
                  : QString();
}

QString personaUserId(Persona persona)
{
    if (persona == Persona::Platform)
        return SeedIds::platform();
    const std::string_view key = personaPersonKey(persona);
    return SeedIds::user(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

std::optional<std::vector<QString>> personaBranchIds(Persona persona)
{
    switch (persona) {
    case Persona::Manager:
    case Persona::Voider:
        return std::vector<QString>{SeedIds::zamalek()};
    case Persona::Limited:
    case Persona::NoOrders:
        return std::vector<QString>{SeedIds::maadi()};
    default:
        return std::nullopt;
    }
}

// Without a branch list any id passes, since the organisation is not compared here; the manager,
// assigned to zamalek, is refused maadi.
bool personaSeesBranch(Persona persona, const QString &branchId)
{
    const auto ids = personaBranchIds(persona);
    return !ids || std::find(ids->begin(), ids->end(), branchId) != ids->end();
}

const CapabilitySet &personaCapabilities(Persona persona)
{
    // One cache for the process; entries are added on first use and never removed.
    static std::mutex mutex;
    static std::map<Persona, std::unique_ptr<const CapabilitySet>> cache;
    const std::lock_guard lock(mutex);
    // The first request adds a null slot. If the computation throws, the slot stays null and the
    // next call computes again. A filled slot is never replaced, so the returned reference
    // outlives the lock.
    auto &slot = cache[persona];
    if (!slot)
        slot = std::make_unique<const CapabilitySet>(computeCapabilities(persona));
    return *slot;
}

bool personaCan(Persona persona, std::string_view capability)
{
    return persona == Persona::Platform || personaCapabilities(persona).contains(capability);
}

bool personaGrantedBeyondRole(Persona persona, std::string_view capability)
{
    return persona == Persona::Voider
           && std::find(std::begin(kVoiderGrants), std::end(kVoiderGrants), capability)
                  != std::end(kVoiderGrants);
}

std::optional<Persona> personaByUserId(const QString &userId)
{
    for (const Persona persona : kPersonas) {
        if (personaUserId(persona) == userId)
            return persona;
    }
    return std::nullopt;
}

} // namespace velto::mock
