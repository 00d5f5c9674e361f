// Audit and tax reports, the till summary and its stock deductions.
#pragma once

#include "api/client/model.h"

namespace velto::api {

struct AuditBreakdownEntry
{
    qint64 amountMinor = 0;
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
    std::optional<qint64> amountAfterPiastres;
    std::optional<qint64> amountBeforePiastres;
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
    qint64 amountMinor = 0;
    std::optional<QString> appliedByName;
    std::optional<QString> approvalId;
    std::optional<QString> approvedByName;
    QString branchName;
    ApiDateTime createdAt;
    bool flagged = false;
    std::optional<QString> kind;
    QString orderId;
    std::optional<QString> orderRef;
    std::optional<qint64> percentBps;
    std::optional<QString> presetId;
    std::optional<QString> presetName;
    VELTO_API_MODEL(DiscountAuditEntry)
};

struct AuditReport
{
    QList<AuditBreakdownEntry> byIssuer;
    std::optional<QList<AuditBreakdownEntry>> byKind;
    QList<AuditBreakdownEntry> byReason;
    std::optional<QList<DiscountAuditEntry>> entries;
    std::optional<ApiDateTime> from;
    std::optional<QList<DeductionOverrideEvent>> history;
    std::optional<ApiDateTime> to;
    qint64 totalAmountMinor = 0;
    qint64 totalCount = 0;
    VELTO_API_MODEL(AuditReport)
};

struct TaxReport
{
    qint64 discountAmount = 0;
    std::optional<ApiDateTime> from;
    qint64 netRevenue = 0;
    qint64 netTaxDue = 0;
    qint64 orderCount = 0;
    double orgTaxRate = 0;
    qint64 refundedTax = 0;
    qint64 serviceChargeAmount = 0;
    qint64 subtotal = 0;
    qint64 taxCollected = 0;
    std::optional<ApiDateTime> to;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(TaxReport)
};

struct ShiftSummary
{
    QString branchId;
    QString branchName;
    std::optional<qint64> cashDiscrepancy;
    std::optional<qint64> cashTips;
    std::optional<ApiDateTime> closedAt;
    std::optional<qint64> closingCashDeclared;
    std::optional<qint64> closingCashSystem;
    std::optional<QString> deviceCode;
    std::optional<qint64> grossSales;
    ApiDateTime openedAt;
    bool openedWhileAnotherOpen = false;
    qint64 openingCash = 0;
    std::optional<QString> reconciliationStatus;
    std::optional<qint64> refundedAmount;
    std::optional<qint64> refundsIssuedAmount;
    std::optional<qint64> refundsIssuedCash;
    std::optional<qint64> refundsIssuedCount;
    JsonValue revenueByMethod;
    std::optional<qint64> serviceChargeWaivedAmount;
    std::optional<qint64> serviceChargeWaivedCount;
    QString shiftId;
    QString status;
    QString tellerId;
    QString tellerName;
    QString tillId;
    std::optional<qint64> totalDeliveryFees;
    qint64 totalDiscount = 0;
    qint64 totalOrders = 0;
    qint64 totalRevenue = 0;
    std::optional<qint64> totalServiceCharge;
    qint64 totalTax = 0;
    std::optional<qint64> totalTips;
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
    std::optional<QString> orderId;
    std::optional<QString> orderItemId;
    double quantityDeducted = 0;
    QString source;
    QString unit;
    VELTO_API_MODEL(DeductionLogRow)
};

} // namespace velto::api
