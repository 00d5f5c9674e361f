/*
 * Turns the menu into editable pool lines: the spec decides which fields a line shows, what a
 * change in one field clears in the others, and which sizes it offers. Item and category choices
 * are handed over separately by setPoolOptions, while sizes are looked up in the shared options as
 * each line asks, since they depend on what that line has picked. poolOptionsSignature condenses
 * the same menu into one string, so that two states of it can be compared cheaply.
 */
#include "offers/deal_pool_lines.h"

#include "state/format/size_names.h"

namespace velto::offers {

// A category not yet picked, or an item the menu doesn't list, gives an empty list, which the
// callers below read as nothing to narrow to.
QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options)
{
    if (entry.target == PoolTarget::Category)
        return entry.categoryId.isEmpty() ? QStringList()
                                          : options.categorySizeLabels(entry.categoryId);
    QStringList labels;
    if (const ItemOption *item = options.item(entry.menuItemId)) {
        for (const SizeOption &size : item->sizes)
            labels.push_back(size.label);
    }
    return labels;
}

pages::FormLinesSpec dealPoolLines(const state::Translator &t,
                                   std::shared_ptr<const MenuOptions> options)
{
    const auto entryOf
        = [](const pages::FormLine &line) { return PoolEntryDraft::fromEntry(line.values()); };
    pages::FormLinesSpec spec;
    spec.heading = false; // the dialog's own title or switch names the list
    spec.boxed = true;
    // Item and category share a row because spec.visible shows just one of them, by the line's
    // target.
    spec.rows = {{dealKeys::target.name(), dealKeys::item.name(), dealKeys::category.name(),
                  dealKeys::size.name()}};
    spec.narrowBelow = 520;
    spec.narrowRows = {{dealKeys::target.name()},
                       {dealKeys::item.name(), dealKeys::category.name(), dealKeys::size.name()}};
    spec.searchable = {dealKeys::item.name()};
    for (const PoolTarget target : {PoolTarget::Item, PoolTarget::Category}) {
        const bool category = target == PoolTarget::Category;
        pages::FormLineAdd add;
        add.label = t(category ? QStringLiteral("combos.slots.addCategory")
                               : QStringLiteral("combos.slots.addItem"));
        add.icon = category ? QStringLiteral("folder-tree") : QStringLiteral("tag");
        add.name = category ? QStringLiteral("category") : QStringLiteral("item");
        add.newLine
            = [target](const QVariantList &) { return PoolEntryDraft::empty(target).toEntry(); };
        spec.adds.push_back(std::move(add));
    }
    // A new target names nothing yet, and a new pick drops a size it may not have.
    spec.derive = [](pages::FormLine &line, const QString &changed) {
        if (changed == dealKeys::target) {
            line.set(dealKeys::item, QString());
            line.set(dealKeys::category, QString());
        }
        if (changed == dealKeys::target || changed == dealKeys::item
            || changed == dealKeys::category)
            line.set(dealKeys::size, QString());
    };
    spec.visible = [entryOf, options](const pages::FormLine &line, const QString &key) {
        const PoolEntryDraft entry = entryOf(line);
        if (key == dealKeys::item)
            return entry.target == PoolTarget::Item;
        if (key == dealKeys::category)
            return entry.target == PoolTarget::Category;
        // With fewer than two sizes there is nothing to choose: an item with one size hides the
        // field, one with two shows it.
        if (key == dealKeys::size)
            return poolEntrySizes(entry, *options).size() >= 2;
        return true;
    };
    spec.options
        = [entryOf, options, t](const pages::FormLine &line,
                                const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        // Other fields get no list from here; those for item and category are set on the lines by
        // setPoolOptions.
        if (key != dealKeys::size)
            return std::nullopt;
        // The empty value stands for any size, and it is also what spec.derive resets the field
        // to, so a cleared size lands on this choice.
        std::vector<kit::DashOption> sizes{
            kit::dashOption(QString(), t(QStringLiteral("deals.pool.anySize")))};
        for (const QString &label : poolEntrySizes(entryOf(line), *options))
            sizes.push_back(kit::dashOption(label, state::sizeName(t, label)));
        return sizes;
    };
    return spec;
}

QString poolOptionsSignature(const MenuOptions &options)
{
    QStringList parts;
    for (const ItemOption &item : options.items()) {
        parts << item.id << item.name << item.categoryId.value_or(QString());
        for (const SizeOption &size : item.sizes)
            parts << size.label << QString::number(size.price.value());
    }
    // An empty part closes each section, so an entry moving from one section to the next still
    // changes the string.
    parts << QString();
    for (const auto &[id, name] : options.categories())
        parts << id << name;
    parts << QString();
    for (const auto &[id, name] : options.branches())
        parts << id << name;
    return parts.join(QChar(0x1f));
}

void setPoolOptions(pages::FormLines &lines, const MenuOptions &options,
                    const state::DashFormat &format)
{
    std::vector<kit::DashOption> items;
    for (const ItemOption &item : options.items()) {
        kit::DashOption option = kit::dashOption(item.id, item.name);
        // The price beside an item is that of its first size, so an item needs at least one size
        // to be listed here.
        option.detail = format.fmtMoney(item.sizes.front().price);
        // An item whose category has no known name goes under an empty group.
        option.group = options.categoryName(item.categoryId).value_or(QString());
        items.push_back(std::move(option));
    }
    std::vector<kit::DashOption> categories;
    for (const auto &[id, name] : options.categories())
        categories.push_back(kit::dashOption(id, name));
    lines.setOptions(dealKeys::item, std::move(items));
    lines.setOptions(dealKeys::category, std::move(categories));
}

} // namespace velto::offers
