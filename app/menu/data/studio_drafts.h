// What the item studio edits: one immutable draft per section made from the studio answer (the
// basics' fields on their declared form, studio_form.h), the signatures that tell a section
// is unsaved, the bodies that save each section and the check
// that runs before a save. Pure: no service call, no widget.
#pragma once

#include "api/client/menu_studio.h"
#include "api/client/recipes.h"

#include "menu/data/grid_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velto::menu {

struct ItemDraft
{
    QString name; // as typed, untrimmed
    QString nameAr;
    QString description;
    QString descriptionAr;
    QString categoryId; // empty: none
    bool isActive = true;
    // The stored Arabic description once the item itself was read; the studio answer lacks it,
    // and until it is known a save must not touch it.
    std::optional<QString> savedDescriptionAr;
};

struct SavedCost
{
    bool incomplete = false;
    std::optional<api::Piastres> piastres;
};

// One size of the item with its recipe: one column of the recipe grid. An inactive size is kept
// out of sight and goes back as it came, since the service deletes every size a save leaves out.
class SizeBlock : public GridBlock
{
public:
    SizeBlock(QString key, std::optional<QString> id, QString label, std::optional<QString> baseId,
              QList<GridLine> lines, QString price, std::optional<QString> savedLabel,
              std::optional<QString> savedPrice, std::optional<SavedCost> savedCost,
              bool isActive = true);

    [[nodiscard]] GridBlockPtr withLines(QList<GridLine> lines) const override;
    [[nodiscard]] GridBlockPtr withId(std::optional<QString> id) const;
    [[nodiscard]] GridBlockPtr withLabel(QString label) const;
    [[nodiscard]] GridBlockPtr withPrice(QString price) const;

    QString price; // pounds as typed
    std::optional<QString> savedLabel;
    std::optional<QString> savedPrice;
    std::optional<SavedCost> savedCost;
    bool isActive = true;
};

// The size block of a studio column; every block the studio holds is one.
[[nodiscard]] const SizeBlock &sizeOf(const GridBlockPtr &block);
// A new size column's key: "new-" and a number that the process never gives twice.
[[nodiscard]] QString newBlockKey();

struct OptionRow
{
    std::optional<QString> optionId; // none: added in the studio
    QString name;
    QString price;
    bool isActive = true;
    QString ingredientId; // empty: no recipe
    QString quantity;
    QString unit = QStringLiteral("g");
    // The stored recipe as loaded: its line count and its first line, so a recipe of several
    // lines that the row shows only in part is left as stored unless the row was edited.
    qsizetype storedLines = 0;
    QString savedIngredientId;
    QString savedQuantity;
    QString savedUnit;
};

struct AttachRecipeLine
{
    QString name;
    QString quantity;
    QString unit;
};

struct AttachOption
{
    QString optionId;
    QString optionName;
    api::Piastres optionPrice;
    QList<AttachRecipeLine> optionRecipe;
    std::optional<api::Piastres> costPiastres;
    bool costIncomplete = false;
};

struct AttachDraft
{
    QString groupId;
    QString groupName;
    std::optional<QString> legacyAddonType;
    QString selectionType;
    qint64 min = 0;
    std::optional<qint64> max; // none: no maximum
    bool isRequired = false;
    std::optional<QStringList> includedOptionIds; // none: every option
    QList<AttachOption> groupOptions;
};

struct StepDraft
{
    QString kind; // "preset" or "custom"
    std::optional<QString> presetSlug;
    QString title;
    QString titleAr;
    QString note; // for a preset, only a note other than the preset's own
    QString noteAr;
};

struct StudioProblem
{
    QString key;
    QMap<QString, QString> vars;
    friend bool operator==(const StudioProblem &, const StudioProblem &) = default;
};

[[nodiscard]] ItemDraft toItemDraft(const api::StudioAggregate &answer);
// Active sizes by their sort, then the inactive ones by theirs.
[[nodiscard]] GridBlocks toSizeBlocks(const api::StudioAggregate &answer);
[[nodiscard]] QList<OptionRow> toOptionRows(const api::StudioAggregate &answer);
[[nodiscard]] AttachDraft toAttachDraft(const api::ModifierGroupOut &group);
[[nodiscard]] QList<AttachDraft> toAttachDrafts(const api::StudioAggregate &answer);
[[nodiscard]] QList<StepDraft> toStepDrafts(const api::StudioAggregate &answer,
                                            const QList<api::RecipeStepPreset> &presets);

[[nodiscard]] QString sizesSig(const GridBlocks &blocks);
[[nodiscard]] QString optionsSig(const QList<OptionRow> &rows);
[[nodiscard]] QString modifiersSig(const QList<AttachDraft> &drafts);
[[nodiscard]] QString stepsSig(const QList<StepDraft> &steps);
// The own-recipe signature of every block by key.
[[nodiscard]] QMap<QString, QString> recipeSigs(const GridBlocks &blocks);
// The columns whose recipe must be written: a new one, one whose own lines differ from the saved
// signature, and a renamed one (the service matches sizes by label, so a renamed size is stored
// afresh without its recipe).
[[nodiscard]] QStringList recipeDirtyKeys(const GridBlocks &blocks,
                                          const QMap<QString, QString> &savedSigs);

[[nodiscard]] api::UpdateMenuItemRequest itemPayload(const ItemDraft &draft, bool removeImage);
// The groups an attached option swaps ingredients in: per group, the ingredients of its options
// recipes and the ingredient each option replaces, in answer order.
[[nodiscard]] QList<SwapGroup> studioSwapGroups(const api::StudioAggregate &studio);
// The address the studio shows for the item's picture: a ready group's tile, thumb or full
// variant in that order, else the plain address when not empty.
[[nodiscard]] std::optional<QString> studioImageUrl(const std::optional<api::AssetGroupRef> &image,
                                                    const std::optional<QString> &imageUrl);
[[nodiscard]] api::PutSizesRequest sizesPayload(const GridBlocks &blocks);
[[nodiscard]] api::PutRecipeRequest recipePayload(const QList<GridLine> &lines);
[[nodiscard]] api::PutItemOptionsRequest optionsPayload(const QList<OptionRow> &rows);
[[nodiscard]] api::PutModifierGroupsRequest modifiersPayload(const QList<AttachDraft> &drafts);
[[nodiscard]] api::PutRecipeStepsRequest stepsPayload(const QList<StepDraft> &steps);

// The first problem that keeps the drafts from being saved, checked in a fixed order.
[[nodiscard]] std::optional<StudioProblem>
validateStudio(const GridBlocks &blocks, const ItemDraft &draft, const QList<OptionRow> &rows,
               const QList<StepDraft> &steps, const QList<AttachDraft> &modifiers = {});

// The block traded with the one delta places away among the shown (active) sizes; unchanged
// when the key or the target is not there.
[[nodiscard]] GridBlocks moveSizeBlock(const GridBlocks &blocks, const QString &key, int delta);

// A new column: an old unnamed single size gets a label to fill, and the new size starts at 0
// with an empty cell for every own ingredient of the grid.
[[nodiscard]] GridBlocks addSizeBlock(const GridBlocks &blocks);

} // namespace velto::menu
