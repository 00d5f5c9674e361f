// The purchasing page's workbooks: the listed orders (as filtered) and the suppliers.
#pragma once

#include "api/client/purchasing.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

namespace velto::inventory {

[[nodiscard]] state::ExcelConfig ordersWorkbook(const state::Translator &t,
                                                const QList<api::PurchaseOrder> &orders);
[[nodiscard]] state::ExcelConfig suppliersWorkbook(const state::Translator &t,
                                                   const QList<api::Supplier> &suppliers);

} // namespace velto::inventory
