// Recipe bases: the lines a base editor saves, their signature,
// the requests of a create and of an update, the base's usage query and what a write makes out of
// date.
#pragma once

#include "api/client/menu_bases.h"

#include "menu/data/ingredient_lines.h"
#include "menu/data/menu_queries.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::menu {

// The lines with an ingredient and a number, in the order shown and numbered from 0; a line of
// every size says so with an explicit null label.
[[nodiscard]] QList<api::RecipeBaseLineInput> baseLinePayload(const QList<IngredientLine> &lines);
// Equal for lines that save the same.
[[nodiscard]] QString baseLinesSig(const QList<api::RecipeBaseLineInput> &lines);
// The stored lines as the editor edits them: the usable quantity of each, in thousandths by the
// native rule.
[[nodiscard]] QList<IngredientLine> baseSeedLines(const api::RecipeBaseOut &base,
                                                  const state::ScaleQty &scale);

[[nodiscard]] api::CreateRecipeBaseRequest createBaseRequest(const QString &name,
                                                             const QString &nameAr, bool active,
                                                             QList<api::RecipeBaseLineInput> lines);
// None when the name, Arabic name and flag are as stored; a cleared Arabic name is sent empty.
[[nodiscard]] std::optional<api::PatchRecipeBaseRequest>
patchBaseRequest(const api::RecipeBaseOut &base, const QString &name, const QString &nameAr,
                 bool active);

extern const MenuQuery<api::RecipeBaseUsage, QString> baseUsageProvider;

// Every organisation's list of bases, then the catalogue.
void invalidateBases(platform::ProviderContainer &container);

} // namespace velto::menu
