// One read-only snapshot of the organisation's menu that the combo and deal editors pick from:
// live items (no combos) with their active sizes cheapest first, the categories and the selling
// branches, in the app's language, with lookups by id.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items_full.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velto::offers {

struct SizeOption
{
    QString label; // "one_size" for an item without an active size
    api::Piastres price;
};

struct ItemOption
{
    QString id;
    QString name;
    std::optional<QString> categoryId;
    bool isActive = true;
    QList<SizeOption> sizes; // never empty, cheapest first
};

// A branch as the scope lists it.
struct BranchChoice
{
    QString id;
    QString name;
    QString kind;
};

class MenuOptions
{
public:
    MenuOptions() = default;
    // Items in name order (compareNames), categories in the service's order, branches in the
    // scope's order without warehouses.
    [[nodiscard]] static MenuOptions fold(const QList<api::MenuOptionItem> &items,
                                          const QList<api::Category> &categories,
                                          const QList<BranchChoice> &branches,
                                          const QString &language);

    [[nodiscard]] const QList<ItemOption> &items() const { return m_items; }
    [[nodiscard]] const QList<std::pair<QString, QString>> &categories() const
    {
        return m_categories;
    }
    [[nodiscard]] const QList<std::pair<QString, QString>> &branches() const { return m_branches; }

    [[nodiscard]] const ItemOption *item(const std::optional<QString> &id) const;
    [[nodiscard]] std::optional<QString> itemName(const std::optional<QString> &id) const;
    [[nodiscard]] std::optional<QString> categoryName(const std::optional<QString> &id) const;
    [[nodiscard]] std::optional<QString> branchName(const std::optional<QString> &id) const;
    // nullopt selects the items without a category.
    [[nodiscard]] QList<ItemOption> itemsOfCategory(const std::optional<QString> &categoryId) const;
    // Distinct labels in order of first appearance, items in order, each item's sizes cheapest
    // first.
    [[nodiscard]] QStringList categorySizeLabels(const std::optional<QString> &categoryId) const;

private:
    QList<ItemOption> m_items;
    QList<std::pair<QString, QString>> m_categories;
    QList<std::pair<QString, QString>> m_branches;
    QHash<QString, qsizetype> m_itemIndex;
    QHash<QString, QString> m_categoryNames;
    QHash<QString, QString> m_branchNames;
};

} // namespace velto::offers
