// The orders workbook: the export presets and filters, the file name, and the sheets of the chosen
// grains (orders, lines, payments, stock deductions and their totals).
#pragma once

#include "state/ports/catalog.h"

#include "api/client/orders.h"
#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velto::orders {

enum class ExportGrain { Order, LineItem, Payment, Deduction };

// The grain's key in translation and control keys: "order", "line_item", "payment", "deduction".
[[nodiscard]] QString grainKey(ExportGrain grain);

struct OrdersExportFilters
{
    std::optional<QString> branchId;
    QString from;
    QString to;
    std::optional<QString> status;
    std::optional<QString> paymentMethod;
    std::optional<QString> tellerName;
    std::optional<QString> waiterName;
    std::optional<QString> tillId;
};

struct ExportPreset
{
    QString id;
    QString labelKey;
    QString icon;
    std::vector<ExportGrain> grains;
    std::optional<QString> status;
    std::optional<QString> paymentMethod;
};

[[nodiscard]] const std::vector<ExportPreset> &exportPresets();
[[nodiscard]] OrdersExportFilters mergedFilters(const OrdersExportFilters &filters,
                                                const ExportPreset &preset);
[[nodiscard]] QString exportFilename(const QString &branchSlug, const QString &from,
                                     const QString &presetId, const QString &to);
[[nodiscard]] QString slugify(const QString &text);
[[nodiscard]] QString branchSlug(const QString &branchName);

// The sheets of the chosen grains, always in the order orders, lineItems, payments,
// voidedPayments (the payments of voided orders, apart), deductionsRaw, deductionsAgg.
// The rules are kept by the sheets' columns, which are read when the workbook is written.
[[nodiscard]] QList<state::ExcelSheet>
buildExportSheets(std::shared_ptr<state::CatalogPort> rules, const state::DashFormat &format,
                  const std::set<ExportGrain> &grains, const QString &language,
                  const QList<api::OrderExport> &orders, const state::Translator &t);
[[nodiscard]] QString exportMeta(const QString &branchName, const OrdersExportFilters &filters,
                                 const state::DashFormat &format, const state::Translator &t);

} // namespace velto::orders
