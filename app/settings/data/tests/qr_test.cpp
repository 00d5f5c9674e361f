// The QR codes' shared rules: the image's file name (the short code kept to a safe alphabet) and
// the bytes of its data address.
#include "settings/data/qr.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

TEST(QrFilesTest, FileNameKeepsASafeShortCode)
{
    const struct
    {
        const char *code;
        const char *dataUrl;
        const char *name;
    } rows[] = {
        {"abc", "data:image/png;base64,AA==", "qr-abc.png"},
        {"4pR5ni", "data:image/svg+xml;base64,PHN2Zz4=", "qr-4pR5ni.svg"},
        // A path in the code would leave the folder it is saved in.
        {"ab/../c", "data:image/png;base64,AA==", "qr-abc.png"},
        {"x y", "data:image/png;base64,AA==", "qr-xy.png"},
        {"٣", "data:image/png;base64,AA==", "qr-code.png"},
        {"", "data:image/png;base64,AA==", "qr-code.png"},
        {"a_b-c", "data:image/png;base64,AA==", "qr-a_b-c.png"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        api::QrResponse answer;
        answer.shortCode = QString::fromUtf8(row.code);
        answer.qrDataUrl = QString::fromLatin1(row.dataUrl);
        EXPECT_EQ(qrFileName(answer), QString::fromLatin1(row.name));
    }
}

TEST(QrFilesTest, TheTablesSheetIsNamedForItsBranchWithoutSpaces)
{
    const std::pair<const char *, const char *> rows[] = {
        {"Zamalek West", "Velto-Table-QR-zamalek-west"},
        {"all branches", "Velto-Table-QR-all-branches"},
        {"الزمالك", "Velto-Table-QR-الزمالك"},
        {"", "Velto-Table-QR"},
    };
    for (const auto &[place, name] : rows) {
        SCOPED_TRACE(place);
        EXPECT_EQ(qrSheetName(state::ExportCover{QString::fromUtf8(place), QString()}),
                  QString::fromUtf8(name));
    }
}

TEST(QrFilesTest, ImageBytesOfADataAddressOnly)
{
    EXPECT_EQ(qrImageBytes(QStringLiteral("data:image/png;base64,iVBORw==")),
              QByteArray("\x89PNG", 4));
    EXPECT_FALSE(qrImageBytes(QStringLiteral("https://vel.to/abc.png")));
    EXPECT_FALSE(qrImageBytes(QStringLiteral("data:image/png;base64,***")));
    EXPECT_TRUE(qrIsSvg(QStringLiteral("data:image/svg+xml;base64,AA==")));
    EXPECT_FALSE(qrIsSvg(QStringLiteral("data:image/png;base64,AA==")));
}

} // namespace
} // namespace velto::settings
