/*
 * Turns an order id into its sold lines, whichever of two sources holds them. Seed orders are
 * drawn as item, size and option indexes, and visit prices them on the fly with texts cached once
 * per process. Orders found in "order_details" are parsed and copied by the constructor, so a
 * later change to that table is not seen by an object already made. visit asks the seed first and
 * falls back to the copies, and of collects what visit hands out. Add-ons point at shared names
 * instead of carrying their own texts.
 */
#include "mock/home/lines.h"

#include "mock/home/sales.h"

#include "mock/seed.h"
#include "mock/seed_tables.h"

namespace velto::mock::home {

namespace json = boost::json;

namespace {

// A seed line's texts made once per item and size, so a line takes them by reference.
struct SeedLineTexts
{
    std::vector<std::vector<HomeLine>> bySize; // [item][size], quantity and sums left at 0
    std::vector<HomeAddonName> milk;           // by option
    std::vector<HomeAddonName> extras;
    // Points into milk and extras above, so neither vector may grow or be copied once this is
    // filled.
    QHash<QString, const HomeAddonName *> addonsById;
};

// Keeps the order of the group's options, because visit uses a seed line's option number as the
// index into this list.
std::vector<HomeAddonName> addonNamesOf(const seed::SeedGroup &group)
{
    std::vector<HomeAddonName> out;
    for (const seed::SeedOption &option : group.options)
        out.push_back({MockSeed::addonItemId(seedText(group.key), seedText(option.key)),
                       seedText(option.name), seedText(option.nameAr), seedText(group.addonType)});
    return out;
}

// Built on the first call and shared from then on; C++ makes sure that one thread builds a static
// local while others wait. The positions follow seed::items() and its sizes, so bySize[item][size]
// fits the indexes a seed line stores.
const SeedLineTexts &seedLineTexts()
{
    static const SeedLineTexts texts = [] {
        SeedLineTexts out;
        const auto all = seed::items();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const QString id = MockSeed::menuItemId(seedText(all[i].key));
            const QString name = seedText(all[i].name);
            std::vector<HomeLine> sizes;
            for (std::size_t size = 0; size < all[i].sizes.size(); ++size) {
                HomeLine line;
                line.menuItemId = id;
                line.sizeKey = sizeKeyOf(i, size);
                line.itemName = name;
                sizes.push_back(std::move(line));
            }
            out.bySize.push_back(std::move(sizes));
        }
        out.milk = addonNamesOf(seed::milkGroup());
        out.extras = addonNamesOf(seed::extrasGroup());
        // Runs after both lists are complete, since adding a name later could move the others and
        // leave these pointers dangling. Returning the struct keeps them valid: a moved vector
        // hands over its buffer, so the names stay at the same address.
        for (const std::vector<HomeAddonName> *group : {&out.milk, &out.extras})
            for (const HomeAddonName &name : *group)
                out.addonsById.insert(name.id, &name);
        return out;
    }();
    return texts;
}

QString textOf(const json::object &row, std::string_view key)
{
    return rowText(row, key);
}

} // namespace

// Leaves the stored lines empty, so visit hands out nothing for an order the seed does not know.
OrderLines::OrderLines(MockSeed &seed)
    : m_seed(&seed)
{}

// Without "order_details" this ends up the same as the constructor that takes the seed. Otherwise
// the whole table is parsed here, so that visit needs no access to the database.
OrderLines::OrderLines(MockDb &db)
    : m_seed(&db.seed())
{
    if (!db.hasTable(QStringLiteral("order_details")))
        return;
    const SeedLineTexts &texts = seedLineTexts();
    // Read one at a time: the details stay packed as the seed holds them.
    db.table(QStringLiteral("order_details")).each([&](const json::object &row) {
        // An order without an items array gets no entry, which visit treats like an order with no
        // lines.
        const json::value *items = row.if_contains("items");
        if (!items || !items->is_array())
            return;
        std::vector<HomeLine> lines;
        for (const json::value &value : items->get_array()) {
            if (!value.is_object())
                continue;
            const json::object &stored = value.get_object();
            // The header's price is its parts'; the parts are the items sold.
            if (textOf(stored, "line_kind") == u"combo")
                continue;
            HomeLine line;
            line.menuItemId = textOf(stored, "menu_item_id");
            line.sizeKey = textOf(stored, "size_label");
            if (line.sizeKey.isEmpty())
                line.sizeKey = QStringLiteral("one_size");
            line.itemName = textOf(stored, "item_name");
            line.quantity = moneyOf(stored, "quantity");
            line.lineTotal = moneyOf(stored, "line_total");
            const json::value *addons = stored.if_contains("addons");
            if (addons && addons->is_array()) {
                for (const json::value &addonValue : addons->get_array()) {
                    if (!addonValue.is_object())
                        continue;
                    const json::object &addon = addonValue.get_object();
                    HomeAddon sold;
                    sold.quantity = moneyOf(addon, "quantity");
                    sold.revenue = moneyOf(addon, "line_total");
                    const QString id = textOf(addon, "addon_item_id");
                    // value gives a null pointer for an id the seed does not have, and the name is
                    // then made from the row itself.
                    sold.name = texts.addonsById.value(id);
                    if (!sold.name) {
                        const json::value *names = addon.if_contains("name_translations");
                        const QString nameAr = names && names->is_object()
                                                   ? textOf(names->get_object(), "ar")
                                                   : QString();
                        // A deque keeps its elements in place when it grows at the end, so
                        // pointers taken for earlier add-ons stay valid. A vector here could move
                        // them.
                        sold.name = &m_storedAddonNames.emplace_back(
                            HomeAddonName{id, textOf(addon, "addon_name"), nameAr, QString()});
                    }
                    // The stored line_total is without add-ons, so their revenue is added to match
                    // the seed's lines: a line of 5000 with one add-on of 700 becomes 5700.
                    line.lineTotal += sold.revenue;
                    line.addonUnits += sold.quantity;
                    line.addons.push_back(sold);
                }
            }
            lines.push_back(std::move(line));
        }
        // If an order id comes up twice, the later row replaces the earlier one.
        m_stored.insert(textOf(row, "id"), std::move(lines));
    });
}

// A seed order is answered from the seed even if "order_details" has a row for it, so its lines
// are not counted twice.
void OrderLines::visit(const QString &orderId,
                       const std::function<void(const HomeLine &line)> &visit) const
{
    const std::vector<MockSeed::Line> *lines = m_seed->orderLines(orderId);
    if (!lines) {
        // Only the few orders the seed did not draw get here.
        const auto found = m_stored.constFind(orderId);
        if (found != m_stored.constEnd())
            for (const HomeLine &line : *found)
                visit(line);
        return;
    }
    const SeedLineTexts &texts = seedLineTexts();
    // One object is reused for the seed's lines, so a visitor that wants to keep a line must copy
    // it and not its address.
    HomeLine out;
    for (const MockSeed::Line &line : *lines) {
        const auto item = static_cast<std::size_t>(line.item);
        const auto size = static_cast<std::size_t>(line.size);
        const seed::SeedItem &row = seed::items()[item];
        out.addons.clear();
        qint64 surcharges = 0;
        // Surcharges are whole units and the sums hundredths: a surcharge of 15 on a line of 2
        // gives a unit of 1500 and revenue of 3000. surcharges collects the price for one piece,
        // as the quantity is applied to the line total below.
        const auto add = [&](const seed::SeedGroup &group, const std::vector<HomeAddonName> &names,
                             int option) {
            const qint64 unit = qint64(group.options[std::size_t(option)].surcharge) * 100;
            surcharges += unit;
            out.addons.push_back(
                {&names[std::size_t(option)], line.quantity, unit * line.quantity});
        };
        if (line.milk)
            add(seed::milkGroup(), texts.milk, *line.milk);
        if (line.extra)
            add(seed::extrasGroup(), texts.extras, *line.extra);
        // Shares the item's texts: assigning a QString only takes a reference.
        const HomeLine &named = texts.bySize[item][size];
        out.menuItemId = named.menuItemId;
        out.sizeKey = named.sizeKey;
        out.itemName = named.itemName;
        out.quantity = line.quantity;
        // With a price of 80, a surcharge total of 1500 and a quantity of 2, this is (8000 + 1500)
        // * 2 = 19000.
        out.lineTotal = (qint64(row.sizes[size].price) * 100 + surcharges) * line.quantity;
        // Each add-on is sold once per piece, so milk and an extra on a quantity of 2 make 4
        // units.
        out.addonUnits = qint64(out.addons.size()) * line.quantity;
        visit(out);
    }
}

// The copies still point at the add-on names. Those of stored orders belong to this object, so the
// lines must not outlive it.
std::vector<HomeLine> OrderLines::of(const QString &orderId) const
{
    std::vector<HomeLine> out;
    visit(orderId, [&out](const HomeLine &line) { out.push_back(line); });
    return out;
}

quint64 storedLinesRevision(MockDb &db)
{
    return db.hasTable(QStringLiteral("order_details"))
               ? db.table(QStringLiteral("order_details")).revision()
               : 0;
}

} // namespace velto::mock::home
