#include "mock/areas/demo_answers.h"

#include "mock/admin/register.h"
#include "mock/home/handlers.h"
#include "mock/menu/register.h"
#include "mock/offers/register.h"
#include "mock/selling/register.h"
#include "mock/selling/rules.h"
#include "mock/team/register.h"

namespace velto::mock {

std::vector<MockRegistrar> areaDemoAnswers(std::shared_ptr<state::TillPort> till,
                                           std::shared_ptr<state::CatalogPort> catalog,
                                           std::shared_ptr<state::TimePort> time,
                                           std::shared_ptr<state::SulvanePort> pay)
{
    return {admin::adminDemo(),
            home::overviewDemo(),
            menu::catalogMenuDemo(catalog),
            offers::catalogOffersDemo(),
            selling::sellDemo({till, catalog}),
            team::teamDemo(std::move(time), till, std::move(pay))};
}

} // namespace velto::mock
