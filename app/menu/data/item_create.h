// A new menu item as the item dialog holds it (names, category, sizes with prices, a recipe per
// size, a picture and the add-ons it offers), its checks, the add-on picker's grouping and the
// attachments the picked add-ons become, and the save: create, sizes, one recipe per size, the
// picture, the add-on groups. A save that stops part way keeps what it wrote in its progress, so
// saving again goes on from the failed call and never creates the item twice.
#pragma once

#include "menu/data/recipe_model.h"

#include "api/client/menu_addons.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "api/client/menu_studio.h"

#include "platform/provider_container.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <boost/json/object.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::menu {

namespace newItemKeys {
inline constexpr state::FormKey<QStringList> description{"description"};
inline constexpr state::FormKey<QString> category_id{"category_id"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace newItemKeys

inline const QString kOneSizeLabel = QStringLiteral("one_size");

// One size as typed; the key stays with the row for its life.
struct ItemSizeRow
{
    int key = 0;
    QString label;
    QString price; // pounds as typed
};

// One price for the whole item: a single row labelled "one_size".
[[nodiscard]] bool isSinglePrice(const QList<ItemSizeRow> &rows);
// The labels of the rows that have one, in order without repeats; "one_size" when none has.
[[nodiscard]] QStringList itemRecipeSizes(const QList<ItemSizeRow> &rows);

// The item's own fields as one declared form: the names and descriptions in both languages,
// the category (required; opened from a category's page, that one) and whether it is active. The
// sizes, recipe, picture and add-ons are the dialog's own rows.
// `editing`: a stored item's, which a focus would count as touched and keep from a newer record;
// a new one takes the keyboard in its name.
[[nodiscard]] state::FormSpec newItemForm(const std::optional<QString> &category = std::nullopt,
                                          bool editing = false);

// What a save would refuse in the sizes, as text keys.
struct ItemFormProblems
{
    std::optional<QString> sizes;
    QHash<int, QString> labels; // by row key
    QHash<int, QString> prices; // by row key
    [[nodiscard]] bool empty() const { return !sizes && labels.isEmpty() && prices.isEmpty(); }
};

// The add-ons of one type as the picker lists them.
struct AddonPickerGroup
{
    QString type;
    QList<api::AddonItem> addons;
};

// The add-ons whose name, or name in the language, holds the trimmed search (case folded),
// grouped by type in the order each type first comes.
[[nodiscard]] QList<AddonPickerGroup> addonPickerGroups(const QList<api::AddonItem> &addons,
                                                        const QString &search,
                                                        const QString &language);
// The picked add-ons per type (types in the order of their first pick), each type in the group
// whose legacy add-on type (else name) it is, sorted by the type's place; a type without a group
// is left out and keeps its place.
[[nodiscard]] QList<api::GroupAttachInput> addonAttachments(const QStringList &selected,
                                                            const QList<api::AddonItem> &addons,
                                                            const QList<api::GroupOut> &groups);
// The ids sorted by code unit and joined with ",".
[[nodiscard]] QString selectionKey(QStringList ids);
// The group of that legacy add-on type in the language, else the type made readable.
[[nodiscard]] QString addonTypeTitle(const QString &type, const QList<api::GroupOut> &groups,
                                     const QString &language);

// The picked picture; a new pick gets a new serial, so a picture already sent is not sent again.
struct PickedImage
{
    int serial = 0;
    QByteArray bytes;
    QString name;
    QString mimeType;
};

struct NewMenuItem
{
    QString orgId;
    QString name;
    QString nameAr;
    QString description;
    QString descriptionAr;
    std::optional<QString> categoryId;
    bool active = true;
    QList<ItemSizeRow> sizes;
    QList<CleanRow> recipe;
    std::optional<PickedImage> image;
    bool removeImage = false;   // editing: the stored picture goes, unless one is picked
    QStringList addonIds;       // in the order picked
    bool addonsTouched = false; // the picked set differs from the one the dialog opened with
    // Editing: the stored translations the Arabic texts go back into, and the stored inactive
    // sizes, hidden, sent back unchanged after the shown ones (the sizes call deletes every size
    // it does not list, with its recipe).
    api::JsonObject nameTranslations;
    api::JsonObject descriptionTranslations;
    QList<api::ItemSize> hiddenSizes;
    // Read when the save starts.
    QList<api::AddonItem> addonCatalog;
    QList<api::GroupOut> groups;
};

// The item as the dialog's form and rows hold it.
[[nodiscard]] NewMenuItem newItemOf(const QVariantMap &form, NewMenuItem rows);

// The price of the rows' size of that label through the native unit-price rule (no branch
// prices, every row active).
[[nodiscard]] std::optional<api::Piastres> itemSizePrice(
    const QList<ItemSizeRow> &rows, const QString &label,
    const std::function<std::optional<qint64>(const QString &json, const QString &label)> &rule);

[[nodiscard]] ItemFormProblems checkNewMenuItem(const NewMenuItem &item);

enum class ItemSaveStep { Create, Sizes, Recipe, Image, Addons };

// The call a save stopped at; what came before it is stored.
class ItemSaveError : public std::runtime_error
{
public:
    ItemSaveError(ItemSaveStep step, QString sizeLabel, std::exception_ptr cause);
    [[nodiscard]] ItemSaveStep step() const { return m_step; }
    [[nodiscard]] const QString &sizeLabel() const { return m_sizeLabel; }
    [[nodiscard]] std::exception_ptr cause() const { return m_cause; }

private:
    ItemSaveStep m_step;
    QString m_sizeLabel;
    std::exception_ptr m_cause;
};

// What a save has written so far; each call is made again only when what it would send changed.
struct ItemSaveProgress
{
    struct Basics
    {
        QString name;
        QString nameAr;
        QString description;
        QString descriptionAr;
        QString categoryId;
        api::Piastres basePrice;
        bool active = true;
        bool imageRemoved = false;
        bool operator==(const Basics &) const = default;
    };
    std::optional<QString> itemId;
    std::optional<Basics> basics;
    std::optional<QList<std::pair<QString, api::Piastres>>> sizesSent;
    QList<api::SizeOut> sizes;           // as the sizes call answered them
    QHash<QString, QString> recipesSent; // size id → the lines sent
    std::optional<int> imageSent;
    std::optional<QString> addonsSent;
};

// The stored item as the dialog edits it: its own fields as newItemForm's record, the active
// sizes as rows (their keys from `nextKey`), the inactive ones hidden, the add-ons it offers and
// the stored translations; the recipe is the dialog's, once the catalogue gives its yields.
struct StoredItemSeed
{
    boost::json::object record;
    NewMenuItem rows;
};
[[nodiscard]] StoredItemSeed seedStoredItem(const api::MenuItemFull &record,
                                            const std::function<int()> &nextKey);
// The stored recipe lines, each in its size.
[[nodiscard]] QList<RecipeRowInit> storedRecipeRows(const api::MenuItemFull &record);
// What a save of the unchanged stored item would send, as already written: each call goes only
// once what it sends differs. `recipe`: the stored lines as the builder reports them.
[[nodiscard]] std::shared_ptr<ItemSaveProgress> storedItemProgress(const api::MenuItemFull &record,
                                                                   const NewMenuItem &seeded,
                                                                   const QList<CleanRow> &recipe);
// The recipe of each saved size as `progress` holds it sent.
void markRecipesSent(ItemSaveProgress &progress, const QList<CleanRow> &recipe);

// Writes the item through `api` (the form host's, whose writes carry their keys) and ends with
// the catalogue's and recipes' refresh. Throws ItemSaveError for a refused call, after refreshing
// the catalogue when the item exists by then.
[[nodiscard]] QCoro::Task<void> saveNewMenuItem(platform::ProviderContainer &container,
                                                std::shared_ptr<api::DashboardApi> api,
                                                NewMenuItem item,
                                                std::shared_ptr<ItemSaveProgress> progress);

} // namespace velto::menu
