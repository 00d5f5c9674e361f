/*
 * Turns typed texts into count entries, and entries into the lines of a save. readCountEntry()
 * sorts a text as empty, count or invalid, and buildCountPayload() decides from that which ids
 * travel and in what form. The remaining functions are small checks of status and sign, and
 * nothing here keeps state between calls.
 */
#include "inventory/data/count_rules.h"

#include "state/format/digits.h"
#include "state/format/number_kinds.h"

#include <QSet>

#include <cmath>

namespace velto::inventory {

CountEntry readCountEntry(const QString &typed)
{
    QString text;
    text.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        // A negative digitValue() means no digit, so the character goes on to the separator and
        // minus cases.
        if (const int digit = state::digitValue(c); digit >= 0)
            text.append(QChar(char16_t(u'0' + digit)));
        else if (u == 0x066B)
            text.append(u'.');
        else if (u == 0x2212)
            text.append(u'-');
        else
            text.append(c);
    }
    if (text.trimmed().isEmpty())
        return {};
    // −0 is a count of nothing, not a negative one.
    if (const QString bare = text.trimmed(); bare.startsWith(u'-')) {
        // "-0" leaves "0" and returns a count of 0; "-5" leaves "5", so the whole text, sign
        // included, is read below.
        const state::TypedValue<double> zero = state::readQuantity(bare.mid(1));
        if (zero.ok() && *zero.value == 0)
            return {CountEntry::Kind::Count, 0};
    }
    // A quantity's grammar, as every other quantity field reads it: "12,50" is a refusal, never
    // the 12 before the comma, and "1e3" is no count.
    const state::TypedValue<double> count = state::readQuantity(text);
    if (!count.ok())
        return {CountEntry::Kind::Invalid, 0};
    return {CountEntry::Kind::Count, *count.value};
}

QList<api::ItemCountInput> buildCountPayload(const QStringList &ids,
                                             const QHash<QString, QString> &texts,
                                             const QHash<QString, QString> &reasons,
                                             const QSet<QString> &saved)
{
    QList<api::ItemCountInput> out;
    for (const QString &id : ids) {
        const CountEntry entry = readCountEntry(texts.value(id));
        // The result can be shorter than ids, so a caller must look at the lines returned to know
        // what went out.
        if (entry.kind == CountEntry::Kind::Invalid)
            continue;
        api::ItemCountInput line;
        line.orgIngredientId = id;
        if (entry.kind == CountEntry::Kind::Empty) {
            if (saved.contains(id))
                out.append(line);
            continue;
        }
        line.countedQty = entry.count;
        const QString reason = reasons.value(id);
        // A blank reason must be named as a null; each counted line sets either that or
        // varianceReason, not both.
        if (reason.isEmpty())
            line.explicitNulls = {QStringLiteral("variance_reason")};
        else
            line.varianceReason = reason;
        out.append(line);
    }
    return out;
}

bool isOpenStocktake(const QString &status)
{
    return status == u"in_progress" || status == u"draft";
}

bool needsFirstCount(const std::optional<QStringList> &statuses)
{
    // Unknown statuses answer false, while a known but empty list answers true.
    return statuses && !statuses->contains(QStringLiteral("finalized"));
}

bool isBelowZero(double quantity)
{
    return std::isfinite(quantity) && quantity < 0;
}

} // namespace velto::inventory
