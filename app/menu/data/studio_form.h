// The item studio as one declared form: the basics (names and descriptions in both languages, the
// category, whether the item is active), the picture staged for the save, and each section's list
// (sizes with their recipes, steps, modifier groups, options) as a field of its own. A section's
// value compares by its signature, so an edit undone is no edit. The body holds one member a
// write: "item" (the PATCH, when a basic changed or the picture is removed), "image" (the picked
// file), "sizes" (the sizes and the recipes to write), "steps", "modifier_groups", "options".
#pragma once

#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_drafts.h"

#include "state/forms/form_draft.h"
#include "state/forms/form_spec.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariantMap>

#include <boost/json/object.hpp>

#include <memory>
#include <optional>

namespace velto::menu {

namespace studioKeys {
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString category = QStringLiteral("category_id");
inline const QString active = QStringLiteral("is_active");
// The stored Arabic description once the item itself was read; null until then.
inline const QString storedDescriptionAr = QStringLiteral("stored_description_ar");
inline const QString image = QStringLiteral("image");
inline const QString sizes = QStringLiteral("sizes");
inline const QString steps = QStringLiteral("steps");
inline const QString modifiers = QStringLiteral("modifier_groups");
inline const QString options = QStringLiteral("options");
// The body's member of the item's PATCH.
inline const QString item = QStringLiteral("item");
} // namespace studioKeys

struct StudioPick
{
    QByteArray bytes;
    QString name;
    QString mimeType;
    friend bool operator==(const StudioPick &, const StudioPick &) = default;
};

// The picture staged for the save: a picked file, or the stored picture's removal.
struct StudioImageStage
{
    std::optional<StudioPick> pick;
    bool remove = false;
    // The removal staged before the pick, given back when the pick is removed.
    bool removeBeforePick = false;
    [[nodiscard]] bool staged() const { return pick || remove; }
    friend bool operator==(const StudioImageStage &a, const StudioImageStage &b)
    {
        return a.pick == b.pick && a.remove == b.remove;
    }
};

// Each section's value holds the seed it was made from: a newer answer is another value, shown
// anew, even where the section's signature is the same (a base's lines, a group's options).
// The sizes with their recipes, and the recipe signatures they were seeded with: the columns
// whose recipe is to be written are those that differ from them.
struct StudioSizes
{
    qint64 seed = 0;
    GridBlocks blocks;
    QMap<QString, QString> savedRecipes;
    // The item uses another item's recipe: no size recipe is written.
    bool linked = false;
    QString sig;
    QStringList dirtyRecipes;
    friend bool operator==(const StudioSizes &a, const StudioSizes &b)
    {
        return a.seed == b.seed && a.sig == b.sig && a.dirtyRecipes == b.dirtyRecipes;
    }
};

struct StudioSteps
{
    qint64 seed = 0;
    QList<StepDraft> steps;
    QString sig;
    friend bool operator==(const StudioSteps &a, const StudioSteps &b)
    {
        return a.seed == b.seed && a.sig == b.sig;
    }
};

struct StudioModifiers
{
    qint64 seed = 0;
    QList<AttachDraft> drafts;
    QString sig;
    friend bool operator==(const StudioModifiers &a, const StudioModifiers &b)
    {
        return a.seed == b.seed && a.sig == b.sig;
    }
};

struct StudioOptions
{
    qint64 seed = 0;
    QList<OptionRow> rows;
    QString sig;
    friend bool operator==(const StudioOptions &a, const StudioOptions &b)
    {
        return a.seed == b.seed && a.sig == b.sig;
    }
};

// A section's value with its signature, of the seed an edit keeps; the keeper, when given, works
// out only the recipes of columns whose lines changed.
[[nodiscard]] StudioSizes studioSizes(GridBlocks blocks, QMap<QString, QString> savedRecipes,
                                      bool linked, qint64 seed, RecipeSigKeeper *keeper = nullptr);
[[nodiscard]] StudioSteps studioSteps(QList<StepDraft> steps, qint64 seed);
[[nodiscard]] StudioModifiers studioModifiers(QList<AttachDraft> drafts, qint64 seed);
[[nodiscard]] StudioOptions studioOptions(QList<OptionRow> rows, qint64 seed);

[[nodiscard]] state::FormSpec studioForm();
// The record the form reads: the studio answer, the step presets its steps are made against, the
// item's stored Arabic description once it is known, and the seed's number.
[[nodiscard]] boost::json::object studioRecord(const api::StudioAggregate &answer,
                                               const QList<api::RecipeStepPreset> &presets,
                                               const std::optional<QString> &storedDescriptionAr,
                                               qint64 seed);
// The basics as the form holds them, with the stored Arabic description.
[[nodiscard]] ItemDraft studioItemOf(const state::FormDraft &form);
// The basics' fields as the form holds them, for a draft handed in whole.
[[nodiscard]] QVariantMap studioItemValues(const ItemDraft &item);

// The typed requests of the body's members, as the builders of studio_drafts.h made them.
[[nodiscard]] api::UpdateMenuItemRequest studioItemRequest(const boost::json::object &member);
[[nodiscard]] api::PutSizesRequest studioSizesRequest(const boost::json::object &member);
[[nodiscard]] api::PutRecipeStepsRequest studioStepsRequest(const boost::json::object &member);
[[nodiscard]] api::PutModifierGroupsRequest
studioModifiersRequest(const boost::json::object &member);
[[nodiscard]] api::PutItemOptionsRequest studioOptionsRequest(const boost::json::object &member);

} // namespace velto::menu

Q_DECLARE_METATYPE(velto::menu::StudioImageStage)
Q_DECLARE_METATYPE(velto::menu::StudioSizes)
Q_DECLARE_METATYPE(velto::menu::StudioSteps)
Q_DECLARE_METATYPE(velto::menu::StudioModifiers)
Q_DECLARE_METATYPE(velto::menu::StudioOptions)
