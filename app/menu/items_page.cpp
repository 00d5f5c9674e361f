#include "menu/items_page.h"

#include "menu/addon_dialog.h"
#include "menu/addon_recipe_dialog.h"
#include "menu/branch_switch.h"
#include "menu/category_dialog.h"
#include "menu/category_reorder.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_export.h"
#include "menu/image_tile.h"
#include "menu/item_dialog.h"
#include "menu/menu_controls.h"

#include "pages/confirm.h"
#include "pages/list_export.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/cost_cells.h"
#include "kit/display.h"
#include "kit/editable_cards.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

constexpr int kGridPageRows = 24;

kit::DashMenuItem menuAction(const QString &label, std::function<void()> onTap, const QString &icon,
                             bool destructive = false)
{
    kit::DashMenuItem item;
    item.label = label;
    item.onTap = std::move(onTap);
    item.icon = icon;
    item.destructive = destructive;
    return item;
}

// The page of rows the search keeps: at most 24 from the grid page, clamped to the last page.
template<typename Row> QList<Row> clientPage(const QList<Row> &rows, int gridPage, int *pageCount)
{
    *pageCount = std::max(1, int(std::ceil(rows.size() / double(kGridPageRows))));
    const int page = std::min(gridPage, *pageCount - 1);
    return rows.mid(qsizetype(page) * kGridPageRows, kGridPageRows);
}

QCoro::Task<> runWrite(QPointer<MenuItemsPage> page, std::weak_ptr<bool> alive,
                       platform::ProviderContainer *container,
                       std::function<QCoro::Task<>(platform::ProviderContainer &)> action,
                       QString success)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await action(*container);
    } catch (...) {
        if (page && alive.lock())
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page && alive.lock())
        kit::DashToast::success(page, success);
}

// Every item the items tab filters, read afresh through the export client, with the categories
// and add-ons as loaded, out to one workbook.
QCoro::Task<> exportMenu(QPointer<QWidget> page, platform::ProviderContainer *container,
                         MenuCatalogQuery query, QList<api::Category> categories,
                         QList<api::AddonItem> addons)
{
    const state::Translator t = container->read(state::tProvider);
    QList<api::MenuItemWithCosts> items;
    try {
        std::shared_ptr<api::DashboardApi> api
            = state::apiWithHeaders(container->read(state::transportProvider));
        items = co_await readMenuForExport(api, std::move(query));
    } catch (const state::ExportTooLargeError &error) {
        if (page)
            kit::DashToast::error(page, error.message(t));
        co_return;
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (!page)
        co_return;
    co_await pages::exportWorkbook(
        page, container,
        menuWorkbook(t, std::move(items), std::move(categories), std::move(addons)));
}

} // namespace

MenuItemsPage::MenuItemsPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("menu-items-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const std::vector<std::pair<RecipeFilter, QString>> recipes{
        {RecipeFilter::All, QStringLiteral("all")},
        {RecipeFilter::Missing, QStringLiteral("missing")},
        {RecipeFilter::Has, QStringLiteral("has")}};
    const std::vector<std::pair<MenuTab, QString>> tabs{
        {MenuTab::Items, QStringLiteral("items")},
        {MenuTab::Addons, QStringLiteral("addons")},
        {MenuTab::Categories, QStringLiteral("categories")}};
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("menu.items"),
            [this, tabs, recipes] {
                QString tab;
                for (const auto &[member, name] : tabs) {
                    if (member == m_tab)
                        tab = name;
                }
                QString recipe;
                for (const auto &[member, name] : recipes) {
                    if (member == m_recipeFilter)
                        recipe = name;
                }
                return QVariantMap{{QStringLiteral("tab"), tab},
                                   {QStringLiteral("category"),
                                    m_categoryFilter ? QVariant(*m_categoryFilter) : QVariant()},
                                   {QStringLiteral("recipe"), recipe},
                                   {QStringLiteral("addonType"),
                                    m_addonTypeFilter ? QVariant(*m_addonTypeFilter) : QVariant()},
                                   {QStringLiteral("itemsPage"), m_itemsPage},
                                   {QStringLiteral("itemsSearch"), m_itemsSearch},
                                   {QStringLiteral("gridSearch"), m_gridSearch},
                                   {QStringLiteral("gridPage"), m_gridPage}};
            },
            [this, tabs, recipes](const state::DashMemo &memo) {
                m_tab = memo.enumOr(QStringLiteral("tab"), tabs, MenuTab::Items);
                m_recipeFilter = memo.enumOr(QStringLiteral("recipe"), recipes, RecipeFilter::All);
                m_categoryFilter = memo.string(QStringLiteral("category"));
                m_addonTypeFilter = memo.string(QStringLiteral("addonType"));
                m_itemsPage = std::max(0, memo.getOr<int>(QStringLiteral("itemsPage"), 0));
                m_itemsSearch = memo.getOr<QString>(QStringLiteral("itemsSearch"), QString());
                m_gridSearch = memo.getOr<QString>(QStringLiteral("gridSearch"), QString());
                m_gridPage = std::max(0, memo.getOr<int>(QStringLiteral("gridPage"), 0));
                if (m_tabs)
                    apply();
            }});
    apply();
}

MenuItemsPage::~MenuItemsPage()
{
    m_alive.reset();
}

void MenuItemsPage::remember()
{
    if (m_memory)
        m_memory->rememberNow();
}

MenuCatalogQuery MenuItemsPage::query() const
{
    MenuCatalogQuery key;
    key.categoryId = m_categoryFilter;
    // Without the right to read recipes the list is never narrowed by them.
    key.hasRecipe = m_canReadRecipes ? recipeCondition(m_recipeFilter) : std::nullopt;
    key.orgId = m_orgId;
    key.page = m_itemsPage + 1;
    if (!m_itemsSearch.isEmpty())
        key.search = m_itemsSearch;
    return key;
}

QStringList MenuItemsPage::tabLabels() const
{
    QStringList labels;
    if (!m_tabs)
        return labels;
    for (kit::DashPressable *button : m_tabs->buttons())
        labels << button->accessibleName();
    return labels;
}

void MenuItemsPage::setTab(MenuTab tab)
{
    m_tab = tab;
    remember();
    apply();
}

void MenuItemsPage::setCategoryFilter(const std::optional<QString> &categoryId)
{
    m_categoryFilter = categoryId;
    m_itemsPage = 0;
    remember();
    apply();
}

void MenuItemsPage::setRecipeFilter(RecipeFilter filter)
{
    m_recipeFilter = filter;
    m_itemsPage = 0;
    remember();
    apply();
}

void MenuItemsPage::setAddonTypeFilter(const std::optional<QString> &type)
{
    // The grid's page stays.
    m_addonTypeFilter = type;
    remember();
    apply();
}

void MenuItemsPage::exportItems()
{
    if (m_exporting)
        return;
    m_exporting = true;
    apply();
    QPointer<MenuItemsPage> self(this);
    auto task
        = exportMenu(QPointer<QWidget>(this), &m_container, query(), m_allCategories, m_allAddons);
    QCoro::connect(std::move(task), this, [self] {
        if (!self)
            return;
        self->m_exporting = false;
        self->apply();
    });
}

QWidget *MenuItemsPage::recipeFilter() const
{
    return m_recipeSelect;
}

void MenuItemsPage::setItemsSearch(const QString &search)
{
    if (search == m_itemsSearch)
        return;
    m_itemsSearch = search;
    m_itemsPage = 0;
    remember();
    apply();
}

void MenuItemsPage::setItemsPage(int page)
{
    m_itemsPage = std::max(0, page);
    remember();
    apply();
}

void MenuItemsPage::setGridSearch(const QString &search)
{
    if (search == m_gridSearch)
        return;
    m_gridSearch = search;
    m_gridPage = 0;
    remember();
    apply();
}

void MenuItemsPage::setGridPage(int page)
{
    m_gridPage = std::max(0, page);
    remember();
    apply();
}

void MenuItemsPage::setReordering(bool on)
{
    m_reordering = on;
    apply();
}

void MenuItemsPage::write(std::function<QCoro::Task<>(platform::ProviderContainer &)> action)
{
    const state::Translator t = m_container.read(state::tProvider);
    runWrite(QPointer<MenuItemsPage>(this), m_alive, &m_container, std::move(action),
             t(QStringLiteral("common.savedChanges")));
}

void MenuItemsPage::confirmDelete(
    const QString &name, const QString &consequence,
    std::function<QCoro::Task<>(platform::ProviderContainer &)> action)
{
    QPointer<MenuItemsPage> self(this);
    // After the row menu has closed.
    QTimer::singleShot(0, this, [self, name, consequence, action] {
        if (!self)
            return;
        const state::Translator t = self->m_container.read(state::tProvider);
        state::TranslateOptions named;
        named.args["name"] = name.toStdString();
        pages::confirmThen(self, t(QStringLiteral("common.confirmDelete"), named), consequence,
                           t(QStringLiteral("common.delete")), t(QStringLiteral("common.cancel")),
                           true, [self, action] { self->write(action); });
    });
}

void MenuItemsPage::duplicate(const api::MenuItemWithCosts &item)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"]
        = state::translatedName(item.name, item.nameTranslations, t.language()).toStdString();
    const QString id = item.id;
    runWrite(
        QPointer<MenuItemsPage>(this), m_alive, &m_container,
        [id](platform::ProviderContainer &c) -> QCoro::Task<> {
            (void)co_await duplicateMenuItem(c, id);
        },
        t(QStringLiteral("menu.grid.duplicated"), named));
}

void MenuItemsPage::openEditor(const api::MenuItemWithCosts &item)
{
    const bool combo = item.kind == QStringLiteral("combo");
    m_navigator->go((combo ? QStringLiteral("/menu/combos/") : QStringLiteral("/menu/items/"))
                    + item.id);
}

void MenuItemsPage::pasteItems(QList<PastedRow> rows, std::function<void(std::exception_ptr)> done)
{
    QPointer<MenuItemsPage> self(this);
    auto task = createPastedItems(m_container, m_orgId, m_allCategories, std::move(rows));
    QCoro::connect(
        std::move(task), this,
        [self, done, alive = std::weak_ptr<bool>(m_alive)](BulkOutcome<PastedRow> outcome) {
            if (done)
                done(nullptr);
            if (!self || !alive.lock())
                return;
            const state::Translator t = self->m_container.read(state::tProvider);
            if (outcome.failed.isEmpty()) {
                state::TranslateOptions count;
                count.args["count"] = int(outcome.ok.size());
                kit::DashToast::success(self, t(QStringLiteral("menu.grid.bulkCreated"), count));
                return;
            }
            state::TranslateOptions counts;
            counts.args["ok"] = int(outcome.ok.size());
            counts.args["failed"] = int(outcome.failed.size());
            kit::DashToastOptions options;
            options.kind = kit::DashToastKind::Error;
            options.actionLabel = t(QStringLiteral("menu.grid.retryFailed"));
            options.onAction = [self, failed = outcome.failed] {
                if (self)
                    self->pasteItems(failed);
            };
            kit::DashToast::show(self, t(QStringLiteral("menu.grid.bulkCreateFailed"), counts),
                                 std::move(options));
        });
}

// The items grid with the categories as the choices of its category field and filter; made again
// when those choices change.
void MenuItemsPage::buildItemsGrid(std::vector<kit::DashOption> options)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_itemsGrid)
        m_itemsGrid->deleteLater();
    m_itemsEmpty.reset();
    kit::DashEditableGridSpec items;
    items.titleField.key = QStringLiteral("name");
    items.titleField.label = t(QStringLiteral("common.name"));
    items.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(
            state::translatedName(m_items[i].name, m_items[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField price;
    price.key = QStringLiteral("base_price");
    price.label = t(QStringLiteral("common.price"));
    price.type = kit::DashEditableType::Money;
    price.editable = false;
    price.valueOf = [this](int i) { return QVariant(m_items[i].basePrice); };
    kit::DashEditableField category;
    category.key = QStringLiteral("category_id");
    category.label = t(QStringLiteral("common.category"));
    category.type = kit::DashEditableType::Select;
    category.options = options;
    category.valueOf
        = [this](int i) { return QVariant(m_items[i].categoryId.value_or(QString())); };
    kit::DashEditableField active;
    active.key = QStringLiteral("is_active");
    active.label = t(QStringLiteral("common.active"));
    active.type = kit::DashEditableType::Boolean;
    active.valueOf = [this](int i) { return QVariant(m_items[i].isActive); };
    items.fields = {price, category, active};
    items.onCommit = [this](int i, QVariantMap changes) {
        const QString id = m_items[i].id;
        write([id, changes](platform::ProviderContainer &c) { return commitItem(c, id, changes); });
    };
    items.leading = [this](int i) {
        return new MenuImageTile(menuImageUrl(m_items[i].image, m_items[i].imageUrl),
                                 QStringLiteral("cup-soda"), 44);
    };
    items.footer = [this](int i) -> QWidget * {
        std::vector<kit::DashSkuCost> skus;
        for (const api::SkuCost &sku : m_items[i].skuCosts)
            skus.push_back({sku.sizeLabel, sku.cost, sku.price, sku.costMissing});
        QWidget *cost = nullptr;
        try {
            cost = new kit::DashItemCostCell(kit::dashFormats(this).rules(), std::move(skus), {},
                                             this);
        } catch (const std::exception &) {
            // Without the native rules the card shows no cost line.
        }
        if (!m_branchId)
            return cost;
        auto *footer = new QWidget;
        auto *layout = new QVBoxLayout(footer);
        layout->setContentsMargins(0, 0, 0, 0);
        if (cost)
            layout->addWidget(cost);
        const QString id = m_items[i].id;
        const auto found = m_itemOverrides.find(id);
        const bool available = found == m_itemOverrides.end() || found->isAvailable;
        auto *toggle
            = new BranchSwitch(m_container, available,
                               [branch = *m_branchId, id](platform::ProviderContainer &c, bool on) {
                                   return switchItemInBranch(c, branch, id, on);
                               });
        toggle->setObjectName(QStringLiteral("branch-switch-") + id);
        layout->addWidget(toggle);
        return footer;
    };
    items.menuItems = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        const api::MenuItemWithCosts item = m_items[i];
        const QString name = state::translatedName(item.name, item.nameTranslations, tr.language());
        std::vector<kit::DashMenuItem> menu;
        if (item.kind == QStringLiteral("combo")) {
            menu.push_back(menuAction(
                tr(QStringLiteral("menu.grid.comboEditor")), [this, item] { openEditor(item); },
                QStringLiteral("pencil")));
        } else {
            menu.push_back(menuAction(
                tr(QStringLiteral("menu.grid.fullEditor")), [this, item] { openEditor(item); },
                QStringLiteral("pencil")));
            menu.push_back(menuAction(
                tr(QStringLiteral("menu.grid.duplicate")), [this, item] { duplicate(item); },
                QStringLiteral("copy")));
        }
        kit::DashMenuItem remove = menuAction(
            tr(QStringLiteral("common.delete")),
            [this, name, id = item.id] {
                confirmDelete(
                    name,
                    m_container.read(state::tProvider)(
                        QStringLiteral("menu.deleteItemConsequence")),
                    [id](platform::ProviderContainer &c) { return deleteMenuItem(c, id); });
            },
            QStringLiteral("trash-2"), true);
        menu.push_back(remove);
        return menu;
    };
    items.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    m_categorySelect = new kit::DashFilterSelect(t(QStringLiteral("common.category")),
                                                 t(QStringLiteral("menu.allCategories")), options);
    m_categorySelect->setObjectName(QStringLiteral("filter-category"));
    m_categorySelect->setMinWidth(144);
    m_categorySelect->setOnChanged([this](const std::optional<QVariant> &value) {
        setCategoryFilter(value ? std::optional<QString>(value->toString()) : std::nullopt);
    });
    auto *toolbar = new QWidget;
    auto *toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    toolbarRow->setSpacing(8);
    toolbarRow->addWidget(m_categorySelect);
    m_recipeSelect = new kit::DashFilterSelect(
        t(QStringLiteral("menu.recipeFilter")), t(QStringLiteral("menu.recipeAll")),
        {kit::dashOption(int(RecipeFilter::Missing), t(QStringLiteral("menu.recipeMissing"))),
         kit::dashOption(int(RecipeFilter::Has), t(QStringLiteral("menu.recipeHas")))});
    m_recipeSelect->setObjectName(QStringLiteral("filter-recipe"));
    m_recipeSelect->setMinWidth(144);
    m_recipeSelect->setOnChanged([this](const std::optional<QVariant> &value) {
        setRecipeFilter(value ? RecipeFilter(value->toInt()) : RecipeFilter::All);
    });
    toolbarRow->addWidget(m_recipeSelect);
    items.toolbar = toolbar;
    items.onPaste = [this](std::vector<kit::DashPasteRow> rows,
                           std::function<void(std::exception_ptr)> done) {
        QList<PastedRow> pasted;
        for (const kit::DashPasteRow &row : rows) {
            PastedRow out;
            for (const auto &[key, value] : row)
                out.insert(key, value);
            pasted << out;
        }
        pasteItems(std::move(pasted), std::move(done));
    };
    items.validateRow = [this](const kit::DashPasteRow &row) -> std::optional<QString> {
        PastedRow pasted;
        for (const auto &[key, value] : row)
            pasted.insert(key, value);
        const auto error = pasteRowError(pasted, m_allCategories);
        return error ? std::optional<QString>(m_container.read(state::tProvider)(*error))
                     : std::nullopt;
    };
    items.pasteColumns = std::vector<kit::DashPasteColumn>{
        {QStringLiteral("name"), t(QStringLiteral("common.name"))},
        {QStringLiteral("base_price"), t(QStringLiteral("common.price"))},
        {QStringLiteral("category"), t(QStringLiteral("common.category"))},
        {QStringLiteral("description"), t(QStringLiteral("common.description"))}};
    items.addLabel = t(QStringLiteral("menu.newItem"));
    items.onAdd
        = [this] { (void)showMenuItemDialog(this, m_container, m_orgId, m_categoryFilter); };
    items.onPage = [this](int page) { setItemsPage(page); };
    items.onQuery = [this](const QString &text) { setItemsSearch(text.trimmed()); };
    m_itemsGrid = new kit::DashEditableCardGrid(std::move(items), this);
    m_itemsGrid->setObjectName(QStringLiteral("menu-grid-items"));
    m_itemsBox->layout()->addWidget(m_itemsGrid);
}

void MenuItemsPage::build(bool hasOrg)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_content)
        m_content->deleteLater();
    m_tabs = nullptr;
    m_itemsGrid = m_addonsGrid = m_categoriesGrid = nullptr;
    m_addonTypeSelect = nullptr;
    m_addonTypeHolder = nullptr;
    m_addonTypesKey.reset();
    m_reorderList = nullptr;
    m_categoryOptionsKey.reset();
    m_itemsEmpty.reset();
    m_addonsEmpty.reset();
    m_categoriesEmpty.reset();
    if (!hasOrg) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *title = new QLabel(t(QStringLiteral("nav.menu")));
        layout->addWidget(title);
        layout->addWidget(new kit::DashEmptyState(QString(), t(QStringLiteral("menu.pickOrg")),
                                                  QStringLiteral("store"), nullptr, true));
        layout->addStretch(1);
        m_content = column;
        this->layout()->addWidget(m_content);
        return;
    }

    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("menu-tabs"));
    m_tabs->setOnSelect([this](const QVariant &value) { setTab(MenuTab(value.toInt())); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_branchHint = new QLabel(t(QStringLiteral("menu.branchToggleHint")));
    m_branchHint->setObjectName(QStringLiteral("menu-branch-hint"));
    m_branchHint->setWordWrap(true);
    column->addWidget(m_branchHint);

    // Items.
    m_itemsBox = new QWidget;
    auto *itemsLayout = new QVBoxLayout(m_itemsBox);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    buildItemsGrid({});
    column->addWidget(m_itemsBox);

    kit::DashEditableField active;
    active.key = QStringLiteral("is_active");
    active.label = t(QStringLiteral("common.active"));
    active.type = kit::DashEditableType::Boolean;

    // Add-ons.
    m_addonsBox = new QWidget;
    auto *addonsLayout = new QVBoxLayout(m_addonsBox);
    addonsLayout->setContentsMargins(0, 0, 0, 0);
    kit::DashEditableGridSpec addons;
    addons.titleField.key = QStringLiteral("name");
    addons.titleField.label = t(QStringLiteral("common.name"));
    addons.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(
            state::translatedName(m_addons[i].name, m_addons[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField type;
    type.key = QStringLiteral("addon_type");
    type.label = t(QStringLiteral("menu.addonType"));
    type.editable = false;
    type.valueOf = [this](int i) { return QVariant(m_addons[i].addonType); };
    kit::DashEditableField addonPrice;
    addonPrice.key = QStringLiteral("default_price");
    addonPrice.label = t(QStringLiteral("common.price"));
    addonPrice.type = kit::DashEditableType::Money;
    addonPrice.valueOf = [this](int i) { return QVariant(m_addons[i].defaultPrice); };
    kit::DashEditableField addonActive = active;
    addonActive.valueOf = [this](int i) { return QVariant(m_addons[i].isActive); };
    addons.fields = {type, addonPrice, addonActive};
    addons.onCommit = [this](int i, QVariantMap changes) {
        const QString id = m_addons[i].id;
        write(
            [id, changes](platform::ProviderContainer &c) { return commitAddon(c, id, changes); });
    };
    addons.leading = [](int) { return new MenuImageTile(std::nullopt, QStringLiteral("tag"), 44); };
    addons.footer = [this](int i) -> QWidget * {
        const auto found
            = std::find_if(m_addonCosts.begin(), m_addonCosts.end(), [&](const api::AddonCost &c) {
                  return c.addonItemId == m_addons[i].id;
              });
        QWidget *cost = nullptr;
        if (found == m_addonCosts.end()) {
            cost = new QLabel(QStringLiteral("—"));
        } else {
            try {
                cost = new kit::DashAddonCostCell(kit::dashFormats(this).rules(), found->cost,
                                                  found->price, found->costMissing, {}, this);
            } catch (const std::exception &) {
            }
        }
        if (!m_branchId)
            return cost;
        auto *footer = new QWidget;
        auto *layout = new QVBoxLayout(footer);
        layout->setContentsMargins(0, 0, 0, 0);
        if (cost)
            layout->addWidget(cost);
        const QString id = m_addons[i].id;
        const auto override = m_addonOverrides.find(id);
        const bool available = override == m_addonOverrides.end() || override->isAvailable;
        const std::optional<qint64> price
            = override == m_addonOverrides.end() ? std::nullopt : override->priceOverride;
        auto *toggle = new BranchSwitch(
            m_container, available,
            [branch = *m_branchId, id, price](platform::ProviderContainer &c, bool on) {
                return switchAddonInBranch(c, branch, id, price, on);
            });
        toggle->setObjectName(QStringLiteral("branch-switch-") + id);
        layout->addWidget(toggle);
        return footer;
    };
    addons.menuItems = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        const api::AddonItem addon = m_addons[i];
        kit::DashMenuItem edit = menuAction(
            tr(QStringLiteral("common.edit")),
            [this, addon] { (void)showAddonDialog(this, m_container, m_orgId, addon); },
            QStringLiteral("pencil"));
        kit::DashMenuItem recipe = menuAction(
            tr(QStringLiteral("menu.addonRecipe.edit")),
            [this, addon] { (void)showAddonRecipeDialog(this, m_container, m_orgId, addon); },
            QStringLiteral("chef-hat"));
        kit::DashMenuItem remove = menuAction(
            tr(QStringLiteral("common.delete")),
            [this, addon] {
                const state::Translator now = m_container.read(state::tProvider);
                confirmDelete(
                    state::translatedName(addon.name, addon.nameTranslations, now.language()),
                    now(QStringLiteral("menu.deleteAddonConsequence")),
                    [id = addon.id](platform::ProviderContainer &c) { return deleteAddon(c, id); });
            },
            QStringLiteral("trash-2"), true);
        return std::vector<kit::DashMenuItem>{edit, recipe, remove};
    };
    // The type filter is made again in this holder when the types in use change.
    m_addonTypeHolder = new QWidget;
    auto *typeRow = new QHBoxLayout(m_addonTypeHolder);
    typeRow->setContentsMargins(0, 0, 0, 0);
    addons.toolbar = m_addonTypeHolder;
    addons.addLabel = t(QStringLiteral("menu.newAddon"));
    addons.onAdd = [this] { (void)showAddonDialog(this, m_container, m_orgId, std::nullopt); };
    addons.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    addons.onPage = [this](int page) { setGridPage(page); };
    addons.onQuery = [this](const QString &text) { setGridSearch(text.trimmed()); };
    m_addonsGrid = new kit::DashEditableCardGrid(std::move(addons), this);
    m_addonsGrid->setObjectName(QStringLiteral("menu-grid-addons"));
    addonsLayout->addWidget(m_addonsGrid);
    column->addWidget(m_addonsBox);

    // Categories.
    m_categoriesBox = new QWidget;
    auto *categoriesLayout = new QVBoxLayout(m_categoriesBox);
    categoriesLayout->setContentsMargins(0, 0, 0, 0);
    auto *reorder = new kit::DashButton(t(QStringLiteral("menu.categoriesReorder")));
    reorder->setObjectName(QStringLiteral("menu-categories-reorder"));
    reorder->setVariant(kit::DashButtonVariant::Outline);
    reorder->setButtonSize(kit::DashButtonSize::Compact);
    reorder->setAction([this] { setReordering(true); });
    m_reorder = reorder;
    auto *done = new kit::DashButton(t(QStringLiteral("menu.categoriesDoneReordering")));
    done->setVariant(kit::DashButtonVariant::Outline);
    done->setButtonSize(kit::DashButtonSize::Compact);
    done->setAction([this] { setReordering(false); });
    m_doneReordering = done;
    categoriesLayout->addWidget(m_doneReordering, 0, Qt::AlignTrailing);
    kit::DashEditableGridSpec categories;
    categories.titleField.key = QStringLiteral("name");
    categories.titleField.label = t(QStringLiteral("common.name"));
    categories.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(state::translatedName(
            m_categoriesShown[i].name, m_categoriesShown[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField categoryActive = active;
    categoryActive.valueOf = [this](int i) { return QVariant(m_categoriesShown[i].isActive); };
    categories.fields = {categoryActive};
    categories.onCommit = [this](int i, QVariantMap changes) {
        const QString id = m_categoriesShown[i].id;
        write([id, changes](platform::ProviderContainer &c) {
            return commitCategory(c, id, changes);
        });
    };
    categories.leading
        = [](int) { return new MenuImageTile(std::nullopt, QStringLiteral("tag"), 44); };
    categories.menuItems = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        const api::Category category = m_categoriesShown[i];
        kit::DashMenuItem edit = menuAction(
            tr(QStringLiteral("common.edit")),
            [this, category] { (void)showCategoryDialog(this, m_container, m_orgId, category); },
            QStringLiteral("pencil"));
        kit::DashMenuItem remove = menuAction(
            tr(QStringLiteral("common.delete")),
            [this, category] {
                const state::Translator now = m_container.read(state::tProvider);
                confirmDelete(
                    state::translatedName(category.name, category.nameTranslations, now.language()),
                    now(QStringLiteral("menu.deleteCategoryConsequence")),
                    [id = category.id](platform::ProviderContainer &c) {
                        return deleteMenuCategory(c, id);
                    });
            },
            QStringLiteral("trash-2"), true);
        return std::vector<kit::DashMenuItem>{edit, remove};
    };
    categories.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    categories.toolbar = m_reorder;
    categories.addLabel = t(QStringLiteral("menu.newCategory"));
    categories.onAdd
        = [this] { (void)showCategoryDialog(this, m_container, m_orgId, std::nullopt); };
    categories.onPage = [this](int page) { setGridPage(page); };
    categories.onQuery = [this](const QString &text) { setGridSearch(text.trimmed()); };
    m_categoriesGrid = new kit::DashEditableCardGrid(std::move(categories), this);
    m_categoriesGrid->setObjectName(QStringLiteral("menu-grid-categories"));
    categoriesLayout->addWidget(m_categoriesGrid);
    m_reorderList = new CategoryReorderList(m_container, m_orgId);
    categoriesLayout->addWidget(m_reorderList);
    column->addWidget(m_categoriesBox);
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.menu"));
    auto *subtitle = new QWidget;
    auto *subtitleColumn = new QVBoxLayout(subtitle);
    subtitleColumn->setContentsMargins(0, 0, 0, 0);
    subtitleColumn->setSpacing(2);
    auto *subtitleText = new QLabel(t(QStringLiteral("menu.subtitle")));
    subtitleText->setWordWrap(true);
    QPalette muted = subtitleText->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    subtitleText->setPalette(muted);
    subtitleColumn->addWidget(subtitleText);
    subtitleColumn->addWidget(new PriceTaxHint(m_container));
    header.subtitleWidget = subtitle;
    // The workbook holds all three tabs, so its button stands over them.
    m_export = new kit::DashExportButton([this] { exportItems(); }, {}, this);
    m_export->setObjectName(QStringLiteral("menu-export"));
    header.actions = {m_export};
    header.tabs = m_tabs;
    m_content = new kit::DashPageScaffold(std::move(header), body);
    layout()->addWidget(m_content);
}

void MenuItemsPage::showEmpty(kit::DashEditableCardGrid *grid, std::optional<QString> &shown,
                              const std::exception_ptr &error, bool failed, bool retrying,
                              std::function<void()> retry, const QString &emptyKey,
                              const QString &icon, bool narrowed)
{
    const QString key = failed     ? QStringLiteral("failed|") + (retrying ? u'1' : u'0')
                        : narrowed ? QStringLiteral("narrowed")
                                   : emptyKey;
    if (shown == key)
        return;
    shown = key;
    const state::Translator t = m_container.read(state::tProvider);
    QWidget *empty = nullptr;
    if (failed) {
        // A first load that failed offers a retry instead of claiming the list is empty.
        auto *state = new kit::DashErrorState(
            state::requestErrorText(error, t), std::move(retry), retrying, false, nullptr,
            t(QStringLiteral("common.loadFailed")), t(QStringLiteral("common.retry")));
        state->setObjectName(QStringLiteral("menu-read-failed"));
        empty = state;
    } else if (narrowed) {
        // A search or filter that matched nothing is not an empty menu.
        empty = new kit::DashEmptyState(kit::dashStrings(this).noResults(), QString(),
                                        QStringLiteral("search"));
        empty->setObjectName(QStringLiteral("menu-no-results"));
    } else {
        empty = new kit::DashEmptyState(t(emptyKey), QString(), icon);
    }
    grid->setEmpty(empty);
}

void MenuItemsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const QString shape = orgId.value_or(QString()) + QLatin1Char('|') + t.language();
    if (m_shape != shape) {
        m_shape = shape;
        m_orgId = orgId.value_or(QString());
        m_lastPage.reset();
        build(orgId.has_value());
    }
    if (!orgId)
        return;

    m_canReadRecipes = m_watcher.watch(state::authzProvider).can(QStringLiteral("recipes.read"));
    const auto categories = m_watcher.watch(menuCategoriesProvider(m_orgId));
    const auto addons = m_watcher.watch(addonItemsProvider(m_orgId));
    const auto costs = m_watcher.watch(addonCostsProvider(m_orgId));
    m_allCategories = categories.value() ? *categories.value() : QList<api::Category>();
    m_allAddons = addons.value() ? *addons.value() : QList<api::AddonItem>();
    const QList<api::AddonItem> &allAddons = m_allAddons;
    m_addonCosts = costs.value() ? *costs.value() : QList<api::AddonCost>();
    // A remembered filter whose category is gone is dropped once the categories are known.
    if (categories.value() && m_categoryFilter
        && std::none_of(m_allCategories.begin(), m_allCategories.end(),
                        [&](const api::Category &c) { return c.id == *m_categoryFilter; })) {
        m_categoryFilter.reset();
        m_itemsPage = 0;
        remember();
    }

    // A remembered add-on type that no add-on has any more is dropped once the add-ons are known.
    if (addons.value() && m_addonTypeFilter
        && std::none_of(allAddons.begin(), allAddons.end(), [&](const api::AddonItem &a) {
               return a.addonType == *m_addonTypeFilter;
           })) {
        m_addonTypeFilter.reset();
        m_gridPage = 0;
        remember();
    }

    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    m_itemOverrides.clear();
    m_addonOverrides.clear();
    if (m_branchId) {
        const auto items = m_watcher.watch(branchMenuOverridesProvider(*m_branchId));
        for (const api::BranchMenuOverride &row :
             items.value() ? *items.value() : QList<api::BranchMenuOverride>())
            m_itemOverrides.insert(row.menuItemId, row);
        const auto extras = m_watcher.watch(branchAddonOverridesProvider(*m_branchId));
        for (const api::BranchAddonOverride &row :
             extras.value() ? *extras.value() : QList<api::BranchAddonOverride>())
            m_addonOverrides.insert(row.addonItemId, row);
    }
    m_branchHint->setVisible(!m_branchId && m_tab != MenuTab::Categories);
    const auto catalog = m_watcher.watch(menuCatalogProvider(query()));
    if (catalog.value())
        m_lastPage = *catalog.value();

    m_tabs->setTabs(
        {{int(MenuTab::Items), t(QStringLiteral("nav.items")) + QLatin1Char(' ')
                                   + QString::number(m_lastPage ? m_lastPage->total : 0)},
         {int(MenuTab::Addons),
          t(QStringLiteral("menu.addons")) + QLatin1Char(' ') + QString::number(allAddons.size())},
         {int(MenuTab::Categories), t(QStringLiteral("menu.categories")) + QLatin1Char(' ')
                                        + QString::number(m_allCategories.size())}},
        int(m_tab));
    m_itemsBox->setVisible(m_tab == MenuTab::Items);
    m_addonsBox->setVisible(m_tab == MenuTab::Addons);
    m_categoriesBox->setVisible(m_tab == MenuTab::Categories);

    // Items: the last shown page stays while another key loads.
    std::vector<kit::DashOption> options;
    QString optionsKey;
    for (const api::Category &category : m_allCategories) {
        const QString name
            = state::translatedName(category.name, category.nameTranslations, t.language());
        options.push_back(kit::dashOption(category.id, name));
        optionsKey += category.id + name;
    }
    if (m_categoryOptionsKey != optionsKey) {
        m_categoryOptionsKey = optionsKey;
        buildItemsGrid(options);
    }
    m_categorySelect->setValue(m_categoryFilter ? std::optional<QVariant>(*m_categoryFilter)
                                                : std::nullopt);
    m_recipeSelect->setVisible(m_canReadRecipes);
    m_recipeSelect->setValue(m_recipeFilter == RecipeFilter::All
                                 ? std::nullopt
                                 : std::optional<QVariant>(int(m_recipeFilter)));
    m_export->setLoading(m_exporting);
    m_items = m_lastPage ? m_lastPage->data : QList<api::MenuItemWithCosts>();
    // The count first: the grid rebuilds its cards from the rows of the new count.
    m_itemsGrid->setItems(int(m_items.size()));
    m_itemsGrid->setLoading(!m_lastPage && !catalog.hasError());
    showEmpty(
        m_itemsGrid, m_itemsEmpty, catalog.error(), !m_lastPage && catalog.hasError(),
        catalog.isLoading(), [this] { m_container.invalidate(menuCatalogProvider(query())); },
        QStringLiteral("menu.noItems"), QStringLiteral("utensils-crossed"),
        !m_itemsSearch.trimmed().isEmpty() || m_categoryFilter
            || m_recipeFilter != RecipeFilter::All);
    m_itemsGrid->setPages(m_itemsPage,
                          m_lastPage ? int(std::max<qint64>(1, m_lastPage->totalPages)) : 1);

    // Add-ons and categories: searched and paged here, sharing the grid's search and page.
    QStringList types;
    for (const api::AddonItem &addon : allAddons) {
        if (!types.contains(addon.addonType))
            types << addon.addonType;
    }
    std::sort(types.begin(), types.end());
    const QString typesKey = types.join(QChar(1));
    if (m_addonTypesKey != typesKey) {
        m_addonTypesKey = typesKey;
        std::vector<kit::DashOption> typeOptions;
        for (const QString &type : types)
            typeOptions.push_back(kit::dashOption(type, type));
        if (m_addonTypeSelect)
            m_addonTypeSelect->deleteLater();
        m_addonTypeSelect
            = new kit::DashFilterSelect(t(QStringLiteral("menu.addonType")),
                                        t(QStringLiteral("menu.allTypes")), std::move(typeOptions));
        m_addonTypeSelect->setObjectName(QStringLiteral("filter-addon-type"));
        m_addonTypeSelect->setMinWidth(128);
        m_addonTypeSelect->setOnChanged([this](const std::optional<QVariant> &value) {
            setAddonTypeFilter(value ? std::optional<QString>(value->toString()) : std::nullopt);
        });
        m_addonTypeHolder->layout()->addWidget(m_addonTypeSelect);
    }
    m_addonTypeHolder->setVisible(!types.isEmpty());
    m_addonTypeSelect->setValue(m_addonTypeFilter ? std::optional<QVariant>(*m_addonTypeFilter)
                                                  : std::nullopt);
    QList<api::AddonItem> typed;
    for (const api::AddonItem &addon : allAddons) {
        if (!m_addonTypeFilter || addon.addonType == *m_addonTypeFilter)
            typed << addon;
    }
    const QList<api::AddonItem> foundAddons
        = searchRows(typed, m_gridSearch, [](const api::AddonItem &a) {
              return a.name + QLatin1Char(' ') + a.addonType;
          });
    int addonPages = 1;
    m_addons = clientPage(foundAddons, m_gridPage, &addonPages);
    // The count first: the grid rebuilds its cards from the rows of the new count.
    m_addonsGrid->setItems(int(m_addons.size()));
    m_addonsGrid->setLoading(!addons.value() && !addons.hasError());
    showEmpty(
        m_addonsGrid, m_addonsEmpty, addons.error(), !addons.value() && addons.hasError(),
        addons.isLoading(), [this] { m_container.invalidate(addonItemsProvider(m_orgId)); },
        QStringLiteral("menu.noAddons"), QStringLiteral("tag"),
        !allAddons.isEmpty() && (!m_gridSearch.trimmed().isEmpty() || m_addonTypeFilter));
    m_addonsGrid->setPages(std::min(m_gridPage, addonPages - 1), addonPages);

    const QList<api::Category> foundCategories
        = searchRows(m_allCategories, m_gridSearch, [&t](const api::Category &c) {
              return c.name + QLatin1Char(' ')
                     + state::translatedName(c.name, c.nameTranslations, t.language());
          });
    int categoryPages = 1;
    m_categoriesShown = clientPage(foundCategories, m_gridPage, &categoryPages);
    // The count first: the grid rebuilds its cards from the rows of the new count.
    m_categoriesGrid->setItems(int(m_categoriesShown.size()));
    m_categoriesGrid->setLoading(!categories.value() && !categories.hasError());
    showEmpty(
        m_categoriesGrid, m_categoriesEmpty, categories.error(),
        !categories.value() && categories.hasError(), categories.isLoading(),
        [this] { m_container.invalidate(menuCategoriesProvider(m_orgId)); },
        QStringLiteral("menu.noCategories"), QStringLiteral("tag"),
        !m_allCategories.isEmpty() && !m_gridSearch.trimmed().isEmpty());
    m_categoriesGrid->setPages(std::min(m_gridPage, categoryPages - 1), categoryPages);
    if (m_reordering && m_allCategories.size() < 2 && categories.value())
        m_reordering = false;
    m_reorder->setVisible(m_allCategories.size() >= 2);
    m_categoriesGrid->setVisible(!m_reordering);
    m_doneReordering->setVisible(m_reordering);
    m_reorderList->setVisible(m_reordering);
    m_reorderList->setCategories(m_allCategories, !categories.value());
}

} // namespace velto::menu
