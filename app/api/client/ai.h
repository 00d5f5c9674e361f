// The assistant: conversations and the answer stream, read frame by frame.
#pragma once

#include "api/client/ai_answers.h"
#include "api/client/call.h"

#include <QCoroTask>

namespace velto::api {

struct AiChatRequest
{
    std::optional<QString> conversationId;
    QString locale;
    QString question;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(AiChatRequest)
};

struct ConversationSummary
{
    bool compacted = false;
    ApiDateTime createdAt;
    QString id;
    std::optional<ApiDateTime> lastTurnAt;
    QString title;
    qint64 turnCount = 0;
    VELTO_API_MODEL(ConversationSummary)
};

struct StoredTurn
{
    std::optional<QString> answer;
    ApiDateTime createdAt;
    QString id;
    QString kind;
    std::optional<QString> provider;
    QString question;
    qint64 seq = 0;
    JsonValue specs;
    VELTO_API_MODEL(StoredTurn)
};

struct ConversationDetail : ConversationSummary
{
    std::optional<QString> condensed;
    QList<StoredTurn> turns;
    VELTO_API_MODEL(ConversationDetail)
};

struct ConversationList
{
    QList<ConversationSummary> conversations;
    VELTO_API_MODEL(ConversationList)
};

struct RenameConversationRequest
{
    QString title;
    VELTO_API_MODEL(RenameConversationRequest)
};

class AiApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<ConversationList> listConversations() const;
    [[nodiscard]] QCoro::Task<ConversationDetail> getConversation(QString id) const;
    [[nodiscard]] QCoro::Task<void> renameConversation(RenameConversationRequest request,
                                                       QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteConversation(QString id) const;
    [[nodiscard]] ApiStream chatStream(AiChatRequest request) const;
};

// Decodes one text of the answer stream into its frame. A text that is not JSON or not an object
// fails with a decode ApiException naming "chat_stream"; a known frame with a missing or mistyped
// key fails at that key (status 0, as every model read outside an answer). An unknown frame is
// ChatFrameUnknown, never a failure.
[[nodiscard]] ChatFrame decodeChatFrame(const QString &text);

// The assistant's answer stream read frame by frame: each text is decoded as it arrives.
//
//     ChatFrameStream frames(api.ai().chatStream(request));
//     while (auto frame = co_await frames.next()) ...
class ChatFrameStream
{
public:
    explicit ChatFrameStream(ApiStream stream)
        : m_stream(std::move(stream))
    {}

    // The next frame, or nullopt once the stream has ended or was cancelled. A text that does
    // not decode fails this read only: the stream stays open and the next read goes on with the
    // following text. The stream's own failure (an ApiException of the transport) is rethrown.
    [[nodiscard]] QCoro::Task<std::optional<ChatFrame>> next();

    // Stops the answer: the request is cancelled and a pending next() gives nullopt.
    void cancel() { m_stream.cancel(); }
    [[nodiscard]] bool atEnd() const { return m_stream.atEnd(); }

private:
    ApiStream m_stream;
};

} // namespace velto::api
