/*
 * Turns the purchasing page's lists into workbook descriptions of one sheet each. Both builders
 * work alike: a column pairs a translated heading with a getter that takes one value from a row,
 * the rows are set, and the sheet is moved into the config the caller gets back. Rows keep the
 * order and the filtering they arrive with. Optional text goes through one shared helper, and an
 * order's reference and status are worded by poReference and poStatusLabel.
 */
#include "inventory/data/purchasing_export.h"

#include "inventory/data/purchasing_data.h"
#include "inventory/data/stock_labels.h"

#include "state/format/dash_format.h"

namespace velto::inventory {

namespace {

// Null and empty count alike: a supplier with no email and one whose email is "" both give
// kMissingText. The null test has to come first, since the emptiness test dereferences the
// optional.
state::ExportValue textOr(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : state::kMissingText;
}

} // namespace

state::ExcelConfig ordersWorkbook(const state::Translator &t,
                                  const QList<api::PurchaseOrder> &orders, bool allBranches)
{
    using Column = state::ExcelColumn<api::PurchaseOrder>;
    using Type = state::ExcelColumnType;
    const QString title = t(QStringLiteral("inventory.purchasing.orders"));
    state::ExcelSheetData<api::PurchaseOrder> sheet{title, title};
    // Getters that word their value capture `t` by value: they leave with the returned config,
    // where a captured reference could dangle once the caller's translator is gone.
    sheet.columns = {
        Column{t(QStringLiteral("inventory.purchasing.reference")),
               [t](const api::PurchaseOrder &row) -> state::ExportValue {
                   return poReference(t, row);
               },
               Type::Text, 20},
        Column{t(QStringLiteral("inventory.purchasing.supplier")),
               [](const api::PurchaseOrder &row) { return textOr(row.supplierName); }, Type::Text,
               22},
        Column{t(QStringLiteral("inventory.purchasing.status")),
               [t](const api::PurchaseOrder &row) -> state::ExportValue {
                   return poStatusLabel(t, row.status);
               },
               Type::Text, 16},
        Column{t(QStringLiteral("inventory.purchasing.expectedAt")),
               [](const api::PurchaseOrder &row) -> state::ExportValue {
                   // An order with no expected day gives std::monostate, not kMissingText, so this
                   // date column never carries a text value.
                   if (!row.expectedAt)
                       return std::monostate{};
                   return state::Instant(*row.expectedAt);
               },
               Type::Date, 16},
        Column{t(QStringLiteral("inventory.purchasing.createdAt")),
               [](const api::PurchaseOrder &row) -> state::ExportValue {
                   return state::Instant(row.createdAt);
               },
               Type::Date, 16},
    };
    // Index 1 puts the branch between the reference and the supplier, making six columns instead
    // of five. The position is fixed, so reordering the list above changes the branch's
    // neighbours.
    if (allBranches)
        sheet.columns.insert(
            1, Column{t(QStringLiteral("inventory.purchasing.branch")),
                      [](const api::PurchaseOrder &row) { return textOr(row.branchName); },
                      Type::Text, 18});
    sheet.rows = orders;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-PurchaseOrders");
    // The sheet is moved from here, so its columns and rows must be complete before this line.
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

state::ExcelConfig suppliersWorkbook(const state::Translator &t,
                                     const QList<api::Supplier> &suppliers)
{
    using Column = state::ExcelColumn<api::Supplier>;
    using Type = state::ExcelColumnType;
    const QString title = t(QStringLiteral("inventory.purchasing.suppliers"));
    state::ExcelSheetData<api::Supplier> sheet{title, title};
    // The name is passed on as it is, so an empty one stays empty; the optional contact, email and
    // phone get the missing text instead.
    sheet.columns = {
        Column{t(QStringLiteral("inventory.purchasing.supplier")),
               [](const api::Supplier &row) -> state::ExportValue { return row.name; }, Type::Text,
               26},
        Column{t(QStringLiteral("inventory.purchasing.contactName")),
               [](const api::Supplier &row) { return textOr(row.contactName); }, Type::Text, 22},
        Column{t(QStringLiteral("inventory.purchasing.email")),
               [](const api::Supplier &row) { return textOr(row.email); }, Type::Text, 26},
        Column{t(QStringLiteral("inventory.purchasing.phone")),
               [](const api::Supplier &row) { return textOr(row.phone); }, Type::Text, 18},
        Column{t(QStringLiteral("common.status")),
               [t](const api::Supplier &row) -> state::ExportValue {
                   return t(row.isActive ? QStringLiteral("common.active")
                                         : QStringLiteral("common.inactive"));
               },
               Type::Text, 12},
    };
    sheet.rows = suppliers;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Suppliers");
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

} // namespace velto::inventory
