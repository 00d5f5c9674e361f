#include "state/routes/navigation.h"

#include <QUrl>
#include <QUrlQuery>

namespace velto::state {

namespace {

bool hasModule(const std::vector<QString> &modules, const QString &module)
{
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

using Needs = std::optional<std::vector<QString>>;

NavLeaf navLeaf(const char *labelKey, const char *label, const char *path, Needs needs,
                const char *module, const char *glyph, bool platformOnly = false,
                bool setupOnly = false)
{
    NavLeaf leaf;
    leaf.labelKey = QString::fromLatin1(labelKey);
    leaf.label = QString::fromUtf8(label);
    leaf.glyph = QString::fromLatin1(glyph);
    leaf.path = QString::fromLatin1(path);
    leaf.needs = std::move(needs);
    if (module)
        leaf.module = QString::fromLatin1(module);
    leaf.platformOnly = platformOnly;
    leaf.setupOnly = setupOnly;
    return leaf;
}

NavParent navSection(const char *labelKey, const char *label, const char *path, const char *glyph,
                     std::vector<NavLeaf> children)
{
    return NavParent{labelKey, label, glyph, path, std::move(children)};
}

SettingsNavLeaf settingsLeaf(const char *path, const char *labelKey, const char *label,
                             const char *descriptionKey, const char *description, Needs needs,
                             const char *module, const char *railGlyph, bool platformOnly = false)
{
    SettingsNavLeaf leaf;
    leaf.path = QString::fromLatin1(path);
    leaf.labelKey = QString::fromLatin1(labelKey);
    leaf.label = QString::fromUtf8(label);
    leaf.descriptionKey = QString::fromLatin1(descriptionKey);
    leaf.description = QString::fromUtf8(description);
    leaf.glyph = QString::fromLatin1(railGlyph);
    leaf.railGlyph = QString::fromLatin1(railGlyph);
    leaf.needs = std::move(needs);
    if (module)
        leaf.module = QString::fromLatin1(module);
    leaf.platformOnly = platformOnly;
    return leaf;
}

} // namespace

DashLocation DashLocation::parse(const QString &text)
{
    const QUrl url(text);
    DashLocation location;
    location.path = url.path();
    location.fragment = url.fragment();
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        location.query.emplace_back(name, value);
    return location;
}

QString DashLocation::toString() const
{
    QUrl url;
    url.setPath(path);
    if (!query.empty()) {
        QUrlQuery encoded;
        for (const auto &[name, value] : query)
            encoded.addQueryItem(name, value);
        url.setQuery(encoded);
    }
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url.toString();
}

QString normalizePath(const QString &path)
{
    if (path.size() <= 1)
        return path;
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString redirectQueryText(RedirectQuery query)
{
    switch (query) {
    case RedirectQuery::None:
        return QStringLiteral("RedirectQuery.none");
    case RedirectQuery::Keys:
        return QStringLiteral("RedirectQuery.keys");
    case RedirectQuery::All:
        return QStringLiteral("RedirectQuery.all");
    }
    return {};
}

DashLocation LegacyRedirect::apply(const DashLocation &location) const
{
    DashLocation target;
    target.path = to;
    if (query == RedirectQuery::All) {
        target.query = location.query;
    } else if (query == RedirectQuery::Keys) {
        for (const auto &key : keys) {
            for (const auto &pair : location.query) {
                if (pair.first == key)
                    target.query.push_back(pair);
            }
        }
    }
    return target;
}

const std::vector<LegacyRedirect> &legacyRedirects()
{
    static const std::vector<LegacyRedirect> table = {
        {"/access", "/access/users", RedirectQuery::None, {}},
        {"/analytics", "/reports/operations", RedirectQuery::None, {}},
        {"/delivery/channels", "/menu/pricing", RedirectQuery::None, {}},
        {"/delivery", "/settings/delivery", RedirectQuery::None, {}},
        {"/delivery/settings", "/settings/delivery", RedirectQuery::None, {}},
        {"/delivery/zones", "/settings/delivery-zones", RedirectQuery::None, {}},
        {"/insights/inventory-reports", "/reports/inventory", RedirectQuery::None, {}},
        {"/insights/profitability", "/reports/operations", RedirectQuery::None, {}},
        {"/insights/sales", "/reports/operations", RedirectQuery::None, {}},
        {"/insights/tables", "/reports/operations", RedirectQuery::None, {}},
        {"/inventory", "/inventory/today", RedirectQuery::None, {}},
        {"/inventory/items", "/inventory/ingredients", RedirectQuery::None, {}},
        {"/inventory/reports", "/reports/inventory", RedirectQuery::None, {}},
        {"/kitchen/routing", "/settings/kitchen-routing", RedirectQuery::None, {}},
        {"/kitchen/stations", "/settings/kitchen-stations", RedirectQuery::None, {}},
        {"/menu", "/menu/items", RedirectQuery::None, {}},
        {"/menu/overrides", "/menu/pricing", RedirectQuery::None, {}},
        {"/menu/recipes", "/menu/items", RedirectQuery::None, {}},
        {"/permissions", "/access/roles", RedirectQuery::Keys, {"user"}},
        {"/qr", "/settings/qr", RedirectQuery::None, {}},
        {"/reports/operations/profitability", "/reports/operations", RedirectQuery::None, {}},
        {"/reports/operations/tables", "/reports/operations", RedirectQuery::None, {}},
        {"/reports/sales", "/reports/operations", RedirectQuery::None, {}},
        {"/shifts", "/tills", RedirectQuery::All, {}},
        {"/users", "/access/users", RedirectQuery::Keys, {"edit", "branches"}},
    };
    return table;
}

std::optional<DashLocation> resolveLegacyRedirect(const DashLocation &location)
{
    const QString path = normalizePath(location.path);
    for (const auto &row : legacyRedirects()) {
        if (row.from == path)
            return row.apply(location);
    }
    return std::nullopt;
}

const std::vector<NavGroup> &navGroups()
{
    static const std::vector<NavGroup> groups = [] {
        const char *pos = "pos";
        const char *sulvane = "sulvane";
        using V = std::vector<QString>;
        std::vector<NavGroup> g;
        g.push_back(
            {"nav.overview",
             "Overview",
             {navLeaf("nav.dashboard", "Dashboard", "/", std::nullopt, pos, "square.grid.2x2")}});
        g.push_back(
            {"nav.sell",
             "Sell",
             {navLeaf("nav.orders", "Orders", "/orders", V{"orders.read"}, pos, "receipt"),
              navLeaf("nav.floor", "Floor", "/floor", V{"floor.layout.read"}, pos, "table"),
              navLeaf("nav.bookings", "Bookings", "/bookings", V{"bookings.read"}, pos, "calendar"),
              navLeaf("nav.tills", "Tills", "/tills", V{"till.read"}, pos, "wallet"),
              navLeaf("nav.customers", "Customers", "/customers", V{"customers.view"}, pos,
                      "person.fill")}});
        g.push_back(
            {"nav.catalog",
             "Catalog",
             {navSection(
                  "nav.menu", "Menu", "/menu", "fork.knife",
                  {navLeaf("nav.items", "Items", "/menu/items", V{"menu.items.read"}, pos,
                           "cat.drink"),
                   navLeaf("nav.choiceGroups", "Choice groups", "/menu/groups",
                           V{"menu.items.read"}, pos, "list.bullet"),
                   navLeaf("nav.combos", "Combos", "/menu/combos", V{"menu.items.read"}, pos,
                           "cat.lunch"),
                   navLeaf("nav.deals", "Deals", "/menu/deals", V{"menu.items.read"}, pos,
                           "percent"),
                   navLeaf("nav.pricingAvailability", "Pricing & Availability", "/menu/pricing",
                           V{"menu.items.edit"}, pos, "slider.horizontal.3"),
                   navLeaf("nav.recipeBases", "Recipe bases", "/menu/bases", V{"menu.items.read"},
                           pos, "layers"),
                   navLeaf("nav.packagingRules", "Packaging rules", "/menu/packaging",
                           V{"menu.items.read"}, pos, "shippingbox")}),
              navLeaf("nav.discounts", "Discounts", "/discounts", V{"discounts.read"}, pos,
                      "percent")}});
        g.push_back(
            {"nav.orvika",
             "Orvika",
             {navLeaf("nav.orvikaAsk", "Ask", "/orvika", V{"reports.read"}, pos, "sparkles")}});
        g.push_back({"nav.reports",
                     "Reports",
                     {navLeaf("nav.reportsOperations", "Operations", "/reports/operations",
                              V{"orders.read"}, pos, "arrow.up.right"),
                      navLeaf("nav.reportsFinancial", "Financial", "/reports/financial",
                              V{"orders.read", "inventory.read", "purchasing.orders.read"}, pos,
                              "banknote"),
                      navLeaf("nav.reportsInventory", "Inventory", "/reports/inventory",
                              V{"inventory.read"}, pos, "chart.pie"),
                      navLeaf("nav.reportsLegal", "Legal", "/reports/legal", V{"reports.legal"},
                              nullptr, "building.columns"),
                      navLeaf("nav.reportsLoyalty", "Loyalty", "/reports/loyalty",
                              V{"loyalty.members.list"}, pos, "star"),
                      navLeaf("nav.reportsBundles", "Bundles", "/reports/bundles",
                              V{"reports.bundles"}, pos, "square.grid.2x2.fill"),
                      navLeaf("nav.reportsStaff", "Staff", "/reports/staff",
                              V{"hr.attendance.read"}, sulvane, "person"),
                      navLeaf("nav.reportsStaffPool", "Staff drinks", "/reports/staff-pool",
                              V{"orders.staff_drink.record"}, pos, "cat.drink"),
                      navLeaf("nav.reportsTills", "Tills", "/reports/tills", V{"till.read.branch"},
                              pos, "wallet")}});
        g.push_back(
            {"nav.inventory",
             "Inventory",
             {navSection(
                 "nav.inventory", "Inventory", "/inventory", "shippingbox",
                 {navLeaf("nav.invToday", "Today", "/inventory/today", V{"inventory.read"}, pos,
                          "house"),
                  navLeaf("nav.invCounts", "Stock counts", "/inventory/counts",
                          V{"inventory.counts.read"}, pos, "list.bullet.rectangle"),
                  navLeaf("nav.ingredients", "Ingredients", "/inventory/ingredients",
                          V{"inventory.read"}, pos, "shippingbox"),
                  navLeaf("nav.invPurchasing", "Purchasing", "/inventory/purchasing",
                          V{"purchasing.orders.read", "purchasing.suppliers.read"}, pos, "cart"),
                  navLeaf("nav.invWaste", "Waste", "/inventory/waste", V{"inventory.waste.read"},
                          pos, "trash"),
                  navLeaf("nav.invTransfers", "Transfers", "/inventory/transfers",
                          V{"inventory.transfers.read"}, pos, "arrow.up.arrow.down"),
                  navLeaf("nav.invSettings", "Settings", "/inventory/settings",
                          V{"inventory.adjust"}, pos, "gearshape")})}});
        g.push_back(
            {"nav.setup",
             "Setup",
             {navLeaf("nav.settings", "Settings", "/settings", std::nullopt, nullptr, "gearshape"),
              navLeaf("nav.branchSetup", "Branch setup", "/branch-setup",
                      V{"kitchen.stations.edit"}, pos, "network"),
              navLeaf("nav.loyalty", "Loyalty", "/settings/loyalty",
                      V{"loyalty.use", "loyalty.members.list"}, pos, "star"),
              navLeaf("nav.staffPool", "Staff drinks", "/settings/staff-pool",
                      V{"org.settings.read", "org.settings.edit"}, pos, "cat.drink")}});
        g.push_back(
            {"nav.team",
             "Team",
             {navSection(
                 "nav.staff", "Staff", "/staff", "person",
                 {navLeaf("nav.staffSetup", "Set-up", "/staff/setup", V{"hr.rules.edit"}, sulvane,
                          "list.bullet", false, true),
                  navLeaf("nav.employees", "Employees", "/staff/employees", V{"hr.staff.read"},
                          sulvane, "person"),
                  navLeaf("nav.attendance", "Attendance", "/staff/attendance",
                          V{"hr.attendance.read"}, sulvane, "calendar"),
                  navLeaf("nav.workShifts", "Work shifts", "/staff/shifts", V{"hr.schedule.read"},
                          sulvane, "calendar.days"),
                  navLeaf("nav.team", "Team", "/staff/team", V{"hr.attendance.read"}, sulvane,
                          "person.2"),
                  navLeaf("nav.approvals", "Approvals", "/staff/approvals",
                          V{"hr.leave.edit", "hr.attendance.edit", "hr.advances.decide",
                            "hr.schedule.edit", "hr.shift_cover.confirm", "hr.overtime.approve",
                            "hr.payroll.run"},
                          sulvane, "list.bullet"),
                  navLeaf("nav.schedule", "Schedule", "/staff/schedule", V{"hr.schedule.read"},
                          sulvane, "calendar"),
                  navLeaf("nav.requests", "Requests", "/staff/requests", V{"hr.leave.read"},
                          sulvane, "tray"),
                  navLeaf("nav.payroll", "Payroll", "/staff/payroll",
                          V{"hr.payroll.read", "hr.payroll.run"}, sulvane, "banknote"),
                  navLeaf("nav.staffReports", "Reports", "/staff/reports",
                          V{"hr.attendance.read", "hr.payroll.read"}, sulvane, "chart.pie"),
                  navLeaf("nav.attendanceRules", "Rules", "/staff/rules",
                          V{"hr.rules.edit", "hr.rules.view"}, sulvane, "building.columns")})}});
        g.push_back(
            {"nav.admin",
             "Administration",
             {navLeaf("nav.orgs", "Organizations", "/orgs", std::nullopt, nullptr, "building.2",
                      true),
              navLeaf("nav.branches", "Branches", "/branches", V{"branches.read"}, nullptr,
                      "storefront"),
              navLeaf("nav.devices", "Devices", "/devices", V{"branches.edit", "till.open"}, pos,
                      "iphone"),
              navLeaf("nav.usersPermissions", "Users & Permissions", "/access/users",
                      V{"staff.users.read", "staff.permissions.read"}, nullptr, "person.2")}});
        return g;
    }();
    return groups;
}

std::vector<NavLeaf> navLeaves(const std::vector<NavGroup> &groups)
{
    std::vector<NavLeaf> leaves;
    for (const auto &group : groups) {
        for (const auto &entry : group.entries) {
            if (const auto *leaf = std::get_if<NavLeaf>(&entry))
                leaves.push_back(*leaf);
            else
                for (const auto &child : std::get<NavParent>(entry).children)
                    leaves.push_back(child);
        }
    }
    return leaves;
}

bool leafVisible(const NavLeaf &leaf, const Authz &authz, const std::vector<QString> &modules,
                 bool setupPending)
{
    if (leaf.module && !hasModule(modules, *leaf.module))
        return false;
    if (leaf.setupOnly)
        return setupPending && authz.canAny(leaf.needs.value_or(std::vector<QString>{}));
    if (leaf.platformOnly)
        return authz.platform();
    if (!leaf.needs)
        return true;
    return authz.canAny(*leaf.needs);
}

const std::vector<SettingsNavGroup> &settingsNavGroups()
{
    static const std::vector<SettingsNavGroup> groups = [] {
        const char *pos = "pos";
        using V = std::vector<QString>;
        return std::vector<SettingsNavGroup>{
            {"nav.groupThisApp",
             "This app",
             {settingsLeaf("/settings", "nav.appearance", "Appearance", "nav.appearanceDesc",
                           "Theme and language for this device.", std::nullopt, nullptr, "palette"),
              settingsLeaf(
                  "/settings/brand", "nav.brand", "Brand", "nav.brandDesc",
                  "Your mark and your links, on receipts and on your customers' loyalty cards.",
                  std::nullopt, pos, "image"),
              settingsLeaf("/settings/links", "nav.linksPage", "Links page", "nav.linksPageDesc",
                           "The page your address opens on: order, menu, rewards, your socials.",
                           std::nullopt, pos, "link-2")}},
            {"nav.groupChannels",
             "Ways to sell",
             {settingsLeaf("/settings/delivery", "nav.delivery", "Delivery", "nav.deliveryDesc",
                           "Hours, fees, channels and zone rings.", V{"delivery.settings.read"},
                           pos, "truck"),
              settingsLeaf("/settings/bookings", "nav.bookings", "Bookings", "nav.bookingsDesc",
                           "Slots, party sizes, holds and the phone code.", V{"bookings.edit"}, pos,
                           "utensils"),
              settingsLeaf("/settings/loyalty", "nav.loyalty", "Loyalty", "nav.loyaltyDesc",
                           "Points or stamps, the rewards they buy, and who has joined.",
                           V{"loyalty.use", "loyalty.members.list"}, pos, "star"),
              settingsLeaf("/settings/qr", "nav.qr", "QR codes", "nav.qrDesc",
                           "The codes on your tables, counters and receipts.", std::nullopt, pos,
                           "qr-code")}},
            {"nav.groupMenu",
             "Menu",
             {settingsLeaf("/settings/combos", "nav.combosSettings", "Combos and deals",
                           "nav.combosDesc",
                           "Where combos and deals are sold, per channel and branch, and the "
                           "margin that warns you.",
                           V{"org.settings.read", "menu.combos.edit"}, pos, "sandwich")}},
            {"nav.groupTakingMoney",
             "Taking money",
             {settingsLeaf("/settings/payment-methods", "nav.paymentMethods", "Payment methods",
                           "nav.paymentMethodsDesc",
                           "What a till may accept, and which of them is cash.",
                           V{"payment_methods.edit"}, pos, "credit-card"),
              settingsLeaf("/settings/staff-pool", "nav.staffPool", "Staff drinks",
                           "nav.staffPoolDesc",
                           "How many drinks a branch may give its own people in a day, and which "
                           "items count.",
                           V{"org.settings.read", "org.settings.edit"}, pos, "cup-soda")}},
            {"nav.groupKitchen",
             "Kitchen",
             {settingsLeaf("/settings/kitchen-stations", "nav.kitchenStations", "Stations",
                           "nav.stationsDesc", "The screens a ticket can be routed to.",
                           V{"kitchen.stations.edit"}, pos, "chef-hat"),
              settingsLeaf("/settings/kitchen-routing", "nav.kitchenRouting", "Order routing",
                           "nav.routingDesc", "Which items print or show where.",
                           V{"kitchen.stations.edit"}, pos, "layers")}},
            {"nav.groupSystem",
             "System",
             {settingsLeaf("/settings/integrations", "nav.integrations", "Integrations",
                           "nav.integrationsDesc", "Services Velto talks to on your behalf.",
                           V{"integrations.read"}, pos, "plug"),
              settingsLeaf("/settings/whatsapp", "nav.whatsapp", "WhatsApp", "nav.whatsappDesc",
                           "The number that sends codes and order updates.", std::nullopt, nullptr,
                           "message-circle", true)}},
        };
    }();
    return groups;
}

std::vector<SettingsNavGroup> visibleSettings(const Authz &authz,
                                              const std::vector<QString> &modules)
{
    std::vector<SettingsNavGroup> visible;
    for (const auto &group : settingsNavGroups()) {
        SettingsNavGroup kept{group.labelKey, group.label, {}};
        for (const auto &leaf : group.leaves) {
            bool show = true;
            if (leaf.module && !hasModule(modules, *leaf.module))
                show = false;
            else if (leaf.platformOnly)
                show = authz.platform();
            else if (leaf.needs)
                show = authz.canAny(*leaf.needs);
            if (show)
                kept.leaves.push_back(leaf);
        }
        if (!kept.leaves.empty())
            visible.push_back(std::move(kept));
    }
    return visible;
}

} // namespace velto::state
