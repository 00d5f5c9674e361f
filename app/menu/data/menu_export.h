// The menu workbook: the items the items tab filters (every page, read through the export
// client), the categories and the add-ons as loaded, one sheet each.
#pragma once

#include "menu/data/menu_queries.h"

#include "api/client/facade.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include <QList>

#include <QCoroTask>

#include <memory>

namespace velto::menu {

// Items (with their category by name and a price total), categories, add-ons (with a price
// total); money in piastres.
[[nodiscard]] state::ExcelConfig menuWorkbook(const state::Translator &t,
                                              QList<api::MenuItemWithCosts> items,
                                              QList<api::Category> categories,
                                              QList<api::AddonItem> addons);
// Every item of the query's filters, 500 a request; throws ExportTooLargeError past the
// workbook's row limit.
[[nodiscard]] QCoro::Task<QList<api::MenuItemWithCosts>>
readMenuForExport(std::shared_ptr<api::DashboardApi> api, MenuCatalogQuery query);

} // namespace velto::menu
