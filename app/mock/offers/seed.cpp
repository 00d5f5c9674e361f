/*
 * Fills the mock database with a fixed set of combos, deals, discounts, item costs and one
 * organisation setting. The data stands in tables of plain structs that refer to items, categories
 * and branches by short keys; the row builders turn each entry into the JSON shape of its table,
 * and loadInto runs them once for a database. Ids are made from the keys with mockUuid, so rows
 * can point to each other without a lookup. Branch keys and the keys of combo choices are checked
 * while the rows are built, and an unknown one throws std::invalid_argument. legacyDiscountValue
 * supplies the rounded whole number that a discount carries beside its exact rate.
 */
#include "mock/offers/seed.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::mock::offers {

namespace json = boost::json;

namespace {

using Text = std::string_view; // UTF-8; empty is none

// Shared by the combo and deal rows as their updated_at; discounts repeat their creation time
// instead.
constexpr Text kSeedUpdated = "2026-09-01T09:00:00.000Z";
// The corporate client of the seventh discount; its key and names are made from it.
constexpr Text kCorporateClient = "Deltaworks";
constexpr Text kCorporateClientAr = "دلتاوركس";

// Costs of one item by size label. The label becomes part of the row's id, so it has to be spelled
// exactly like the label of the item's size, or candidateOf will not find the cost.
struct SeedCost
{
    Text item;
    std::vector<std::pair<Text, qint64>> sizes;
};

// The key names a menu item, or a category when the flag is set. The fields with defaults stand
// last, so that most entries can be written with the item and category helpers.
struct SeedChoice
{
    Text key;
    bool category = false;
    qint64 surcharge = 0;
    // The one size that the combo's price covers; empty leaves the choice of size open and is
    // written as null.
    Text includedSize = {};
    // Extra amounts by size label, for choices whose larger sizes cost more within the combo.
    std::vector<std::pair<Text, qint64>> sizeSurcharges = {};
};

// Picks between min and max are taken from the choices. The key needs to be unique only within its
// combo, because slotId adds the combo's key.
struct SeedSlot
{
    Text key, name, nameAr;
    int min, max;
    Text defaultItem;
    std::vector<SeedChoice> choices;
};

// The weekdays are a bit mask with Sunday as the lowest bit, so 1 is Sunday and 96 is Friday and
// Saturday. Empty texts are written as null, and a window without a branch is meant for all of
// them.
struct SeedWindow
{
    int weekdays;
    Text startsAt = {}, endsAt = {}, validFrom = {}, validTo = {}, branch = {};
};

// Becomes two rows: comboItemRow writes the part that is a menu item, comboSpecRow the slots and
// windows. The entries are filled by position, so a new field in the middle would shift the values
// after it.
struct SeedCombo
{
    Text key, name, nameAr, category;
    qint64 price;
    Text description, descriptionAr;
    bool active;
    Text created;
    std::vector<SeedSlot> slotList;
    std::vector<SeedWindow> windows;
};

// One entry of a deal's pool. In the table below each names either an item or a category, and the
// size narrows it further when given.
struct SeedPool
{
    Text item, category, size;
};

// The numbers used depend on the kind: n_for_price sets price, while buy_get sets getQty and
// getPercent. In the table {} stands for an absent number and ends up as null, which differs from
// writing 0.
struct SeedDeal
{
    Text key, name, nameAr, kind;
    qint64 qty;
    std::optional<qint64> price, getQty, getPercent, maxPerOrder;
    bool active;
    qint64 sort;
    std::vector<SeedPool> pool, rewardPool;
    std::vector<SeedWindow> windows;
    // Branch key and active flag, for branches that depart from the deal's own flag.
    std::vector<std::pair<Text, bool>> overrides;
    Text created;
};

// Owns its strings, unlike the other seed structs, because the corporate entry is put together at
// run time and a view of a temporary string would dangle.
struct SeedDiscount
{
    std::string key, name, nameAr;
    Text dtype;
    // A fraction for "percentage", so 0.15 is 15 percent, and an amount for "fixed", such as 2500.
    double rate;
    bool active;
    Text created;
};

// Shorthand for a choice of one menu item, with an optional surcharge; the size fields keep their
// empty defaults.
SeedChoice item(Text key, qint64 surcharge = 0)
{
    return {key, false, surcharge};
}

// Shorthand for a choice of a whole category at no surcharge.
SeedChoice category(Text key)
{
    return {key, true};
}

// Built on the first call and kept for the rest of the program, so callers may hold the reference.
// The text views point at string literals, which live as long.
const std::vector<SeedCost> &costs()
{
    // Items sold in a single size use the label "one_size", the same text that itemSizesOf gives
    // to an item without size rows.
    static const std::vector<SeedCost> table = {
        {"espresso", {{"Single", 900}, {"Double", 1400}}},
        {"americano", {{"Regular", 1500}, {"Large", 1900}}},
        {"cortado", {{"one_size", 2100}}},
        {"flatwhite", {{"one_size", 2700}}},
        {"cappuccino", {{"Regular", 3200}, {"Large", 3900}}},
        {"latte", {{"Regular", 3800}, {"Large", 4600}}},
        {"spanish", {{"Regular", 4300}, {"Large", 5100}}},
        {"mocha", {{"Regular", 4500}, {"Large", 5300}}},
        {"pistachio_latte", {{"Regular", 5200}, {"Large", 6000}}},
        {"v60", {{"one_size", 2400}}},
        {"turkish", {{"Single", 800}, {"Double", 1200}}},
        {"iced_americano", {{"Regular", 1900}, {"Large", 2300}}},
        {"iced_latte", {{"Regular", 4200}, {"Large", 5000}}},
        {"iced_spanish", {{"Regular", 5000}, {"Large", 5800}}},
        {"iced_mocha", {{"Regular", 5200}, {"Large", 6000}}},
        {"cold_brew", {{"Regular", 2600}, {"Large", 3100}}},
        {"frappe", {{"Regular", 5800}, {"Large", 6600}}},
        {"iced_matcha", {{"Regular", 6100}, {"Large", 6900}}},
        {"matcha", {{"Regular", 5600}, {"Large", 6400}}},
        {"chai", {{"Regular", 3400}, {"Large", 4000}}},
        {"hot_choc", {{"one_size", 3100}}},
        {"mint_lemonade", {{"one_size", 1700}}},
        {"hibiscus", {{"one_size", 900}}},
        {"green_tea", {{"one_size", 600}}},
        {"orange", {{"one_size", 3000}}},
        {"mango", {{"one_size", 4200}}},
        {"strawberry", {{"one_size", 3800}}},
        {"croissant", {{"one_size", 2600}}},
        {"almond_croissant", {{"one_size", 3400}}},
        {"pain_choc", {{"one_size", 3100}}},
        {"cinnamon", {{"one_size", 2900}}},
        {"cookie", {{"one_size", 1800}}},
        {"cheesecake", {{"one_size", 7200}}},
        {"fudge", {{"one_size", 5600}}},
        {"banana_bread", {{"one_size", 2500}}},
        {"lemon_tart", {{"one_size", 4800}}},
        {"turkey_croissant", {{"one_size", 7400}}},
        {"shakshuka", {{"one_size", 5200}}},
    };
    return table;
}

const std::vector<SeedCombo> &combos()
{
    // The order of the choices and windows matters: their positions go into their ids, and those
    // of slots and choices into the sort numbers. Inserting an entry in the middle changes the ids
    // of the choices or windows after it, while a slot's id depends only on its key. The entries
    // cover distinct cases: no window, a window for one branch, an inactive combo, and hours that
    // cross midnight with a date range.
    static const std::vector<SeedCombo> table = {
        {"morning-croissant",
         "Morning Croissant Combo",
         "كومبو كرواسون الصباح",
         "bakery",
         16500,
         "A fresh croissant and any hot coffee.",
         "كرواسون طازج مع أي قهوة ساخنة.",
         true,
         "2026-03-02",
         {{"pastry",
           "Pastry",
           "مخبوزات",
           1,
           1,
           "croissant",
           {item("croissant"), item("almond_croissant", 2000), item("pain_choc", 1500)}},
          {"coffee", "Coffee", "قهوة", 1, 1, "latte", {{"hot", true, 0, {}, {{"Large", 1500}}}}}},
         {}},
        {"coffee-cookie",
         "Coffee & Cookie",
         "قهوة وكوكيز",
         {},
         12000,
         {},
         {},
         true,
         "2026-03-09",
         {{"coffee", "Coffee", "قهوة", 1, 1, {}, {{"americano", false, 0, "Regular"}}},
          {"cookie", "Cookie", "كوكيز", 1, 1, {}, {item("cookie")}}},
         {}},
        {"brunch-for-two",
         "Brunch for Two",
         "برانش لشخصين",
         "breakfast",
         52000,
         "Two breakfast plates and two drinks.",
         "طبقا فطور ومشروبان.",
         true,
         "2026-04-14",
         {{"mains", "Mains", "أطباق رئيسية", 2, 2, "halloumi", {category("breakfast")}},
          {"drinks",
           "Drinks",
           "مشروبات",
           2,
           2,
           "cappuccino",
           {category("hot"), category("juice")}}},
         {{96, "09:00", "13:00", {}, {}, "zamalek"}}},
        {"iced-afternoon",
         "Iced Afternoon",
         "عصرية مثلجة",
         "iced",
         23000,
         {},
         {},
         true,
         "2026-05-20",
         {{"iced", "Iced coffee", "قهوة مثلجة", 1, 1, "iced_latte", {category("iced")}},
          {"sweet",
           "Something sweet",
           "شيء حلو",
           1,
           1,
           "fudge",
           {item("fudge"), item("cheesecake", 1500), item("lemon_tart")}}},
         {{127, "15:00", "19:00"}}},
        {"suhoor-box",
         "Ramadan Suhoor Box",
         "صندوق السحور",
         "breakfast",
         27000,
         {},
         {},
         false,
         "2026-02-10",
         {{"main",
           "Main",
           "الطبق الرئيسي",
           1,
           1,
           "shakshuka",
           {item("shakshuka"), item("turkey_croissant")}},
          {"pastry", "Pastry", "مخبوزات", 1, 1, "croissant", {category("bakery")}},
          {"drink",
           "Drink",
           "مشروب",
           1,
           1,
           "hibiscus",
           {item("hibiscus"), item("mint_lemonade"), item("green_tea")}}},
         {{127, "22:00", "03:00", "2026-02-18", "2026-03-19"}}},
        {"kids-cocoa",
         "Kids' Cocoa & Cookie",
         "كاكاو وكوكيز للأطفال",
         "dessert",
         15000,
         {},
         {},
         true,
         "2026-06-01",
         {{"cocoa", "Hot chocolate", "شوكولاتة ساخنة", 1, 1, {}, {item("hot_choc")}},
          {"cookie", "Cookie", "كوكيز", 1, 1, {}, {item("cookie")}}},
         {{96, "10:00", "18:00"}}},
    };
    return table;
}

const std::vector<SeedDeal> &deals()
{
    // The sort numbers run from 0 in the order of the entries. The second iced latte is qty 1,
    // getQty 1 and getPercent 50, with no limit per order and hours on the mask 62, which is
    // Monday to Friday. The juice deal has dates but no hours and is inactive, yet it is switched
    // on for two branches.
    static const std::vector<SeedDeal> table = {
        {"pastry-pair",
         "Any 2 pastries for 150",
         "أي قطعتين مخبوزات بـ 150",
         "n_for_price",
         2,
         15000,
         {},
         {},
         {},
         true,
         0,
         {{{}, "bakery", {}}},
         {},
         {},
         {},
         "2026-03-01"},
        {"coffee-cookie-free",
         "Buy 2 coffees, get a cookie free",
         "اشترِ قهوتين واحصل على كوكيز مجانًا",
         "buy_get",
         2,
         {},
         1,
         100,
         2,
         true,
         1,
         {{{}, "hot", {}}},
         {{"cookie", {}, {}}},
         {},
         {{"zamalek", false}},
         "2026-03-15"},
        {"iced-latte-half",
         "Second iced latte half price",
         "اللاتيه المثلج الثاني بنصف السعر",
         "buy_get",
         1,
         {},
         1,
         50,
         {},
         true,
         2,
         {{"iced_latte", {}, "Large"}},
         {},
         {{62, "12:00", "16:00"}},
         {},
         "2026-05-04"},
        {"juice-trio",
         "Juice trio for 270",
         "ثلاثة عصائر بـ 270",
         "n_for_price",
         3,
         27000,
         {},
         {},
         {},
         false,
         3,
         {{{}, "juice", {}}},
         {},
         {{127, {}, {}, "2026-06-01", "2026-08-31"}},
         {{"heliopolis", true}, {"maadi", true}},
         "2026-05-25"},
        {"weekend-breakfast",
         "Weekend breakfast pair for 330",
         "فطور نهاية الأسبوع لشخصين بـ 330",
         "n_for_price",
         2,
         33000,
         {},
         {},
         1,
         true,
         4,
         {{{}, "breakfast", {}}},
         {},
         {{96, "08:00", "12:00"}, {1, "09:00", "11:00", {}, {}, "zamalek"}},
         {},
         "2026-07-02"},
    };
    return table;
}

// Returned by value and rebuilt on each call, since its strings are composed here. Callers should
// keep the result while they use its elements.
std::vector<SeedDiscount> discounts()
{
    std::string client(kCorporateClient);
    std::string lower;
    // Only the letters A to Z are lowered, without regard to locale. The result ends the corporate
    // key, which feeds the discount's id, so changing the client's name gives that discount a new
    // id.
    for (const char c : client)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return {
        {"staff-meal", "Staff Meal", "وجبة الموظفين", "percentage", 0.5, true, "2025-12-02"},
        {"student", "Student Discount", "خصم الطلاب", "percentage", 0.15, true, "2026-01-12"},
        {"loyalty-welcome", "Loyalty Welcome", "ترحيب برنامج الولاء", "fixed", 2500, true,
         "2026-02-03"},
        {"manager-comp", "Manager Comp", "ضيافة المدير", "percentage", 1, true, "2025-12-02"},
        {"opening-week", "Opening Week", "أسبوع الافتتاح", "percentage", 0.2, false, "2025-12-01"},
        {"late-order", "Late Order Apology", "اعتذار عن تأخر الطلب", "fixed", 5000, true,
         "2026-04-08"},
        {"corporate-" + lower, "Corporate: " + client,
         "الشركات: " + std::string(kCorporateClientAr), "percentage", 0.125, true, "2026-06-15"},
    };
}

// Copies the characters, so the JSON value does not depend on the view it was made from.
json::string text(Text value)
{
    return json::string(value);
}

// Empty means "none" throughout the seed structs; here it becomes the null that the rows use for
// an absent value.
json::value textOrNull(Text value)
{
    return value.empty() ? json::value(nullptr) : json::value(text(value));
}

json::string idText(const QString &id)
{
    return jsonString(id);
}

// Completes a bare date with a fixed time of day: "2026-03-02" becomes "2026-03-02T09:00:00.000Z".
json::string createdAt(Text date)
{
    return json::string(std::string(date) + "T09:00:00.000Z");
}

QString keyOf(Text key)
{
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// An empty key throws as well, so windowsOf tests for "no branch" before calling.
QString branchId(Text key)
{
    if (key == "heliopolis")
        return SeedIds::heliopolis();
    if (key == "maadi")
        return SeedIds::maadi();
    if (key == "new-cairo")
        return SeedIds::newCairo();
    if (key == "zamalek")
        return SeedIds::zamalek();
    // A misspelt key stops the load at once, instead of leaving a window or an override that no
    // branch would match.
    throw std::invalid_argument("unknown branch " + std::string(key));
}

json::object names(Text name, Text nameAr)
{
    return json::object{{"en", text(name)}, {"ar", text(nameAr)}};
}

// Searches the seeded menu itself, so a choice carries the same two names as its item. The views
// returned point into the catalogue's data, and text copies them when the row is made.
std::pair<Text, Text> itemNames(Text key)
{
    for (const seed::SeedItem &row : seed::items()) {
        if (row.key == key)
            return {row.name, row.nameAr};
    }
    throw std::invalid_argument("unknown menu item " + std::string(key));
}

std::pair<Text, Text> categoryNames(Text key)
{
    for (const seed::SeedCategory &row : seed::categories()) {
        if (row.key == key)
            return {row.name, row.nameAr};
    }
    throw std::invalid_argument("unknown category " + std::string(key));
}

// Window ids are made from the owner's key and the position. Combos and deals share the same
// prefix, so a combo and a deal must not have the same key, or their windows would get equal ids.
json::array windowsOf(Text ownerKey, const std::vector<SeedWindow> &windows)
{
    json::array out;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const SeedWindow &window = windows[k];
        const QString id = mockUuid(QStringLiteral("sale-window:") + keyOf(ownerKey)
                                    + QLatin1Char(':') + QString::number(k));
        out.push_back(json::object{
            {"id", idText(id)},
            {"branch_id", window.branch.empty() ? json::value(nullptr)
                                                : json::value(idText(branchId(window.branch)))},
            {"weekdays", window.weekdays},
            {"starts_at", textOrNull(window.startsAt)},
            {"ends_at", textOrNull(window.endsAt)},
            {"valid_from", textOrNull(window.validFrom)},
            {"valid_to", textOrNull(window.validTo)},
        });
    }
    return out;
}

json::object comboItemRow(const SeedCombo &combo)
{
    // Holds only the languages that have a text: a combo without descriptions gets an empty object
    // here, while its plain description is null.
    json::object descriptions;
    if (!combo.description.empty())
        descriptions["en"] = text(combo.description);
    if (!combo.descriptionAr.empty())
        descriptions["ar"] = text(combo.descriptionAr);
    // The kind "combo" is what comboRows selects on, and it is also what makes isLivePick refuse
    // the row, so a combo cannot become a pick of another combo.
    return json::object{
        {"id", idText(OffersSeed::comboId(keyOf(combo.key)))},
        {"org_id", idText(SeedIds::oakrunOrg())},
        {"category_id", combo.category.empty()
                            ? json::value(nullptr)
                            : json::value(idText(MockSeed::categoryId(keyOf(combo.category))))},
        {"name", text(combo.name)},
        {"name_translations", names(combo.name, combo.nameAr)},
        {"description", textOrNull(combo.description)},
        {"description_translations", std::move(descriptions)},
        {"base_price", combo.price},
        {"is_active", combo.active},
        {"kind", "combo"},
        {"image_url", nullptr},
        {"default_milk_addon_id", nullptr},
        {"deleted_at", nullptr},
        {"created_at", createdAt(combo.created)},
        {"updated_at", text(kSeedUpdated)},
    };
}

// Its id is that of the menu row, which is how comboSpec finds the composition from the combo.
json::object comboSpecRow(const SeedCombo &combo)
{
    const QString comboKey = keyOf(combo.key);
    json::array slotList;
    for (std::size_t i = 0; i < combo.slotList.size(); ++i) {
        const SeedSlot &slot = combo.slotList[i];
        const QString slotKey = keyOf(slot.key);
        json::array choices;
        for (std::size_t j = 0; j < slot.choices.size(); ++j) {
            const SeedChoice &choice = slot.choices[j];
            // The flag decides which catalogue is searched, so an item key marked as a category by
            // mistake throws unless a category happens to share it.
            const auto [name, nameAr]
                = choice.category ? categoryNames(choice.key) : itemNames(choice.key);
            // Declared inside the loop because each list is moved into its choice; the same holds
            // for choices one level up.
            json::array sizeSurcharges;
            for (const auto &[label, surcharge] : choice.sizeSurcharges)
                sizeSurcharges.push_back(
                    json::object{{"size_label", text(label)}, {"surcharge", surcharge}});
            // The combo, the slot and the position together keep ids apart: the croissant stands
            // in more than one combo, and each occurrence needs an id of its own.
            const QString choiceId
                = mockUuid(QStringLiteral("combo-choice:") + comboKey + QLatin1Char(':') + slotKey
                           + QLatin1Char(':') + QString::number(j));
            const QString key = keyOf(choice.key);
            // Exactly one of the two ids is filled and the other is null. The names are copies
            // taken at load time, so renaming the item later does not reach them.
            choices.push_back(json::object{
                {"id", idText(choiceId)},
                {"menu_item_id", choice.category ? json::value(nullptr)
                                                 : json::value(idText(MockSeed::menuItemId(key)))},
                {"category_id", choice.category ? json::value(idText(MockSeed::categoryId(key)))
                                                : json::value(nullptr)},
                {"name", text(name)},
                {"name_translations", names(name, nameAr)},
                {"surcharge", choice.surcharge},
                {"included_size_label", textOrNull(choice.includedSize)},
                {"size_surcharges", std::move(sizeSurcharges)},
                {"sort", static_cast<qint64>(j)},
            });
        }
        // Both counts are written even when equal, because isFixedSlots compares them. The default
        // item is stored by id, the form in which analyseCombo looks for it among the candidates.
        slotList.push_back(json::object{
            {"id", idText(OffersSeed::slotId(comboKey, slotKey))},
            {"name", text(slot.name)},
            {"name_translations", names(slot.name, slot.nameAr)},
            {"sort", static_cast<qint64>(i)},
            {"min", slot.min},
            {"max", slot.max},
            {"default_item_id", slot.defaultItem.empty() ? json::value(nullptr)
                                                         : json::value(idText(MockSeed::menuItemId(
                                                             keyOf(slot.defaultItem))))},
            {"default_size_label", nullptr},
            {"choices", std::move(choices)},
        });
    }
    return json::object{{"id", idText(OffersSeed::comboId(comboKey))},
                        {"slots", std::move(slotList)},
                        {"windows", windowsOf(combo.key, combo.windows)}};
}

// Keeps an absent number apart from 0: a null limit per order means that none is set.
json::value optionalNumber(const std::optional<qint64> &value)
{
    return value ? json::value(*value) : json::value(nullptr);
}

// An empty list gives an empty array, not null, so readers can walk a missing reward pool like any
// other.
json::array poolOf(const std::vector<SeedPool> &entries)
{
    json::array out;
    for (const SeedPool &entry : entries) {
        out.push_back(json::object{
            {"menu_item_id", entry.item.empty()
                                 ? json::value(nullptr)
                                 : json::value(idText(MockSeed::menuItemId(keyOf(entry.item))))},
            {"category_id", entry.category.empty()
                                ? json::value(nullptr)
                                : json::value(idText(MockSeed::categoryId(keyOf(entry.category))))},
            {"size_label", textOrNull(entry.size)},
        });
    }
    return out;
}

json::object dealRow(const SeedDeal &deal)
{
    json::array overrides;
    // An unknown branch key throws here through branchId, before the deal's row exists.
    for (const auto &[branch, active] : deal.overrides)
        overrides.push_back(
            json::object{{"branch_id", idText(branchId(branch))}, {"is_active", active}});
    return json::object{
        {"id", idText(OffersSeed::dealId(keyOf(deal.key)))},
        {"name", text(deal.name)},
        {"name_translations", names(deal.name, deal.nameAr)},
        {"kind", text(deal.kind)},
        {"qty", deal.qty},
        {"price", optionalNumber(deal.price)},
        {"get_qty", optionalNumber(deal.getQty)},
        {"get_percent", optionalNumber(deal.getPercent)},
        {"max_per_order", optionalNumber(deal.maxPerOrder)},
        {"is_active", deal.active},
        {"sort", deal.sort},
        {"pool", poolOf(deal.pool)},
        {"reward_pool", poolOf(deal.rewardPool)},
        {"windows", windowsOf(deal.key, deal.windows)},
        {"branch_overrides", std::move(overrides)},
        {"created_at", createdAt(deal.created)},
        {"updated_at", text(kSeedUpdated)},
    };
}

// Carries the rate twice: value as a rounded whole number and value_rate exactly. For 0.125 that
// is 13 and 0.125, for 0.5 it is 50 and 0.5, and for a fixed 2500 both are 2500.
json::object discountRow(const SeedDiscount &discount)
{
    const json::string created = createdAt(discount.created);
    // Among the seeded rates 1, 2500 and 5000 are whole and 0.15 is not. The conversion to an
    // integer below is exact only because of this test.
    const bool whole = discount.rate == std::floor(discount.rate);
    return json::object{
        {"id", idText(OffersSeed::discountId(QString::fromStdString(discount.key)))},
        {"org_id", idText(SeedIds::oakrunOrg())},
        {"name", text(discount.name)},
        {"name_translations", json::object{{"ar", text(discount.nameAr)}}},
        {"dtype", text(discount.dtype)},
        {"value", legacyDiscountValue(discount.rate)},
        // Whole rates (fixed piastres, 100 %) are written as integers, fractions as reals.
        {"value_rate",
         whole ? json::value(static_cast<qint64>(discount.rate)) : json::value(discount.rate)},
        {"is_active", discount.active},
        {"created_at", created},
        {"updated_at", created},
    };
}

} // namespace

// Loads once for each database: the presence of the marker table tells a second call to leave at
// once, so changes made to the rows since then are not overwritten.
void OffersSeed::loadInto(MockDb &db)
{
    const QString marker = QString::fromUtf16(kOffersSeedMarker);
    if (db.hasTable(marker))
        return;
    (void)db.table(marker);

    MockTable &settings = db.table(QStringLiteral("offers_org_settings"));
    // An existing setting is kept. The margin is written as text because comboMinMargin reads only
    // strings; analyseCombo then parses it as 0.55.
    if (!settings.find(SeedIds::oakrunOrg()))
        settings.insert(
            json::object{{"id", idText(SeedIds::oakrunOrg())}, {"combo_min_margin", "0.5500"}},
            false);

    // Flattens the nested table into one row per item and size: espresso gives two rows, Single at
    // 900 and Double at 1400.
    std::vector<json::object> costRows;
    for (const SeedCost &cost : costs()) {
        const QString itemId = MockSeed::menuItemId(keyOf(cost.item));
        for (const auto &[label, unit] : cost.sizes) {
            // The id has to have the form item id, bar, size label, since candidateOf builds the
            // same text to look up a cost.
            costRows.push_back(json::object{
                {"id", idText(itemId + QLatin1Char('|') + keyOf(label))},
                {"menu_item_id", idText(itemId)},
                {"size_label", text(label)},
                {"cost", unit},
            });
        }
    }
    db.table(QStringLiteral("offers_item_costs")).insertAll(costRows);

    MockTable &items = db.table(QStringLiteral("menu_items"));
    MockTable &specs = db.table(QStringLiteral("combo_specs"));
    // Each combo goes into both tables in one step. With the menu row alone comboSpec would answer
    // with an empty composition, and the combo would show no slots.
    for (const SeedCombo &combo : combos()) {
        items.put(comboItemRow(combo));
        specs.put(comboSpecRow(combo));
    }

    std::vector<json::object> dealRows;
    for (const SeedDeal &deal : deals())
        dealRows.push_back(dealRow(deal));
    db.table(QStringLiteral("deals")).insertAll(dealRows);

    std::vector<json::object> discountRows;
    for (const SeedDiscount &discount : discounts())
        discountRows.push_back(discountRow(discount));
    db.table(QStringLiteral("discounts")).insertAll(discountRows);
}

QString OffersSeed::comboId(QStringView key)
{
    // The prefix keeps ids of different kinds apart even when their keys are equal. Changing it,
    // or the key, changes the id in each place that computes it.
    return mockUuid(QStringLiteral("combo:") + key.toString());
}

QString OffersSeed::slotId(QStringView comboKey, QStringView slotKey)
{
    // The key "coffee" is used by two combos, so the slot key alone would give both slots the same
    // id.
    return mockUuid(QStringLiteral("combo-slot:") + comboKey.toString() + QLatin1Char(':')
                    + slotKey.toString());
}

QString OffersSeed::dealId(QStringView key)
{
    return mockUuid(QStringLiteral("deal:") + key.toString());
}

QString OffersSeed::discountId(QStringView key)
{
    // Takes the full key, including the "corporate-" part for the corporate discount.
    return mockUuid(QStringLiteral("discount:") + key.toString());
}

// Rounds a rate to the whole number kept in value, reading a rate above 0 and up to 1 as a
// fraction of 100.
qint64 legacyDiscountValue(double rate)
{
    // The upper end belongs to the fractions, so 1 means 100 percent and gives 100, while 1.5 is
    // taken as an amount and rounds to 2. Zero and negative rates are not scaled.
    const double scaled = rate > 0 && rate <= 1 ? rate * 100 : rate;
    // Rounding the absolute value sends halves away from zero on both sides: 12.5 gives 13 and
    // -2.5 gives -3. The limit test below is written with a negation so that a NaN, for which
    // every comparison is false, also takes the saturating branch and is not converted.
    const double magnitude = std::floor(std::fabs(scaled) + 0.5);
    // A fixed amount is not bounded by the service: one past the integer range saturates.
    if (!(magnitude < 9.2e18))
        return scaled < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // Here the magnitude is below 9.2e18 and so within the 64-bit range, which the conversion
    // needs to be well defined.
    return static_cast<qint64>(scaled < 0 ? -magnitude : magnitude);
}

} // namespace velto::mock::offers
