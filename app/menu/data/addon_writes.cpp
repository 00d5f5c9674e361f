/*
 * Turns an add-on draft into one create or patch request, chosen by whether the draft holds a
 * stored add-on. The price is checked before either request is built, and the catalogue is marked
 * stale once the write has succeeded.
 */
#include "menu/data/addon_writes.h"

#include "menu/data/menu_queries.h"
#include "menu/data/price_text.h"

#include "api/client/menu.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"

#include <stdexcept>

namespace velto::menu {

QCoro::Task<api::GroupOptionOut> saveAddon(platform::ProviderContainer &container,
                                           std::shared_ptr<api::DashboardApi> api, AddonDraft draft)
{
    // Three cases: a typed Arabic name is sent, an empty object clears a stored one, and nullopt
    // means there was none before and none now.
    std::optional<api::JsonObject> translations;
    if (!draft.nameAr.isEmpty())
        translations = api::JsonObject{{"ar", draft.nameAr.toStdString()}};
    // An Arabic name cleared in the dialog is cleared in the service too.
    else if (draft.stored && !state::arOf(draft.stored->nameTranslations).isEmpty())
        translations = api::JsonObject{};
    // A blank price is a free add-on; any other text must read as a price.
    const state::TypedAmount typed = readPrice(draft.price);
    // Blank text passes and becomes the default Piastres below. Other text that readPrice refuses
    // throws here, before anything is sent.
    if (!typed.ok() && !typed.blank())
        throw std::range_error("Cannot save the add-on: its price is not a price");
    const api::Piastres price = typed.amount().value_or(api::Piastres());
    api::GroupOptionOut saved;
    if (draft.stored) {
        api::PatchOptionRequest request;
        request.isActive = draft.active;
        request.name = draft.name;
        request.nameTranslations = translations;
        request.price = price;
        saved = co_await api->menu().patchOption(std::move(request), draft.stored->id);
    } else {
        api::CreateOptionRequest request;
        request.isActive = draft.active;
        request.name = draft.name;
        request.nameTranslations = translations;
        request.price = price;
        saved = co_await api->menu().createOption(std::move(request), draft.groupId);
    }
    state::markStale(container, stale::catalog());
    co_return saved;
}

} // namespace velto::menu
