/*
 * Reads typed text into doubles or piastres, prints numbers back as text, and picks between a name
 * and its Arabic entry. Both double readers measure a literal with literalLength and convert it
 * with readLiteral: jsParseFloat takes a literal at the front of the text, jsNumber wants one that
 * fills it. Prices go through readAmount instead and come back from the integer. The
 * translatedName overloads for JSON unwrap their argument step by step and hand the Arabic text to
 * the overload taking an optional. Nothing is kept between calls.
 */
#include "state/format/menu_text.h"

#include "api/client/name_translations.h"
#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velto::state {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ASCII only, unlike isTypedDigit, because std::from_chars reads no other digits. A text in
// Arabic-Indic digits has to pass through decimal first, or the readers below give NaN.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the decimal literal (sign, digits, point, exponent) at `from`; 0 when none.
qsizetype literalLength(const QString &text, qsizetype from)
{
    qsizetype i = from;
    const qsizetype size = text.size();
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype intStart = i;
    while (i < size && isDigit(text[i]))
        ++i;
    const bool intDigits = i > intStart;
    bool fracDigits = false;
    // A point needs a digit on at least one side: "5." and ".5" are taken whole, a lone "." gives
    // 0.
    if (i < size && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < size && isDigit(text[j]))
            ++j;
        fracDigits = j > i + 1;
        if (intDigits || fracDigits)
            i = j;
    }
    if (!intDigits && !fracDigits)
        return 0;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < size && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < size && isDigit(text[j]))
            ++j;
        // The exponent joins the literal only when a digit follows it, so "2e+" has length 1 and
        // reads as 2 in jsParseFloat but as NaN in jsNumber.
        if (j > expStart)
            i = j;
    }
    return i - from;
}

double readLiteral(const QString &literal)
{
    // std::from_chars takes a leading "-" but refuses "+", so a plus is dropped first. Callers
    // pass only text that literalLength has measured, which is why the conversion is not checked
    // for a syntax error.
    std::string ascii = literal.toStdString();
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // std::from_chars leaves value unchanged when the number is out of range, so the result has to
    // be chosen here.
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the doubles: overflow reads as an infinity, underflow as zero.
        const bool negative = ascii.front() == '-';
        const std::size_t exponent = ascii.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && exponent + 1 < ascii.size()
                          && ascii[exponent + 1] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace

// What follows the literal is ignored: "12.5 kg" gives 12.5, while "kg 12.5" gives NaN.
double jsParseFloat(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const qsizetype length = literalLength(text, start);
    if (length == 0)
        return kNaN;
    return readLiteral(text.mid(start, length));
}

double jsNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text is 0 and not NaN, so a caller that must tell an empty field from a typed zero has
    // to check before calling.
    if (trimmed.isEmpty())
        return 0;
    QString body = trimmed;
    bool negative = false;
    if (body.startsWith(u'+') || body.startsWith(u'-')) {
        negative = body.startsWith(u'-');
        body = body.mid(1);
    }
    if (body == QLatin1String("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (body == QLatin1String("NaN"))
        return kNaN;
    // Measures trimmed, not body: the literal takes one sign of its own, so "+-5" is NaN, whereas
    // body, already without its "+", would pass as "-5". "2abc" has a literal of length 1 in 4
    // characters and is NaN too.
    if (literalLength(trimmed, 0) != trimmed.size())
        return kNaN;
    return readLiteral(trimmed);
}

QString jsNumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e21) {
        // Negative zero also equals 0, so it prints without a sign.
        if (value == 0)
            return QStringLiteral("0");
        // The exact integer, as integral doubles are printed.
        char buffer[32];
        // Below 1e21 there are at most 21 digits and a sign, which fit the buffer. std::to_chars
        // writes no terminating null, so the length comes from result.ptr.
        const auto result
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
        return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    }
    return jsNumberString(value);
}

QString jsNumberText(qint64 value)
{
    return QString::number(value);
}

QString egpText(qint64 piastres)
{
    // From the integer, so every piastre stays exact however large the amount.
    const std::uint64_t magnitude
        = piastres < 0 ? std::uint64_t(0) - std::uint64_t(piastres) : std::uint64_t(piastres);
    QString text = QString::number(magnitude / 100);
    if (const std::uint64_t cents = magnitude % 100; cents != 0) {
        // Tens are written even when zero, units only when not: 1205 gives "12.05", 1250 gives
        // "12.5", and 1200 skips the point altogether. The sign waits for the end, so -5 keeps it
        // as "-0.05".
        text += QLatin1Char('.') + QString::number(cents / 10);
        if (cents % 10 != 0)
            text += QString::number(cents % 10);
    }
    return piastres < 0 ? QLatin1Char('-') + text : text;
}

TypedPrice egpTextToPiastres(const QString &text)
{
    // The menu's fields have dropped signs and extra points as they were typed.
    const TypedAmount amount
        = readAmount(text, AmountRules{true, true, std::nullopt, kMaxPiastres});
    return TypedPrice{amount.piastres, amount.tooLarge()};
}

QString fmtQty(double quantity, const ScaleQty &scaleQty)
{
    // A factor applied to a quantity of 1 leaves only the rounding: 0.12345 becomes "0.123".
    // scaleQty must hold a function, since calling an empty std::function throws.
    return jsNumberText(scaleQty(1.0, quantity));
}

QString decimal(const QString &text)
{
    QString out = latinDigits(text);
    // The separator is not a digit, so latinDigits leaves it in place; with this step "١٢٫٥"
    // becomes "12.5", which jsNumber can read.
    out.replace(QChar(0x066B), QLatin1Char('.'));
    return out;
}

QString jsonStringText(const QString &text)
{
    return QString::fromStdString(
        boost::json::serialize(boost::json::value(boost::json::string(text.toStdString()))));
}

// An empty result stands for a missing entry, one that is not text, or an empty one;
// translatedName does tell these apart.
QString arOf(const boost::json::value &translations)
{
    const boost::json::object *map = translations.if_object();
    if (!map)
        return {};
    const boost::json::value *ar = map->if_contains("ar");
    if (!ar || !ar->is_string())
        return {};
    return QString::fromUtf8(ar->get_string().data(),
                             static_cast<qsizetype>(ar->get_string().size()));
}

QString translatedName(const QString &name, const boost::json::value &translations,
                       const QString &language)
{
    const boost::json::object *map = translations.if_object();
    return map ? translatedName(name, *map, language) : name;
}

QString translatedName(const QString &name, const boost::json::object &translations,
                       const QString &language)
{
    // A prefix test, so "ar-EG" counts as Arabic as well as "ar".
    if (!language.startsWith(QLatin1String("ar")))
        return name;
    const boost::json::value *ar = translations.if_contains("ar");
    if (!ar || !ar->is_string())
        return name;
    // The third kind of argument is a QString, so this reaches the overload with the optional,
    // which returns the entry even when it is empty.
    return translatedName(
        name,
        QString::fromUtf8(ar->get_string().data(), static_cast<qsizetype>(ar->get_string().size())),
        language);
}

QString translatedName(const QString &name, const api::NameTranslations &translations,
                       const QString &language)
{
    if (!language.startsWith(QLatin1String("ar")))
        return name;
    const QString *arabic = translations.text(u"ar");
    return arabic ? *arabic : name;
}

QString translatedName(const QString &name, const std::optional<QString> &arabic,
                       const QString &language)
{
    return arabic && language.startsWith(QLatin1String("ar")) ? *arabic : name;
}

QString humanizeAddonType(const QString &type)
{
    QString text = type;
    // The suffix is cut while its underscore is still there; after the replacement below it would
    // no longer match. A bare "type" has no underscore and stays.
    if (text.endsWith(QLatin1String("_type")))
        text.chop(5);
    text.replace(u'_', u' ');
    auto isWord = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the first character of a run is raised, and digits belong to the run: "2nd_shot"
        // becomes "2nd Shot", with the "n" left small.
        if (isWord(text[i]) && (i == 0 || !isWord(text[i - 1])))
            text[i] = text[i].toUpper();
    }
    return text;
}

} // namespace velto::state
