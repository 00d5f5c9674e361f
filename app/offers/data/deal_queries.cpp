/*
 * Reads deals, menu categories and a picker snapshot through auto-disposed providers, and sends
 * deal writes to the menu API. The snapshot watches the language, items, categories and branches,
 * so a change in one of them folds a new MenuOptions. writeDeal and writeDealBranch get only the
 * API client and announce nothing, so marking stale::offers() is left to their caller; deleteDeal
 * holds the container and does it itself.
 */
#include "offers/data/deal_queries.h"

#include "state/catalog/menu_items.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/query/service_read.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/model.h"
#include "api/exception.h"
#include "platform/provider_container.h"

#include <chrono>

namespace velto::offers {

namespace {

constexpr std::chrono::seconds kMenuStale{300};

void announceOffers(platform::ProviderContainer &container)
{
    state::markStale(container, stale::offers());
}

QCoro::Task<QList<api::DealRule>> loadDeals(platform::Ref ref, QString /*orgId*/)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/deals"));
    co_return co_await api->menu().listDeals();
}

QCoro::Task<QList<api::Category>> loadCategories(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/categories"), kMenuStale);
    // Without a selected organisation the list is empty and no categories are requested. Watching
    // the id, not just reading it, runs this load again once the selection changes.
    const std::optional<QString> org = ref.watch(state::orgIdProvider);
    if (!org)
        co_return {};
    co_return co_await api->menu().listCategories(*org);
}

} // namespace

state::StalePaths stale::offers()
{
    return {QStringLiteral("/combos"),          QStringLiteral("/deals"),
            QStringLiteral("/settings/combos"), QStringLiteral("/reports/bundles"),
            QStringLiteral("/menu-items"),      QStringLiteral("/costing")};
}

const platform::Family<platform::FutureProvider<QList<api::DealRule>>, QString> dealsProvider{
    "dealsProvider", loadDeals, platform::kAutoDispose};
const platform::FutureProvider<QList<api::Category>> offersCategoriesProvider{
    "offersCategoriesProvider", loadCategories, platform::kAutoDispose};

const platform::Provider<MenuOptions> menuOptionsProvider{
    "menuOptionsProvider",
    [](const platform::Ref &ref) {
        const QString language = ref.watch(state::tProvider).language();
        const auto items = ref.watch(state::menuOptionItemsProvider);
        const auto categories = ref.watch(offersCategoriesProvider);
        const auto branches = ref.watch(state::branchesProvider);
        QList<BranchChoice> choices;
        // Two checks for two levels: value() is null while there is no branch value, and the list
        // it points to can itself be unset. The loop dereferences both.
        if (const state::BranchList *list = branches.value(); list && *list) {
            for (const api::Branch &branch : **list)
                choices.push_back({branch.id, branch.name, branch.kind.value()});
        }
        return MenuOptions::fold(items.value() ? *items.value() : QList<api::MenuOptionItem>(),
                                 categories.value() ? *categories.value() : QList<api::Category>(),
                                 choices, language);
    },
    platform::kAutoDispose};

// The parameters are taken by value so the coroutine frame keeps the client, id and body alive
// while the request is pending; a reference could dangle after a suspension.
QCoro::Task<api::DealRule> writeDeal(std::shared_ptr<api::DashboardApi> api,
                                     std::optional<QString> id, api::DealWrite body)
{
    // Each await in a statement of its own: an await inside a conditional expression is not
    // reliably compiled.
    api::DealRule deal;
    if (id)
        deal = co_await api->menu().updateDeal(std::move(body), *id);
    else
        deal = co_await api->menu().createDeal(std::move(body));
    co_return deal;
}

QCoro::Task<> writeDealBranch(std::shared_ptr<api::DashboardApi> api, QString dealId,
                              QString branchId, std::optional<bool> active)
{
    if (active) {
        api::DealBranchWrite write;
        write.isActive = *active;
        // Both ids are QString, so the compiler would not catch a swap: the branch goes first
        // here, the reverse of this function's own parameters.
        co_await api->menu().putDealBranch(write, branchId, dealId);
    } else {
        co_await api->menu().deleteDealBranch(branchId, dealId);
    }
}

QCoro::Task<> deleteDeal(platform::ProviderContainer &container, QString id)
{
    const auto api = container.read(state::apiProvider);
    co_await api->menu().deleteDeal(std::move(id));
    // Reached only when the request succeeded; if the await throws, nothing is marked stale.
    announceOffers(container);
}

} // namespace velto::offers
