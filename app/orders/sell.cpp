/*
 * Turns a failed selling request into text for the user, and wraps a transport so that requests
 * carry an idempotency key. The wrapper changes just the headers and leaves the sending to the
 * inner transport.
 */
#include "orders/sell.h"

#include "api/exception.h"
#include "state/exports/gather.h"

#include <QUuid>

#include <boost/json.hpp>

namespace velto::orders {

namespace {

const QStringList kMessagePrefixes
    = {QStringLiteral("Unauthorized: "),  QStringLiteral("Forbidden: "),
       QStringLiteral("Not found: "),     QStringLiteral("Bad request: "),
       QStringLiteral("Conflict: "),      QStringLiteral("Service unavailable: "),
       QStringLiteral("Database error: ")};

} // namespace

// Goes from the most specific text to the least: a translated error code, fixed texts for some
// statuses, the service's own message, then a text by status.
QString sellErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const state::ExportTooLargeError &tooLarge) {
        return tooLarge.message(t);
    } catch (const api::ApiException &failure) {
        // A code without a translation is not an error; the checks below go on with the status and
        // message.
        if (failure.code()) {
            const QString key = QStringLiteral("errors.codes.") + *failure.code();
            if (t.exists(key)) {
                state::TranslateOptions options;
                if (failure.details()) {
                    if (const auto *vars = failure.details()->if_contains("vars");
                        vars && vars->is_object())
                        options.args = vars->get_object();
                }
                return t(key, options);
            }
        }
        const int status = failure.status();
        // Limited to failures without a code, so a coded 403 can still show the service's message
        // before the switch is reached.
        if (!failure.code() && status == 429)
            return t(QStringLiteral("errors.tooManyRequests"));
        if (!failure.code() && status == 403)
            return t(QStringLiteral("errors.unauthorized"));
        // A status below 1 is no HTTP status, so it reads as a network failure.
        if (status < 1)
            return t(QStringLiteral("errors.networkError"));
        QString message = failure.message();
        // Drops one leading prefix at most: "Conflict: Till closed" becomes "Till closed".
        for (const QString &prefix : kMessagePrefixes) {
            if (message.startsWith(prefix)) {
                message = message.mid(prefix.size());
                break;
            }
        }
        // A message that merely repeats the status, such as "HTTP 502", tells the user nothing and
        // gives way to the status texts.
        if (!message.isEmpty() && message != QStringLiteral("HTTP ") + QString::number(status))
            return message;
        switch (status) {
        case 401:
            return t(QStringLiteral("errors.sessionExpired"));
        case 403:
            return t(QStringLiteral("errors.unauthorized"));
        case 404:
            return t(QStringLiteral("errors.notFound"));
        case 409:
            return t(QStringLiteral("errors.conflict"));
        case 400:
        case 422:
            return t(QStringLiteral("errors.validation"));
        default:
            break;
        }
        if (status < 500)
            return failure.message();
        return t(QStringLiteral("errors.server"));
    } catch (...) {
    }
    // Reached with a null error and with exceptions of other types.
    return t(QStringLiteral("errors.unknown"));
}

QString mintIdempotencyKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

IdempotentTransport::IdempotentTransport(api::ApiTransportPtr inner, QString key)
    : m_inner(std::move(inner))
    , m_key(std::move(key))
{}

QCoro::Task<api::ApiResponse> IdempotentTransport::send(api::ApiRequest request)
{
    request.headers.insert(kIdempotencyHeader, m_key);
    return m_inner->send(std::move(request));
}

api::ApiStream IdempotentTransport::stream(api::ApiRequest request)
{
    request.headers.insert(kIdempotencyHeader, m_key);
    return m_inner->stream(std::move(request));
}

// The key stays fixed for the client's life, so a retry goes through the same client and a
// different write needs a new one.
std::shared_ptr<api::DashboardApi> apiWithIdempotencyKey(api::ApiTransportPtr transport,
                                                         const QString &key)
{
    return std::make_shared<api::DashboardApi>(
        std::make_shared<IdempotentTransport>(std::move(transport), key));
}

} // namespace velto::orders
