// The mapping of what the service or the network gave back to the core's error: failed answers,
// transport failures, the error body's readers and which errors are worth trying again. Pure;
// any thread.
#pragma once

#include "core/error.h"

#include "base/error.h"
#include "base/http_client.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// The text of an Offline error for a 403 that carries no answer of the service.
inline constexpr std::string_view kBlockedUpstream
    = "blocked before reaching the Velto server (403 without a Velto answer)";

// How the text of a Transient error for an answer past a size cap (a body, a stream's line or
// event) begins.
inline constexpr std::string_view kAnswerTooLarge = "answer too large";

// How the text of an Offline error begins when a write had gone out before the connection broke
// or the time ran out: the service may have done it.
inline constexpr std::string_view kNoAnswerAfterRequest = "no answer after the request went";
// How the text of an Offline error begins when a read had gone out before the connection broke
// or the time ran out: nothing was done, but the transport already sent it again where the
// connection let it, so it is not asked again on its own.
inline constexpr std::string_view kReadUnanswered = "no answer to the read after it went";

// How the text of a Transient error for a refused service certificate begins; then
// ": <host>: <fault>: <the library's words>", the fault one of kCertificateFaults.
inline constexpr std::string_view kCertificateRefused = "certificate refused";

// The service's certificate as a refused one names it, or none for any other error.
struct CertificateRefusal
{
    std::string host;
    std::string fault; // "untrusted", "expired" or "name"
};
[[nodiscard]] std::optional<CertificateRefusal> certificate_refusal(const CoreError &error);

// Maps a failed answer (status outside 2xx) to the core's error.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body);
// What a request asks of the service. A read (GET, HEAD, OPTIONS, TRACE) changes nothing there;
// a write that went out and got no answer may have been done.
enum class RequestKind { read, write };
[[nodiscard]] RequestKind request_kind_of(std::string_view method);

// Maps a failure of the HTTP client: Offline when the service could not be reached, the
// connection broke or timed out (for a write that had gone out, the text begins with
// kNoAnswerAfterRequest, for a read with kReadUnanswered); Transient otherwise. The text is the
// failure's description.
CoreError net_error_from_transport(const base::Error &error, RequestKind kind);
// Whether a transport failure is one of the connection kinds (refused, reset, aborted, not
// connected, broken pipe, timed out, unexpected end).
bool is_connection_failure(base::HttpFailure failure);
// The service's error code (a text "code") and message (the first text of "error", "message",
// "detail") from an error body, when it carries them.
std::optional<std::string> error_body_code(const std::vector<uint8_t> &body);
std::optional<std::string> error_body_message(const std::vector<uint8_t> &body);
// The standard reason phrase of a status, or "error".
std::string reason_or_error(uint16_t status);
// Offline and Transient but an answer too large (it would come again as large); Server 407, 408,
// 511; Internal "decode:…".
bool core_error_is_retryable(const CoreError &error);

} // namespace velto::core
