/*
 * Describes the three-sheet menu workbook and, separately, reads the item rows for it page by
 * page. menuWorkbook makes no request: it takes loaded rows and attaches to each column a closure
 * that turns a row into a cell. Those closures outlive the call inside the returned config, so
 * they hold copies of the language, the status words and the category names. readMenuForExport
 * returns its rows in the type menuWorkbook takes for its items.
 */
#include "menu/data/menu_export.h"

#include "api/client/menu.h"
#include "state/exports/gather.h"
#include "state/format/menu_text.h"

namespace velto::menu {

namespace {

using Type = state::ExcelColumnType;

// Callers must name Row, since it can't be deduced from a lambda passed as a std::function. Totals
// are opt-in: a column is summed only when the last argument is true.
template<typename Row>
state::ExcelColumn<Row> workbookColumn(QString header, Type type, double width,
                                       std::function<state::ExportValue(const Row &)> value,
                                       bool sum = false)
{
    state::ExcelColumn<Row> column;
    column.header = std::move(header);
    column.value = std::move(value);
    column.type = type;
    column.width = width;
    column.sum = sum;
    return column;
}

} // namespace

state::ExcelConfig menuWorkbook(const state::Translator &t, QList<api::MenuItemWithCosts> items,
                                QList<api::Category> categories, QList<api::AddonItem> addons)
{
    const QString language = t.language();
    // Both words are looked up once and copied into status, which the columns of all three sheets
    // copy in turn. A reference to these locals would dangle once the config is returned.
    const QString active = t(QStringLiteral("common.active"));
    const QString inactive = t(QStringLiteral("common.inactive"));
    const auto status
        = [active, inactive](bool on) { return state::ExportValue(on ? active : inactive); };
    // Has to be filled before categories is moved into its own sheet below. When an id occurs
    // twice the first category's name stays.
    QHash<QString, QString> categoryNames;
    for (const api::Category &category : categories) {
        if (!categoryNames.contains(category.id))
            categoryNames.insert(
                category.id,
                state::translatedName(category.name, category.nameTranslations, language));
    }

    const QString itemsTitle = t(QStringLiteral("nav.items"));
    state::ExcelSheetData<api::MenuItemWithCosts> itemSheet{itemsTitle, itemsTitle};
    // Works together with the sum flag on the price column. The add-on sheet sets both as well,
    // while the category sheet has no amounts and sets neither.
    itemSheet.totals = true;
    itemSheet.columns = {
        workbookColumn<api::MenuItemWithCosts>(t(QStringLiteral("common.name")), Type::Text, 26,
                                               [language](const api::MenuItemWithCosts &item) {
                                                   return state::ExportValue(state::translatedName(
                                                       item.name, item.nameTranslations, language));
                                               }),
        workbookColumn<api::MenuItemWithCosts>(
            t(QStringLiteral("common.category")), Type::Text, 20,
            [categoryNames](const api::MenuItemWithCosts &item) {
                // An item without a category is looked up under the empty id, so it ends in the
                // same dash as an item whose category is not in the loaded list.
                const auto found = categoryNames.find(item.categoryId.value_or(QString()));
                return state::ExportValue(found == categoryNames.end() ? QStringLiteral("—")
                                                                       : *found);
            }),
        workbookColumn<api::MenuItemWithCosts>(
            t(QStringLiteral("common.price")), Type::Money, 14,
            [](const api::MenuItemWithCosts &item) {
                // The piastre count goes out unconverted, 4550 as 4550, and Type::Money on the
                // column is what marks it as an amount.
                return state::ExportValue(item.basePrice.value());
            },
            true),
        workbookColumn<api::MenuItemWithCosts>(
            t(QStringLiteral("common.status")), Type::Text, 12,
            [status](const api::MenuItemWithCosts &item) { return status(item.isActive); })};
    itemSheet.rows = std::move(items);

    const QString categoriesTitle = t(QStringLiteral("menu.categories"));
    state::ExcelSheetData<api::Category> categorySheet{categoriesTitle, categoriesTitle};
    categorySheet.columns = {
        workbookColumn<api::Category>(t(QStringLiteral("common.name")), Type::Text, 24,
                                      [language](const api::Category &category) {
                                          return state::ExportValue(state::translatedName(
                                              category.name, category.nameTranslations, language));
                                      }),
        workbookColumn<api::Category>(
            t(QStringLiteral("common.status")), Type::Text, 12,
            [status](const api::Category &category) { return status(category.isActive); })};
    // The list can be given away here because the item sheet's lookup holds its own table of
    // names, not a reference to these categories.
    categorySheet.rows = std::move(categories);

    const QString addonsTitle = t(QStringLiteral("menu.addons"));
    state::ExcelSheetData<api::AddonItem> addonSheet{addonsTitle, addonsTitle};
    addonSheet.totals = true;
    // The type column shows addonType as stored, whereas names and statuses follow the
    // translator's language.
    addonSheet.columns
        = {workbookColumn<api::AddonItem>(t(QStringLiteral("common.name")), Type::Text, 24,
                                          [language](const api::AddonItem &addon) {
                                              return state::ExportValue(state::translatedName(
                                                  addon.name, addon.nameTranslations, language));
                                          }),
           workbookColumn<api::AddonItem>(
               t(QStringLiteral("menu.addonType")), Type::Text, 16,
               [](const api::AddonItem &addon) { return state::ExportValue(addon.addonType); }),
           workbookColumn<api::AddonItem>(
               t(QStringLiteral("common.price")), Type::Money, 14,
               [](const api::AddonItem &addon) {
                   return state::ExportValue(addon.defaultPrice.value());
               },
               true),
           workbookColumn<api::AddonItem>(
               t(QStringLiteral("common.status")), Type::Text, 12,
               [status](const api::AddonItem &addon) { return status(addon.isActive); })};
    addonSheet.rows = std::move(addons);

    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Menu");
    // Each sheet is typed by its row, so wrapping it in ExcelSheet is what lets items, categories
    // and add-ons share one list.
    config.sheets
        = {state::ExcelSheet(std::move(itemSheet)), state::ExcelSheet(std::move(categorySheet)),
           state::ExcelSheet(std::move(addonSheet))};
    return config;
}

// Both parameters are taken by value because the coroutine may still be suspended after the
// caller's own copies are gone; the shared pointer keeps the client alive until the last page is
// in.
QCoro::Task<QList<api::MenuItemWithCosts>> readMenuForExport(std::shared_ptr<api::DashboardApi> api,
                                                             MenuCatalogQuery query)
{
    // A named reader: GCC 12 frees a temporary closure awaited in place twice.
    const state::ExportPageFetch<api::MenuItemWithCosts> readPage
        = [api, query](int offset,
                       int limit) -> QCoro::Task<state::ExportPage<api::MenuItemWithCosts>> {
        // The offset becomes a page number counted from 1: with a limit of 500, offsets 0, 500 and
        // 1000 ask for pages 1, 2 and 3. This holds only while offsets are multiples of the limit.
        // The query's own page is not used, so the export starts at the first page whichever page
        // the tab shows.
        const api::PaginatedMenuItems page = co_await api->menu().listMenuCatalog(
            query.orgId, limit, query.categoryId, query.search, query.hasRecipe,
            offset / limit + 1);
        co_return state::ExportPage<api::MenuItemWithCosts>{page.data, page.total};
    };
    // Awaited here instead of handing the task back, so that readPage stays alive in this frame
    // while pages are still being fetched.
    co_return co_await state::fetchAllPages<api::MenuItemWithCosts>(readPage);
}

} // namespace velto::menu
