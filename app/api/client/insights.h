// Menu margin insights: the margin ledger, margin watch, targets, repricing and decisions.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// Revenue whose cost is unknown has a field of its own, so read the margin from marginKnown rather
// than subtracting costKnown from revenue.
struct LedgerTotals
{
    Piastres belowTargetGap;
    Piastres costKnown;
    Piastres marginKnown;
    // Empty is a different answer from 0 percent; test it before formatting. The amounts around it
    // have no such empty state.
    std::optional<double> marginPct;
    Piastres prevMarginKnown;
    Piastres prevRevenue;
    Piastres revenue;
    Piastres revenueCostUnknown;
    VELTO_API_MODEL(LedgerTotals)
};

struct Signal
{
    QString kind;
    QString link;
    JsonObject params;
    VELTO_API_MODEL(Signal)
};

// One item and size with its current and previous figures. Cost and margin are optional, so a row
// with an unknown cost can be told from one that costs nothing.
struct MarginLedgerRow
{
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;
    // The trailing underscore is needed because class is a C++ keyword.
    std::optional<QString> class_;
    std::optional<Piastres> cost;
    QList<Signal> flags;
    QString itemName;
    std::optional<Piastres> margin;
    std::optional<double> marginPct;
    std::optional<double> marginSharePct;
    QString menuItemId;
    bool onMenu = false;
    std::optional<double> popularityPct;
    std::optional<Piastres> prevMargin;
    // A plain count that starts at 0, while prevMargin can be empty; check prevMargin itself
    // instead of inferring it from this number.
    qint64 prevQuantity = 0;
    qint64 quantitySold = 0;
    Piastres revenue;
    QString sizeLabel;
    VELTO_API_MODEL(MarginLedgerRow)
};

// The range comes back as optionals even though menuMarginLedger requires both ends, so a reader
// must handle an empty from or to.
struct MarginLedgerReport
{
    QString branchId;
    QString costBasis;
    std::optional<ApiDateTime> from;
    QList<MarginLedgerRow> rows;
    qint64 rowsCostUnknown = 0;
    double targetPct = 0;
    QString targetSource;
    std::optional<ApiDateTime> to;
    LedgerTotals totals;
    VELTO_API_MODEL(MarginLedgerReport)
};

// Uses the same row and totals types as the full ledger, so code that shows a MarginLedgerRow
// works on both lists here.
struct MarginWatch
{
    QList<MarginLedgerRow> bottom;
    QString branchId;
    std::optional<ApiDateTime> from;
    qint64 openSignals = 0;
    qint64 rowsCostUnknown = 0;
    double targetPct = 0;
    std::optional<ApiDateTime> to;
    QList<MarginLedgerRow> top;
    LedgerTotals totals;
    VELTO_API_MODEL(MarginWatch)
};

struct BranchTarget
{
    QString branchId;
    double targetPct = 0;
    VELTO_API_MODEL(BranchTarget)
};

// orgDefaultPct may be empty but builtinDefaultPct is a plain number, so a default is at hand even
// when the organisation has none.
struct MarginTargets
{
    QList<BranchTarget> branches;
    double builtinDefaultPct = 0;
    std::optional<double> orgDefaultPct;
    VELTO_API_MODEL(MarginTargets)
};

struct PutTargetRequest
{
    std::optional<QString> branchId;
    double targetPct = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutTargetRequest)
};

// Cost is a plain amount here, unlike MarginLedgerRow::cost, so a suggestion cannot express an
// unknown cost; RepricingReport counts those SKUs separately.
struct RepricingSuggestion
{
    bool belowCost = false;
    Piastres cost;
    Piastres currentPrice;
    QString itemName;
    double marginPct = 0;
    QString menuItemId;
    QString sizeLabel;
    Piastres suggestedPrice;
    double targetPct = 0;
    Piastres uplift;
    VELTO_API_MODEL(RepricingSuggestion)
};

struct RepricingReport
{
    QString branchId;
    qint64 skusConsidered = 0;
    qint64 skusCostUnknown = 0;
    QList<RepricingSuggestion> suggestions;
    double targetPct = 0;
    QString targetSource;
    VELTO_API_MODEL(RepricingReport)
};

struct CreateDecisionRequest
{
    QString action;
    std::optional<QString> branchId;
    std::optional<JsonObject> detail;
    QString menuItemId;
    QString signalKind;
    std::optional<QString> sizeLabel;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateDecisionRequest)
};

// The stored form of a CreateDecisionRequest: detail and sizeLabel, optional when sent, are plain
// values here, while branchId can still be empty.
struct DecisionOut
{
    QString action;
    JsonObject baseline;
    std::optional<QString> branchId;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    JsonObject detail;
    QString id;
    std::optional<JsonObject> impact;
    // Separate from impact, so a filled impact does not by itself mean a complete one.
    bool impactComplete = false;
    QString itemName;
    QString menuItemId;
    QString signalKind;
    QString sizeLabel;
    VELTO_API_MODEL(DecisionOut)
};

class InsightsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Both dates share one type, so swapping them compiles. Leaving out costBasis passes nullopt,
    // and the report's own costBasis then names the basis.
    [[nodiscard]] QCoro::Task<MarginLedgerReport>
    menuMarginLedger(QString branchId, ApiDateTime from, ApiDateTime to,
                     std::optional<QString> costBasis = std::nullopt) const;
    [[nodiscard]] QCoro::Task<MarginWatch> marginWatch(QString branchId, ApiDateTime from,
                                                       ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<MarginTargets> getMarginTargets(QString orgId) const;
    // Answers with the whole set of targets, so a caller can replace its copy without a second
    // getMarginTargets.
    [[nodiscard]] QCoro::Task<MarginTargets> putMarginTarget(PutTargetRequest request,
                                                             QString orgId) const;
    [[nodiscard]] QCoro::Task<RepricingReport> repricing(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<DecisionOut>>
    listDecisions(QString orgId, std::optional<QString> branchId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<DecisionOut> createDecision(CreateDecisionRequest request,
                                                          QString orgId) const;
};

} // namespace velto::api
