/*
 * Maps the kind and source of a ledger entry to its wording and tone, and formats the amounts,
 * actor and link shown beside it. A kind starting with "reverse_" is settled first in both
 * mappings, because a reversal still carries a source that would otherwise match an ordinary case.
 */
#include "selling/data/loyalty_ledger.h"

#include "selling/data/labels.h"

#include <QUrl>

namespace velto::selling {

QString ledgerLabel(const api::LedgerEntry &entry, const state::Translator &t)
{
    const auto key = [&](const char *name) {
        return t(QStringLiteral("loyalty.ledger.") + QLatin1String(name));
    };
    const QString &source = entry.source;
    if (entry.kind.startsWith(QLatin1String("reverse_"))) {
        // Drops the eight characters of "reverse_", so "reverse_redeem" leaves "redeem".
        const QString rest = entry.kind.mid(8);
        // A refund has two wordings only: whatever is not a redemption reads as a refunded
        // earning.
        if (source == QLatin1String("refund"))
            return key(rest == QLatin1String("redeem") ? "refundRedeem" : "refundEarn");
        if (source == QLatin1String("void")) {
            if (rest == QLatin1String("redeem"))
                return key("voidRedeem");
            if (rest == QLatin1String("adjust"))
                return key("voidAdjust");
            return key("voidEarn");
        }
        return key("reversal");
    }
    // The source doubles as the last part of the translation key, so a source added here needs a
    // text of the same name.
    for (const char *known : {"sale", "redemption", "birthday", "winback", "manual", "merge"})
        if (source == QLatin1String(known))
            return key(known);
    // An unknown source shows the raw kind, untranslated, rather than an empty label.
    return entry.kind;
}

LedgerTone ledgerTone(const api::LedgerEntry &entry)
{
    if (entry.kind.startsWith(QLatin1String("reverse_")))
        return LedgerTone::Reversal;
    // The source is weighed before the kind, so a "redeem" entry with source "birthday" is a Gift,
    // not a Spend.
    if (entry.source == QLatin1String("manual") || entry.source == QLatin1String("merge"))
        return LedgerTone::Manual;
    if (entry.source == QLatin1String("birthday") || entry.source == QLatin1String("winback"))
        return LedgerTone::Gift;
    if (entry.kind == QLatin1String("redeem"))
        return LedgerTone::Spend;
    return LedgerTone::Earn;
}

QString ledgerActor(const api::LedgerEntry &entry, const state::Translator &t)
{
    state::TranslateOptions options;
    if (entry.createdByName && !entry.createdByName->isEmpty()) {
        options.args["name"] = entry.createdByName->toStdString();
        return t(QStringLiteral("loyalty.ledger.by"), options);
    }
    if (!entry.createdBy)
        return t(QStringLiteral("loyalty.ledger.bySystem"));
    // An id without a name means a person did it, so the dash stands for the name and the system
    // is not credited.
    options.args["name"] = "—";
    return t(QStringLiteral("loyalty.ledger.by"), options);
}

// For -5 the cast gives 2^64 - 5, and taking that from 0 wraps round to 5, printed as "−5".
QString signedAmount(qint64 value)
{
    if (value > 0)
        return QLatin1Char('+') + QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // The magnitude as unsigned: the lowest value has no positive counterpart.
    return QStringLiteral("−") + QString::number(0 - quint64(value));
}

QSet<QString> reversedIds(const QList<api::LedgerEntry> &entries)
{
    QSet<QString> ids;
    for (const api::LedgerEntry &entry : entries)
        if (entry.reversesId && !entry.reversesId->isEmpty())
            ids.insert(*entry.reversesId);
    return ids;
}

QString loyaltyAmount(const state::Translator &t, const QString &mode, qint64 value,
                      const state::DashFormat &format)
{
    return format.fmtNumber(double(value)) + QLatin1Char(' ')
           + selling::loyaltyUnitLabel(t, mode, value);
}

QString ledgerOrderLink(const QString &orderId)
{
    // Encoded so that the id stays one query value: "a&b" becomes "a%26b".
    return QStringLiteral("/orders?order=") + QString::fromLatin1(QUrl::toPercentEncoding(orderId));
}

} // namespace velto::selling
