/*
 * Carries ingredient lines between three shapes: the form's list of maps, typed structs, and the
 * payload of a save. Both conversions use the same keys, so a line survives the round trip as
 * text. The field checks refuse half-filled lines while the form is open. The payload step parses
 * the quantities again and skips what it cannot send, so it relies on those checks having run
 * first.
 */
#include "menu/data/ingredient_lines.h"

#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"

#include <cmath>

namespace velto::menu {

namespace {

using Check = std::optional<QString>;
namespace keys = ingredientLineKeys;

// The size label and the unit are not looked at: a line with only a size label still counts as
// blank and passes both checks below.
bool blankLine(const state::FormDraft &entry)
{
    return entry.value(keys::ingredient).isEmpty()
           && entry.value(keys::quantity).trimmed().isEmpty();
}

} // namespace

QList<IngredientLine> ingredientLinesOf(const QVariant &value)
{
    QList<IngredientLine> lines;
    // A value that is not a list gives no lines, and a key missing from a map gives an empty
    // string.
    for (const QVariant &entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        lines << IngredientLine{
            map.value(keys::size.name()).toString(), map.value(keys::ingredient.name()).toString(),
            map.value(keys::quantity.name()).toString(), map.value(keys::unit.name()).toString()};
    }
    return lines;
}

QVariantList ingredientLinesValue(const QList<IngredientLine> &lines)
{
    QVariantList value;
    for (const IngredientLine &line : lines)
        value << QVariantMap{{keys::size.name(), line.sizeLabel},
                             {keys::ingredient.name(), line.ingredientId},
                             {keys::quantity.name(), line.quantity},
                             {keys::unit.name(), line.unit}};
    return value;
}

std::shared_ptr<const state::FormSpec> ingredientLineEntry(bool sized)
{
    auto entry = std::make_shared<state::FormSpec>();
    if (sized)
        entry->fields.push_back(
            state::textField(keys::size, QStringLiteral("modeling.grid.sizeLabelPh"))
                .placeholder(QStringLiteral("modeling.grid.allSizes"))
                .maxLength(60));
    entry->fields.push_back(
        state::providerSelectField(keys::ingredient, QStringLiteral("recipes.ingredient"))
            .placeholder(QStringLiteral("common.select"))
            .check([](const QVariant &value, const state::FormDraft &line) -> Check {
                // A quantity with no ingredient would be left out unsaid.
                if (value.toString().isEmpty() && !blankLine(line))
                    return QStringLiteral("common.requiredField");
                return std::nullopt;
            }));
    entry->fields.push_back(
        state::numberField(keys::quantity, QStringLiteral("recipes.quantity"))
            .untrimmed()
            // An emptied quantity or one that does not read is refused, never a dropped line.
            .check([](const QVariant &value, const state::FormDraft &line) -> Check {
                // Blank lines pass here as they do in the ingredient check, so an added but unused
                // line does not block a save. With an ingredient chosen and no quantity, the line
                // is no longer blank and the refusal shows.
                if (blankLine(line))
                    return std::nullopt;
                const state::NumberRefusal refusal = state::readQuantity(value.toString()).refusal;
                if (refusal == state::NumberRefusal::None)
                    return std::nullopt;
                return QString::fromLatin1(
                    state::numberRefusalKey(state::NumberKind::Quantity, refusal));
            }));
    // Follows the ingredient: the line shows it beside the quantity.
    entry->fields.push_back(state::textField(keys::unit, QString()));
    return entry;
}

QList<LabelLineOut> ingredientPayload(const QList<IngredientLine> &lines)
{
    QList<LabelLineOut> out;
    for (const IngredientLine &line : lines) {
        if (line.ingredientId.isEmpty())
            continue;
        // A line whose quantity does not read is skipped without a word here; the message to the
        // user comes from the quantity field's check.
        const std::optional<double> value = state::readQuantity(line.quantity).value;
        if (!value || !std::isfinite(*value))
            continue;
        const QString size = line.sizeLabel.trimmed();
        // A label of spaces only is empty once trimmed and goes out as no label, which means every
        // size.
        out << LabelLineOut{line.ingredientId, *value,
                            size.isEmpty() ? std::nullopt : std::optional<QString>(size),
                            line.unit};
    }
    return out;
}

QString storedQuantityText(const QString &stored, const state::ScaleQty &scale)
{
    const double value = state::jsNumber(stored.trimmed());
    if (!std::isfinite(value))
        return stored;
    // An empty scale function leaves the number as it is; otherwise the shown number is what it
    // returns for a count of 1.
    return state::jsNumberText(scale ? scale(1, value) : value);
}

} // namespace velto::menu
