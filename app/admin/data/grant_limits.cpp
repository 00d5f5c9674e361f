#include "admin/data/grant_limits.h"

#include "state/format/amount_text.h"

#include <cmath>

namespace velto::admin {

namespace {

const std::optional<qint64> *fieldOf(const api::LimitsView &limits, const QString &kind)
{
    if (kind == QLatin1String("max_amount"))
        return &limits.maxAmount;
    if (kind == QLatin1String("max_percent"))
        return &limits.maxPercent;
    if (kind == QLatin1String("max_value"))
        return &limits.maxValue;
    if (kind == QLatin1String("max_age_minutes"))
        return &limits.maxAgeMinutes;
    return nullptr;
}

std::optional<qint64> *fieldOf(api::LimitsView &limits, const QString &kind)
{
    return const_cast<std::optional<qint64> *>(
        fieldOf(static_cast<const api::LimitsView &>(limits), kind));
}

} // namespace

std::optional<qint64> limitValue(const api::LimitsView &limits, const QString &kind)
{
    const auto *field = fieldOf(limits, kind);
    return field ? *field : std::nullopt;
}

bool hasLimits(const std::optional<api::LimitsView> &limits)
{
    if (!limits)
        return false;
    if (limits->own.value_or(false))
        return true;
    return limits->maxAmount || limits->maxPercent || limits->maxValue || limits->maxAgeMinutes;
}

bool sameLimits(const std::optional<api::LimitsView> &a, const std::optional<api::LimitsView> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->maxAmount == b->maxAmount && a->maxPercent == b->maxPercent
           && a->maxValue == b->maxValue && a->maxAgeMinutes == b->maxAgeMinutes
           && a->own == b->own;
}

int limitUnits(const QString &kind)
{
    return kind == QLatin1String("max_age_minutes") ? 1 : 100;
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
    return state::jsNumberString(double(*stored) / limitUnits(kind));
}

LimitEntry limitFromDraft(const QString &kind, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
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
    if (!hundredths || !std::isfinite(*hundredths))
        return {std::nullopt, true};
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
        const auto typed = entries.find(kind);
        const LimitEntry entry
            = limitFromDraft(kind, typed == entries.end() ? QString() : typed->second);
        if (entry.invalid)
            return std::nullopt;
        if (auto *field = fieldOf(limits, kind))
            *field = entry.stored;
    }
    if (takesOwnOnly(meta))
        limits.own = ownOnly;
    return limits;
}

QString overLimitHintKey(const state::CapabilityMeta &meta)
{
    if (meta.onPos)
        return QStringLiteral("access.overLimitHint");
    if (meta.approvable)
        return QStringLiteral("access.overLimitWaits");
    return QStringLiteral("access.overLimitRefused");
}

QString limitCaptionKey(const QString &kind)
{
    if (kind == QLatin1String("max_amount"))
        return QStringLiteral("access.maxAmount");
    if (kind == QLatin1String("max_percent"))
        return QStringLiteral("access.maxPercent");
    if (kind == QLatin1String("max_value"))
        return QStringLiteral("access.maxValue");
    if (kind == QLatin1String("max_age_minutes"))
        return QStringLiteral("access.maxAgeMinutes");
    return kind;
}

} // namespace velto::admin
