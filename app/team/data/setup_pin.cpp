/*
 * Turns pasted text into a rounded coordinate pair, and a pair back into display text and a link.
 * parsePin first brings digits and separators to their Latin forms, then undoes percent escapes,
 * and only then tries its patterns, which know plain ASCII numbers alone. The first pattern that
 * matches settles the result, so their order is part of the behaviour. The compiled expressions
 * are the one piece of shared state.
 */
#include "team/data/setup_pin.h"

#include "state/format/menu_text.h"
#include "state/i18n/strings.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <string>

namespace velto::team {

namespace {

// Digits are [0-9]: under the Unicode option \d would take any script's digits, which the
// normalisation has already turned Latin.
#define SP_NUM "(-?[0-9]{1,3}(?:\\.[0-9]+)?)"

struct PinPatterns
{
    QRegularExpression shortLink;
    QRegularExpression patterns[5];
};

const PinPatterns &pinPatterns()
{
    static const PinPatterns compiled = [] {
        const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
        PinPatterns out;
        out.shortLink = QRegularExpression(
            QStringLiteral("^(?:https?://)?(?:maps\\.app\\.goo\\.gl|goo\\.gl/maps)/"),
            unicode | QRegularExpression::CaseInsensitiveOption);
        // Tried from the top: a link holding both a "!3d…!4d…" pair and an "@…" pair takes its
        // point from the former. Each source has exactly two capturing groups, latitude then
        // longitude, which parsePin reads by number, so a group added for another purpose must be
        // non-capturing.
        const char *sources[5] = {
            "!3d" SP_NUM "!4d" SP_NUM,
            "[?&](?:q|query|ll|destination|daddr|center|sll)=(?:loc:)?" SP_NUM "\\s*,\\s*" SP_NUM,
            "^geo:" SP_NUM "\\s*,\\s*" SP_NUM,
            "@" SP_NUM "," SP_NUM,
            "^" SP_NUM "\\s*[,\\s]\\s*" SP_NUM "\\z",
        };
        for (int i = 0; i < 5; ++i)
            out.patterns[i] = QRegularExpression(QString::fromLatin1(sources[i]), unicode);
        return out;
    }();
    return compiled;
}

#undef SP_NUM

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

double sixDecimals(double value)
{
    return std::floor(value * 1000000.0 + 0.5) / 1000000.0;
}

// toFixed(5) of the exact binary value: the nearest five-decimal text, a tie away from zero.
QString fixed5(double value)
{
    char buffer[512];
    // Many decimals are printed so that the rounding is left to the loop below; asking for five
    // here would let the library settle the ties.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, 400);
    std::string text(buffer, result.ptr);
    const auto dot = text.find('.');
    // The first digit dropped decides: 0.015625 splits into "0.01562" and "5000…", which gives
    // "0.01563".
    std::string kept = text.substr(0, dot + 6);
    const std::string rest = text.substr(dot + 6);
    if (!rest.empty() && rest[0] >= '5') {
        for (auto i = qsizetype(kept.size()) - 1; i >= 0; --i) {
            if (kept[std::size_t(i)] == '.')
                continue;
            // A nine becomes zero and the carry moves left, past the point: "9.99999" with a 6
            // dropped turns into "0.00000" and gets its leading 1, "10.00000".
            if (kept[std::size_t(i)] == '9') {
                kept[std::size_t(i)] = '0';
                if (i == 0)
                    kept.insert(kept.begin(), '1');
                continue;
            }
            ++kept[std::size_t(i)];
            break;
        }
    }
    return QString::fromStdString((value < 0 ? "-" : "") + kept);
}

} // namespace

std::optional<QString> decodeUriComponent(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            // The whole run up to the next escape at once: one character at a time split a
            // surrogate pair (an emoji) into two replacement characters.
            qsizetype next = text.indexOf(u'%', i);
            if (next < 0)
                next = text.size();
            bytes += QStringView(text).sliced(i, next - i).toUtf8();
            i = next - 1;
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigit(text[i + 1].unicode());
        const int low = hexDigit(text[i + 2].unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    // The bytes are decoded together because one character may span several escapes, as "%D8%8C"
    // does. Stateless makes a sequence cut short at the end an error instead of waiting for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

PinParse parsePin(const QString &text)
{
    QString normal = state::latinDigits(text);
    normal.replace(QChar(0x060C), u',');
    normal.replace(QChar(0x066B), u'.');
    normal = normal.trimmed();
    if (normal.isEmpty())
        return {};
    // Text with a stray "%" cannot be decoded and is matched as it stands.
    const QString decoded = decodeUriComponent(normal).value_or(normal);
    const PinPatterns &compiled = pinPatterns();
    if (compiled.shortLink.match(decoded).hasMatch())
        return {std::nullopt, PinProblem::ShortLink};
    for (const QRegularExpression &pattern : compiled.patterns) {
        const QRegularExpressionMatch match = pattern.match(decoded);
        if (!match.hasMatch())
            continue;
        const double latitude = match.captured(1).toDouble();
        const double longitude = match.captured(2).toDouble();
        // Exactly 90 and 180 are accepted. A pair outside ends the search, so a later pattern is
        // not tried.
        if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90
            || std::fabs(longitude) > 180)
            return {std::nullopt, PinProblem::OutOfRange};
        return {LatLng{sixDecimals(latitude), sixDecimals(longitude)}, PinProblem::None};
    }
    // Empty and unrecognised text look the same to the caller: no point and PinProblem::None.
    return {};
}

QString fmtLatLng(const LatLng &point)
{
    return fixed5(point.latitude) + QStringLiteral(", ") + fixed5(point.longitude);
}

QUrl mapsLink(const LatLng &point)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("www.google.com"));
    url.setPath(QStringLiteral("/maps"));
    url.setQuery(QStringLiteral("q=") + state::jsNumberString(point.latitude) + u','
                 + state::jsNumberString(point.longitude));
    return url;
}

bool inEgypt(const LatLng &point)
{
    return point.latitude >= 21.5 && point.latitude <= 32 && point.longitude >= 24.5
           && point.longitude <= 37;
}

} // namespace velto::team
