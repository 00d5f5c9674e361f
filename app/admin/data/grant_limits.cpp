/*
 * Converts one grant's limits between the optional fields of LimitsView and text. A constant table
 * gives the numeric kinds a caption, a unit factor and a pair of functions that read and write
 * their field as a 64-bit integer, so the functions below look up a row instead of naming fields.
 * Stored values go out through limitEntryText and typed ones come back through limitFromDraft,
 * which limitsFromEntries calls for the numeric kinds the capability takes. The "own" flag has no
 * row and is handled apart.
 */
#include "admin/data/grant_limits.h"

#include "state/format/amount_text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace velto::admin {

namespace {

// A numeric kind's field as the integer the service stores, whichever type the model gives it.
template<auto Field> std::optional<qint64> storedValue(const api::LimitsView &limits)
{
    const auto &field = limits.*Field;
    using Held = typename std::remove_cvref_t<decltype(field)>::value_type;
    // Piastres is a wrapper whose number must be taken out; the other field types convert to the
    // wider optional by themselves.
    if constexpr (std::is_same_v<Held, api::Piastres>)
        return field ? std::optional<qint64>(field->value()) : std::nullopt;
    else
        return field;
}

template<auto Field> void storeValue(api::LimitsView &limits, std::optional<qint64> stored)
{
    // The cast below may narrow to the field's type; limitFromDraft has already kept typed values
    // within kMaxStoredLimit.
    auto &field = limits.*Field;
    using Held = typename std::remove_cvref_t<decltype(field)>::value_type;
    if (!stored)
        field.reset();
    else
        field = Held(*stored);
}

struct LimitKind
{
    const char *kind;
    const char *captionKey;
    int units; // stored units per typed unit
    std::optional<qint64> (*stored)(const api::LimitsView &);
    void (*store)(api::LimitsView &, std::optional<qint64>);
};

template<auto Field>
constexpr LimitKind limitKind(const char *kind, const char *captionKey, int units)
{
    return {kind, captionKey, units, &storedValue<Field>, &storeValue<Field>};
}

// Every numeric kind a grant can carry: its name, caption, units and field.
constexpr LimitKind kLimitKinds[] = {
    limitKind<&api::LimitsView::maxAmount>("max_amount", "access.maxAmount", 100),
    limitKind<&api::LimitsView::maxPercent>("max_percent", "access.maxPercent", 100),
    limitKind<&api::LimitsView::maxValue>("max_value", "access.maxValue", 100),
    limitKind<&api::LimitsView::maxAgeMinutes>("max_age_minutes", "access.maxAgeMinutes", 1),
};

const LimitKind *limitKindOf(const QString &kind)
{
    for (const LimitKind &row : kLimitKinds) {
        if (kind == QLatin1String(row.kind))
            return &row;
    }
    return nullptr;
}

} // namespace

std::optional<qint64> limitValue(const api::LimitsView &limits, const QString &kind)
{
    const LimitKind *row = limitKindOf(kind);
    // None has two meanings here: the field is unset, or the kind has no row.
    return row ? row->stored(limits) : std::nullopt;
}

bool hasLimits(const std::optional<api::LimitsView> &limits)
{
    if (!limits)
        return false;
    // A false "own" does not restrict, so it counts like an unset one and the numeric fields
    // decide.
    if (limits->own.value_or(false))
        return true;
    return std::any_of(std::begin(kLimitKinds), std::end(kLimitKinds),
                       [&](const LimitKind &row) { return row.stored(*limits).has_value(); });
}

bool sameLimits(const std::optional<api::LimitsView> &a, const std::optional<api::LimitsView> &b)
{
    // An absent view differs from a present one with nothing set, although hasLimits answers false
    // for both.
    if (!a || !b)
        return !a && !b;
    // The flag is compared as an optional, so unset and false are different here.
    return a->own == b->own
           && std::all_of(std::begin(kLimitKinds), std::end(kLimitKinds),
                          [&](const LimitKind &row) { return row.stored(*a) == row.stored(*b); });
}

int limitUnits(const QString &kind)
{
    // A kind the table lacks reads as hundredths, as money and percent do.
    const LimitKind *row = limitKindOf(kind);
    return row ? row->units : 100;
}

QStringList numericLimitKinds(const state::CapabilityMeta &meta)
{
    QStringList kinds;
    for (const std::string &kind : meta.limitKinds) {
        if (kind != "own")
            kinds.append(QString::fromStdString(kind));
    }
    return kinds;
}

bool takesOwnOnly(const state::CapabilityMeta &meta)
{
    for (const std::string &kind : meta.limitKinds) {
        if (kind == "own")
            return true;
    }
    return false;
}

QString limitEntryText(const api::LimitsView &limits, const QString &kind)
{
    const std::optional<qint64> stored = limitValue(limits, kind);
    if (!stored)
        return {};
    // The cast comes before the division to keep the fraction: 1250 stored as max_percent gives
    // 1250.0 / 100 = 12.5.
    return state::jsNumberString(double(*stored) / limitUnits(kind));
}

LimitEntry limitFromDraft(const QString &kind, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // Hundredths are stored as read, "12.5" as 1250, for money and percent alike.
    if (limitUnits(kind) == 100) {
        state::AmountRules rules;
        rules.limit = kMaxStoredLimit;
        const state::TypedAmount amount = state::readAmount(text, rules);
        if (!amount.ok())
            return {std::nullopt, true};
        return {amount.piastres, false};
    }
    // Minutes: hundredths read exactly, then rounded to the whole minute, halves up.
    const std::optional<double> hundredths = state::readFinePiastres(text, 6);
    // NaN must stop here: it would pass both comparisons below, and casting it to an integer is
    // undefined.
    if (!hundredths || !std::isfinite(*hundredths))
        return {std::nullopt, true};
    // "2.5" reads as 250, and 250 / 100 = 2.5 rounds to 3.
    const double minutes = std::round(*hundredths / 100);
    if (minutes < 0 || minutes > double(kMaxStoredLimit))
        return {std::nullopt, true};
    return {qint64(minutes), false};
}

std::optional<api::LimitsView> limitsFromEntries(const state::CapabilityMeta &meta,
                                                 const std::map<QString, QString> &entries,
                                                 bool ownOnly)
{
    api::LimitsView limits;
    for (const QString &kind : numericLimitKinds(meta)) {
        // A kind with no entry is read as blank text, which means no limit.
        const auto typed = entries.find(kind);
        const LimitEntry entry
            = limitFromDraft(kind, typed == entries.end() ? QString() : typed->second);
        // One invalid entry gives up the whole result, so a caller must not take none for "no
        // limits".
        if (entry.invalid)
            return std::nullopt;
        if (const LimitKind *row = limitKindOf(kind))
            row->store(limits, entry.stored);
    }
    // Written even when false, so a capability that takes "own" gets a definite value, which
    // sameLimits tells from an unset one.
    if (takesOwnOnly(meta))
        limits.own = ownOnly;
    return limits;
}

QString overLimitHintKey(const state::CapabilityMeta &meta)
{
    // This flag is tested first and wins when the capability is approvable too.
    if (meta.onPos)
        return QStringLiteral("access.overLimitHint");
    if (meta.approvable)
        return QStringLiteral("access.overLimitWaits");
    return QStringLiteral("access.overLimitRefused");
}

QString limitCaptionKey(const QString &kind)
{
    const LimitKind *row = limitKindOf(kind);
    return row ? QString::fromLatin1(row->captionKey) : kind;
}

} // namespace velto::admin
