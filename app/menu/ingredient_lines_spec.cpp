#include "menu/ingredient_lines_spec.h"

#include "menu/menu_controls.h"

#include "state/format/dash_format.h"

#include <algorithm>

namespace velto::menu {

namespace {

namespace keys = ingredientLineKeys;

const QString kUnitShown = QStringLiteral("unit-shown");

const api::OrgIngredient *catalogIngredient(const QList<api::OrgIngredient> &catalog,
                                            const QString &id)
{
    for (const api::OrgIngredient &item : catalog)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

pages::FormLinesSpec ingredientLinesSpec(const state::Translator &t,
                                         std::shared_ptr<const QList<api::OrgIngredient>> catalog,
                                         bool sized)
{
    pages::FormLinesSpec spec;
    spec.heading = false; // the first line's labels head the lines
    spec.addLabel = t(QStringLiteral("modeling.grid.addIngredient"));
    spec.emptyText = t(QStringLiteral("modeling.grid.noLines"));
    spec.reorderable = true;
    spec.searchable = {keys::ingredient.name()};
    if (sized) {
        // A box a line: the ingredient's name takes the width, its size and quantity under it.
        spec.boxed = true;
        spec.rows
            = {{keys::ingredient.name()}, {keys::size.name(), keys::quantity.name(), kUnitShown}};
    } else {
        spec.rows = {{keys::ingredient.name(), keys::quantity.name(), kUnitShown}};
        spec.narrowRows = {{keys::ingredient.name()}, {keys::quantity.name(), kUnitShown}};
        spec.narrowBelow = 520;
    }
    pages::FormLineFigure unit;
    unit.key = kUnitShown;
    unit.labelKey = QStringLiteral("recipes.unit");
    // A word ("g", "pcs") at a set width beside the quantity: the page's text face.
    unit.plain = true;
    unit.width = 56;
    unit.text
        = [t](const pages::FormLine &line) { return state::unitLabel(t, line.value(keys::unit)); };
    spec.figures.push_back(std::move(unit));
    // The unit is the ingredient's (grams until the catalogue names it).
    spec.derive = [catalog](pages::FormLine &line, const QString &changed) {
        if (changed != keys::ingredient && !(changed.isEmpty() && line.value(keys::unit).isEmpty()))
            return;
        const QString id = line.value(keys::ingredient);
        const api::OrgIngredient *item = catalogIngredient(*catalog, id);
        line.set(keys::unit, item ? item->unit : id.isEmpty() ? QString() : QStringLiteral("g"));
    };
    // A line keeps an ingredient switched off since: its name stays among the choices.
    spec.options = [catalog, t](const pages::FormLine &line,
                                const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        if (key != keys::ingredient)
            return std::nullopt;
        std::vector<kit::DashOption> options = ingredientOptions(*catalog, t);
        const QString held = line.value(keys::ingredient);
        const bool listed = std::any_of(options.begin(), options.end(), [&](const auto &option) {
            return option.value.toString() == held;
        });
        if (!held.isEmpty() && !listed) {
            const api::OrgIngredient *item = catalogIngredient(*catalog, held);
            options.push_back(kit::dashOption(
                held, item ? item->name : t(QStringLiteral("modeling.grid.unknownIngredient"))));
        }
        return options;
    };
    return spec;
}

} // namespace velto::menu
