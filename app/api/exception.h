// The one failure type of the service client: thrown by transports for a failed call, by the
// answer decoders for an answer that does not decode, and by the offline transport for a write
// that cannot be made offline. Feature areas may derive their own kinds without adding fields.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace velto::api {

class ApiException : public std::exception
{
public:
    // status is 0 when no answer arrived and for failures raised while reading an answer.
    ApiException(int status, std::optional<QString> code, QString message,
                 std::optional<boost::json::object> details = std::nullopt);

    [[nodiscard]] int status() const noexcept { return m_status; }
    [[nodiscard]] const std::optional<QString> &code() const noexcept { return m_code; }
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const std::optional<boost::json::object> &details() const noexcept
    {
        return m_details;
    }

    // The wait a refusal's Retry-After asked for, counted from its answer.
    [[nodiscard]] const std::optional<std::chrono::seconds> &retryAfter() const noexcept
    {
        return m_retryAfter;
    }
    // When the app asks that read again (the transport chain names it from the wait).
    [[nodiscard]] const std::optional<std::chrono::system_clock::time_point> &
    retryAt() const noexcept
    {
        return m_retryAt;
    }
    // The same failure with the service's wait and the time the app asks again.
    [[nodiscard]] ApiException withRetry(std::optional<std::chrono::seconds> after,
                                         std::optional<std::chrono::system_clock::time_point> at
                                         = std::nullopt) const;

    // "ApiException(" status [" " code] "): " message
    [[nodiscard]] QString toString() const;
    // The text form in UTF-8.
    [[nodiscard]] const char *what() const noexcept override;

private:
    int m_status = 0;
    std::optional<QString> m_code;
    QString m_message;
    std::optional<boost::json::object> m_details;
    std::optional<std::chrono::seconds> m_retryAfter;
    std::optional<std::chrono::system_clock::time_point> m_retryAt;
    std::string m_what;
};

// The ApiException (or a kind derived from it) that failure holds, else nullptr. The pointer
// stays valid while failure is held.
[[nodiscard]] const ApiException *apiExceptionOf(const std::exception_ptr &failure) noexcept;

// Codes the client itself gives to failures.
inline constexpr const char *kApiCodeDecode = "decode";
inline constexpr const char *kApiCodeOffline = "offline";
inline constexpr const char *kApiCodeValidation = "validation";
// The request went out and no answer came: the service may have done it.
inline constexpr const char *kApiCodeOutcomeUnknown = "outcome_unknown";
// A service certificate refused ("certificate_untrusted", "_expired", "_name"); never offline.
inline constexpr const char *kApiCodeCertificatePrefix = "certificate_";
// The service's answer passed the client's size cap: it answered, this version cannot read it.
inline constexpr const char *kApiCodeAnswerTooLarge = "answer_too_large";
// A read went out and no answer came; the core's transport already sent it again where the
// connection let it.
inline constexpr const char *kApiCodeReadUnanswered = "read_unanswered";

// Whether the failure is a refused service certificate.
[[nodiscard]] bool isCertificateFault(const ApiException &failure);
// Whether the service's answer was too large to read: asking again brings it again as large.
[[nodiscard]] bool isAnswerTooLarge(const ApiException &failure);
// Whether a write with this failure may have been done by the service all the same.
[[nodiscard]] bool isOutcomeUnknown(const std::exception_ptr &failure);

} // namespace velto::api
