/*
 * Builds the mock service's answers and the exception that carries one out of a handler. JSON
 * answers are serialized to bytes in `json`, and the error constructors reach it through `error`,
 * which assembles the envelope. The constructors for single statuses differ mainly in the prefix
 * they put before the message. `MockHttpError` keeps the finished response along with a readable
 * text of it.
 */
#include "mock/response.h"

#include "mock/persona.h"

#include <boost/json/serialize.hpp>

namespace velto::mock {

namespace {

QMap<QString, QString> jsonHeaders()
{
    return {{QStringLiteral("content-type"), QStringLiteral("application/json")}};
}

} // namespace

QByteArray mockJsonBytes(const boost::json::value &value)
{
    const std::string text = boost::json::serialize(value);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

boost::json::string jsonString(const QString &text)
{
    // The length is passed along so that a NUL inside the text doesn't cut it short.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

MockResponse MockResponse::json(int status, const boost::json::value &value)
{
    return MockResponse{status, mockJsonBytes(value), jsonHeaders()};
}

MockResponse MockResponse::empty()
{
    return MockResponse{204, {}, {}};
}

MockResponse MockResponse::text(const QString &text)
{
    return MockResponse{
        200,
        text.toUtf8(),
        {{QStringLiteral("content-type"), QStringLiteral("text/csv; charset=utf-8")}}};
}

// The bytes go out unchanged under a JSON content type, so the caller must pass text that is
// already serialized.
MockResponse MockResponse::bytes(QByteArray bytes)
{
    return MockResponse{200, std::move(bytes), jsonHeaders()};
}

MockResponse MockResponse::error(int status, const QString &message,
                                 const std::optional<QString> &code,
                                 std::optional<qint64> retryAfterSeconds,
                                 const std::optional<boost::json::object> &till,
                                 const std::optional<boost::json::object> &vars)
{
    // The object keeps insertion order, so the order of these statements is the order of the keys
    // in the body.
    boost::json::object envelope;
    envelope["error"] = jsonString(message);
    if (code)
        envelope["code"] = jsonString(*code);
    if (till)
        envelope["till"] = *till;
    if (retryAfterSeconds)
        envelope["retry_after_seconds"] = *retryAfterSeconds;
    if (vars)
        envelope["vars"] = *vars;
    return json(status, envelope);
}

MockResponse MockResponse::badRequest(const QString &message, const std::optional<QString> &code)
{
    return code ? error(400, message, code) : error(400, QStringLiteral("Bad request: ") + message);
}

MockResponse MockResponse::notFound(const QString &what)
{
    return error(404, QStringLiteral("Not found: ") + what);
}

// As with `badRequest`, a code drops the prefix: "Busy" alone becomes "Conflict: Busy", but stays
// "Busy" when a code goes with it.
MockResponse MockResponse::conflict(const QString &message, const std::optional<QString> &code)
{
    return code ? error(409, message, code) : error(409, QStringLiteral("Conflict: ") + message);
}

MockResponse MockResponse::forbidden(const QString &message)
{
    return error(403, QStringLiteral("Forbidden: ") + message);
}

MockResponse MockResponse::denied(const QString &capability)
{
    const QByteArray key = capability.toUtf8();
    const MockCapability *row
        = mockCapability(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    // An unknown capability stands in for its own label, so a key `a.b` without a row ends the
    // message with "a.b (a.b)".
    const QString label = row ? QString::fromStdString(row->labelEn) : capability;
    return forbidden(QStringLiteral("You don't have permission to do this: ") + label
                     + QStringLiteral(" (") + capability + QStringLiteral(")"));
}

MockResponse MockResponse::unprocessable()
{
    return error(422, QStringLiteral("Json deserialize error: missing field"));
}

// `toString` reads `m_response`, so that member must stay declared before `m_what`. The text is
// stored because `what()` returns a pointer into it, which has to last as long as the exception.
MockHttpError::MockHttpError(MockResponse response)
    : m_response(std::move(response))
    , m_what(toString().toStdString())
{}

QString MockHttpError::toString() const
{
    return QStringLiteral("MockHttpError(") + QString::number(m_response.status) + QLatin1Char(' ')
           + m_response.text() + QLatin1Char(')');
}

} // namespace velto::mock
