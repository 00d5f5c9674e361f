// Small pieces the catalogue's recipe editors share: the unit word of a unit code and the
// choices of an ingredient picker.
#pragma once

#include "api/client/inventory_catalog.h"

#include "kit/select.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace velto::menu {

// The translated "units.<code>", the code itself when there is none.
[[nodiscard]] QString unitWord(const state::Translator &t, const QString &unit);
// The active ingredients not excluded, in catalogue order: id, name, unit word, category.
[[nodiscard]] std::vector<kit::DashOption>
ingredientOptions(const QList<api::OrgIngredient> &ingredients, const state::Translator &t,
                  const QSet<QString> &exclude = {});

} // namespace velto::menu
