// The credential rules: the slug's fold table and the slug of labels, the username, the random
// suffix and passphrase over a given source (and without one), the Basic header and endpoint.
#include "settings/handoff/credentials.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velto::settings::handoff {
namespace {

// The map is sorted, so its first and last keys are the smallest and largest code points. Together
// with the size they show an entry lost or misread at either end of the packed table.
TEST(FoldTableTest, HoldsTheUnicodeFoldsAndTheirSamples)
{
    const auto &table = foldTable();
    EXPECT_EQ(table.size(), 1128u);
    EXPECT_EQ(table.begin()->first, 0xAAu);
    EXPECT_EQ(table.rbegin()->first, 0x1FBF9u);
    // A dash in the folded text stands where the character's decomposition has something other
    // than a letter or digit: U+00E9 is "e" plus an accent, so "e-", and U+2474, "(1)", gives
    // "-1-".
    const struct
    {
        char32_t code;
        const char *folded;
    } rows[] = {
        {0xAA, "a"},     {0xB2, "2"},    {0xB3, "3"},      {0xBD, "1-2"},   {0xE0, "a-"},
        {0xE5, "a-"},    {0xE9, "e-"},   {0xF1, "n-"},     {0x133, "ij"},   {0x149, "-n"},
        {0x17F, "s"},    {0x1C6, "dz-"}, {0x2116, "-o"},   {0x2474, "-1-"}, {0x2488, "1-"},
        {0x24D0, "a"},   {0x24E9, "z"},  {0x33D8, "p-m-"}, {0xFB01, "fi"},  {0xFF10, "0"},
        {0xFF19, "9"},   {0xFF41, "a"},  {0xFF5A, "z"},    {0x1D41A, "a"},  {0x1D433, "z"},
        {0x1F100, "0-"},
    };
    for (const auto &row : rows) {
        const auto found = table.find(row.code);
        ASSERT_NE(found, table.end()) << std::hex << unsigned(row.code);
        EXPECT_EQ(found->second, QString::fromLatin1(row.folded)) << std::hex << unsigned(row.code);
    }
    // Characters without a fold must be absent, not mapped to empty text; the slug then treats
    // them as separators, as with the ß in "Straße 5" below.
    for (const char32_t none : {0x627u, 0x663u, 0xDFu, 0x142u, 0x1CCF0u})
        EXPECT_FALSE(table.count(none)) << std::hex << unsigned(none);
}

TEST(CredentialSlugTest, LabelsAndUsernames)
{
    // In "Café Noir" the dash from the accent and the space merge into one. The last two rows test
    // the limit of 40: one is cut after the "a" of "and", the other right behind its dash, which
    // the expected slug keeps.
    const struct
    {
        const char16_t *label;
        const char *slug;
    } rows[] = {
        {u"Acme POS", "acme-pos"},
        {u"  Café Noir!!  ", "cafe-noir"},
        {u"Cre\u0300me bru\u0302le\u0301e", "cre-me-bru-le-e"},
        {u"Straße 5", "stra-e-5"},
        {u"\uFF21\uFF43\uFF4D\uFF45", "acme"},
        {u"\u0130stanbul", "istanbul"},
        {u"مطعم ١٢٣", ""},
        {u"Thirty-nine characters of a long label!! and more",
         "thirty-nine-characters-of-a-long-label-a"},
        {u"abcdefghijklmnopqrstuvwxyz0123456789abc-def",
         "abcdefghijklmnopqrstuvwxyz0123456789abc-"},
    };
    for (const auto &row : rows) {
        const QString label = QString::fromUtf16(row.label);
        EXPECT_EQ(credentialSlug(label), QString::fromLatin1(row.slug)) << label.toStdString();
    }
    EXPECT_EQ(buildUsername(QStringLiteral("مطعم"), QStringLiteral("ab2cd3")),
              QStringLiteral("partner-ab2cd3"));
    // The slug's kept dash and the joining one both appear, hence "--x".
    EXPECT_EQ(buildUsername(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abc-def"),
                            QStringLiteral("x")),
              QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abc--x"));
}

// Bytes counting up from a start, so every draw is known.
SecureRandomFill countingFrom(unsigned start)
{
    // The counter lives in the lambda, so a second draw from the same object carries on where the
    // first stopped, and the cast wraps 255 to 0.
    return [next = start](unsigned char *bytes, std::size_t count) mutable {
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(next++);
        return true;
    };
}

// The suffix has 32 symbols, which divide 256 evenly. The passphrase has 31, and 248 is the
// largest multiple of 31 that fits, so higher bytes are dropped to keep the draw uniform. Byte 240
// leaves 23 when divided by 31, the place of "S" after the eight digits and fifteen letters.
TEST(CredentialRandomTest, SuffixAndPassphraseAlphabets)
{
    EXPECT_EQ(randomUsernameSuffix(countingFrom(0)), QStringLiteral("abcdef"));
    // 24 to 31 are the digits; 32 wraps to "a".
    EXPECT_EQ(randomUsernameSuffix(countingFrom(28)), QStringLiteral("6789ab"));
    // Bytes from 240: eight kept (240 to 247), 248 to 255 skipped, then 0 to 11 on the next draw.
    EXPECT_EQ(generatePassphrase(countingFrom(240)), QStringLiteral("STUV-WXYZ-2345-6789-ABCD"));
    // Start 250 begins with six bytes the passphrase has to skip, and the length must still be 24:
    // 20 symbols and 4 dashes.
    for (unsigned start : {0u, 100u, 200u, 250u}) {
        const QString suffix = randomUsernameSuffix(countingFrom(start));
        const QString phrase = generatePassphrase(countingFrom(start));
        EXPECT_EQ(suffix.size(), 6);
        EXPECT_EQ(phrase.size(), 24);
        for (const QChar c : suffix)
            EXPECT_FALSE(QStringLiteral("lo01").contains(c)) << suffix.toStdString();
        // remove() answers a reference into its object, so the stripped text needs a name to live
        // through the loop.
        const QString letters = QString(phrase).remove(QLatin1Char('-'));
        for (const QChar c : letters)
            EXPECT_FALSE(QStringLiteral("01ILO").contains(c)) << phrase.toStdString();
    }
    const SecureRandomFill none = [](unsigned char *, std::size_t) { return false; };
    EXPECT_THROW((void)randomUsernameSuffix(none), InsecureRandomError);
    EXPECT_THROW((void)generatePassphrase(none), InsecureRandomError);
    // An empty function must be recognised before it is called, or std::bad_function_call would
    // come out instead.
    EXPECT_THROW((void)generatePassphrase({}), InsecureRandomError);
    unsigned char system[32] = {};
    // Only success is checked, as random bytes have no expected value.
    EXPECT_TRUE(systemSecureRandom(system, sizeof system));
}

TEST(CredentialTextsTest, HeaderAndEndpoint)
{
    EXPECT_EQ(basicAuthHeader(QStringLiteral("Aladdin"), QStringLiteral("open sesame")),
              QStringLiteral("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="));
    // Shows that UTF-8 is encoded: "ü:é" is the five bytes C3 BC 3A C3 A9, while Latin-1 would
    // give three and no "=" at the end.
    EXPECT_EQ(basicAuthHeader(QStringLiteral("ü"), QStringLiteral("é")),
              QStringLiteral("Basic w7w6w6k="));
    // All trailing slashes have to go, not just one, or the path would begin with "//".
    EXPECT_EQ(analyticsUrl(QStringLiteral("https://api.velto.app///")),
              QStringLiteral("https://api.velto.app/integrations/analytics/orders"
                             "?from=YYYY-MM-DD&to=YYYY-MM-DD"));
}

} // namespace
} // namespace velto::settings::handoff
