#include "api/exception.h"

namespace velto::api {

ApiException::ApiException(int status, std::optional<QString> code, QString message,
                           std::optional<boost::json::object> details)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_what(toString().toStdString())
{}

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
        return &apiFailure;
    } catch (...) {
        return nullptr;
    }
}

} // namespace velto::api
