/*
 * Turns the seeded people into the personas a demo user can sign in as, and finds one again from
 * typed text. demoPersonaEntry builds a single entry from the seed tables, and both the full list
 * and the login lookup go through it, so they agree on keys and emails. Nothing is cached here:
 * each call builds its entries anew.
 */
#include "mock/demo.h"

#include "mock/seed.h"
#include "mock/seed_ids.h"

namespace velto::mock {

// Holds a null pointer by default, so readers must check it before use.
const platform::Provider<std::shared_ptr<const DemoMode>> demoModeProvider{
    "demoModeProvider", [](const platform::Ref &) { return std::shared_ptr<const DemoMode>(); }};

DemoPersonaEntry demoPersonaEntry(Persona persona)
{
    DemoPersonaEntry entry;
    entry.persona = persona;
    entry.key = personaName(persona);
    entry.role = personaRole(persona);
    const std::string_view key = personaPersonKey(persona);
    // With no key or no matching person, the entry gets the fixed name and has neither email nor
    // branch.
    const seed::SeedPerson *person = key.empty() ? nullptr : seed::personByKey(key);
    entry.name = person ? seedText(person->fullName) : QStringLiteral("Velto Support");
    if (person && !person->email.empty())
        entry.email = seedText(person->email);
    entry.orgName = persona == Persona::Platform      ? QStringLiteral("Velto")
                    : persona == Persona::SulvaneOnly ? QStringLiteral("Quarrow Bakery")
                                                      : QStringLiteral("Oakrun Coffee");
    if (person && !person->branch.empty()) {
        for (const seed::SeedBranch &branch : seed::branches()) {
            if (branch.key == person->branch)
                entry.branchName = seedText(branch.name);
        }
    }
    QString what;
    // A new persona needs a case here, or its label starts with the separator; above, it would
    // also fall to the last organisation name.
    switch (persona) {
    case Persona::Owner:
        what = QStringLiteral("Owner");
        break;
    case Persona::Manager:
        what = QStringLiteral("Branch manager");
        break;
    case Persona::Limited:
        what = QStringLiteral("Teller, read-only access");
        break;
    case Persona::Platform:
        what = QStringLiteral("Platform support");
        break;
    case Persona::SulvaneOnly:
        what = QStringLiteral("Owner, attendance and payroll only");
        break;
    case Persona::Voider:
        what = QStringLiteral("Teller who can void orders");
        break;
    case Persona::NoOrders:
        what = QStringLiteral("Teller without order access");
        break;
    }
    // An owner without a branch reads "Owner · Oakrun Coffee"; a found branch adds a third part.
    entry.roleLabel = what + QStringLiteral(" · ") + entry.orgName
                      + (entry.branchName ? QStringLiteral(" · ") + *entry.branchName : QString());
    // Either value chosen here is accepted back by demoPersonaForLogin.
    entry.login = entry.email.value_or(entry.key);
    return entry;
}

std::vector<DemoPersonaEntry> demoPersonas()
{
    std::vector<DemoPersonaEntry> entries;
    for (const Persona persona : kPersonas)
        entries.push_back(demoPersonaEntry(persona));
    return entries;
}

// Surrounding spaces are ignored. The key must match in exact case, the email in any case, and the
// first match in kPersonas order wins.
std::optional<Persona> demoPersonaForLogin(const QString &login)
{
    const QString wanted = login.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const Persona persona : kPersonas) {
        const DemoPersonaEntry entry = demoPersonaEntry(persona);
        if (entry.key == wanted
            || (entry.email && entry.email->compare(wanted, Qt::CaseInsensitive) == 0))
            return persona;
    }
    return std::nullopt;
}

std::shared_ptr<const DemoMode> makeDemoMode()
{
    auto mode = std::make_shared<DemoMode>();
    mode->personas = demoPersonas();
    mode->notice = QStringLiteral(
        "Demo mode: built-in demo data, no service configured. Set VELTO_API_BASE_URL "
        "or pass --api-base-url to work with a real service.");
    return mode;
}

} // namespace velto::mock
