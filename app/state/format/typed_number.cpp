#include "state/format/typed_number.h"

#include "state/format/menu_text.h"
#include "state/format/number_text.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace velto::state {

std::optional<double> parseTypedNumber(const QString &typed)
{
    static const QRegularExpression shape(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString text = latinDigits(typed).trimmed();
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar ch : text) {
        // White space (no-break spaces too), commas and the Arabic thousands separator go.
        if (ch.isSpace() || ch == QChar(0x00A0) || ch == QChar(0x202F) || ch == QChar(0x2007)
            || ch == u',' || ch == QChar(0x066C))
            continue;
        cleaned += ch == QChar(0x066B) ? QChar(u'.') : ch;
    }
    if (cleaned.startsWith(QChar(0x2212)))
        cleaned[0] = u'-';
    // Hundreds of digits would not make a finite double; such a text is not a number here.
    if (cleaned.isEmpty() || cleaned.size() > 64 || !shape.match(cleaned).hasMatch())
        return std::nullopt;
    const QByteArray latin = cleaned.toLatin1();
    double value = 0;
    const auto [end, error]
        = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(value)) {
        // from_chars refuses a trailing point ("5.") and a leading one (".5"); read those by hand.
        bool ok = false;
        value = cleaned.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

std::optional<double> parseNumberInput(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return parseTypedNumber(typed);
}

std::optional<double> costInputToPiastres(const QString &typed)
{
    const std::optional<double> pounds = parseNumberInput(typed);
    if (!pounds)
        return std::nullopt;
    // The shortest decimal text of the number, shifted to hundredths of a piastre and rounded
    // there: binary products round 2.00025 × 10000 down.
    const NumberDecimal hundredths = NumberDecimal::of(*pounds).shift(4).round(0);
    const QString magnitude = QString::fromStdString(hundredths.render(0)).remove(u',');
    const double whole = magnitude.toDouble();
    const double piastres = (*pounds < 0 ? -whole : whole) / 100;
    return std::isfinite(piastres) ? std::optional<double>(piastres) : std::nullopt;
}

QString numberFieldText(std::optional<double> value)
{
    return value ? jsNumberText(*value) : QString();
}

QString costFieldText(std::optional<double> piastres)
{
    if (!piastres)
        return {};
    // Hundredths of a piastre shown as pounds, read from the decimal text so 1234.5 stays 12.345.
    const NumberDecimal pounds = NumberDecimal::of(*piastres).shift(-2);
    const QString text = QString::fromStdString(pounds.render(0)).remove(u',');
    const bool negative = *piastres < 0 && !pounds.isZero();
    return negative ? QStringLiteral("-") + text : text;
}

bool ingredientNumberChars(const QString &typed)
{
    for (const QChar ch : typed) {
        const char16_t u = ch.unicode();
        const bool kept = (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || u == u'.'
                          || u == 0x066B || u == u'-' || u == 0x2212;
        if (!kept)
            return false;
    }
    return true;
}

} // namespace velto::state
