// The ingredients page at "/inventory/ingredients": the organisation's ingredient catalogue with
// its suppliers and costs and, with a branch chosen, that branch's on-hand, reorder point and
// stock status, filtered to low or never-counted items.
#pragma once

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashDataTable;
} // namespace velto::kit

namespace velto::kit {
class DashButton;
class DashExportButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class AddressPanel;
class FirstFrame;
class ListFilterBar;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::inventory {

class IngredientsPage : public QWidget
{
public:
    IngredientsPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QWidget *parent = nullptr);
    ~IngredientsPage() override;

    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    // The catalogue rows on screen, in order.
    [[nodiscard]] const QList<api::OrgIngredient> &visible() const { return m_visible; }
    void setFilter(IngredientFilter filter);
    // The drawer of an ingredient ("?ingredient=<id>") and the dialog ("?edit=<id>" or "new").
    void openDrawer(const std::optional<QString> &id);
    void openEdit(const std::optional<QString> &id);
    [[nodiscard]] kit::DashOverlayRoute *drawerRoute() const;
    [[nodiscard]] kit::DashOverlayRoute *dialogRoute() const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_create; }
    // The visible rows to a workbook; one export at a time.

private:
    // The workbook of the ingredients shown, with the branch's stock when one is chosen.
    [[nodiscard]] state::ExcelConfig workbook() const;
    using List = pages::ListPage<api::OrgIngredient, QString, QList<api::OrgIngredient>>;

    void apply();
    [[nodiscard]] kit::DashOverlayRoute *showDrawer(const QString &id);
    [[nodiscard]] kit::DashOverlayRoute *showDialog(const QString &value);
    [[nodiscard]] std::optional<api::OrgIngredient> listedIngredient(const QString &id) const;
    [[nodiscard]] const api::BranchStockRow *stockOf(const QString &ingredientId) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_orgId;
    std::optional<QString> m_branchId;
    QHash<QString, api::BranchStockRow> m_stock;
    QList<api::OrgIngredient> m_visible;
    std::optional<QList<api::OrgIngredient>> m_catalog;
    bool m_canCreate = false;
    kit::DashButton *m_create = nullptr;
    pages::ListExport *m_export = nullptr;
    std::unique_ptr<pages::AddressPanel> m_drawer;
    std::unique_ptr<pages::AddressPanel> m_edit;
    QWidget *m_scaffold = nullptr;
    QWidget *m_noOrg = nullptr;
    pages::FirstFrame *m_frame = nullptr;
};

} // namespace velto::inventory
