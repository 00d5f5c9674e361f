// The host's lines over a list of ingredient lines (menu/data/ingredient_lines.h): the ingredient
// picked from the catalogue, its unit following it and shown beside the quantity, and for a
// recipe base the size label each line is for.
#pragma once

#include "menu/data/ingredient_lines.h"

#include "api/client/inventory_catalog.h"
#include "pages/form_lines.h"
#include "state/i18n/strings.h"

#include <QList>

#include <memory>

namespace velto::menu {

// `catalog` is read as each line shows: the dialog refreshes the lines when it changes.
[[nodiscard]] pages::FormLinesSpec
ingredientLinesSpec(const state::Translator &t,
                    std::shared_ptr<const QList<api::OrgIngredient>> catalog, bool sized);

} // namespace velto::menu
