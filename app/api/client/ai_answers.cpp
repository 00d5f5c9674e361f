/*
 * Maps the answer models and chat frames to their JSON keys. AiChatResponse is handled by hand
 * because its own keys and those of its kind share one object: fromJson reads both from that
 * object and toJson merges them again. Its FieldCodec specialization connects these two to the
 * field lists, where ChatFrameAnswer holds the response as a nested value.
 */
#include "api/client/ai_answers.h"

namespace velto::api {

// The compiler checks the member pointers in these lists but not the key texts: a misspelt key
// still builds and shows only at run time.
VELTO_API_FIELDS(Column, field<&M::key>("key"), field<&M::kind>("kind"), field<&M::label>("label"))

VELTO_API_FIELDS(Period, field<&M::from>("from"), field<&M::preset>("preset"), field<&M::to>("to"))

VELTO_API_FIELDS(Sort, field<&M::dir>("dir"), field<&M::measure>("measure"))

VELTO_API_FIELDS(TopPer, field<&M::dimension>("dimension"), field<&M::n>("n"))

VELTO_API_FIELDS(Transform, field<&M::cumulative>("cumulative"), field<&M::share>("share"),
                 field<&M::topPer>("top_per"))

VELTO_API_FIELDS(QuerySpec, field<&M::branch>("branch"), field<&M::compare>("compare"),
                 field<&M::dataset>("dataset"), field<&M::dimensions>("dimensions"),
                 field<&M::filters>("filters"), field<&M::havingMin>("having_min"),
                 field<&M::limit>("limit"), field<&M::measures>("measures"),
                 field<&M::period>("period"), field<&M::sort>("sort"),
                 field<&M::transform>("transform"), field<&M::viz>("viz"))

VELTO_API_FIELDS(ScopeInfo, field<&M::allBranches>("all_branches"), field<&M::branches>("branches"),
                 field<&M::label>("label"), field<&M::unmatchedBranch>("unmatched_branch"))

VELTO_API_FIELDS(ResultBlock, field<&M::columns>("columns"), field<&M::facetBy>("facet_by"),
                 field<&M::grain>("grain"), field<&M::periodFrom>("period_from"),
                 field<&M::periodTo>("period_to"), field<&M::presetId>("preset_id"),
                 field<&M::rowCount>("row_count"), field<&M::rows>("rows"),
                 field<&M::scope>("scope"), field<&M::spec_>("spec"), field<&M::title>("title"),
                 field<&M::truncated>("truncated"), field<&M::viz>("viz"))

VELTO_API_FIELDS(AiChatKindAnswer, field<&M::results>("results"), field<&M::text>("text"))

VELTO_API_FIELDS(AiChatKindClarify, field<&M::question>("question"))

VELTO_API_FIELDS(AiChatKindIncomplete, field<&M::results>("results"), field<&M::text>("text"))

AiChatResponse AiChatResponse::fromJson(const JsonObject &object)
{
    // A missing key becomes a null pointer instead of an exception here, so the codec that
    // receives it deals with the absence.
    const auto key = [&object](std::string_view name) { return JsonArg(object.if_contains(name)); };
    AiChatResponse response;
    response.conversationId = FieldCodec<std::optional<QString>>::read(
        key("conversation_id"), "AiChatResponse.conversation_id");
    response.provider = FieldCodec<QString>::read(key("provider"), "AiChatResponse.provider");
    response.timezone = FieldCodec<QString>::read(key("timezone"), "AiChatResponse.timezone");
    // The kind gets the whole object, not a nested one:
    // {"provider":"p","timezone":"UTC","kind":"clarify","question":"Which?"} fills provider and
    // timezone above and the question here.
    response.kind = AiChatKind::fromJson(object);
    return response;
}

JsonObject AiChatResponse::toJson() const
{
    // The kind's object (an unknown kind's whole held object) with the response's own keys set
    // over it; a held "conversation_id" stays when the response has none.
    JsonObject out = kind.toJson();
    if (conversationId)
        out["conversation_id"] = FieldCodec<QString>::write(*conversationId, WriteMode::Json);
    // Set after the kind's keys so that the members win: if an unknown kind holds "provider":"a"
    // and the member is "b", the output has "b".
    out["provider"] = FieldCodec<QString>::write(provider, WriteMode::Json);
    out["timezone"] = FieldCodec<QString>::write(timezone, WriteMode::Json);
    return out;
}

QString AiChatResponse::toString() const
{
    return detail::namedText("AiChatResponse", toJson());
}

// The path reaches decObject only; fromJson names its fields from "AiChatResponse." wherever the
// response is nested.
AiChatResponse FieldCodec<AiChatResponse>::read(JsonArg value, std::string_view path)
{
    return decObject(value, path,
                     [](const JsonObject &object) { return AiChatResponse::fromJson(object); });
}

// The mode is ignored, since toJson writes its own fields with WriteMode::Json in any case.
JsonValue FieldCodec<AiChatResponse>::write(const AiChatResponse &value, WriteMode)
{
    return value.toJson();
}

// None of the frame lists names "event": that key is the discriminator of ChatFrame, and each
// frame's text for it is its kTag.
VELTO_API_FIELDS(ChatFrameStarted, field<&M::conversationId>("conversation_id"))

VELTO_API_FIELDS(ChatFrameThinking, field<&M::step>("step"))

VELTO_API_FIELDS(ChatFrameQuerying, field<&M::dataset>("dataset"), field<&M::title>("title"))

VELTO_API_FIELDS(ChatFrameResult, field<&M::block>("block"))

VELTO_API_FIELDS(ChatFrameAnswer, field<&M::response>("response"))

VELTO_API_FIELDS(ChatFrameError, field<&M::message>("message"))

} // namespace velto::api
