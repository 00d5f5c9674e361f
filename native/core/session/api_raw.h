// Raw request execution: the app's requests built with the session's token and the active
// scope, sent on the normal client with one renewal of an expired staff token before and one
// after a 401 "TOKEN_EXPIRED", and answered as a reply or a failure whose message is already in
// the user's language. The builder and the failure builders serve the event-stream relay too.
// Any thread; nothing here holds a lock across a wait.
#pragma once

#include "core/error.h"
#include "core/net/client.h"

#include "base/async_sync.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto::core {

class Core;

struct ActiveScope
{
    std::optional<std::string> org_id;
    std::optional<std::string> branch_id;
    bool operator==(const ActiveScope &) const = default;
};

// In wire order.
enum class ApiFailureKind {
    offline,
    blocked_upstream,
    unauthenticated,
    forbidden,
    validation,
    server,
    transient,
    internal
};

struct ApiFailure
{
    uint16_t status = 0; // 0 when no HTTP status applies
    std::optional<std::string> code;
    std::string message; // for the user, in their language
    ApiFailureKind kind = ApiFailureKind::internal;
    std::optional<std::string> detail;
    // The seconds a refusal's Retry-After asked to wait before the same request again.
    std::optional<uint32_t> retry_after_secs;
    bool operator==(const ApiFailure &) const = default;
};

// The client's own codes of a failure that is not the service's refusal: the request went out
// and no answer came (the service may have done it), an answer too large to read, and a service
// certificate refused for being untrusted, expired or another name's.
inline constexpr const char *kCodeOutcomeUnknown = "outcome_unknown";
// An answer past the client's size cap: the service answered, this version does not read it.
inline constexpr const char *kCodeAnswerTooLarge = "answer_too_large";
// A read that went out and got no answer: the transport sent it twice where the connection let
// it, so the app does not ask it again on its own (that made four).
inline constexpr const char *kCodeReadUnanswered = "read_unanswered";
inline constexpr const char *kCodeCertificatePrefix = "certificate_";

// One attempt: a 2xx answer, another status with the body as text, or no usable answer.
struct ErrorAnswer
{
    uint16_t status = 0;
    std::string text;
    std::optional<uint32_t> retry_after_secs; // from the answer's Retry-After
};

// The seconds a Retry-After value asks for (delta seconds, or an HTTP date against now), held
// to one hour; none when it does not read.
[[nodiscard]] std::optional<uint32_t> retry_after_seconds(std::string_view value,
                                                          int64_t now_epoch_seconds);
using RawOutcome = std::variant<RawAnswer, ErrorAnswer, CoreError>;

enum class FailureText {
    session_expired,
    network,
    no_permission,
    not_found,
    conflict,
    check_fields,
    server_error,
    too_many_requests,
    answer_too_large,
    unexpected,
    outcome_unknown,
    certificate
};

// Builds the HTTP request: method token upper-cased, URL from the base URL and path, the query
// form-encoded, the app's headers checked (hop and credential headers dropped), the scope's
// X-Org-Id and X-Branch-Id unless the app set them, the bearer token, Accept, and the body.
// Invalid (method, path, headers or files) when the request cannot be built.
CoreResult<base::HttpRequest> api_raw_build(const NetClient &net, const RawRequest &request,
                                            const std::optional<std::string> &token,
                                            const std::optional<ActiveScope> &scope,
                                            const std::optional<std::string> &accept);

// One attempt with the given token on the normal client.
[[nodiscard]] base::Task<RawOutcome> api_raw_execute(Core &core, RawRequest request,
                                                     std::optional<std::string> token);
// The app's request with token renewal; a failure is already translated and was passed to the
// core's refusal note.
[[nodiscard]] base::Task<tl::expected<RawAnswer, ApiFailure>> api_raw_request(Core &core,
                                                                              RawRequest request);

// The event stream of a request: built with Accept "text/event-stream" on the streaming client
// and relayed through the handlers until it ends, a handler answers false or `cancel` fires (the
// connection is then closed at once). A failure is answered (translated); a stream that ended,
// was stopped or was cancelled answers none. The token is never renewed here.
[[nodiscard]] base::Task<std::optional<ApiFailure>>
api_stream_relay(Core &core, RawRequest request, StreamHandlers handlers, base::CancelToken cancel);

ApiFailure api_failure_from_error(const std::string &locale, const CoreError &error);
ApiFailure api_failure_from_response(const std::string &locale, uint16_t status,
                                     const std::string &body);
std::string fallback_failure_text(const std::string &locale, FailureText text);

} // namespace velto::core
