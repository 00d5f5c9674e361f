#include "team/data/shift_form.h"

#include "team/data/schedule_roster.h"

#include "state/i18n/strings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

bool sfTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{2}:\d{2}$)"));
    return pattern.match(text).hasMatch();
}

QString sfText(const json::value *value)
{
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// A figure's rules: minutes up to a year of them (a fraction typed is rounded when sent), a rate
// of any decimals; never below zero, and zero only where `zeroAllowed`.
state::NumberRules sfRules(bool zeroAllowed, bool minutes)
{
    state::NumberRules rules = minutes ? state::minutesRules() : state::quantityRules();
    rules.maxDecimals = std::nullopt;
    rules.allowZero = zeroAllowed;
    return rules;
}

QVariant sfTyped(const json::value *value)
{
    if (!value || !value->is_number())
        return QString();
    return state::jsNumberString(value->to_number<double>());
}

// A figure of minutes or a rate, read by the number grammar: empty only where `mayBeEmpty`; at
// least zero, or above it.
state::FormField sfFigure(const char *key, const char *wire, const char *label, bool zeroAllowed,
                          bool mayBeEmpty, bool minutes)
{
    const state::NumberRules rules = sfRules(zeroAllowed, minutes);
    return state::numberField(QString::fromLatin1(key), QString::fromLatin1(label))
        .wireName(QString::fromLatin1(wire))
        .readWith([wire](const json::object &record) { return sfTyped(record.if_contains(wire)); })
        .writeWith([wire, minutes, rules](json::object &body, const QVariant &value) {
            const state::TypedValue<double> number = state::readNumber(value.toString(), rules);
            if (!number.value)
                body[wire] = nullptr;
            else if (minutes)
                body[wire] = std::int64_t(std::llround(*number.value));
            else
                body[wire] = *number.value;
        })
        .typingNumber(state::NumberKind::Quantity, rules)
        .check([rules, mayBeEmpty, minutes](const QVariant &value,
                                            const state::FormDraft &) -> std::optional<QString> {
            const state::TypedValue<double> number = state::readNumber(value.toString(), rules);
            if (number.ok() || (number.blank() && mayBeEmpty))
                return std::nullopt;
            if (number.blank())
                return QStringLiteral("common.requiredField");
            return QString::fromLatin1(state::numberRefusalKey(
                minutes ? state::NumberKind::Minutes : state::NumberKind::Quantity,
                number.refusal));
        });
}

state::FormField sfHours()
{
    return state::timeRangeField(shiftKeys::hours, QStringLiteral("staff.startTime"))
        .wireName(QStringLiteral("start_time"), QStringLiteral("end_time"))
        .startingAt(QStringList{QStringLiteral("09:00"), QStringLiteral("17:00")})
        .readWith([](const json::object &record) -> QVariant {
            return QStringList{hhmm(sfText(record.if_contains("start_time"))),
                               hhmm(sfText(record.if_contains("end_time")))};
        })
        .writeWith([](json::object &body, const QVariant &value) {
            const QStringList parts = value.toStringList();
            body["start_time"] = (parts.value(0) + QStringLiteral(":00")).toStdString();
            body["end_time"] = (parts.value(1) + QStringLiteral(":00")).toStdString();
        })
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            const QStringList parts = value.toStringList();
            if (!sfTime(parts.value(0)) || !sfTime(parts.value(1)))
                return QStringLiteral("staff.errTime");
            if (parts.value(0) == parts.value(1))
                return QStringLiteral("staff.errSameTime");
            return std::nullopt;
        });
}

state::FormField sfDays()
{
    return state::subFormsField(shiftKeys::days, QStringLiteral("staff.validDays"), nullptr)
        .startingAt(daysValue({0, 1, 2, 3, 4, 5, 6}))
        .readWith([](const json::object &record) {
            QList<int> days;
            if (const json::value *valid = record.if_contains("valid_days");
                valid && valid->is_array())
                for (const json::value &day : valid->get_array())
                    if (day.is_int64())
                        days.append(int(day.get_int64()));
            return daysValue(days.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5, 6} : days);
        })
        .writeWith([](json::object &body, const QVariant &value) {
            QList<int> days;
            for (const QVariant &day : value.toList())
                days.append(day.toInt());
            std::sort(days.begin(), days.end());
            json::array out;
            for (const int day : days)
                out.push_back(day);
            body["valid_days"] = std::move(out);
        })
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            if (value.toList().isEmpty())
                return QStringLiteral("staff.errNoDays");
            return std::nullopt;
        });
}

QVariant sfNoDayTimes()
{
    QVariantList days;
    for (int day = 0; day < 7; ++day)
        days.append(QStringList{QString(), QString()});
    return days;
}

// Sent by shiftBody, which knows the chosen days.
state::FormField sfDayTimes()
{
    return state::subFormsField(QStringLiteral("day-times"), QStringLiteral("staff.dayTimes"),
                                nullptr)
        .startingAt(sfNoDayTimes())
        .notSent()
        .readWith([](const json::object &record) {
            QVariant out = sfNoDayTimes();
            if (const json::value *times = record.if_contains("day_times");
                times && times->is_array())
                for (const json::value &entry : times->get_array()) {
                    const json::object *day = entry.if_object();
                    const json::value *index = day ? day->if_contains("day_of_week") : nullptr;
                    if (index && index->is_int64() && index->get_int64() >= 0
                        && index->get_int64() <= 6)
                        out = withDayTime(out, int(index->get_int64()),
                                          hhmm(sfText(day->if_contains("start_time"))),
                                          hhmm(sfText(day->if_contains("end_time"))));
                }
            return out;
        })
        .check([](const QVariant &, const state::FormDraft &draft) -> std::optional<QString> {
            for (const int day : shiftDays(draft)) {
                const auto [start, end] = shiftDayTime(draft, day);
                if (auto problem = dayTimeProblem(start, end))
                    return problem;
            }
            return std::nullopt;
        });
}

} // namespace

state::FormSpec shiftForm(const QString &newBranch)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(shiftKeys::name, QStringLiteral("staff.shiftName"))
            .emptyAs(state::EmptyAs::Value)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("staff.errShiftName");
                return std::nullopt;
            }),
        state::providerSelectField(shiftKeys::branch, QStringLiteral("staff.shiftBranch"))
            .wireName(QStringLiteral("branch_id"))
            .startingAt(newBranch)
            .hint(QStringLiteral("staff.shiftBranchHint"))
            .readWith([](const json::object &record) -> QVariant {
                const QString id = sfText(record.if_contains("branch_id"));
                return id.isEmpty() ? kWholeBusiness : id;
            })
            .writeWith([](json::object &body, const QVariant &value) {
                if (value.toString() == kWholeBusiness || value.toString().isEmpty())
                    body["branch_id"] = nullptr;
                else
                    body["branch_id"] = value.toString().toStdString();
            }),
        sfHours(),
        sfDays(),
        sfDayTimes(),
        sfFigure("grace", "grace_minutes", "staff.graceMinutesV2", true, false, true)
            .startingAt(QStringLiteral("15")),
        sfFigure("break", "break_minutes", "staff.breakMinutesV2", true, false, true)
            .startingAt(QStringLiteral("0")),
        sfFigure("otThreshold", "overtime_threshold_minutes", "staff.otThreshold", true, false,
                 true)
            .startingAt(QStringLiteral("15")),
        sfFigure("otMultiplier", "overtime_multiplier", "staff.otMultiplier", false, false, false)
            .startingAt(QStringLiteral("1.5")),
        sfFigure("checkin", "checkin_window_minutes", "staff.checkinWindow", false, false, true)
            .startingAt(QStringLiteral("120")),
        sfFigure("halfDay", "half_day_threshold_minutes", {}, false, true, true),
        sfFigure("otDay", "ot_day_multiplier", {}, false, true, false),
        sfFigure("otNight", "ot_night_multiplier", {}, false, true, false),
        state::switchField(QStringLiteral("paid-break"), QStringLiteral("staff.paidBreak"))
            .wireName(QStringLiteral("paid_break"))
            .startingAt(true)
            .hint(QStringLiteral("staff.paidBreakHint")),
        state::switchField(shiftKeys::active, QStringLiteral("staff.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true)
            .hint(QStringLiteral("staff.activeShiftHint")),
    };
    spec.refusals = {
        {QStringLiteral("SHIFT_NAME_REQUIRED"), QStringLiteral("name"),
         QStringLiteral("staff.errShiftName")},
        {QStringLiteral("SHIFT_EMPTY"), QStringLiteral("hours"),
         QStringLiteral("staff.errSameTime")},
        {QStringLiteral("SHIFT_TIME_INVALID"), QStringLiteral("hours"),
         QStringLiteral("staff.errTime")},
    };
    return spec;
}

json::object shiftBody(const state::FormDraft &draft)
{
    json::object body = draft.body();
    QList<int> days = shiftDays(draft);
    std::sort(days.begin(), days.end());
    json::array times;
    for (const int day : days) {
        const auto [start, end] = shiftDayTime(draft, day);
        if (start.isEmpty() || end.isEmpty())
            continue;
        times.push_back(json::object{{"day_of_week", day},
                                     {"start_time", (start + QStringLiteral(":00")).toStdString()},
                                     {"end_time", (end + QStringLiteral(":00")).toStdString()}});
    }
    body["day_times"] = std::move(times);
    return body;
}

QList<int> shiftDays(const state::FormDraft &draft)
{
    QList<int> days;
    for (const QVariant &day : draft.value(shiftKeys::days))
        if (day.toInt() >= 0 && day.toInt() <= 6)
            days.append(day.toInt());
    return days;
}

QVariant daysValue(QList<int> days)
{
    QVariantList out;
    for (const int day : days)
        out.append(day);
    return out;
}

std::pair<QString, QString> shiftDayTime(const state::FormDraft &draft, int day)
{
    const QStringList pair
        = draft.value(QStringLiteral("day-times")).toList().value(day).toStringList();
    return {pair.value(0), pair.value(1)};
}

QVariant withDayTime(const QVariant &dayTimes, int day, const QString &start, const QString &end)
{
    QVariantList days = dayTimes.toList();
    while (days.size() < 7)
        days.append(QStringList{QString(), QString()});
    if (day >= 0 && day < 7)
        days[day] = QStringList{start, end};
    return days;
}

bool hasDayTimes(const state::FormDraft &draft)
{
    for (int day = 0; day < 7; ++day) {
        const auto [start, end] = shiftDayTime(draft, day);
        if (!start.isEmpty() || !end.isEmpty())
            return true;
    }
    return false;
}

std::optional<QString> dayTimeProblem(const QString &start, const QString &end)
{
    if (start.isEmpty() && end.isEmpty())
        return std::nullopt;
    if (start.isEmpty() || end.isEmpty())
        return QStringLiteral("staff.errBothTimes");
    if (!sfTime(start) || !sfTime(end))
        return QStringLiteral("staff.errTime");
    if (start == end)
        return QStringLiteral("staff.errSameTime");
    return std::nullopt;
}

bool presetMayRename(const QString &name, const QStringList &presetLabels)
{
    return name.trimmed().isEmpty() || presetLabels.contains(name);
}

} // namespace velto::team
