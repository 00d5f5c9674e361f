#include "state/errors/request_error.h"

#include "state/exports/gather.h"

#include "api/exception.h"

#include <boost/json/object.hpp>

namespace velto::state {

namespace {

const QStringList kMessagePrefixes
    = {QStringLiteral("Unauthorized: "),  QStringLiteral("Forbidden: "),
       QStringLiteral("Not found: "),     QStringLiteral("Bad request: "),
       QStringLiteral("Conflict: "),      QStringLiteral("Service unavailable: "),
       QStringLiteral("Database error: ")};

} // namespace

QString requestStatusText(const api::ApiException &failure, const Translator &t)
{
    const int status = failure.status();
    if (!failure.code() && status == 429)
        return t(QStringLiteral("errors.tooManyRequests"));
    if (!failure.code() && status == 403)
        return t(QStringLiteral("errors.unauthorized"));
    if (status < 1)
        return t(QStringLiteral("errors.networkError"));
    QString message = failure.message();
    for (const QString &prefix : kMessagePrefixes) {
        if (message.startsWith(prefix)) {
            message = message.mid(prefix.size());
            break;
        }
    }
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
    if (status < 500 && !failure.message().isEmpty())
        return failure.message();
    if (status < 500)
        return t(QStringLiteral("errors.unknown"));
    return t(QStringLiteral("errors.server"));
}

QString requestErrorText(const std::exception_ptr &error, const Translator &t)
{
    const auto unknown = [&t] { return t(QStringLiteral("errors.unknown")); };
    if (!error)
        return unknown();
    try {
        std::rethrow_exception(error);
    } catch (const ExportTooLargeError &tooLarge) {
        return tooLarge.message(t);
    } catch (const api::ApiException &failure) {
        if (failure.code()) {
            const QString key = QStringLiteral("errors.codes.") + *failure.code();
            if (t.exists(key)) {
                TranslateOptions options;
                if (failure.details()) {
                    if (const auto *vars = failure.details()->if_contains("vars");
                        vars && vars->is_object())
                        options.args = vars->get_object();
                }
                return t(key, options);
            }
        }
        return requestStatusText(failure, t);
    } catch (...) {
        return unknown(); // a local fault: the service said nothing to show
    }
}

void logFailure(const char *what, const std::exception_ptr &error)
{
    QByteArray why = "no failure";
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            why = e.what();
        } catch (...) {
            why = "a failure of no standard kind";
        }
    }
    qWarning("velto: %s: %s", what, why.constData());
}

} // namespace velto::state
