/*
 * Serves the combo editor's calls to the mock server: reading, creating and updating a combo,
 * analysing an unsaved draft, and accepting an item image. A combo lives as two rows with the same
 * id, one in menu_items for the sellable item and one in combo_specs for its slots and sale
 * windows. Saving runs validate over the whole body first, then itemFields and specOf turn that
 * body into the two rows, and comboJson builds the answer from the database. The helpers that
 * refuse a request must not return, because the code after them uses the value they have just
 * ruled on.
 */
#include "mock/db.h"
#include "mock/menu/menu_rows.h"
#include "mock/offers/handlers.h"
#include "mock/offers/rules.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QRegularExpression>

namespace velto::mock::offers {

namespace json = boost::json;
using menu::isLive;
using menu::valueAt;
using selling::textAt;

namespace {

const QString kItemsTable = QStringLiteral("menu_items");
// Rows here are keyed by the combo's own id, so the same id finds the item in menu_items and its
// slots and windows in this table.
const QString kSpecsTable = QStringLiteral("combo_specs");

// A value written as text: a text as it is, anything else as its JSON.
QString idTextOf(const json::value &value)
{
    return mockValueText(value);
}

// Reads an id from the request and refuses it unless it has the form of a UUID, so a malformed id
// ends as a bad request before any table lookup, while a well-formed but unknown id gets as far as
// the not-found answer.
QString uuidParam(const MockRequest &request, const QString &name)
{
    const QString value = request.param(name);
    if (!selling::isUuid(value))
        request.badRequest(QStringLiteral("can not parse \"%1\" to a Uuid").arg(value));
    return value;
}

// Finds a combo the caller may work on. A missing row, a row of another organisation, an item of
// another kind and a deleted combo all get the same answer, so the reply does not reveal which of
// them applied. The result refers to the stored object itself, so updateCombo's writes through it
// change the table.
json::object &liveCombo(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(kItemsTable).find(id);
    if (!row || textAt(*row, "org_id") != request.orgId()
        || textAt(*row, "kind") != QLatin1String("combo") || selling::has(*row, "deleted_at"))
        request.notFound(QStringLiteral("Combo not found"));
    return *row;
}

// Ends the request with status 400, a message for people, a code that a client can match on, and
// vars holding the details of that code. The [[noreturn]] promise holds only as long as
// request.fail does not return.
[[noreturn]] void coded(const MockRequest &request, const char *code, const QString &message,
                        json::object vars)
{
    request.fail(MockResponse::error(400, message, QString::fromLatin1(code), std::nullopt,
                                     std::nullopt, std::move(vars)));
}

// Reports the first bad field of a slot or a sale window under one shared code; the key in vars,
// slot_index or window_index, tells the two apart.
[[noreturn]] void slotInvalid(const MockRequest &request, qint64 index, const char *field,
                              bool window = false)
{
    // The message counts from one and the vars from zero: index 0 with field "min" gives "Check
    // slot 1 (min)." and slot_index 0.
    const QString message = QStringLiteral("Check %1 %2 (%3).")
                                .arg(window ? QStringLiteral("window") : QStringLiteral("slot"))
                                .arg(index + 1)
                                .arg(QLatin1String(field));
    coded(request, "COMBO_SLOT_INVALID", message,
          json::object{{window ? "window_index" : "slot_index", index}, {"field", field}});
}

// Two-digit "HH:MM" or "HH:MM:SS", as the service's time reader takes them; not trimmed.
std::optional<qint64> strictSeconds(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    // Static, so the pattern is built once. The seconds group is optional, but hours and minutes
    // need exactly two digits: "9:30" does not match, "09:30" does.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(
        value->get_string().data(), static_cast<qsizetype>(value->get_string().size())));
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toLongLong();
    // The pattern accepts any two digits, so the ranges are checked here: "24:00" and "12:60"
    // match it and still yield nothing.
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // "09:30" becomes 9 * 3600 + 30 * 60 = 34200, the same as "09:30:00", so the two spellings
    // compare as equal times.
    return hours * 3600 + minutes * 60 + seconds;
}

// Gives the fallback for a missing value and for one that is not a JSON number. With a fallback of
// 0, the checks for negative amounts in validate react only to real numbers below zero.
double numberOr(const json::value *value, double fallback)
{
    return value && value->is_number() ? value->to_number<double>() : fallback;
}

// Checks a create or update body and ends the request at the first broken rule, so the order of
// the checks decides which error a client sees. It writes nothing, and both callers run it before
// their first write, so a refused body leaves the stored combo as it was.
void validate(const MockRequest &request, MockDb &db, const QString &orgId,
              const json::object &body)
{
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string() || textAt(body, "name").trimmed().isEmpty())
        request.badRequest(QStringLiteral("A combo needs a name"));
    if (numberOr(body.if_contains("price"), 0) < 0)
        request.badRequest(QStringLiteral("The price can't be negative"));
    // The loops below call get_object() on each entry, which requires the value to be an object;
    // they rely on mapsOf to return nothing else.
    const json::array slotList = mapsOf(body.if_contains("slots"));
    if (slotList.empty())
        coded(request, "COMBO_SLOTS_REQUIRED", QStringLiteral("Add at least one slot."), {});

    MockTable &items = db.table(kItemsTable);
    MockTable &categories = db.table(QStringLiteral("categories"));
    // One test for items, categories and branches alike. The null check comes first because find
    // may give no row, and the other two conditions dereference it.
    const auto ownLive = [&](const MockRow &row) {
        return row && textAt(*row, "org_id") == orgId && !selling::has(*row, "deleted_at");
    };
    for (std::size_t i = 0; i < slotList.size(); ++i) {
        const json::object &slot = slotList[i].get_object();
        const qint64 index = static_cast<qint64>(i);
        if (textAt(slot, "name").trimmed().isEmpty())
            slotInvalid(request, index, "name");
        // An absent min or max becomes -1, which falls outside both ranges below, so leaving
        // either out is refused just like a bad number.
        const qint64 min = selling::has(slot, "min") ? mockIntOf(slot.if_contains("min")) : -1;
        const qint64 max = selling::has(slot, "max") ? mockIntOf(slot.if_contains("max")) : -1;
        if (min < 0 || min > 10)
            slotInvalid(request, index, "min");
        if (max < 1 || max > 10)
            slotInvalid(request, index, "max");
        // Both values are within range by now. A min of 0 with a max of 1 makes an optional slot;
        // a min of 3 with a max of 2 is refused and reported against min.
        if (min > max)
            slotInvalid(request, index, "min");
        const json::array choices = mapsOf(slot.if_contains("choices"));
        if (choices.empty())
            slotInvalid(request, index, "choices");
        // Declared inside the slot loop, so a repeat is refused only within one slot; two slots
        // may offer the same item or category.
        QSet<QString> seenItems;
        QSet<QString> seenCategories;
        for (const json::value &choiceValue : choices) {
            const json::object &choice = choiceValue.get_object();
            // One negative amount is enough, be it the choice's own surcharge or that of any
            // single size.
            bool negative = numberOr(choice.if_contains("surcharge"), 0) < 0;
            for (const json::value &entry : mapsOf(choice.if_contains("size_surcharges")))
                negative = negative || numberOr(entry.get_object().if_contains("surcharge"), 0) < 0;
            if (negative)
                slotInvalid(request, index, "surcharge");
            const bool hasItem = selling::has(choice, "menu_item_id");
            const bool hasCategory = selling::has(choice, "category_id");
            // A choice names either an item or a category. The two flags are equal when both or
            // neither are given, so one comparison refuses both cases.
            if (hasItem == hasCategory)
                slotInvalid(request, index, "choices");
            if (hasCategory) {
                const json::value &value = choice.at("category_id");
                const QString id = idTextOf(value);
                if (!ownLive(categories.find(id)))
                    coded(request, "COMBO_CHOICE_NOT_ALLOWED",
                          QStringLiteral("That category can't be chosen here."),
                          {{"slot_index", index}, {"category_id", value}});
                if (seenCategories.contains(id))
                    slotInvalid(request, index, "choices");
                seenCategories.insert(id);
            } else {
                const json::value &value = choice.at("menu_item_id");
                const QString id = idTextOf(value);
                const MockRow item = items.find(id);
                // Ownership is tested before the kind, so another organisation's combo is reported
                // as not allowed, not as nested.
                if (!ownLive(item))
                    coded(request, "COMBO_CHOICE_NOT_ALLOWED",
                          QStringLiteral("That item can't be chosen here."),
                          {{"slot_index", index}, {"menu_item_id", value}});
                if (textAt(*item, "kind") == QLatin1String("combo"))
                    coded(request, "COMBO_NESTED",
                          QStringLiteral("A combo can't contain another combo."),
                          {{"slot_index", index}, {"menu_item_id", value}});
                if (seenItems.contains(id))
                    slotInvalid(request, index, "choices");
                seenItems.insert(id);
            }
        }
        if (selling::has(slot, "default_item_id")) {
            const MockRow item = items.find(idTextOf(slot.at("default_item_id")));
            // A default must be an ordinary item; a row without a kind counts as one. A null item
            // makes this false, which also covers an unknown id.
            const bool plain = item
                               && (!selling::has(*item, "kind")
                                   || textAt(*item, "kind") == QLatin1String("item"));
            bool offered = false;
            if (ownLive(item) && plain) {
                const QString itemId = textAt(*item, "id");
                // The default has to be reachable through the slot's choices, either named
                // directly or through its category. If the only choice is category A, an item
                // whose category_id is A passes and an item of category B is refused.
                for (const json::value &choiceValue : choices) {
                    const json::object &choice = choiceValue.get_object();
                    if (selling::has(choice, "menu_item_id"))
                        offered = offered || idTextOf(choice.at("menu_item_id")) == itemId;
                    else
                        offered = offered
                                  || (selling::has(choice, "category_id")
                                      && idTextOf(choice.at("category_id"))
                                             == textAt(*item, "category_id"));
                }
            }
            if (!offered)
                slotInvalid(request, index, "default_item_id");
        }
    }

    const json::array windows = mapsOf(body.if_contains("windows"));
    MockTable &branches = db.table(QStringLiteral("branches"));
    for (std::size_t j = 0; j < windows.size(); ++j) {
        const json::object &window = windows[j].get_object();
        const qint64 index = static_cast<qint64>(j);
        // An omitted weekdays is checked as 127, the value specOf stores in that case, so leaving
        // it out passes.
        const qint64 weekdays
            = selling::has(window, "weekdays") ? mockIntOf(window.if_contains("weekdays")) : 127;
        if (weekdays < 1 || weekdays > 127)
            slotInvalid(request, index, "weekdays", true);
        const bool hasStart = selling::has(window, "starts_at");
        const bool hasEnd = selling::has(window, "ends_at");
        const std::optional<qint64> start = strictSeconds(window.if_contains("starts_at"));
        const std::optional<qint64> end = strictSeconds(window.if_contains("ends_at"));
        // Malformed times are reported before missing ones: a bad starts_at without an ends_at is
        // reported against starts_at.
        if (hasStart && !start)
            slotInvalid(request, index, "starts_at", true);
        if (hasEnd && !end)
            slotInvalid(request, index, "ends_at", true);
        if (hasStart && !hasEnd)
            slotInvalid(request, index, "ends_at", true);
        if (hasEnd && !hasStart)
            slotInvalid(request, index, "starts_at", true);
        // Both optionals hold a value here, since a given time that could not be read has already
        // ended the request. Only equal times are refused, so a window from 22:00 to 02:00 is
        // accepted.
        if (hasStart && hasEnd && *start == *end)
            slotInvalid(request, index, "ends_at", true);
        // Compared as text, which follows calendar order only for fixed-width dates written year
        // first. The check needs both ends as text, and equal dates pass as a one-day range.
        const json::value *from = window.if_contains("valid_from");
        const json::value *to = window.if_contains("valid_to");
        if (from && to && from->is_string() && to->is_string()
            && textAt(window, "valid_from") > textAt(window, "valid_to"))
            slotInvalid(request, index, "valid_to", true);
        if (selling::has(window, "branch_id")) {
            const MockRow branch = branches.find(idTextOf(window.at("branch_id")));
            if (!ownLive(branch))
                slotInvalid(request, index, "branch_id", true);
        }
    }
}

// Builds the menu_items columns that the editor controls. updateCombo copies all of them, so an
// update replaces rather than merges: a body without is_active sets the combo active again, and
// one without name_translations empties them. Columns not listed here, such as image_url and
// created_at, keep their stored values.
json::object itemFields(const json::object &body)
{
    const json::value *translations = body.if_contains("name_translations");
    const json::value *descriptions = body.if_contains("description_translations");
    const json::value *active = body.if_contains("is_active");
    return json::object{
        {"category_id", valueAt(body, "category_id")},
        {"name", jsonString(textAt(body, "name").trimmed())},
        {"name_translations", translations ? *translations : json::value(json::object())},
        {"description", valueAt(body, "description")},
        {"description_translations", descriptions ? *descriptions : json::value(json::object())},
        {"base_price", valueAt(body, "price")},
        {"is_active", active ? *active : json::value(true)},
    };
}

// Cuts a time down to hours and minutes, so "09:30:00" is stored as "09:30"; a missing, null or
// shorter value becomes null.
json::value firstFive(const json::value *value)
{
    if (!value || !value->is_string() || value->get_string().size() < 5)
        return nullptr;
    const QString text = QString::fromUtf8(value->get_string().data(),
                                           static_cast<qsizetype>(value->get_string().size()));
    // The first length counts UTF-8 bytes and this one counts QString units: three accented
    // letters can take six bytes and still be only three units, so both tests are needed.
    if (text.size() < 5)
        return nullptr;
    return jsonString(text.left(5));
}

// Turns a validated body into the combo_specs row, filling in ids, sort positions and the names of
// the chosen items. It runs after validate and does not repeat its checks.
json::object specOf(MockDb &db, const QString &comboId, const json::object &body)
{
    MockTable &items = db.table(kItemsTable);
    MockTable &categories = db.table(QStringLiteral("categories"));
    json::array slotList;
    const json::array bodySlots = mapsOf(body.if_contains("slots"));
    for (std::size_t i = 0; i < bodySlots.size(); ++i) {
        const json::object &slot = bodySlots[i].get_object();
        json::array choices;
        const json::array bodyChoices = mapsOf(slot.if_contains("choices"));
        for (std::size_t j = 0; j < bodyChoices.size(); ++j) {
            const json::object &choice = bodyChoices[j].get_object();
            // The name and translations come from the catalogue row, not from the body. A
            // menu_item_id that is null or absent falls through to the category; if no row is
            // found, the name is empty and the translations are an empty object.
            MockRow named;
            if (const json::value *item = choice.if_contains("menu_item_id");
                item && item->is_string())
                named = items.find(textAt(choice, "menu_item_id"));
            else if (selling::has(choice, "category_id"))
                named = categories.find(idTextOf(choice.at("category_id")));
            const json::value *namedTranslations
                = named ? named->if_contains("name_translations") : nullptr;
            const json::value *surcharge = choice.if_contains("surcharge");
            const json::value *sort = choice.if_contains("sort");
            // An id sent by the editor is kept, so an existing choice keeps its identity across
            // saves, and only a new one draws an id. Without a sort the position is used, so the
            // third choice gets 2.
            choices.push_back(json::object{
                {"id", selling::has(choice, "id")
                           ? choice.at("id")
                           : json::value(jsonString(db.newId(QStringLiteral("combo_choices"))))},
                {"menu_item_id", valueAt(choice, "menu_item_id")},
                {"category_id", valueAt(choice, "category_id")},
                {"name", named ? json::value(jsonString(textAt(*named, "name"))) : json::value("")},
                {"name_translations",
                 namedTranslations ? *namedTranslations : json::value(json::object())},
                {"surcharge", surcharge ? *surcharge : json::value(0)},
                {"included_size_label", valueAt(choice, "included_size_label")},
                {"size_surcharges", mapsOf(choice.if_contains("size_surcharges"))},
                {"sort", sort ? *sort : json::value(static_cast<qint64>(j))},
            });
        }
        const json::value *translations = slot.if_contains("name_translations");
        const json::value *sort = slot.if_contains("sort");
        slotList.push_back(json::object{
            {"id", selling::has(slot, "id")
                       ? slot.at("id")
                       : json::value(jsonString(db.newId(QStringLiteral("combo_slots"))))},
            {"name", jsonString(textAt(slot, "name").trimmed())},
            {"name_translations", translations ? *translations : json::value(json::object())},
            {"sort", sort ? *sort : json::value(static_cast<qint64>(i))},
            {"min", valueAt(slot, "min")},
            {"max", valueAt(slot, "max")},
            {"default_item_id", valueAt(slot, "default_item_id")},
            {"default_size_label", valueAt(slot, "default_size_label")},
            {"choices", std::move(choices)},
        });
    }
    json::array windows;
    for (const json::value &entry : mapsOf(body.if_contains("windows"))) {
        const json::object &window = entry.get_object();
        const json::value *weekdays = window.if_contains("weekdays");
        // Unlike slots and choices, windows get a new id on each save, even if the body carries
        // one, so a window id must not be kept as a lasting reference.
        windows.push_back(json::object{
            {"id", jsonString(db.newId(QStringLiteral("sale_windows")))},
            {"branch_id", valueAt(window, "branch_id")},
            {"weekdays", weekdays ? *weekdays : json::value(127)},
            {"starts_at", firstFive(window.if_contains("starts_at"))},
            {"ends_at", firstFive(window.if_contains("ends_at"))},
            {"valid_from", valueAt(window, "valid_from")},
            {"valid_to", valueAt(window, "valid_to")},
        });
    }
    return json::object{{"id", jsonString(comboId)},
                        {"slots", std::move(slotList)},
                        {"windows", std::move(windows)}};
}

MockResponse getCombo(const MockRequest &request)
{
    // The branch is optional and serves twice: the read permission is checked for it, and
    // comboJson builds the answer for it.
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    request.requireCap("menu.items.read", branch);
    const QString id = uuidParam(request, QStringLiteral("id"));
    const json::object &row = liveCombo(request, id);
    return MockResponse::ok(comboJson(request.db(), row, branch));
}

MockResponse createCombo(const MockRequest &request)
{
    request.requireCap("menu.combos.edit");
    MockDb &db = request.db();
    const QString orgId = request.orgId();
    const json::object body = request.json();
    // Has to come before newId and the inserts, so that a refused body creates neither row.
    validate(request, db, orgId, body);
    const QString id = db.newId(kItemsTable);
    const json::string now = jsonString(db.nowIso());
    json::object row{{"id", jsonString(id)}, {"org_id", jsonString(orgId)}};
    for (const auto &field : itemFields(body))
        row[field.key()] = field.value();
    // Set after the editor's fields. The kind is what liveCombo looks for, so without it the new
    // combo could not be read or updated through these handlers.
    row["kind"] = "combo";
    row["image_url"] = nullptr;
    row["default_milk_addon_id"] = nullptr;
    row["deleted_at"] = nullptr;
    row["created_at"] = now;
    row["updated_at"] = now;
    json::object &stored = db.table(kItemsTable).insert(row, false);
    // The spec takes the id of the item just inserted, and both rows are in place before the
    // answer is built from db.
    db.table(kSpecsTable).insert(specOf(db, id, body), false);
    return MockResponse::created(comboJson(db, stored));
}

MockResponse updateCombo(const MockRequest &request)
{
    request.requireCap("menu.combos.edit");
    MockDb &db = request.db();
    const QString orgId = request.orgId();
    const QString id = uuidParam(request, QStringLiteral("id"));
    // Looked up before the body is validated, so an unknown combo answers not found even when the
    // body is faulty too.
    json::object &row = liveCombo(request, id);
    const json::object body = request.json();
    validate(request, db, orgId, body);
    for (const auto &field : itemFields(body))
        row[field.key()] = field.value();
    row["updated_at"] = jsonString(db.nowIso());
    json::object spec = specOf(db, id, body);
    // An existing spec is overwritten in place, so slots and windows missing from the body
    // disappear from it. A combo that has no spec row yet gets one here.
    if (const MockRow stored = db.table(kSpecsTable).find(id)) {
        (*stored)["id"] = spec["id"];
        (*stored)["slots"] = spec["slots"];
        (*stored)["windows"] = spec["windows"];
        db.table(kSpecsTable).changed();
    } else {
        db.table(kSpecsTable).insert(spec, false);
    }
    // The item row was changed through a reference, which involves no call on the table, so the
    // change has to be announced by hand, as for the spec above.
    db.table(kItemsTable).changed();
    return MockResponse::ok(comboJson(db, row));
}

// Analyses a draft without saving it. The body does not go through validate, so a combo that is
// still incomplete can be sent too.
MockResponse economics(const MockRequest &request)
{
    const json::object body = request.json();
    // The permission depends on the branch named in the body, so here the body is read before the
    // permission check.
    const std::optional<QString> branch = selling::optTextAt(body, "branch_id");
    request.requireCap("menu.items.read", branch);
    MockDb &db = request.db();
    json::array slotList;
    for (json::value &entry : mapsOf(body.if_contains("slots"))) {
        json::object slot = entry.get_object();
        // Unsaved slots and choices have no ids yet, so each gets one for the analysis. The ids go
        // into copies, and neither the request body nor a table row receives them.
        if (!slot.contains("id"))
            slot["id"] = jsonString(db.newId(QStringLiteral("combo_slots")));
        json::array choices = mapsOf(slot.if_contains("choices"));
        for (json::value &choice : choices) {
            if (!choice.get_object().contains("id"))
                choice.get_object()["id"] = jsonString(db.newId(QStringLiteral("combo_choices")));
        }
        slot["choices"] = std::move(choices);
        slotList.push_back(std::move(slot));
    }
    const qint64 price = mockIntOf(body.if_contains("price"));
    return MockResponse::ok(analyseCombo(db, branch, request.orgId(), price, slotList));
}

// Answers as if an image job had been queued: the file is only checked for presence, and image_url
// is the one already stored. It works for any kind of menu item, not just combos.
MockResponse uploadImage(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    const QString id = uuidParam(request, QStringLiteral("menu_item_id"));
    const MockRow row = request.db().table(kItemsTable).find(id);
    if (!row || selling::has(*row, "deleted_at"))
        request.notFound(QStringLiteral("Menu item not found"));
    // The Platform persona may reach items of any organisation. For the others a foreign item is
    // answered as forbidden, while a deleted one has already been answered as not found.
    if (request.persona() != Persona::Platform && textAt(*row, "org_id") != request.orgId())
        request.fail(
            MockResponse::forbidden(QStringLiteral("Menu item belongs to a different org")));
    if (!request.file(QStringLiteral("image")))
        request.badRequest(QStringLiteral("No image field"));
    return MockResponse::ok(json::object{
        {"image_url", valueAt(*row, "image_url")},
        {"asset_job_id", jsonString(request.db().newId(QStringLiteral("asset_jobs")))},
        {"status", "processing"},
    });
}

} // namespace

// Binds the handlers to their operation names. The handlers take the database from each request,
// so nothing from the parameter is kept.
void registerComboEditorMocks(MockServer &server, MockDb & /*db*/)
{
    server.onOperation("get_combo", getCombo);
    server.onOperation("create_combo", createCombo);
    server.onOperation("update_combo", updateCombo);
    server.onOperation("combo_economics", economics);
    // The upload route may already have a handler, and that one stays in charge. Which handler
    // serves it therefore depends on the order in which the mocks are registered.
    if (!server.handles(QStringLiteral("POST"),
                        QStringLiteral("/uploads/menu-items/{menu_item_id}")))
        server.onOperation("upload_menu_item_image", uploadImage);
}

} // namespace velto::mock::offers
