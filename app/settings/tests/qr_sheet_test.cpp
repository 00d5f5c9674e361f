// The printable sheet of table codes: three tiles a row, rows moving to the next page, Arabic
// from the right, every label in the PDF in order, and a code that is no image failing the sheet.
#include "settings/qr_sheet.h"

#include "mock/settings/qr_png.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace velto::settings {
namespace qr_sheet_tests {

QString pdfText(const QByteArray &pdf)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(pdf);
    file.flush();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(20000));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST(QrSheetTest, RowsOfThreeAndPages)
{
    const auto cells = qrSheetLayout(7, false);
    ASSERT_EQ(cells.size(), 7u);
    // Rows of 3, 3 and 1, top-aligned, each 10 below the last.
    EXPECT_DOUBLE_EQ(cells[0].tile.top(), cells[2].tile.top());
    EXPECT_DOUBLE_EQ(cells[3].tile.top(), cells[0].tile.bottom() + 10);
    EXPECT_DOUBLE_EQ(cells[6].tile.left(), cells[0].tile.left());
    EXPECT_DOUBLE_EQ(cells[1].tile.left(), cells[0].tile.right() + 10);
    EXPECT_DOUBLE_EQ(cells[0].tile.left(), kSheetMargin);
    EXPECT_NEAR(cells[2].tile.right(), kSheetWidth - kSheetMargin, 1e-9);
    EXPECT_DOUBLE_EQ(cells[0].image.width(), cells[0].image.height());
    for (const auto &cell : cells)
        EXPECT_LE(cell.tile.bottom(), kSheetHeight - kSheetMargin);
    EXPECT_EQ(cells[6].page, 0);
    // A row that does not fit goes to the next page.
    const auto many = qrSheetLayout(12, false);
    EXPECT_EQ(many.back().page, 1);
    EXPECT_DOUBLE_EQ(many[9].tile.top(), kSheetMargin);
    // In Arabic the first code stands at the right.
    const auto rtl = qrSheetLayout(7, true);
    EXPECT_DOUBLE_EQ(rtl[0].tile.left(), cells[2].tile.left());
    EXPECT_DOUBLE_EQ(rtl[6].tile.left(), cells[2].tile.left());
}

TEST(QrSheetTest, ThePdfHoldsEveryLabelInOrder)
{
    std::vector<QrSheetEntry> codes;
    for (int i = 1; i <= 7; ++i)
        codes.push_back(
            {QStringLiteral("T%1").arg(i),
             mock::settings::qrPngDataUrl(QStringLiteral("https://vel.to/t%1").arg(i))});
    codes.push_back({QStringLiteral("طاولة"),
                     QStringLiteral("data:image/svg+xml;base64,")
                         + QString::fromLatin1(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' "
                                                          "viewBox='0 0 2 2'><rect width='1' "
                                                          "height='1'/></svg>")
                                                   .toBase64())});
    const QByteArray pdf = qrTableSheetPdf(codes, false);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString text = pdfText(pdf);
    qsizetype at = 0;
    for (int i = 1; i <= 7; ++i) {
        const qsizetype found = text.indexOf(QStringLiteral("T%1").arg(i), at);
        EXPECT_GE(found, at) << i;
        at = std::max(at, found);
    }
    // The reader gives Arabic in its shaped forms, between direction marks.
    QString letters = text.normalized(QString::NormalizationForm_KC);
    letters.remove(QRegularExpression(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]")));
    EXPECT_TRUE(letters.contains(QStringLiteral("طاولة"))) << text.toStdString();
    codes.push_back({QStringLiteral("T9"), QStringLiteral("https://vel.to/t9.png")});
    EXPECT_THROW((void)qrTableSheetPdf(codes, true), QrSheetError);
}

// The sheet embedded its codes as JPEG, whose blur left one code in ten unread at 150 dpi: the
// images are stored losslessly, each module a block of pixels, so a reader scaling the page by an
// odd factor still finds sharp modules.
TEST(QrSheetTest, TheCodesAreStoredWithoutLoss)
{
    std::vector<QrSheetEntry> codes;
    for (int i = 1; i <= 3; ++i)
        codes.push_back(
            {QStringLiteral("T%1").arg(i),
             mock::settings::qrPngDataUrl(QStringLiteral("https://vel.to/t%1").arg(i))});
    const QByteArray pdf = qrTableSheetPdf(codes, false);
    ASSERT_TRUE(pdf.contains("/Subtype /Image")) << "no image in the sheet";
    EXPECT_FALSE(pdf.contains("/DCTDecode"));
    static const QRegularExpression width(QStringLiteral(R"(/Width (\d+))"));
    int images = 0;
    for (auto found = width.globalMatch(QString::fromLatin1(pdf)); found.hasNext(); ++images)
        EXPECT_GE(found.next().captured(1).toInt(), 1024);
    EXPECT_EQ(images, 3);
}

} // namespace qr_sheet_tests
} // namespace velto::settings
