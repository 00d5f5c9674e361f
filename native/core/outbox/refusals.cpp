// The user's texts for queued commands the service refused, and the note of a loyalty
// redemption it refused while accepting the sale.
#include "core/outbox/refusals.h"

#include "core/i18n/translate.h"
#include "core/outbox/messages.h"
#include "core/session/core.h"

#include <boost/json.hpp>

namespace velto::core {

namespace json = boost::json;

namespace {

// Tells whether a text is merely the standard wording of a status from 400 to 599, which would
// tell the user nothing. The match is exact, including case. "error" is skipped in the loop and
// tested once at the end.
bool ops_is_reason_phrase(std::string_view text)
{
    for (uint16_t status = 400; status <= 599; ++status) {
        const std::string phrase = reason_or_error(status);
        if (phrase != "error" && phrase == text)
            return true;
    }
    return text == "error";
}

std::string ops_trim(std::string_view text)
{
    // For "  a b \n" the first kept index is 2 and the last is 4, so three characters remain and
    // inner spaces survive. Text made only of whitespace gives an empty string.
    const auto a = text.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos)
        return {};
    const auto b = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(a, b - a + 1));
}

} // namespace

// Goes from the most specific text to the most general: a translation for the body's code, the
// server's own message, a text for the status, then the general refusal. Each stage falls through
// when it has nothing usable, so some text is chosen even for an empty or unreadable body.
std::string refusal_message(std::string_view locale, std::string_view op_type, uint16_t status,
                            std::string_view body)
{
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    if (const auto code = error_body_code(bytes)) {
        // Must come before the general lookup, which would otherwise pick a text that does not
        // depend on the command type.
        if (op_type == "cash_movement" && (*code == "EMPLOYEE_INACTIVE" || *code == "MODULE_OFF"))
            return i18n_tr(locale, *code == "EMPLOYEE_INACTIVE" ? "sync.err_advance_inactive"
                                                                : "sync.err_advance_sulvane_off");
        std::string lower(*code);
        for (char &c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        // The "sync." text wins over the shared one: "MODULE_OFF" tries "sync.err_module_off",
        // then "err.module_off". Getting the key itself back counts as having no translation.
        for (const std::string &key : {"sync.err_" + lower, "err." + lower}) {
            const std::string text = i18n_tr(locale, key);
            // A text with a placeholder cannot be filled here.
            if (text != key && text.find('{') == std::string::npos)
                return text;
        }
    }
    // For a 404 or an Arabic locale the server's wording is passed over, and the translated texts
    // below are used instead.
    if (status != 404 && locale_language(locale) != "ar") {
        if (const auto message = error_body_message(bytes)) {
            // Trimming comes first because a prefix is removed only at the very start: "
            // Conflict: Already paid" becomes "Already paid". The phrase test then sees what is
            // left.
            const std::string stripped = strip_error_prefix(ops_trim(*message));
            if (!stripped.empty() && !ops_is_reason_phrase(stripped))
                return stripped;
        }
    }
    // Reached only when neither the code nor the message gave a text, so a usable server
    // explanation of a 403 takes precedence.
    if (status == 401 || status == 403)
        return i18n_tr(locale, "err.not_allowed");
    if (status == 404)
        return i18n_tr(locale,
                       op_type == "void_order" ? "sync.err_sale_missing" : "sync.err_missing");
    return i18n_tr(locale, "sync.refused");
}

std::string refusal_message_for(const Core &core, std::string_view op_type,
                                std::optional<uint16_t> status,
                                std::optional<std::string_view> body, std::string held_text)
{
    if (!status || !body)
        return held_text;
    return refusal_message(core.locale(), op_type, *status, *body);
}

void note_loyalty_redemption_refused(Core &core, std::string_view op_id, const json::value &result)
{
    if (!result.is_object())
        return;
    const auto *refused = result.get_object().if_contains("loyalty_redemption_refused");
    if (!refused || !refused->is_string() || refused->get_string().empty())
        return;
    // Copied once for both the store and the log. The result of the store write is discarded, so
    // the warning does not depend on it.
    const std::string text(refused->get_string());
    (void)core.store().kv_put("loyalty_refused:" + std::string(op_id), text);
    core.log("warn", "reward recorded without points: " + text);
}

} // namespace velto::core
