// Tills: a branch's tills, opening, cash movements, the close with its reconciliation,
// force-closing and the till report. Money is piastres throughout.
#pragma once

#include "api/client/call.h"
#include "api/client/enum.h"

namespace velto::api {

struct TillStatus : OpenEnum<TillStatus>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"open", "closed", "force_closed"};
};

struct TillVerification : OpenEnum<TillVerification>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"server", "lan", "unverified", "legacy"};
};

struct CashMovementKind : OpenEnum<CashMovementKind>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"pay_in", "pay_out", "safe_drop", "correction"};
};

// One teller shift at one device.
struct Till
{
    QString branchId;
    std::optional<QString> branchName;
    std::optional<Piastres> cashDiscrepancy; // declared minus system: below 0 is short
    std::optional<ApiDateTime> closedAt;
    std::optional<QString> closedBy;
    std::optional<Piastres> closingCashDeclared;
    std::optional<Piastres> closingCashSystem;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    std::optional<QString> deviceLabel;
    qint64 disagreementCount = 0;
    std::optional<ApiDateTime> flaggedAt;
    std::optional<QString> forceCloseReason;
    std::optional<ApiDateTime> forceClosedAt;
    std::optional<QString> forceClosedBy;
    std::optional<qint64> heldOrdersLeftOpen;
    std::optional<Piastres> heldOrdersLeftOpenTotal;
    QString id;
    std::optional<QString> notes; // the close's cash note lands here
    std::optional<qint64> oldBillsAtClose;
    std::optional<qint64> openBillsAtClose;
    ApiDateTime openedAt;
    bool openedWhileAnotherOpen = false; // such a till counts as flagged
    Piastres openingCash;
    std::optional<QString> openingCashEditReason;
    std::optional<Piastres> openingCashOriginal;
    bool openingCashWasEdited = false;
    std::optional<QString> otherTillId;
    std::optional<QString> reconciliationStatus; // "disagreed", "unreviewed" or "clean"
    TillStatus status;
    QString tellerId;
    QString tellerName;
    std::optional<QString> timezone;
    TillVerification verification;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Till)
};

struct TillBrief
{
    QString branchId;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    std::optional<QString> deviceLabel;
    QString id;
    ApiDateTime openedAt;
    bool openedWhileAnotherOpen = false;
    TillStatus status;
    QString tellerId;
    QString tellerName;
    TillVerification verification;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TillBrief)
};

struct PaginatedTills
{
    QList<Till> data;
    qint64 page = 0;
    qint64 perPage = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    VELTO_API_MODEL(PaginatedTills)
};

// A branch's open bills.
struct OpenBillsNotice
{
    qint64 oldBillHours = 0; // age from which an open bill counts as old
    qint64 oldBillsCount = 0;
    std::optional<ApiDateTime> oldestOpenedAt;
    Piastres openBillsAmount;
    qint64 openBillsCount = 0;
    qint64 seatedTablesCount = 0;
    std::optional<ApiDateTime> since; // the branch's latest till close
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OpenBillsNotice)
};

// What the open-till dialog needs for a branch.
struct TillPreFill
{
    bool hasOpenTill = false;
    std::optional<Piastres> lastCloseDeclared;
    std::optional<QList<TillBrief>> openAtBranch;
    OpenBillsNotice openBillsNotice;
    QList<TillBrief> openElsewhere;
    std::optional<Till> openTill;
    Piastres suggestedOpeningCash;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TillPreFill)
};

struct OpenTillRequest
{
    std::optional<QString> deviceId;
    std::optional<QString> editReason;
    std::optional<QString> id; // chosen by the client for the new till
    std::optional<ApiDateTime> openedAt;
    Piastres openingCash;
    std::optional<bool> openingCashEdited;
    std::optional<TillVerification> verification;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OpenTillRequest)
};

struct ForceCloseRequest
{
    std::optional<QString> deviceId;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ForceCloseRequest)
};

// Present when closing would leave the branch without an open till while bills or seated
// tables are still open.
struct LastTillWarning
{
    bool isLastOpenTill = false;
    Piastres openBillsAmount;
    qint64 openBillsCount = 0;
    qint64 seatedTablesCount = 0;
    VELTO_API_MODEL(LastTillWarning)
};

// A payment method's line of the close preview; the cash line has the method "cash".
struct CloseTillMethod
{
    bool isCash = false;
    QString method;
    qint64 orderCount = 0;
    std::optional<QString> paymentMethodId;
    Piastres systemTotal;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CloseTillMethod)
};

struct CloseTillPreview
{
    Piastres expectedCash;
    std::optional<LastTillWarning> lastTillWarning;
    QList<CloseTillMethod> methods;
    Till till;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CloseTillPreview)
};

// The answer to one non-cash line of the preview: "checked", or "disagreed" with the amount
// counted.
struct ReconciliationInput
{
    std::optional<Piastres> declaredAmount;
    QString method;
    std::optional<QString> note;
    QString status;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReconciliationInput)
};

struct CloseTillRequest
{
    std::optional<QString> cashNote;
    std::optional<ApiDateTime> closedAt;
    Piastres closingCashDeclared; // answers the cash line
    std::optional<QString> deviceId;
    std::optional<qint64> heldOrdersLeftOpen;
    std::optional<Piastres> heldOrdersLeftOpenTotal;
    std::optional<QList<ReconciliationInput>> reconciliation;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CloseTillRequest)
};

// A stored reconciliation line.
struct TillReconciliationLine
{
    bool changedAfterClose = false;
    Piastres currentSystemTotal;
    std::optional<Piastres> declaredAmount;
    bool isCash = false;
    QString method;
    std::optional<QString> note;
    qint64 orderCount = 0;
    std::optional<QString> paymentMethodId;
    ApiDateTime reconciledAt;
    std::optional<QString> reconciledBy;
    QString status; // "unreviewed", "checked" or "disagreed"
    Piastres systemTotal;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TillReconciliationLine)
};

struct CloseTillResponse
{
    std::optional<LastTillWarning> lastTillWarning;
    QList<TillReconciliationLine> reconciliation;
    Till till;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CloseTillResponse)
};

// The direction travels in the sign of the amount: above 0 into the drawer.
struct CashMovementRequest
{
    Piastres amount;
    std::optional<QString> clientRef;
    std::optional<QString> correctsId;
    std::optional<ApiDateTime> createdAt;
    std::optional<QString> deviceId;
    std::optional<QString> expenseAdvanceTo;
    std::optional<CashMovementKind> kind;
    QString note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CashMovementRequest)
};

struct CashMovement
{
    Piastres amount;
    std::optional<QString> clientRef;
    std::optional<QString> correctsId;
    ApiDateTime createdAt;
    std::optional<QString> deviceId;
    QString id;
    QString kind; // plain text here, whatever the service sends
    QString movedBy;
    QString movedByName;
    QString note;
    QString shiftId;
    QString tillId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CashMovement)
};

struct PaymentSummaryRow
{
    bool isCash = false;
    qint64 orderCount = 0;
    QString paymentMethod;
    Piastres total;
    VELTO_API_MODEL(PaymentSummaryRow)
};

struct CashMovementSummaryRow
{
    Piastres amount; // above 0 into the drawer, below 0 out of it
    std::optional<QString> correctsId;
    std::optional<QString> correctsKind;
    ApiDateTime createdAt;
    QString id;
    QString kind; // a cash movement kind, as plain text
    QString movedByName;
    QString note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CashMovementSummaryRow)
};

// Somebody viewed the till's figures while it was open.
struct TillSpotView
{
    std::optional<QString> approvalId;
    std::optional<QString> approvedBy;
    std::optional<QString> approvedByName;
    QString branchId;
    ApiDateTime createdAt;
    std::optional<QString> deviceId;
    QString id;
    bool printed = false;
    std::optional<ApiDateTime> printedAt;
    QString tillId;
    ApiDateTime viewedAt;
    QString viewedBy;
    QString viewedByName;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TillSpotView)
};

struct OrderNumberRange
{
    std::optional<QString> deviceCode;
    std::optional<qint64> first;
    std::optional<qint64> last;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderNumberRange)
};

// The whole account of one till. Its keys come in two alphabetical runs: the figures
// ("cash_adjustments" to "voided_amount"), then the close ("as_of_seq" to "till").
struct TillReportResponse
{
    Piastres cashAdjustments;
    std::optional<Piastres> cashInRefundedSales;
    QList<CashMovementSummaryRow> cashMovements;
    Piastres cashMovementsIn;
    Piastres cashMovementsNet;
    Piastres cashMovementsOut; // a positive amount
    Piastres cashTips;
    Piastres expectedCash;
    Piastres netPayments;
    Piastres nonCashTips;
    QList<PaymentSummaryRow> paymentSummary;
    ApiDateTime printedAt;
    std::optional<Piastres> refundsIssuedAmount;
    std::optional<Piastres> refundsIssuedCash;
    std::optional<qint64> refundsIssuedCount;
    std::optional<Piastres> refundsIssuedServiceCharge;
    std::optional<Piastres> refundsIssuedTax;
    Piastres safeDrops; // a positive amount
    std::optional<Piastres> serviceChargeWaivedAmount;
    std::optional<qint64> serviceChargeWaivedCount;
    std::optional<QList<TillSpotView>> spotViews;
    std::optional<qint64> staffDrinksCount;
    std::optional<qint64> staffDrinksOverspentCount;
    std::optional<Piastres> standardFloat;
    std::optional<Piastres> suggestedSafeDrop; // never below 0
    std::optional<QString> timezone;
    Piastres totalPayments;
    std::optional<Piastres> totalServiceCharge;
    std::optional<Piastres> totalTax;
    Piastres totalTips;
    Piastres voidedAmount;
    std::optional<qint64> asOfSeq;
    std::optional<qint64> heldOrdersLeftOpen;
    std::optional<Piastres> heldOrdersLeftOpenTotal;
    std::optional<qint64> oldBillsAtClose;
    std::optional<qint64> openBillsAtClose;
    OrderNumberRange orderNumberRange;
    QList<TillReconciliationLine> reconciliation; // empty while nothing is reconciled
    Till till;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TillReportResponse)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(TillReportResponse)
};

// The filters of a branch's tills; each is sent only when given.
struct TillFilters
{
    std::optional<TillStatus> status;
    std::optional<QString> tellerId;
    std::optional<QString> deviceId;
    bool flagged = false; // only flagged tills: sent as "true", never as "false"
    std::optional<ApiDateTime> from;
};

class TillsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<CashMovement> addCashMovement(QString tillId,
                                                            CashMovementRequest request) const;
    [[nodiscard]] QCoro::Task<CloseTillPreview> closePreview(QString tillId) const;
    [[nodiscard]] QCoro::Task<CloseTillResponse> closeTill(QString tillId,
                                                           CloseTillRequest request) const;
    // The answer is not read.
    [[nodiscard]] QCoro::Task<void> deleteTill(QString tillId) const;
    // Sends {"reason": null}.
    [[nodiscard]] QCoro::Task<Till> forceCloseTill(QString tillId) const;
    [[nodiscard]] QCoro::Task<TillPreFill> getCurrentTill(QString branchId) const;
    [[nodiscard]] QCoro::Task<OpenBillsNotice> getOpenBillsNotice(QString branchId) const;
    [[nodiscard]] QCoro::Task<TillReportResponse> getTillReport(QString tillId) const;
    [[nodiscard]] QCoro::Task<QList<Till>> listOpenTills(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<TillSpotView>> listSpotViews(QString tillId) const;
    [[nodiscard]] QCoro::Task<PaginatedTills> listTills(QString branchId,
                                                        TillFilters filters = {}) const;
    [[nodiscard]] QCoro::Task<Till> openTill(QString branchId, OpenTillRequest request) const;
};

} // namespace velto::api
