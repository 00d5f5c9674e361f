/*
 * Describes the work shift form as data and turns its draft into the JSON body to send. shiftForm
 * gathers the fields, each with its own reader from a stored record, writer into the body and
 * check, and adds the layout and the refusal messages. The weekday hours are the exception: their
 * field is not sent, and shiftBody adds them once it knows which days are chosen. The weekday
 * helpers share one shape, a list of lines each holding a day number, an on switch and a start and
 * end text. They return a changed copy, so a caller has to store the result in the draft.
 */
#include "team/data/shift_form.h"

#include "team/data/team_format.h"

#include "team/data/schedule_roster.h"
#include "team/data/week.h"

#include "state/i18n/strings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

// Two digits are needed on each side, so "9:00" is refused. Without the Unicode option \d takes
// ASCII digits only.
bool isClockTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{2}:\d{2}$)"));
    return pattern.match(text).hasMatch();
}

// A figure's rules: minutes up to a year of them (a fraction typed is rounded when sent), a rate
// of any decimals; never below zero, and zero only where `zeroAllowed`.
state::NumberRules figureRules(bool zeroAllowed, bool minutes)
{
    // The decimal limit is lifted for minutes too, so that 7.5 is read as a number and rounded by
    // figureField's writer instead of being refused while typing.
    state::NumberRules rules = minutes ? state::minutesRules() : state::quantityRules();
    rules.maxDecimals = std::nullopt;
    rules.allowZero = zeroAllowed;
    return rules;
}

// The form holds figures as text, the same form as the starting values such as "15". A missing,
// null or non-numeric entry becomes empty text, which the field's check then accepts or refuses.
QVariant typedFigure(const json::value *value)
{
    if (!value || !value->is_number())
        return QString();
    return state::jsNumberString(value->to_number<double>());
}

// A figure of minutes or a rate, read by the number grammar: empty only where `mayBeEmpty`; at
// least zero, or above it.
state::FormField figureField(const char *key, const char *wire, const char *label, bool zeroAllowed,
                             bool mayBeEmpty, bool minutes)
{
    // One set of rules serves the writer, the typing grammar and the check, so a figure that
    // passes is also the one sent. The lambdas keep `wire` as a bare pointer and outlive this
    // call, so it has to be a string literal or live as long.
    const state::NumberRules rules = figureRules(zeroAllowed, minutes);
    return state::numberField(QString::fromLatin1(key), QString::fromLatin1(label))
        .wireName(QString::fromLatin1(wire))
        .readWith(
            [wire](const json::object &record) { return typedFigure(record.if_contains(wire)); })
        .writeWith([wire, minutes, rules](json::object &body, const QVariant &value) {
            // An empty optional figure is sent as null rather than left out. Minutes go as a JSON
            // integer, halves rounded away from zero: "7.5" is sent as 8, while a rate of "1.5"
            // stays 1.5.
            const state::TypedValue<double> number = state::readNumber(value.toString(), rules);
            if (!number.value)
                body[wire] = nullptr;
            else if (minutes)
                body[wire] = std::int64_t(std::llround(*number.value));
            else
                body[wire] = *number.value;
        })
        .readsAs(state::NumberKind::Quantity, rules)
        .check([rules, mayBeEmpty, minutes](const QVariant &value,
                                            const state::FormDraft &) -> std::optional<QString> {
            const state::TypedValue<double> number = state::readNumber(value.toString(), rules);
            // Blank is settled before the refusal key is looked up, so an empty required figure
            // gets the required message and not one about a malformed number.
            if (number.ok() || (number.blank() && mayBeEmpty))
                return std::nullopt;
            if (number.blank())
                return QStringLiteral("common.requiredField");
            return QString::fromLatin1(state::numberRefusalKey(
                minutes ? state::NumberKind::Minutes : state::NumberKind::Quantity,
                number.refusal));
        });
}

// The value is a list of two texts, start and end, written to two wire names. The form works with
// "09:00"; the writer adds the seconds, giving "09:00:00".
state::FormField hoursField()
{
    return state::timeRangeField(shiftKeys::hours, QStringLiteral("staff.startTime"))
        .wireName(QStringLiteral("start_time"), QStringLiteral("end_time"))
        .startingAt(QStringList{QStringLiteral("09:00"), QStringLiteral("17:00")})
        .readWith([](const json::object &record) -> QVariant {
            return QStringList{hhmm(stringValue(record.if_contains("start_time"))),
                               hhmm(stringValue(record.if_contains("end_time")))};
        })
        .writeWith([](json::object &body, const QVariant &value) {
            const QStringList parts = value.toStringList();
            body["start_time"] = (parts.value(0) + QStringLiteral(":00")).toStdString();
            body["end_time"] = (parts.value(1) + QStringLiteral(":00")).toStdString();
        })
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            const QStringList parts = value.toStringList();
            // value() yields empty text for a missing entry, which isClockTime refuses, so a short
            // list is reported and not read out of bounds. A start later than the end passes:
            // 22:00 to 06:00 is accepted, and only equal times are refused.
            if (!isClockTime(parts.value(0)) || !isClockTime(parts.value(1)))
                return QStringLiteral("staff.errTime");
            if (parts.value(0) == parts.value(1))
                return QStringLiteral("staff.errSameTime");
            return std::nullopt;
        });
}

// The entries are bare day numbers and not drafts of their own, hence no sub-form. The value has
// the shape daysValue builds and shiftDays reads.
state::FormField daysField()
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
            // A record with no usable day list is shown as running every day. dayTimesField falls
            // back the same way, and the two must agree or the lines' switches would contradict
            // the chosen days.
            return daysValue(days.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5, 6} : days);
        })
        .writeWith([](json::object &body, const QVariant &value) {
            QList<int> days;
            for (const QVariant &day : value.toList())
                days.append(day.toInt());
            // The value keeps the order in which days were picked; sorting makes the body
            // independent of it, so 6, 0, 3 is sent as [0, 3, 6].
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

// One line a weekday, Saturday first: whether the shift runs that day (following "days") and its
// own hours, both empty for a day keeping the shift's.
std::shared_ptr<const state::FormSpec> dayLineForm()
{
    // Built on first use and shared by every form from then on. It is const and its lambdas
    // capture nothing, so no form can affect another through it.
    static const auto spec = [] {
        state::FormSpec line;
        line.fields = {
            state::numberField(QStringLiteral("day"), QString()),
            state::switchField(dayTimeKeys::on, QString()),
            // A day the shift does not run is not looked at, nor sent.
            state::timeRangeField(dayTimeKeys::hours, QStringLiteral("staff.dayTimes"))
                .countingWhile(
                    [](const state::FormDraft &entry) { return entry.value(dayTimeKeys::on); })
                .check(
                    [](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                        const QStringList parts = value.toStringList();
                        return dayTimeProblem(parts.value(0), parts.value(1));
                    }),
        };
        return std::make_shared<const state::FormSpec>(std::move(line));
    }();
    return spec;
}

// Gives the blank lines that the other helpers fill in. withDayTime and withDaysChosen change
// existing lines and never add one, so a weekday left out here could not get hours later.
QVariant noDayTimes(const QList<int> &chosen)
{
    QVariantList days;
    for (const int day : kSaturdayFirst)
        days.append(QVariantMap{{QStringLiteral("day"), day},
                                {dayTimeKeys::on.name(), chosen.contains(day)},
                                {dayTimeKeys::hours.name(), QStringList{QString(), QString()}}});
    return days;
}

// Sent by shiftBody, which knows the chosen days.
state::FormField dayTimesField()
{
    return state::subFormsField(shiftKeys::dayTimes, QStringLiteral("staff.dayTimes"),
                                dayLineForm())
        .startingAt(noDayTimes({0, 1, 2, 3, 4, 5, 6}))
        .notSent()
        .readWith([](const json::object &record) {
            // The reader is handed the record and not the draft, so it works out the chosen days
            // from valid_days again to set each line's switch.
            QList<int> chosen;
            if (const json::value *valid = record.if_contains("valid_days");
                valid && valid->is_array())
                for (const json::value &day : valid->get_array())
                    if (day.is_int64())
                        chosen.append(int(day.get_int64()));
            QVariant out = noDayTimes(chosen.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5, 6} : chosen);
            if (const json::value *times = record.if_contains("day_times");
                times && times->is_array())
                for (const json::value &entry : times->get_array()) {
                    const json::object *day = entry.if_object();
                    const json::value *index = day ? day->if_contains("day_of_week") : nullptr;
                    // `index` can be set only when `day` is, so the reads through `day` below need
                    // no check of their own. Entries with a day outside 0 to 6 are passed over,
                    // and for a repeated day the last one wins.
                    if (index && index->is_int64() && index->get_int64() >= 0
                        && index->get_int64() <= 6)
                        out = withDayTime(out, int(index->get_int64()),
                                          hhmm(stringValue(day->if_contains("start_time"))),
                                          hhmm(stringValue(day->if_contains("end_time"))));
                }
            return out;
        });
}

} // namespace

state::FormSpec shiftForm(const QString &newBranch)
{
    state::FormSpec spec;
    // The three flags of figureField are zero allowed, may be empty, and minutes. Grace is true,
    // false, true: "0" passes but blank does not. The day overtime rate is false, true, false:
    // blank is sent as null, and "0" is refused. The keys given here are repeated in the pairs and
    // cards below, so renaming one means changing it there too.
    spec.fields = {
        state::textField(shiftKeys::name, QStringLiteral("staff.shiftName"))
            .emptyAs(state::EmptyAs::Value)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Trimming is for the test alone: a name of spaces is refused, but an accepted
                // name is not altered here.
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("staff.errShiftName");
                return std::nullopt;
            }),
        state::providerSelectField(shiftKeys::branch, QStringLiteral("staff.shiftBranch"))
            .wireName(QStringLiteral("branch_id"))
            .startingAt(newBranch)
            .hint(QStringLiteral("staff.shiftBranchHint"))
            .readWith([](const json::object &record) -> QVariant {
                const QString id = stringValue(record.if_contains("branch_id"));
                // A record without a branch applies to the whole business. The select needs a
                // value to show for that, so kWholeBusiness takes the place of null here and is
                // turned back into null by the writer.
                return id.isEmpty() ? kWholeBusiness : id;
            })
            .writeWith([](json::object &body, const QVariant &value) {
                if (value.toString() == kWholeBusiness || value.toString().isEmpty())
                    body["branch_id"] = nullptr;
                else
                    body["branch_id"] = value.toString().toStdString();
            }),
        hoursField(),
        daysField(),
        dayTimesField(),
        figureField("grace", "grace_minutes", "staff.graceMinutesV2", true, false, true)
            .startingAt(QStringLiteral("15")),
        figureField("break", "break_minutes", "staff.breakMinutesV2", true, false, true)
            .startingAt(QStringLiteral("0")),
        // The two switches are the form's switch rows, not boxes of their own: one switch look.
        state::switchField(QStringLiteral("paid-break"), QStringLiteral("staff.paidBreak"))
            .wireName(QStringLiteral("paid_break"))
            .startingAt(true)
            .hint(QStringLiteral("staff.paidBreakHint")),
        figureField("otThreshold", "overtime_threshold_minutes", "staff.otThreshold", true, false,
                    true)
            .startingAt(QStringLiteral("15")),
        figureField("otMultiplier", "overtime_multiplier", "staff.otMultiplier", false, false,
                    false)
            .startingAt(QStringLiteral("1.5")),
        figureField("otDay", "ot_day_multiplier", "staff.otDayMultiplier", false, true, false),
        figureField("otNight", "ot_night_multiplier", "staff.otNightMultiplier", false, true,
                    false),
        figureField("halfDay", "half_day_threshold_minutes", "staff.halfDayThreshold", false, true,
                    true),
        figureField("checkin", "checkin_window_minutes", "staff.checkinWindow", false, false, true)
            .startingAt(QStringLiteral("120")),
        state::switchField(shiftKeys::active, QStringLiteral("staff.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true)
            .hint(QStringLiteral("staff.activeShiftHint")),
    };
    // The figures stand in pairs once the window is wide enough for two.
    spec.sideBySide = {
        {{QStringLiteral("grace"), QStringLiteral("break")}, 640, true},
        {{QStringLiteral("otThreshold"), QStringLiteral("otMultiplier")}, 640, true},
        {{QStringLiteral("otDay"), QStringLiteral("otNight")}, 640, true},
        {{QStringLiteral("halfDay"), QStringLiteral("checkin")}, 640, true},
    };
    // Each weekday's own hours, and the overtime, half-day and check-in figures, fold away in
    // sections of their own; the dialog opens and closes them.
    state::FieldCard dayTimes;
    // "shift-day-times" is the lines field's own name.
    dayTimes.name = QStringLiteral("shift-day-times-section");
    // Cards refer to fields by key, so a key listed here has to match that of a field above.
    dayTimes.keys = {shiftKeys::dayTimes.name()};
    dayTimes.titleKey = QStringLiteral("staff.dayTimes");
    dayTimes.folds = true;
    state::FieldCard more;
    more.name = QStringLiteral("shift-more");
    more.keys = {QStringLiteral("otThreshold"), QStringLiteral("otMultiplier"),
                 QStringLiteral("otDay"),       QStringLiteral("otNight"),
                 QStringLiteral("halfDay"),     QStringLiteral("checkin")};
    more.titleKey = QStringLiteral("staff.moreShiftSettings");
    more.hintKey = QStringLiteral("staff.moreShiftSettingsHint");
    more.folds = true;
    spec.cards = {std::move(dayTimes), std::move(more)};
    // Each code is tied to a field and to the same message that field's own check gives, so a
    // refusal reads alike whichever side finds it.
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

// Only chosen days are walked, so hours still held by a day that was switched off are not sent.
// With days 1 and 6 chosen and 10:00 to 14:00 set on 6 alone, day_times gets one entry: day 6,
// "10:00:00" to "14:00:00".
json::object shiftBody(const state::FormDraft &draft)
{
    json::object body = draft.body();
    QList<int> days = shiftDays(draft);
    std::sort(days.begin(), days.end());
    json::array times;
    for (const int day : days) {
        const auto [start, end] = shiftDayTime(draft, day);
        // A day without a full pair keeps the shift's hours and gets no entry.
        if (start.isEmpty() || end.isEmpty())
            continue;
        times.push_back(json::object{{"day_of_week", day},
                                     {"start_time", (start + QStringLiteral(":00")).toStdString()},
                                     {"end_time", (end + QStringLiteral(":00")).toStdString()}});
    }
    // Set even when no day has hours of its own, so the body then carries an empty list and not a
    // missing key.
    body["day_times"] = std::move(times);
    return body;
}

// Keeps the order of the draft, which is why shiftBody sorts the result, and drops numbers outside
// 0 to 6.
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

// The line's switch is not consulted, so hours come back for a day that is off as well. A day
// without a line gives two empty texts, the same answer as a line left blank.
std::pair<QString, QString> shiftDayTime(const state::FormDraft &draft, int day)
{
    for (const QVariant &line : draft.value(shiftKeys::dayTimes)) {
        const QVariantMap values = line.toMap();
        if (values.value(QStringLiteral("day")).toInt() == day) {
            const QStringList pair = values.value(dayTimeKeys::hours.name()).toStringList();
            return {pair.value(0), pair.value(1)};
        }
    }
    return {};
}

// Stores the pair as given, half-filled or malformed too, since judging it is left to
// dayTimeProblem. Two empty texts put the day back on the shift's hours.
QVariant withDayTime(const QVariant &dayTimes, int day, const QString &start, const QString &end)
{
    QVariantList lines = dayTimes.toList();
    for (QVariant &line : lines) {
        QVariantMap values = line.toMap();
        if (values.value(QStringLiteral("day")).toInt() != day)
            continue;
        values.insert(dayTimeKeys::hours.name(), QStringList{start, end});
        // `values` is a copy of the line's map, so the change is lost unless it is written back.
        line = values;
    }
    return lines;
}

// Has to be applied whenever the chosen days change, as the switches do not follow by themselves.
// Hours are left in place, so a day taken off and chosen again still has the ones typed before.
QVariant withDaysChosen(const QVariant &dayTimes, const QList<int> &days)
{
    QVariantList lines = dayTimes.toList();
    for (QVariant &line : lines) {
        QVariantMap values = line.toMap();
        values.insert(dayTimeKeys::on.name(),
                      days.contains(values.value(QStringLiteral("day")).toInt()));
        line = values;
    }
    return lines;
}

bool hasDayTimes(const state::FormDraft &draft)
{
    for (int day = 0; day < 7; ++day) {
        const auto [start, end] = shiftDayTime(draft, day);
        // One filled side is enough, so a half-typed pair counts, as do hours on a day that is
        // switched off.
        if (!start.isEmpty() || !end.isEmpty())
            return true;
    }
    return false;
}

// Both empty is no problem, as the day then follows the shift. The order matters: "10:00" with an
// empty end has to be caught as a missing half before the clock test, which would call it a bad
// time.
std::optional<QString> dayTimeProblem(const QString &start, const QString &end)
{
    if (start.isEmpty() && end.isEmpty())
        return std::nullopt;
    if (start.isEmpty() || end.isEmpty())
        return QStringLiteral("staff.errBothTimes");
    if (!isClockTime(start) || !isClockTime(end))
        return QStringLiteral("staff.errTime");
    if (start == end)
        return QStringLiteral("staff.errSameTime");
    return std::nullopt;
}

// A preset may replace a blank name or one that is itself a preset label, but not one the user
// wrote. Labels are compared exactly, so a label with a space or a letter case changed counts as
// the user's own.
bool presetMayRename(const QString &name, const QStringList &presetLabels)
{
    return name.trimmed().isEmpty() || presetLabels.contains(name);
}

} // namespace velto::team
