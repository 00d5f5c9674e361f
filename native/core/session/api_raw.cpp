/*
 * Sends the app's own HTTP requests through the core's net client and turns what comes back into
 * an answer or an ApiFailure worded in the app's locale. A one-shot request and an event stream
 * share api_raw_build, which checks the app's headers and adds the scope, token and body. A
 * one-shot request may renew the token and be sent a second time; a stream is opened once and
 * raced against its cancel token. Failures without an answer are worded from a CoreError, refusals
 * from their status and body, and both fall back to one table of English and Arabic texts.
 */
#include "core/session/api_raw.h"

#include "core/i18n/translate.h"
#include "core/net/clock.h"
#include "core/net/errors.h"
#include "core/session/core.h"

#include "base/text_utf8.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <boost/json.hpp>

namespace velto::core {

namespace {

bool raw_is_tchar(char c)
{
    // The cast comes first because std::isalnum is undefined for a negative char. Bytes from 0x80
    // up are turned away before it, so a C locale with accented letters cannot widen the set.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80)
        return false;
    if (std::isalnum(u))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool raw_is_token(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is tested by itself: an empty method, header
    // name or parameter name is no token.
    return !text.empty() && std::all_of(text.begin(), text.end(), raw_is_tchar);
}

std::string raw_ascii_lower(std::string_view text)
{
    // Only A to Z change; other bytes, UTF-8 included, stay as they are, and the C locale plays no
    // part.
    std::string out(text);
    for (auto &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string raw_ascii_upper(std::string_view text)
{
    // The same for a to z: with the trim in api_raw_build, " get " is sent as "GET".
    std::string out(text);
    for (auto &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view raw_trim(std::string_view text)
{
    return base::trim_white_space(text);
}

bool raw_app_has(const RawRequest &request, std::string_view lower_name)
{
    // lower_name must already be lower case, since only the app's side is folded here. A match
    // means the app set the header itself, and api_raw_build then adds no default of its own.
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [lower_name](const TextPair &p) {
                           return raw_ascii_lower(raw_trim(p.first)) == lower_name;
                       });
}

// type "/" subtype, then any "; name=value" parameters (a value may be quoted).
bool raw_is_media_type(std::string_view text)
{
    text = raw_trim(text);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    // The type is checked before the subtype is cut out, and the order matters: with a ';' ahead
    // of the '/', the length semicolon - slash - 1 would wrap. Such a text fails the token test
    // first, because ';' is no token character.
    const auto semicolon = text.find(';');
    if (!raw_is_token(text.substr(0, slash)))
        return false;
    std::string_view subtype
        = text.substr(slash + 1, semicolon == std::string_view::npos ? std::string_view::npos
                                                                     : semicolon - slash - 1);
    // Blanks before the ';' are allowed, so "text/plain ; charset=utf-8" leaves the subtype
    // "plain".
    while (!subtype.empty() && (subtype.back() == ' ' || subtype.back() == '\t'))
        subtype.remove_suffix(1);
    if (!raw_is_token(subtype))
        return false;
    std::string_view rest
        = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon);
    // Each round starts at a ';' and takes one parameter. For "; a=1; b=2" the first round leaves
    // "; b=2" and the second leaves nothing. A ';' with no name=value after it, as in
    // "text/plain;", is refused.
    while (!rest.empty()) {
        rest.remove_prefix(1); // ';'
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos || !raw_is_token(rest.substr(0, eq)))
            return false;
        rest.remove_prefix(eq + 1);
        // A quoted value may hold characters that are not token characters, a ';' among them, so
        // its end is the next quote and not the next ';'. A quote that never closes refuses the
        // whole text.
        if (!rest.empty() && rest.front() == '"') {
            const auto close = rest.find('"', 1);
            if (close == std::string_view::npos)
                return false;
            rest.remove_prefix(close + 1);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
        } else {
            const auto end = rest.find(';');
            std::string_view value = rest.substr(0, end);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            if (!raw_is_token(value))
                return false;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
        // Matters after a quoted value: in a="x"y the y is neither the end nor a new parameter. It
        // also keeps the promise that the next round can drop its first character as the ';'.
        if (!rest.empty() && rest.front() != ';')
            return false;
    }
    return true;
}

bool raw_value_allowed(std::string_view value)
{
    // Tab (9) and bytes above 127 pass; the other control characters do not. Carriage return and
    // line feed are among those refused, as they would end the header and begin another line of
    // the request.
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u <= 8) || (u >= 10 && u <= 31) || u == 127;
    });
}

// Rows are indexed by the numeric value of FailureText, columns by language: 0 English, 1 Arabic.
// The row order must therefore follow the enum, and a new enum value needs its row here, or
// fallback_failure_text reads past the end or shows another text.
constexpr std::array<std::array<std::string_view, 2>, 12> kFallbackTexts{{
    {"Your session has expired. Please sign in again.", "انتهت جلستك. الرجاء تسجيل الدخول مجدداً."},
    {"Network error — please check your connection.", "خطأ في الشبكة — يرجى التحقق من الاتصال."},
    {"You don't have permission to perform this action.", "ليس لديك صلاحية لتنفيذ هذا الإجراء."},
    {"Not found.", "غير موجود."},
    {"This action conflicts with the current state.", "هذا الإجراء يتعارض مع الحالة الحالية."},
    {"Please check the highlighted fields.", "يرجى مراجعة الحقول المظللة."},
    {"Server error — please try again later.", "خطأ في الخادم — حاول مرة أخرى لاحقاً."},
    {"Too many requests just now. Try again in a moment.",
     "طلبات كثيرة في الوقت الحالي. حاول مرة أخرى بعد لحظات."},
    {"The service's answer was too large for this version to read.",
     "رد الخدمة أكبر مما يقرؤه هذا الإصدار."},
    {"An unexpected error occurred.", "حدث خطأ غير متوقع."},
    {"No answer came after this was sent: it may have been recorded. Check before trying again.",
     "لم يصل رد بعد الإرسال: ربما سُجّل. تحقّق قبل المحاولة مرة أخرى."},
    {"The service's certificate is not trusted.", "شهادة الخدمة غير موثوقة."},
}};

// An Auth text shaped like an error code: a capital letter, then capitals, digits or "_".
bool raw_is_code_shaped(std::string_view text)
{
    // "TOKEN_EXPIRED" passes, "Token expired" does not. The first character is tested apart so
    // that an empty text, or one starting with a digit or "_", is no code.
    if (text.empty() || text.front() < 'A' || text.front() > 'Z')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

ApiFailureKind raw_kind_of(CoreError::Kind kind)
{
    // There is no default label: internal breaks out to the return at the end. blocked_upstream
    // has no CoreError kind of its own, so both failure builders set it themselves after
    // recognising the message.
    switch (kind) {
    case CoreError::Kind::offline:
        return ApiFailureKind::offline;
    case CoreError::Kind::auth:
        return ApiFailureKind::unauthenticated;
    case CoreError::Kind::forbidden:
        return ApiFailureKind::forbidden;
    case CoreError::Kind::invalid:
        return ApiFailureKind::validation;
    case CoreError::Kind::server:
        return ApiFailureKind::server;
    case CoreError::Kind::transient:
        return ApiFailureKind::transient;
    case CoreError::Kind::internal:
        break;
    }
    return ApiFailureKind::internal;
}

std::string raw_body_text(const std::vector<uint8_t> &body)
{
    // The body is arbitrary bytes, while the failure carries it as text, so it is made valid UTF-8
    // before anything reads or shows it.
    return base::to_valid_utf8(
        std::string_view(reinterpret_cast<const char *>(body.data()), body.size()));
}

ApiFailure api_failure_of_refusal(const std::string &locale, const ErrorAnswer &refused)
{
    // api_failure_from_response sees only the status and the body, so the wait taken from the
    // answer's headers is put on afterwards.
    ApiFailure failure = api_failure_from_response(locale, refused.status, refused.text);
    failure.retry_after_secs = refused.retry_after_secs;
    return failure;
}

// The app places a refused certificate's host in its own words.
std::string raw_certificate_detail(const CertificateRefusal &refusal)
{
    // Gives {"vars":{"host":"..."}}. Building it as JSON escapes whatever characters the host
    // holds.
    boost::json::object vars;
    vars["host"] = refusal.host;
    boost::json::object detail;
    detail["vars"] = std::move(vars);
    return boost::json::serialize(detail);
}

// The core's own reason for a failure it names by its code, for the app's log.
std::string raw_reason_detail(std::string_view reason)
{
    boost::json::object detail;
    detail["reason"] = reason;
    return boost::json::serialize(detail);
}

} // namespace

std::string fallback_failure_text(const std::string &locale, FailureText text)
{
    return std::string(
        kFallbackTexts[static_cast<std::size_t>(text)][is_arabic_locale(locale) ? 1 : 0]);
}

CoreResult<base::HttpRequest> api_raw_build(const NetClient &net, const RawRequest &request,
                                            const std::optional<std::string> &token,
                                            const std::optional<ActiveScope> &scope,
                                            const std::optional<std::string> &accept)
{
    // The method is trimmed and upper-cased before the test, so the error quotes the app's own
    // spelling while the request carries the cleaned one.
    const std::string method = raw_ascii_upper(raw_trim(request.method));
    if (!raw_is_token(method))
        return tl::unexpected(
            CoreError::invalid("method", "not an HTTP method: " + request.method));
    auto url = net.url_of(request.path, request.query);
    if (!url)
        return tl::unexpected(url.error());
    base::HttpRequest http;
    http.method = method;
    http.url = std::move(*url);
    // Decides below whether the app's Content-Type is kept. A multipart type has to name the
    // boundary between the encoded parts, and the app hands over parts, not an encoded body.
    const bool multipart = std::holds_alternative<MultipartBody>(request.body);
    for (const auto &[raw_name, value] : request.headers) {
        // The headers listed here are dropped silently rather than refused. An app-supplied
        // Authorization goes even when no token is passed, so the token argument is the only
        // source of credentials in that header. Other names are sent on in lower case.
        const std::string name = raw_ascii_lower(raw_trim(raw_name));
        if (name == "host" || name == "connection" || name == "authorization"
            || name == "content-length" || name == "transfer-encoding"
            || (name == "content-type" && multipart))
            continue;
        if (!raw_is_token(name))
            return tl::unexpected(CoreError::invalid("headers", "not a header name: " + raw_name));
        // The error names the header but does not repeat its value.
        if (!raw_value_allowed(value))
            return tl::unexpected(CoreError::invalid("headers", "not a header value for " + name));
        http.headers.emplace_back(name, value);
    }
    if (scope) {
        const std::pair<const char *, const std::optional<std::string> *> ids[]
            = {{"X-Org-Id", &scope->org_id}, {"X-Branch-Id", &scope->branch_id}};
        // An id that is unset or blank adds no header, and a header the app set itself wins over
        // the active scope. The name is lowered for the lookup because raw_app_has expects that.
        for (const auto &[header, id] : ids) {
            if (!*id)
                continue;
            const std::string value(raw_trim(**id));
            if (!value.empty() && !raw_app_has(request, raw_ascii_lower(header)))
                http.headers.emplace_back(header, value);
        }
    }
    if (token)
        http.headers.emplace_back("Authorization", "Bearer " + *token);
    // Only the stream path passes an accept value; a one-shot request passes none and sends just
    // what the app asked for.
    if (accept && !raw_app_has(request, "accept"))
        http.headers.emplace_back("Accept", *accept);
    // A string body counts as JSON unless the app named another type. When the body is neither a
    // string nor a form, the request goes without body and without a default type.
    if (const auto *json = std::get_if<std::string>(&request.body)) {
        if (!raw_app_has(request, "content-type"))
            http.headers.emplace_back("Content-Type", "application/json");
        http.body = *json;
    } else if (const auto *form = std::get_if<MultipartBody>(&request.body)) {
        base::HttpMultipart parts;
        parts.fields = form->fields;
        for (const auto &file : form->files) {
            std::optional<std::string> type;
            // A blank type counts as no type. One that is present but malformed fails the whole
            // request, before anything has been sent.
            if (file.content_type && !raw_trim(*file.content_type).empty()) {
                if (!raw_is_media_type(*file.content_type))
                    return tl::unexpected(
                        CoreError::invalid("files", "not a media type: " + *file.content_type));
                type = *file.content_type;
            }
            parts.files.push_back({file.field, file.filename,
                                   std::string(file.bytes.begin(), file.bytes.end()),
                                   std::move(type)});
        }
        http.multipart = std::move(parts);
    }
    return http;
}

base::Task<RawOutcome> api_raw_execute(Core &core, RawRequest request,
                                       std::optional<std::string> token)
{
    NetClient &net = core.net();
    // The outcome is one of three: a RawAnswer for 200 to 299, an ErrorAnswer for any other
    // status, and a CoreError when the request could not be built or brought no answer. Callers
    // rely on the difference, since the first two prove that something answered.
    auto built = api_raw_build(net, request, token, core.active_scope(), std::nullopt);
    if (!built)
        co_return RawOutcome(built.error());
    auto sending = net.send_built(net.http_client(), std::move(*built));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return RawOutcome(answer.error());
    // Header names are case-insensitive, so they are lowered once here. The search for
    // "retry-after" below depends on it, and a successful answer reaches the app with lower-case
    // names too.
    for (auto &[name, value] : answer->headers)
        for (char &c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    if (answer->status >= 200 && answer->status <= 299)
        co_return RawOutcome(std::move(*answer));
    ErrorAnswer refused{answer->status, raw_body_text(answer->body), std::nullopt};
    // The current time is needed only for the date form of the header. If the header is repeated,
    // the last one decides, even when it cannot be read and gives none.
    for (const auto &[name, value] : answer->headers)
        if (name == "retry-after")
            refused.retry_after_secs = retry_after_seconds(
                value, std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    co_return RawOutcome(std::move(refused));
}

std::optional<uint32_t> retry_after_seconds(std::string_view value, int64_t now_epoch_seconds)
{
    constexpr int64_t kLongest = 3600;
    // The empty test must come before the digit test: all_of holds for an empty text, and
    // std::stoll throws on one.
    const std::string_view text = raw_trim(value);
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Past ten digits it is far beyond the cap: no overflow to guard.
        if (text.size() > 10)
            return static_cast<uint32_t>(kLongest);
        // Ten digits at most reach this point and fit a 64-bit integer. "120" gives 120 and "7200"
        // gives 3600.
        return static_cast<uint32_t>(std::min<int64_t>(std::stoll(std::string(text)), kLongest));
    }
    const auto at = parse_http_date(std::string(text));
    if (!at)
        return std::nullopt;
    // A date already past gives 0 rather than a negative wait, which would turn huge as an
    // unsigned number. A date 90 seconds ahead gives 90, and one a day ahead gives 3600.
    return static_cast<uint32_t>(std::clamp<int64_t>(*at - now_epoch_seconds, 0, kLongest));
}

base::Task<tl::expected<RawAnswer, ApiFailure>> api_raw_request(Core &core, RawRequest request)
{
    const std::string locale = core.locale();
    NetClient &net = core.net();
    // A public operation goes without the session's token.
    if (request.path.rfind("/public/", 0) == 0) {
        // This branch neither renews a token nor sends again. Any HTTP answer, a refusal included,
        // marks the service online; a failure without an answer leaves that state as it was.
        auto attempting = api_raw_execute(core, std::move(request), std::nullopt);
        RawOutcome outcome = co_await std::move(attempting);
        if (std::holds_alternative<RawAnswer>(outcome)
            || std::holds_alternative<ErrorAnswer>(outcome))
            core.note_online(true);
        if (auto *answer = std::get_if<RawAnswer>(&outcome))
            co_return std::move(*answer);
        if (const auto *refused = std::get_if<ErrorAnswer>(&outcome))
            co_return tl::unexpected(api_failure_of_refusal(locale, *refused));
        co_return tl::unexpected(api_failure_from_error(locale, std::get<CoreError>(outcome)));
    }
    // Renewing ahead saves a round trip that would end in a 401. Only an auth failure stops the
    // request here; after any other failed renewal, such as a lost connection, it still goes out
    // with the token at hand.
    if (net.token_expired()) {
        auto renewing = net.refresh_token(net.token());
        auto renewed = co_await std::move(renewing);
        if (!renewed && renewed.error().kind() == CoreError::Kind::auth)
            co_return tl::unexpected(api_failure_from_error(locale, renewed.error()));
    }
    std::optional<std::string> token = net.token();
    // The request is copied into this attempt because the renewal below may have to send it again.
    // The token is read after the renewal above, so a fresh one is used.
    auto attempting = api_raw_execute(core, request, token);
    RawOutcome outcome = co_await std::move(attempting);
    // Sent again only for a 401 whose body code is TOKEN_EXPIRED, and only with a staff device to
    // renew by. It happens at most once: the second outcome stands, even if it is another 401.
    // When the renewal fails, the first refusal is what the app gets.
    if (const auto *refused = std::get_if<ErrorAnswer>(&outcome);
        refused && refused->status == 401 && net.has_staff_device()
        && error_body_code(std::vector<uint8_t>(refused->text.begin(), refused->text.end()))
               == "TOKEN_EXPIRED") {
        auto renewing = net.refresh_token(token);
        if (co_await std::move(renewing)) {
            token = net.token();
            auto again = api_raw_execute(core, std::move(request), token);
            outcome = co_await std::move(again);
        }
    }
    // The app's reads tell the core whether the service is there, so the scheduler probes it
    // while it is not. A proxy's page is no answer of the service's, nor a sign it is gone.
    if (std::holds_alternative<RawAnswer>(outcome) || std::holds_alternative<ErrorAnswer>(outcome))
        core.note_online(true);
    else if (const auto &error = std::get<CoreError>(outcome);
             error.is_offline() && error.message() != kBlockedUpstream)
        core.note_online(false);
    if (auto *answer = std::get_if<RawAnswer>(&outcome))
        co_return std::move(*answer);
    if (const auto *refused = std::get_if<ErrorAnswer>(&outcome)) {
        ApiFailure failure = api_failure_of_refusal(locale, *refused);
        core.note_dashboard_refusal(failure, token.has_value(), request.path);
        co_return tl::unexpected(std::move(failure));
    }
    co_return tl::unexpected(api_failure_from_error(locale, std::get<CoreError>(outcome)));
}

ApiFailure api_failure_from_error(const std::string &locale, const CoreError &error)
{
    // Status stays unset where no HTTP status is known; auth and forbidden errors get 401 and 403,
    // the ones they stand for. The message is for the user, the detail for diagnosis.
    ApiFailure f;
    f.kind = raw_kind_of(error.kind());
    switch (error.kind()) {
    case CoreError::Kind::offline:
        // One offline kind covers several cases, told apart by the message: an exact match for a
        // blocking proxy, prefixes for the others. Changing those constants, or the way messages
        // begin, changes what the user is told.
        if (error.message() == kBlockedUpstream) {
            f.kind = ApiFailureKind::blocked_upstream;
            f.status = 403;
            f.message = i18n_tr(locale, "err.blocked_upstream");
            f.detail = std::string(error.message());
        } else if (error.message().starts_with(kNoAnswerAfterRequest)) {
            // Offline all the same (a read shows what was saved), but a write may have been done.
            f.code = kCodeOutcomeUnknown;
            f.message = fallback_failure_text(locale, FailureText::outcome_unknown);
        } else if (error.message().starts_with(kReadUnanswered)) {
            f.code = kCodeReadUnanswered;
            f.message = fallback_failure_text(locale, FailureText::network);
        } else {
            f.message = fallback_failure_text(locale, FailureText::network);
        }
        break;
    case CoreError::Kind::auth:
        f.status = 401;
        f.message = fallback_failure_text(locale, FailureText::session_expired);
        f.detail = std::string(error.message());
        // An auth message may be a server code or plain prose; only the code-shaped one becomes
        // the failure's code, while the detail keeps either.
        if (raw_is_code_shaped(error.message()))
            f.code = std::string(error.message());
        break;
    case CoreError::Kind::forbidden:
        f.status = 403;
        f.message = fallback_failure_text(locale, FailureText::no_permission);
        f.detail = std::string(error.error_code()) + ": " + std::string(error.message());
        break;
    case CoreError::Kind::invalid:
        f.message = fallback_failure_text(locale, FailureText::unexpected);
        f.detail = std::string(error.field()) + ": " + std::string(error.message());
        break;
    case CoreError::Kind::server:
        f.status = error.status();
        f.message = fallback_failure_text(locale, FailureText::unexpected);
        f.detail = std::string(error.message());
        break;
    case CoreError::Kind::transient:
        // The service was reached: an answer past a cap is not the connection's fault.
        if (const auto refusal = certificate_refusal(error)) {
            f.code = std::string(kCodeCertificatePrefix) + refusal->fault;
            f.message = fallback_failure_text(locale, FailureText::certificate);
            f.detail = raw_certificate_detail(*refusal);
        } else if (error.message().starts_with(kAnswerTooLarge)) {
            // Not the connection's fault; the app words it and logs the core's reason.
            f.code = kCodeAnswerTooLarge;
            f.message = fallback_failure_text(locale, FailureText::answer_too_large);
            f.detail = raw_reason_detail(error.message());
        } else {
            f.message = fallback_failure_text(locale, FailureText::network);
        }
        break;
    case CoreError::Kind::internal:
        f.message = fallback_failure_text(locale, FailureText::unexpected);
        f.detail = std::string(error.message());
        break;
    }
    return f;
}

ApiFailure api_failure_from_response(const std::string &locale, uint16_t status,
                                     const std::string &body)
{
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    // The classification is left to the net layer, which can judge even an HTTP answer to be
    // offline, as with a proxy's page. Those cases return early below, before the body is used for
    // wording.
    const CoreError error = net_error_from_response(status, bytes);
    ApiFailure f;
    f.status = status;
    f.code = error_body_code(bytes);
    if (!body.empty())
        f.detail = body;
    if (error.kind() == CoreError::Kind::offline) {
        if (error.message() == kBlockedUpstream) {
            f.kind = ApiFailureKind::blocked_upstream;
            f.message = i18n_tr(locale, "err.blocked_upstream");
        } else {
            f.kind = ApiFailureKind::offline;
            f.message = fallback_failure_text(locale, FailureText::network);
        }
        return f;
    }
    f.kind = raw_kind_of(error.kind());
    const bool arabic = is_arabic_locale(locale);
    if (f.code) {
        // A code such as TOKEN_EXPIRED is looked up as "err.token_expired". The text is used only
        // if it differs from the key, holds no '{' placeholder, as there are no values to fill
        // one, and, in Arabic, differs from the English text, which would mean it is untranslated.
        // Otherwise the steps below choose the wording.
        const std::string key = "err." + raw_ascii_lower(*f.code);
        std::string text = i18n_tr(locale, key);
        if (text != key && text.find('{') == std::string::npos
            && (!arabic || text != i18n_tr("en", key))) {
            f.message = std::move(text);
            return f;
        }
    } else if (status == 403) {
        // Without a code, 403 and 429 get their fixed text at once, so a message in the body is
        // not shown for them.
        f.message = fallback_failure_text(locale, FailureText::no_permission);
        return f;
    } else if (status == 429) {
        f.message = fallback_failure_text(locale, FailureText::too_many_requests);
        return f;
    }
    // The body's own message is tried only outside Arabic; Arabic goes straight to the table.
    if (!arabic) {
        if (auto message = error_body_message(bytes)) {
            std::string_view text = raw_trim(*message);
            for (std::string_view prefix :
                 {"Unauthorized: ", "Forbidden: ", "Not found: ", "Bad request: ", "Conflict: ",
                  "Service unavailable: ", "Database error: "}) {
                // At most one prefix is removed: "Conflict: Shift is closed" becomes "Shift is
                // closed".
                if (text.substr(0, prefix.size()) == prefix) {
                    text.remove_prefix(prefix.size());
                    break;
                }
            }
            text = raw_trim(text);
            bool reason = false;
            // A message that merely repeats a standard reason phrase tells the user nothing, so it
            // is passed over. It is compared with the phrases of all statuses from 400 to 599, not
            // just this answer's.
            for (uint16_t s = 400; s <= 599 && !reason; ++s)
                reason = text == reason_or_error(s);
            if (!text.empty() && !reason) {
                f.message = std::string(text);
                return f;
            }
        }
    }
    // Last resort by status: 422 asks to check the fields, 503 reports a server error, 418 stays
    // unexpected. 403 and 429 get this far only with a code that had no usable translation.
    FailureText fallback = FailureText::unexpected;
    if (status == 400 || status == 422)
        fallback = FailureText::check_fields;
    else if (status == 401)
        fallback = FailureText::session_expired;
    else if (status == 403)
        fallback = FailureText::no_permission;
    else if (status == 404)
        fallback = FailureText::not_found;
    else if (status == 409)
        fallback = FailureText::conflict;
    else if (status == 429)
        fallback = FailureText::too_many_requests;
    else if (status >= 500)
        fallback = FailureText::server_error;
    f.message = fallback_failure_text(locale, fallback);
    return f;
}

namespace {

// Reads the stream's body into the handlers; a failure is answered, an end or a stop is not.
base::Task<std::optional<CoreError>>
raw_stream_body(base::HttpStream *body, StreamHandlers *handlers, std::size_t max_event_bytes)
{
    // One parser serves the whole stream, because an event may be split across chunks. body and
    // handlers are plain pointers, so the caller must keep both alive until this task ends.
    EventStreamParser parser(max_event_bytes);
    for (;;) {
        auto reading = body->next();
        auto chunk = co_await std::move(reading);
        // Three results are told apart: an error, an empty optional for the end of the stream, and
        // a chunk. The parser's result likewise separates a failure from a false, which stops the
        // reading without a failure.
        if (!chunk)
            co_return net_error_from_transport(chunk.error(), RequestKind::read);
        if (!*chunk)
            co_return std::nullopt;
        auto fed = parser.feed(**chunk, handlers->on_event);
        if (!fed)
            co_return fed.error();
        if (!*fed)
            co_return std::nullopt;
    }
}

base::Task<std::optional<ApiFailure>> raw_stream_work(Core *core, RawRequest request,
                                                      StreamHandlers handlers,
                                                      base::CancelToken cancel, std::string locale)
{
    NetClient &net = core->net();
    // The token is taken as it stands: this path does not renew it or try again, so a 401 goes
    // back to the caller as a failure.
    const std::optional<std::string> token = net.token();
    auto client = net.stream_client();
    auto built = api_raw_build(net, request, token, core->active_scope(),
                               std::string("text/event-stream"));
    if (!built)
        co_return api_failure_from_error(locale, built.error());
    if (!client)
        co_return api_failure_from_error(locale, CoreError::transient("stream client: not built"));
    NetClient::add_defaults(*built, *client);
    auto transport = client->transport;
    auto opening = transport->open_stream(std::move(*built), cancel);
    auto opened = co_await std::move(opening);
    if (!opened)
        co_return api_failure_from_error(
            locale, net_error_from_transport(opened.error(), RequestKind::read));
    base::HttpStream body = std::move(*opened);
    // The clock sees the headers of refused streams as well, along with whether the status was a
    // success.
    net.clock().note(body.headers(), body.status() >= 200 && body.status() <= 299);
    if (body.status() < 200 || body.status() > 299) {
        // The error body as far as the answer cap; a failed read keeps what arrived.
        std::string text;
        const std::size_t cap = net.limits().max_answer_bytes;
        while (text.size() < cap) {
            auto reading = body.next();
            auto chunk = co_await std::move(reading);
            if (!chunk || !*chunk)
                break;
            // Takes only what still fits: with a cap of 100 and 90 bytes held, a chunk of 30 adds
            // 10. The text never passes the cap, and the loop then ends.
            text.append(**chunk, 0, std::min(cap - text.size(), (**chunk).size()));
        }
        // UTF-8 is repaired after the last append, since a character may be split between two
        // chunks or cut by the cap.
        ApiFailure failure = api_failure_from_response(locale, static_cast<uint16_t>(body.status()),
                                                       base::to_valid_utf8(text));
        core->note_dashboard_refusal(failure, token.has_value(), request.path);
        co_return failure;
    }
    // Whether the app still listens shows at the first event.
    (void)handlers.on_open();
    // The pointers lead to this coroutine's own locals, which stay alive because the read is
    // awaited before it returns.
    auto reading = raw_stream_body(&body, &handlers, net.limits().max_event_bytes);
    auto ended = co_await std::move(reading);
    if (ended)
        co_return api_failure_from_error(locale, *ended);
    co_return std::nullopt;
}

} // namespace

base::Task<std::optional<ApiFailure>>
api_stream_relay(Core &core, RawRequest request, StreamHandlers handlers, base::CancelToken cancel)
{
    // Already cancelled: no request is built and no handler is called.
    if (cancel.is_cancelled())
        co_return std::nullopt;
    // Request, handlers, token and locale are passed by value and live in the work's own frame;
    // the core is held by pointer and must outlive the stream.
    auto work
        = raw_stream_work(&core, std::move(request), std::move(handlers), cancel, core.locale());
    // Whichever ends first ends the other: a cancel drops the request or closes the connection.
    auto racing = base::with_cancel(std::move(work), cancel);
    auto raced = co_await std::move(racing);
    // The cancel also ends the transfer from the cancelling thread, so the work may end first,
    // with the failure the cancel caused: a cancelled stream still answers none.
    if (!raced || cancel.is_cancelled())
        co_return std::nullopt;
    // Holds a failure if the stream could not be opened, was refused or broke off, and none if it
    // ended or its handler stopped it.
    co_return std::move(*raced);
}

} // namespace velto::core
