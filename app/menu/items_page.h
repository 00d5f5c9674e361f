// The organisation's menu in three tabs of editable cards: its menu items (served a page at a time
// with their costs, searched and filtered by the service), its add-ons and its categories (searched
// and paged here). Cards are edited one field at a time; items are duplicated, opened, deleted and
// created in bulk by paste; add-ons and categories are deleted; categories are reordered.
#pragma once

#include "menu/data/items_data.h"
#include "menu/data/menu_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/header_transport.h"
#include "state/i18n/strings.h"

#include "kit/foundation/popover.h"
#include "kit/select.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace velto::kit {
class DashEditableCardGrid;
class DashExportButton;
class DashFilterSelect;
class DashTabStrip;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class FirstFrame;
class ListExport;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::menu {

class CategoryReorderList;

enum class MenuTab { Items, Addons, Categories };
// "items", "addons", "categories"; a name of no tab is the items tab.
[[nodiscard]] QString menuTabName(MenuTab tab);
[[nodiscard]] MenuTab menuTabNamed(const QString &name);

class MenuItemsPage : public QWidget
{
public:
    MenuItemsPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~MenuItemsPage() override;

    [[nodiscard]] MenuTab tab() const { return m_tab; }
    // Whether the items' cards still wait for the page's first frame.
    [[nodiscard]] bool cardsHeld() const;
    void setTab(MenuTab tab);
    // The tab's intent: its reads started before it opens.
    void warmTab(MenuTab tab);
    // The intents of the items' pager and filters: that page, or page 1 under that option.
    void warmItemsPage(int page);
    void warmCategoryFilter(const std::optional<QString> &categoryId);
    void warmRecipeFilter(RecipeFilter filter);
    // A card's or its editor action's intent: the studio's reads of the item.
    void warmItem(const QString &itemId);
    void warmCombo(const QString &itemId);
    // The new item's dialog: categories, ingredients, add-ons and choice groups.
    void warmNewItem();
    // The add-on dialog's choice groups.
    void warmGroups();
    void warmAddonRecipe(const QString &addonId);
    [[nodiscard]] MenuCatalogQuery query() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const { return m_tabs; }
    [[nodiscard]] kit::DashEditableCardGrid *itemsGrid() const { return m_itemsGrid; }
    [[nodiscard]] kit::DashEditableCardGrid *addonsGrid() const { return m_addonsGrid; }
    [[nodiscard]] kit::DashEditableCardGrid *categoriesGrid() const { return m_categoriesGrid; }
    [[nodiscard]] QWidget *reorderButton() const { return m_reorder; }
    [[nodiscard]] CategoryReorderList *reorderList() const { return m_reorderList; }
    [[nodiscard]] QStringList tabLabels() const;
    // The rows shown now in each grid.
    [[nodiscard]] const QList<api::MenuItemWithCosts> &items() const { return m_items; }
    [[nodiscard]] const QList<api::AddonItem> &addons() const { return m_addons; }
    [[nodiscard]] const QList<api::Category> &categories() const { return m_categoriesShown; }

    void setCategoryFilter(const std::optional<QString> &categoryId);
    void setRecipeFilter(RecipeFilter filter);
    void setAddonTypeFilter(const std::optional<QString> &type);
    [[nodiscard]] QWidget *addonTypeFilter() const { return m_addonTypeHolder; }
    // The items the tab filters, the categories and the add-ons out to one workbook.
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] QWidget *recipeFilter() const;
    void setItemsSearch(const QString &search);
    void setItemsPage(int page);
    void setGridSearch(const QString &search);
    void setGridPage(int page);
    void setReordering(bool on);
    void duplicate(const api::MenuItemWithCosts &item);
    void openEditor(const api::MenuItemWithCosts &item);
    // The studio at the recipe grid, where each ingredient's cost shows and is mended.
    void openCostFix(const api::MenuItemWithCosts &item);
    void confirmDelete(const QString &name, const QString &consequence,
                       std::function<QCoro::Task<>(platform::ProviderContainer &)> action);
    void pasteItems(QList<PastedRow> rows, std::function<void(std::exception_ptr)> done = {});

private:
    // The export's run: every item of the filters, the categories and the add-ons.
    [[nodiscard]] QCoro::Task<> exportItems();
    using CatalogState = platform::FutureProvider<api::PaginatedMenuItems>::State;
    using AddonsState = platform::FutureProvider<QList<api::AddonItem>>::State;
    using CategoriesState = platform::FutureProvider<QList<api::Category>>::State;
    void apply();
    // A remembered category or add-on type that is gone is dropped once the lists are known.
    void dropGoneFilters(bool categoriesKnown, bool addonsKnown);
    void applyBranch();
    void applyItems(const state::Translator &t, const CatalogState &catalog);
    void applyAddons(const state::Translator &t, const AddonsState &addons);
    void applyCategories(const state::Translator &t, const CategoriesState &categories);
    // Writes the tab, filters, searches and pages to the list memory.
    void remember();
    void build(bool hasOrg);
    void buildItemsGrid(std::vector<kit::DashOption> options);
    [[nodiscard]] kit::DashFilterSelect *categorySelect(const state::Translator &t,
                                                        std::vector<kit::DashOption> options);
    // New categories: the items' category field and filter offer them.
    void setCategoryChoices(const state::Translator &t, std::vector<kit::DashOption> options);
    // The categories as the choices of the items' category field and filter, and their key.
    [[nodiscard]] static std::vector<kit::DashOption>
    categoryOptions(const state::Translator &t, const QList<api::Category> &categories,
                    QString *key);
    [[nodiscard]] QWidget *itemFooter(int index);
    [[nodiscard]] std::vector<kit::DashMenuItem> itemMenu(int index);
    [[nodiscard]] QWidget *buildAddonsGrid(const state::Translator &t);
    [[nodiscard]] QWidget *buildCategoriesGrid(const state::Translator &t);
    void buildHeader(const state::Translator &t, QWidget *body);
    void showEmpty(kit::DashEditableCardGrid *grid, std::optional<QString> &shown,
                   const std::exception_ptr &error, bool failed, bool retrying,
                   std::function<void()> retry, const QString &emptyKey, const QString &icon,
                   bool narrowed);
    void write(std::function<QCoro::Task<>(platform::ProviderContainer &)> action);
    // An inline name edit that may not go out is told in a toast and sends nothing.
    bool refusedName(const QVariantMap &changes);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The pasted rows' idempotency keys, one per body, kept across a retry of the failed rows.
    std::shared_ptr<state::WriteKeys> m_pasteKeys = std::make_shared<state::WriteKeys>();
    std::unique_ptr<state::DashRememberedState> m_memory;
    pages::FirstFrame *m_frame = nullptr;

    QString m_orgId;
    std::optional<QString> m_shape;
    // What the signed-in user may change here; what is refused is not offered.
    struct Rights
    {
        bool createItems = false;
        bool editItems = false;
        bool deleteItems = false;
        bool createCategories = false;
        bool editCategories = false;
        bool deleteCategories = false;
    };
    Rights m_rights;
    MenuTab m_tab = MenuTab::Items;
    // Over the page: the tab's cards kept from an earlier answer once read again in vain.
    pages::ReadMarkLine *m_readMark = nullptr;
    std::optional<QString> m_categoryFilter;
    RecipeFilter m_recipeFilter = RecipeFilter::All;
    std::optional<QString> m_addonTypeFilter;
    bool m_canReadRecipes = false;
    int m_itemsPage = 0;
    QString m_itemsSearch;
    QString m_gridSearch;
    int m_gridPage = 0;
    bool m_reordering = false;
    std::optional<api::PaginatedMenuItems> m_lastPage;

    QList<api::MenuItemWithCosts> m_items;
    QList<api::AddonItem> m_addons;
    QList<api::AddonItem> m_allAddons;
    QList<api::AddonCost> m_addonCosts;
    std::optional<QString> m_branchId;
    QMap<QString, api::BranchMenuOverride> m_itemOverrides;
    QMap<QString, api::BranchAddonOverride> m_addonOverrides;
    QWidget *m_branchHint = nullptr;
    QList<api::Category> m_allCategories;
    QList<api::Category> m_categoriesShown;

    QWidget *m_content = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    QWidget *m_itemsBox = nullptr;
    QWidget *m_addonsBox = nullptr;
    QWidget *m_categoriesBox = nullptr;
    kit::DashEditableCardGrid *m_itemsGrid = nullptr;
    kit::DashEditableCardGrid *m_addonsGrid = nullptr;
    kit::DashEditableCardGrid *m_categoriesGrid = nullptr;
    kit::DashFilterSelect *m_categorySelect = nullptr;
    kit::DashFilterSelect *m_recipeSelect = nullptr;
    kit::DashFilterSelect *m_addonTypeSelect = nullptr;
    QWidget *m_addonTypeHolder = nullptr;
    std::optional<QString> m_addonTypesKey;
    pages::ListExport *m_export = nullptr;
    QWidget *m_reorder = nullptr;
    QWidget *m_doneReordering = nullptr;
    CategoryReorderList *m_reorderList = nullptr;
    std::optional<QString> m_categoryOptionsKey;
    // What each grid's cards were made from.
    std::optional<QString> m_itemCardsKey;
    std::optional<QString> m_addonCardsKey;
    std::optional<QString> m_categoryCardsKey;
    // The tab strip's labels and open tab as last given.
    std::optional<QString> m_tabsKey;
    // What each grid's empty place shows now.
    std::optional<QString> m_itemsEmpty;
    std::optional<QString> m_addonsEmpty;
    std::optional<QString> m_categoriesEmpty;
};

} // namespace velto::menu
