/*
 * Builds a failure's text once, at construction, and sorts failures by status and code. The code
 * tests also require status 0, so a service answer with an error status never matches, whatever
 * its code says.
 */
#include "api/exception.h"

namespace velto::api {

// m_what must stay declared after the status, code and message, because toString() reads them
// while it is being initialized.
ApiException::ApiException(int status, std::optional<QString> code, QString message,
                           std::optional<boost::json::object> details)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_what(toString().toStdString())
{}

ApiException ApiException::withRetry(std::optional<std::chrono::seconds> after,
                                     std::optional<std::chrono::system_clock::time_point> at) const
{
    // Copying into the base type turns a derived kind such as HeldWriteException into a plain
    // ApiException.
    ApiException copy = *this;
    copy.m_retryAfter = after;
    copy.m_retryAt = at;
    return copy;
}

bool isCertificateFault(const ApiException &failure)
{
    return failure.status() == 0 && failure.code()
           && failure.code()->startsWith(QLatin1String(kApiCodeCertificatePrefix));
}

bool isAnswerTooLarge(const ApiException &failure)
{
    // An absent code compares unequal to any text, so it needs no check.
    return failure.status() == 0 && failure.code() == QLatin1String(kApiCodeAnswerTooLarge);
}

bool isOutcomeUnknown(const std::exception_ptr &failure)
{
    const ApiException *api = apiExceptionOf(failure);
    return api && api->status() == 0 && api->code() == QLatin1String(kApiCodeOutcomeUnknown);
}

QString ApiException::toString() const
{
    QString text = QStringLiteral("ApiException(") + QString::number(m_status);
    if (m_code)
        text += QLatin1Char(' ') + *m_code;
    text += QStringLiteral("): ") + m_message;
    return text;
}

const char *ApiException::what() const noexcept
{
    return m_what.c_str();
}

const ApiException *apiExceptionOf(const std::exception_ptr &failure) noexcept
{
    if (!failure)
        return nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &apiFailure) {
        // Catching by reference also matches derived kinds.
        return &apiFailure;
    } catch (...) {
        return nullptr;
    }
}

} // namespace velto::api
