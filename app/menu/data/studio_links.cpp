/*
 * Loads an item's recipe link and reduces the bases of its saved sizes to one picker value.
 */
#include "menu/data/studio_links.h"

#include "api/client/menu.h"
#include "state/format/menu_text.h"
#include "state/query/service_read.h"

#include <cmath>

namespace velto::menu {

namespace {

QCoro::Task<api::RecipeLinkInfo> loadRecipeLink(platform::Ref ref, QString itemId)
{
    const auto api = state::serviceRead(ref, MenuPaths::recipeLink(itemId));
    return api->menu().getRecipeLink(itemId);
}

} // namespace

const MenuQuery<api::RecipeLinkInfo, QString> recipeLinkProvider{
    "recipeLinkProvider", loadRecipeLink, platform::kAutoDispose};

QString BaseValue::selectValue() const
{
    switch (kind) {
    case Kind::None:
        return QString::fromLatin1(kBaseNoneValue);
    case Kind::Mixed:
        return QString::fromLatin1(kBaseMixedValue);
    case Kind::One:
        break;
    }
    return baseId;
}

BaseValue baseValueOf(const QList<SavedSizeBase> &sizes)
{
    if (sizes.isEmpty())
        return {};
    const SavedSizeBase &first = sizes.first();
    // Presence is compared before the ids, so by the time *first.baseId is read both sizes are
    // known to have a base. Sizes with bases A and A give One, A and B give Mixed, A and no base
    // also give Mixed, and two sizes without a base give None.
    for (const SavedSizeBase &size : sizes) {
        if (size.baseId.has_value() != first.baseId.has_value()
            || (size.baseId && *size.baseId != *first.baseId))
            return {BaseValue::Kind::Mixed, QString()};
    }
    if (!first.baseId)
        return {};
    return {BaseValue::Kind::One, *first.baseId};
}

} // namespace velto::menu
