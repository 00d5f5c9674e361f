#include "inventory/data/count_rules.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace velto::inventory {

std::optional<double> parseCount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    static const QRegularExpression leading(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(0).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

CountEntry readCountEntry(const QString &typed)
{
    QString text;
    text.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            text.append(QChar(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9)
            text.append(QChar(u'0' + (u - 0x06F0)));
        else if (u == 0x066B)
            text.append(u'.');
        else if (u == 0x2212)
            text.append(u'-');
        else
            text.append(c);
    }
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> count = parseCount(text);
    // −0 is a count of nothing, not a negative one.
    if (!count || *count < 0)
        return {CountEntry::Kind::Invalid, 0};
    return {CountEntry::Kind::Count, *count == 0 ? 0.0 : *count};
}

QList<api::ItemCountInput> buildCountPayload(const QStringList &ids,
                                             const QHash<QString, QString> &texts,
                                             const QHash<QString, QString> &reasons,
                                             const QSet<QString> &saved)
{
    QList<api::ItemCountInput> out;
    for (const QString &id : ids) {
        const CountEntry entry = readCountEntry(texts.value(id));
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
    return statuses && !statuses->contains(QStringLiteral("finalized"));
}

bool isBelowZero(double quantity)
{
    return std::isfinite(quantity) && quantity < 0;
}

} // namespace velto::inventory
