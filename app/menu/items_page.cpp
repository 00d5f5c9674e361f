/*
 * Shows an organisation's menu in three tabs of item, add-on and category cards, and carries out
 * the changes made there. Control runs in a loop: a setter changes a field, stores the list state
 * and calls apply(), which watches the data, builds the widgets again if the organisation,
 * language or rights changed, and then brings the open tab up to date. Items are filtered and
 * paged through the catalogue query, while add-ons and categories are loaded whole, then searched
 * and paged here with one shared search text and page number. Changes run as detached coroutines
 * that report by toast and can outlive the page, so each checks that the page still exists before
 * touching it.
 */
#include "menu/items_page.h"

#include "kit/image_tile.h"
#include "menu/addon_dialog.h"
#include "menu/addon_recipe_dialog.h"
#include "menu/branch_switch.h"
#include "menu/category_dialog.h"
#include "menu/category_reorder.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_export.h"
#include "menu/item_dialog.h"
#include "menu/menu_controls.h"

#include "pages/confirm.h"
#include "pages/first_frame.h"
#include "pages/list_export.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/cost_cells.h"
#include "kit/display.h"
#include "kit/editable_cards.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/providers/export_cover.h"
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
#include <utility>

namespace velto::menu {

namespace {

constexpr int kGridPageRows = 24;

// The page of rows the search keeps: at most 24 from the grid page, clamped to the last page.
template<typename Row> QList<Row> clientPage(const QList<Row> &rows, int gridPage, int *pageCount)
{
    *pageCount = std::max(1, int(std::ceil(rows.size() / double(kGridPageRows))));
    // The page wanted can lie past the end after a search or filter shortens the list, so it is
    // clamped here and the caller's number stays as it was. With 50 rows there are 3 pages;
    // gridPage 7 becomes page 2, and the slice from row 48 holds the last 2 rows. An empty list
    // still counts as 1 page and gives an empty slice.
    const int page = std::min(gridPage, *pageCount - 1);
    return rows.mid(qsizetype(page) * kGridPageRows, kGridPageRows);
}

// Runs one change and tells its outcome. The arguments are taken by value because they must live
// in the coroutine frame across the wait; for action this also keeps the captures of a coroutine
// lambda alive while its task runs. The container is a plain pointer and has to outlive the write.
// The page may go away meanwhile, so both the guarded pointer and the token are tested after the
// wait.
QCoro::Task<> runWrite(QPointer<MenuItemsPage> page, std::weak_ptr<bool> alive,
                       platform::ProviderContainer *container,
                       std::function<QCoro::Task<>(platform::ProviderContainer &)> action,
                       QString success)
{
    // Read before the wait, so an error is worded in the language the change was started in, like
    // the success text, which arrives already translated.
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await action(*container);
    } catch (...) {
        // The text is made inside the handler because std::current_exception() is empty once the
        // handler is left.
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
    // The gathering lambda is itself a coroutine that reads its captures after waiting. Captures
    // belong to the closure and not to the coroutine frame, so the closure has to stay alive until
    // the gathering has ended. Query, categories and add-ons are therefore held as its own copies,
    // independent of what the page loads next.
    auto exporting = pages::exportGathered(
        page, container, {},
        [container, query = std::move(query), categories = std::move(categories),
         addons = std::move(addons),
         t](state::ExportGatherWatch) -> QCoro::Task<state::ExcelConfig> {
            std::shared_ptr<api::DashboardApi> api
                = state::apiWithHeaders(container->read(state::transportProvider));
            QList<api::MenuItemWithCosts> items = co_await readMenuForExport(api, query);
            state::ExcelConfig config = menuWorkbook(t, std::move(items), categories, addons);
            config.cover = state::organisationCover(*container);
            co_return config;
        });
    co_await std::move(exporting);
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
    // The callback works out the reads from the current fields each time it is called, so it
    // follows the tab, the filters and the branch without being registered again. The keys have to
    // match those apply() watches; for the catalogue both go through query(). Without an
    // organisation there is nothing to report on.
    m_readMark = new pages::ReadMarkLine(container, [this] {
        std::vector<pages::ShownRead> reads;
        if (m_orgId.isEmpty())
            return reads;
        if (m_tab == MenuTab::Items)
            reads = {menuCatalogProvider(query()), menuCategoriesProvider(m_orgId)};
        else if (m_tab == MenuTab::Addons)
            reads = {addonItemsProvider(m_orgId), addonCostsProvider(m_orgId)};
        else
            reads = {menuCategoriesProvider(m_orgId)};
        // Branch overrides bear on items and add-ons, so the categories tab adds no read for them.
        if (m_branchId && m_tab != MenuTab::Categories)
            reads.emplace_back(m_tab == MenuTab::Items
                                   ? pages::ShownRead(branchMenuOverridesProvider(*m_branchId))
                                   : pages::ShownRead(branchAddonOverridesProvider(*m_branchId)));
        return reads;
    });
    outer->addWidget(m_readMark);
    // These names are what the list memory stores. The saving and the restoring callback both take
    // their names from the same two lists, so a value written by one is understood by the other;
    // changing a name makes values stored under the old one fall back to the default.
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
                // An unset filter is stored as an invalid QVariant, not as an empty string. The
                // reorder mode is left out, so it does not come back with the rest.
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
                // Just the lower bound can be enforced here, as the number of pages is unknown
                // until rows are loaded. The grid page gets its upper bound later, in
                // clientPage().
                m_itemsPage = std::max(0, memo.getOr<int>(QStringLiteral("itemsPage"), 0));
                m_itemsSearch = memo.getOr<QString>(QStringLiteral("itemsSearch"), QString());
                m_gridSearch = memo.getOr<QString>(QStringLiteral("gridSearch"), QString());
                m_gridPage = std::max(0, memo.getOr<int>(QStringLiteral("gridPage"), 0));
                // Without a tab strip there are no widgets to bring up to date, so the values just
                // wait in the fields for the next apply().
                if (m_tabs)
                    apply();
            }});
    // The cards take their fill when they are made: a live theme switch makes them again.
    connect(design::VeltoThemeNotifier::instance(), &design::VeltoThemeNotifier::themeChanged, this,
            [this] {
                // A cleared key equals no computed one, so the next comparison makes the cards
                // again. The apply() below does this for the open tab; the keys of the other tabs
                // stay cleared until those tabs are opened.
                m_itemCardsKey.reset();
                m_addonCardsKey.reset();
                m_categoryCardsKey.reset();
                m_tabsKey.reset();
                if (m_tabs)
                    apply();
            });
    // The cards in view are a few hundred widgets to make, show and lay out: made in the run
    // after the page's first frame, they never stand in one run with the page's own build. The
    // add-ons' and categories' grids are made again only for what they show, so this later run
    // leaves a card's open menu, the keyboard and the scroll where they are.
    m_frame = new pages::FirstFrame(this, [this] {
        if (m_tabs)
            apply();
    });
    // This comes last because apply() uses what is set up above: it refreshes the read mark
    // without a null test, stores dropped filters through the memory and asks the first-frame
    // object whether cards must wait.
    apply();
}

// Without a first-frame object nothing is held back. While this is true, applyItems() shows the
// items grid as loading and leaves its cards unmade.
bool MenuItemsPage::cardsHeld() const
{
    return m_frame && !m_frame->passed();
}

MenuItemsPage::~MenuItemsPage()
{
    // Dropped at the start of the teardown, so a write that ends from here on finds its weak token
    // expired. The guarded pointer alone is cleared later, in the base class destructor, when this
    // class's members are already gone.
    m_alive.reset();
}

void MenuItemsPage::remember()
{
    if (m_memory)
        m_memory->rememberNow();
}

// Builds the key of the catalogue page from the current filters. The watch, the read mark and the
// retry all call it, so they mean the same entry as long as no field changes in between.
// m_canReadRecipes has to be set first, which apply() sees to.
MenuCatalogQuery MenuItemsPage::query() const
{
    MenuCatalogQuery key;
    key.categoryId = m_categoryFilter;
    // Without the right to read recipes the list is never narrowed by them.
    key.hasRecipe = m_canReadRecipes ? recipeCondition(m_recipeFilter) : std::nullopt;
    key.orgId = m_orgId;
    // The page counts from 0 in the fields and the pager, but from 1 in the query: m_itemsPage 2
    // asks for page 3.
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

QString menuTabName(MenuTab tab)
{
    switch (tab) {
    case MenuTab::Addons:
        return QStringLiteral("addons");
    case MenuTab::Categories:
        return QStringLiteral("categories");
    case MenuTab::Items:
        // Items shares the return after the switch with any value outside the enum, so the
        // function always gives a name.
        break;
    }
    return QStringLiteral("items");
}

// The inverse of menuTabName(). An unknown or empty name opens the items: "categories" gives
// Categories, "combos" gives Items.
MenuTab menuTabNamed(const QString &name)
{
    for (const MenuTab tab : {MenuTab::Addons, MenuTab::Categories})
        if (menuTabName(tab) == name)
            return tab;
    return MenuTab::Items;
}

// The grid search and grid page are left alone, and add-ons and categories share them: a search
// typed in one tab still narrows the other. A page number too high for the other list is clamped
// when shown. With m_gridPage 4 and 30 categories there are 2 pages, so the second is shown.
void MenuItemsPage::setTab(MenuTab tab)
{
    m_tab = tab;
    remember();
    apply();
}

void MenuItemsPage::setCategoryFilter(const std::optional<QString> &categoryId)
{
    m_categoryFilter = categoryId;
    // The old page number belonged to a differently filtered list and could lie past the end of
    // the new one. It is reset before remember(), so the filter and its page are stored together.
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

QCoro::Task<> MenuItemsPage::exportItems()
{
    return exportMenu(QPointer<QWidget>(this), &m_container, query(), m_allCategories, m_allAddons);
}

QWidget *MenuItemsPage::recipeFilter() const
{
    return m_recipeSelect;
}

void MenuItemsPage::setItemsSearch(const QString &search)
{
    // The same text again must not go on, or it would throw the user back to the first page
    // without any change of the search.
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

// The mode is not stored. applyCategories() ends it by itself when fewer than two categories are
// loaded.
void MenuItemsPage::setReordering(bool on)
{
    m_reordering = on;
    apply();
}

// Starts the change and returns without waiting, so a caller cannot count on it being done
// afterwards. The outcome comes as a toast from runWrite(), and a failure is not passed back to
// the caller.
void MenuItemsPage::write(std::function<QCoro::Task<>(platform::ProviderContainer &)> action)
{
    const state::Translator t = m_container.read(state::tProvider);
    platform::runDetached(runWrite(QPointer<MenuItemsPage>(this), m_alive, &m_container,
                                   std::move(action), t(QStringLiteral("common.savedChanges"))),
                          "change the menu items");
}

// True means the name was refused and the user has been told, so the caller must not go on to
// write the changes. The length limit is handed to the translation for each problem, whether or
// not its text mentions it.
bool MenuItemsPage::refusedName(const QVariantMap &changes)
{
    const std::optional<QString> problem = inlineNameProblem(changes);
    if (!problem)
        return false;
    // Nothing goes out; the card shows the stored name again.
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions limit;
    limit.args["n"] = kMenuNameLength;
    kit::DashToast::error(this, t(*problem, limit));
    return true;
}

void MenuItemsPage::confirmDelete(
    const QString &name, const QString &consequence,
    std::function<QCoro::Task<>(platform::ProviderContainer &)> action)
{
    // The question is put after this method has returned, so name, consequence and action are
    // captured as copies and not as the references passed in. The timer is tied to this page and
    // does not fire once the page is destroyed.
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
    // Just the id is copied for the coroutine, because the item is a reference that may be gone by
    // the time the change resumes.
    const QString id = item.id;
    // Calls runWrite() directly, as write() would report the general saved text instead of one
    // naming the item. The name is the translated one, as the user reads it on the page.
    platform::runDetached(runWrite(
                              QPointer<MenuItemsPage>(this), m_alive, &m_container,
                              [id](platform::ProviderContainer &c) -> QCoro::Task<> {
                                  (void)co_await duplicateMenuItem(c, id);
                              },
                              t(QStringLiteral("menu.grid.duplicated"), named)),
                          "change the menu items");
}

void MenuItemsPage::openEditor(const api::MenuItemWithCosts &item)
{
    const bool combo = item.kind == QStringLiteral("combo");
    m_navigator->go((combo ? QStringLiteral("/menu/combos/") : QStringLiteral("/menu/items/"))
                    + item.id);
}

// An item with id 42 opens "/menu/items/42?tab=recipe", while a combo with that id goes to
// "/menu/combos/42", its ordinary editor.
void MenuItemsPage::openCostFix(const api::MenuItemWithCosts &item)
{
    if (item.kind == QStringLiteral("combo")) {
        openEditor(item);
        return;
    }
    // The recipe is edited in the item's studio (its recipe tab): there is no "/menu/recipes" page.
    m_navigator->go(QStringLiteral("/menu/items/") + item.id + QStringLiteral("?tab=recipe"));
}

// Creates the pasted rows and reports how many succeeded. Rows that failed can be sent again from
// the toast, which calls this method with just those rows and the same m_pasteKeys.
void MenuItemsPage::pasteItems(QList<PastedRow> rows, std::function<void(std::exception_ptr)> done)
{
    QPointer<MenuItemsPage> self(this);
    auto task
        = createPastedItems(m_container, m_orgId, m_allCategories, std::move(rows), m_pasteKeys);
    platform::runDetached(
        std::move(task), this, "create the pasted items",
        [self, done, alive = std::weak_ptr<bool>(m_alive)](BulkOutcome<PastedRow> outcome) {
            // Called before the outcome is looked at, and without an exception even if rows
            // failed: failed rows are reported by the toast and not through this callback. A retry
            // passes no callback, hence the test.
            if (done)
                done(nullptr);
            if (!self || !alive.lock())
                return;
            const state::Translator t = self->m_container.read(state::tProvider);
            // Of 10 rows with 2 failures, the toast names 8 created and 2 failed, and its action
            // sends those 2 again. The failed rows are copied into the action because the outcome
            // ends with this callback, long before the user may press the button.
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
void MenuItemsPage::showEmpty(kit::DashEditableCardGrid *grid, std::optional<QString> &shown,
                              const std::exception_ptr &error, bool failed, bool retrying,
                              std::function<void()> retry, const QString &emptyKey,
                              const QString &icon, bool narrowed)
{
    // Made only once the grid would show it: a grid of cards kept one made and hidden for
    // nothing.
    if (!failed && grid->count() > 0)
        return;
    // The key names which of three widgets is wanted, with failure before narrowing and narrowing
    // before the plain empty text. The retrying flag is part of it because the error widget gets
    // that state when it is made: pressing retry turns "failed|0" into "failed|1" and so makes a
    // new one.
    const QString key = failed     ? QStringLiteral("failed|") + (retrying ? u'1' : u'0')
                        : narrowed ? QStringLiteral("narrowed")
                                   : emptyKey;
    if (shown == key)
        return;
    // This is a reference to the caller's own record, one for each grid, so the next apply() with
    // the same state keeps the widget that is already there.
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

namespace {

// The box shows the search the page keeps, one restored from the list memory or kept across a
// rebuilt grid included; a text differing only by the spaces around it is the user's typing.
void showSearch(kit::DashEditableCardGrid *grid, const QString &search)
{
    // With "tea" kept, a typed "tea " is left alone, so the space before a second word is not
    // taken away while typing. With "tea" kept and an empty box, the text is put in.
    if (grid && grid->search()->typed().trimmed() != search.trimmed())
        grid->setQuery(search);
}

} // namespace

// Brings the whole page in line with the current data and fields, and is called again for each
// change of either. The order matters: the rights and the organisation decide whether the widgets
// are built again, the recipe right and the surviving filters have to be settled before query() is
// made, and the branch overrides have to be in place before the cards are compared.
void MenuItemsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const auto authz = m_watcher.watch(state::authzProvider);
    m_rights = Rights{authz.can(QStringLiteral("menu.items.create")),
                      authz.can(QStringLiteral("menu.items.edit")),
                      authz.can(QStringLiteral("menu.items.delete")),
                      authz.can(QStringLiteral("menu.categories.create")),
                      authz.can(QStringLiteral("menu.categories.edit")),
                      authz.can(QStringLiteral("menu.categories.delete"))};
    // The grids offer only what the rights allow, so new rights make them again.
    const QString rights
        = QString::number(m_rights.createItems) + QString::number(m_rights.editItems)
          + QString::number(m_rights.deleteItems) + QString::number(m_rights.createCategories)
          + QString::number(m_rights.editCategories) + QString::number(m_rights.deleteCategories);
    // One string stands for all that calls for new widgets. An organisation "org-1" in English
    // with just the rights to create and edit items gives "org-1|en|110000"; losing the edit right
    // gives "org-1|en|100000" and a new build.
    const QString shape
        = orgId.value_or(QString()) + QLatin1Char('|') + t.language() + QLatin1Char('|') + rights;
    if (m_shape != shape) {
        m_shape = shape;
        m_orgId = orgId.value_or(QString());
        // The kept page must go before the build, or the rows of the previous organisation would
        // stay on show until the new catalogue arrives.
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
    m_addonCosts = costs.value() ? *costs.value() : QList<api::AddonCost>();
    // A list still loading has become an empty list above, just like one that is truly empty. The
    // two flags keep them apart; without them a remembered filter would be dropped on each start,
    // before its category or type had a chance to load.
    dropGoneFilters(bool(categories.value()), bool(addons.value()));
    applyBranch();
    const auto catalog = m_watcher.watch(menuCatalogProvider(query()));
    // Just an answer replaces the kept page. While a new query loads or fails, the tab's count and
    // the number of pages therefore stay those of the previous answer too.
    if (catalog.value())
        m_lastPage = *catalog.value();
    // The line's reads follow the tab, the branch, the filters and the page.
    m_readMark->refresh();

    // The items count is the total of the last catalogue answer and so follows the filters, while
    // the other two count everything loaded, whatever is searched.
    std::vector<kit::DashTab> tabs{
        {menuTabName(MenuTab::Items), t(QStringLiteral("nav.items")),
         m_lastPage ? m_lastPage->total : 0},
        {menuTabName(MenuTab::Addons), t(QStringLiteral("menu.addons")), m_allAddons.size()},
        {menuTabName(MenuTab::Categories), t(QStringLiteral("menu.categories")),
         m_allCategories.size()}};
    // The strip is made again only for new labels or another open tab: made for every answer,
    // it laid the page's head out again each time.
    QString tabsKey = QString::number(int(m_tab));
    // The control characters keep labels and counts apart. Without them a label "A1" with count 2
    // and a label "A" with count 12 would give the same key, and the strip would not be renewed.
    for (const kit::DashTab &tab : tabs)
        tabsKey += QChar(1) + tab.label + QChar(2) + QString::number(tab.count.value_or(0));
    if (m_tabsKey != tabsKey) {
        m_tabsKey = tabsKey;
        m_tabs->setTabs(std::move(tabs), menuTabName(m_tab));
    }
    m_itemsBox->setVisible(m_tab == MenuTab::Items);
    m_addonsBox->setVisible(m_tab == MenuTab::Addons);
    m_categoriesBox->setVisible(m_tab == MenuTab::Categories);

    // Only the open tab is brought up to date: a tab opened later is, as it opens.
    if (m_tab == MenuTab::Items)
        applyItems(t, catalog);
    if (m_tab == MenuTab::Addons)
        applyAddons(t, addons);
    if (m_tab == MenuTab::Categories)
        applyCategories(t, categories);
}

// Runs inside apply(), so it does not call apply() again: the query made afterwards already uses
// the cleared filter. Storing the change keeps the dropped filter from coming back with the next
// restore.
void MenuItemsPage::dropGoneFilters(bool categoriesKnown, bool addonsKnown)
{
    // A remembered filter whose category is gone is dropped once the categories are known.
    if (categoriesKnown && m_categoryFilter
        && std::none_of(m_allCategories.begin(), m_allCategories.end(),
                        [&](const api::Category &c) { return c.id == *m_categoryFilter; })) {
        m_categoryFilter.reset();
        m_itemsPage = 0;
        remember();
    }

    // A remembered add-on type that no add-on has any more is dropped once the add-ons are known.
    if (addonsKnown && m_addonTypeFilter
        && std::none_of(m_allAddons.begin(), m_allAddons.end(), [&](const api::AddonItem &a) {
               return a.addonType == *m_addonTypeFilter;
           })) {
        m_addonTypeFilter.reset();
        m_gridPage = 0;
        remember();
    }
}

void MenuItemsPage::applyBranch()
{
    // Both override tables are emptied and filled again on each run, so nothing of the previous
    // branch remains. They are keyed by item or add-on id for lookup by card, and stay empty while
    // the overrides load or when no branch is chosen.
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
}

// Makes the options and, in the same pass, a key of their ids and shown names. A renamed, added,
// removed or moved category, or another language for its name, changes the key and so tells the
// caller to renew the choices.
std::vector<kit::DashOption> MenuItemsPage::categoryOptions(const state::Translator &t,
                                                            const QList<api::Category> &categories,
                                                            QString *key)
{
    std::vector<kit::DashOption> options;
    for (const api::Category &category : categories) {
        const QString name
            = state::translatedName(category.name, category.nameTranslations, t.language());
        options.push_back(kit::dashOption(category.id, name));
        *key += category.id + name;
    }
    return options;
}

void MenuItemsPage::applyItems(const state::Translator &t, const CatalogState &catalog)
{
    // Items: the last shown page stays while another key loads.
    QString optionsKey;
    std::vector<kit::DashOption> options = categoryOptions(t, m_allCategories, &optionsKey);
    if (m_categoryOptionsKey != optionsKey) {
        m_categoryOptionsKey = optionsKey;
        setCategoryChoices(t, std::move(options));
    }
    m_categorySelect->setValue(m_categoryFilter ? std::optional<QVariant>(*m_categoryFilter)
                                                : std::nullopt);
    m_recipeSelect->setVisible(m_canReadRecipes);
    m_recipeSelect->setValue(m_recipeFilter == RecipeFilter::All
                                 ? std::nullopt
                                 : std::optional<QVariant>(int(m_recipeFilter)));
    // The list shares its data when copied, so the address used in the key below stays the same
    // for the same answer and changes with a new one. That tells the answers apart without
    // comparing rows. The overrides are added because they can change while the items do not.
    m_items = m_lastPage ? m_lastPage->data : QList<api::MenuItemWithCosts>();
    // The cards are made again only when what they show changed: every other answer the page
    // watches (add-ons, their costs, categories) made every card in view again, each time.
    QString cardsKey = QString::number(quintptr(m_items.constData()), 16) + QLatin1Char('|')
                       + QString::number(m_items.size()) + QLatin1Char('|')
                       + m_branchId.value_or(QString());
    for (const api::BranchMenuOverride &row : std::as_const(m_itemOverrides))
        cardsKey += QLatin1Char('|') + row.menuItemId + (row.isAvailable ? u'1' : u'0');
    // Until the page's first frame is out its cards wait, shown as loading.
    const bool held = cardsHeld();
    // The count first: the grid rebuilds its cards from the rows of the new count.
    if (m_itemCardsKey != cardsKey && !held) {
        // The key is recorded together with making the cards, and not while they are held. The
        // apply() after the first frame thus still finds a difference and makes them then.
        m_itemCardsKey = cardsKey;
        m_itemsGrid->setItems(int(m_items.size()));
    }
    // An error ends the loading state, so that the failure with its retry can be seen in place of
    // the cards.
    m_itemsGrid->setLoading(held || (!m_lastPage && !catalog.hasError()));
    // It counts as failed just when there is no page to show; a failed reload keeps the cards
    // already there. The retry makes the query anew when pressed, so it reloads what the filters
    // ask for at that moment.
    showEmpty(
        m_itemsGrid, m_itemsEmpty, catalog.error(), !m_lastPage && catalog.hasError(),
        catalog.isLoading(), [this] { m_container.invalidate(menuCatalogProvider(query())); },
        QStringLiteral("menu.noItems"), QStringLiteral("utensils-crossed"),
        !m_itemsSearch.trimmed().isEmpty() || m_categoryFilter
            || m_recipeFilter != RecipeFilter::All);
    // An answer with no items may give 0 pages; the pager is told at least 1, so page 0 remains a
    // valid position.
    m_itemsGrid->setPages(m_itemsPage,
                          m_lastPage ? int(std::max<qint64>(1, m_lastPage->totalPages)) : 1);
    showSearch(m_itemsGrid, m_itemsSearch);
}

void MenuItemsPage::applyAddons(const state::Translator &t, const AddonsState &addons)
{
    const QList<api::AddonItem> &allAddons = m_allAddons;
    // Add-ons and categories: searched and paged here, sharing the grid's search and page.
    QStringList types;
    for (const api::AddonItem &addon : allAddons) {
        if (!types.contains(addon.addonType))
            types << addon.addonType;
    }
    // Sorted so that the same types arriving in another order give the same key and leave the
    // select, perhaps open, as it is.
    std::sort(types.begin(), types.end());
    const QString typesKey = types.join(QChar(1));
    if (m_addonTypesKey != typesKey) {
        m_addonTypesKey = typesKey;
        std::vector<kit::DashOption> typeOptions;
        for (const QString &type : types)
            typeOptions.push_back(kit::dashOption(type, state::humanizeAddonType(type)));
        // This code can run from the old select's own change callback, through
        // setAddonTypeFilter() and apply(). deleteLater() keeps it alive until control is back in
        // the event loop.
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
    // The type filter has already been applied, so the search works within the chosen type. Name
    // and type are joined into one text, so a search can match either.
    const QList<api::AddonItem> foundAddons
        = searchRows(typed, m_gridSearch, [](const api::AddonItem &a) {
              return a.name + QLatin1Char(' ') + a.addonType;
          });
    int addonPages = 1;
    m_addons = clientPage(foundAddons, m_gridPage, &addonPages);
    // Made again only for what the cards show: an answer the add-ons do not show (the catalogue's,
    // the categories') made them all again and closed a card's open menu.
    QString cardsKey = QString::number(quintptr(allAddons.constData()), 16) + QLatin1Char('|')
                       + QString::number(allAddons.size()) + QLatin1Char('|')
                       + QString::number(quintptr(m_addonCosts.constData()), 16) + QLatin1Char('|')
                       + QString::number(m_addonCosts.size()) + QLatin1Char('|')
                       + m_addonTypeFilter.value_or(QString()) + QLatin1Char('|') + m_gridSearch
                       + QLatin1Char('|') + QString::number(std::min(m_gridPage, addonPages - 1))
                       + QLatin1Char('|') + m_branchId.value_or(QString());
    // Both the availability and the overriding price count here, so a branch that changes just a
    // price still gets new cards. A row without its own price adds nothing for it.
    for (const api::BranchAddonOverride &row : std::as_const(m_addonOverrides))
        cardsKey += QLatin1Char('|') + row.addonItemId + (row.isAvailable ? u'1' : u'0')
                    + (row.priceOverride ? QString::number(row.priceOverride->value()) : QString());
    // The count first: the grid rebuilds its cards from the rows of the new count.
    if (m_addonCardsKey != cardsKey) {
        m_addonCardsKey = cardsKey;
        m_addonsGrid->setItems(int(m_addons.size()));
    }
    m_addonsGrid->setLoading(!addons.value() && !addons.hasError());
    // With no add-ons at all the plain empty text is shown even if a search is typed. That can be
    // told here because the whole list is loaded, unlike the items, where just the filtered page
    // is known.
    showEmpty(
        m_addonsGrid, m_addonsEmpty, addons.error(), !addons.value() && addons.hasError(),
        addons.isLoading(), [this] { m_container.invalidate(addonItemsProvider(m_orgId)); },
        QStringLiteral("menu.noAddons"), QStringLiteral("tag"),
        !allAddons.isEmpty() && (!m_gridSearch.trimmed().isEmpty() || m_addonTypeFilter));
    // The same clamp as in clientPage(), so the pager names the page whose rows are on show.
    // m_gridPage keeps the wanted number and takes effect again when the list grows back.
    m_addonsGrid->setPages(std::min(m_gridPage, addonPages - 1), addonPages);
    showSearch(m_addonsGrid, m_gridSearch);
}

void MenuItemsPage::applyCategories(const state::Translator &t, const CategoriesState &categories)
{
    // Searched by the stored and the translated name together, so a category stored as "Drinks"
    // and shown as "Boissons" is found by either word.
    const QList<api::Category> foundCategories
        = searchRows(m_allCategories, m_gridSearch, [&t](const api::Category &c) {
              return c.name + QLatin1Char(' ')
                     + state::translatedName(c.name, c.nameTranslations, t.language());
          });
    int categoryPages = 1;
    m_categoriesShown = clientPage(foundCategories, m_gridPage, &categoryPages);
    const QString cardsKey = QString::number(quintptr(m_allCategories.constData()), 16)
                             + QLatin1Char('|') + QString::number(m_allCategories.size())
                             + QLatin1Char('|') + m_gridSearch + QLatin1Char('|')
                             + QString::number(std::min(m_gridPage, categoryPages - 1));
    // The count first: the grid rebuilds its cards from the rows of the new count.
    if (m_categoryCardsKey != cardsKey) {
        m_categoryCardsKey = cardsKey;
        m_categoriesGrid->setItems(int(m_categoriesShown.size()));
    }
    m_categoriesGrid->setLoading(!categories.value() && !categories.hasError());
    showEmpty(
        m_categoriesGrid, m_categoriesEmpty, categories.error(),
        !categories.value() && categories.hasError(), categories.isLoading(),
        [this] { m_container.invalidate(menuCategoriesProvider(m_orgId)); },
        QStringLiteral("menu.noCategories"), QStringLiteral("tag"),
        !m_allCategories.isEmpty() && !m_gridSearch.trimmed().isEmpty());
    m_categoriesGrid->setPages(std::min(m_gridPage, categoryPages - 1), categoryPages);
    // Ended just when the categories are loaded: during a load the list is empty too, and without
    // that test a reload would throw the user out of reordering.
    if (m_reordering && m_allCategories.size() < 2 && categories.value())
        m_reordering = false;
    // Moving categories takes the right to edit them and at least two to put in order.
    m_reorder->setVisible(m_rights.editCategories && m_allCategories.size() >= 2);
    m_categoriesGrid->setVisible(!m_reordering);
    m_doneReordering->setVisible(m_reordering);
    m_reorderList->setVisible(m_reordering);
    // The reorder list gets all categories, not the searched page in the grid, because a position
    // only makes sense within the full order. The second argument tells it that the categories
    // have not arrived yet.
    m_reorderList->setCategories(m_allCategories, !categories.value());
    showSearch(m_categoriesGrid, m_gridSearch);
}

} // namespace velto::menu
