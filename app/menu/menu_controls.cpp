#include "menu/menu_controls.h"

namespace velto::menu {

QString unitWord(const state::Translator &t, const QString &unit)
{
    state::TranslateOptions options;
    options.defaultValue = unit;
    return t(QStringLiteral("units.") + unit, options);
}

std::vector<kit::DashOption> ingredientOptions(const QList<api::OrgIngredient> &ingredients,
                                               const state::Translator &t,
                                               const QSet<QString> &exclude)
{
    std::vector<kit::DashOption> options;
    for (const api::OrgIngredient &ingredient : ingredients) {
        if (!ingredient.isActive || exclude.contains(ingredient.id))
            continue;
        kit::DashOption option = kit::dashOption(ingredient.id, ingredient.name);
        option.detail = unitWord(t, ingredient.unit);
        option.group = ingredient.categoryName;
        options.push_back(std::move(option));
    }
    return options;
}

} // namespace velto::menu
