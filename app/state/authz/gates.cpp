/*
 * Decides what a guarded page shows and supplies the wording for it. gateView picks the state from
 * the load result and the permission test, while the two text builders fill the restricted and
 * load-error panels through gateText. errorMessage turns an exception into one sentence, and
 * isStaleRefusal recognises refusals by their code.
 */
#include "state/authz/gates.h"

#include "state/errors/request_error.h"

#include "api/exception.h"

#include <array>

namespace velto::state {

namespace {
QString gateText(const Translator &t, const char *key, const char *fallback)
{
    // With a null fallback, defaultValue is left as TranslateOptions sets it, so the key relies on
    // the translator alone.
    TranslateOptions options;
    if (fallback)
        options.defaultValue = QString::fromUtf8(fallback);
    return t(QString::fromLatin1(key), options);
}
} // namespace

// Works in three steps: failures the app words itself go to requestErrorText, then a non-empty API
// message is shown as it came, and anything else gets the general sentence. The order matters,
// because a message starting with a slash would otherwise reach the user unchanged.
QString errorMessage(const std::exception_ptr &error, const Translator &t)
{
    if (const auto *api = api::apiExceptionOf(error)) {
        // The app's words first: an answer that does not read, a certificate, a lost answer.
        if (clientFailureText(*api, t) || api::isCertificateFault(*api)
            || api::isOutcomeUnknown(error)
            || api->message().trimmed().startsWith(QLatin1Char('/')))
            return requestErrorText(error, t);
        if (!api->message().isEmpty())
            return api->message();
    }
    return gateText(t, "errors.unknown", "An unexpected error occurred.");
}

bool isStaleRefusal(const std::exception_ptr &error)
{
    // The size is written out, so change it along with the list: too small does not compile, and
    // too large adds null entries.
    static const std::array<const char *, 17> codes = {"REQUEST_ALREADY_DECIDED",
                                                       "ALREADY_DECIDED",
                                                       "FLAG_HANDLED",
                                                       "ALREADY_CLAIMED",
                                                       "CLAIM_ALREADY_DECIDED",
                                                       "NO_PENDING_CLAIM",
                                                       "SWAP_STALE",
                                                       "SUGGESTION_STALE",
                                                       "NO_CLAIM_WAITING",
                                                       "NO_SWAP_WAITING",
                                                       "NO_SWAP_TO_CANCEL",
                                                       "OPEN_SHIFT_CLOSED",
                                                       "NO_COVER_WAITING",
                                                       "NO_OVERTIME_WAITING",
                                                       "PAYSLIP_ALREADY_PAID",
                                                       "TRANSFER_CHANGED",
                                                       "TRANSFER_STEP_NOT_OPEN"};
    const auto *api = api::apiExceptionOf(error);
    // Other exceptions, and API errors without a code, are never treated as stale. The match below
    // is exact and case-sensitive.
    if (!api || !api->code())
        return false;
    return std::any_of(codes.begin(), codes.end(),
                       [&](const char *code) { return *api->code() == QLatin1String(code); });
}

RestrictedTexts restrictedTexts(const QString &title, const std::optional<QString> &message,
                                const Translator &t)
{
    // A message that is present is used even when empty; only an absent one brings in the standard
    // body.
    return RestrictedTexts{
        title, gateText(t, "common.restrictedTitle", "Not available on this account"),
        message ? *message
                : gateText(t, "common.restrictedBody",
                           "This is managed by Velto. Get in touch if you need a change here.")};
}

AuthzLoadErrorTexts authzLoadErrorTexts(const Authz &authz, const Translator &t)
{
    return AuthzLoadErrorTexts{gateText(t, "shell.accessLoadError", nullptr),
                               errorMessage(authz.error(), t),
                               gateText(t, "common.retry", nullptr)};
}

GateView gateView(const Authz &authz, bool allowed)
{
    // The load state is settled before the permission, so a page does not flash as restricted
    // while the answer is pending. The error counts only while nothing is loaded: a value holding
    // both an answer and an error still gives Content or Restricted.
    if (!authz.loaded())
        return authz.error() ? GateView::LoadError : GateView::Nothing;
    return allowed ? GateView::Content : GateView::Restricted;
}

} // namespace velto::state
