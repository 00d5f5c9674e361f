// The inventory settings: the declared form of the count variance threshold, the categories in
// the page's order, and the writes of the threshold and of a new category with what they make
// stale.
#pragma once

#include "api/client/inventory.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "platform/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include <boost/json/object.hpp>

namespace velto::inventory {

namespace stockSettingsKeys {
inline constexpr state::FormKey<QString> stocktake_variance_threshold_pct{
    "stocktake_variance_threshold_pct"};
inline constexpr state::FormKey<QString> target{"target"};
} // namespace stockSettingsKeys

// "stocktake_variance_threshold_pct": a percentage from 0 to 100, required.
[[nodiscard]] const state::FormSpec &thresholdForm();
// Deleting a category: where its ingredients move ("target", the page gives the choices), asked
// only while it files any.
[[nodiscard]] state::FormSpec deleteCategoryForm(bool reassign);

// By sort order, then by the names in lower case.
[[nodiscard]] QList<api::IngredientCategory>
sortedCategories(QList<api::IngredientCategory> categories);

// The organisation's default category, the one the service files an ingredient under without one.
[[nodiscard]] bool isDefaultCategory(const api::IngredientCategory &category);

// The name trimmed; an empty one is refused before anything is sent.
[[nodiscard]] QCoro::Task<api::IngredientCategory>
createCategory(platform::ProviderContainer &container, QString orgId, QString name);

// The name trimmed; an empty one is refused before anything is sent.
[[nodiscard]] QCoro::Task<api::IngredientCategory>
renameCategory(platform::ProviderContainer &container, QString orgId, QString categoryId,
               QString name);
// Marks whether the category holds packaging (cups, lids), which the packaging rules pick from.
[[nodiscard]] QCoro::Task<api::IngredientCategory>
setCategoryPackaging(platform::ProviderContainer &container, QString orgId, QString categoryId,
                     bool packaging);
// A category that still files ingredients needs `reassignTo`, where the service moves them.
[[nodiscard]] QCoro::Task<> deleteCategory(platform::ProviderContainer &container, QString orgId,
                                           QString categoryId, std::optional<QString> reassignTo);

} // namespace velto::inventory
