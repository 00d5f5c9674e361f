/*
 * Turns the service's menu items, categories and branches into one lookup snapshot for a given
 * language. The fold leaves out combos, deleted items and warehouses, resolves names, then sorts
 * the items; the index by id holds positions in that sorted list, so it has to be filled last. The
 * lookups take an optional id and answer an absent or unknown one with a null pointer or nullopt.
 * The two category queries scan the sorted items, so their results keep that order.
 */
#include "offers/data/menu_options.h"

#include "state/format/menu_text.h"
#include "state/format/names.h"

#include <algorithm>

namespace velto::offers {

MenuOptions MenuOptions::fold(const QList<api::MenuOptionItem> &items,
                              const QList<api::Category> &categories,
                              const QList<BranchChoice> &branches, const QString &language)
{
    MenuOptions out;
    // Each name is folded once; the sort compares the folded keys.
    std::vector<std::pair<QString, ItemOption>> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (const api::MenuOptionItem &item : items) {
        // An inactive item stays in the list with its flag copied, so a choice saved earlier can
        // still be named.
        if (item.kind == QStringLiteral("combo") || item.deletedAt)
            continue;
        ItemOption option;
        option.id = item.id;
        option.name = state::translatedName(item.name, item.nameTranslations.text, language);
        option.categoryId = item.categoryId;
        option.isActive = item.isActive;
        // allSizes wins only when it is present and not empty; otherwise the item's plain sizes
        // are read.
        const QList<api::MenuOptionSize> &sizes
            = item.allSizes && !item.allSizes->isEmpty() ? *item.allSizes : item.sizes;
        for (const api::MenuOptionSize &size : sizes) {
            if (size.isActive)
                option.sizes.push_back({size.label, size.priceOverride});
        }
        // Stable, so two sizes at the same price keep the order in which they came.
        std::stable_sort(
            option.sizes.begin(), option.sizes.end(),
            [](const SizeOption &a, const SizeOption &b) { return a.price < b.price; });
        // Tested after the inactive sizes are dropped: an item whose sizes are all inactive also
        // gets this one entry, at its base price.
        if (option.sizes.isEmpty())
            option.sizes.push_back({QStringLiteral("one_size"), item.basePrice});
        // The key has to be made before the option is moved into the pair, since the move may
        // empty its name.
        QString key = state::foldName(option.name);
        keyed.emplace_back(std::move(key), std::move(option));
    }
    // The same order as compareNames: the folded names, then the names themselves.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int folded = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return folded != 0 ? folded < 0
                           : QString::compare(a.second.name, b.second.name, Qt::CaseSensitive) < 0;
    });
    out.m_items.reserve(qsizetype(keyed.size()));
    for (auto &[key, option] : keyed)
        out.m_items.push_back(std::move(option));
    // Positions are taken after the sort. Should two items share an id, insert replaces the
    // earlier entry and the later position is the one found.
    for (qsizetype i = 0; i < out.m_items.size(); ++i)
        out.m_itemIndex.insert(out.m_items[i].id, i);
    for (const api::Category &category : categories) {
        const QString name
            = state::translatedName(category.name, category.nameTranslations, language);
        out.m_categories.push_back({category.id, name});
        out.m_categoryNames.insert(category.id, name);
    }
    for (const BranchChoice &branch : branches) {
        if (branch.kind == QLatin1String("warehouse"))
            continue;
        out.m_branches.push_back({branch.id, branch.name});
        out.m_branchNames.insert(branch.id, branch.name);
    }
    return out;
}

const ItemOption *MenuOptions::item(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    const auto found = m_itemIndex.constFind(*id);
    // The pointer aims into m_items, so it is good only while this snapshot lives and is not
    // assigned over.
    return found == m_itemIndex.constEnd() ? nullptr : &m_items[*found];
}

std::optional<QString> MenuOptions::itemName(const std::optional<QString> &id) const
{
    const ItemOption *found = item(id);
    return found ? std::optional(found->name) : std::nullopt;
}

std::optional<QString> MenuOptions::categoryName(const std::optional<QString> &id) const
{
    if (!id || !m_categoryNames.contains(*id))
        return std::nullopt;
    return m_categoryNames.value(*id);
}

std::optional<QString> MenuOptions::branchName(const std::optional<QString> &id) const
{
    if (!id || !m_branchNames.contains(*id))
        return std::nullopt;
    return m_branchNames.value(*id);
}

QList<ItemOption> MenuOptions::itemsOfCategory(const std::optional<QString> &categoryId) const
{
    QList<ItemOption> out;
    for (const ItemOption &option : m_items) {
        if (option.categoryId == categoryId)
            out.push_back(option);
    }
    return out;
}

QStringList MenuOptions::categorySizeLabels(const std::optional<QString> &categoryId) const
{
    QStringList labels;
    for (const ItemOption &option : itemsOfCategory(categoryId)) {
        for (const SizeOption &size : option.sizes) {
            // An item with Small and Large followed by one with Large and XL gives Small, Large,
            // XL.
            if (!labels.contains(size.label))
                labels.push_back(size.label);
        }
    }
    return labels;
}

} // namespace velto::offers
