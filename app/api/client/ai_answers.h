// What the assistant answers: chat frames, the final answer and result blocks with their query.
#pragma once

#include "api/client/enum.h"
#include "api/client/model.h"
#include "api/client/union.h"

namespace velto::api {

// Each enum passes itself to OpenEnum as the template argument, which keeps the enums distinct
// types even where their texts overlap, as "table" does in Grain and Viz.
struct ColumnKind : OpenEnum<ColumnKind>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[]
        = {"money", "count", "label", "date", "number", "minutes"};
};

struct Column
{
    QString key;
    ColumnKind kind;
    QString label;
    VELTO_API_MODEL(Column)
};

struct Grain : OpenEnum<Grain>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"scalar", "series", "categorical", "table"};
};

struct Compare : OpenEnum<Compare>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"none", "previous_period", "previous_year"};
};

struct PeriodPreset : OpenEnum<PeriodPreset>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[]
        = {"today",        "yesterday",      "this_week", "last_week",   "this_month",
           "last_month",   "this_year",      "last_year", "last_7_days", "last_30_days",
           "last_90_days", "last_12_months", "all_time"};
};

// The three members are independent here: nothing in the struct ties a preset to from and to. Both
// bounds are kept as text, without being parsed into a date type.
struct Period
{
    std::optional<QString> from;
    std::optional<PeriodPreset> preset;
    std::optional<QString> to;
    // An empty optional alone cannot tell a key that was left out from one given as null; this
    // member sits beside the optionals for that difference.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Period)
};

struct Dir : OpenEnum<Dir>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"asc", "desc"};
};

struct Sort
{
    std::optional<Dir> dir;
    QString measure;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Sort)
};

struct TopPer
{
    QString dimension;
    std::optional<qint64> n;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TopPer)
};

// The optional flags have three states. Testing transform.share as a condition asks only whether
// it is set, so a share of false passes; compare the value itself.
struct Transform
{
    std::optional<bool> cumulative;
    std::optional<bool> share;
    std::optional<TopPer> topPer;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Transform)
};

struct Viz : OpenEnum<Viz>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[]
        = {"auto", "kpi", "line", "area", "bar", "row", "pie", "donut", "table", "heatmap"};
};

// Only dataset is a plain member; the others can be empty, and an empty list in dimensions or
// measures is not the same as an unset one.
struct QuerySpec
{
    std::optional<QString> branch;
    std::optional<Compare> compare;
    QString dataset;
    std::optional<QList<QString>> dimensions;
    std::optional<ApiMap<QString>> filters;
    // Zero is a set value here and differs from an empty optional.
    std::optional<qint64> havingMin;
    std::optional<qint64> limit;
    std::optional<QList<QString>> measures;
    std::optional<Period> period;
    std::optional<Sort> sort;
    std::optional<Transform> transform;
    std::optional<Viz> viz;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(QuerySpec)
};

struct ScopeInfo
{
    bool allBranches = false;
    QList<QString> branches;
    QString label;
    std::optional<QString> unmatchedBranch;
    VELTO_API_MODEL(ScopeInfo)
};

// Used in the lists of the answer and incomplete kinds and, singly, in the result frame, so a
// change here affects all three.
struct ResultBlock
{
    QList<Column> columns;
    std::optional<QString> facetBy;
    Grain grain;
    std::optional<QString> periodFrom;
    std::optional<QString> periodTo;
    std::optional<QString> presetId;
    // Comes from its own key and is not compared with rows.size() here, so use rows.size() when
    // indexing rows.
    qint64 rowCount = 0;
    // Rows stay raw JSON objects, so their cells have no typed members and a reader must check
    // each value's type.
    QList<JsonObject> rows;
    ScopeInfo scope;
    QuerySpec spec_;
    std::optional<QString> title;
    bool truncated = false;
    Viz viz;
    VELTO_API_MODEL(ResultBlock)
};

struct AiChatKindAnswer
{
    static constexpr std::string_view kTag = "answer";
    QList<ResultBlock> results;
    QString text;
    VELTO_API_MODEL(AiChatKindAnswer)
};

struct AiChatKindClarify
{
    static constexpr std::string_view kTag = "clarify";
    QString question;
    VELTO_API_MODEL(AiChatKindClarify)
};

// Has the same members as AiChatKindAnswer but stays a separate type, so that the tag alone tells
// a partial answer from a full one.
struct AiChatKindIncomplete
{
    static constexpr std::string_view kTag = "incomplete";
    QList<ResultBlock> results;
    QString text;
    VELTO_API_MODEL(AiChatKindIncomplete)
};

// A new kind needs a struct with a kTag of its own, a field list and a place among these
// alternatives.
struct AiChatKind
    : TaggedUnion<AiChatKind, AiChatKindAnswer, AiChatKindClarify, AiChatKindIncomplete>
{
    using TaggedUnion::TaggedUnion;
    static constexpr std::string_view kName = "AiChatKind";
    static constexpr std::string_view kDiscriminator = "kind";
};

// The final answer: its own keys and, in the same object, the keys of its kind.
struct AiChatResponse
{
    std::optional<QString> conversationId;
    QString provider;
    QString timezone;
    // Shares one object with the members above, so a kind must not use "conversation_id",
    // "provider" or "timezone" as a key: toJson would overwrite it.
    AiChatKind kind;

    [[nodiscard]] static AiChatResponse fromJson(const JsonObject &object);
    [[nodiscard]] JsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

// AiChatResponse has no VELTO_API_MODEL line and so brings its own codec. The specialization must
// be declared before anything instantiates FieldCodec for this type.
template<> struct FieldCodec<AiChatResponse>
{
    static AiChatResponse read(JsonArg value, std::string_view path);
    static JsonValue write(const AiChatResponse &value, WriteMode mode);
};

struct ChatFrameStarted
{
    static constexpr std::string_view kTag = "started";
    std::optional<QString> conversationId;
    VELTO_API_MODEL(ChatFrameStarted)
};

struct ChatFrameThinking
{
    static constexpr std::string_view kTag = "thinking";
    qint64 step = 0;
    VELTO_API_MODEL(ChatFrameThinking)
};

struct ChatFrameQuerying
{
    static constexpr std::string_view kTag = "querying";
    QString dataset;
    std::optional<QString> title;
    VELTO_API_MODEL(ChatFrameQuerying)
};

struct ChatFrameResult
{
    static constexpr std::string_view kTag = "result";
    ResultBlock block;
    VELTO_API_MODEL(ChatFrameResult)
};

// The tag "answer" also belongs to AiChatKindAnswer without a clash, because one is matched on
// "event" and the other on "kind". An answer frame can therefore hold a clarify response.
struct ChatFrameAnswer
{
    static constexpr std::string_view kTag = "answer";
    AiChatResponse response;
    VELTO_API_MODEL(ChatFrameAnswer)
};

// A failure reported inside the stream arrives as an ordinary frame, not as an exception, so
// readers must handle it among the others.
struct ChatFrameError
{
    static constexpr std::string_view kTag = "error";
    QString message;
    VELTO_API_MODEL(ChatFrameError)
};

struct ChatFrame : TaggedUnion<ChatFrame, ChatFrameStarted, ChatFrameThinking, ChatFrameQuerying,
                               ChatFrameResult, ChatFrameAnswer, ChatFrameError>
{
    using TaggedUnion::TaggedUnion;
    static constexpr std::string_view kName = "ChatFrame";
    static constexpr std::string_view kDiscriminator = "event";
};

} // namespace velto::api
