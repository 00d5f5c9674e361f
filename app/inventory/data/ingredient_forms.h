// The ingredient's declared forms: the catalogue item (name, category or a new one, unit, standard
// cost in pounds, supplier, description, pack, yield, density and, for a new item, each branch's
// pars) and a branch's pars. Quantities are typed texts read by the one typed-number reader; a
// text that does not read is refused at its field and never sent, and only an empty field clears.
#pragma once

#include "api/client/inventory_catalog.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velto::inventory {

namespace ingredientKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> category_id{"category_id"};
inline constexpr state::FormKey<QString> new_category{"new_category"};
inline constexpr state::FormKey<QString> unit{"unit"};
inline constexpr state::FormKey<QString> supplier_id{"supplier_id"};
inline constexpr state::FormKey<QString> description{"description"};
inline constexpr state::FormKey<QString> pack_unit{"pack_unit"};
inline constexpr state::FormKey<QString> pack_size{"pack_size"};
inline constexpr state::FormKey<QString> yield_pct{"yield_pct"};
inline constexpr state::FormKey<QString> density_g_per_ml{"density_g_per_ml"};
inline constexpr state::FormKey<QString> par_min{"par_min"};
inline constexpr state::FormKey<QString> par_max{"par_max"};
inline constexpr state::FormKey<QString> cost_per_unit{"cost_per_unit"};
} // namespace ingredientKeys

// The value of the category choice that stands for a category made on saving.
inline constexpr const char *kNewCategory = "__new__";

// The units a new ingredient offers, in order.
[[nodiscard]] QStringList ingredientUnits();
// The field keys of a branch's pars in the ingredient form.
[[nodiscard]] QString parFieldKey(const QString &branchId, bool max);

// A patch of only the changed members when editing; every member of a new one, with the empty
// optional members as null. `branchIds` gives a new ingredient's par fields (not sent).
[[nodiscard]] state::FormSpec ingredientForm(bool editing, const QStringList &branchIds = {});
// "par_min" and "par_max", both always sent, an empty one as null.
[[nodiscard]] const state::FormSpec &parForm();

// The category a form without a choice stands for: when editing none, else the "general" one,
// else the first listed, else none.
[[nodiscard]] std::optional<QString>
defaultCategory(bool editing, const QList<api::IngredientCategory> &categories);

} // namespace velto::inventory
