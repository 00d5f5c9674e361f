// Demo mode as the rest of the app sees it: whether the app runs on the built-in demo service,
// and the personas its sign-in offers. demoModeProvider is empty when the app talks to a real
// service; start-up fills it in demo mode.
//
//     if (auto demo = container->read(demoModeProvider))            // sign-in page
//         for (const DemoPersonaEntry &entry : demo->personas)
//             addButton(entry.name, entry.roleLabel, [=] { session.signIn(entry.login, {}); });
#pragma once

#include "mock/persona.h"
#include "platform/provider.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velto::mock {

struct DemoPersonaEntry
{
    Persona persona = Persona::Owner;
    QString key;       // "owner", "manager", … (personaName)
    QString name;      // the demo user's full name
    QString role;      // "org_admin", "branch_manager", "teller", "super_admin"
    QString roleLabel; // English words for the role and where it works: "Owner · Oakrun Coffee"
    std::optional<QString> email;
    QString orgName;
    std::optional<QString> branchName; // the one branch a branch persona works in
    // What demo sign-in takes in the e-mail field for this persona (its e-mail, else its key).
    QString login;
};

struct DemoMode
{
    std::vector<DemoPersonaEntry> personas;
    // One line that says the app runs on the built-in demo service.
    QString notice;
};

// The seven personas in declaration order.
[[nodiscard]] std::vector<DemoPersonaEntry> demoPersonas();
// The persona a sign-in text names: its e-mail (any case, trimmed) or its key.
[[nodiscard]] std::optional<Persona> demoPersonaForLogin(const QString &login);
[[nodiscard]] DemoPersonaEntry demoPersonaEntry(Persona persona);
[[nodiscard]] std::shared_ptr<const DemoMode> makeDemoMode();

extern const platform::Provider<std::shared_ptr<const DemoMode>> demoModeProvider;

} // namespace velto::mock
