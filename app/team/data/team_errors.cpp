#include "team/data/team_errors.h"

#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/exception.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

QString stringText(const json::value &value)
{
    return value.is_string()
               ? QString::fromUtf8(value.get_string().data(), qsizetype(value.get_string().size()))
               : QString();
}

// A value's own text, as a list item shows it.
QString listItemText(const json::value &value)
{
    if (value.is_string())
        return stringText(value);
    if (value.is_int64())
        return QString::number(value.get_int64());
    if (value.is_uint64())
        return QString::number(value.get_uint64());
    if (value.is_double())
        return state::jsNumberString(value.get_double());
    if (value.is_bool())
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

QString weekdayName(const json::value &item, const state::Translator &t)
{
    static const char *const kDays[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed",
                                        "staff.thu", "staff.fri", "staff.sat"};
    long long day = -1;
    if (item.is_number()) {
        day = static_cast<long long>(std::trunc(item.to_number<double>()));
    } else {
        bool ok = false;
        const long long read = listItemText(item).toLongLong(&ok);
        day = ok ? read : -1;
    }
    if (day < 0 || day > 6)
        return listItemText(item);
    state::TranslateOptions options;
    options.defaultValue = listItemText(item);
    return t(QString::fromLatin1(kDays[day]), options);
}

QString joinedList(const json::array &items,
                   const std::function<QString(const json::value &)> &show,
                   const state::Translator &t)
{
    QStringList parts;
    for (const json::value &item : items)
        parts.append(show(item));
    return parts.join(t(QStringLiteral("common.listSeparator")));
}

json::string jsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

json::object shownDetails(const json::object &raw, const state::Translator &t,
                          const state::DashFormat &format)
{
    json::object shown;
    for (const auto &entry : raw) {
        const std::string_view key = entry.key();
        const json::value &value = entry.value();
        // An empty text is missing; one that does not read is kept as it came.
        const auto formatted = [&](auto fmt) -> json::value {
            if (value.get_string().empty())
                return jsonString(fmt(std::nullopt));
            const auto at = state::readDateText(state::DateValue{std::string(value.get_string())});
            return at ? jsonString(fmt(at)) : value;
        };
        if (key == "date" && value.is_string()) {
            shown[key]
                = formatted([&](std::optional<state::Instant> v) { return format.fmtDate(v); });
        } else if (key == "days" && value.is_array()) {
            shown[key] = jsonString(joinedList(
                value.get_array(), [&](const json::value &item) { return weekdayName(item, t); },
                t));
        } else if (key == "day_of_week" && value.is_number()) {
            shown[key] = jsonString(weekdayName(value, t));
        } else if (key == "status" && value.is_string()) {
            const QString statusKey = QStringLiteral("staff.req_") + stringText(value);
            shown[key] = t.exists(statusKey) ? jsonString(t(statusKey)) : value;
        } else if (key == "names" && value.is_array()) {
            shown[key] = jsonString(joinedList(value.get_array(), listItemText, t));
        } else if (key == "at" && value.is_string()) {
            shown[key] = formatted(
                [&](std::optional<state::Instant> v) { return format.fmtDateTimeFull(v); });
        } else if (key.size() > 3 && key.substr(key.size() - 3) == "_at" && value.is_string()) {
            shown[key]
                = formatted([&](std::optional<state::Instant> v) { return format.fmtTime(v); });
        } else {
            shown[key] = value;
        }
    }
    return shown;
}

std::optional<QString> payPhaseKey(const QString &phase)
{
    if (phase == u"draft")
        return QStringLiteral("sulvane.phase_open");
    if (phase == u"generated")
        return QStringLiteral("sulvane.phase_approved");
    if (phase == u"paid")
        return QStringLiteral("sulvane.phase_paid");
    if (phase == u"closed")
        return QStringLiteral("sulvane.phase_closed");
    return std::nullopt;
}

std::optional<QString> shiftFieldKey(const QString &field)
{
    static const std::pair<const char *, const char *> kFields[] = {
        {"grace_minutes", "staff.graceMinutes"},
        {"break_minutes", "staff.breakMinutes"},
        {"overtime_threshold_minutes", "staff.otThreshold"},
        {"checkin_window_minutes", "staff.checkinWindow"},
        {"half_day_threshold_minutes", "staff.halfDayThreshold"},
        {"overtime_multiplier", "staff.otMultiplier"},
        {"ot_day_multiplier", "staff.otDayMultiplier"},
        {"ot_night_multiplier", "staff.otNightMultiplier"},
    };
    for (const auto &[name, key] : kFields) {
        if (field == QLatin1String(name))
            return QString::fromLatin1(key);
    }
    return std::nullopt;
}

QString codeWithStatus(const QString &code, const json::object &raw, const json::object &shown)
{
    const json::value *status = raw.if_contains("status");
    if (status && status->is_string()) {
        const QString value = stringText(*status);
        if ((code == u"CANCEL_REASON_REQUIRED" && value == u"approved")
            || (code == u"OPEN_SHIFT_CLOSED" && (value == u"filled" || value == u"cancelled")))
            return code + QLatin1Char('_') + value;
    }
    const json::value *paid = shown.if_contains("paid");
    if (code == u"PERIOD_CLOSED" && paid && paid->is_bool() && paid->get_bool())
        return QStringLiteral("PERIOD_CLOSED_paid");
    if (code == u"SETTING_OUT_OF_RANGE") {
        const json::value *allowed = raw.if_contains("allowed");
        const json::value *minInclusive = raw.if_contains("min_inclusive");
        const json::value *maxInclusive = raw.if_contains("max_inclusive");
        if (allowed && allowed->is_array())
            return code + QStringLiteral("_choice");
        if (minInclusive && minInclusive->is_bool() && !minInclusive->get_bool())
            return code + QStringLiteral("_above");
        if (maxInclusive && maxInclusive->is_bool() && !maxInclusive->get_bool())
            return code + QStringLiteral("_below");
        return code;
    }
    const json::value *name = raw.if_contains("name");
    if ((code == u"ALREADY_ROSTERED" || code == u"SHIFT_DAYS_IN_USE") && name && name->is_string())
        return code + QStringLiteral("_named");
    const json::value *a = raw.if_contains("a");
    if (code == u"SHIFTS_OVERLAP" && a && a->is_string())
        return QStringLiteral("SHIFTS_OVERLAP_named");
    return code;
}

} // namespace

QString teamErrorText(const std::exception_ptr &error, const state::Translator &t,
                      const state::DashFormat &format, const TeamFieldLabel &fieldLabel)
{
    try {
        const api::ApiException *failure = api::apiExceptionOf(error);
        if (!failure)
            return t(QStringLiteral("errors.unknown"));
        if (const std::optional<QString> words = state::clientFailureText(*failure, t))
            return *words;
        json::object raw;
        if (failure->details()) {
            if (const json::value *vars = failure->details()->if_contains("vars");
                vars && vars->is_object())
                raw = vars->get_object();
        }
        json::object shown = shownDetails(raw, t, format);
        const QString code = failure->code().value_or(QString());
        if (code.startsWith(QLatin1String("PERIOD_"))) {
            for (const char *key : {"status", "from", "to"}) {
                const json::value *value = raw.if_contains(key);
                if (!value || !value->is_string())
                    continue;
                if (const auto phase = payPhaseKey(stringText(*value)))
                    shown[key] = jsonString(t(*phase));
            }
        }
        if (const json::value *field = shown.if_contains("field"); field && field->is_string()) {
            const QString name = stringText(*field);
            std::optional<QString> label = fieldLabel ? fieldLabel(name) : std::nullopt;
            if (!label && code == u"SHIFT_SETTING_INVALID") {
                if (const auto key = shiftFieldKey(name))
                    label = t(*key);
            }
            shown["field"] = jsonString(label.value_or(name));
        }
        if (failure->code()) {
            const QString key = QStringLiteral("errors.codes.") + codeWithStatus(code, raw, shown);
            if (t.exists(key)) {
                state::TranslateOptions options;
                options.args = shown;
                return t(key, options);
            }
        }
        return state::requestStatusText(*failure, t);
    } catch (...) {
        return t(QStringLiteral("errors.unknown"));
    }
}

std::optional<QString> teamRulesNotSetText(const std::exception_ptr &error,
                                           const state::Translator &t, bool mayEditRules)
{
    const api::ApiException *failure = api::apiExceptionOf(error);
    if (!failure || failure->code() != u"RULES_NOT_SET")
        return std::nullopt;
    return t(mayEditRules ? QStringLiteral("staff.rulesNotSetYours")
                          : QStringLiteral("staff.rulesNotSetAsk"));
}

std::function<QString(const std::exception_ptr &failure)>
teamErrorTextOf(platform::ProviderContainer &container)
{
    platform::ProviderContainer *held = &container;
    return [held](const std::exception_ptr &failure) {
        const state::Translator t = held->read(state::tProvider);
        if (const auto rules = teamRulesNotSetText(
                failure, t, held->read(state::authzProvider).can(QStringLiteral("hr.rules.edit"))))
            return *rules;
        return teamErrorText(failure, t, held->read(state::formatProvider));
    };
}

} // namespace velto::team
