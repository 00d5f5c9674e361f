/*
 * Maps capability codes to their names and back from one compile-time table. Code lookups use
 * binary search, name lookups scan, and a capability set is turned into names by walking the table
 * and asking the set about each code. The table is constant, so the functions here share no
 * mutable state and need no order of calls. Unknown input gives an empty name or code 0 and raises
 * no error, so callers have to test for those values.
 */
#include "velto-authz/authz_catalogue.h"

#include <algorithm>
#include <array>

namespace velto::authz {
namespace {

// One row of the table. Both fields are plain values that can be built at compile time, which lets
// the whole table be constexpr and be checked by the assertion below it.
struct CatalogueEntry {
    Cap code;
    // Views a string literal, so the text lives as long as the program and cap_name can hand the
    // view out without a copy.
    std::string_view name;
};

// Kept sorted by code: lookups halve, and set names come out in catalogue order.
constexpr std::array kCatalogue = {
    CatalogueEntry{1, "platform.orgs.create"},
    CatalogueEntry{2, "org.settings.read"},
    CatalogueEntry{3, "org.settings.edit"},
    CatalogueEntry{4, "platform.orgs.delete"},
    CatalogueEntry{5, "branches.create"},
    CatalogueEntry{6, "branches.read"},
    CatalogueEntry{7, "branches.edit"},
    CatalogueEntry{8, "branches.delete"},
    CatalogueEntry{9, "staff.users.create"},
    CatalogueEntry{10, "staff.users.read"},
    CatalogueEntry{11, "staff.users.edit"},
    CatalogueEntry{12, "staff.users.delete"},
    CatalogueEntry{13, "menu.categories.create"},
    CatalogueEntry{14, "menu.categories.read"},
    CatalogueEntry{15, "menu.categories.edit"},
    CatalogueEntry{16, "menu.categories.delete"},
    CatalogueEntry{17, "menu.items.create"},
    CatalogueEntry{18, "menu.items.read"},
    CatalogueEntry{19, "menu.items.edit"},
    CatalogueEntry{20, "menu.items.delete"},
    CatalogueEntry{21, "legacy.addon_groups.create"},
    CatalogueEntry{22, "legacy.addon_groups.read"},
    CatalogueEntry{23, "legacy.addon_groups.update"},
    CatalogueEntry{24, "legacy.addon_groups.delete"},
    CatalogueEntry{25, "legacy.addon_items.create"},
    CatalogueEntry{26, "menu.addons.read"},
    CatalogueEntry{27, "menu.addons.edit"},
    CatalogueEntry{28, "legacy.addon_items.delete"},
    CatalogueEntry{29, "recipes.create"},
    CatalogueEntry{30, "recipes.read"},
    CatalogueEntry{31, "recipes.edit"},
    CatalogueEntry{32, "recipes.delete"},
    CatalogueEntry{33, "inventory.items.create"},
    CatalogueEntry{34, "inventory.read"},
    CatalogueEntry{35, "inventory.adjust"},
    CatalogueEntry{36, "inventory.items.delete"},
    CatalogueEntry{37, "legacy.inventory_adjustments.create"},
    CatalogueEntry{38, "legacy.inventory_adjustments.read"},
    CatalogueEntry{39, "legacy.inventory_adjustments.update"},
    CatalogueEntry{40, "legacy.inventory_adjustments.delete"},
    CatalogueEntry{41, "inventory.transfers.create"},
    CatalogueEntry{42, "inventory.transfers.read"},
    CatalogueEntry{43, "inventory.transfers.edit"},
    CatalogueEntry{44, "inventory.transfers.delete"},
    CatalogueEntry{45, "inventory.counts.create"},
    CatalogueEntry{46, "inventory.counts.read"},
    CatalogueEntry{47, "inventory.counts.edit"},
    CatalogueEntry{48, "legacy.stocktakes.delete"},
    CatalogueEntry{49, "inventory.waste.record"},
    CatalogueEntry{50, "inventory.waste.read"},
    CatalogueEntry{51, "legacy.inventory_waste.update"},
    CatalogueEntry{52, "legacy.inventory_waste.delete"},
    CatalogueEntry{53, "purchasing.suppliers.create"},
    CatalogueEntry{54, "purchasing.suppliers.read"},
    CatalogueEntry{55, "purchasing.suppliers.edit"},
    CatalogueEntry{56, "purchasing.suppliers.delete"},
    CatalogueEntry{57, "purchasing.orders.create"},
    CatalogueEntry{58, "purchasing.orders.read"},
    CatalogueEntry{59, "purchasing.orders.edit"},
    CatalogueEntry{60, "legacy.purchase_orders.delete"},
    CatalogueEntry{61, "orders.create"},
    CatalogueEntry{62, "orders.read"},
    CatalogueEntry{63, "legacy.orders.update"},
    CatalogueEntry{64, "orders.void"},
    CatalogueEntry{65, "legacy.order_items.create"},
    CatalogueEntry{66, "legacy.order_items.read"},
    CatalogueEntry{67, "legacy.order_items.update"},
    CatalogueEntry{68, "legacy.order_items.delete"},
    CatalogueEntry{69, "refunds.create"},
    CatalogueEntry{70, "refunds.read"},
    CatalogueEntry{71, "legacy.refunds.update"},
    CatalogueEntry{72, "legacy.refunds.delete"},
    CatalogueEntry{73, "payments.take"},
    CatalogueEntry{74, "legacy.payments.read"},
    CatalogueEntry{75, "legacy.payments.update"},
    CatalogueEntry{76, "legacy.payments.delete"},
    CatalogueEntry{77, "payment_methods.create"},
    CatalogueEntry{78, "payment_methods.read"},
    CatalogueEntry{79, "payment_methods.edit"},
    CatalogueEntry{80, "legacy.payment_methods.delete"},
    CatalogueEntry{81, "till.open"},
    CatalogueEntry{82, "till.read"},
    CatalogueEntry{83, "till.operate"},
    CatalogueEntry{84, "till.delete"},
    CatalogueEntry{85, "legacy.soft_serve_batches.create"},
    CatalogueEntry{86, "legacy.soft_serve_batches.read"},
    CatalogueEntry{87, "legacy.soft_serve_batches.update"},
    CatalogueEntry{88, "legacy.soft_serve_batches.delete"},
    CatalogueEntry{89, "discounts.create"},
    CatalogueEntry{90, "discounts.read"},
    CatalogueEntry{91, "discounts.edit"},
    CatalogueEntry{92, "discounts.delete"},
    CatalogueEntry{93, "legacy.reports.create"},
    CatalogueEntry{94, "reports.read"},
    CatalogueEntry{95, "legacy.reports.update"},
    CatalogueEntry{96, "legacy.reports.delete"},
    CatalogueEntry{97, "legacy.permissions.create"},
    CatalogueEntry{98, "staff.permissions.read"},
    CatalogueEntry{99, "staff.permissions.edit"},
    CatalogueEntry{100, "staff.permissions.reset"},
    CatalogueEntry{101, "kitchen.stations.create"},
    CatalogueEntry{102, "kitchen.stations.read"},
    CatalogueEntry{103, "kitchen.stations.edit"},
    CatalogueEntry{104, "kitchen.stations.delete"},
    CatalogueEntry{105, "legacy.kitchen_orders.create"},
    CatalogueEntry{106, "kitchen.display.read"},
    CatalogueEntry{107, "kitchen.bump"},
    CatalogueEntry{108, "legacy.kitchen_orders.delete"},
    CatalogueEntry{109, "tickets.open"},
    CatalogueEntry{110, "tickets.read"},
    CatalogueEntry{111, "tickets.edit"},
    CatalogueEntry{112, "tickets.void"},
    CatalogueEntry{113, "floor.layout.create"},
    CatalogueEntry{114, "floor.layout.read"},
    CatalogueEntry{115, "floor.layout.edit"},
    CatalogueEntry{116, "floor.layout.delete"},
    CatalogueEntry{117, "floor.transfers.create"},
    CatalogueEntry{118, "floor.transfers.read"},
    CatalogueEntry{119, "floor.transfers.edit"},
    CatalogueEntry{120, "legacy.table_transfers.delete"},
    CatalogueEntry{121, "bookings.create"},
    CatalogueEntry{122, "bookings.read"},
    CatalogueEntry{123, "bookings.edit"},
    CatalogueEntry{124, "legacy.bookings.delete"},
    CatalogueEntry{125, "legacy.loyalty.create"},
    CatalogueEntry{126, "loyalty.read"},
    CatalogueEntry{127, "loyalty.use"},
    CatalogueEntry{128, "legacy.loyalty.delete"},
    CatalogueEntry{129, "legacy.delivery_orders.create"},
    CatalogueEntry{130, "delivery.orders.read"},
    CatalogueEntry{131, "delivery.orders.manage"},
    CatalogueEntry{132, "legacy.delivery_orders.delete"},
    CatalogueEntry{133, "delivery.settings.create"},
    CatalogueEntry{134, "delivery.settings.read"},
    CatalogueEntry{135, "delivery.settings.edit"},
    CatalogueEntry{136, "delivery.settings.delete"},
    CatalogueEntry{137, "hr.staff.create"},
    CatalogueEntry{138, "hr.staff.read"},
    CatalogueEntry{139, "hr.staff.edit"},
    CatalogueEntry{140, "hr.staff.delete"},
    CatalogueEntry{141, "hr.schedule.create"},
    CatalogueEntry{142, "hr.schedule.read"},
    CatalogueEntry{143, "hr.schedule.edit"},
    CatalogueEntry{144, "hr.schedule.delete"},
    CatalogueEntry{145, "hr.attendance.create"},
    CatalogueEntry{146, "hr.attendance.read"},
    CatalogueEntry{147, "hr.attendance.edit"},
    CatalogueEntry{148, "hr.attendance.delete"},
    CatalogueEntry{149, "hr.leave.create"},
    CatalogueEntry{150, "hr.leave.read"},
    CatalogueEntry{151, "hr.leave.edit"},
    CatalogueEntry{152, "hr.leave.delete"},
    CatalogueEntry{153, "hr.payroll.create"},
    CatalogueEntry{154, "hr.payroll.read"},
    CatalogueEntry{155, "hr.payroll.edit"},
    CatalogueEntry{156, "hr.payroll.delete"},
    CatalogueEntry{157, "orders.service_charge.waive"},
    CatalogueEntry{200, "pos.sign_in"},
    CatalogueEntry{201, "till.force_close"},
    CatalogueEntry{202, "till.read.branch"},
    CatalogueEntry{203, "till.cash_spot_check"},
    CatalogueEntry{204, "orders.discount.preset"},
    CatalogueEntry{205, "orders.discount.manual_amount"},
    CatalogueEntry{206, "orders.discount.manual_percent"},
    CatalogueEntry{207, "reports.pos_metrics"},
    CatalogueEntry{208, "customers.attach"},
    CatalogueEntry{209, "customers.view"},
    CatalogueEntry{210, "customers.create"},
    CatalogueEntry{211, "customers.edit"},
    CatalogueEntry{212, "staff.roles.manage"},
    CatalogueEntry{213, "staff.owners.manage"},
    CatalogueEntry{214, "approvals.review"},
    CatalogueEntry{215, "loyalty.members.list"},
    CatalogueEntry{216, "loyalty.points.adjust"},
    CatalogueEntry{217, "loyalty.members.delete"},
    CatalogueEntry{218, "integrations.read"},
    CatalogueEntry{219, "customers.erase"},
    CatalogueEntry{220, "reports.legal"},
    CatalogueEntry{221, "menu.packaging_rules.apply"},
    CatalogueEntry{223, "orders.staff_drink.record"},
    CatalogueEntry{224, "customers.merge"},
    CatalogueEntry{225, "customers.addresses.view"},
    CatalogueEntry{226, "hr.requests.self_approve"},
    CatalogueEntry{227, "hr.adjustments.create"},
    CatalogueEntry{228, "hr.advances.decide"},
    CatalogueEntry{229, "hr.payroll.run"},
    CatalogueEntry{230, "hr.shift_cover.confirm"},
    CatalogueEntry{231, "hr.overtime.approve"},
    CatalogueEntry{232, "hr.attendance.punch_others"},
    CatalogueEntry{233, "hr.schedule.publish"},
    CatalogueEntry{234, "hr.expense_advances.log"},
    CatalogueEntry{235, "hr.roster.settings"},
    CatalogueEntry{236, "hr.rules.edit"},
    CatalogueEntry{241, "hr.rules.view"},
    CatalogueEntry{245, "hr.deductions.create"},
    CatalogueEntry{250, "menu.combos.edit"},
    CatalogueEntry{251, "menu.deals.edit"},
    CatalogueEntry{252, "orders.deals.apply"},
    CatalogueEntry{253, "reports.bundles"},
};

// Fails the build when a row is added out of order, because cap_name would then miss codes that
// are present. Numeric gaps are fine: nothing is listed between 157 and 200, and 222 is absent.
// Equal neighbours would pass this check, so a new row needs a code not used before; with a
// repeated code, the binary search would find just the first of the two rows.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
    [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.code < b.code; }));

} // namespace

// Returns the name of a code, or an empty view when the table has no such row. Retired names with
// the "legacy." prefix are ordinary rows here and are returned like the others. The view points at
// static text, so it stays valid after the call.
std::string_view cap_name(Cap code)
{
    // Finds the first row whose code is not below the wanted one, in about eight comparisons for
    // the 199 rows. The comparator takes a row on the left and a bare code on the right, as
    // lower_bound requires.
    const auto found = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), code,
        [](const CatalogueEntry& entry, Cap wanted) { return entry.code < wanted; });
    // The end test must come first, since code 254 is past the last row and there is nothing to
    // read. The second test catches gaps: 222 lands on the row for 223, and 0 lands on the row for
    // 1.
    if (found == kCatalogue.end() || found->code != code)
        return {};
    return found->name;
}

// The reverse of cap_name. The match is exact and case-sensitive, with no prefix or wildcard
// handling, so "till.read" gives 82 and never 202, whose name is "till.read.branch".
Cap cap_from_name(std::string_view name)
{
    // Rows are ordered by code and not by name, so a binary search cannot be used here. If two
    // rows ever shared a name, the one with the lower code would win.
    for (const auto& entry : kCatalogue)
        if (entry.name == name)
            return entry.code;
    // Zero works as "no such capability" because the table starts at 1. Giving a real row code 0
    // would make it indistinguishable from a failed lookup.
    return 0;
}

// Lists the names of the codes held by a set. The order follows the table and not the way the set
// was filled: a set holding 81 and 5 gives "branches.create" and then "till.open".
std::vector<std::string> cap_set_names(const CapSet& set)
{
    std::vector<std::string> names;
    // Walking the table instead of the set means that a code without a row is left out silently,
    // so the result can be shorter than the set. Each row is visited once, so no code is reported
    // twice.
    for (const auto& entry : kCatalogue)
        if (set.has(entry.code))
            names.emplace_back(entry.name);
    // The strings are owned copies, so the caller may change or keep them independently of the
    // table and the set.
    return names;
}

// Counts rows, which is not the highest code: there are 199 rows while codes run up to 253. A loop
// from 1 to this number would therefore miss the upper codes, and code + 1 is not an upper bound
// for it either way.
std::size_t cap_catalogue_size()
{
    return kCatalogue.size();
}

} // namespace velto::authz
