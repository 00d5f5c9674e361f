// The hand-off texts line by line, the archive's file name, and the archive itself read back by
// libzip: the passphrase opens it, a wrong one is refused, and each entry's bytes are the text.
#include "settings/handoff/handoff_zip.h"

#include <QTimeZone>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>

namespace velto::settings::handoff {
namespace {

// The moment is chosen so that the calendar day depends on the zone: 21:30 UTC on 3 August is
// 00:30 on 4 August in Cairo. The tests expect 3 August in the UTC stamp and 4 August in the
// guide. The base address ends in a slash, yet the expected URLs show a single one before
// "integrations".
HandoffInput sample(HandoffMode mode = HandoffMode::Created)
{
    HandoffInput input;
    input.name = QStringLiteral("Talabat Insights");
    input.username = QStringLiteral("talabat-insights-9fh3wd");
    input.password = QStringLiteral("s3cret");
    input.branchName = QStringLiteral("Zamalek");
    input.issuedAt = QDateTime(QDate(2026, 8, 3), QTime(21, 30, 5, 250), QTimeZone::utc());
    input.mode = mode;
    input.apiBase = QStringLiteral("https://api.velto.app/");
    return input;
}

// Splits a text whose last line must end in CRLF too: "a\r\nb\r\n" gives "a", "b" and an empty
// piece, which is dropped so that size() is the true line count. A lone CR or LF left inside a
// line fails the test.
QStringList linesOf(const QString &text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
    return lines;
}

TEST(HandoffTextsTest, GuideLinesByNumber)
{
    const QStringList created = linesOf(readmeText(sample()));
    const QStringList rotated = linesOf(readmeText(sample(HandoffMode::Rotated)));
    ASSERT_EQ(created.size(), 136);
    ASSERT_EQ(rotated.size(), 136);
    for (int i = 0; i < 136; ++i) {
        // Prose wraps at 80; the endpoint lines are as long as the address.
        if (i != 11 && i != 34) {
            EXPECT_LE(created[i].size(), 80) << i + 1;
        }
        if (i != 3 && i != 4) {
            EXPECT_EQ(created[i], rotated[i]) << i + 1;
        }
    }
    EXPECT_NE(created[3], rotated[3]);
    EXPECT_NE(created[4], rotated[4]);
    const struct
    {
        int line;
        const char *text;
    } fixed[] = {
        {1, "VELTO ANALYTICS API - INTEGRATION GUIDE"},
        {7, "Live from 4 August 2026."},
        {10, "1. ENDPOINT"},
        {11, "-----------"},
        {12, "GET https://api.velto.app/integrations/analytics/orders"},
        {15, "2. DATE RANGE"},
        {19, "  from    required   First business day to include."},
        {22, "  offset  optional   Row offset, used with limit. Defaults to 0."},
        {34, "Example:"},
        {35, "  https://api.velto.app/integrations/analytics/orders?from=2026-06-01&to=2026-06-30"},
        {38, "3. AUTHENTICATION - HTTP BASIC"},
        {40, "  Authorization: Basic base64(username:password)"},
        {46, "4. RESPONSE - JSON"},
        {50, "{"},
        {68, "  \"orders\": ["},
        {69, "    {"},
        {72, "      \"order_ref\": \"ONE190-260601-0001\","},
        {80, "      \"total_amount\": 0"},
        {81, "    }"},
        {82, "  ]"},
        {83, "}"},
        {86, "5. FIELD SEMANTICS"},
        {106, "6. PAGINATION"},
        {120, "7. ERRORS"},
        {126, "  429   Rate limited - 30 requests/minute per IP"},
        {129, "8. HANDLING THESE CREDENTIALS"},
    };
    for (const auto &row : fixed)
        EXPECT_EQ(created[row.line - 1], QString::fromLatin1(row.text)) << row.line;
    EXPECT_EQ(created[1], QString(39, QLatin1Char('=')));
    // Sections stand two empty lines apart.
    for (int heading : {10, 15, 38, 46, 86, 106, 120, 129})
        EXPECT_TRUE(created[heading - 2].isEmpty() && created[heading - 3].isEmpty()) << heading;
}

// Line breaks in a name must not push later lines down: CRLF becomes one space, and so does a lone
// LF or CR, which is why the branch's closing CR leaves a trailing space. The text still has 26
// lines.
TEST(HandoffTextsTest, CredentialLinesKeepTheirPlaces)
{
    HandoffInput input = sample();
    input.name = QStringLiteral("Talabat\r\nInsights\nمطعم");
    input.branchName = QStringLiteral("الزمالك\r");
    input.password = QStringLiteral("a'b");
    const QStringList lines = linesOf(credentialsText(input));
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[1], QString(33, QLatin1Char('=')));
    EXPECT_EQ(lines[3], QStringLiteral("Issued for : Talabat Insights مطعم"));
    EXPECT_EQ(lines[4], QStringLiteral("Branch     : الزمالك "));
    EXPECT_EQ(lines[5], QStringLiteral("Issued on  : 2026-08-03T21:30:05.250Z"));
    EXPECT_EQ(lines[8], QStringLiteral("Password   : a'b"));
    // The first colon of each filled line stands at index 11, so the values line up; a later
    // colon, as in the time of issue, does not matter to indexOf.
    for (int i = 3; i <= 8; ++i) {
        if (!lines[i].isEmpty()) {
            EXPECT_EQ(lines[i].indexOf(QLatin1Char(':')), 11) << i + 1;
        }
    }
    EXPECT_EQ(lines[12], QStringLiteral("https://api.velto.app/integrations/analytics/orders"
                                        "?from=YYYY-MM-DD&to=YYYY-MM-DD"));
    EXPECT_EQ(lines[18], basicAuthHeader(input.username, input.password));
    // A single quote cannot be escaped inside a single-quoted shell word, so a'b is written by
    // closing the quote, adding \' and opening it again.
    EXPECT_EQ(lines[22], QStringLiteral("curl -u 'talabat-insights-9fh3wd:a'\\''b' \\"));
    EXPECT_EQ(lines[23], QStringLiteral("  'https://api.velto.app/integrations/analytics/orders"
                                        "?from=2026-08-04&to=2026-08-04'"));
    EXPECT_EQ(lines[25],
              QStringLiteral("Keep this file private. Do not commit it to source control."));
}

// Half past midnight in Cairo in August is 21:30 UTC of the day before, so the name carries 3
// August. A username written wholly in Arabic falls back to "partner".
TEST(HandoffTextsTest, FileNameTakesTheUtcDate)
{
    const QDateTime cairo(QDate(2026, 8, 4), QTime(0, 30), QTimeZone("Africa/Cairo"));
    EXPECT_EQ(handoffFilename(QStringLiteral("talabat-insights-9fh3wd"), cairo),
              QStringLiteral("velto-credentials-talabat-insights-9fh3wd-2026-08-03.zip"));
    EXPECT_EQ(handoffFilename(QStringLiteral("مطعم"), cairo),
              QStringLiteral("velto-credentials-partner-2026-08-03.zip"));
}

// zip_discard closes the archive without writing anything back; unique_ptr skips it when the
// pointer is null, as after a failed open.
struct OpenedZip
{
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive{nullptr, zip_discard};
};

// The 0 tells libzip not to free the buffer, which it reads in place, so bytes must outlive the
// returned archive.
OpenedZip openZip(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    OpenedZip opened;
    opened.archive.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    // An opened archive owns its source; after a failed open it is still the caller's to free.
    if (!opened.archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return opened;
}

// A wrong password can be noticed at opening or later while reading, so both ways end in nullopt.
// An empty entry gives an empty array instead, because zip_fread returns 0 at the end and -1 on an
// error.
std::optional<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, const char *password)
{
    zip_file_t *file = zip_fopen_index_encrypted(archive, index, 0, password);
    if (!file)
        return std::nullopt;
    QByteArray out;
    char buffer[4096];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
        out.append(buffer, qsizetype(read));
    const bool ok = read == 0;
    zip_fclose(file);
    return ok ? std::optional(out) : std::nullopt;
}

TEST(HandoffZipTest, OpensWithThePassphraseOnly)
{
    const auto files = buildHandoffFiles(sample());
    const QString passphrase = QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW");
    const QByteArray bytes = encryptedHandoffZip(files, passphrase, QDateTime::currentDateTime());
    const OpenedZip opened = openZip(bytes);
    ASSERT_TRUE(opened.archive);
    zip_t *archive = opened.archive.get();
    ASSERT_EQ(zip_get_num_entries(archive, 0), 2);
    for (zip_uint64_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
        EXPECT_EQ(QString::fromUtf8(stat.name), files[i].name);
        EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        EXPECT_NE(stat.crc, 0u); // AE-1 keeps the plain text's CRC
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(archive, i, 0, &system, &attributes), 0);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        // The upper 16 bits hold the Unix mode; the mask leaves the permission bits without the
        // file type.
        EXPECT_EQ((attributes >> 16) & 0777, 0644u);
        const auto text = readEntry(archive, i, passphrase.toUtf8().constData());
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, files[i].text.toUtf8());
        EXPECT_FALSE(readEntry(archive, i, "ABCD-EFGH-JKMN-PQRS-TUVX"));
    }
    // The flags and the AES field of the first local header, as the format fixes them.
    EXPECT_EQ(bytes.mid(6, 2), QByteArray("\x01\x08", 2));
    EXPECT_EQ(bytes.mid(8, 2), QByteArray("\x63\x00", 2));
    // The extra field follows the header's 30 fixed bytes and the name. size() counts UTF-16
    // units, which equal the stored bytes as long as the name is ASCII.
    EXPECT_EQ(bytes.mid(30 + files[0].name.size(), 11), QByteArray("\x01\x99\x07\x00\x01\x00"
                                                                   "AE\x03\x08\x00",
                                                                   11));
}

// The source reports that it could not fill the buffer; the archive must then not be made at all,
// rather than with a predictable salt.
TEST(HandoffZipTest, NoSaltWithoutASecureSource)
{
    const SecureRandomFill none = [](unsigned char *, std::size_t) { return false; };
    EXPECT_THROW((void)encryptedHandoffZip(buildHandoffFiles(sample()), QStringLiteral("x"),
                                           QDateTime::currentDateTime(), none),
                 InsecureRandomError);
}

} // namespace
} // namespace velto::settings::handoff
