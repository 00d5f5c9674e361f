// Lines of ingredients as a form's list of sub-forms (a recipe base's lines, a packaging rule's):
// each an ingredient, its quantity as typed and the ingredient's unit, and for a base the size
// label it is for (none: every size). A line with neither ingredient nor quantity is a blank one
// and is left out; any other says under its field why it cannot be saved.
#pragma once

#include "menu/data/label_model.h"

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace velto::menu {

namespace ingredientLineKeys {
inline constexpr state::FormKey<QString> size{"size_label"};
inline constexpr state::FormKey<QString> ingredient{"ingredient_id"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
inline constexpr state::FormKey<QString> unit{"unit"};
} // namespace ingredientLineKeys

struct IngredientLine
{
    QString sizeLabel; // as typed; empty: every size
    QString ingredientId;
    QString quantity; // as typed
    QString unit;
    friend bool operator==(const IngredientLine &, const IngredientLine &) = default;
};

[[nodiscard]] QList<IngredientLine> ingredientLinesOf(const QVariant &value);
[[nodiscard]] QVariantList ingredientLinesValue(const QList<IngredientLine> &lines);
// One line's fields; `sized` adds the size label the line is for.
[[nodiscard]] std::shared_ptr<const state::FormSpec> ingredientLineEntry(bool sized);
// The lines a save sends, in the order shown: each with an ingredient and a quantity that reads,
// its size label trimmed (none when empty).
[[nodiscard]] QList<LabelLineOut> ingredientPayload(const QList<IngredientLine> &lines);
// A stored quantity as a line shows it ("1.000" as "1"); text that does not read stays as it is.
[[nodiscard]] QString storedQuantityText(const QString &stored, const state::ScaleQty &scale);

} // namespace velto::menu
