// Audit and tax reports, the till summary and its stock deductions.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Holds the results of the audit, tax and till calls as plain structs with public members.
// AuditReport gathers the breakdown, discount and override types declared before it, while
// TaxReport, ShiftSummary and DeductionLogRow stand alone. Values that may be absent are
// std::optional, which keeps "not given" apart from zero or an empty string. Counters, rates and
// flags have initialisers because built-in types would otherwise start out indeterminate. The
// VELTO_API_MODEL line in each struct goes with a field table in the source file.
struct AuditBreakdownEntry
{
    // A bare integer instead of the Piastres type, since the unit depends on the report: 500 is
    // 500 piastres in one trail and 500 points in the other. Choose the unit before formatting.
    qint64 amountMinor = 0; // piastres, or points on the loyalty trail
    std::optional<QString> code;
    qint64 count = 0;
    QString label;
    VELTO_API_MODEL(AuditBreakdownEntry)
};

struct DeductionOverrideEvent
{
    QString action;
    std::optional<QString> actorId;
    std::optional<QString> actorName;
    // The before and after amounts are optional independently of each other, so check both before
    // working out a difference. A missing amount is not an amount of zero.
    std::optional<Piastres> amountAfterPiastres;
    std::optional<Piastres> amountBeforePiastres;
    ApiDateTime at;
    QString deductionId;
    std::optional<QString> effectiveDate;
    std::optional<QString> employeeId;
    std::optional<QString> employeeName;
    std::optional<QString> reason;
    std::optional<QString> reasonCode;
    std::optional<QString> source;
    VELTO_API_MODEL(DeductionOverrideEvent)
};

struct DiscountAuditEntry
{
    Piastres amountMinor;
    std::optional<QString> appliedByName;
    std::optional<QString> approvalId;
    std::optional<QString> approvedByName;
    QString branchName;
    ApiDateTime createdAt;
    bool flagged = false;
    std::optional<QString> kind;
    QString orderId;
    std::optional<QString> orderRef;
    // Basis points, so 1250 stands for 12.5 percent. It is optional, and amountMinor is there
    // whether or not a percentage is given.
    std::optional<qint64> percentBps;
    std::optional<QString> presetId;
    std::optional<QString> presetName;
    VELTO_API_MODEL(DiscountAuditEntry)
};

// One shape for all the audit calls. The issuer and reason lists are plain and may be empty,
// whereas byKind, entries and history are optional lists: test for a value before looping, and
// treat an absent list as different from an empty one.
struct AuditReport
{
    QList<AuditBreakdownEntry> byIssuer;
    std::optional<QList<AuditBreakdownEntry>> byKind;
    QList<AuditBreakdownEntry> byReason;
    std::optional<QList<DiscountAuditEntry>> entries;
    std::optional<ApiDateTime> from;
    std::optional<QList<DeductionOverrideEvent>> history;
    std::optional<ApiDateTime> to;
    qint64 totalAmountMinor = 0; // piastres, or points on the loyalty trail
    qint64 totalCount = 0;
    VELTO_API_MODEL(AuditReport)
};

struct TaxReport
{
    Piastres discountAmount;
    // The range bounds are optional, so they cannot be dereferenced without a check, even though
    // the request takes both.
    std::optional<ApiDateTime> from;
    Piastres netRevenue;
    Piastres netTaxDue;
    qint64 orderCount = 0;
    double orgTaxRate = 0;
    Piastres refundedTax;
    Piastres serviceChargeAmount;
    Piastres subtotal;
    Piastres taxCollected;
    std::optional<ApiDateTime> to;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(TaxReport)
};

struct ShiftSummary
{
    QString branchId;
    QString branchName;
    // Zero and no value mean different things in the cash figures: 0 is a reported discrepancy of
    // nothing, while an unset value is no figure at all. Using value_or(0) for display would blur
    // the two.
    std::optional<Piastres> cashDiscrepancy;
    std::optional<Piastres> cashTips;
    // Optional, while openedAt is not, so a summary can exist without a closing time.
    std::optional<ApiDateTime> closedAt;
    std::optional<Piastres> closingCashDeclared;
    std::optional<Piastres> closingCashSystem;
    std::optional<QString> deviceCode;
    std::optional<Piastres> grossSales;
    ApiDateTime openedAt;
    bool openedWhileAnotherOpen = false;
    Piastres openingCash;
    std::optional<QString> reconciliationStatus;
    std::optional<Piastres> refundedAmount;
    std::optional<Piastres> refundsIssuedAmount;
    std::optional<Piastres> refundsIssuedCash;
    std::optional<qint64> refundsIssuedCount;
    // Kept as a raw JSON value, so its content has no member types to rely on and a reader must
    // check its shape before use.
    JsonValue revenueByMethod;
    std::optional<Piastres> serviceChargeWaivedAmount;
    std::optional<qint64> serviceChargeWaivedCount;
    QString shiftId;
    QString status;
    QString tellerId;
    QString tellerName;
    QString tillId;
    std::optional<Piastres> totalDeliveryFees;
    Piastres totalDiscount;
    qint64 totalOrders = 0;
    Piastres totalRevenue;
    std::optional<Piastres> totalServiceCharge;
    Piastres totalTax;
    std::optional<Piastres> totalTips;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(ShiftSummary)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(ShiftSummary)
};

struct DeductionLogRow
{
    ApiDateTime createdAt;
    QString id;
    QString inventoryItemId;
    QString itemName;
    // The order ids are optional, so a deduction need not lead back to an order. Check before
    // using them as a link or a grouping key.
    std::optional<QString> orderId;
    std::optional<QString> orderItemId;
    double quantityDeducted = 0;
    QString source;
    QString unit;
    VELTO_API_MODEL(DeductionLogRow)
};

} // namespace velto::api
