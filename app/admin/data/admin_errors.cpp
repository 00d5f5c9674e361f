#include "admin/data/admin_errors.h"

#include "state/errors/request_error.h"

#include <boost/json/object.hpp>

namespace velto::admin {

namespace {

const char *const kPrefixes[]
    = {"Unauthorized: ", "Forbidden: ",           "Not found: ",     "Bad request: ",
       "Conflict: ",     "Service unavailable: ", "Database error: "};

bool looksEnglish(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

QString strippedMessage(const QString &message)
{
    const QString text = message.trimmed();
    // Trimming takes the prefix's own space off a message that is nothing but the prefix.
    const QString spaced = text + QLatin1Char(' ');
    for (const char *prefix : kPrefixes) {
        if (spaced.startsWith(QLatin1String(prefix)))
            return text.mid(qsizetype(qstrlen(prefix))).trimmed();
    }
    return text;
}

QString rawServerSentence(const api::ApiException &failure)
{
    if (failure.details()) {
        for (const char *member : {"error", "message"}) {
            if (const auto *value = failure.details()->if_contains(member);
                value && value->is_string())
                return QString::fromUtf8(value->get_string().data(),
                                         qsizetype(value->get_string().size()));
        }
    }
    return failure.message();
}

} // namespace

OrgFailure::OrgFailure(QString words, int status)
    : api::ApiException(status, std::nullopt, std::move(words))
{}

QString adminErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    const api::ApiException *failure = api::apiExceptionOf(error);
    if (!failure)
        return state::requestErrorText(error, t);
    if (dynamic_cast<const OrgFailure *>(failure))
        return failure->message();
    // Before the service's words: an answer that does not read, or a wait the service asked for,
    // is told in the app's words, never as the parser's or the raw status's English.
    if (const std::optional<QString> words = state::clientFailureText(*failure, t))
        return *words;
    if (failure->code() && t.exists(QStringLiteral("errors.codes.") + *failure->code()))
        return state::requestErrorText(error, t);
    if (!failure->code() && (failure->status() == 429 || failure->status() == 403))
        return state::requestStatusText(*failure, t);
    const QString message = strippedMessage(failure->message());
    if (!message.isEmpty() && !(t.language() == QLatin1String("ar") && looksEnglish(message)))
        return message;
    // The status words alone: the same failure without a message of its own.
    return state::requestStatusText(api::ApiException(failure->status(), failure->code(), {}), t);
}

std::optional<ProvisionConflict> provisionConflictTarget(const std::exception_ptr &error,
                                                         const state::Translator &t)
{
    const api::ApiException *failure = api::apiExceptionOf(error);
    if (!failure || failure->status() != 409)
        return std::nullopt;
    const QString sentence = rawServerSentence(*failure);
    const QString words = adminErrorText(error, t);
    if (sentence.contains(QLatin1String("slug"), Qt::CaseInsensitive))
        return ProvisionConflict{QStringLiteral("slug"), words, 0};
    if (sentence.contains(QLatin1String("email"), Qt::CaseInsensitive))
        return ProvisionConflict{QStringLiteral("email"), words, 2};
    return std::nullopt;
}

} // namespace velto::admin
