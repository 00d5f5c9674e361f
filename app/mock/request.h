// One request as a mock handler sees it: path parameters, query, body, files and headers, the
// acting persona and the shared mock state, with the access checks every handler uses. Checks
// and readers that refuse throw MockHttpError with the service's answer.
#pragma once

#include "api/exception.h"
#include "api/request.h"
#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/response.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace velto::mock {

// The state every mock request shares: the clock, the tables and the organisation a platform
// request acts on when it names none.
class MockContext
{
public:
    // seed: the demo data set the handlers read; a fresh one when none is given.
    explicit MockContext(MockClock clock = MockClock(),
                         std::optional<QString> defaultOrgId = std::nullopt,
                         std::shared_ptr<MockSeed> seed = nullptr);
    MockContext(const MockContext &) = delete;
    MockContext &operator=(const MockContext &) = delete;

    [[nodiscard]] MockClock &clock() { return m_clock; }
    [[nodiscard]] const MockClock &clock() const { return m_clock; }
    [[nodiscard]] MockDb &db() { return m_db; }
    [[nodiscard]] const QString &defaultOrgId() const { return m_defaultOrgId; }
    // The first answers of the writes sent with an idempotency key (onceByKey).
    [[nodiscard]] QMap<QString, MockResponse> &keyedAnswers() { return m_keyedAnswers; }

private:
    MockClock m_clock;
    MockDb m_db;
    QString m_defaultOrgId;
    QMap<QString, MockResponse> m_keyedAnswers;
};

class MockRequest
{
public:
    MockRequest(MockContext &context, Persona persona, QString method, QString path,
                QMap<QString, QString> pathParams, api::ApiQuery query,
                std::optional<boost::json::value> body, QList<api::ApiFilePart> files,
                api::ApiHeaders headers);

    [[nodiscard]] MockContext &context() const { return *m_context; }
    [[nodiscard]] MockDb &db() const { return m_context->db(); }
    [[nodiscard]] const QString &method() const { return m_method; }
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const QMap<QString, QString> &pathParams() const { return m_pathParams; }
    [[nodiscard]] const api::ApiQuery &query() const { return m_query; }
    [[nodiscard]] const std::optional<boost::json::value> &body() const { return m_body; }
    [[nodiscard]] const QList<api::ApiFilePart> &files() const { return m_files; }
    [[nodiscard]] const api::ApiHeaders &headers() const { return m_headers; }
    [[nodiscard]] Persona persona() const { return m_persona; }

    // The path parameter; a name the route lacks is a MockArgumentError.
    [[nodiscard]] QString param(const QString &name) const;
    // The first value of key; nullopt when absent or without values.
    [[nodiscard]] std::optional<QString> q(const QString &key) const;
    // 400 "Bad request: Query deserialize error: invalid digit found in string" when not an
    // integer.
    [[nodiscard]] std::optional<qint64> qInt(const QString &key) const;
    // true for "true" or "1", false for anything else.
    [[nodiscard]] std::optional<bool> qBool(const QString &key) const;
    // An ISO-8601 date-time in UTC; 400 "... input contains invalid characters" when unreadable.
    [[nodiscard]] std::optional<QDateTime> qDateTime(const QString &key) const;
    // The body when it is a JSON object; an empty object otherwise. A reference into the request,
    // so a pointer taken into it (if_contains) lives as long as the request.
    [[nodiscard]] const boost::json::object &json() const;
    // decode(json()); the codec's decode failures become 400 "Json deserialize error: " + message.
    template<typename Decode>
    [[nodiscard]] auto bodyAs(Decode &&decode) const
        -> decltype(decode(std::declval<const boost::json::object &>()))
    {
        try {
            return decode(json());
        } catch (const api::ApiException &e) {
            throw MockHttpError(
                MockResponse::badRequest(QStringLiteral("Json deserialize error: ") + e.message()));
        }
    }
    [[nodiscard]] std::optional<api::ApiFilePart> file(const QString &field) const;
    // "X-Branch-Id", else "x-branch-id".
    [[nodiscard]] std::optional<QString> branchHeader() const;
    // "Idempotency-Key", else "idempotency-key".
    [[nodiscard]] std::optional<QString> idempotencyKey() const;
    // The persona's organisation; the platform persona's comes from "X-Org-Id" or the default.
    [[nodiscard]] QString orgId() const;
    [[nodiscard]] QDateTime now() const { return m_context->clock().now(); }
    [[nodiscard]] qint64 nowMs() const { return m_context->clock().nowMs(); }

    void requireCap(std::string_view capability,
                    const std::optional<QString> &branchId = std::nullopt) const;
    void requireAnyCap(const std::vector<std::string_view> &capabilities,
                       const std::optional<QString> &branchId = std::nullopt) const;
    void requireBranch(const QString &branchId) const;
    void requireSameOrg(const std::optional<QString> &orgId) const;
    void requirePlatform() const;

    [[noreturn]] void fail(MockResponse response) const;
    [[noreturn]] void badRequest(const QString &message,
                                 const std::optional<QString> &code = std::nullopt) const;
    [[noreturn]] void notFound(const QString &what) const;
    [[noreturn]] void conflict(const QString &message,
                               const std::optional<QString> &code = std::nullopt) const;
    [[noreturn]] void unprocessable() const;

private:
    [[nodiscard]] std::optional<QString> header(const QString &name,
                                                const QString &lowerName) const;

    MockContext *m_context;
    Persona m_persona;
    QString m_method;
    QString m_path;
    QMap<QString, QString> m_pathParams;
    api::ApiQuery m_query;
    std::optional<boost::json::value> m_body;
    QList<api::ApiFilePart> m_files;
    api::ApiHeaders m_headers;
};

// A write sent again with the same idempotency key, by the same persona, to the same operation
// answers what its first success answered and runs nothing; one without a key, or whose first
// try was refused, runs.
template<class Run>
MockResponse onceByKey(const MockRequest &request, std::string_view operation, Run &&run)
{
    const std::optional<QString> key = request.idempotencyKey();
    if (!key || key->isEmpty())
        return run();
    const QString stored = QString::number(int(request.persona())) + u'|'
                           + QString::fromLatin1(operation.data(), qsizetype(operation.size()))
                           + u'|' + *key;
    QMap<QString, MockResponse> &answers = request.context().keyedAnswers();
    if (const auto found = answers.constFind(stored); found != answers.constEnd())
        return *found;
    MockResponse response = run();
    if (response.status >= 200 && response.status < 300)
        answers.insert(stored, response);
    return response;
}

// "realtime:" + the branch id, or "realtime:org" without a branch.
[[nodiscard]] QString realtimeChannel(const std::optional<QString> &branchId);
// The access rule of the organisation PATCH handlers (settings and brand appearance).
void requireOrgPatch(const MockRequest &request, const QString &orgId);

} // namespace velto::mock
