/*
 * Turns an answer's status and body, or a failure of the HTTP client, into one CoreError whose
 * kind tells the caller how to react. Both routes carry details in the error's text: fixed
 * prefixes mark a refused certificate, an oversized answer and a request that went unanswered.
 * Functions further down read those prefixes back, so writer and reader must change together. Body
 * parsing is lenient, since a proxy or portal may answer with something that is not JSON; such a
 * body counts as one without a code or message. Nothing here keeps state between calls.
 */
#include "core/net/errors.h"

#include <boost/json.hpp>

#include <algorithm>
#include <iterator>

namespace velto::core {

namespace {

// Parses the body as one whole JSON value. An empty body, an HTML page or text after the value
// sets the error code and gives none, so no exception for malformed input reaches the callers.
std::optional<boost::json::value> net_parse_json(const std::vector<uint8_t> &body)
{
    boost::json::error_code ec;
    auto v = boost::json::parse(
        boost::json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    if (ec)
        return std::nullopt;
    return v;
}

// Gives a member only when the document is an object and the member is a string; an absent, null
// or numeric one reads as none. An empty string still counts as present. The text is copied out,
// so it outlives the parsed document.
std::optional<std::string> net_text_member(const std::optional<boost::json::value> &v,
                                           const char *key)
{
    if (!v || !v->is_object())
        return std::nullopt;
    const auto *member = v->get_object().if_contains(key);
    if (!member || !member->is_string())
        return std::nullopt;
    return std::string(member->get_string());
}

} // namespace

std::optional<std::string> error_body_code(const std::vector<uint8_t> &body)
{
    return net_text_member(net_parse_json(body), "code");
}

// The keys are tried in order and one of the wrong kind is passed over:
// {"error":5,"detail":"closed"} gives "closed".
std::optional<std::string> error_body_message(const std::vector<uint8_t> &body)
{
    const auto v = net_parse_json(body);
    for (const char *key : {"error", "message", "detail"})
        if (auto text = net_text_member(v, key))
            return text;
    return std::nullopt;
}

// Also serves as the message of last resort in net_error_from_response, so it answers for every
// status; one without a case, such as 599, gives "error".
std::string reason_or_error(uint16_t status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 418:
        return "I'm a teapot";
    case 421:
        return "Misdirected Request";
    case 422:
        return "Unprocessable Entity";
    case 423:
        return "Locked";
    case 424:
        return "Failed Dependency";
    case 425:
        return "Too Early";
    case 426:
        return "Upgrade Required";
    case 428:
        return "Precondition Required";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 451:
        return "Unavailable For Legal Reasons";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    case 506:
        return "Variant Also Negotiates";
    case 507:
        return "Insufficient Storage";
    case 508:
        return "Loop Detected";
    case 510:
        return "Not Extended";
    case 511:
        return "Network Authentication Required";
    default:
        return "error";
    }
}

namespace {

// Exact, case-sensitive match; N is deduced from the array, so a list can grow without a count to
// update.
template<std::size_t N> bool net_code_in(std::string_view code, const std::string_view (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Codes that become Auth when they come with 401 and Forbidden with any other status below 500. A
// code left out of both lists still reaches the caller, but as a Server error with the raw body
// for its text.
constexpr std::string_view kAccessRefusals[] = {"SULVANE_OFF",
                                                "TILL_ONLY",
                                                "OWNER_ONLY",
                                                "TOKEN_EXPIRED",
                                                "ORG_SUSPENDED",
                                                "DEVICE_REVOKED",
                                                "STAFF_APP_ONLY",
                                                "NO_TILL_SESSION",
                                                "EMPLOYEE_INACTIVE",
                                                "PRIVACY_NOT_ACCEPTED",
                                                "MANAGER_ACCOUNT_NEEDED"};
// Codes whose Server error carries the readable message instead of the raw body. Moving a code out
// of this list changes what its callers find in the text.
constexpr std::string_view kDecisionAndRosterRules[] = {"OWN_DECISION",
                                                        "FLAG_HANDLED",
                                                        "PERIOD_CLOSED",
                                                        "ALREADY_DECIDED",
                                                        "REASON_REQUIRED",
                                                        "OVERLAPPING_REQUEST",
                                                        "REQUEST_ALREADY_DECIDED",
                                                        "FLAG_COVER_CONFIRM_OR_REJECT",
                                                        "SWAP_STALE",
                                                        "SHIFT_EMPTY",
                                                        "SWAP_EXISTS",
                                                        "NOT_ROSTERED",
                                                        "SWAP_STARTED",
                                                        "SHIFT_STARTED",
                                                        "SHIFT_INACTIVE",
                                                        "SHIFTS_OVERLAP",
                                                        "ALREADY_CLAIMED",
                                                        "SHIFT_NOT_ON_DAY",
                                                        "ALREADY_ROSTERED",
                                                        "SUGGESTION_STALE",
                                                        "NO_PENDING_CLAIM",
                                                        "SHIFT_DAYS_IN_USE",
                                                        "SWAP_OTHER_BRANCH",
                                                        "SHIFT_OTHER_BRANCH",
                                                        "WEEK_NOT_PUBLISHED",
                                                        "CLAIM_ALREADY_DECIDED",
                                                        "EMPLOYEE_NOT_AT_BRANCH"};

} // namespace

// The order of the checks decides the result: first 5xx, then a text "code" in the body, then the
// bare status. So a 422 with "SHIFT_EMPTY" becomes a Server error, while a 422 without a code
// becomes Invalid.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body)
{
    // Parsed once and shared by the code, the message and the retry time below.
    const auto v = net_parse_json(body);
    const auto code = net_text_member(v, "code");
    // Kept apart from the fallback in `message`, because the 401 and 403 branches must know
    // whether the body itself said anything.
    std::optional<std::string> body_message;
    for (const char *key : {"error", "message", "detail"})
        if ((body_message = net_text_member(v, key)))
            break;
    const std::string message = body_message.value_or(reason_or_error(status));
    // The service failed whatever it says: a queued command waits and is tried again. The code
    // stays in the text for the log.
    if (status >= 500)
        return CoreError::transient(code ? *code + ": " + message : message);
    // From here the status is below 500, and every path in this block returns.
    if (code) {
        if (*code == "PAYMENT_METHOD_UNAVAILABLE")
            return CoreError::invalid("payment_method", "payment method not available here");
        // The error's text is the bare number of seconds, not a sentence. A "retry_after_seconds"
        // of 30 gives "30"; a missing, negative, fractional or textual one, as well as 0 or 1,
        // gives "1".
        if (status == 429 && *code == "PIN_THROTTLED") {
            std::string seconds = "1";
            if (v && v->is_object()) {
                // The parser stores a whole number as int64 where it fits and as uint64 only above
                // that range, hence the two kinds tested.
                const auto *retry = v->get_object().if_contains("retry_after_seconds");
                if (retry && retry->is_int64() && retry->get_int64() >= 2)
                    seconds = std::to_string(retry->get_int64());
                else if (retry && retry->is_uint64())
                    seconds = std::to_string(retry->get_uint64());
            }
            return CoreError::server(status, *code, seconds);
        }
        // The code itself is the Auth text, whereas Forbidden takes the code and the body's
        // message. Without a message that text is empty rather than the reason phrase.
        if (net_code_in(*code, kAccessRefusals)) {
            if (status == 401)
                return CoreError::auth(*code);
            return CoreError::forbidden(*code, body_message.value_or(std::string()));
        }
        if (net_code_in(*code, kDecisionAndRosterRules))
            return CoreError::server(status, *code, message);
        // Any other code keeps the whole body, so the caller can read its further fields.
        return CoreError::server(status, *code, std::string(body.begin(), body.end()));
    }
    // No text code from here on. An empty 422 body gives Invalid with "Unprocessable Entity".
    if (status == 400 || status == 422)
        return CoreError::invalid(std::string(), message);
    // Only a 401 whose body carries a message counts as the service's own refusal. A portal's HTML
    // page does not parse, leaves body_message empty and is reported as Offline, not as a failed
    // sign-in.
    if (status == 401) {
        if (body_message)
            return CoreError::auth(*body_message);
        return CoreError::offline(
            "captive portal or proxy returned 401 without a backend error body: "
            + reason_or_error(status));
    }
    // Same distinction as for 401. The Offline text below matches kBlockedUpstream in the header
    // word for word, and the two have to stay equal for a comparison against it to work.
    if (status == 403) {
        if (body_message)
            return CoreError::forbidden("api", *body_message);
        return CoreError::offline(
            "blocked before reaching the Velto server (403 without a Velto answer)");
    }
    // With no code in the body the reason phrase takes its place: a 404 with {"error":"no such
    // till"} gives "Not Found" as code and "no such till" as message.
    if (status < 500)
        return CoreError::server(status, reason_or_error(status), message);
    return CoreError::transient(message);
}

namespace {

// These words end up in CertificateRefusal::fault, so they are part of what callers compare
// against. A value outside the enumeration also reads as "untrusted".
std::string_view net_certificate_fault_word(base::CertificateFault fault)
{
    switch (fault) {
    case base::CertificateFault::Expired:
        return "expired";
    case base::CertificateFault::OtherName:
        return "name";
    case base::CertificateFault::Untrusted:
        break;
    }
    return "untrusted";
}

} // namespace

// Undoes the text that net_error_from_transport builds. "certificate refused: pos.example:
// expired: handshake failed" gives host "pos.example" and fault "expired"; the library's words are
// dropped.
std::optional<CertificateRefusal> certificate_refusal(const CoreError &error)
{
    if (!error.is_transient())
        return std::nullopt;
    std::string_view text = error.message();
    // The separator is required too, so a longer word that merely begins like the prefix does not
    // match.
    if (!text.starts_with(kCertificateRefused)
        || !text.substr(kCertificateRefused.size()).starts_with(": "))
        return std::nullopt;
    text.remove_prefix(kCertificateRefused.size() + 2);
    // A text with no separator after the host has no fault to read and gives none.
    const std::size_t host_end = text.find(": ");
    if (host_end == std::string_view::npos)
        return std::nullopt;
    CertificateRefusal refusal{std::string(text.substr(0, host_end)), {}};
    text.remove_prefix(host_end + 2);
    // If no further ": " follows, find gives npos and the whole rest is the fault.
    refusal.fault = std::string(text.substr(0, text.find(": ")));
    return refusal;
}

RequestKind request_kind_of(std::string_view method)
{
    return base::http_method_only_reads(method) ? RequestKind::read : RequestKind::write;
}

// The certificate test comes first because its host and fault would be lost in the plain Transient
// at the end. Among the connection failures, those where the request had gone out come before the
// general one, which would otherwise swallow them.
CoreError net_error_from_transport(const base::Error &error, RequestKind kind)
{
    const auto failure = base::http_failure(error);
    // A certificate the client will not trust is no sign of being offline: the service (or
    // whatever answers in its place) was reached and refused.
    if (const auto refused = base::http_refused_certificate(error))
        return CoreError::transient(std::string(kCertificateRefused) + ": " + refused->host + ": "
                                    + std::string(net_certificate_fault_word(refused->fault)) + ": "
                                    + error.message());
    // A read that went unanswered did nothing at the service: it failed as any lost connection.
    if (failure && is_connection_failure(*failure) && kind == RequestKind::write
        && base::http_request_went(error))
        return CoreError::offline(std::string(kNoAnswerAfterRequest) + ": " + error.message());
    // Only reads get here with a request that went out, as writes returned just above.
    if (failure && is_connection_failure(*failure) && base::http_request_went(error))
        return CoreError::offline(std::string(kReadUnanswered) + ": " + error.message());
    // The request never went out, so the text has no prefix and a write cannot have been done.
    if (failure && is_connection_failure(*failure))
        return CoreError::offline(error.message());
    // core_error_is_retryable looks for this prefix to rule out another try.
    if (failure == base::HttpFailure::TooLarge)
        return CoreError::transient(std::string(kAnswerTooLarge) + ": " + error.message());
    // Building the request, an oversized answer or a cancelled transfer: the service was
    // reached or never tried, so being offline is not the cause.
    return CoreError::transient(error.message());
}

// No default case, so a compiler that checks enum switches can point out a new failure kind that
// has not been sorted here.
bool is_connection_failure(base::HttpFailure failure)
{
    switch (failure) {
    case base::HttpFailure::Connect:
    case base::HttpFailure::Send:
    case base::HttpFailure::Receive:
    case base::HttpFailure::Timeout:
    case base::HttpFailure::Idle:
        return true;
    case base::HttpFailure::Build:
    case base::HttpFailure::TooLarge:
    case base::HttpFailure::Cancelled:
    case base::HttpFailure::Certificate:
        break;
    }
    return false;
}

// Decides from kind, status and text prefix alone. A refused certificate is Transient and
// therefore retryable, while a 429 is not, with or without a code.
bool core_error_is_retryable(const CoreError &error)
{
    switch (error.kind()) {
    case CoreError::Kind::offline:
        return true;
    case CoreError::Kind::server:
        // 407 and 511 come from a proxy or the network in between, and 408 says the request did
        // not arrive in time; none is a verdict on the request itself.
        return error.status() == 407 || error.status() == 408 || error.status() == 511;
    case CoreError::Kind::internal:
        // Searching backwards from position 0 can match only at the start, so "decode:" later in
        // the text does not count.
        return error.message().rfind("decode:", 0) == 0;
    case CoreError::Kind::transient:
        // The same answer would come again, as large: asking again only downloads it again.
        return !error.message().starts_with(kAnswerTooLarge);
    case CoreError::Kind::auth:
    case CoreError::Kind::forbidden:
    case CoreError::Kind::invalid:
        break;
    }
    return false;
}

} // namespace velto::core
