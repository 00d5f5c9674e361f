/*
 * Turns stored combo rows into the records that the offers mock answers with. comboJson is the
 * main path: it loads the composition with comboSpec, lets analyseCombo price the slots and
 * collect the ids of those without a pick, and then hands that set to comboAvailableNow, so the
 * analysis has to run before the availability check. Within the analysis candidateOf reduces each
 * live item to one size, price and cost, using itemSizesOf for the branch's prices. The window
 * functions work on whole days and seconds of the mock's wall clock and treat a time or date they
 * cannot read as a closed window. Unknown costs travel as empty optionals and come out as JSON
 * null, not as zero.
 */
#include "mock/offers/rules.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace velto::mock::offers {

namespace json = boost::json;
using menu::isLive;
using menu::valueAt;
using selling::textAt;

namespace {

const QString kMenuItems = QStringLiteral("menu_items");

// Gives nullopt for an absent key, a null and a non-string alike, so callers need a single test
// for "no usable text". An empty string is still a value here.
std::optional<QString> textOf(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ: floorDiv(-1, 12) is 0 - 1 = -1, while floorDiv(13, 12) stays 1. calendarDay needs this
// for month 00.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

json::array mapsOf(const json::value *value)
{
    json::array out;
    if (!value || !value->is_array())
        return out;
    for (const json::value &entry : value->get_array()) {
        if (entry.is_object())
            out.push_back(entry);
    }
    return out;
}

// Returns a copy of the stored row, so a caller may change it without touching the table. The
// fallback has the same three keys, which lets callers read slots and windows without asking
// whether a row was found.
json::object comboSpec(MockDb &db, const QString &comboId)
{
    if (const MockRow row = db.table(QStringLiteral("combo_specs")).find(comboId))
        return *row;
    return json::object{
        {"id", jsonString(comboId)}, {"slots", json::array()}, {"windows", json::array()}};
}

json::object comboJson(MockDb &db, const json::object &combo,
                       const std::optional<QString> &branchId)
{
    const json::object spec = comboSpec(db, textAt(combo, "id"));
    const json::array slotList = mapsOf(spec.if_contains("slots"));
    // analyseCombo fills this set as it goes, and comboAvailableNow reads it. Swapping the two
    // calls would leave the set empty, and a combo with an unfillable required slot would then
    // count as available.
    QSet<QString> emptySlots;
    const json::object economics
        = analyseCombo(db, branchId, textAt(combo, "org_id"),
                       mockIntOf(combo.if_contains("base_price")), slotList, &emptySlots);
    const bool available = comboAvailableNow(db, combo, branchId, emptySlots, spec);
    const json::value *translations = combo.if_contains("name_translations");
    const json::value *descriptions = combo.if_contains("description_translations");
    const json::value *active = combo.if_contains("is_active");
    const json::value *price = combo.if_contains("base_price");
    // The price is passed on as the row holds it, with 0 for a missing key, whereas the economics
    // were worked out from its mockIntOf reading. A missing is_active reads as true, in line with
    // comboAvailableNow.
    return json::object{
        {"id", valueAt(combo, "id")},
        {"kind", "combo"},
        {"name", valueAt(combo, "name")},
        {"name_translations", translations ? *translations : json::value(json::object())},
        {"category_id", valueAt(combo, "category_id")},
        {"description", valueAt(combo, "description")},
        {"description_translations", descriptions ? *descriptions : json::value(json::object())},
        {"is_active", active ? *active : json::value(true)},
        {"price", price ? *price : json::value(0)},
        {"image_url", valueAt(combo, "image_url")},
        {"is_fixed", isFixedSlots(slotList)},
        {"available_now", available},
        {"windows", mapsOf(spec.if_contains("windows"))},
        {"slots", slotList},
        {"economics", economics},
        {"created_at", valueAt(combo, "created_at")},
        {"updated_at", valueAt(combo, "updated_at")},
    };
}

// Cut down from the full record rather than worked out separately, so list and detail cannot
// disagree. It passes no branch: base size prices apply, and windows tied to a branch do not,
// which means that a combo whose windows are all tied to branches counts as inside its sale hours
// here.
json::object comboSummaryJson(MockDb &db, const json::object &combo)
{
    const json::object full = comboJson(db, combo);
    // A reference into full, so full has to outlive its use. The at() calls throw on a missing
    // key; they rely on comboJson and analyseCombo writing these keys in every record.
    const json::object &economics = full.at("economics").get_object();
    return json::object{
        {"id", full.at("id")},
        {"name", full.at("name")},
        {"name_translations", full.at("name_translations")},
        {"category_id", full.at("category_id")},
        {"image_url", full.at("image_url")},
        {"price", full.at("price")},
        {"slot_count", static_cast<qint64>(full.at("slots").get_array().size())},
        {"is_fixed", full.at("is_fixed")},
        {"is_active", full.at("is_active")},
        {"available_now", full.at("available_now")},
        {"margin_default", economics.at("margin_default")},
        {"warning_count", static_cast<qint64>(economics.at("warnings").get_array().size())},
        {"window_count", static_cast<qint64>(full.at("windows").get_array().size())},
    };
}

// Switched-off combos are included, since only deleted ones are filtered out; is_active is left
// for the record to report.
MockRows comboRows(MockDb &db, const QString &orgId)
{
    MockRows rows = db.table(kMenuItems).where([&](const json::object &row) {
        return textAt(row, "org_id") == orgId && textAt(row, "kind") == QLatin1String("combo")
               && !selling::has(row, "deleted_at");
    });
    // The id settles equal names, so the order of the list does not depend on the order of the
    // table.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const int byName = QString::compare(textAt(*a, "name"), textAt(*b, "name"));
        if (byName != 0)
            return byName < 0;
        return textAt(*a, "id") < textAt(*b, "id");
    });
    return rows;
}

bool isFixedSlots(const json::array &slotList)
{
    // Needed because all_of is true for an empty range, which would make a combo without slots
    // count as fixed.
    if (slotList.empty())
        return false;
    return std::all_of(slotList.begin(), slotList.end(), [](const json::value &entry) {
        if (!entry.is_object())
            return false;
        const json::object &slot = entry.get_object();
        // The two counts are compared as JSON values, not as converted numbers. A slot of 1 to 2
        // offers a choice of quantity and so is not fixed, even with a single item.
        if (valueAt(slot, "min") != valueAt(slot, "max"))
            return false;
        // Only object entries are counted. A slot with three choices, such as croissant, almond
        // croissant and pain au chocolat, fails here; a lone category fails on the line that
        // returns, because it stands for several possible items.
        const json::array choices = mapsOf(slot.if_contains("choices"));
        if (choices.size() != 1)
            return false;
        const json::object &choice = choices.front().get_object();
        return selling::has(choice, "menu_item_id") && !selling::has(choice, "category_id");
    });
}

// The emptySlots set has to come from analyseCombo for the same branch and the same slots, because
// slots are matched by id alone. The tests run from cheap to costly, and the first that fails
// decides.
bool comboAvailableNow(MockDb &db, const json::object &combo,
                       const std::optional<QString> &branchId, const QSet<QString> &emptySlots,
                       const json::object &spec)
{
    const json::value *active = combo.if_contains("is_active");
    // Only an explicit false switches the combo off; a missing key, a null or another type leaves
    // it on.
    if (active && active->is_bool() && !active->get_bool())
        return false;
    if (!windowsOpen(mapsOf(spec.if_contains("windows")), branchId, offersWallNow(db)))
        return false;
    for (const json::value &entry : mapsOf(spec.if_contains("slots"))) {
        const json::object &slot = entry.get_object();
        // A slot with a minimum of 0 may be skipped by the customer, so having no pick there does
        // not block the sale.
        if (mockIntOf(slot.if_contains("min")) > 0 && emptySlots.contains(textAt(slot, "id")))
            return false;
    }
    return true;
}

bool windowsOpen(const json::array &windows, const std::optional<QString> &branchId,
                 OffersWallTime now)
{
    // Tells "no window concerns this branch" from "some do, but none is open now". The first means
    // no restriction, the second means closed.
    bool applicable = false;
    for (const json::value &entry : windows) {
        if (!entry.is_object())
            continue;
        const json::object &window = entry.get_object();
        const std::optional<QString> branch = textOf(window.if_contains("branch_id"));
        // The test of branchId itself matters because two empty optionals compare equal: without
        // it, a window whose branch_id is not a string would apply whenever no branch is given.
        const bool applies = !selling::has(window, "branch_id") || (branchId && branch == branchId);
        if (!applies)
            continue;
        applicable = true;
        if (windowMatches(window, now))
            return true;
    }
    // Reached when no window matched. An empty list leaves applicable false and so gives true; one
    // applicable window outside its hours gives false.
    return !applicable;
}

bool windowMatches(const json::object &window, OffersWallTime now)
{
    // The day the window is judged by, which may move back by one below. The weekday and the
    // validity dates are both tested against it, so the hours have to be handled first.
    qint64 day = now.days;
    const qint64 t = now.seconds;
    const bool hasStart = selling::has(window, "starts_at");
    const bool hasEnd = selling::has(window, "ends_at");
    // Half a time range is treated as unusable and closes the window. With both ends absent the
    // window lasts all day.
    if (hasStart != hasEnd)
        return false;
    if (hasStart) {
        const std::optional<qint64> s = secondsOfDay(window.if_contains("starts_at"));
        const std::optional<qint64> e = secondsOfDay(window.if_contains("ends_at"));
        // Equal times are refused because they could mean either an empty range or a full day.
        if (!s || !e || *s == *e)
            return false;
        // The start is included and the end is not: with 09:00 to 13:00, 09:00:00 is open and
        // 13:00:00 is closed. A start later than the end means the window crosses midnight, as
        // 22:00 to 03:00 does. There 23:00 belongs to today, 01:30 to the day before, and noon
        // falls in the gap and is closed.
        if (*s < *e) {
            if (t < *s || t >= *e)
                return false;
        } else if (t < *e) {
            day -= 1; // the window that began the evening before
        } else if (t < *s) {
            return false;
        }
    }
    const json::value *weekdays = window.if_contains("weekdays");
    // One bit per weekday, with Sunday lowest. Without a mask 127 is used, which has all seven
    // bits set; 96 is 32 + 64, Friday and Saturday. A mask of 0 never matches.
    const qint64 mask = weekdays && !weekdays->is_null() ? mockIntOf(weekdays) : 127;
    // The ISO weekday runs from Monday 1 to Sunday 7, so the remainder by 7 changes only Sunday,
    // from 7 to 0.
    const int weekday = isoWeekdayOfDays(day) % 7; // Sunday 0 … Saturday 6
    if ((mask & (qint64{1} << weekday)) == 0)
        return false;
    // Both dates are inclusive and either may be absent. Since day may be the evening before, a
    // 22:00 to 03:00 window valid to 2026-03-19 is still open at 01:30 on 2026-03-20.
    for (const auto &[key, later] : {std::pair{"valid_from", false}, std::pair{"valid_to", true}}) {
        if (!selling::has(window, key))
            continue;
        const std::optional<qint64> bound = calendarDay(window.if_contains(key));
        // A bound that is present but not a date closes the window instead of being ignored, which
        // would have made the offer run without limit.
        if (!bound)
            return false;
        if (later ? day > *bound : day < *bound)
            return false;
    }
    return true;
}

OffersWallTime offersWallNow(const MockDb &db)
{
    const qint64 wall = MockClock::wallMs(db.clock().nowMs());
    const qint64 days = daysOfMillis(wall);
    // What remains after the whole days is cut to full seconds. A wall time of 90061500 ms is day
    // 1 with 3661500 ms left, which gives 3661 seconds, or 01:01:01.
    return {days, (wall - days * kMillisPerDay) / 1000};
}

std::optional<qint64> calendarDay(const json::value *value)
{
    const std::optional<QString> text = textOf(value);
    if (!text)
        return std::nullopt;
    // Static, so the pattern is compiled on the first call only. It checks the shape and not the
    // range, which is why the arithmetic below has to cope with month 00 or 13.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 year = match.captured(1).toLongLong();
    const qint64 monthIndex = match.captured(2).toLongLong() - 1;
    // Whole years are carried out of the month index: "2026-13-01" has index 12 and becomes
    // January 2027, and "2026-00-10" has index -1 and becomes December 2025.
    year += floorDiv(monthIndex, 12);
    const int month = static_cast<int>(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    // Counted from the first of the month, so a day past its end runs on: "2026-02-30" is 1
    // February plus 29 days, which is 2 March 2026.
    return daysFromCivil(year, month, 1) + match.captured(3).toLongLong() - 1;
}

std::optional<qint64> secondsOfDay(const json::value *value)
{
    const std::optional<QString> text = textOf(value);
    if (!text)
        return std::nullopt;
    const QStringList parts = text->trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    // At least one digit is required, so "9:" with its empty second part is refused, as are signs
    // and inner spaces.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Starts at zero so that a text without seconds reads as second 0.
    qint64 numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Nine digits at most fit the number type with ease, so the conversion cannot overflow.
        // Leading zeros pass, and the range check after the loop turns away what is too large.
        if (!digits.match(parts[i]).hasMatch() || parts[i].size() > 9)
            return std::nullopt;
        numbers[i] = parts[i].toLongLong();
    }
    // "24:00" is refused, so a window up to midnight has to be written with the end "00:00", which
    // windowMatches treats as crossing midnight. "09:30" gives 9 * 3600 + 30 * 60 = 34200.
    if (numbers[0] > 23 || numbers[1] > 59 || numbers[2] > 59)
        return std::nullopt;
    return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
}

json::object menuItemFullJson(MockDb &db, const json::object &item)
{
    const QString id = textAt(item, "id");
    json::array sizes;
    for (const MockRow &row : db.table(QStringLiteral("item_sizes")).rows()) {
        if (textAt(*row, "menu_item_id") == id)
            sizes.push_back(*row);
    }
    // Copied before sizes is moved into the record. The two lists differ only for an item without
    // size rows: sizes stays empty, while all_sizes gets one entry built from the base price.
    json::array allSizes = sizes;
    if (allSizes.empty()) {
        // This entry is not stored. Its id is made from the item's id, so the same item shows the
        // same size id on each read; itemSizesOf, by contrast, leaves the id of its implicit size
        // empty.
        allSizes.push_back(json::object{
            {"id",
             jsonString(mockUuid(QStringLiteral("size:") + id + QStringLiteral(":one_size")))},
            {"menu_item_id", jsonString(id)},
            {"label", "one_size"},
            {"price_override", valueAt(item, "base_price")},
            {"is_active", true},
        });
    }
    // Starts from a copy of the row, and the assignments below replace keys of the same name that
    // the row may already hold.
    json::object out = item;
    out["sizes"] = std::move(sizes);
    out["all_sizes"] = std::move(allSizes);
    out["addon_slots"] = json::array();
    out["allowed_addon_ids"] = json::array();
    out["optional_fields"] = json::array();
    out["recipes"] = json::array();
    return out;
}

std::vector<OffersSize> itemSizesOf(MockDb &db, const json::object &item,
                                    const std::optional<QString> &branchId)
{
    const QString id = textAt(item, "id");
    // The branch's own size prices, by size id; a null price there inherits.
    QHash<QString, qint64> branchPrices;
    // The overrides are gathered once for all items and looked up by size id, instead of searching
    // the table for each size. If a size has two rows for the branch, the later one wins, because
    // insert replaces the value.
    if (branchId) {
        for (const MockRow &row : db.table(QStringLiteral("menu_price_overrides")).rows()) {
            const std::optional<qint64> price = menu::wholeNumber(row->if_contains("price"));
            if (price && textAt(*row, "scope") == QLatin1String("branch")
                && textAt(*row, "branch_id") == *branchId
                && textAt(*row, "target_type") == QLatin1String("menu_item_size"))
                branchPrices.insert(textAt(*row, "target_id"), *price);
        }
    }
    std::vector<OffersSize> out;
    for (const MockRow &row : db.table(QStringLiteral("item_sizes")).rows()) {
        if (textAt(*row, "menu_item_id") != id)
            continue;
        const json::value *active = row->if_contains("is_active");
        // Inactive sizes are returned too, with their flag, and the caller filters them. The
        // branch's price goes before the row's own price_override.
        out.push_back(
            {!(active && active->is_bool() && !active->get_bool()), textAt(*row, "label"),
             branchPrices.value(textAt(*row, "id"), mockIntOf(row->if_contains("price_override"))),
             textAt(*row, "id")});
    }
    // Applies only to an item with no size rows at all. An item whose rows are all inactive keeps
    // those, so candidateOf finds nothing to sell instead of falling back to the base price.
    if (out.empty())
        out.push_back(
            {true, QStringLiteral("one_size"), mockIntOf(item.if_contains("base_price")), {}});
    return out;
}

bool isLivePick(const MockRow &row, const QString &orgId)
{
    // The null test has to come first, since callers pass the result of a table lookup directly.
    // An item of another organisation is refused like a missing one.
    if (!row || textAt(*row, "org_id") != orgId || selling::has(*row, "deleted_at"))
        return false;
    const json::value *kind = row->if_contains("kind");
    // A row without a kind, or with a null one, counts as a plain item.
    if (kind && !kind->is_null() && textAt(*row, "kind") != QLatin1String("item"))
        return false;
    const json::value *active = row->if_contains("is_active");
    return !(active && active->is_bool() && !active->get_bool());
}

std::optional<QString> comboMinMargin(MockDb &db, const QString &orgId)
{
    const MockRow row = db.table(QStringLiteral("offers_org_settings")).find(orgId);
    // Only a string is accepted; a margin stored as a JSON number would read as not set.
    return row ? textOf(row->if_contains("combo_min_margin")) : std::nullopt;
}

// The digits are taken from an integer, so no locale or floating-point formatting is involved.
// 0.0625 becomes 625, then 0 and 625, and the padding to four digits makes it "0.0625" rather than
// "0.625".
QString rateFraction(double value)
{
    const qint64 scaled = selling::roundHalfAway(value * 10000);
    // The sign is written separately because the whole part can be zero: -0.25 scales to -2500,
    // whose quotient 0 would lose the minus. A value that rounds to zero gets no sign.
    const qint64 magnitude = scaled < 0 ? -scaled : scaled;
    return QStringLiteral("%1%2.%3")
        .arg(scaled < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

namespace {

// An item reduced to the one size it would be sold in. An empty cost means unknown, which is not
// the same as a cost of 0.
struct Candidate
{
    std::optional<qint64> cost;
    QString item;
    qint64 price = 0;
};

json::value rateOrNull(const std::optional<double> &value)
{
    return value ? json::value(jsonString(rateFraction(*value))) : json::value(nullptr);
}

json::value moneyOrNull(const std::optional<qint64> &value)
{
    return value ? json::value(*value) : json::value(nullptr);
}

using Warn = std::function<void(const char *code, const QString &key, json::object vars)>;

// One item as a slot's pick: its included size, else its cheapest active one, at the branch's
// price; none without such a size. A cost not on file is warned of.
std::optional<Candidate> candidateOf(MockDb &db, const json::object &row, const QString &id,
                                     const std::optional<QString> &included,
                                     const std::optional<QString> &branchId, const Warn &warn)
{
    std::vector<OffersSize> sizes;
    for (OffersSize &size : itemSizesOf(db, row, branchId)) {
        if (size.active)
            sizes.push_back(std::move(size));
    }
    // Stable, so that of two sizes at the same price the one earlier in the table is chosen on
    // each run.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const OffersSize &a, const OffersSize &b) { return a.price < b.price; });
    if (sizes.empty())
        return std::nullopt;
    // Points into sizes, which must therefore not change from here on.
    const OffersSize *chosen = &sizes.front();
    // The label has to match an active size exactly. There is no fallback to another size, so an
    // item whose included size is switched off drops out of the slot.
    if (included && !included->isEmpty()) {
        const auto found = std::find_if(sizes.begin(), sizes.end(),
                                        [&](const OffersSize &s) { return s.label == *included; });
        if (found == sizes.end())
            return std::nullopt;
        chosen = &*found;
    }
    // One cost for one item and size: an item with a recipe costs what its card says, a size
    // whose recipe lacks a cost is unknown; the seed's table prices only items without a recipe.
    std::optional<qint64> cost;
    const bool recipe = static_cast<bool>(
        db.table(QStringLiteral("size_recipe_lines")).firstWhere([&](const json::object &line) {
            return textAt(line, "menu_item_id") == id;
        }));
    // The recipe decides alone once one line exists, even if its cost is incomplete; the cost
    // table is not consulted then. Without a recipe the cost is looked up under the item id, a bar
    // and the size label.
    if (recipe) {
        // The implicit size has no row and so no id to look a recipe up by; its cost stays
        // unknown.
        const menu::CatalogCost recipeCost
            = chosen->id.isEmpty() ? menu::CatalogCost{} : menu::sizeRecipeCost(db, chosen->id);
        // A sum that lacks an ingredient's cost would be too low and the margin too good, so it is
        // discarded.
        if (recipeCost.cost && !recipeCost.missing)
            cost = recipeCost.cost;
    } else if (const MockRow costRow = db.table(QStringLiteral("offers_item_costs"))
                                           .find(id + QLatin1Char('|') + chosen->label);
               costRow && menu::wholeNumber(costRow->if_contains("cost"))) {
        cost = mockIntOf(costRow->if_contains("cost"));
    }
    // An unknown cost does not remove the item: it can still be picked and priced, and only the
    // cost totals suffer.
    if (!cost)
        warn("COST_UNKNOWN", id, {{"menu_item_id", jsonString(id)}});
    return Candidate{cost, id, chosen->price};
}

} // namespace

// Walks the slots once, adding up three list prices and two costs, and then derives the margins
// and the warnings that depend on the totals. The surcharges of choices are not read, so the
// totals hold menu prices alone.
json::object analyseCombo(MockDb &db, const std::optional<QString> &branchId, const QString &orgId,
                          qint64 price, const json::array &slotList, QSet<QString> *emptySlots)
{
    std::optional<double> minMargin;
    if (const std::optional<QString> setting = comboMinMargin(db, orgId)) {
        bool ok = false;
        const double number = setting->trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            minMargin = number;
    }
    MockTable &items = db.table(kMenuItems);

    json::array warnings;
    QSet<QString> warned;
    // Reports a code once for each key, so an item offered in two slots gives a single
    // COST_UNKNOWN.
    const Warn warn = [&](const char *code, const QString &key, json::object vars) {
        const QString mark = QLatin1String(code) + QLatin1Char('|') + key;
        if (warned.contains(mark))
            return;
        warned.insert(mark);
        warnings.push_back(json::object{{"code", code}, {"vars", std::move(vars)}});
    };
    const auto members = [&](const QString &categoryId) {
        QStringList ids;
        for (const MockRow &row : items.rows()) {
            if (textAt(*row, "category_id") == categoryId && isLivePick(row, orgId))
                ids.push_back(textAt(*row, "id"));
        }
        return ids;
    };

    qint64 listDefault = 0;
    qint64 listMin = 0;
    qint64 listMax = 0;
    // Both start as a known 0. Once reset by an unknown cost they stay empty for the rest of the
    // walk, since a partial sum would pass for a real one.
    std::optional<qint64> costDefault = 0;
    std::optional<qint64> costMax = 0;

    for (const json::value &slotValue : slotList) {
        if (!slotValue.is_object())
            continue;
        const json::object &slot = slotValue.get_object();
        const json::array choices = mapsOf(slot.if_contains("choices"));
        // Only items named directly are reported. Members of a category that are not live are left
        // out by members without a warning.
        for (const json::value &choiceValue : choices) {
            const std::optional<QString> itemId
                = textOf(choiceValue.get_object().if_contains("menu_item_id"));
            if (itemId && !isLivePick(items.find(*itemId), orgId))
                warn("CHOICE_INACTIVE", *itemId, {{"menu_item_id", jsonString(*itemId)}});
        }
        std::vector<Candidate> candidates;
        for (const json::value &choiceValue : choices) {
            const json::object &choice = choiceValue.get_object();
            QStringList ids;
            // An item goes before a category when a choice carries both.
            if (const std::optional<QString> itemId = textOf(choice.if_contains("menu_item_id")))
                ids.push_back(*itemId);
            else if (const std::optional<QString> categoryId
                     = textOf(choice.if_contains("category_id")))
                ids = members(*categoryId);
            const std::optional<QString> included
                = textOf(choice.if_contains("included_size_label"));
            for (const QString &id : ids) {
                const MockRow row = items.find(id);
                if (!isLivePick(row, orgId))
                    continue;
                // The first choice that yields an item wins, along with its included size. An item
                // named singly and again through its category is counted once, at the price of the
                // earlier entry.
                if (std::any_of(candidates.begin(), candidates.end(),
                                [&](const Candidate &c) { return c.item == id; }))
                    continue;
                if (std::optional<Candidate> candidate
                    = candidateOf(db, *row, id, included, branchId, warn))
                    candidates.push_back(std::move(*candidate));
            }
        }
        const QString slotId = textAt(slot, "id");
        if (candidates.empty()) {
            warn("SLOT_EMPTY_NOW", slotId, {{"slot_id", jsonString(slotId)}});
            if (emptySlots)
                emptySlots->insert(slotId);
            // An empty slot adds nothing to the totals and does not make the costs unknown, so
            // they describe the remaining slots only.
            continue;
        }
        const qint64 min = mockIntOf(slot.if_contains("min"));
        const qint64 max = mockIntOf(slot.if_contains("max"));
        const QString defaultItem = textAt(slot, "default_item_id");
        const auto defaultPick
            = std::find_if(candidates.begin(), candidates.end(),
                           [&](const Candidate &c) { return c.item == defaultItem; });
        // A default that is unset, or not among the candidates now, gives way to the first
        // candidate in choice order.
        const Candidate &pick = defaultPick != candidates.end() ? *defaultPick : candidates.front();
        const auto [lowest, highest] = std::minmax_element(
            candidates.begin(), candidates.end(),
            [](const Candidate &a, const Candidate &b) { return a.price < b.price; });
        // The preview's body is not checked: counts and prices may be anywhere in range.
        listDefault = mockSum(listDefault, mockProduct(min, pick.price));
        // Take a slot of 1 to 2 picks at 6000 and 7000 with the dearer one as default: it adds
        // 7000 to listDefault, 6000 to listMin and 2 * 7000 = 14000 to listMax.
        listMin = mockSum(listMin, mockProduct(min, lowest->price));
        listMax = mockSum(listMax, mockProduct(max, highest->price));
        // An optional slot contributes zero picks to the default cost, so an unknown cost there
        // does no harm; that is what the test of min below is for.
        if (costDefault && pick.cost)
            *costDefault = mockSum(*costDefault, mockProduct(min, *pick.cost));
        else if (min != 0)
            costDefault.reset();
        const bool allCosted = std::all_of(candidates.begin(), candidates.end(),
                                           [](const Candidate &c) { return c.cost.has_value(); });
        // The worst case needs the cost of each candidate, as any of them may be the dearest. It
        // is judged by cost, not by price.
        if (costMax && allCosted) {
            qint64 dearest = 0;
            for (const Candidate &c : candidates)
                dearest = std::max(dearest, *c.cost);
            *costMax = mockSum(*costMax, mockProduct(max, dearest));
        } else {
            costMax.reset();
        }
    }

    const auto marginOf = [&](const std::optional<qint64> &cost) -> std::optional<double> {
        // Without a positive price there is no margin, which also keeps the division away from
        // zero. A price of 16500 against a cost of 6400 gives 10100 / 16500, written "0.6121".
        if (!cost || price < 1)
            return std::nullopt;
        return (static_cast<double>(price) - static_cast<double>(*cost))
               / static_cast<double>(price);
    };
    const std::optional<double> marginDefault = marginOf(costDefault);
    const std::optional<double> marginWorst = marginOf(costMax);
    // Falls back to the default margin when some candidate's cost is unknown but the default picks
    // are all costed.
    const std::optional<double> worst = marginWorst ? marginWorst : marginDefault;
    // A margin equal to the minimum passes. The unrounded values are compared, so 0.54999 fails
    // against 0.55 although both are written "0.5500". The warning goes to the front of the list.
    if (minMargin && worst && *worst < *minMargin) {
        warnings.insert(warnings.begin(),
                        json::object{{"code", "MARGIN_BELOW_MIN"},
                                     {"vars", json::object{
                                                  {"margin", jsonString(rateFraction(*worst))},
                                                  {"min", jsonString(rateFraction(*minMargin))},
                                              }}});
    }
    // An equal price saves nothing and is warned of as well. With no slot filled listDefault is 0,
    // so a price of 0 or more ends up here too.
    if (price >= listDefault)
        warnings.push_back(json::object{{"code", "NO_SAVING"}, {"vars", json::object()}});

    return json::object{
        {"branch_id", branchId ? json::value(jsonString(*branchId)) : json::value(nullptr)},
        {"price", price},
        {"list_default", listDefault},
        {"list_min", listMin},
        {"list_max", listMax},
        {"cost_default", moneyOrNull(costDefault)},
        {"cost_max", moneyOrNull(costMax)},
        {"margin_default", rateOrNull(marginDefault)},
        {"margin_worst", rateOrNull(marginWorst)},
        {"min_margin", rateOrNull(minMargin)},
        {"saving_default", mockDifference(listDefault, price)},
        {"warnings", std::move(warnings)},
    };
}

} // namespace velto::mock::offers
