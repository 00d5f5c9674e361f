#include "offers/data/menu_options.h"

#include "state/format/menu_text.h"
#include "state/format/names.h"

#include <algorithm>

namespace velto::offers {

namespace {

QString shownName(const QString &name, const api::JsonObject &translations, const QString &language)
{
    return state::translatedName(name, boost::json::value(translations), language);
}

} // namespace

MenuOptions MenuOptions::fold(const QList<api::MenuItemFull> &items,
                              const QList<api::Category> &categories,
                              const QList<BranchChoice> &branches, const QString &language)
{
    MenuOptions out;
    for (const api::MenuItemFull &item : items) {
        if (item.kind == QStringLiteral("combo") || item.deletedAt)
            continue;
        ItemOption option;
        option.id = item.id;
        option.name = shownName(item.name, item.nameTranslations, language);
        option.categoryId = item.categoryId;
        option.isActive = item.isActive;
        const QList<api::ItemSize> &sizes
            = item.allSizes && !item.allSizes->isEmpty() ? *item.allSizes : item.sizes;
        for (const api::ItemSize &size : sizes) {
            if (size.isActive)
                option.sizes.push_back({size.label, size.priceOverride});
        }
        std::stable_sort(
            option.sizes.begin(), option.sizes.end(),
            [](const SizeOption &a, const SizeOption &b) { return a.price < b.price; });
        if (option.sizes.isEmpty())
            option.sizes.push_back({QStringLiteral("one_size"), item.basePrice});
        out.m_items.push_back(std::move(option));
    }
    std::stable_sort(out.m_items.begin(), out.m_items.end(),
                     [](const ItemOption &a, const ItemOption &b) {
                         return state::compareNames(a.name, b.name) < 0;
                     });
    for (qsizetype i = 0; i < out.m_items.size(); ++i)
        out.m_itemIndex.insert(out.m_items[i].id, i);
    for (const api::Category &category : categories) {
        const QString name = shownName(category.name, category.nameTranslations, language);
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
            if (!labels.contains(size.label))
                labels.push_back(size.label);
        }
    }
    return labels;
}

} // namespace velto::offers
