/*
 * Builds the ordered list of area registrars, handing each area the rule ports it needs; the
 * administration comes first and team last.
 */
#include "mock/areas/demo_answers.h"

#include "mock/admin/register.h"
#include "mock/home/handlers.h"
#include "mock/inventory/register.h"
#include "mock/menu/register.h"
#include "mock/offers/register.h"
#include "mock/reports/register.h"
#include "mock/selling/register.h"
#include "mock/selling/rules.h"
#include "mock/settings/register.h"
#include "mock/team/register.h"

namespace velto::mock {

std::vector<MockRegistrar> areaDemoAnswers(std::shared_ptr<state::TillPort> till,
                                           std::shared_ptr<state::CatalogPort> catalog,
                                           std::shared_ptr<state::TimePort> time,
                                           std::shared_ptr<state::SulvanePort> pay)
{
    // The inventory's entry holds the one ingredient catalogue the menu's recipes name.
    std::vector<MockRegistrar> out{admin::adminDemo(catalog), home::homeDemo(),
                                   inventory::inventoryDemo(catalog), menu::menuDemo(catalog),
                                   offers::offersDemo(), reports::reportsDemo(),
                                   // Before the selling answers, which read its payment methods.
                                   settings::settingsDemo()};
    // sellingDemos gives several registrars, one per selling area, and they are moved into the
    // list one by one. till is copied here, as the team still needs it.
    for (MockRegistrar &selling : selling::sellingDemos({till, catalog}))
        out.push_back(std::move(selling));
    // The last use of time and pay, so both are moved; till goes in as a copy.
    out.push_back(team::teamDemo(std::move(time), till, std::move(pay)));
    return out;
}

} // namespace velto::mock
