/*
 * Words a payroll error for the place it happened in. A service error is first matched by code,
 * context and details to a more specific translation key; when no such key applies or it has no
 * text, the general team wording is used.
 */
#include "team/data/payroll_errors.h"

#include "team/data/team_errors.h"

#include "state/i18n/strings.h"

#include "api/exception.h"

namespace velto::team {

namespace {

QString reasonName(ReasonFor reason)
{
    // These names end translation keys, as in REASON_REQUIRED_payLine, so changing one here
    // without the translations drops that reason back to the general wording.
    switch (reason) {
    case ReasonFor::PayLine:
        return QStringLiteral("payLine");
    case ReasonFor::CorrectAdvance:
        return QStringLiteral("correctAdvance");
    case ReasonFor::StopLine:
        return QStringLiteral("stopLine");
    case ReasonFor::Decline:
        return QStringLiteral("decline");
    case ReasonFor::PunchFor:
        return QStringLiteral("punchFor");
    }
    return {};
}

std::optional<QString> specificReasonKey(const api::ApiException &e,
                                         const PayrollErrorContext &context)
{
    const QString code = e.code().value_or(QString());
    // An empty stand-by object, so the lookups below need no null test when the error has no
    // details or its "vars" is not an object.
    static const boost::json::object none;
    const boost::json::object *vars = &none;
    if (e.details())
        if (const auto *entry = e.details()->if_contains("vars"); entry && entry->is_object())
            vars = &entry->get_object();
    // Only a JSON true counts; a missing entry, the text "true" or the number 1 reads as false.
    const auto isTrue = [vars](const char *key) {
        const auto *value = vars->if_contains(key);
        return value && value->is_bool() && value->get_bool();
    };
    if (code == u"REASON_REQUIRED" && context.reasonFor)
        return QStringLiteral("REASON_REQUIRED_") + reasonName(*context.reasonFor);
    if (code == u"PERIOD_CLOSED" && context.monthForm)
        return isTrue("paid") ? QStringLiteral("PERIOD_CLOSED_paid_month")
                              : QStringLiteral("PERIOD_CLOSED_month");
    if (code == u"ADVANCE_OVER_CAP") {
        // The owner wording applies only when over_cap is true and more_egp is absent or null;
        // with a figure there, the general wording stays.
        const auto *more = vars->if_contains("more_egp");
        if ((!more || more->is_null()) && isTrue("over_cap"))
            return QStringLiteral("ADVANCE_OVER_CAP_owner");
    }
    return std::nullopt;
}

} // namespace

QString payrollErrorText(const std::exception_ptr &error, const state::Translator &t,
                         const state::DashFormat &format, const PayrollErrorContext &context)
{
    if (const api::ApiException *e = api::apiExceptionOf(error)) {
        if (const auto key = specificReasonKey(*e, context)) {
            const QString textKey = QStringLiteral("errors.codes.") + *key;
            // Tested before use, so a specific key with no translation falls through to the
            // general text.
            if (t.exists(textKey))
                return t(textKey);
        }
    }
    return teamErrorText(error, t, format);
}

} // namespace velto::team
