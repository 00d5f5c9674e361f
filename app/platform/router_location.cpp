/*
 * Turns location text into a path with decoded query entries and back again. Location::parse cuts
 * the text at its separators first and decodes each key and value afterwards, so an escaped "&" or
 * "=" stays inside its component; toString encodes each component before joining them. The methods
 * that change the query leave their location as it is and build a new one around the same path.
 */
#include "platform/router_location.h"

#include <QByteArray>

namespace velto::platform {

namespace {

bool isUnreservedQueryByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '.' || c == '_' || c == '~';
}

// Gives -1 for a character that is no hex digit, which lets the decoder test both digits before it
// consumes an escape.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString encodeQueryComponent(const QString &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // An escaped byte takes three characters, so this is the longest the result can get.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreservedQueryByte(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            // char may be signed, and a byte above 0x7F would then index kHex with a negative
            // number. As unsigned, 0xC3 picks digits 12 and 3 and gives "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

QString decodeQueryComponent(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < in.size() && hexDigitValue(in[i + 1]) >= 0
                   && hexDigitValue(in[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an "A". A "%4" at the end fails the bounds test above
            // and is copied unchanged.
            out.append(static_cast<char>(hexDigitValue(in[i + 1]) * 16 + hexDigitValue(in[i + 2])));
            i += 2;
        } else {
            out.append(c);
        }
    }
    // Converted only once all bytes are collected, since one character may span several escapes:
    // "%C3%A9" is a single letter.
    return QString::fromUtf8(out);
}

QString normalizeRoutePath(const QString &path)
{
    QString result = path;
    // The size test keeps the root: "//" loses one slash and stays "/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    if (result.isEmpty())
        result = QStringLiteral("/");
    return result;
}

Location Location::parse(const QString &text)
{
    QString rest = text;
    // Cut before the "?" is looked for, so "/a#b?c=1" is the path "/a" without a query.
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.truncate(hash);
    QString path = rest;
    std::vector<std::pair<QString, QString>> query;
    if (const auto mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        path = rest.left(mark);
        const QString queryText = rest.mid(mark + 1);
        for (const auto &part : queryText.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // Only the first "=" separates, so "k=a=b" has the value "a=b". A part without one
            // gets an empty value, and toString writes it back as "flag=".
            const auto equals = part.indexOf(QLatin1Char('='));
            if (equals < 0)
                query.emplace_back(decodeQueryComponent(part), QString());
            else
                query.emplace_back(decodeQueryComponent(part.left(equals)),
                                   decodeQueryComponent(part.mid(equals + 1)));
        }
    }
    if (path.isEmpty())
        path = QStringLiteral("/");
    return Location(path, std::move(query));
}

std::optional<QString> Location::queryValue(const QString &key) const
{
    for (const auto &[name, value] : m_query) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

Location Location::withQueryValue(const QString &key, const QString &value) const
{
    auto query = m_query;
    // Later entries with the same key stay: "a=1&a=2" with a set to 3 becomes "a=3&a=2".
    for (auto &entry : query) {
        if (entry.first == key) {
            entry.second = value;
            return Location(m_path, std::move(query));
        }
    }
    query.emplace_back(key, value);
    return Location(m_path, std::move(query));
}

Location Location::withoutQueryKey(const QString &key) const
{
    auto query = m_query;
    // Unlike withQueryValue, this reaches every entry with the key.
    std::erase_if(query, [&key](const auto &entry) { return entry.first == key; });
    return Location(m_path, std::move(query));
}

Location Location::withQuery(std::vector<std::pair<QString, QString>> query) const
{
    return Location(m_path, std::move(query));
}

QString Location::toString() const
{
    if (m_query.empty())
        return m_path;
    QString text = m_path + QLatin1Char('?');
    bool first = true;
    for (const auto &[key, value] : m_query) {
        if (!first)
            text += QLatin1Char('&');
        first = false;
        text += encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    }
    return text;
}

} // namespace velto::platform
