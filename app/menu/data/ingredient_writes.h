// Creating a catalogue ingredient from a recipe editor: the category a new ingredient starts in
// and the create itself, its typed cost in piastres, with the reads it makes out of date.
#pragma once

#include "api/client/inventory_catalog.h"

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace velto::menu {

// The "general" category, else the first; none without categories.
[[nodiscard]] std::optional<api::IngredientCategory>
defaultIngredientCategory(const QList<api::IngredientCategory> &categories);
struct NewIngredient
{
    QString orgId;
    QString name; // trimmed before sending
    std::optional<QString> categoryId;
    QString unit = QStringLiteral("g");
    QString costText;
};

// Creates the ingredient (category and cost sent as null when missing), then makes every read of
// recipes, costs and inventory out of date.
// The cost is read as a fine cost (hundredths of a piastre kept); blank is sent as none. A cost
// too large throws std::range_error and one that does not read std::invalid_argument, sending
// nothing.
[[nodiscard]] QCoro::Task<api::OrgIngredient>
createIngredient(platform::ProviderContainer &container, NewIngredient ingredient);

} // namespace velto::menu
