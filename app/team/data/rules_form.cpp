/*
 * Builds the attendance rules form and turns its draft into rule values. Tables of wire keys and
 * labels drive rulesForm, which adds the ladder, the numbers, the switch, the modes and the texts
 * in that order. On loading, rulesRecord prepares the settings for the form; on reading,
 * rulesValuesOf collects the draft, passing rungs through tierOf and numbers through typedNumber.
 * Nothing here refuses a value: text that does not read becomes not a number, and the checks on
 * RulesValues refuse it later. The two form specs are built once, on first use, and shared
 * afterwards.
 */
#include "team/data/rules_form.h"

#include "state/format/amount_text.h"
#include "state/format/digits.h"
#include "state/format/menu_text.h"
#include "state/i18n/strings.h"

#include <boost/json/array.hpp>

#include <QRegularExpression>

#include <cmath>
#include <string_view>
#include <vector>

namespace velto::team {

namespace json = boost::json;

namespace {

// A pair of texts that serves several tables: a field with its label, a number with its hint, or a
// choice's wire value with its words. The labels are keys of the string table, not words to show
// as they stand.
struct FieldLabel
{
    const char *key;
    const char *label;
};

// The order here is the order of the number fields in the form. Each key must also be read in
// rulesValuesOf, which names its keys one by one; a row added only here can be typed into but
// never reaches the values.
const FieldLabel kNumberFields[] = {
    {"absence_deduction_days", "staff.absenceDays"},
    {"working_days_per_month", "staff.workingDays"},
    {"auto_checkout_buffer_minutes", "staff.autoBuffer"},
    {"overtime_day_multiplier", "sulvane.otDay"},
    {"overtime_night_multiplier", "sulvane.otNight"},
    {"holiday_multiplier", "sulvane.holidayRate"},
    {"advance_cap_percent", "sulvane.advanceCap"},
    {"period_start_day", "sulvane.periodStartDay"},
    {"limit_day_hours", "sulvane.limitDay"},
    {"limit_week_hours", "sulvane.limitWeek"},
    {"limit_presence_hours", "sulvane.limitPresence"},
    {"limit_rest_hours", "sulvane.limitRest"},
    {"limit_overtime_day_hours", "sulvane.limitOtDay"},
    {"orders_per_staff", "sulvane.ordersPerStaff"},
};

// The lines under the numbers whose figures need a word of what they are.
const FieldLabel kNumberHints[] = {
    {"advance_cap_percent", "sulvane.advanceCapHint"},
    {"period_start_day", "sulvane.periodStartDayHint"},
    {"orders_per_staff", "sulvane.ordersPerStaffHint"},
};

// Kept as plain texts, so a value outside the known ones passes through the draft as it is.
const FieldLabel kTextFields[] = {
    {"cover_pay_mode", "sulvane.coverPay"},
    {"night_start", "sulvane.nightStart"},
    {"night_end", "sulvane.nightEnd"},
};

// A mode with its choices. The vector lets modes have different numbers of choices: two for the
// half day, three for the others.
struct ModeField
{
    const char *key;
    const char *label;
    std::vector<FieldLabel> choices; // each a wire value and its words
    // Null when the mode has no such line; rulesForm tests it before making a text of it.
    const char *hint = nullptr;      // a line under the segments
};

// Modes chosen among a few words, seen at once as segments.
const ModeField kModeFields[] = {
    {"overtime_mode",
     "sulvane.overtime",
     {{"off", "sulvane.otOff"},
      {"automatic", "sulvane.otAutomatic"},
      {"approval", "sulvane.otApproval"}}},
    {"half_day_leave_counts",
     "sulvane.halfDayLeave",
     {{"half_shift", "sulvane.halfShift"}, {"whole_day", "sulvane.wholeDay"}}},
    {"gender_mode",
     "sulvane.genderTitle",
     {{"off", "sulvane.genderOff"}, {"soft", "sulvane.genderSoft"}, {"hard", "sulvane.genderHard"}},
     "sulvane.genderHint"},
};

// Decides which row of kNumberFields becomes a whole-number field; the others accept fractions,
// such as a multiplier of 1.5. A new count or day has to be named here, or its field takes a
// decimal point.
bool isWholeNumberKey(const char *key)
{
    const QLatin1String k(key);
    return k == QLatin1String("auto_checkout_buffer_minutes")
           || k == QLatin1String("period_start_day") || k == QLatin1String("orders_per_staff");
}

// An absent, null or non-numeric member gives an empty text, so the field starts empty rather than
// at 0.
QString numberText(const json::value *value)
{
    if (!value || !value->is_number())
        return {};
    return state::jsNumberString(value->to_number<double>());
}

// The record's member a field reads, named by its handle.
template<typename T> std::string_view recordMember(const state::FormKey<T> &key)
{
    // The length is passed along with the pointer, so the view does not depend on a closing zero
    // byte.
    return {key.view().data(), std::size_t(key.view().size())};
}

// Whole minutes, days and counts take digits only.
state::FormField wholeNumberField(const char *key, const char *label)
{
    return state::numberField(QString::fromLatin1(key), QString::fromLatin1(label))
        .readsAs(state::NumberKind::Whole, state::wholeRules());
}

// The same for a field named by a typed handle, as the ladder's bounds are.
state::FormField wholeNumberField(const state::FormKey<QString> &key, const char *label)
{
    return state::numberField(key, QString::fromLatin1(label))
        .readsAs(state::NumberKind::Whole, state::wholeRules());
}

// Keeps typedNumber's three outcomes apart: none for an empty field, not a number for one that
// does not read, else the value.
std::optional<double> typedNumberOf(const state::FormDraft &draft, const char *key)
{
    return typedNumber(draft.text(QString::fromLatin1(key)));
}

} // namespace

// Trims the text, brings digits and decimal mark to Latin form, checks the shape and only then
// converts. Callers rely on the difference between none and not a number: for a rung's upper end,
// none means open while not a number is refused.
std::optional<double> typedNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString latin = state::latinDigits(trimmed);
    // U+066B is the Arabic decimal separator, and the pattern below knows only the point.
    latin.replace(QChar(0x066B), u'.');
    static const QRegularExpression shape(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // The length is tested first, so a very long text is turned down without running the pattern.
    if (latin.size() > 40 || !shape.match(latin).hasMatch())
        return kNaN;
    bool ok = false;
    const double value = latin.toDouble(&ok);
    return ok && std::isfinite(value) ? value : kNaN;
}

// The form of one rung, shared by pointer because the ladder's field in rulesForm holds it too.
// The upper end is the one field with its own meaning for empty: it becomes null, an open end.
std::shared_ptr<const state::FormSpec> rulesTierForm()
{
    static const auto spec = [] {
        auto tier = std::make_shared<state::FormSpec>();
        tier->fields = {
            wholeNumberField(tierKeys::from, "staff.fromMinutes"),
            wholeNumberField(tierKeys::to, "staff.toMinutes").emptyAs(state::EmptyAs::Null),
            state::selectField(
                tierKeys::kind, QStringLiteral("staff.deduct"),
                {state::fieldOption(QStringLiteral("minutes"), QStringLiteral("staff.kindMinutes")),
                 state::fieldOption(QStringLiteral("day_fraction"),
                                    QStringLiteral("staff.kindDayFraction")),
                 state::fieldOption(QStringLiteral("piastres"),
                                    QStringLiteral("staff.kindFixed"))}),
            // A fixed amount is typed in pounds.
            state::numberField(tierKeys::amount, QStringLiteral("staff.amount"))
                .readWith([](const json::object &entry) -> QVariant {
                    // The amount's text depends on the kind beside it in the same entry, so both
                    // members are looked up. With kind "piastres" a stored 750 is shown as 7.5;
                    // with "minutes" the same 750 stays 750. tierOf makes the opposite step when
                    // the draft is read.
                    const json::value *value = entry.if_contains(recordMember(tierKeys::amount));
                    const json::value *kind = entry.if_contains(recordMember(tierKeys::kind));
                    if (kind && kind->is_string() && kind->get_string() == "piastres" && value
                        && value->is_number())
                        return state::jsNumberString(value->to_number<double>() / 100);
                    // Other kinds, a missing kind and a value that is not a number come through
                    // here; the last gives an empty text.
                    return numberText(value);
                }),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(tier));
    }();
    return spec;
}

// The whole form, made on the first call; later calls return the same object, so the reference
// stays good for the life of the program.
const state::FormSpec &rulesForm()
{
    static const state::FormSpec spec = [] {
        state::FormSpec form;
        form.fields.push_back(state::subFormsField(
            rulesKeys::tiers, QStringLiteral("staff.lateLadder"), rulesTierForm()));
        for (const FieldLabel &number : kNumberFields) {
            // The pushed field has to be the last one when the hints are looked up, since the hint
            // is set on back().
            form.fields.push_back(isWholeNumberKey(number.key)
                                      ? wholeNumberField(number.key, number.label)
                                      : state::numberField(QString::fromLatin1(number.key),
                                                           QString::fromLatin1(number.label)));
            // Comparing through string_view compares the characters; two const char pointers would
            // compare addresses.
            for (const FieldLabel &hint : kNumberHints)
                if (std::string_view(hint.key) == number.key)
                    form.fields.back().hint(QString::fromLatin1(hint.label));
        }
        form.fields.push_back(state::switchField(QStringLiteral("excused_time_paid_default"),
                                                 QStringLiteral("staff.excusedPaid"))
                                  .hint(QStringLiteral("staff.excusedPaidHint")));
        // Modes keep the wire text they came with, known or not (what is sent is judged when the
        // rules are written).
        for (const ModeField &mode : kModeFields) {
            std::vector<state::FieldOption> options;
            for (const FieldLabel &choice : mode.choices)
                options.push_back(state::fieldOption(QString::fromLatin1(choice.key),
                                                     QString::fromLatin1(choice.label)));
            // The options are moved into the field, so the vector is made afresh for each mode.
            state::FormField field
                = state::selectField(QString::fromLatin1(mode.key), QString::fromLatin1(mode.label),
                                     std::move(options))
                      .segmented();
            if (mode.hint)
                field.hint(QString::fromLatin1(mode.hint));
            form.fields.push_back(std::move(field));
        }
        // The cover pay's tiles and the night window are the page's own editors.
        for (const FieldLabel &text : kTextFields)
            form.fields.push_back(
                state::textField(QString::fromLatin1(text.key), QString::fromLatin1(text.label))
                    .untrimmed());
        // Returned by value from the lambda and kept in the static, so later changes to the
        // tables' loops take effect only at start-up.
        return form;
    }();
    return spec;
}

// Works on a copy, leaving the caller's settings as they were. The suggested ladder steps in under
// three conditions together: suggestions are wanted, the rules were never saved and no rung is
// stored. A ladder emptied and saved on purpose therefore stays empty.
json::object rulesRecord(const json::object &settings, bool suggest)
{
    json::object record = settings;
    if (suggest && !rulesEverSaved(settings) && storedTiers(settings).empty()) {
        const json::value *suggested = settings.if_contains("suggested_tiers");
        // A missing suggestion, or one that is not a list, becomes an empty list, so the ladder's
        // field finds an array in this case.
        record[recordMember(rulesKeys::tiers)]
            = suggested && suggested->is_array() ? *suggested : json::value(json::array());
    }
    // The form keeps the times as "HH:MM", as the rules read them.
    for (const char *key : {"night_start", "night_end"}) {
        // A stored "22:00:00" becomes "22:00"; a text of five characters or fewer, a null and an
        // absent time are left alone. The cut part is copied into a new string before the
        // assignment, since the view points into the string being replaced.
        const json::value *time = record.if_contains(key);
        if (time && time->is_string() && time->get_string().size() > 5)
            record[key] = json::string(time->get_string().subview(0, 5));
    }
    return record;
}

// Reads one rung from its texts. An empty lower bound or amount becomes not a number, which
// tierProblem refuses, while an empty upper end stays none and means open.
RuleTier tierOf(const QVariantMap &entry)
{
    RuleTier tier;
    const auto text = [&entry](const state::FormKey<QString> &key) {
        return entry.value(key.name()).toString();
    };
    tier.from = typedNumber(text(tierKeys::from)).value_or(kNaN);
    tier.to = typedNumber(text(tierKeys::to));
    const QString kind = text(tierKeys::kind);
    tier.kind = tierKindFromWire(kind);
    // The unknown text is kept so that kindWire can send it back unchanged.
    if (tier.kind == TierKind::Unknown)
        tier.unknownKind = kind;
    const QString value = text(tierKeys::amount);
    // The kind has to be settled before the amount, because a fixed amount goes through the pounds
    // reader and comes out in piastres: 7.5 typed gives 750.
    if (tier.kind == TierKind::Piastres) {
        const state::TypedAmount amount = state::readAmount(value);
        tier.value = amount.ok() ? double(*amount.piastres) : kNaN;
    } else {
        tier.value = typedNumber(value).value_or(kNaN);
    }
    return tier;
}

// The way back from tierOf, for rungs made in code such as nextTier's. A lower bound or amount
// that is not finite turns into an empty text.
QVariantMap tierEntry(const RuleTier &tier)
{
    const auto text
        = [](double x) { return std::isfinite(x) ? state::jsNumberString(x) : QString(); };
    QVariantMap entry;
    entry.insert(tierKeys::from.name(), text(tier.from));
    entry.insert(tierKeys::to.name(), tier.to ? text(*tier.to) : QString());
    entry.insert(tierKeys::kind.name(), tier.kindWire());
    // A fixed amount is rounded to whole piastres before it is written in pounds, so 749.6 is
    // written as 750 piastres' worth.
    entry.insert(tierKeys::amount.name(),
                 tier.kind == TierKind::Piastres
                     ? (std::isfinite(tier.value) ? state::egpText(qint64(std::llround(tier.value)))
                                                  : QString())
                     : text(tier.value));
    return entry;
}

// Collects the whole draft without judging it; the result may hold numbers that are none or not a
// number, and rulesProblems is what sorts them out.
RulesValues rulesValuesOf(const state::FormDraft &draft)
{
    RulesValues values;
    // Cleared first, so the ladder holds the draft's rungs and nothing a fresh RulesValues may
    // start with.
    values.tiers.clear();
    for (const QVariant &entry : draft.value(rulesKeys::tiers))
        values.tiers.push_back(tierOf(entry.toMap()));
    values.absenceDays = typedNumberOf(draft, "absence_deduction_days");
    values.workingDays = typedNumberOf(draft, "working_days_per_month");
    values.autoBuffer = typedNumberOf(draft, "auto_checkout_buffer_minutes");
    values.excusedPaid = draft.flag(QStringLiteral("excused_time_paid_default"));
    SulvaneRules &r = values.sulvane;
    // An empty mode falls back to what the fresh rules hold. Each call passes the member it is
    // about to overwrite, so the default is read before it is replaced.
    const auto text = [&](const char *key, const QString &fallback) {
        const QString typed = draft.text(QString::fromLatin1(key));
        return typed.isEmpty() ? fallback : typed;
    };
    r.overtimeMode = text("overtime_mode", r.overtimeMode);
    r.otDay = typedNumberOf(draft, "overtime_day_multiplier");
    r.otNight = typedNumberOf(draft, "overtime_night_multiplier");
    r.holidayMult = typedNumberOf(draft, "holiday_multiplier");
    r.advanceCap = typedNumberOf(draft, "advance_cap_percent");
    r.periodStartDay = typedNumberOf(draft, "period_start_day");
    r.halfDay = text("half_day_leave_counts", r.halfDay);
    // The night's times get no fallback: an empty one stays empty and payRuleProblem refuses it.
    r.nightStart = draft.text(QStringLiteral("night_start"));
    r.nightEnd = draft.text(QStringLiteral("night_end"));
    r.genderMode = text("gender_mode", r.genderMode);
    r.limitDay = typedNumberOf(draft, "limit_day_hours");
    r.limitWeek = typedNumberOf(draft, "limit_week_hours");
    r.limitPresence = typedNumberOf(draft, "limit_presence_hours");
    r.limitRest = typedNumberOf(draft, "limit_rest_hours");
    r.limitOtDay = typedNumberOf(draft, "limit_overtime_day_hours");
    r.ordersPerStaff = typedNumberOf(draft, "orders_per_staff");
    r.coverPayMode = text("cover_pay_mode", r.coverPayMode);
    return values;
}

} // namespace velto::team
