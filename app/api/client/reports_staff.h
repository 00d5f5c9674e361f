// Teller, waiter, add-on, item, bundle, combo mix and till session reports.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Gives the staff-side reports plain value types to be filled from JSON and then read; no member
// is computed from another. WaiterStatsReport, BundlesReport and ComboMix are outer types that
// hold lists of rows, and ComboMix nests twice, slots and then picks. Counts and flags have
// initializers because a built-in type without one would hold an indeterminate value in a
// default-built row.
struct TellerStats
{
    Piastres avgOrderValue;
    qint64 orders = 0;
    Piastres revenue;
    qint64 shifts = 0;
    QString tellerId;
    QString tellerName;
    qint64 voided = 0;
    VELTO_API_MODEL(TellerStats)
};

struct WaiterStats
{
    double avgItemsPerOrder = 0;
    Piastres avgOrderValue;
    qint64 lineItems = 0;
    qint64 orders = 0;
    Piastres revenue;
    qint64 voided = 0;
    QString waiterId;
    QString waiterName;
    VELTO_API_MODEL(WaiterStats)
};

struct WaiterStatsReport
{
    qint64 attributedOrders = 0;
    qint64 totalOrders = 0;
    QList<WaiterStats> waiters;
    VELTO_API_MODEL(WaiterStatsReport)
};

struct AddonSalesRow
{
    QString addonItemId;
    QString addonName;
    JsonObject addonNameTranslations;
    QString addonType;
    qint64 quantitySold = 0;
    Piastres revenue;
    VELTO_API_MODEL(AddonSalesRow)
};

struct CombinedItemSalesRow
{
    QString itemId;
    QString itemName;
    JsonObject itemNameTranslations;
    qint64 standaloneQty = 0;
    qint64 totalQty = 0;
    VELTO_API_MODEL(CombinedItemSalesRow)
};

struct BundlesRow
{
    Piastres cost;
    // cost is not optional, so this flag is what tells a missing cost from a real zero; test it
    // before using cost.
    bool costMissing = false;
    QString id;
    QString kind;
    Piastres listValue;
    // Text and possibly absent: parse it before comparing or sorting by size.
    std::optional<QString> margin;
    QString name;
    JsonObject nameTranslations;
    qint64 orders = 0;
    Piastres revenue;
    Piastres saving;
    qint64 sold = 0;
    VELTO_API_MODEL(BundlesRow)
};

struct BundlesTotals
{
    // There is no costMissing here: to learn that some row lacked its cost, scan
    // BundlesReport::rows.
    Piastres cost;
    Piastres listValue;
    Piastres revenue;
    Piastres saving;
    qint64 sold = 0;
    VELTO_API_MODEL(BundlesTotals)
};

struct BundlesReport
{
    QString from;
    QList<BundlesRow> rows;
    QString to;
    BundlesTotals totals;
    VELTO_API_MODEL(BundlesReport)
};

struct MixPick
{
    qint64 count = 0;
    std::optional<QString> menuItemId;
    QString name;
    JsonObject nameTranslations;
    std::optional<QString> sizeLabel;
    Piastres surchargeTotal;
    VELTO_API_MODEL(MixPick)
};

struct MixSlot
{
    QString name;
    // Optional here but a plain object in MixPick, so code that picks a translation for both has
    // to handle the empty case.
    std::optional<JsonObject> nameTranslations;
    QList<MixPick> picks;
    std::optional<QString> slotId;
    VELTO_API_MODEL(MixSlot)
};

struct ComboMix
{
    QString comboId;
    QString from;
    QList<MixSlot> slots_;
    QString to;
    VELTO_API_MODEL(ComboMix)
};

struct TillSessionRow
{
    QString branchCode;
    QString branchId;
    QString branchName;
    QString businessDate;
    Piastres cashAdjustments;
    // This and the closing fields below can be empty, so a row can stand for a session without
    // closing figures; openedAt and openingCash are plain members.
    std::optional<Piastres> cashDiscrepancy;
    Piastres cashDrops;
    std::optional<ApiDateTime> closedAt;
    std::optional<Piastres> closingCashDeclared;
    std::optional<Piastres> closingCashSystem;
    Piastres netCashPayment;
    Piastres netSales;
    ApiDateTime openedAt;
    Piastres openingCash;
    qint64 ordersCount = 0;
    Piastres payIns;
    Piastres payOuts;
    QString status;
    QString tellerId;
    QString tellerName;
    QString tillId;
    VELTO_API_MODEL(TillSessionRow)
};

} // namespace velto::api
