// The studio's preparation steps beyond their drafts: the library of step presets, each preset's
// animation file read through the app's own transport, and moving a step within the list.
#pragma once

#include "api/client/recipes.h"

#include "menu/data/menu_queries.h"
#include "menu/data/studio_drafts.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace velto::menu {

// The step moved from one place to another; the same list when the target is outside it.
[[nodiscard]] QList<StepDraft> moveStep(const QList<StepDraft> &steps, int from, int to);

// By slug; a later preset of the same slug replaces the earlier.
[[nodiscard]] QMap<QString, api::RecipeStepPreset>
presetsBySlug(const QList<api::RecipeStepPreset> &presets);

// The active presets in the service's order.
extern const platform::FutureProvider<QList<api::RecipeStepPreset>> stepPresetsProvider;
// The animation document's bytes at a service path (scheme and host are ignored, the request
// goes to the service with the session); none when the body is empty or the service refused.
extern const MenuQuery<std::optional<QByteArray>, QString> stepAnimationProvider;

} // namespace velto::menu
