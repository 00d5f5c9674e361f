// How a generated operation is sent: the base of every API class, the query builder and the
// answer decoders. An operation names its row of the operations table (method and path template
// come from there), its path arguments, query and body, and the type of its answer:
//
//     QCoro::Task<UserPublic> UsersApi::updateUser(QString id, UpdateUserRequest request)
//     {
//         return call<UserPublic>(operation("update_user"), {pathSegment(id)}, {},
//                                 jsonBody(request));
//     }
//
// Answer types: a model, QList<model>, QList<QString> (decoded under "<operation id>[]"), void
// (the body is not read), QString (plain text).
#pragma once

#include "api/answer.h"
#include "api/client/model.h"
#include "api/client/operations.h"
#include "api/transport.h"

#include <QCoroTask>

#include <initializer_list>
#include <optional>

namespace velto::api {

// The query of one call: keys in the order they are added, one value each.
class Query
{
public:
    // A required parameter: always sent.
    template<class T> Query &add(const QString &key, const T &value)
    {
        m_query.add(key, queryValue(value));
        return *this;
    }
    // An optional parameter: sent only when given.
    template<class T> Query &add(const QString &key, const std::optional<T> &value)
    {
        if (value)
            m_query.add(key, queryValue(*value));
        return *this;
    }

    operator ApiQuery() const { return m_query; }

private:
    ApiQuery m_query;
};

// The JSON body of a request model, or of a list of them.
template<ApiModel M> [[nodiscard]] std::optional<JsonValue> jsonBody(const M &model)
{
    return JsonValue(model.toJson());
}
template<ApiModel M> [[nodiscard]] std::optional<JsonValue> jsonBody(const QList<M> &models)
{
    return FieldCodec<QList<M>>::write(models, WriteMode::Json);
}

// The body of an upload: one file part sent under the model's fixed field name, no text fields.
// Its text form shows an empty object and never the file.
template<class Self> struct MultipartUpload
{
    ApiFilePart file;

    [[nodiscard]] JsonObject toJson() const { return {}; }
    [[nodiscard]] QList<ApiFilePart> toFiles() const
    {
        return {filePartAs(
            file, QString::fromLatin1(Self::kField.data(), qsizetype(Self::kField.size())))};
    }
    [[nodiscard]] QString toString() const { return detail::namedText(Self::kName, JsonObject()); }
};

template<class T> struct AnswerDecoder
{
    static T decode(const ApiResponse &response, std::string_view operation)
    {
        // Learned from the answers of this type: the list of records read while parsing.
        static TapeListPlan plan;
        if (std::optional<T> read = decodeTape(response, &plan, [operation](TapeArg value) {
                return readFromTape<T>(value, operation);
            }))
            return std::move(*read);
        // Every codec copies the JSON it keeps into the default resource, so the answer's tree
        // can live in an arena that is dropped whole.
        AnswerArena arena(response);
        return decodeResponse(response, operation, arena.storage(), [operation](JsonArg value) {
            return FieldCodec<T>::read(value, operation);
        });
    }
};

// Plain text: the body as it came.
template<> struct AnswerDecoder<QString>
{
    static QString decode(const ApiResponse &response, std::string_view)
    {
        return responseText(response);
    }
};

// The base of every API class: it holds the transport and nothing else.
class ClientApi
{
public:
    explicit ClientApi(ApiTransportPtr transport)
        : m_transport(std::move(transport))
    {}

    [[nodiscard]] const ApiTransportPtr &transport() const { return m_transport; }

protected:
    // The request of an operation: its method, its path template filled with the segments
    // (already encoded by pathSegment) in order, the query, the body and the file parts.
    [[nodiscard]] static ApiRequest request(const ApiOperation &operation,
                                            std::initializer_list<QString> segments, ApiQuery query,
                                            std::optional<JsonValue> body,
                                            QList<ApiFilePart> files = {});

    template<class Answer>
    [[nodiscard]] QCoro::Task<Answer>
    call(const ApiOperation &operation, std::initializer_list<QString> segments = {},
         ApiQuery query = {}, std::optional<JsonValue> body = std::nullopt) const
    {
        return send<Answer>(m_transport, operation.operationId,
                            request(operation, segments, std::move(query), std::move(body)));
    }

    template<class Answer, class Upload>
    [[nodiscard]] QCoro::Task<Answer> upload(const ApiOperation &operation,
                                             std::initializer_list<QString> segments,
                                             const Upload &body) const
    {
        return send<Answer>(
            m_transport, operation.operationId,
            request(operation, segments, {}, JsonValue(body.toJson()), body.toFiles()));
    }

    // An event stream: the texts of its frames as they arrive, undecoded.
    [[nodiscard]] ApiStream openStream(const ApiOperation &operation,
                                       std::initializer_list<QString> segments = {},
                                       ApiQuery query = {},
                                       std::optional<JsonValue> body = std::nullopt) const;

private:
    template<class Answer>
    static QCoro::Task<Answer> send(ApiTransportPtr transport, std::string_view operation,
                                    ApiRequest request)
    {
        ApiResponse response = co_await transport->send(std::move(request));
        if constexpr (!std::is_void_v<Answer>)
            co_return AnswerDecoder<Answer>::decode(response, operation);
    }

    ApiTransportPtr m_transport;
};

} // namespace velto::api
