/*
 * Checks, seeds and saves the menu item dialog, for a new item and a stored one alike. A save runs
 * as create, patch of the basics, sizes, recipes, image, then add-ons. Each step is noted in a
 * shared progress object once its call succeeds, and a later run with the same object skips what
 * was already sent. Editing a stored item uses the same path: the progress is filled in advance
 * from the record, so only differences go out. The comparisons work only while the seeding and the
 * saving build names, prices and recipe texts in the same way.
 */
#include "menu/data/item_create.h"

#include "menu/data/category_form.h"
#include "menu/data/menu_queries.h"
#include "menu/data/price_text.h"
#include "menu/data/pricing_model.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/uploads.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"

#include <QSet>

#include <algorithm>

namespace velto::menu {

namespace {

const QString kRequired = QStringLiteral("common.requiredField");

// For the create only, where there are no older translations to keep; a patch goes through
// withArabic instead.
std::optional<api::JsonObject> arTranslations(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return api::JsonObject{{"ar", text.toStdString()}};
}

// The stored translations with "ar" set, or removed when the Arabic text is empty: a patch
// without the key, or with an empty object, would leave the old text.
api::JsonObject withArabic(api::JsonObject translations, const QString &text)
{
    // Other languages stay: {"ar", "fr"} with an empty text becomes {"fr"}.
    if (text.isEmpty())
        translations.erase("ar");
    else
        translations["ar"] = text.toStdString();
    return translations;
}

QList<api::ItemSize> storedSizesOf(const api::MenuItemFull &record)
{
    // allSizes, when present, brings the inactive sizes too; callers tell them apart by isActive.
    return record.allSizes ? *record.allSizes : record.sizes;
}

ItemSaveProgress::Basics basicsOf(const NewMenuItem &item, const QList<api::Piastres> &prices)
{
    ItemSaveProgress::Basics basics;
    basics.name = item.name;
    basics.nameAr = item.nameAr;
    basics.description = item.description;
    basics.descriptionAr = item.descriptionAr;
    basics.categoryId = item.categoryId.value_or(QString());
    // The base price is the lowest size price: 50 and 35 give 35. Without sizes it is the default
    // amount, since min_element of an empty list must not be dereferenced.
    basics.basePrice
        = prices.isEmpty() ? api::Piastres() : *std::min_element(prices.begin(), prices.end());
    basics.active = item.active;
    // A newly chosen image cancels the removal, as the upload step follows.
    basics.imageRemoved = item.removeImage && !item.image;
    return basics;
}

QList<api::Piastres> rowPrices(const QList<ItemSizeRow> &rows)
{
    QList<api::Piastres> prices;
    // One entry per row, even when the text does not read, because the save pairs prices[i] with
    // item.sizes[i]. Dropping a row here would shift the later prices onto the wrong sizes.
    for (const ItemSizeRow &row : rows)
        prices << readPrice(row.price).amount().value_or(api::Piastres());
    return prices;
}

QString recipeLinesText(const QList<api::RecipeLineInput> &lines)
{
    // A text used only to compare recipes, such as "i1|2|g;". It keeps the line order, so
    // reordered lines count as a change.
    QString out;
    for (const api::RecipeLineInput &line : lines) {
        out += line.ingredientId + QLatin1Char('|') + state::jsNumberText(line.quantity)
               + QLatin1Char('|') + line.unit + QLatin1Char(';');
    }
    return out;
}

QString attachmentsText(const QList<api::GroupAttachInput> &groups)
{
    QString out;
    for (const api::GroupAttachInput &group : groups) {
        // Also for comparing: group g1 with options a and b at sort 0 reads "g1:a,b:0;".
        out += group.groupId + QLatin1Char(':')
               + group.includedOptionIds.value_or(QList<QString>()).join(QLatin1Char(','))
               + QLatin1Char(':') + QString::number(group.sort.value_or(0)) + QLatin1Char(';');
    }
    return out;
}

// The step's call, its failure carried as the step that failed.
template<typename T> QCoro::Task<T> step(ItemSaveStep which, QString sizeLabel, QCoro::Task<T> call)
{
    try {
        co_return co_await std::move(call);
    } catch (...) {
        // The original exception is kept inside, so a caller can still learn the cause as well as
        // the step and the size.
        throw ItemSaveError(which, std::move(sizeLabel), std::current_exception());
    }
}

} // namespace

bool isSinglePrice(const QList<ItemSizeRow> &rows)
{
    // One row alone is not enough: a single size with a label of its own is still shown as a sized
    // item.
    return rows.size() == 1 && rows.first().label == kOneSizeLabel;
}

QStringList itemRecipeSizes(const QList<ItemSizeRow> &rows)
{
    QStringList labels;
    for (const ItemSizeRow &row : rows) {
        // Empty labels and repeats are passed over, so Small, Small and an unnamed row give just
        // Small.
        if (!row.label.isEmpty() && !labels.contains(row.label))
            labels << row.label;
    }
    // The list is never empty, so a recipe can be written before a size has been named.
    if (labels.isEmpty())
        labels << kOneSizeLabel;
    return labels;
}

std::optional<api::Piastres> itemSizePrice(
    const QList<ItemSizeRow> &rows, const QString &label,
    const std::function<std::optional<qint64>(const QString &json, const QString &label)> &rule)
{
    QList<UnitPriceRow> entries;
    // A price that does not read stays absent here, unlike in rowPrices, where it becomes the
    // default amount.
    for (const ItemSizeRow &row : rows)
        entries.append(UnitPriceRow{std::nullopt, true, row.label, readPrice(row.price).amount()});
    return unitPrice(entries, label, rule);
}

state::FormSpec newItemForm(const std::optional<QString> &category, bool editing)
{
    // The first field takes the focus only for a new item.
    state::FormField names = menuNamesField();
    if (!editing)
        names.focusedFirst();
    state::FormSpec spec;
    spec.fields = {
        names,
        state::bilingualField(newItemKeys::description, QStringLiteral("common.description")),
        state::providerSelectField(newItemKeys::category_id, QStringLiteral("common.category"))
            .required()
            .startingAt(category.value_or(QString())),
        state::switchField(newItemKeys::is_active, QStringLiteral("common.active"))
            .startingAt(true),
    };
    return spec;
}

NewMenuItem newItemOf(const QVariantMap &form, NewMenuItem rows)
{
    // The bilingual fields hold the main text first and the Arabic second; value() gives an empty
    // string when either is missing.
    const QStringList names = form.value(QStringLiteral("name")).toStringList();
    const QStringList descriptions = form.value(newItemKeys::description.name()).toStringList();
    // Sent without the white space around them, as the other menu dialogs send names.
    rows.name = names.value(0).trimmed();
    rows.nameAr = names.value(1).trimmed();
    rows.description = descriptions.value(0).trimmed();
    rows.descriptionAr = descriptions.value(1).trimmed();
    // Only the form's own fields are overwritten; sizes, recipe, image and add-ons pass through
    // from `rows`.
    const QString category = form.value(newItemKeys::category_id.name()).toString();
    rows.categoryId = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
    rows.active = form.value(newItemKeys::is_active.name(), true).toBool();
    return rows;
}

ItemFormProblems checkNewMenuItem(const NewMenuItem &item)
{
    ItemFormProblems problems;
    if (item.sizes.isEmpty())
        problems.sizes = QStringLiteral("menu.needsOneSize");
    // Labels are compared trimmed and with their case: "Large" and " Large " clash, "large" does
    // not. In a clash the later row gets the message, and a row clashing with a hidden size gets
    // it too.
    QSet<QString> seen;
    // A hidden inactive size keeps its label.
    for (const api::ItemSize &hidden : item.hiddenSizes)
        seen.insert(hidden.label.trimmed());
    for (const ItemSizeRow &row : item.sizes) {
        const QString label = row.label.trimmed();
        if (label.isEmpty())
            problems.labels.insert(row.key, kRequired);
        // Two sizes of one label would share one recipe and one price on the till.
        else if (seen.contains(label))
            problems.labels.insert(row.key, QStringLiteral("menu.sizeLabelTaken"));
        // An empty label is recorded too, but harmlessly: the test for empty comes first, so a
        // second unnamed row is told it is required, not taken.
        seen.insert(label);
        // An empty price would go out as a free size.
        if (const std::optional<QString> refused = priceRefusalKey(row.price))
            problems.prices.insert(row.key, *refused);
    }
    return problems;
}

QList<AddonPickerGroup> addonPickerGroups(const QList<api::AddonItem> &addons,
                                          const QString &search, const QString &language)
{
    // An empty search keeps all add-ons. Otherwise a match in the stored name or in the shown
    // translation is enough, without regard to case.
    const QString query = search.trimmed().toLower();
    QList<AddonPickerGroup> groups;
    for (const api::AddonItem &addon : addons) {
        if (!query.isEmpty() && !addon.name.toLower().contains(query)
            && !state::translatedName(addon.name, addon.nameTranslations, language)
                    .toLower()
                    .contains(query))
            continue;
        auto found = std::find_if(groups.begin(), groups.end(), [&](const AddonPickerGroup &g) {
            return g.type == addon.addonType;
        });
        if (found == groups.end()) {
            groups.append(AddonPickerGroup{addon.addonType, {}});
            // append() may move the list's storage, so the iterator from find_if is taken anew
            // before it is used.
            found = std::prev(groups.end());
        }
        found->addons.append(addon);
    }
    // Groups stand in the order their types first appear among the matching add-ons.
    return groups;
}

QList<api::GroupAttachInput> addonAttachments(const QStringList &selected,
                                              const QList<api::AddonItem> &addons,
                                              const QList<api::GroupOut> &groups)
{
    QHash<QString, QString> typeOf;
    for (const api::AddonItem &addon : addons)
        typeOf.insert(addon.id, addon.addonType);
    QHash<QString, QString> groupOf;
    // A group without a legacy type is found by its name. If two groups give the same key, the
    // later one replaces the earlier.
    for (const api::GroupOut &group : groups)
        groupOf.insert(group.legacyAddonType.value_or(group.name), group.id);
    QStringList types;
    QHash<QString, QList<QString>> picked;
    for (const QString &id : selected) {
        const auto type = typeOf.find(id);
        // A ticked id that the catalogue does not hold has no known type and is left out.
        if (type == typeOf.end())
            continue;
        // Types keep the order in which they were first ticked, which a hash alone would lose;
        // that order becomes the sort.
        if (!picked.contains(*type))
            types << *type;
        picked[*type].append(id);
    }
    QList<api::GroupAttachInput> out;
    for (qsizetype place = 0; place < types.size(); ++place) {
        const auto group = groupOf.find(types[place]);
        if (group == groupOf.end())
            continue;
        api::GroupAttachInput input;
        input.groupId = *group;
        input.includedOptionIds = picked.value(types[place]);
        // The sort is the type's place, not the count sent: if the second of three types has no
        // group, the other two go out with 0 and 2.
        input.sort = place;
        out.append(std::move(input));
    }
    return out;
}

QString selectionKey(QStringList ids)
{
    // Sorted first, so the same ticks made in another order give the same key: b, a and a, b both
    // read "a,b".
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char(','));
}

QString addonTypeTitle(const QString &type, const QList<api::GroupOut> &groups,
                       const QString &language)
{
    for (const api::GroupOut &group : groups) {
        // A group with no legacy type never matches here, so its name alone does not give the
        // title; such a type falls back to the readable form of its own key.
        if (group.legacyAddonType == type)
            return state::translatedName(group.name, group.nameTranslations, language);
    }
    return state::humanizeAddonType(type);
}

StoredItemSeed seedStoredItem(const api::MenuItemFull &record, const std::function<int()> &nextKey)
{
    StoredItemSeed seed;
    boost::json::object &form = seed.record;
    // The form gets the stored text untouched, while the rows below get it trimmed, as newItemOf
    // trims it. An unedited form therefore compares equal to the seed even if the stored name has
    // spaces around it.
    form["name"] = record.name.toStdString();
    form["name_translations"] = record.nameTranslations;
    form["description"] = record.description.value_or(QString()).toStdString();
    // The bilingual field reads its Arabic under "translations".
    form["translations"] = record.descriptionTranslations;
    form["category_id"] = record.categoryId ? boost::json::value(record.categoryId->toStdString())
                                            : boost::json::value(nullptr);
    form["is_active"] = record.isActive;

    NewMenuItem &rows = seed.rows;
    rows.orgId = record.orgId;
    rows.name = record.name.trimmed();
    rows.nameAr = state::arOf(boost::json::value(record.nameTranslations)).trimmed();
    rows.description = record.description.value_or(QString()).trimmed();
    rows.descriptionAr = state::arOf(boost::json::value(record.descriptionTranslations)).trimmed();
    rows.categoryId = record.categoryId;
    rows.active = record.isActive;
    // The full translations are kept beside the Arabic text so that a patch can send the other
    // languages back.
    rows.nameTranslations = record.nameTranslations;
    rows.descriptionTranslations = record.descriptionTranslations;
    for (const api::ItemSize &size : storedSizesOf(record)) {
        // Inactive sizes go to hiddenSizes, from where the label check and the save read them.
        if (size.isActive)
            rows.sizes << ItemSizeRow{nextKey(), size.label, state::egpText(size.priceOverride)};
        else
            rows.hiddenSizes << size;
    }
    // An item whose every size is off still shows one to price.
    if (rows.sizes.isEmpty())
        rows.sizes << ItemSizeRow{nextKey(), kOneSizeLabel, state::egpText(record.basePrice)};
    rows.addonIds = record.allowedAddonIds;
    return seed;
}

QList<RecipeRowInit> storedRecipeRows(const api::MenuItemFull &record)
{
    QList<RecipeRowInit> rows;
    for (const api::MenuItemRecipe &line : record.recipes)
        rows << RecipeRowInit{line.sizeLabel, line.orgIngredientId, line.ingredientName,
                              line.ingredientUnit, line.quantityUsed};
    return rows;
}

std::shared_ptr<ItemSaveProgress> storedItemProgress(const api::MenuItemFull &record,
                                                     const NewMenuItem &seeded,
                                                     const QList<CleanRow> &recipe)
{
    auto progress = std::make_shared<ItemSaveProgress>();
    // With an id set, the save skips the create and goes straight to comparing.
    progress->itemId = record.id;
    // The stored fields as the dialog reads them, so an untouched one is not patched.
    ItemSaveProgress::Basics basics = basicsOf(seeded, rowPrices(seeded.sizes));
    // The stored base price replaces the computed one. If the record holds 40 while its sizes cost
    // 50 and 60, the save computes 50, sees a difference and patches it.
    basics.basePrice = record.basePrice;
    progress->basics = basics;
    QList<std::pair<QString, api::Piastres>> sent;
    // Prices are read back from the row text, as the save does, so an untouched row compares
    // equal.
    for (const ItemSizeRow &row : seeded.sizes)
        sent.append({row.label, readPrice(row.price).amount().value_or(api::Piastres())});
    const QList<api::ItemSize> stored = storedSizesOf(record);
    // Only when the rows are the stored active sizes: a placeholder row is no stored size.
    qsizetype active = 0;
    for (const api::ItemSize &size : stored)
        active += size.isActive ? 1 : 0;
    // With all sizes off, active is 0 but the placeholder makes one row, so nothing is noted as
    // sent and the save puts the sizes.
    if (active == seeded.sizes.size())
        progress->sizesSent = sent;
    qint64 sort = 0;
    for (const api::ItemSize &size : stored) {
        api::SizeOut out;
        out.id = size.id;
        out.isActive = size.isActive;
        out.label = size.label;
        out.price = size.priceOverride;
        // Numbered over active and inactive sizes together, in stored order.
        out.sort = sort++;
        progress->sizes << out;
    }
    // Must follow the loop above: it walks progress->sizes and would note nothing if they were
    // still empty.
    markRecipesSent(*progress, recipe);
    return progress;
}

void markRecipesSent(ItemSaveProgress &progress, const QList<CleanRow> &recipe)
{
    for (const api::SizeOut &size : progress.sizes) {
        QList<api::RecipeLineInput> lines;
        for (const CleanRow &row : recipe) {
            // The same filter as in the save, so that both sides build the same text from the same
            // rows.
            if (row.sizeLabel == size.label && row.orgIngredientId)
                lines.append(api::RecipeLineInput{*row.orgIngredientId, row.quantityUsed,
                                                  row.ingredientUnit});
        }
        // A size without lines is noted with an empty text, which counts as sent; its empty recipe
        // is not put again.
        progress.recipesSent.insert(size.id, recipeLinesText(lines));
    }
}

// The text of what() is fixed and names no cause; the step, the size label and the cause are
// carried as members. The label is filled only for recipe steps and is empty for the others.
ItemSaveError::ItemSaveError(ItemSaveStep step, QString sizeLabel, std::exception_ptr cause)
    : std::runtime_error("cannot save the menu item")
    , m_step(step)
    , m_sizeLabel(std::move(sizeLabel))
    , m_cause(std::move(cause))
{}

QCoro::Task<void> saveNewMenuItem(platform::ProviderContainer &container,
                                  std::shared_ptr<api::DashboardApi> api, NewMenuItem item,
                                  std::shared_ptr<ItemSaveProgress> progress)
{
    // Both markers are made before the first await, and the container is not touched after that.
    // The caller keeps `progress` and passes it again on a retry.
    const state::StaleMarker catalogStale(container, stale::catalog());
    const state::StaleMarker recipesStale(container, stale::recipes());
    const QList<api::Piastres> prices = rowPrices(item.sizes);
    const ItemSaveProgress::Basics basics = basicsOf(item, prices);
    try {
        // Skipped once an id is known, so a retry after a later failure does not create a second
        // item.
        if (!progress->itemId) {
            api::CreateMenuItemRequest create;
            create.basePrice = basics.basePrice;
            create.categoryId = basics.categoryId;
            if (!basics.description.isEmpty())
                create.description = basics.description;
            create.explicitNulls << QStringLiteral("description");
            create.descriptionTranslations = arTranslations(basics.descriptionAr);
            create.name = basics.name;
            create.nameTranslations = arTranslations(basics.nameAr);
            create.orgId = item.orgId;
            const api::MenuItemFull created = co_await step(
                ItemSaveStep::Create, QString(), api->menu().createMenuItem(std::move(create)));
            // Noted before the next call can fail; otherwise a retry would repeat the create.
            progress->itemId = created.id;
            progress->basics = basics;
            // Recorded as active whatever was asked for, so a request for an inactive item differs
            // in the next comparison and is patched to inactive.
            progress->basics->active = true;
        }
        const QString id = *progress->itemId;
        // The create has no active flag, and names typed after a refused call go out too.
        if (progress->basics != basics) {
            // Only fields that differ from the last accepted ones are set; the reference stays
            // valid because progress->basics is replaced only after the patch succeeds.
            const ItemSaveProgress::Basics &sent = *progress->basics;
            api::UpdateMenuItemRequest patch;
            if (sent.name != basics.name)
                patch.name = basics.name;
            if (sent.nameAr != basics.nameAr)
                patch.nameTranslations = withArabic(item.nameTranslations, basics.nameAr);
            if (sent.description != basics.description) {
                if (!basics.description.isEmpty())
                    patch.description = basics.description;
                // A cleared description leaves the value unset and is carried by this entry alone.
                patch.explicitNulls << QStringLiteral("description");
            }
            if (sent.descriptionAr != basics.descriptionAr)
                patch.descriptionTranslations
                    = withArabic(item.descriptionTranslations, basics.descriptionAr);
            if (sent.categoryId != basics.categoryId)
                patch.categoryId = basics.categoryId;
            if (sent.basePrice != basics.basePrice)
                patch.basePrice = basics.basePrice;
            if (sent.active != basics.active)
                patch.isActive = basics.active;
            if (basics.imageRemoved && !sent.imageRemoved)
                patch.explicitNulls << QStringLiteral("image_url");
            (void)co_await step(ItemSaveStep::Create, QString(),
                                api->menu().updateMenuItem(std::move(patch), id));
            // Reached only when the patch succeeded; after a failure the old values stay and the
            // same differences go out again.
            progress->basics = basics;
        }

        QList<std::pair<QString, api::Piastres>> sizes;
        api::PutSizesRequest putSizes;
        for (qsizetype i = 0; i < item.sizes.size(); ++i) {
            // Rows are compared by label, price and order, so moving a row counts as a change just
            // as a new price does.
            sizes.append({item.sizes[i].label, prices[i]});
            api::SizeInput size;
            size.isActive = true;
            size.label = item.sizes[i].label;
            size.price = prices[i];
            size.sort = i;
            putSizes.sizes.append(std::move(size));
        }
        // Left out, a stored inactive size would be deleted with its recipe.
        for (const api::ItemSize &hidden : item.hiddenSizes) {
            api::SizeInput size;
            size.isActive = false;
            size.label = hidden.label;
            size.price = hidden.priceOverride;
            // Hidden sizes come after the shown ones: two shown take 0 and 1, the first hidden one
            // takes 2.
            size.sort = qint64(putSizes.sizes.size());
            putSizes.sizes.append(std::move(size));
        }
        if (progress->sizesSent != sizes) {
            const api::StudioAggregate stored = co_await step(
                ItemSaveStep::Sizes, QString(), api->menu().putSizes(std::move(putSizes), id));
            // The recipes below are addressed by size id, and a new size has its id only from this
            // answer. That is why the sizes go before the recipes.
            progress->sizes = stored.sizes;
            progress->sizesSent = sizes;
        }

        for (const api::SizeOut &size : progress->sizes) {
            // An inactive size is not shown: its stored recipe stays as it is.
            if (!size.isActive)
                continue;
            api::PutRecipeRequest recipe;
            for (const CleanRow &row : item.recipe) {
                // Rows join sizes by exact label, and a row without a catalogue ingredient is not
                // sent.
                if (row.sizeLabel != size.label || !row.orgIngredientId)
                    continue;
                recipe.lines.append(api::RecipeLineInput{*row.orgIngredientId, row.quantityUsed,
                                                         row.ingredientUnit});
            }
            const QString text = recipeLinesText(recipe.lines);
            // Both tests are needed: value() of a missing id is empty too, so without contains() a
            // new size with no lines would look already sent.
            if (progress->recipesSent.contains(size.id)
                && progress->recipesSent.value(size.id) == text)
                continue;
            (void)co_await step(ItemSaveStep::Recipe, size.label,
                                api->menu().putSizeRecipe(std::move(recipe), size.id));
            // Noted size by size: if the third recipe fails, a retry does not put the first two
            // again.
            progress->recipesSent.insert(size.id, text);
        }

        // The serial stands for the chosen image: if the add-ons fail after the upload, a retry
        // finds the same serial and does not upload again.
        if (item.image && progress->imageSent != item.image->serial) {
            api::UploadImageMultipart upload;
            upload.file.filename = item.image->name;
            upload.file.bytes = item.image->bytes;
            upload.file.contentType = item.image->mimeType;
            (void)co_await step(ItemSaveStep::Image, QString(),
                                api->uploads().uploadMenuItemImage(id, std::move(upload)));
            progress->imageSent = item.image->serial;
        }

        // Add-ons the user did not touch send nothing, so the stored attachments stay as they are.
        if (item.addonsTouched) {
            api::PutModifierGroupsRequest attach;
            attach.groups = addonAttachments(item.addonIds, item.addonCatalog, item.groups);
            const QString text = attachmentsText(attach.groups);
            // The text covers groups, options and sorts, so a change in any of them sends the
            // whole list again.
            if (progress->addonsSent != text) {
                (void)co_await step(ItemSaveStep::Addons, QString(),
                                    api->menu().putModifierGroups(std::move(attach), id));
                progress->addonsSent = text;
            }
        }
    } catch (const ItemSaveError &) {
        // The item is there already; the lists show it while the dialog waits for a retry.
        if (progress->itemId)
            catalogStale();
        // Rethrown unchanged, so the caller still sees which step and size failed.
        throw;
    }
    // Reached only when every step has passed or was skipped; the recipe reads are marked here and
    // not on a failure.
    catalogStale();
    recipesStale();
}

} // namespace velto::menu
