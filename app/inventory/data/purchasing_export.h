// The purchasing page's workbooks: the listed orders (as filtered) and the suppliers.
#pragma once

#include "api/client/purchasing.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

namespace velto::inventory {

// The orders of every branch (`allBranches`) say each one's branch, as the list does.
[[nodiscard]] state::ExcelConfig ordersWorkbook(const state::Translator &t,
                                                const QList<api::PurchaseOrder> &orders,
                                                bool allBranches = false);
[[nodiscard]] state::ExcelConfig suppliersWorkbook(const state::Translator &t,
                                                   const QList<api::Supplier> &suppliers);

} // namespace velto::inventory
