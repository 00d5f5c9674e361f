/*
 * Compares two sets of payroll rules and words the differences for a confirmation. changedRules
 * turns both sets into request bodies and compares them member by member, so what is shown follows
 * what would be sent. confirmLines then pairs each change's label with the before and after text
 * from describeChange, and adds the rules that go back to being inherited. The lookup tables are
 * constant and hold translation keys, so the language is chosen only when the translator is
 * called.
 */
#include "team/data/rules_changes.h"

#include "team/data/team_format.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <QRegularExpression>

#include <utility>

namespace velto::team {

namespace json = boost::json;

namespace {

// Pairs a rule's wire key with its translation key. A rule missing here still appears, but under
// its raw key, as ruleLabel falls back to that.
const std::vector<std::pair<const char *, const char *>> &ruleLabels()
{
    static const std::vector<std::pair<const char *, const char *>> labels{
        {"late_deduction_tiers", "staff.lateLadder"},
        {"absence_deduction_days", "staff.absenceDays"},
        {"default_overtime_multiplier", "staff.otMultiplierLegacy"},
        {"auto_checkout_buffer_minutes", "staff.autoBuffer"},
        {"working_days_per_month", "staff.workingDays"},
        {"excused_time_paid_default", "staff.excusedPaid"},
        {"overtime_mode", "sulvane.overtime"},
        {"overtime_day_multiplier", "sulvane.otDay"},
        {"overtime_night_multiplier", "sulvane.otNight"},
        {"holiday_multiplier", "sulvane.holidayRate"},
        {"half_day_leave_counts", "sulvane.halfDayLeave"},
        {"night_start", "sulvane.nightStart"},
        {"night_end", "sulvane.nightEnd"},
        {"limit_day_hours", "sulvane.limitDay"},
        {"limit_week_hours", "sulvane.limitWeek"},
        {"limit_presence_hours", "sulvane.limitPresence"},
        {"limit_rest_hours", "sulvane.limitRest"},
        {"limit_overtime_day_hours", "sulvane.limitOtDay"},
        {"orders_per_staff", "sulvane.ordersPerStaff"},
        {"cover_pay_mode", "sulvane.coverPay"},
        {"advance_cap_percent", "sulvane.advanceCap"},
        {"period_start_day", "sulvane.periodStartDay"},
        {"gender_mode", "sulvane.genderTitle"},
    };
    return labels;
}

struct ChoiceLabel
{
    const char *key;
    const char *value;
    const char *label;
};

// Looks up by rule and value together because values repeat: "off" has one label under
// overtime_mode and another under gender_mode. A null result means the value has no label and is
// shown by other means.
const char *choiceLabel(const QString &key, const QString &value)
{
    static const ChoiceLabel choices[] = {
        {"overtime_mode", "off", "sulvane.otOff"},
        {"overtime_mode", "automatic", "sulvane.otAutomatic"},
        {"overtime_mode", "approval", "sulvane.otApproval"},
        {"half_day_leave_counts", "half_shift", "sulvane.halfShift"},
        {"half_day_leave_counts", "whole_day", "sulvane.wholeDay"},
        {"cover_pay_mode", "minute_rate", "sulvane.coverPayMinute"},
        {"cover_pay_mode", "full_block", "sulvane.coverPayBlock"},
        {"gender_mode", "off", "sulvane.genderOff"},
        {"gender_mode", "soft", "sulvane.genderSoft"},
        {"gender_mode", "hard", "sulvane.genderHard"},
    };
    for (const ChoiceLabel &choice : choices)
        if (key == QLatin1String(choice.key) && value == QLatin1String(choice.value))
            return choice.label;
    return nullptr;
}

// Words one side of a change by its JSON kind. The empty test comes first, so null and "" both
// read as none. Arrays show only their number of entries, which is why describeChange has to mark
// edits that keep the length.
QString changeWord(const QString &key, const json::value &value, const state::Translator &t,
                   const state::DashFormat &format)
{
    if (value.is_null() || (value.is_string() && value.get_string().empty()))
        return t(QStringLiteral("staff.changeNone"));
    if (value.is_bool())
        return t(value.get_bool() ? QStringLiteral("common.yes") : QStringLiteral("common.no"));
    if (value.is_array()) {
        state::TranslateOptions options;
        options.count = double(value.get_array().size());
        return t(QStringLiteral("staff.changeRungs"), options);
    }
    if (value.is_number())
        return state::jsNumberString(value.to_number<double>());
    if (value.is_string()) {
        const QString text
            = QString::fromUtf8(value.get_string().data(), qsizetype(value.get_string().size()));
        // Named choices are tried before the time pattern and the raw text, so a known wire word
        // is not shown as it stands.
        if (const char *label = choiceLabel(key, text))
            return t(QString::fromLatin1(label));
        // Accepts a time with or without seconds, such as "22:00" or "22:00:00", and tests its
        // shape only. Being static, the pattern is compiled once.
        static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}(:\\d{2})?$"));
        if (time.match(text).hasMatch())
            return format.fmtWireTime(text);
        return text;
    }
    // What remains is an object, shown as its JSON text so that the change is still visible.
    return QString::fromStdString(json::serialize(value));
}

} // namespace

QString ruleLabel(const QString &key, const state::Translator &t)
{
    for (const auto &[wire, label] : ruleLabels())
        if (key == QLatin1String(wire))
            return t(QString::fromLatin1(label));
    return key;
}

QString readArrow(const state::Translator &t)
{
    // The arrow points in the reading direction, so in right-to-left Arabic it still leads from
    // the old value to the new one.
    return t.language() == u"ar" ? QStringLiteral("←") : QStringLiteral("→");
}

// Walks the members of the new body, so a key found only in the old one is not reported. The
// result follows the new body's member order.
std::vector<RuleChange> changedRules(const RulesValues &after, const RulesValues &before,
                                     bool withGender)
{
    const RulesBody next = fullBody(after, BodyOptions{withGender, true, false});
    // An empty list can therefore mean that the new values do not form a valid body, and not only
    // that nothing changed.
    if (next.error)
        return {};
    const RulesBody old = fullBody(before, BodyOptions{withGender, false, false});
    std::vector<RuleChange> changes;
    for (const auto &member : next.body) {
        const json::value *was = old.body.if_contains(member.key());
        // A rule the old body lacks is treated as null, so it reads as a change from none to the
        // new value.
        const json::value previous = was ? *was : json::value(nullptr);
        if (!sameWire(member.value(), previous))
            changes.push_back(
                RuleChange{QString::fromUtf8(member.key().data(), qsizetype(member.key().size())),
                           member.value(), previous});
    }
    return changes;
}

QString describeChange(const RuleChange &change, const state::Translator &t,
                       const state::DashFormat &format)
{
    QString text = changeWord(change.name, change.before, t, format) + u' ' + readArrow(t) + u' '
                   + changeWord(change.name, change.after, t, format);
    // Two lists of equal length would read the same on both sides, as with three entries before
    // and three after, so a mark says the content was edited. Going from three to four needs no
    // mark because the counts already differ.
    if (change.before.is_array() && change.after.is_array()
        && change.before.get_array().size() == change.after.get_array().size())
        text += QStringLiteral(" (") + t(QStringLiteral("staff.changeEdited")) + u')';
    return text;
}

// Changes come first in their given order, then the inherited rules. An empty result means there
// is nothing to confirm.
std::vector<ConfirmLine> confirmLines(const std::vector<RuleChange> &changes,
                                      const QStringList &inherit, bool branch,
                                      const state::Translator &t, const state::DashFormat &format)
{
    std::vector<ConfirmLine> lines;
    for (const RuleChange &change : changes) {
        // A branch cannot change rules that belong to the organisation, so they are left out of
        // its confirmation even when the two bodies differ.
        if (branch && organisationOnlyKey(change.name))
            continue;
        lines.push_back(ConfirmLine{ruleLabel(change.name, t), describeChange(change, t, format)});
    }
    // These lines carry the whole message in their first text and leave the second empty, since
    // there is no before and after to show.
    for (const QString &key : inherit)
        lines.push_back(ConfirmLine{
            t(QStringLiteral("staff.rulesConfirmInherit"), textArgs({{"rule", ruleLabel(key, t)}})),
            QString()});
    return lines;
}

} // namespace velto::team
