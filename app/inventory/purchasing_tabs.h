// The purchasing page's three tabs: a branch's purchase orders (or every branch's) by status,
// with placing, receiving and cancelling as each status allows; the organisation's suppliers
// with their edit and delete; and the branch's reorder suggestions by supplier, each group a
// prefilled draft order (reorder_tab.cpp).
#pragma once

#include "inventory/data/purchasing_data.h"
#include "inventory/po_dialog.h"

#include "kit/table.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::pages {
template<typename Row, typename Key, typename Answer> class ListPage;
class ListFilterBar;
} // namespace velto::pages

namespace velto::inventory {

class PurchaseOrdersTab : public QWidget
{
public:
    PurchaseOrdersTab(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    ~PurchaseOrdersTab() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filterBar() const;
    // The listed orders, as filtered; empty before the first answer.
    [[nodiscard]] QList<api::PurchaseOrder> orders() const;
    [[nodiscard]] std::optional<QString> placing() const { return m_placing; }
    // Told after every time the list showed anew (its rows may have changed).
    void setOnShown(std::function<void()> onShown) { m_onShown = std::move(onShown); }
    void apply();
    void place(const api::PurchaseOrder &order);
    void cancel(const api::PurchaseOrder &order);
    void open(const QString &orderId);

private:
    using List = pages::ListPage<api::PurchaseOrder, PurchaseOrdersKey, QList<api::PurchaseOrder>>;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_branchId;
    std::optional<QString> m_placing;
    std::function<void()> m_onShown;
};

class SuppliersTab : public QWidget
{
public:
    SuppliersTab(platform::ProviderContainer &container,
                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 QWidget *parent = nullptr);
    ~SuppliersTab() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] QList<api::Supplier> suppliers() const;
    // The rows the search lets through.
    [[nodiscard]] int shownCount() const;
    void setOnShown(std::function<void()> onShown) { m_onShown = std::move(onShown); }
    void apply();
    void edit(const api::Supplier &supplier);
    void remove(const api::Supplier &supplier);

private:
    using List = pages::ListPage<api::Supplier, QString, QList<api::Supplier>>;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    QString m_orgId;
    std::function<void()> m_onShown;
};

class ReorderTab : public QWidget
{
public:
    explicit ReorderTab(platform::ProviderContainer &container, QWidget *parent = nullptr);

    void apply();
    // The draft order of the group at that position, prefilled with its supplier and lines.
    void createDraft(int position);

private:
    // A table of reorder lines, its rows kept in m_tables.
    kit::DashDataTable *reorderTable(const state::Translator &t, const state::DashFormat &format,
                                     int pageSize);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    std::optional<QString> m_branchId;
    QList<api::ReorderSuggestion> m_groups;
    std::vector<std::unique_ptr<kit::DashDataTableOf<api::ReorderLine>>> m_tables;
    QString m_shown;
};

// What a reorder group's draft order starts with: its supplier and its lines' suggestions, as
// the service sent them.
[[nodiscard]] PurchaseOrderPrefill reorderPrefill(const api::ReorderSuggestion &group);

} // namespace velto::inventory
