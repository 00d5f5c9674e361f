/*
 * Turns a studio answer into one editable form and the form's changes back into typed requests.
 * studioRecord packs the answer, the step presets, the stored Arabic description and a seed into
 * one JSON record, and the readers declared in studioForm take each field's value out of it. On a
 * save the section writers each put their own member in the body, and finishBody adds the item's
 * member last from the draft as a whole. The studio...Request functions then parse those members
 * into typed requests and put back the nulls. Section values compare by seed and signature, not by
 * content, so they have to be built through the functions here that work the signature out.
 */
#include "menu/data/studio_form.h"

#include "menu/data/category_form.h"

#include "state/format/menu_text.h"

#include <boost/json/array.hpp>

namespace velto::menu {

namespace {

QString textOf(const boost::json::value *value)
{
    // A missing, null or non-string member reads as an empty string, so a null category ends up as
    // "no category" in the draft.
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::json::object arabic(const QString &text)
{
    // The shape that the description's reader hands to state::arOf. An empty text still gives an
    // object, with an empty "ar".
    boost::json::object out;
    out["ar"] = text.toStdString();
    return out;
}

// The studio answer and the presets the record was made of.
api::StudioAggregate answerOf(const boost::json::object &record)
{
    // Parses the whole answer again on each call; the sizes, steps, modifiers and options readers
    // each do so for themselves.
    return api::StudioAggregate::fromJson(record);
}

QList<api::RecipeStepPreset> presetsOf(const boost::json::object &record)
{
    QList<api::RecipeStepPreset> presets;
    if (const auto *held = record.if_contains("step_presets"); held && held->is_array())
        for (const boost::json::value &preset : held->get_array())
            if (preset.is_object())
                presets << api::RecipeStepPreset::fromJson(preset.get_object());
    return presets;
}

qint64 seedOf(const boost::json::object &record)
{
    const auto *seed = record.if_contains("studio_seed");
    // The number has to be held as a signed 64-bit integer, as studioRecord stores it; a missing
    // or differently typed one reads as 0.
    return seed && seed->is_int64() ? seed->get_int64() : 0;
}

template<typename T> T held(const QVariant &value)
{
    // QVariant gives a default-built T when it holds no such value, so an unset picture reads as
    // nothing picked and nothing removed.
    return value.value<T>();
}

// A value the form holds that no kind draws: the page gives its editor. Compared as it is.
state::FormField hiddenField(const QString &key)
{
    return state::textField(key, QString()).untrimmed();
}

// A section's field: its value is the section's list, compared by its signature, written as the
// body's member of its write.
state::FormField sectionField(const QString &key, state::FieldRead read, state::FieldWrite write)
{
    return state::selectField(key, QString(), {})
        .readWith(std::move(read))
        .writeWith(std::move(write));
}

// The members the service takes as null, kept so through the typed request of each entry.
template<typename Entry>
void keepNulls(QList<Entry> &entries, const boost::json::object &member, const char *list)
{
    // The list is the array inside the member, not the member's own name in the body. A name that
    // is not there returns without a sign, and the nulls are then not recorded.
    const auto *array = member.if_contains(list);
    if (!array || !array->is_array())
        return;
    const boost::json::array &items = array->get_array();
    // Entries and JSON items are paired by position, so the typed list must keep the array's
    // order. For items [{"a":1},{"b":null}] the second entry gets "b" in explicitNulls and the
    // first gets nothing. An item that is no object is passed over, but still takes up its
    // position.
    for (qsizetype i = 0; i < entries.size() && std::size_t(i) < items.size(); ++i) {
        if (!items[std::size_t(i)].is_object())
            continue;
        for (const auto &field : items[std::size_t(i)].get_object())
            if (field.value().is_null())
                entries[i].explicitNulls.append(QString::fromUtf8(
                    field.key().data(), static_cast<qsizetype>(field.key().size())));
    }
}

const QStringList &basicKeys()
{
    // The fields whose edit makes finishBody send the item. A new basic field belongs here as well
    // as in studioItemOf and studioItemValues; left out here, an edit of it alone would send no
    // item.
    static const QStringList keys{studioKeys::name, studioKeys::description, studioKeys::category,
                                  studioKeys::active};
    return keys;
}

} // namespace

StudioSizes studioSizes(GridBlocks blocks, QMap<QString, QString> savedRecipes, bool linked,
                        qint64 seed, RecipeSigKeeper *keeper)
{
    StudioSizes sizes;
    sizes.seed = seed;
    // The signature and the dirty columns are worked out before the blocks are moved away below.
    // Equality looks at these two and the seed, never at the blocks, so changing the blocks of a
    // finished value without coming through here would make it compare as unchanged.
    sizes.sig = sizesSig(blocks);
    sizes.dirtyRecipes
        = keeper ? keeper->dirtyKeys(blocks, savedRecipes) : recipeDirtyKeys(blocks, savedRecipes);
    sizes.blocks = std::move(blocks);
    sizes.savedRecipes = std::move(savedRecipes);
    sizes.linked = linked;
    return sizes;
}

StudioSteps studioSteps(QList<StepDraft> steps, qint64 seed)
{
    StudioSteps out;
    out.seed = seed;
    // Taken before the move, which leaves the parameter without its steps; the modifiers and
    // options below keep the same order.
    out.sig = stepsSig(steps);
    out.steps = std::move(steps);
    return out;
}

StudioModifiers studioModifiers(QList<AttachDraft> drafts, qint64 seed)
{
    StudioModifiers out;
    out.seed = seed;
    out.sig = modifiersSig(drafts);
    out.drafts = std::move(drafts);
    return out;
}

StudioOptions studioOptions(QList<OptionRow> rows, qint64 seed)
{
    StudioOptions out;
    out.seed = seed;
    out.sig = optionsSig(rows);
    out.rows = std::move(rows);
    return out;
}

state::FormSpec studioForm()
{
    state::FormSpec spec;
    spec.patch = true;
    spec.fields = {
        // The basics go as one PATCH, whole (below).
        // The studio's page is as wide as the window: its names pair from the window's 640.
        menuNamesField().notSent().sideBySideFrom(0),
        state::bilingualField(studioKeys::description, QStringLiteral("common.description"))
            .readWith([](const boost::json::object &record) -> QVariant {
                // The text is a pair, English first and Arabic second, and studioItemOf takes it
                // apart by those positions.
                const auto *translations = record.if_contains("description_translations");
                return QStringList{textOf(record.if_contains("description")),
                                   translations ? state::arOf(*translations) : QString()};
            })
            .notSent(),
        state::providerSelectField(studioKeys::category, QStringLiteral("common.category"))
            .readWith([](const boost::json::object &record) -> QVariant {
                return textOf(record.if_contains("category_id"));
            })
            .notSent(),
        state::switchField(studioKeys::active, QStringLiteral("common.active"))
            .hint(QStringLiteral("menu.studio.basics.activeHint"))
            .startingAt(true)
            .notSent(),
        hiddenField(studioKeys::storedDescriptionAr)
            .readWith([](const boost::json::object &record) -> QVariant {
                // While the stored text is unknown this gives a null value, not an empty string:
                // studioItemOf then leaves savedDescriptionAr unset, whereas an empty string would
                // claim that the item was read and has no Arabic description.
                const auto *stored = record.if_contains("stored_description_ar");
                return stored && stored->is_string() ? QVariant(textOf(stored)) : QVariant();
            })
            .notSent(),
        hiddenField(studioKeys::image)
            .readWith([](const boost::json::object &) -> QVariant {
                // The record is not consulted: a stage read from any record starts with nothing
                // picked and nothing removed.
                return QVariant::fromValue(StudioImageStage{});
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // Only a pick is written here. A removal alone adds no "image" member and travels
                // in the item's PATCH through finishBody.
                const StudioImageStage stage = held<StudioImageStage>(value);
                if (!stage.pick)
                    return;
                boost::json::object file;
                file["name"] = stage.pick->name.toStdString();
                file["content_type"] = stage.pick->mimeType.toStdString();
                // JSON strings hold text, so the raw bytes go as base64, which takes four
                // characters for every three bytes.
                file["bytes"] = stage.pick->bytes.toBase64().toStdString();
                body["image"] = std::move(file);
            }),
        sectionField(
            studioKeys::sizes,
            [](const boost::json::object &record) -> QVariant {
                const api::StudioAggregate answer = answerOf(record);
                GridBlocks blocks = toSizeBlocks(answer);
                // The baseline comes from the same blocks the value starts with, and has to be
                // taken before they are moved into studioSizes. Later edits are measured against
                // it.
                QMap<QString, QString> saved = recipeSigs(blocks);
                return QVariant::fromValue(studioSizes(std::move(blocks), std::move(saved),
                                                       answer.recipeSourceItemId.has_value(),
                                                       seedOf(record)));
            },
            [](boost::json::object &body, const QVariant &value) {
                const StudioSizes sizes = held<StudioSizes>(value);
                boost::json::object member = sizesPayload(sizes.blocks).toJson();
                // The recipes to write once the sizes have their ids, by their trimmed label:
                // every new column and every one whose recipe changed.
                boost::json::array recipes;
                // For a linked item the loop is skipped, and "recipes" is still written, as an
                // empty array.
                if (!sizes.linked)
                    for (const GridBlockPtr &block : sizes.blocks) {
                        // Skips a column only when it has an id and its recipe is unchanged. With
                        // S stored and untouched, M stored and edited, and L new without an id,
                        // the recipes of M and L are written.
                        if (block->id && !sizes.dirtyRecipes.contains(block->key))
                            continue;
                        boost::json::object recipe = recipePayload(block->lines).toJson();
                        recipe["label"] = block->label.trimmed().toStdString();
                        recipes.push_back(std::move(recipe));
                    }
                member["recipes"] = std::move(recipes);
                body["sizes"] = std::move(member);
            }),
        sectionField(
            studioKeys::steps,
            [](const boost::json::object &record) -> QVariant {
                // The presets are needed beside the answer because a preset step's draft holds a
                // note only where it differs from the preset's own.
                return QVariant::fromValue(
                    studioSteps(toStepDrafts(answerOf(record), presetsOf(record)), seedOf(record)));
            },
            [](boost::json::object &body, const QVariant &value) {
                body["steps"] = stepsPayload(held<StudioSteps>(value).steps).toJson();
            }),
        sectionField(
            studioKeys::modifiers,
            [](const boost::json::object &record) -> QVariant {
                return QVariant::fromValue(
                    studioModifiers(toAttachDrafts(answerOf(record)), seedOf(record)));
            },
            [](boost::json::object &body, const QVariant &value) {
                body["modifier_groups"]
                    = modifiersPayload(held<StudioModifiers>(value).drafts).toJson();
            }),
        sectionField(
            studioKeys::options,
            [](const boost::json::object &record) -> QVariant {
                return QVariant::fromValue(
                    studioOptions(toOptionRows(answerOf(record)), seedOf(record)));
            },
            [](boost::json::object &body, const QVariant &value) {
                body["options"] = optionsPayload(held<StudioOptions>(value).rows).toJson();
            }),
    };
    // The basics are one PATCH of the whole item, sent when one changed or the picture is removed.
    spec.finishBody = [](boost::json::object &body, const state::FormDraft &draft) {
        // Removing the picture is no basic field but goes in the same PATCH, so it counts as a
        // change by itself. With only a removal staged the body gets "item" with the basics as
        // they stand; with only a new pick and no removal it gets no "item" from here.
        const bool remove = held<StudioImageStage>(draft.value(studioKeys::image)).remove;
        bool changed = remove;
        for (const QString &key : basicKeys())
            changed = changed || draft.dirty(key);
        if (changed)
            body["item"] = itemPayload(studioItemOf(draft), remove).toJson();
    };
    return spec;
}

boost::json::object studioRecord(const api::StudioAggregate &answer,
                                 const QList<api::RecipeStepPreset> &presets,
                                 const std::optional<QString> &storedDescriptionAr, qint64 seed)
{
    boost::json::object record = answer.toJson();
    record["studio_seed"] = seed;
    // The form needs an Arabic text to show even while the stored one is unknown, so the two cases
    // differ only in the next member. Unknown gives {"ar": ""} and no "stored_description_ar";
    // known but empty gives the same object and "stored_description_ar" as "".
    record["description_translations"] = arabic(storedDescriptionAr.value_or(QString()));
    if (storedDescriptionAr)
        record["stored_description_ar"] = storedDescriptionAr->toStdString();
    boost::json::array held;
    for (const api::RecipeStepPreset &preset : presets)
        held.push_back(preset.toJson());
    record["step_presets"] = std::move(held);
    return record;
}

QVariantMap studioItemValues(const ItemDraft &item)
{
    // The shapes mirror what studioItemOf reads back: pairs for the two texts, a string and a
    // flag. The draft's savedDescriptionAr is not among the values, so handing in a draft does not
    // carry it over.
    return {
        {studioKeys::name, QStringList{item.name, item.nameAr}},
        {studioKeys::description, QStringList{item.description, item.descriptionAr}},
        {studioKeys::category, item.categoryId},
        {studioKeys::active, item.isActive},
    };
}

ItemDraft studioItemOf(const state::FormDraft &form)
{
    ItemDraft item;
    const QStringList names = form.value(studioKeys::name).toStringList();
    const QStringList descriptions = form.value(studioKeys::description).toStringList();
    // value() gives an empty string past the end of the list, so an unset or short pair yields
    // empty texts instead of an out-of-range access.
    item.name = names.value(0);
    item.nameAr = names.value(1);
    item.description = descriptions.value(0);
    item.descriptionAr = descriptions.value(1);
    item.categoryId = form.text(studioKeys::category);
    item.isActive = form.flag(studioKeys::active);
    const QVariant stored = form.value(studioKeys::storedDescriptionAr);
    if (!stored.isNull())
        item.savedDescriptionAr = stored.toString();
    return item;
}

api::UpdateMenuItemRequest studioItemRequest(const boost::json::object &member)
{
    // The nulls are gathered from the JSON itself after parsing: {"name":"Tea","category_id":null}
    // adds "category_id" to explicitNulls, while a member that is absent adds nothing.
    api::UpdateMenuItemRequest request = api::UpdateMenuItemRequest::fromJson(member);
    for (const auto &field : member)
        if (field.value().is_null())
            request.explicitNulls.append(
                QString::fromUtf8(field.key().data(), static_cast<qsizetype>(field.key().size())));
    return request;
}

api::PutSizesRequest studioSizesRequest(const boost::json::object &member)
{
    // Works on a copy because "recipes" is the form's own addition beside the sizes and no part of
    // this request; those recipes are written once the sizes have their ids.
    boost::json::object sizes = member;
    sizes.erase("recipes");
    api::PutSizesRequest request = api::PutSizesRequest::fromJson(sizes);
    keepNulls(request.sizes, sizes, "sizes");
    return request;
}

api::PutRecipeStepsRequest studioStepsRequest(const boost::json::object &member)
{
    api::PutRecipeStepsRequest request = api::PutRecipeStepsRequest::fromJson(member);
    keepNulls(request.steps, member, "steps");
    return request;
}

api::PutModifierGroupsRequest studioModifiersRequest(const boost::json::object &member)
{
    api::PutModifierGroupsRequest request = api::PutModifierGroupsRequest::fromJson(member);
    // The inner array is called "groups", although the body holds this member as
    // "modifier_groups".
    keepNulls(request.groups, member, "groups");
    return request;
}

api::PutItemOptionsRequest studioOptionsRequest(const boost::json::object &member)
{
    api::PutItemOptionsRequest request = api::PutItemOptionsRequest::fromJson(member);
    keepNulls(request.options, member, "options");
    return request;
}

} // namespace velto::menu
