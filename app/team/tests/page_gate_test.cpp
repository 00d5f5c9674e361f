/*
 * Checks when the gate lets its child widget show. The child stays shown while the authorisation
 * has not settled, and is hidden by an answer that lacks the asked capability. A stub notifier
 * replaces the real authorisation in the provider container, so each row of a table fixes one
 * answer before its gate is built.
 */
#include "team/page_gate.h"

#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include "api/client/authz.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

class GateAuthz : public state::AuthzNotifier
{
public:
    explicit GateAuthz(std::optional<QList<QString>> capabilities)
        : m_capabilities(std::move(capabilities))
    {}
    state::Authz build() override
    {
        // An empty optional gives the default state, the one the table calls still loading. An
        // empty list would be a settled answer that grants nothing.
        if (!m_capabilities)
            return state::Authz();
        api::MyAuthz answer;
        answer.capabilities = *m_capabilities;
        return state::Authz::from(answer);
    }

private:
    std::optional<QList<QString>> m_capabilities;
};

} // namespace

TEST(TeamPageGate, ShowsThePageUntilTheAuthorisationRefusesIt)
{
    struct Row
    {
        const char *name;
        std::optional<QList<QString>> capabilities;
        bool shown;
    };
    // The refused row holds another capability rather than none, so the gate must look for the
    // exact one.
    const Row rows[] = {
        {"still loading", std::nullopt, true},
        {"allowed", QList<QString>{QStringLiteral("hr.schedule.read")}, true},
        {"refused", QList<QString>{QStringLiteral("orders.read")}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        platform::ProviderContainer container(
            {state::tProvider.overrideWithValue(state::Translator(
                 std::make_shared<state::Strings>(state::StringTables{}), QStringLiteral("en"))),
             state::authzProvider.overrideWith(
                 [caps = row.capabilities] { return std::make_shared<GateAuthz>(caps); })});
        // Declared after the container and before the gate: destruction runs in reverse, so the
        // gate goes before its root and the container outlives both.
        QWidget root;
        platform::widgets::setProviderContainer(&root, &container);
        auto *body = new QWidget;
        team::TeamPageGate gate(
            [](const state::Authz &authz) { return authz.can(QStringLiteral("hr.schedule.read")); },
            QStringLiteral("sulvane.schedule"), QStringLiteral("sulvane.scheduleNoAccess"), body,
            &root);
        EXPECT_EQ(gate.showsChild(), row.shown);
    }
}
