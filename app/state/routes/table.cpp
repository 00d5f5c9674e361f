#include "state/routes/table.h"

#include <stdexcept>

namespace velto::state {

namespace {

struct AreaStringParts
{
    const char *areaId;
    bool folderForm;
    std::vector<const char *> parts;
};

const std::vector<AreaStringParts> &areaStringParts()
{
    static const std::vector<AreaStringParts> parts = {
        {"overview", false, {}},
        {"sell", true, {"orders", "floor", "bookings", "tills", "customers"}},
        {"catalog_menu", false, {"items", "studio", "recipes", "groups", "pricing", "bases"}},
        {"catalog_offers", false, {"combos", "combo_editor", "deals", "discounts"}},
        {"reports",
         false,
         {"operations", "financial", "legal", "orvika", "tills_report", "staff_pool_bundles",
          "loyalty_inventory_staff"}},
        {"inventory",
         false,
         {"today", "counts", "ingredients", "purchasing", "waste", "transfers", "inv_settings"}},
        {"team",
         false,
         {"schedule", "employees", "team_setup", "attendance", "payroll", "rules", "requests",
          "shifts", "team_board", "approvals", "team_reports"}},
        {"setup",
         true,
         {"booking_settings", "brand_appearance", "combo_settings", "delivery", "integrations",
          "kitchen", "links", "loyalty", "payment_methods", "qr", "staff_pool", "whatsapp"}},
        {"admin",
         false,
         {"orgs", "users", "branches", "onboarding", "devices", "roles", "review", "branch_setup"}},
    };
    return parts;
}

DashRouteTab routeTab(const char *id, const char *labelKey, std::vector<QString> needs = {},
                      std::optional<QString> module = std::nullopt)
{
    return DashRouteTab{id, labelKey, std::move(needs), std::move(module)};
}

struct RouteRow
{
    const char *area;
    const char *path;
    const char *titleKey;
    const char *title;
    std::vector<QString> needs;
    const char *module; // nullptr: every organisation
    bool prefetch;
};

} // namespace

const std::vector<QString> &dashAreaIds()
{
    static const std::vector<QString> ids
        = {"overview",  "sell", "catalog_menu", "catalog_offers", "reports",
           "inventory", "team", "setup",        "admin"};
    return ids;
}

QString areaStringFolder(const QString &areaId)
{
    return QStringLiteral("packages/dashboard_") + areaId + QStringLiteral("/assets/i18n/");
}

std::vector<QString> areaStringAssets(const QString &areaId)
{
    for (const auto &entry : areaStringParts()) {
        if (areaId != QLatin1String(entry.areaId))
            continue;
        const QString folder = areaStringFolder(areaId);
        std::vector<QString> files
            = {folder + QStringLiteral("en.json"), folder + QStringLiteral("ar.json")};
        for (const char *part : entry.parts) {
            const QString name = QString::fromLatin1(part);
            if (entry.folderForm) {
                files.push_back(folder + name + QStringLiteral("/en.json"));
                files.push_back(folder + name + QStringLiteral("/ar.json"));
            } else {
                files.push_back(folder + name + QStringLiteral(".en.json"));
                files.push_back(folder + name + QStringLiteral(".ar.json"));
            }
        }
        return files;
    }
    return {};
}

const std::vector<DashRouteSpec> &dashRouteSpecs()
{
    static const std::vector<DashRouteSpec> specs = [] {
        const char *pos = "pos";
        const char *sulvane = "sulvane";
        const std::vector<RouteRow> rows = {
            {"overview", "/", "nav.dashboard", "Dashboard", {}, pos, true},
            {"sell", "/orders", "nav.orders", "Orders", {}, pos, true},
            {"sell", "/floor", "floor.title", "Floor", {}, pos, false},
            {"sell", "/bookings", "bookings.title", "Bookings", {}, pos, false},
            {"sell", "/tills", "nav.tills", "Tills", {}, pos, true},
            {"sell", "/customers", "customers.title", "Customers", {}, pos, false},
            {"catalog_menu", "/menu/items", "nav.menu", "Menu", {}, pos, true},
            {"catalog_menu",
             "/menu/items/:itemId",
             "menu.studio.itemTitle",
             "Menu item",
             {},
             pos,
             false},
            {"catalog_menu", "/menu/groups", "menu.groups.title", "Choice groups", {}, pos, false},
            {"catalog_menu",
             "/menu/pricing",
             "menu.pricing.title",
             "Pricing & availability",
             {},
             pos,
             true},
            {"catalog_menu", "/menu/bases", "modeling.bases.title", "Recipe bases", {}, pos, false},
            {"catalog_menu",
             "/menu/packaging",
             "modeling.packaging.title",
             "Packaging rules",
             {},
             pos,
             false},
            {"catalog_offers", "/menu/combos", "combos.title", "Combos", {}, pos, false},
            {"catalog_offers", "/menu/combos/:comboId", "combos.title", "Combos", {}, pos, false},
            {"catalog_offers",
             "/menu/deals",
             "deals.title",
             "Deals",
             {"menu.items.read"},
             pos,
             false},
            {"catalog_offers", "/discounts", "discounts.title", "Discounts", {}, pos, true},
            {"reports",
             "/reports/operations",
             "reports.operations.title",
             "Operations",
             {},
             pos,
             true},
            {"reports",
             "/reports/financial",
             "reports.financial.title",
             "Financial",
             {},
             pos,
             true},
            {"reports",
             "/reports/inventory",
             "inventory.reports.title",
             "Inventory reports",
             {},
             pos,
             true},
            {"reports", "/reports/legal", "reports.legal.title", "Legal", {}, nullptr, false},
            {"reports", "/reports/loyalty", "reports.loyalty.title", "Loyalty", {}, pos, false},
            {"reports", "/reports/bundles", "reports.bundles.title", "Bundles", {}, pos, false},
            {"reports",
             "/reports/staff",
             "reports.staff.title",
             "Staff discipline",
             {},
             sulvane,
             false},
            {"reports",
             "/reports/staff-pool",
             "staffPool.reportTitle",
             "Staff drinks",
             {},
             pos,
             false},
            {"reports", "/reports/tills", "reports.tills.title", "Till sessions", {}, pos, false},
            {"reports", "/orvika", "orvika.title", "Orvika", {}, pos, false},
            {"inventory",
             "/inventory/today",
             "nav.invToday",
             "Today",
             {"inventory.read"},
             pos,
             true},
            {"inventory",
             "/inventory/counts",
             "nav.invCounts",
             "Stock counts",
             {"inventory.counts.read"},
             pos,
             true},
            {"inventory",
             "/inventory/ingredients",
             "nav.ingredients",
             "Ingredients",
             {"inventory.read"},
             pos,
             true},
            {"inventory",
             "/inventory/purchasing",
             "nav.invPurchasing",
             "Purchasing",
             {"purchasing.orders.read", "purchasing.suppliers.read"},
             pos,
             true},
            {"inventory",
             "/inventory/waste",
             "nav.invWaste",
             "Waste",
             {"inventory.waste.read"},
             pos,
             true},
            {"inventory",
             "/inventory/transfers",
             "nav.invTransfers",
             "Transfers",
             {"inventory.transfers.read"},
             pos,
             true},
            {"inventory",
             "/inventory/settings",
             "nav.invSettings",
             "Settings",
             {"inventory.adjust"},
             pos,
             true},
            {"team", "/staff/setup", "nav.staffSetup", "Set-up", {}, sulvane, false},
            {"team", "/staff/employees", "nav.employees", "Employees", {}, sulvane, false},
            {"team", "/staff/attendance", "nav.attendance", "Attendance", {}, sulvane, false},
            {"team", "/staff/shifts", "nav.workShifts", "Work shifts", {}, sulvane, false},
            {"team", "/staff/team", "nav.team", "Team", {}, sulvane, false},
            {"team", "/staff/approvals", "nav.approvals", "Approvals", {}, sulvane, false},
            {"team", "/staff/schedule", "nav.schedule", "Schedule", {}, sulvane, false},
            {"team", "/staff/requests", "nav.requests", "Requests", {}, sulvane, false},
            {"team", "/staff/payroll", "nav.payroll", "Payroll", {}, sulvane, false},
            {"team", "/staff/reports", "nav.staffReports", "Reports", {}, sulvane, false},
            {"team", "/staff/rules", "nav.attendanceRules", "Attendance rules", {}, sulvane, false},
            {"setup", "/settings", "settings.appearance", "Appearance", {}, nullptr, false},
            {"setup", "/settings/brand", "settings.brand", "Brand", {}, pos, true},
            {"setup", "/settings/links", "settings.linksPage", "Links page", {}, pos, false},
            {"setup", "/settings/delivery", "nav.delivery", "Delivery", {}, pos, false},
            {"setup",
             "/settings/delivery-zones",
             "nav.deliveryZones",
             "Zone rings",
             {},
             pos,
             false},
            {"setup", "/settings/bookings", "nav.bookings", "Bookings", {}, pos, false},
            {"setup", "/settings/loyalty", "nav.loyalty", "Loyalty", {}, pos, false},
            {"setup", "/settings/qr", "nav.qr", "QR codes", {}, pos, false},
            {"setup", "/settings/combos", "nav.combosSettings", "Combos and deals", {}, pos, false},
            {"setup",
             "/settings/payment-methods",
             "nav.paymentMethods",
             "Payment methods",
             {},
             pos,
             true},
            {"setup", "/settings/staff-pool", "nav.staffPool", "Staff drinks", {}, pos, true},
            {"setup",
             "/settings/kitchen-stations",
             "nav.kitchenStations",
             "Stations",
             {},
             pos,
             false},
            {"setup",
             "/settings/kitchen-routing",
             "nav.kitchenRouting",
             "Order routing",
             {},
             pos,
             false},
            {"setup", "/settings/integrations", "nav.integrations", "Integrations", {}, pos, false},
            {"setup", "/settings/whatsapp", "nav.whatsapp", "WhatsApp", {}, nullptr, true},
            {"admin", "/orgs", "nav.orgs", "Organizations", {}, nullptr, true},
            {"admin", "/branches", "nav.branches", "Branches", {}, nullptr, true},
            {"admin", "/branch-setup", "nav.branchSetup", "Branch setup", {}, pos, false},
            {"admin", "/devices", "nav.devices", "Devices", {}, pos, false},
            {"admin", "/access/users", "nav.users", "Users", {}, nullptr, true},
            {"admin",
             "/access/roles",
             "nav.rolesPermissions",
             "Roles & Permissions",
             {},
             nullptr,
             true},
            {"admin", "/access/review", "access.review.title", "Review", {}, nullptr, true},
            {"admin",
             "/onboarding",
             "onboarding.title",
             "Let's open your café",
             {},
             nullptr,
             false},
        };
        std::vector<DashRouteSpec> out;
        for (const auto &row : rows) {
            DashRouteSpec spec;
            spec.areaId = QString::fromLatin1(row.area);
            spec.route.path = QString::fromLatin1(row.path);
            spec.route.titleKey = QString::fromLatin1(row.titleKey);
            spec.route.title = QString::fromUtf8(row.title);
            spec.route.needs = row.needs;
            if (row.module)
                spec.route.module = QString::fromLatin1(row.module);
            spec.hasPrefetch = row.prefetch;
            out.push_back(std::move(spec));
        }
        const auto find = [&out](const char *path) -> DashRouteInfo & {
            for (auto &spec : out) {
                if (spec.route.path == QLatin1String(path))
                    return spec.route;
            }
            throw std::out_of_range(path);
        };
        auto &tills = find("/tills");
        tills.rememberedQueryKeys = {"status", "teller", "device", "flagged", "today"};
        tills.scopeBoundKeys = {"teller", "device"};
        find("/devices").rememberedQueryKeys = {"view", "days", "all"};
        find("/staff/setup").setupOnly = true;
        find("/orgs").platformOnly = true;
        find("/reports/operations").tabs
            = {routeTab("tables", "reports.operations.tabs.tables"),
               routeTab("overview", "reports.operations.tabs.overview"),
               routeTab("items", "reports.operations.tabs.items"),
               routeTab("tellers", "reports.operations.tabs.tellers"),
               routeTab("waiters", "reports.operations.tabs.waiters"),
               routeTab("branches", "reports.operations.tabs.branches")};
        find("/reports/financial").tabs
            = {routeTab("profitability", "reports.financial.tabs.profitability", {"orders.read"}),
               routeTab("revenue", "reports.financial.tabs.revenue", {"orders.read"}),
               routeTab("channel", "reports.financial.tabs.channel", {"orders.read"}),
               routeTab("valuation", "reports.financial.tabs.valuation", {"inventory.read"}),
               routeTab("supplierSpend", "reports.financial.tabs.supplierSpend",
                        {"purchasing.orders.read"}),
               routeTab("materialCostTrend", "reports.financial.tabs.materialCostTrend",
                        {"purchasing.orders.read"})};
        find("/reports/inventory").tabs
            = {routeTab("consumption", "inventory.reports.consumption"),
               routeTab("shrinkage", "inventory.reports.shrinkage"),
               routeTab("waste", "inventory.reports.wasteReport"),
               routeTab("poLeadTime", "inventory.reports.poLeadTime", {"purchasing.orders.read"}),
               routeTab("lowStock", "reports.operations.tabs.lowStock")};
        const QString posModule = QStringLiteral("pos");
        const QString sulvaneModule = QStringLiteral("sulvane");
        find("/reports/legal").tabs = {
            routeTab("tax", "reports.legal.tabs.tax", {}, posModule),
            routeTab("refunds", "reports.legal.tabs.refunds", {}, posModule),
            routeTab("voids", "reports.legal.tabs.voids", {}, posModule),
            routeTab("discounts", "reports.legal.tabs.discounts", {}, posModule),
            routeTab("waivers", "reports.legal.tabs.waivers", {}, posModule),
            routeTab("priceOverrides", "reports.legal.tabs.priceOverrides", {}, posModule),
            routeTab("manualDeductions", "reports.legal.tabs.manualDeductions", {"hr.payroll.read"},
                     sulvaneModule),
            routeTab("deductionOverrides", "reports.legal.tabs.deductionOverrides",
                     {"hr.payroll.read"}, sulvaneModule),
            routeTab("loyaltyAdjustments", "reports.legal.tabs.loyaltyAdjustments", {}, posModule),
            routeTab("attendanceCorrections", "reports.legal.tabs.attendanceCorrections",
                     {"hr.attendance.read"}, sulvaneModule)};
        find("/reports/loyalty").tabs = {routeTab("overview", "reports.loyalty.tabs.overview"),
                                         routeTab("campaigns", "reports.loyalty.tabs.campaigns"),
                                         routeTab("liability", "reports.loyalty.tabs.liability")};
        find("/reports/tills").tabs = {routeTab("sessions", "reports.tills.tabSessions"),
                                       routeTab("sales", "reports.tills.tabSales"),
                                       routeTab("timing", "reports.tills.tabTiming")};
        return out;
    }();
    return specs;
}

const DashRouteInfo &dashRouteInfo(const QString &path)
{
    for (const auto &spec : dashRouteSpecs()) {
        if (spec.route.path == path)
            return spec.route;
    }
    throw std::out_of_range("Cannot find the route " + path.toStdString());
}

} // namespace velto::state
