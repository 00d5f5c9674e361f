// The metrics query: several named panels over one period, one outcome each.
#pragma once

#include "api/client/ai_answers.h"
#include "api/client/call.h"
#include "api/client/enum.h"
#include "api/client/union.h"

namespace velto::api {

// The time range sits in MetricsQueryRequest and holds for all widgets; a widget can name "period"
// or "preset" only as an explicit null.
struct WidgetRequest
{
    QString key;
    QuerySpec spec_;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(WidgetRequest)
};

struct MetricsQueryRequest
{
    QString locale;
    Period period;
    QList<WidgetRequest> widgets;
    VELTO_API_MODEL(MetricsQueryRequest)
};

struct WidgetOutcomeError
{
    // Matched against the value under "status", which therefore has no member or table entry of
    // its own.
    static constexpr std::string_view kTag = "error";
    QString error;
    VELTO_API_MODEL(WidgetOutcomeError)
};

struct PeriodInfo
{
    // Both ends are kept as text and either may be missing, so they need parsing and a check
    // before any date arithmetic.
    std::optional<QString> from;
    std::optional<QString> to;
    VELTO_API_MODEL(PeriodInfo)
};

struct WidgetOutcomeOk
{
    static constexpr std::string_view kTag = "ok";
    QList<Column> columns;
    std::optional<QString> facetBy;
    Grain grain;
    PeriodInfo period;
    qint64 rowCount = 0;
    // Rows stay raw JSON objects, since their keys differ from query to query; `columns` describes
    // them.
    QList<JsonObject> rows;
    std::optional<QString> title;
    bool truncated = false;
    Viz viz;
    VELTO_API_MODEL(WidgetOutcomeOk)
};

// The value under "status" picks the record: "ok" gives WidgetOutcomeOk, "error" gives
// WidgetOutcomeError.
struct WidgetOutcome : TaggedUnion<WidgetOutcome, WidgetOutcomeOk, WidgetOutcomeError>
{
    using TaggedUnion::TaggedUnion;
    static constexpr std::string_view kName = "WidgetOutcome";
    static constexpr std::string_view kDiscriminator = "status";
};

struct MetricsQueryResponse
{
    // One answer can mix successes and failures, so a finished query does not mean that each
    // widget has rows: check each outcome.
    ApiMap<WidgetOutcome> results;
    ScopeInfo scope;
    QString timezone;
    VELTO_API_MODEL(MetricsQueryResponse)
};

class MetricsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Takes the request by value, so the caller may change or drop its own copy while the task
    // runs.
    [[nodiscard]] QCoro::Task<MetricsQueryResponse>
    runMetricsQuery(MetricsQueryRequest request) const;
};

} // namespace velto::api
