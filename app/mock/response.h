// The mock service's answers: a status, body bytes and headers, with constructors for the
// service's JSON answers and its error envelope, and the exception handlers throw to answer at
// once.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <exception>
#include <optional>
#include <string>

namespace velto::mock {

struct MockResponse
{
    int status = 200;
    QByteArray body;
    QMap<QString, QString> headers;

    // The body as UTF-8, malformed sequences replaced.
    [[nodiscard]] QString text() const { return QString::fromUtf8(body); }

    [[nodiscard]] static MockResponse json(int status, const boost::json::value &value);
    [[nodiscard]] static MockResponse ok(const boost::json::value &value)
    {
        return json(200, value);
    }
    [[nodiscard]] static MockResponse created(const boost::json::value &value)
    {
        return json(201, value);
    }
    [[nodiscard]] static MockResponse empty();
    // A CSV text.
    [[nodiscard]] static MockResponse text(const QString &text);
    [[nodiscard]] static MockResponse bytes(QByteArray bytes);

    // The service's error envelope: "error", then "code", "till", "retry_after_seconds" and
    // "vars", each only when given, in that order.
    [[nodiscard]] static MockResponse
    error(int status, const QString &message, const std::optional<QString> &code = std::nullopt,
          std::optional<qint64> retryAfterSeconds = std::nullopt,
          const std::optional<boost::json::object> &till = std::nullopt,
          const std::optional<boost::json::object> &vars = std::nullopt);
    // 400: "Bad request: " + message without a code; the bare message with one.
    [[nodiscard]] static MockResponse badRequest(const QString &message,
                                                 const std::optional<QString> &code = std::nullopt);
    [[nodiscard]] static MockResponse notFound(const QString &what);
    [[nodiscard]] static MockResponse conflict(const QString &message,
                                               const std::optional<QString> &code = std::nullopt);
    [[nodiscard]] static MockResponse forbidden(const QString &message);
    // 403 naming the capability's English label and its key.
    [[nodiscard]] static MockResponse denied(const QString &capability);
    [[nodiscard]] static MockResponse unprocessable();
};

// Thrown by handlers, request members and tables to answer at once with its response.
class MockHttpError : public std::exception
{
public:
    explicit MockHttpError(MockResponse response);
    [[nodiscard]] const MockResponse &response() const noexcept { return m_response; }
    // "MockHttpError(" status " " body text ")".
    [[nodiscard]] QString toString() const;
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    MockResponse m_response;
    std::string m_what;
};

// A programming error of a mock handler (a missing path parameter, an unknown operation id).
class MockArgumentError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// The UTF-8 JSON text of a value.
[[nodiscard]] QByteArray mockJsonBytes(const boost::json::value &value);
[[nodiscard]] boost::json::string jsonString(const QString &text);

} // namespace velto::mock
