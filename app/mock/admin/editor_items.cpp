// The onboarding's item editor when no other area answers it: menu items, their sizes with the
// prices, the modifier groups they attach and their picture. Prices are whole piastres.
#include "mock/admin/editor_backend.h"

#include "mock/response.h"
#include "mock/seed.h"

#include <algorithm>
#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

const QString kItems = QStringLiteral("menu_items");
const QString kSizes = QStringLiteral("item_sizes");
const QString kLinks = QStringLiteral("item_group_links");

// The category of that id (as text) when it is the organisation's; refused otherwise, whatever its
// state.
json::value categoryIdIn(const EditorMenuBackend &backend, const json::value &id,
                         const QString &org)
{
    // The same message answers an unknown category and one of another organisation, so the caller
    // cannot tell which it was.
    const MockRow category = backend.table(QStringLiteral("categories")).find(mockValueText(id));
    if (!category || mockValueText(mockValueOrNull(*category, "org_id")) != org)
        EditorMenuBackend::bad(QStringLiteral("Category not found in this organization"));
    // The stored row's own id is returned, so createItem() saves it in the form the categories
    // table uses rather than as the body wrote it.
    return mockValueOrNull(*category, "id");
}

// The item of the path's parameter, its organisation checked.
json::object &itemOf(EditorMenuBackend &backend, const MockRequest &request, const QString &param)
{
    // The row has to be fetched before the organisation can be checked, because the organisation
    // is read from it. The result refers to the stored row: handlers edit it in place and then
    // call changed() on the table.
    json::object &item = backend.item(request.param(param));
    request.requireSameOrg(mockField(item, "org_id"));
    return item;
}

// The object with the body's entries laid over the row's, when the body gives an object.
void overlay(json::object &row, const json::object &body, std::string_view key)
{
    const json::value *given = body.if_contains(key);
    if (!given || !given->is_object())
        return;
    // Merges entry by entry, so languages the body does not name survive: {"en": "Tea", "ar": "A"}
    // with {"ar": "B"} becomes {"en": "Tea", "ar": "B"}. An entry sent as null is stored as null,
    // not removed.
    json::object merged = objectOf(row, key);
    for (const auto &entry : given->get_object())
        merged[entry.key()] = entry.value();
    row[key] = std::move(merged);
}

MockResponse listItems(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.read");
    MockRowQuery query;
    // An organisation is required here, unlike in the group lists. The category narrows the list
    // only when it is given. Inactive items are listed as well; just those marked deleted are
    // dropped.
    query.filters["org_id"] = jsonString(requiredQueryOrg(request));
    if (const std::optional<QString> category = request.q(QStringLiteral("category_id")))
        query.filters["category_id"] = jsonString(*category);
    query.where = [](const json::object &row) { return mockUnset(row, "deleted_at"); };
    query.sort = QStringLiteral("name");
    return MockResponse::ok(jsonArrayOf(backend.table(kItems).query(query)));
}

MockResponse getItem(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.read");
    return MockResponse::ok(fullOf(backend, itemOf(backend, request, QStringLiteral("id"))));
}

MockResponse createItem(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.create");
    const json::object &body = request.json();
    const bool hasOrg = !mockUnset(body, "org_id");
    const QString org = hasOrg ? mockValueText(body.at("org_id")) : QString();
    // The organisation comes from the body, so it is checked against the caller before anything
    // else in the body is used. A missing one is passed on as nullopt, leaving the decision to
    // requireSameOrg().
    request.requireSameOrg(hasOrg ? std::optional(org) : std::nullopt);
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `name`"));
    const json::value *price = body.if_contains("base_price");
    if (!price || !price->is_number())
        EditorMenuBackend::bad(
            QStringLiteral("Json deserialize error: missing field `base_price`"));
    // Looked up before the row is built, so a category that is refused leaves no item behind.
    const json::value categoryId = categoryIdIn(backend, mockValueOrNull(body, "category_id"), org);
    json::object translations = objectOf(body, "name_translations");
    // The plain name wins over an "en" entry in the body: the name "Latte" with {"en": "Late"} is
    // stored as "Latte" in both places.
    translations["en"] = *name;
    json::object row;
    row["org_id"] = mockValueOrNull(body, "org_id");
    row["category_id"] = categoryId;
    row["name"] = *name;
    row["name_translations"] = std::move(translations);
    row["description"] = mockValueOrNull(body, "description");
    row["description_translations"] = bodyOr(body, "description_translations", json::object{});
    row["image_url"] = mockValueOrNull(body, "image_url");
    row["base_price"] = mockIntOf(price);
    row["is_active"] = true;
    row["deleted_at"] = nullptr;
    row["kind"] = "item";
    const json::object &item = backend.table(kItems).insert(std::move(row));
    // fullOf() reads the sizes, and that read stores the new item's first size at its base price.
    // The item thus has a size as soon as it is created.
    return MockResponse::created(fullOf(backend, item));
}

// Changes the item's own row and answers with that row, not with the full view. The sizes are left
// alone: a base_price set here does not reach them, and the next putSizes() replaces it with the
// lowest active price.
MockResponse updateItem(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = itemOf(backend, request, QStringLiteral("id"));
    const json::object &body = request.json();
    // Called just for its refusal. It runs before the first write, so a bad category leaves the
    // item unchanged.
    if (!mockUnset(body, "category_id"))
        (void)categoryIdIn(backend, body.at("category_id"), mockField(item, "org_id"));
    for (const std::string_view key :
         {"category_id", "name", "description", "base_price", "is_active"})
        if (!mockUnset(body, key))
            item[key] = body.at(key);
    overlay(item, body, "name_translations");
    overlay(item, body, "description_translations");
    // Goes by presence, so an image_url of null takes the picture off, while a body without the
    // key keeps it.
    if (const json::value *image = body.if_contains("image_url"))
        item["image_url"] = *image;
    item["updated_at"] = jsonString(backend.db().nowIso());
    backend.table(kItems).changed();
    return MockResponse::ok(item);
}

// Entries the sizes' rules read: an object with a text label and a number price (a size without a
// numeric price has no price to keep).
void checkSizeEntries(const json::array &entries)
{
    // An entry counts as active unless its is_active is exactly false, so one without the flag is
    // enough. An empty list has none and is refused here. Entries that are not objects count as
    // active too, but the label check below refuses them.
    const bool anyActive = std::any_of(entries.begin(), entries.end(), [](const json::value &e) {
        const json::value *active
            = e.is_object() ? e.get_object().if_contains("is_active") : nullptr;
        return !active || *active != json::value(false);
    });
    if (!anyActive)
        EditorMenuBackend::bad(QStringLiteral("A menu item must keep at least one active size — "
                                              "that is where its price lives."));
    std::set<QString> labels;
    for (const json::value &value : entries) {
        const json::object *entry = value.if_object();
        const json::value *label = entry ? entry->if_contains("label") : nullptr;
        if (!label || !label->is_string())
            EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `label`"));
        // Labels are compared exactly, so "S" and "s" are two sizes. Repeats have to be refused
        // because putSizes() matches stored sizes by label, and two entries with one label would
        // aim at the same row.
        if (!labels.insert(mockTextOf(label)).second)
            EditorMenuBackend::bad(
                QStringLiteral("Duplicate size label '%1' in request").arg(mockTextOf(label)));
        // A label was found, so entry cannot be null any more.
        const json::value *price = entry->if_contains("price");
        if (!price || !price->is_number())
            EditorMenuBackend::bad(QStringLiteral("Json deserialize error: invalid type: price"));
    }
}

// Tells whether the item came with the seed data, by comparing ids as JSON values. putSizes() uses
// it to choose between switching a dropped size off and removing it.
bool isSeedItem(const MockDb &db, const json::object &item)
{
    const json::value id = mockValueOrNull(item, "id");
    const json::array &seeded = db.seed().menuItems();
    return std::any_of(seeded.begin(), seeded.end(), [&id](const json::value &row) {
        return row.is_object() && mockValueOrNull(row.get_object(), "id") == id;
    });
}

// Sizes are matched by label, so a size sent again keeps its id and recipe whatever its price.
void putSizes(EditorMenuBackend &backend, json::object &item, const json::array &entries)
{
    // A snapshot taken before any insert, so the clean-up loop below sees only the sizes that were
    // there before. For an item that had none, sizesOf() has just stored "one_size", which is then
    // dropped unless the request names it. Sending S at 4000 and M at 5000 for such an item adds
    // both and retires "one_size".
    const MockRows existing = sizesOf(backend, item);
    MockTable &sizes = backend.table(kSizes);
    std::set<QString> labels;
    for (const json::value &value : entries) {
        const json::object &entry = value.get_object();
        const QString label = mockField(entry, "label");
        labels.insert(label);
        // The fields a request may change on a size. Its id and label are not among them, which
        // keeps the recipe lines, linked by size_id, attached.
        const json::object fields{{"price_override", mockIntOf(entry.if_contains("price"))},
                                  {"sort", mockIntOf(entry.if_contains("sort"))},
                                  {"is_active", bodyOr(entry, "is_active", true)}};
        const auto found = std::find_if(existing.begin(), existing.end(), [&](const MockRow &s) {
            return mockField(*s, "label") == label;
        });
        if (found != existing.end()) {
            // Written through the handle into the stored row; the const on the snapshot covers the
            // list, not the rows it points to.
            for (const auto &field : fields)
                (**found)[field.key()] = field.value();
            continue;
        }
        json::object row{{"menu_item_id", mockValueOrNull(item, "id")},
                         {"label", jsonString(label)}};
        for (const auto &field : fields)
            row[field.key()] = field.value();
        (void)sizes.insert(std::move(row), false);
    }
    const bool seeded = isSeedItem(backend.db(), item);
    for (const MockRow &size : existing) {
        if (labels.contains(mockField(*size, "label")))
            continue;
        // A seeded item's size stays for the orders that name it.
        if (seeded) {
            (*size)["is_active"] = false;
            continue;
        }
        // Copied out because the row it is read from is about to go. The recipe lines are removed
        // with their size, so none is left pointing at an id that no longer exists.
        const QString sizeId = mockField(*size, "id");
        backend.table(QStringLiteral("size_recipe_lines"))
            .removeWhere(
                [&sizeId](const json::object &row) { return mockField(row, "size_id") == sizeId; });
        sizes.remove(sizeId);
    }
    sizes.changed();
    // The item's base price follows its cheapest active size: with S at 4000, M at 5000 and an
    // inactive L at 3000 it becomes 4000. The sizes are read again so that new ones count and
    // removed ones do not. With no active size the old base price stays.
    std::optional<double> lowest;
    for (const MockRow &size : sizesOf(backend, item))
        if (mockTrue(*size, "is_active")) {
            const double price = mockNumber(*size, "price_override").value_or(0.0);
            lowest = lowest ? std::min(*lowest, price) : price;
        }
    if (lowest) {
        item["base_price"] = static_cast<std::int64_t>(*lowest);
        backend.table(kItems).changed();
    }
    // Comes after all the writes, so the view built next carries a revision that includes them.
    backend.bumpRevision();
}

MockResponse putItemSizes(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = itemOf(backend, request, QStringLiteral("id"));
    const json::value *given = request.json().if_contains("sizes");
    if (!given || !given->is_array())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `sizes`"));
    checkSizeEntries(given->get_array());
    putSizes(backend, item, given->get_array());
    return MockResponse::ok(studioOf(backend, item));
}

// Every entry is checked before the links change, so a refused set leaves the old links.
void putAttachments(EditorMenuBackend &backend, const json::object &item,
                    const json::array &entries)
{
    const QString org = mockField(item, "org_id");
    MockTable &groups = backend.table(QStringLiteral("modifier_groups"));
    std::set<QString> seen;
    for (const json::value &value : entries) {
        const json::object *entry = value.if_object();
        const QString groupId
            = mockValueText(entry ? mockValueOrNull(*entry, "group_id") : json::value(nullptr));
        // Repeats are looked for before the group itself, so the same unknown group sent twice is
        // refused as unknown at its first entry.
        if (!seen.insert(groupId).second)
            EditorMenuBackend::bad(QStringLiteral("Duplicate group in attach-set"));
        const MockRow group = groups.find(groupId);
        if (!group || mockField(*group, "org_id") != org)
            EditorMenuBackend::bad(
                QStringLiteral("One or more modifier groups do not exist in this organization"));
    }
    const QString itemId = mockField(item, "id");
    MockTable &links = backend.table(kLinks);
    links.removeWhere(
        [&itemId](const json::object &row) { return mockField(row, "menu_item_id") == itemId; });
    // The fallback order, counted over all entries, including those that bring a sort of their
    // own: no sort, 9, no sort gives 0, 9, 2.
    std::int64_t position = 0;
    for (const json::value &value : entries) {
        const json::object &entry = value.get_object();
        const json::value *sort = entry.if_contains("sort");
        // A missing included_option_ids is stored as null, which allowedAddonIds() reads as all
        // the group's options, while an empty array is kept and means none.
        json::object link{{"menu_item_id", jsonString(itemId)},
                          {"group_id", entry.at("group_id")},
                          {"sort", sort && sort->is_number() ? mockIntOf(sort) : position},
                          {"included_option_ids", mockValueOrNull(entry, "included_option_ids")}};
        (void)links.insert(std::move(link), false);
        ++position;
    }
    backend.bumpRevision();
}

MockResponse putItemGroups(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = itemOf(backend, request, QStringLiteral("id"));
    // Without a "groups" array nothing is changed and the current view is answered, in contrast to
    // putItemSizes(), which refuses such a body. An empty array does count and clears the links.
    if (const json::value *given = request.json().if_contains("groups"); given && given->is_array())
        putAttachments(backend, item, given->get_array());
    return MockResponse::ok(studioOf(backend, item));
}

MockResponse uploadItemImage(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    // The upload path names its parameter menu_item_id, not id, so the name here has to match the
    // route registered below.
    json::object &item = itemOf(backend, request, QStringLiteral("menu_item_id"));
    const std::optional<api::ApiFilePart> image = request.file(QStringLiteral("image"));
    if (!image)
        EditorMenuBackend::bad(QStringLiteral("No image file received in field 'image'"));
    // Kept inline: this service has no asset store to hand the picture to.
    const QString url = QStringLiteral("data:") + image->contentType + QStringLiteral(";base64,")
                        + QString::fromLatin1(image->bytes.toBase64());
    item["image_url"] = jsonString(url);
    item["updated_at"] = jsonString(backend.db().nowIso());
    backend.table(kItems).changed();
    // The picture is already on the item when this answer goes out; "processing" is a fixed word
    // and does not track any work here.
    return MockResponse::ok(
        json::object{{"asset_job_id", jsonString(backend.db().newId(QStringLiteral("asset_jobs")))},
                     {"image_url", jsonString(url)},
                     {"status", "processing"}});
}

} // namespace

void registerItemFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    const auto answer = [&backend](EditorHandler handler) { return answerOn(backend, handler); };
    const QString items = QStringLiteral("/menu-items");
    const QString item = QStringLiteral("/menu-items/{id}");
    const QString put = QStringLiteral("PUT");
    registerIfFree(server, QStringLiteral("GET"), items, answer(listItems));
    registerIfFree(server, QStringLiteral("GET"), item, answer(getItem));
    registerIfFree(server, QStringLiteral("POST"), items, answer(createItem));
    registerIfFree(server, QStringLiteral("PATCH"), item, answer(updateItem));
    // Both PUT routes replace a whole set, sizes or group links, while the PATCH route above
    // changes just the fields it is sent.
    registerIfFree(server, put, item + QStringLiteral("/sizes"), answer(putItemSizes));
    registerIfFree(server, put, item + QStringLiteral("/modifier-groups"), answer(putItemGroups));
    registerIfFree(server, QStringLiteral("POST"),
                   QStringLiteral("/uploads/menu-items/{menu_item_id}"), answer(uploadItemImage));
}

} // namespace velto::mock::admin
