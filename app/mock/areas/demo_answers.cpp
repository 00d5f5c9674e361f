#include "mock/areas/demo_answers.h"

#include "mock/admin/register.h"
#include "mock/home/handlers.h"
#include "mock/menu/register.h"
#include "mock/offers/register.h"
#include "mock/selling/register.h"
#include "mock/team/register.h"

namespace velto::mock {

std::vector<MockRegistrar> areaDemoAnswers(std::shared_ptr<selling::SellingRulesPort> sellingRules,
                                           std::shared_ptr<state::RulesPort> zones)
{
    return {admin::adminDemo(),
            home::overviewDemo(),
            menu::catalogMenuDemo(sellingRules),
            offers::catalogOffersDemo(),
            selling::sellDemo(sellingRules),
            team::teamDemo(std::move(zones))};
}

} // namespace velto::mock
