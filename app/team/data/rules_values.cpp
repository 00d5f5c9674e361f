/*
 * Holds the attendance rules as values and does the work between the service's JSON and the page:
 * reading, comparing, checking and writing them back. RulesValues::from reads the settings
 * leniently, keeping absent and unreadable numbers apart; rulesProblems then judges them field by
 * field. fullBody writes the whole set, and branchBody reduces it to what a branch changes. The
 * last functions ask the pay port which rung applies and what it costs. Two conventions run
 * through it all: none is an empty number, and not a number is one that could not be read.
 */
#include "team/data/rules_values.h"

#include "state/i18n/strings.h"
#include "state/ports/sulvane.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

// Kept as a double so that bounds can be compared before they are cast; casting a double beyond
// the range of a 32-bit integer is undefined.
constexpr double kInt32Max = 2147483647.0;

// Not a number equals itself here, unlike with ==, so a value that did not read is not seen as
// changed when compared with itself.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// None equals none but not 0: an emptied field differs from one that holds 0.
bool sameOptional(const std::optional<double> &a, const std::optional<double> &b)
{
    return a.has_value() == b.has_value() && (!a || sameNumber(*a, *b));
}

const json::value *memberOf(const json::object &object, const char *key)
{
    return object.if_contains(key);
}

// A number member: none when absent or null, not a number when it holds anything else.
std::optional<double> optionalNumber(const json::object &object, const char *key)
{
    const json::value *value = memberOf(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number())
        return value->to_number<double>();
    return kNaN;
}

// For members a rung must have: absent or null becomes not a number, and tierProblem refuses the
// rung.
double numberOr0(const json::object &object, const char *key)
{
    return optionalNumber(object, key).value_or(kNaN);
}

// Absent, null and anything but a text all give an empty text, so callers test just for empty.
QString ruleTextOf(const json::object &object, const char *key)
{
    const json::value *value = memberOf(object, key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// A mode's wire text, kept as it came; the form's default when there is none.
QString modeOf(const json::object &object, const char *key, const QString &fallback)
{
    const QString text = ruleTextOf(object, key);
    return text.isEmpty() ? fallback : text;
}

// Drops the seconds: "22:00:00" becomes "22:00", while a shorter text stays whole for the check to
// refuse.
QString hhmmOf(const QString &text)
{
    return text.size() < 5 ? text : text.left(5);
}

// Puts back the seconds hhmmOf dropped: "22:00" is sent as "22:00:00". A text of any other length
// goes out as it is.
json::value ruleWireTime(const QString &text)
{
    const QString sent = text.size() == 5 ? text + QStringLiteral(":00") : text;
    return json::string(sent.toStdString());
}

json::value wireText(const QString &text)
{
    return json::string(text.toStdString());
}

// The finite test is needed because infinity equals its own rounding.
bool isWhole(double x)
{
    return std::isfinite(x) && x == std::round(x);
}

// Elements that are not objects are skipped, so a rung's place here can be lower than its place in
// the JSON list.
std::vector<RuleTier> tiersOf(const json::value *list)
{
    std::vector<RuleTier> tiers;
    if (!list || !list->is_array())
        return tiers;
    for (const json::value &element : list->get_array())
        if (element.is_object())
            tiers.push_back(RuleTier::fromJson(element.get_object()));
    return tiers;
}

// Gives the first problem found, in the order of the tests, or none. An empty number counts as 0,
// which most tests refuse; the advance cap accepts it, so an empty cap passes as 0.
std::optional<QString> payRuleProblem(const SulvaneRules &r)
{
    const auto v = [](const std::optional<double> &x) { return x.value_or(0); };
    // Written as a negated comparison because every comparison with not a number is false: an
    // unreadable rate fails here, where "rate < 1" would let it through.
    for (const auto &rate : {r.otDay, r.otNight, r.holidayMult})
        if (!(v(rate) >= 1))
            return QStringLiteral("sulvane.rulesRateLow");
    if (!(v(r.advanceCap) >= 0 && v(r.advanceCap) <= 100))
        return QStringLiteral("sulvane.rulesCapRange");
    // isWhole comes first and catches not a number, so the plain comparisons after it are enough.
    // Day 28 is the last one that every month has.
    if (!isWhole(v(r.periodStartDay)) || v(r.periodStartDay) < 1 || v(r.periodStartDay) > 28)
        return QStringLiteral("sulvane.rulesStartDay");
    // 0 is refused and 168 accepted, so an empty limit is a problem.
    for (const auto &limit : {r.limitDay, r.limitWeek, r.limitPresence, r.limitRest, r.limitOtDay})
        if (!(v(limit) > 0 && v(limit) <= 168))
            return QStringLiteral("sulvane.rulesLimitRange");
    if (!isWhole(v(r.ordersPerStaff)) || v(r.ordersPerStaff) < 1)
        return QStringLiteral("sulvane.rulesOrdersPerStaff");
    // Anchored at the start alone, so a time that still has its seconds matches too.
    static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}"));
    if (!time.match(r.nightStart).hasMatch() || !time.match(r.nightEnd).hasMatch())
        return QStringLiteral("sulvane.rulesNight");
    return std::nullopt;
}

} // namespace

// An empty text, which is also what a missing kind reads as, means minutes. A text it does not
// know gives Unknown, and the caller must keep that text itself.
TierKind tierKindFromWire(const QString &text)
{
    if (text == u"minutes" || text.isEmpty())
        return TierKind::Minutes;
    if (text == u"piastres")
        return TierKind::Piastres;
    if (text == u"day_fraction")
        return TierKind::DayFraction;
    return TierKind::Unknown;
}

QString tierKindWire(TierKind kind)
{
    switch (kind) {
    case TierKind::Piastres:
        return QStringLiteral("piastres");
    case TierKind::DayFraction:
        return QStringLiteral("day_fraction");
    // Unknown would come out as "minutes" here, so a rung's kind should be written through
    // RuleTier::kindWire, which keeps the original text.
    default:
        return QStringLiteral("minutes");
    }
}

// A kind this code does not know survives loading and saving unchanged.
QString RuleTier::kindWire() const
{
    return kind == TierKind::Unknown ? unknownKind : tierKindWire(kind);
}

// Absent and null both mean an open upper end; an upper end of another type becomes not a number
// and is refused later, not taken as open.
RuleTier RuleTier::fromJson(const json::object &tier)
{
    RuleTier out;
    out.from = numberOr0(tier, "from_minutes");
    out.to = optionalNumber(tier, "to_minutes");
    const QString kind = ruleTextOf(tier, "kind");
    out.kind = tierKindFromWire(kind);
    if (out.kind == TierKind::Unknown)
        out.unknownKind = kind;
    out.value = numberOr0(tier, "value");
    return out;
}

// An open end is either left out or, with nullOpenEnd, sent as null. The other members are written
// in each case, without checks.
json::object RuleTier::toWire(bool nullOpenEnd) const
{
    json::object wire;
    wire["from_minutes"] = wireNum(from);
    if (to)
        wire["to_minutes"] = wireNum(*to);
    else if (nullOpenEnd)
        wire["to_minutes"] = nullptr;
    wire["kind"] = wireText(kindWire());
    wire["value"] = wireNum(value);
    return wire;
}

// Kinds are compared by wire text, so two unknown kinds are equal only when their texts are.
bool RuleTier::operator==(const RuleTier &other) const
{
    return sameNumber(from, other.from) && sameOptional(to, other.to)
           && kindWire() == other.kindWire() && sameNumber(value, other.value);
}

// Reads without checking. A missing mode keeps the default of a fresh SulvaneRules, while a
// missing number stays none.
SulvaneRules SulvaneRules::from(const json::object &s)
{
    SulvaneRules r;
    r.overtimeMode = modeOf(s, "overtime_mode", r.overtimeMode);
    r.otDay = optionalNumber(s, "overtime_day_multiplier");
    r.otNight = optionalNumber(s, "overtime_night_multiplier");
    r.holidayMult = optionalNumber(s, "holiday_multiplier");
    r.advanceCap = optionalNumber(s, "advance_cap_percent");
    r.periodStartDay = optionalNumber(s, "period_start_day");
    r.halfDay = modeOf(s, "half_day_leave_counts", r.halfDay);
    r.nightStart = hhmmOf(ruleTextOf(s, "night_start"));
    r.nightEnd = hhmmOf(ruleTextOf(s, "night_end"));
    r.genderMode = modeOf(s, "gender_mode", r.genderMode);
    r.limitDay = optionalNumber(s, "limit_day_hours");
    r.limitWeek = optionalNumber(s, "limit_week_hours");
    r.limitPresence = optionalNumber(s, "limit_presence_hours");
    r.limitRest = optionalNumber(s, "limit_rest_hours");
    r.limitOtDay = optionalNumber(s, "limit_overtime_day_hours");
    r.ordersPerStaff = optionalNumber(s, "orders_per_staff");
    r.coverPayMode = modeOf(s, "cover_pay_mode", r.coverPayMode);
    return r;
}

// Compares field by field, so a rule added to the struct must be added here too, or a change to it
// goes unnoticed.
bool SulvaneRules::operator==(const SulvaneRules &o) const
{
    return overtimeMode == o.overtimeMode && sameOptional(otDay, o.otDay)
           && sameOptional(otNight, o.otNight) && sameOptional(holidayMult, o.holidayMult)
           && sameOptional(advanceCap, o.advanceCap)
           && sameOptional(periodStartDay, o.periodStartDay) && halfDay == o.halfDay
           && nightStart == o.nightStart && nightEnd == o.nightEnd && genderMode == o.genderMode
           && sameOptional(limitDay, o.limitDay) && sameOptional(limitWeek, o.limitWeek)
           && sameOptional(limitPresence, o.limitPresence) && sameOptional(limitRest, o.limitRest)
           && sameOptional(limitOtDay, o.limitOtDay)
           && sameOptional(ordersPerStaff, o.ordersPerStaff) && coverPayMode == o.coverPayMode;
}

// The rungs as saved, without the suggestion; empty also when the member is missing or not a list.
std::vector<RuleTier> storedTiers(const json::object &settings)
{
    return tiersOf(memberOf(settings, "late_deduction_tiers"));
}

// Only the presence of a value counts, not what it holds.
bool rulesEverSaved(const json::object &settings)
{
    const json::value *saved = memberOf(settings, "rules_saved_at");
    return saved && !saved->is_null();
}

// The suggested ladder is taken under the same conditions as in rulesRecord; the two must stay in
// step, or the form shows rungs these values lack.
RulesValues RulesValues::from(const json::object &settings, bool suggest)
{
    RulesValues values;
    values.tiers = storedTiers(settings);
    if (suggest && !rulesEverSaved(settings) && values.tiers.empty())
        values.tiers = tiersOf(memberOf(settings, "suggested_tiers"));
    values.absenceDays = optionalNumber(settings, "absence_deduction_days");
    values.workingDays = optionalNumber(settings, "working_days_per_month");
    values.autoBuffer = optionalNumber(settings, "auto_checkout_buffer_minutes");
    const json::value *excused = memberOf(settings, "excused_time_paid_default");
    // Absent, null or not a boolean counts as paid.
    values.excusedPaid = excused && excused->is_bool() ? excused->get_bool() : true;
    values.sulvane = SulvaneRules::from(settings);
    return values;
}

// Checks the rungs in the order of their lower bounds, whatever order they were typed in, and
// reports the first problem. The rungs themselves are not moved: a list of indexes is sorted, so
// the problem can name the rung's place as typed.
std::optional<RulesProblem> tierProblem(const std::vector<RuleTier> &tiers)
{
    // The rungs' places in the list as typed, in the order of their lower bounds.
    std::vector<std::size_t> order(tiers.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A lower bound that is not a number has no place in the order: those go last.
    std::stable_sort(order.begin(), order.end(), [&tiers](std::size_t a, std::size_t b) {
        // Comparing not a number with < would break the ordering std::stable_sort requires.
        // Stability keeps rungs with equal bounds in their typed order, so the later one is
        // reported as the overlap.
        if (std::isnan(tiers[a].from) || std::isnan(tiers[b].from))
            return !std::isnan(tiers[a].from) && std::isnan(tiers[b].from);
        return tiers[a].from < tiers[b].from;
    });
    // The upper end of the rung before; none for the first, which has nothing to overlap.
    std::optional<double> end;
    for (const std::size_t at : order) {
        const RuleTier &tier = tiers[at];
        const auto refuse = [at](const char *key, std::optional<double> n = std::nullopt) {
            return RulesProblem{QString::fromLatin1(key), n, at};
        };
        // First among the tests, as the comparisons below would all be false for not a number.
        if (!std::isfinite(tier.from) || (tier.to && !std::isfinite(*tier.to)))
            return refuse("staff.tierNotANumber");
        // The rule reads bounds as 32-bit minutes.
        if (tier.from > kInt32Max || (tier.to && *tier.to > kInt32Max))
            return refuse("staff.tierTooLarge");
        if (tier.from < 0)
            return refuse("staff.tierNegative");
        // Equal bounds are allowed: a rung from 10 to 10 covers one minute.
        if (tier.to && *tier.to < tier.from)
            return refuse("staff.tierInverted");
        if (!std::isfinite(tier.value) || tier.value < 0)
            return refuse("staff.tierNegativeValue");
        // Both ends belong to the rung. After 1 to 15, a rung from 15 is refused and one from 16
        // passes; the lower bound goes along for the message.
        if (end && tier.from <= *end)
            return refuse("staff.tierOverlap", tier.from);
        // An open end reaches past every bound, so any rung that sorts after it is an overlap.
        end = tier.to.value_or(std::numeric_limits<double>::max());
    }
    return std::nullopt;
}

// At most one problem per field, so the page can show each beside its own field. The ladder and
// the pay rules each report just their first.
std::map<RulesField, RulesProblem> rulesProblems(const RulesValues &values)
{
    std::map<RulesField, RulesProblem> problems;
    if (auto tiers = tierProblem(values.tiers))
        problems[RulesField::Tiers] = *tiers;
    // An empty field is taken as not a number, which fails the negated test just as an unreadable
    // one does. Days of absence below may be 0, these may not.
    if (!(values.workingDays.value_or(kNaN) > 0))
        problems[RulesField::WorkingDays] = {QStringLiteral("staff.workingDaysPositive"), {}};
    if (!(values.absenceDays.value_or(kNaN) >= 0))
        problems[RulesField::AbsenceDays] = {QStringLiteral("staff.absenceDaysRange"), {}};
    const double buffer = values.autoBuffer.value_or(kNaN);
    if (!isWhole(buffer) || buffer < 0)
        problems[RulesField::AutoBuffer] = {QStringLiteral("staff.autoBufferRange"), {}};
    if (auto module = payRuleProblem(values.sulvane))
        problems[RulesField::Sulvane] = {*module, {}};
    return problems;
}

// Writes the pay rules. With checks on, a problem comes back with an empty body; with them off,
// anything is written, which comparing with loaded rules needs.
RulesBody rulesRequest(const SulvaneRules &r, const BodyOptions &options)
{
    if (options.checked)
        if (auto problem = payRuleProblem(r))
            return RulesBody{problem, {}};
    // An empty number is written as 0. With checks on, that can only happen to the advance cap,
    // since the other numbers refuse 0.
    const auto num = [](const std::optional<double> &x) { return wireNum(x.value_or(0)); };
    json::object body;
    body["overtime_mode"] = wireText(r.overtimeMode);
    body["overtime_day_multiplier"] = num(r.otDay);
    body["overtime_night_multiplier"] = num(r.otNight);
    body["holiday_multiplier"] = num(r.holidayMult);
    body["advance_cap_percent"] = num(r.advanceCap);
    body["period_start_day"] = num(r.periodStartDay);
    body["half_day_leave_counts"] = wireText(r.halfDay);
    body["night_start"] = ruleWireTime(r.nightStart);
    body["night_end"] = ruleWireTime(r.nightEnd);
    body["limit_day_hours"] = num(r.limitDay);
    body["limit_week_hours"] = num(r.limitWeek);
    body["limit_presence_hours"] = num(r.limitPresence);
    body["limit_rest_hours"] = num(r.limitRest);
    body["limit_overtime_day_hours"] = num(r.limitOtDay);
    body["orders_per_staff"] = num(r.ordersPerStaff);
    body["cover_pay_mode"] = wireText(r.coverPayMode);
    if (options.withGender)
        body["gender_mode"] = wireText(r.genderMode);
    return RulesBody{std::nullopt, std::move(body)};
}

// Adds the ladder and the general rules to the pay rules' body. The checked option covers the pay
// rules alone; what is added here is judged by rulesProblems.
RulesBody fullBody(const RulesValues &values, const BodyOptions &options)
{
    RulesBody out = rulesRequest(values.sulvane, options);
    if (out.error)
        return out;
    json::array tiers;
    for (const RuleTier &tier : values.tiers)
        tiers.push_back(tier.toWire(options.nullOpenEnd));
    out.body["late_deduction_tiers"] = std::move(tiers);
    out.body["absence_deduction_days"] = wireNum(values.absenceDays.value_or(0));
    out.body["working_days_per_month"] = wireNum(values.workingDays.value_or(0));
    out.body["auto_checkout_buffer_minutes"] = wireNum(values.autoBuffer.value_or(0));
    out.body["excused_time_paid_default"] = values.excusedPaid;
    return out;
}

// Rules a branch cannot have for itself; branchBody leaves them out even when they differ.
bool organisationOnlyKey(const QString &key)
{
    return key == u"period_start_day" || key == u"advance_cap_percent" || key == u"gender_mode";
}

// Compares by meaning instead of by stored type: 15 and 15.0 are equal, although Boost.JSON's ==
// tells an integer from a double. Lists must agree in order, objects may hold their members in any
// order.
bool sameWire(const json::value &a, const json::value &b)
{
    if (a.is_number() && b.is_number())
        return a.to_number<double>() == b.to_number<double>();
    if (a.is_array() && b.is_array()) {
        const json::array &x = a.get_array(), &y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameWire(x[i], y[i]))
                return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        const json::object &x = a.get_object(), &y = b.get_object();
        if (x.size() != y.size())
            return false;
        // With equal sizes, finding each member of one object in the other is enough; no second
        // pass is needed.
        for (const auto &member : x) {
            const json::value *other = y.if_contains(member.key());
            if (!other || !sameWire(member.value(), *other))
                return false;
        }
        return true;
    }
    return a == b;
}

// Gives the smallest body for a branch: rules that differ from the stored ones, those pinned, and
// the list of rules to inherit. None means there is nothing to send.
std::optional<json::object> branchBody(const QString &branchId, const RulesValues &values,
                                       const RulesValues &stored, const QStringList &inherit,
                                       const QStringList &pinned)
{
    // When the checks refuse the values this is empty, so no rule is written, though keys to
    // inherit still are.
    const json::object after = fullBody(values, {}).body;
    // Built without checks, so stored rules that would be refused today can still be compared.
    const json::object before = fullBody(stored, BodyOptions{false, false, false}).body;
    json::object body;
    for (const auto &member : after) {
        const QString key = QString::fromUtf8(member.key().data(), qsizetype(member.key().size()));
        // Inheriting wins over pinning, as this test comes first: a key in both lists is not sent
        // as a value.
        if (organisationOnlyKey(key) || inherit.contains(key))
            continue;
        const json::value *old = before.if_contains(member.key());
        // A pinned rule is sent even when unchanged. With 26 working days stored and 26 typed, the
        // key goes out only if it is pinned.
        if (pinned.contains(key) || !old || !sameWire(member.value(), *old))
            body[member.key()] = member.value();
    }
    // Tested before the branch id goes in, since after that the body is never empty.
    if (body.empty() && inherit.isEmpty())
        return std::nullopt;
    body["branch_id"] = wireText(branchId);
    if (!inherit.isEmpty()) {
        json::array keys;
        for (const QString &key : inherit)
            keys.push_back(wireText(key));
        body["inherit"] = std::move(keys);
    }
    return body;
}

// Whole values go out as integers: 15.0 becomes 15 and 1.5 stays a double. The limit of 1e15 keeps
// the cast within 64 bits.
json::value wireNum(double x)
{
    if (isWhole(x) && std::fabs(x) < 1e15)
        return json::value(static_cast<std::int64_t>(x));
    return json::value(x);
}

// None gives an empty text, so an empty field does not show as 0.
QString jsNum(std::optional<double> x)
{
    return x ? state::jsNumberString(*x) : QString();
}

// Finds the rung for some minutes late and answers its index in tiers. Rungs the port cannot take
// are left out, so positions remembers where each one passed on came from.
std::optional<std::size_t> selectTier(state::SulvanePort &pay, const std::vector<RuleTier> &tiers,
                                      double minutes)
{
    std::vector<state::LateRung> rungs;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const RuleTier &tier = tiers[i];
        if (!std::isfinite(tier.from) || (tier.to && !std::isfinite(*tier.to)))
            continue;
        // Lateness is counted in whole minutes, so the bounds move inwards: 4.5 to 9.5 becomes 5
        // to 9. A lower bound below 0 is raised to 0.
        const double from = std::max(0.0, std::ceil(tier.from));
        const std::optional<double> to
            = tier.to ? std::optional(std::floor(*tier.to)) : std::nullopt;
        if (from > kInt32Max || (to && *to > kInt32Max))
            continue;
        // An upper end below 0 holds no minutes late, whatever its size.
        const std::optional<std::int32_t> upper
            = to ? std::optional(static_cast<std::int32_t>(std::max(-1.0, *to))) : std::nullopt;
        rungs.push_back(state::LateRung{static_cast<std::int32_t>(from), upper});
        positions.push_back(i);
    }
    std::int64_t late = 0;
    // Negative or unreadable minutes count as 0. The limit lies just under the largest 64-bit
    // integer, so the cast stays in range.
    if (std::isfinite(minutes) && minutes > 0)
        late = minutes >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                 : static_cast<std::int64_t>(std::floor(minutes));
    const auto chosen = pay.selectLateTier(rungs, late);
    if (!chosen || *chosen >= positions.size())
        return std::nullopt;
    // With the first of three rungs skipped, a choice of 0 means index 1 in the caller's list.
    return positions[*chosen];
}

// The port's refusal becomes not a number, which callers can tell from a deduction of 0.
double rungPiastres(state::SulvanePort &pay, const QString &kind, const PayExample &sample,
                    double value)
{
    const auto amount = pay.lateDeductionPiastres(kind, value, sample.salary, sample.workingDays,
                                                  sample.shiftMinutes);
    return amount ? double(*amount) : kNaN;
}

// Uses the wire text, so an unknown kind reaches the port under its own name.
double tierPiastres(state::SulvanePort &pay, const RuleTier &tier, const PayExample &sample)
{
    return rungPiastres(pay, tier.kindWire(), sample, tier.value);
}

double dayPiastres(state::SulvanePort &pay, const PayExample &sample, double days)
{
    const auto amount = pay.absenceDeductionPiastres(sample.salary, sample.workingDays, 1, days);
    return amount ? double(*amount) : kNaN;
}

// Proposes the rung after the last one in the list: after 1 to 15 comes 16 to 30. An empty list,
// or a last rung without a finite upper end, gives 1 to 15. It looks at the last place, not the
// highest bound.
RuleTier nextTier(const std::vector<RuleTier> &tiers)
{
    double from = 1;
    if (!tiers.empty() && tiers.back().to && std::isfinite(*tiers.back().to))
        from = *tiers.back().to + 1;
    RuleTier tier;
    tier.from = from;
    tier.to = from + 14;
    tier.kind = TierKind::Minutes;
    tier.value = 15;
    return tier;
}

} // namespace velto::team
