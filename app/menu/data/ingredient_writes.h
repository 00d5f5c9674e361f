// Creating a catalogue ingredient from a recipe editor: the category a new ingredient starts in,
// its form (the typed cost read as a fine cost) and the create itself. The dialog saving it marks
// stale::recipes().
#pragma once

#include "api/client/inventory_catalog.h"

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QCoroTask>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::menu {

namespace newIngredientKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> category{"category"};
inline constexpr state::FormKey<QString> unit{"unit"};
inline constexpr state::FormKey<QString> cost{"cost"};
} // namespace newIngredientKeys

// The "general" category, else the first; none without categories.
[[nodiscard]] std::optional<api::IngredientCategory>
defaultIngredientCategory(const QList<api::IngredientCategory> &categories);
inline const QStringList kIngredientUnits{QStringLiteral("g"), QStringLiteral("kg"),
                                          QStringLiteral("ml"), QStringLiteral("l"),
                                          QStringLiteral("pcs")};

// A new ingredient's form: the name (required, sent trimmed), the category ("category_id", whose
// choices the dialog gives, null when none), the unit (one of `units`, "g" to start) and the cost
// per unit read as a fine cost (hundredths of a piastre kept), null when blank; a cost that does
// not read is refused under its field, never guessed.
[[nodiscard]] state::FormSpec newIngredientForm(std::vector<state::FieldOption> units);

// Creates the ingredient in the organisation's catalogue from the form's body.
[[nodiscard]] QCoro::Task<api::OrgIngredient>
createIngredient(std::shared_ptr<api::DashboardApi> api, QString orgId, boost::json::object body);

} // namespace velto::menu
