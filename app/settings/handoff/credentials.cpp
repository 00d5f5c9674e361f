/*
 * Turns a label into a username, draws random suffixes and passphrases from a byte source the
 * caller passes in, and forms the Basic header and the analytics address. Both generators throw
 * InsecureRandomError when the source is empty or reports failure, so neither returns a value made
 * without it. The fold table behind the usernames is parsed once, on first use.
 */
#include "settings/handoff/credentials.h"

#include "settings/handoff/crypto_library.h"
#include "settings/handoff/fold_table.h"

#include <QRegularExpression>

#include <unicode/uchar.h>

#include <array>

namespace velto::settings::handoff {

namespace {

// Caps the slug alone: with the hyphen and a six-character suffix a username reaches at most 47
// characters.
constexpr int kSlugMax = 40;
constexpr std::size_t kSuffixLength = 6;
constexpr int kPassphraseSymbols = 20;
// 248 is the largest multiple of 31 within a byte: bytes above it would favour the first symbols.
constexpr unsigned char kPassphraseByteLimit = 248;

// Reads one entry, in either of two forms. "e0=a" maps U+00E0 to "a"; "ff41+3=a" maps the three
// code points from U+FF41 to "a", "b" and "c". The key is hexadecimal, the count decimal. An entry
// that doesn't parse is skipped, and a later entry for the same key replaces the earlier one.
void parseEntry(const QString &entry, std::map<char32_t, QString> &table)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return;
    const QString head = entry.left(equals);
    const QString text = entry.mid(equals + 1);
    const qsizetype plus = head.indexOf(QLatin1Char('+'));
    bool ok = false;
    const char32_t first = char32_t(head.left(plus < 0 ? head.size() : plus).toUInt(&ok, 16));
    if (!ok)
        return;
    if (plus < 0) {
        table[first] = text;
        return;
    }
    const int count = head.mid(plus + 1).toInt(&ok);
    // Counted in code points, so a start outside the basic plane, two QChars long, still passes as
    // one.
    const QList<uint> start = text.toUcs4();
    if (!ok || start.size() != 1)
        return;
    for (int i = 0; i < count; ++i)
        table[first + char32_t(i)]
            = QString::fromUcs4(std::array<char32_t, 1>{start[0] + i}.data(), 1);
}

} // namespace

bool systemSecureRandom(unsigned char *bytes, std::size_t count)
{
    // Without the library there is no secure source: the caller refuses to go on.
    const CryptoApi *crypto = cryptoApi();
    return crypto && crypto->randBytes(bytes, int(count)) == 1;
}

const platform::Provider<SecureRandomFill> secureRandomProvider{
    "secureRandomProvider",
    [](const platform::Ref &) -> SecureRandomFill { return systemSecureRandom; }};

const std::map<char32_t, QString> &foldTable()
{
    static const std::map<char32_t, QString> table = [] {
        std::map<char32_t, QString> made;
        const QString packed = QString::fromUtf8(foldTablePacked());
        for (const QString &entry : packed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            parseEntry(entry, made);
        return made;
    }();
    return table;
}

// With é folded to e, "Café No. 5" becomes "cafe-no-5"; without a table entry the é would join the
// run of other characters and give "caf-no-5". The result is empty when no letter or digit is
// left.
QString credentialSlug(const QString &text)
{
    const auto &table = foldTable();
    QString folded;
    for (const char32_t raw : text.toUcs4()) {
        // ICU's simple mapping: U+0130 becomes a plain "i", the same in every language.
        const char32_t lower = char32_t(u_tolower(UChar32(raw)));
        if (lower < 128) {
            folded.append(QChar(char16_t(lower)));
            continue;
        }
        const auto found = table.find(lower);
        if (found != table.end())
            folded.append(found->second);
        else
            folded.append(QString::fromUcs4(&lower, 1));
    }
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression ends(QStringLiteral("^-+|-+$"));
    // Runs become hyphens first, so that outer punctuation can then be trimmed: "!Tea!" goes
    // through "-tea-" to "tea".
    folded.replace(others, QStringLiteral("-"));
    folded.remove(ends);
    return folded.left(kSlugMax);
}

QString buildUsername(const QString &label, const QString &suffix)
{
    const QString slug = credentialSlug(label);
    return (slug.isEmpty() ? QStringLiteral("partner") : slug) + QLatin1Char('-') + suffix;
}

QString randomUsernameSuffix(const SecureRandomFill &random)
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    static_assert(sizeof(alphabet) - 1 == 32);
    std::array<unsigned char, kSuffixLength> bytes{};
    if (!random || !random(bytes.data(), bytes.size()))
        throw InsecureRandomError();
    QString suffix;
    // 256 is a multiple of 32, so each symbol answers to exactly 8 byte values and no byte need be
    // rejected. An alphabet of another length would need the limit generatePassphrase() uses.
    for (const unsigned char byte : bytes)
        suffix.append(QLatin1Char(alphabet[byte % 32]));
    return suffix;
}

QString generatePassphrase(const SecureRandomFill &random)
{
    static const char alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static_assert(sizeof(alphabet) - 1 == 31);
    QString symbols;
    // Rejected bytes may leave a draw of 32 short of 20 symbols, so the loop draws again until
    // there are enough.
    while (symbols.size() < kPassphraseSymbols) {
        std::array<unsigned char, 32> bytes{};
        if (!random || !random(bytes.data(), bytes.size()))
            throw InsecureRandomError();
        for (const unsigned char byte : bytes) {
            // Byte 247 gives 247 % 31 = 30, the last symbol; 248 would start again at 0 and give
            // the first symbol a ninth value.
            if (byte >= kPassphraseByteLimit)
                continue;
            symbols.append(QLatin1Char(alphabet[byte % 31]));
            if (symbols.size() == kPassphraseSymbols)
                break;
        }
    }
    QStringList groups;
    // Twenty symbols make five groups of four, 24 characters with the hyphens.
    for (int i = 0; i < kPassphraseSymbols; i += 4)
        groups.append(symbols.mid(i, 4));
    return groups.join(QLatin1Char('-'));
}

// The first colon ends the username in this scheme, so the username must not contain one; those
// from credentialSlug() have none. "user" and "pass" give "Basic dXNlcjpwYXNz".
QString basicAuthHeader(const QString &username, const QString &password)
{
    return QStringLiteral("Basic ")
           + QString::fromLatin1((username + QLatin1Char(':') + password).toUtf8().toBase64());
}

QString analyticsUrl(const QString &apiBase)
{
    QString base = apiBase;
    static const QRegularExpression trailing(QStringLiteral("/+$"));
    // All trailing slashes go, so a base with or without them gives the same address. The dates
    // stay as literal placeholders.
    base.remove(trailing);
    return base + QStringLiteral("/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD");
}

} // namespace velto::settings::handoff
