// Inventory reports of an organisation or a branch.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Holds the rows and reports of the inventory calls, shared by their organisation and branch
// forms. InventoryValuationReport and PoLeadTimeReport wrap a list of rows with overall figures,
// and the other calls return bare lists of rows. Money is held as Piastres and quantities as
// double, to be read with the row's unit string. A cost or supplier that may be unknown is
// optional, so absence is not mistaken for zero.
struct MaterialCostTrendRow
{
    Piastres baseCost;
    std::optional<Piastres> cheaperCost;
    std::optional<QString> cheaperSupplierId;
    std::optional<QString> cheaperSupplierName;
    Piastres currentCost;
    std::optional<QString> currentSupplierId;
    QString currentSupplierName;
    QString ingredientName;
    QString orgIngredientId;
    double pctIncrease = 0;
    qint64 streakLength = 0;
    VELTO_API_MODEL(MaterialCostTrendRow)
};

struct SupplierSpendRow
{
    qint64 orders = 0;
    // Optional although the name beside it is not, so rows can lack an id. Grouping by id alone
    // would throw such rows together.
    std::optional<QString> supplierId;
    QString supplierName;
    Piastres totalSpend;
    VELTO_API_MODEL(SupplierSpendRow)
};

struct ValuationRow
{
    // Unset when there is no cost to give, and value is optional as well. Show these as unknown,
    // not as free stock.
    std::optional<Piastres> costPerUnit;
    QString ingredientName;
    double onHand = 0;
    QString orgIngredientId;
    QString unit;
    std::optional<Piastres> value;
    VELTO_API_MODEL(ValuationRow)
};

struct InventoryValuationReport
{
    QList<ValuationRow> items;
    Piastres totalValue;
    // Show this beside totalValue: a count above 0 tells the reader that some stock has no known
    // cost.
    qint64 unknownCostCount = 0;
    VELTO_API_MODEL(InventoryValuationReport)
};

struct LowStockRow
{
    QString branchId;
    QString branchName;
    QString ingredientName;
    double onHand = 0;
    QString orgIngredientId;
    // The upper level may be missing while parMin is always a number, so code that draws a range
    // needs a case for no maximum.
    std::optional<double> parMax;
    double parMin = 0;
    double suggestedQty = 0;
    std::optional<QString> supplierId;
    std::optional<QString> supplierName;
    QString unit;
    VELTO_API_MODEL(LowStockRow)
};

struct PoLeadTimeRow
{
    double avgLeadTimeDays = 0;
    qint64 ordersReceived = 0;
    std::optional<QString> supplierId;
    QString supplierName;
    VELTO_API_MODEL(PoLeadTimeRow)
};

struct PoLeadTimeReport
{
    QList<PoLeadTimeRow> bySupplier;
    std::optional<ApiDateTime> from;
    double overallAvgDays = 0;
    std::optional<ApiDateTime> to;
    VELTO_API_MODEL(PoLeadTimeReport)
};

struct WasteReportRow
{
    QString ingredientName;
    QString orgIngredientId;
    QString reason;
    QString unit;
    double wasteQty = 0;
    // The quantity is always present but its value may not be, so a sum over rows has to skip or
    // flag the unset ones.
    std::optional<Piastres> wasteValue;
    VELTO_API_MODEL(WasteReportRow)
};

struct ShrinkageRow
{
    QString ingredientName;
    QString orgIngredientId;
    QString reason;
    double shrinkageQty = 0;
    std::optional<Piastres> shrinkageValue;
    QString unit;
    VELTO_API_MODEL(ShrinkageRow)
};

struct ConsumptionRow
{
    double consumedQty = 0;
    std::optional<Piastres> consumedValue;
    QString ingredientName;
    QString orgIngredientId;
    QString unit;
    VELTO_API_MODEL(ConsumptionRow)
};

} // namespace velto::api
