/*
 * Turns the service's studio answer into editable drafts, compares and checks them, and builds the
 * requests that save them. On load the "to" functions make the drafts; the signature functions
 * turn drafts into text, so that a change shows as a different string; validateStudio has to pass
 * before the payload functions run, because they replace an unreadable price with a default
 * amount. Size columns are shared blocks that are edited by copying: each "with" method returns a
 * new block with the same key and saved values. That key ties a column to its recipe signature and
 * to its kept cost estimate.
 */
#include "menu/data/studio_drafts.h"

#include "menu/data/price_text.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <QAtomicInteger>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

boost::json::value str(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Keeps a missing value apart from an empty text: the first is written as null, the second as a
// quoted empty string.
boost::json::value optionalString(const std::optional<QString> &text)
{
    return text ? str(*text) : boost::json::value(nullptr);
}

QString sigOf(const boost::json::array &records)
{
    // JSON quotes and escapes each text, so a quote or comma typed by the user cannot make two
    // different drafts read the same, as joining with a separator could.
    return QString::fromStdString(boost::json::serialize(records));
}

// A price the checks have read already (badPrice first), to piastres.
api::Piastres typedPiastres(const QString &price)
{
    return readPrice(price).amount().value_or(api::Piastres());
}

bool badPrice(const QString &price)
{
    return !readPrice(price).ok();
}

LineSource sourceOf(const std::optional<QString> &source)
{
    if (source == QLatin1String("base"))
        return LineSource::Base;
    if (source == QLatin1String("rule"))
        return LineSource::Rule;
    if (source == QLatin1String("linked"))
        return LineSource::Linked;
    // A missing or unknown source counts as the item's own line, the one kind of row addSizeBlock
    // carries over to a new column.
    return LineSource::Own;
}

QString usableText(const QString &usable)
{
    // Reading and rewriting the number drops padding, so "18.00" from the service shows as "18".
    return state::jsNumberText(state::jsParseFloat(usable));
}

std::optional<QString> trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Blank text leaves the field unset and lists its key as an explicit null, so that clearing a
// value is told to the service instead of the key just being absent.
void sendOrNull(std::optional<QString> &field, const QString &text, api::ExplicitNulls &nulls,
                const char *key)
{
    field = trimmedOrNull(text);
    if (!field)
        nulls.append(QString::fromLatin1(key));
}

QList<api::SizeOut> sortedSizes(QList<api::SizeOut> sizes)
{
    // The sort is stable, so sizes with the same sort number stay in the order the service sent
    // them.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const api::SizeOut &a, const api::SizeOut &b) { return a.sort < b.sort; });
    return sizes;
}

} // namespace

SizeBlock::SizeBlock(QString key, std::optional<QString> id, QString label,
                     std::optional<QString> baseId, QList<GridLine> lines, QString price,
                     std::optional<QString> savedLabel, std::optional<QString> savedPrice,
                     std::optional<SavedCost> savedCost, bool isActive)
    : GridBlock(std::move(key), std::move(id), std::move(label), std::move(baseId),
                std::move(lines))
    , price(std::move(price))
    , savedLabel(std::move(savedLabel))
    , savedPrice(std::move(savedPrice))
    , savedCost(savedCost)
    , isActive(isActive)
{}

// The copy shares what it does not change. After withPrice or withLabel the lines are still the
// same storage, which is how ColumnCosts sees that its estimate can be reused; new lines bring new
// storage.
GridBlockPtr SizeBlock::withLines(QList<GridLine> newLines) const
{
    auto copy = std::make_shared<SizeBlock>(*this);
    copy->lines = std::move(newLines);
    return copy;
}

// Only the id changes. The key stays, so a column that gets its id after a save is still found in
// maps made before it.
GridBlockPtr SizeBlock::withId(std::optional<QString> newId) const
{
    auto copy = std::make_shared<SizeBlock>(*this);
    copy->id = std::move(newId);
    return copy;
}

GridBlockPtr SizeBlock::withLabel(QString newLabel) const
{
    // savedLabel is left alone, so recipeDirtyKeys can tell that a saved column was renamed.
    auto copy = std::make_shared<SizeBlock>(*this);
    copy->label = std::move(newLabel);
    return copy;
}

GridBlockPtr SizeBlock::withPrice(QString newPrice) const
{
    // savedPrice is left alone; ColumnCosts::of compares the two texts to decide whether the saved
    // cost still applies.
    auto copy = std::make_shared<SizeBlock>(*this);
    copy->price = std::move(newPrice);
    return copy;
}

// The cast is unchecked: the pointer must not be null and the block must really be a SizeBlock.
const SizeBlock &sizeOf(const GridBlockPtr &block)
{
    return static_cast<const SizeBlock &>(*block);
}

QString newBlockKey()
{
    // The counter is shared by the whole process and starts at "new-1", so keys do not repeat
    // between drafts. Saved columns use the service's id as their key instead.
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("new-%1").arg(++next);
}

// The Arabic description is not filled in here, so itemPayload leaves it out of the request until
// the draft receives it. A missing category or description becomes empty text, which itemPayload
// turns back into an explicit null.
ItemDraft toItemDraft(const api::StudioAggregate &answer)
{
    ItemDraft draft;
    draft.name = answer.name;
    draft.nameAr = state::arOf(answer.nameTranslations);
    draft.description = answer.description.value_or(QString());
    draft.categoryId = answer.categoryId.value_or(QString());
    draft.isActive = answer.isActive;
    return draft;
}

// Puts active columns first and hidden ones after them, each group in sort order: sorts 0 active,
// 1 hidden, 2 active come out as 0, 2, 1. moveSizeBlock counts on hidden columns not standing
// between active ones.
GridBlocks toSizeBlocks(const api::StudioAggregate &answer)
{
    GridBlocks active;
    GridBlocks hidden;
    for (const api::SizeOut &size : sortedSizes(answer.sizes)) {
        QList<GridLine> lines;
        for (const api::RecipeLineOut &line : size.recipe)
            lines << GridLine{line.ingredientId, usableText(line.usableQuantity), line.unit,
                              sourceOf(line.source)};
        const QString price = state::egpText(size.price);
        // The id doubles as the key, and label and price are each passed twice, as the current and
        // the saved value, so a freshly loaded column counts as unchanged.
        auto block = std::make_shared<const SizeBlock>(
            size.id, size.id, size.label, size.baseId, std::move(lines), price, size.label, price,
            SavedCost{size.costIncomplete, size.costPiastres}, size.isActive);
        (size.isActive ? active : hidden) << block;
    }
    return active + hidden;
}

QList<OptionRow> toOptionRows(const api::StudioAggregate &answer)
{
    QList<OptionRow> rows;
    for (const api::ItemOptionOut &option : answer.options) {
        OptionRow row;
        row.optionId = option.id;
        row.name = option.name;
        row.price = state::egpText(option.price);
        row.isActive = option.isActive;
        // A row can show one ingredient only, so just the first recipe line is taken; storedLines
        // remembers how many there really are.
        if (!option.recipe.isEmpty()) {
            const api::RecipeLineOut &first = option.recipe.first();
            row.ingredientId = first.ingredientId;
            row.quantity = usableText(first.usableQuantity);
            row.unit = first.unit;
        }
        row.storedLines = option.recipe.size();
        // These copies let optionsPayload see whether the ingredient, quantity or unit was touched
        // since loading.
        row.savedIngredientId = row.ingredientId;
        row.savedQuantity = row.quantity;
        row.savedUnit = row.unit;
        rows << row;
    }
    return rows;
}

AttachDraft toAttachDraft(const api::ModifierGroupOut &group)
{
    AttachDraft draft;
    QStringList included;
    for (const api::ModifierOptionOut &option : group.options) {
        AttachOption out;
        out.optionId = option.id;
        out.optionName = option.name;
        out.optionPrice = option.price;
        for (const api::RecipeLineOut &line : option.recipe)
            out.optionRecipe << AttachRecipeLine{line.ingredientName, line.usableQuantity,
                                                 line.unit};
        out.costPiastres = option.costPiastres;
        out.costIncomplete = option.costIncomplete;
        draft.groupOptions << out;
        if (option.included)
            included << option.id;
    }
    // The list is set only when some option is left out. With three options and two included it
    // holds two ids; with all three it stays unset, which modifiersPayload sends as null. An empty
    // list is something else again: no option is included.
    if (included.size() != group.options.size())
        draft.includedOptionIds = included;
    draft.groupId = group.groupId;
    draft.groupName = group.name;
    draft.legacyAddonType = group.legacyAddonType;
    draft.selectionType = group.selectionType;
    draft.min = group.min;
    draft.max = group.max;
    draft.isRequired = group.isRequired;
    return draft;
}

QList<AttachDraft> toAttachDrafts(const api::StudioAggregate &answer)
{
    // Sorted as a copy, since the answer is const; groups with the same sort number keep their
    // order.
    QList<api::ModifierGroupOut> groups = answer.modifierGroups;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const api::ModifierGroupOut &a, const api::ModifierGroupOut &b) {
                         return a.sort < b.sort;
                     });
    QList<AttachDraft> drafts;
    for (const api::ModifierGroupOut &group : groups)
        drafts << toAttachDraft(group);
    return drafts;
}

QList<StepDraft> toStepDrafts(const api::StudioAggregate &answer,
                              const QList<api::RecipeStepPreset> &presets)
{
    // If two presets share a slug, the later one wins.
    QMap<QString, api::RecipeStepPreset> bySlug;
    for (const api::RecipeStepPreset &preset : presets)
        bySlug.insert(preset.slug, preset);
    // The step's own note, unless it only repeats the preset's.
    const auto ownNote
        = [](const std::optional<QString> &note, const std::optional<QString> &own, bool known) {
              if (!note || note->isEmpty())
                  return QString();
              // A note equal to the preset's is shown as blank, so the draft holds only what was
              // written for this step. With an unknown preset there is nothing to compare with and
              // the note is kept.
              if (known && own && *note == *own)
                  return QString();
              return *note;
          };
    QList<StepDraft> steps;
    for (const api::RecipeStep &step : answer.recipeSteps) {
        StepDraft draft;
        if (step.kind == QLatin1String("preset")) {
            draft.kind = QStringLiteral("preset");
            draft.presetSlug = step.presetSlug;
            const auto preset
                = step.presetSlug ? bySlug.constFind(*step.presetSlug) : bySlug.constEnd();
            // False when the step has no slug or its preset is no longer in the list; preset must
            // not be dereferenced then.
            const bool known = preset != bySlug.constEnd();
            draft.note = ownNote(step.note, known ? preset->note : std::nullopt, known);
            draft.noteAr = ownNote(step.noteAr, known ? preset->noteAr : std::nullopt, known);
        } else {
            draft.kind = QStringLiteral("custom");
            draft.title = step.name;
            // An Arabic name that only repeats the main name is shown as blank rather than as a
            // translation.
            draft.titleAr = step.nameAr == step.name ? QString() : step.nameAr;
            draft.note = step.note.value_or(QString());
            draft.noteAr = step.noteAr.value_or(QString());
        }
        steps << draft;
    }
    return steps;
}

// Column order is part of the text, so moving a column changes it. Label and price go in as typed,
// and another spelling of the same price also counts as a change.
QString sizesSig(const GridBlocks &blocks)
{
    boost::json::array records;
    for (const GridBlockPtr &block : blocks)
        records.push_back(boost::json::array{str(block->label), str(sizeOf(block).price)});
    return sigOf(records);
}

QString optionsSig(const QList<OptionRow> &rows)
{
    boost::json::array records;
    // The option id is null for a row not saved yet, which keeps a new row apart from a stored one
    // with the same content.
    for (const OptionRow &row : rows)
        records.push_back(boost::json::array{optionalString(row.optionId), str(row.name),
                                             str(row.price), row.isActive, str(row.ingredientId),
                                             str(row.quantity), str(row.unit)});
    return sigOf(records);
}

QString modifiersSig(const QList<AttachDraft> &drafts)
{
    boost::json::array records;
    for (const AttachDraft &draft : drafts) {
        boost::json::value included = nullptr;
        if (draft.includedOptionIds) {
            // Sorts a copy, so that ticking the same options in another order is no change. An
            // unset list is written as null and stays different from a list that names each
            // option.
            QStringList ids = *draft.includedOptionIds;
            ids.sort();
            boost::json::array list;
            for (const QString &id : ids)
                list.push_back(str(id));
            included = std::move(list);
        }
        records.push_back(boost::json::array{str(draft.groupId), draft.min,
                                             draft.max ? boost::json::value(*draft.max)
                                                       : boost::json::value(nullptr),
                                             draft.isRequired, std::move(included)});
    }
    return sigOf(records);
}

// Texts are trimmed as stepsPayload will trim them, so a trailing space that would not be sent
// does not mark the steps as changed.
QString stepsSig(const QList<StepDraft> &steps)
{
    boost::json::array records;
    for (const StepDraft &step : steps)
        records.push_back(boost::json::array{str(step.kind), optionalString(step.presetSlug),
                                             str(step.title.trimmed()), str(step.titleAr.trimmed()),
                                             str(step.note.trimmed()), str(step.noteAr.trimmed())});
    return sigOf(records);
}

QMap<QString, QString> recipeSigs(const GridBlocks &blocks)
{
    // Signatures are held by block key, not by position, so reordering columns does not make their
    // recipes look edited.
    QMap<QString, QString> sigs;
    for (const GridBlockPtr &block : blocks)
        sigs.insert(block->key, ownRecipeSig(block->lines));
    return sigs;
}

// Joins the columns whose recipe changed with the saved columns that were renamed, even if the
// lines of those are untouched. A new column has no savedLabel, so it can only come in through
// changedSizeKeys.
QStringList recipeDirtyKeys(const GridBlocks &blocks, const QMap<QString, QString> &savedSigs)
{
    QStringList keys = changedSizeKeys(blocks, savedSigs);
    for (const GridBlockPtr &block : blocks) {
        const SizeBlock &size = sizeOf(block);
        if (size.savedLabel && size.label.trimmed() != *size.savedLabel
            && !keys.contains(block->key))
            keys << block->key;
    }
    // Back into column order.
    QStringList ordered;
    // Renamed keys were appended at the end, so the list is rebuilt by walking the columns: with
    // columns A, B, C, a changed C and a renamed A come out as A, C. The second test keeps each
    // key to one entry.
    for (const GridBlockPtr &block : blocks) {
        if (keys.contains(block->key) && !ordered.contains(block->key))
            ordered << block->key;
    }
    return ordered;
}

QList<SwapGroup> studioSwapGroups(const api::StudioAggregate &studio)
{
    QList<SwapGroup> groups;
    for (const api::ModifierGroupOut &group : studio.modifierGroups) {
        SwapGroup swap;
        swap.name = group.name;
        for (const api::ModifierOptionOut &option : group.options) {
            for (const api::RecipeLineOut &line : option.recipe)
                swap.ingredientIds << line.ingredientId;
            // The ingredient an option replaces belongs to the group as much as the ones its
            // recipe adds, so both are gathered. A group without any still gets an entry, under
            // its name.
            if (option.replacesIngredientId)
                swap.ingredientIds << *option.replacesIngredientId;
        }
        groups << swap;
    }
    return groups;
}

std::optional<QString> studioImageUrl(const std::optional<api::AssetGroupRef> &image,
                                      const std::optional<QString> &imageUrl)
{
    if (image) {
        // Variants are looked at only when the asset is in its ready form; in other forms the
        // plain imageUrl below is tried.
        if (const auto *ready = image->as<api::AssetGroupRefReadyGroupRef>()) {
            const api::VariantSet &variants = ready->value.variants;
            // The order is the preference: tile, then thumb, then full. A variant that is missing
            // or has an empty address is passed over.
            for (const std::optional<api::VariantRef> *variant :
                 {&variants.tile, &variants.thumb, &variants.full}) {
                if (*variant && !(*variant)->url.isEmpty())
                    return (*variant)->url;
            }
        }
    }
    if (imageUrl && !imageUrl->isEmpty())
        return imageUrl;
    return std::nullopt;
}

api::UpdateMenuItemRequest itemPayload(const ItemDraft &draft, bool removeImage)
{
    api::UpdateMenuItemRequest request;
    request.name = draft.name;
    api::JsonObject names;
    if (!draft.nameAr.isEmpty())
        names["ar"] = str(draft.nameAr);
    // Set even when there is no Arabic name: the empty object then stands for a cleared
    // translation.
    request.nameTranslations = names;
    if (draft.description.isEmpty())
        request.explicitNulls.append(QStringLiteral("description"));
    else
        request.description = draft.description;
    // Left out until the stored Arabic description is known; emptied only when it held text.
    if (!draft.descriptionAr.isEmpty()) {
        api::JsonObject descriptions;
        descriptions["ar"] = str(draft.descriptionAr);
        request.descriptionTranslations = descriptions;
    } else if (draft.savedDescriptionAr && !draft.savedDescriptionAr->isEmpty()) {
        // With no Arabic text typed there are two cases. If the saved text is known and was not
        // empty, an empty object clears it; otherwise the field is left out and the service is
        // told nothing about it.
        request.descriptionTranslations = api::JsonObject();
    }
    if (draft.categoryId.isEmpty())
        request.explicitNulls.append(QStringLiteral("category_id"));
    else
        request.categoryId = draft.categoryId;
    request.isActive = draft.isActive;
    // An image is only ever removed through this request; without the flag the key is not
    // mentioned at all.
    if (removeImage)
        request.explicitNulls.append(QStringLiteral("image_url"));
    return request;
}

api::PutSizesRequest sizesPayload(const GridBlocks &blocks)
{
    api::PutSizesRequest request;
    qint64 sort = 0;
    for (const GridBlockPtr &block : blocks) {
        const SizeBlock &size = sizeOf(block);
        api::SizeInput input;
        input.isActive = size.isActive;
        input.label = size.label.trimmed();
        input.price = typedPiastres(size.price);
        // The sort number is the column's place in the list, so the third column gets 2. Hidden
        // columns are sent and numbered too, which keeps their place at the end on the next load.
        input.sort = sort++;
        request.sizes << input;
    }
    return request;
}

api::PutRecipeRequest recipePayload(const QList<GridLine> &lines)
{
    api::PutRecipeRequest request;
    for (const PayloadLine &line : ownPayload(lines))
        request.lines << api::RecipeLineInput{line.ingredientId, line.quantity, line.unit};
    return request;
}

// Each option's recipe goes out in one of three ways: an empty list when no ingredient is chosen,
// null to keep the stored recipe, or the single line shown in the row.
api::PutItemOptionsRequest optionsPayload(const QList<OptionRow> &rows)
{
    api::PutItemOptionsRequest request;
    for (const OptionRow &row : rows) {
        api::ItemOptionInput input;
        input.id = row.optionId;
        input.isActive = row.isActive;
        input.name = row.name.trimmed();
        input.price = typedPiastres(row.price);
        const double quantity = quantityOrNaN(row.quantity);
        // True for a stored option with several recipe lines whose visible line was not edited. If
        // the row shows the first of three lines and only its price was changed, sending that one
        // line would put one line in place of three, so null is sent.
        const bool untouchedSeveral
            = row.storedLines > 1 && row.optionId && row.ingredientId == row.savedIngredientId
              && row.quantity == row.savedQuantity && row.unit == row.savedUnit;
        // This test has to come first: clearing the ingredient is a wish to empty the recipe, even
        // if the quantity is blank too or several lines are stored.
        if (row.ingredientId.isEmpty()) {
            input.recipe = QList<api::OptionRecipeLineInput>();
        } else if (!std::isfinite(quantity) || untouchedSeveral) {
            // Null leaves the stored recipe as it is.
            input.explicitNulls.append(QStringLiteral("recipe"));
        } else {
            api::OptionRecipeLineInput line;
            line.ingredientId = row.ingredientId;
            line.quantity = quantity;
            line.unit = row.unit;
            input.recipe = QList<api::OptionRecipeLineInput>{line};
        }
        request.options << input;
    }
    return request;
}

api::PutModifierGroupsRequest modifiersPayload(const QList<AttachDraft> &drafts)
{
    api::PutModifierGroupsRequest request;
    qint64 sort = 0;
    for (const AttachDraft &draft : drafts) {
        api::GroupAttachInput input;
        input.groupId = draft.groupId;
        // An unset list means that all options are included, as toAttachDraft reads it, and goes
        // out as null; a set list is sent as it is, even if it is empty.
        if (draft.includedOptionIds)
            input.includedOptionIds = QList<QString>(*draft.includedOptionIds);
        else
            input.explicitNulls.append(QStringLiteral("included_option_ids"));
        input.isRequiredOverride = draft.isRequired;
        if (draft.max)
            input.maxOverride = *draft.max;
        else
            input.explicitNulls.append(QStringLiteral("max_override"));
        // The minimum and the required flag are sent for each group whether or not they were
        // edited, while an unset maximum is sent as null, meaning no limit of its own.
        input.minOverride = draft.min;
        input.sort = sort++;
        request.groups << input;
    }
    return request;
}

api::PutRecipeStepsRequest stepsPayload(const QList<StepDraft> &steps)
{
    api::PutRecipeStepsRequest request;
    for (const StepDraft &step : steps) {
        api::RecipeStepInput input;
        // Any kind other than "preset" is sent as custom, the same split validateStudio makes. A
        // preset step sends its slug and no titles; a custom one sends titles and no slug.
        if (step.kind == QLatin1String("preset")) {
            input.kind = QStringLiteral("preset");
            sendOrNull(input.presetSlug, step.presetSlug.value_or(QString()), input.explicitNulls,
                       "preset_slug");
        } else {
            input.kind = QStringLiteral("custom");
            sendOrNull(input.title, step.title, input.explicitNulls, "title");
            sendOrNull(input.titleAr, step.titleAr, input.explicitNulls, "title_ar");
        }
        // For a preset step whose note only repeated the preset's, the draft is blank, so null
        // goes out and the copy is not stored as the step's own note.
        sendOrNull(input.note, step.note, input.explicitNulls, "note");
        sendOrNull(input.noteAr, step.noteAr, input.explicitNulls, "note_ar");
        request.steps << input;
    }
    return request;
}

// Returns the first problem found, in a fixed order: item name, active size, columns from left to
// right, steps, options, then modifier groups. The result is a message key with the values to fill
// in, or nothing when the drafts may be saved.
std::optional<StudioProblem> validateStudio(const GridBlocks &blocks, const ItemDraft &draft,
                                            const QList<OptionRow> &rows,
                                            const QList<StepDraft> &steps,
                                            const QList<AttachDraft> &modifiers)
{
    if (draft.name.trimmed().isEmpty())
        return StudioProblem{QStringLiteral("menu.studio.validate.nameRequired"), {}};
    const bool anyActive = std::any_of(blocks.begin(), blocks.end(),
                                       [](const GridBlockPtr &b) { return sizeOf(b).isActive; });
    // Beyond the listed checks: a save with no active size would leave the item nothing to sell.
    if (!anyActive)
        return StudioProblem{QStringLiteral("menu.needsOneSize"), {}};
    QStringList seen;
    for (const GridBlockPtr &block : blocks) {
        const QString label = block->label.trimmed();
        if (label.isEmpty())
            return StudioProblem{QStringLiteral("menu.studio.validate.sizeLabel"), {}};
        // Hidden columns are checked as well, and labels are compared after trimming: "L" and " L
        // " clash, while "L" and "l" do not.
        if (seen.contains(label))
            return StudioProblem{QStringLiteral("menu.studio.validate.sizeLabelDup"),
                                 {{QStringLiteral("label"), label}}};
        seen << label;
        if (badPrice(sizeOf(block).price))
            return StudioProblem{QStringLiteral("menu.studio.validate.priceFor"),
                                 {{QStringLiteral("name"), label}}};
    }
    for (const StepDraft &step : steps) {
        if (step.kind == QLatin1String("preset"))
            continue;
        // A custom step needs a title in one of the two languages, not in both.
        if (step.title.trimmed().isEmpty() && step.titleAr.trimmed().isEmpty())
            return StudioProblem{QStringLiteral("menu.studio.validate.stepName"), {}};
    }
    for (const OptionRow &row : rows) {
        const QString name = row.name.trimmed();
        if (name.isEmpty())
            return StudioProblem{QStringLiteral("menu.studio.validate.optionName"), {}};
        if (badPrice(row.price))
            return StudioProblem{QStringLiteral("menu.studio.validate.priceFor"),
                                 {{QStringLiteral("name"), name}}};
    }
    // Beyond the listed checks: a group asking for more picks than it allows could never be
    // ordered, so it is refused here rather than saved.
    for (const AttachDraft &attach : modifiers) {
        // Equal numbers pass, so at least 2 and at most 2 is fine; a group without a maximum
        // cannot fail this check.
        if (attach.max && attach.min > *attach.max)
            return StudioProblem{QStringLiteral("menu.studio.validate.minAboveMax"),
                                 {{QStringLiteral("group"), attach.groupName}}};
    }
    return std::nullopt;
}

GridBlocks moveSizeBlock(const GridBlocks &blocks, const QString &key, int delta)
{
    const auto at = std::find_if(blocks.begin(), blocks.end(),
                                 [&](const GridBlockPtr &block) { return block->key == key; });
    if (at == blocks.end())
        return blocks;
    const qsizetype from = at - blocks.begin();
    const qsizetype to = from + delta;
    // A move past either end, or onto the place of a hidden column, returns the list unchanged.
    // The first column with delta -1 would go to -1 and so stays where it is.
    if (to < 0 || to >= blocks.size() || !sizeOf(blocks[to]).isActive)
        return blocks;
    GridBlocks out = blocks;
    // The two columns trade places and nothing else shifts, so a delta of 1 or -1 is a move by one
    // step.
    out.swapItemsAt(from, to);
    return out;
}

GridBlocks addSizeBlock(const GridBlocks &blocks)
{
    GridBlocks out;
    // The "one_size" label makes no sense beside a second size, so it is blanked and
    // validateStudio then asks for a real one. Other blocks are passed on as the same shared
    // pointers.
    for (const GridBlockPtr &block : blocks)
        out << (block->label == QLatin1String("one_size") ? sizeOf(block).withLabel(QString())
                                                          : block);
    QList<GridLine> lines;
    // The new column starts with each of the grid's own ingredients and units but blank
    // quantities, which the cost estimate skips until they are filled in. Rows from other sources
    // are not copied.
    for (const GridRow &row : buildGridRows(blocks)) {
        if (row.source == LineSource::Own)
            lines << GridLine{row.ingredientId, QString(), row.unit, LineSource::Own};
    }
    // With no id and no saved values the column counts as new, so ColumnCosts::of estimates its
    // cost and adds any packaging lines.
    out << std::make_shared<const SizeBlock>(newBlockKey(), std::nullopt, QString(), std::nullopt,
                                             std::move(lines), QStringLiteral("0"), std::nullopt,
                                             std::nullopt, std::nullopt);
    return out;
}

} // namespace velto::menu
