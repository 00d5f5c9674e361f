/*
 * Turns a failed request, held as an exception pointer, into one text for the user.
 * requestErrorText rethrows the pointer and tries its sources in a fixed order: the oversized
 * export's own message, clientFailureText, the translation of the failure's code, then
 * requestStatusText. The first source with something to say wins, so moving one changes what users
 * read. Details that do not belong on the screen go to the log through logOnce, whose record of
 * seen texts is shared by the whole process. logFailure stands apart: it only writes to the log.
 */
#include "state/errors/request_error.h"

#include "state/exports/gather.h"

#include "api/exception.h"
#include "api/held_write.h"

#include <QDateTime>
#include <QSet>

#include <boost/json/object.hpp>

#include <algorithm>
#include <mutex>

namespace velto::state {

namespace {

// At most one of these is cut from the front of a message, so "Conflict: Already there" shows as
// "Already there". The colon and the blank are part of the match.
const QStringList kMessagePrefixes
    = {QStringLiteral("Unauthorized: "),  QStringLiteral("Forbidden: "),
       QStringLiteral("Not found: "),     QStringLiteral("Bad request: "),
       QStringLiteral("Conflict: "),      QStringLiteral("Service unavailable: "),
       QStringLiteral("Database error: ")};

// A request's own path ("/tills/…/report", "PUT /menu-items/…") is no words for a user.
bool looksLikeRequestPath(const QString &message)
{
    static const QStringList verbs
        = {QStringLiteral("GET /"), QStringLiteral("POST /"), QStringLiteral("PUT /"),
           QStringLiteral("PATCH /"), QStringLiteral("DELETE /")};
    const QString text = message.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return true;
    // The slash is part of each verb's text, so a sentence that merely begins with "GET" is not
    // taken for a path.
    return std::any_of(verbs.begin(), verbs.end(),
                       [&text](const QString &verb) { return text.startsWith(verb); });
}

// The machine's wall clock: when the app asks again is the user's own time.
QString localClockText(std::chrono::system_clock::time_point at, const Translator &t)
{
    const qint64 ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const QTime time = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().time();
    // Hours 0 and 12 both leave a remainder of 0 and show as 12; hour 14 leaves 2, so 14:05:30
    // reads "02:05:30 PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const bool arabic = t.language() == QLatin1String("ar");
    const QString marker = time.hour() > 11
                               ? (arabic ? QStringLiteral(u"م") : QStringLiteral("PM"))
                               : (arabic ? QStringLiteral(u"ص") : QStringLiteral("AM"));
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(marker);
}

// Says `text` in the log under `what` the first time `seen` comes, for at most 256 of them.
void logOnce(const char *what, const QString &seen, const QByteArray &text)
{
    static QSet<QString> logged;
    static std::mutex mutex;
    // The lookup and the insert share one lock, so two threads that meet the same text at once
    // write it once. Both callers use the same set, so their texts count together towards the cap.
    std::lock_guard lock(mutex);
    if (logged.contains(seen) || logged.size() >= 256)
        return;
    logged.insert(seen);
    qWarning("velto: %s: %s", what, text.constData());
}

} // namespace

std::optional<QString> clientFailureText(const api::ApiException &failure, const Translator &t)
{
    if (failure.code() == QLatin1String(api::kApiCodeDecode)) {
        // What did not read is for the log, once; the user reads that this version cannot
        // read it.
        logOnce("an answer did not read", failure.message(), failure.what());
        return t(QStringLiteral("errors.unreadable"));
    }
    if (api::isAnswerTooLarge(failure)) {
        // The core's reason (which cap, how large) is for the log, once.
        const auto *reason = failure.details() ? failure.details()->if_contains("reason") : nullptr;
        // The reason counts only when it is a JSON string; without details, without that key or
        // with another type, the failure's message is logged instead.
        const QString why
            = reason && reason->is_string() ? QString::fromUtf8(
                  reason->get_string().data(), static_cast<qsizetype>(reason->get_string().size()))
                                            : failure.message();
        logOnce("an answer was too large to read", why, why.toUtf8());
        return t(QStringLiteral("errors.answerTooLarge"));
    }
    // Tested before the 429 below, because a held write can carry that status too and would then
    // read as if the app asked again by itself.
    if (api::heldWriteOf(failure) && failure.retryAt()) {
        TranslateOptions options;
        options.args["time"] = localClockText(*failure.retryAt(), t).toStdString();
        return t(QStringLiteral("errors.busyWrite"), options);
    }
    // A 429 without a retry time gets no text here and goes on to the code's translation or the
    // status texts.
    if (failure.status() == 429 && failure.retryAt()) {
        TranslateOptions options;
        options.args["time"] = localClockText(*failure.retryAt(), t).toStdString();
        return t(QStringLiteral("errors.busy"), options);
    }
    return std::nullopt;
}

QString requestStatusText(const api::ApiException &failure, const Translator &t)
{
    const int status = failure.status();
    // These two checks come before the message is read, so a 403 without a code reads as not
    // allowed whatever the service wrote. With a code, the message gets its chance below.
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
    // Tested after the prefix is gone, so "Not found: /tills/t1" is recognised as a path as well.
    if (looksLikeRequestPath(message))
        message.clear();
    // A bare "HTTP 409" says nothing beyond the status, so it falls through to the status's own
    // text.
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
    // Reached only by statuses without a text of their own. A 418 with "HTTP 418" still shows that
    // message, while a 5xx goes on to the server text.
    if (status < 500 && !failure.message().isEmpty() && !looksLikeRequestPath(failure.message()))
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
        if (const std::optional<QString> text = clientFailureText(failure, t))
            return *text;
        if (failure.code()) {
            const QString key = QStringLiteral("errors.codes.") + *failure.code();
            // A code without a translation is no dead end: the message and the status are tried
            // next.
            if (t.exists(key)) {
                TranslateOptions options;
                if (failure.details()) {
                    // The details' "vars" object fills the placeholders: {"name": "Front till"}
                    // turns "{{name}} is still open" into "Front till is still open".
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
            // The bytes are copied here, so the log line below does not depend on the exception's
            // own storage.
            why = e.what();
        } catch (...) {
            why = "a failure of no standard kind";
        }
    }
    qWarning("velto: %s: %s", what, why.constData());
}

} // namespace velto::state
