/*
 * Maps the assistant's models to their JSON keys and turns each AiApi method into one request.
 * Conversation calls go through call and give a task, while chatStream opens a stream. The texts
 * of that stream go from ChatFrameStream::next to decodeChatFrame, which strips any event lines,
 * parses the JSON and builds the frame.
 */
#include "api/client/ai.h"

#include <QStringList>

#include <algorithm>

namespace velto::api {

// AiChatRequest has no member for "history", so callers have no value to set for that key.
VELTO_API_FIELDS(AiChatRequest, field<&M::conversationId>("conversation_id"),
                 nullOnlyField<M>("history"), field<&M::locale>("locale"),
                 field<&M::question>("question"))

VELTO_API_FIELDS(ConversationSummary, field<&M::compacted>("compacted"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::lastTurnAt>("last_turn_at"), field<&M::title>("title"),
                 field<&M::turnCount>("turn_count"))

VELTO_API_FIELDS(StoredTurn, field<&M::answer>("answer"), field<&M::createdAt>("created_at"),
                 field<&M::id>("id"), field<&M::kind>("kind"), field<&M::provider>("provider"),
                 field<&M::question>("question"), field<&M::seq>("seq"), field<&M::specs>("specs"))

VELTO_API_FIELDS(ConversationDetail, field<&M::compacted>("compacted"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::lastTurnAt>("last_turn_at"), field<&M::title>("title"),
                 field<&M::turnCount>("turn_count"), field<&M::condensed>("condensed"),
                 field<&M::turns>("turns"))

VELTO_API_FIELDS(ConversationList, field<&M::conversations>("conversations"))

VELTO_API_FIELDS(RenameConversationRequest, field<&M::title>("title"))

QCoro::Task<ConversationList> AiApi::listConversations() const
{
    // Callers cannot ask for more: the limit is fixed at 30 and no offset or cursor goes with it.
    return call<ConversationList>(operation("list_conversations"), {},
                                  Query().add("limit", QStringLiteral("30")));
}

QCoro::Task<ConversationDetail> AiApi::getConversation(QString id) const
{
    return call<ConversationDetail>(operation("get_conversation"), {pathSegment(id)});
}

QCoro::Task<void> AiApi::renameConversation(RenameConversationRequest request, QString id) const
{
    // The empty braces keep the query's place, so that the body lands in the fourth argument.
    return call<void>(operation("rename_conversation"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> AiApi::deleteConversation(QString id) const
{
    return call<void>(operation("delete_conversation"), {pathSegment(id)});
}

ApiStream AiApi::chatStream(AiChatRequest request) const
{
    return openStream(operation("chat_stream"), {}, {}, jsonBody(request));
}

ChatFrame decodeChatFrame(const QString &text)
{
    constexpr std::string_view kOperation = "chat_stream";
    // An item may still carry its event's lines: the frame is then its first "data: " line.
    QString body = text.trimmed();
    // JSON that starts with a brace skips the line search, so line breaks inside it do no harm.
    if (!body.startsWith(u'{')) {
        const QStringList lines = body.split(u'\n');
        const auto data = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QLatin1String("data: "));
        });
        if (data == lines.end())
            throw decodeError(kOperation, "a data line", JsonArg(nullptr));
        // 6 is the length of "data: ", so data: {"step":1} leaves {"step":1}.
        body = data->mid(6);
    }
    const std::optional<JsonValue> json
        = responseJson(ApiResponse{0, {}, body.toUtf8()}, kOperation);
    // Covers both no JSON and JSON of another type, such as [1]; get_object below relies on it.
    if (!json || !json->is_object())
        throw decodeError(kOperation, "an object", json ? JsonArg(*json) : JsonArg(nullptr));
    return ChatFrame::fromJson(json->get_object());
}

QCoro::Task<std::optional<ChatFrame>> ChatFrameStream::next()
{
    std::optional<QString> text = co_await m_stream.next();
    // The end is passed on before decoding, so it never looks like a malformed frame.
    if (!text)
        co_return std::nullopt;
    co_return decodeChatFrame(*text);
}

} // namespace velto::api
