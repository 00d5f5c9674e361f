// The printable sheet of table codes: three tiles a row, rows moving to the next page, Arabic
// from the right, every label in the PDF in order, and a code that is no image failing the sheet.
#include "settings/qr_sheet.h"

#include "mock/settings/qr_png.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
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

// A one-bit image, as a one-bit PNG reads, becomes one bit a pixel blown up by whole blocks; any
// other keeps its colours. A flipped or shifted bit would print a code no reader finds.
TEST(QrSheetTest, EachPixelBecomesABlockOfItsOwnColour)
{
    QImage pattern(29, 13, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? 0xff000000 : 0xffffffff);
    const auto asPng = [](const QImage &image) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QImage::fromData(png);
    };
    const QImage mono = pattern.convertToFormat(QImage::Format_Mono);
    // The same picture with its two colours the other way round in the table.
    QImage swapped = mono;
    swapped.setColorTable({mono.color(1), mono.color(0)});
    swapped.invertPixels();
    QImage tinted = pattern;
    tinted.setPixel(0, 0, qRgb(0x20, 0x40, 0x80));
    struct Case
    {
        const char *name;
        QImage image;
        bool oneBit;
    };
    const Case cases[] = {
        {"one-bit PNG", asPng(pattern.convertToFormat(QImage::Format_Mono)), true},
        {"one-bit", mono, true},
        {"one-bit, colours swapped", swapped, true},
        {"grey", pattern.convertToFormat(QImage::Format_Grayscale8), false},
        {"colour", tinted, false},
    };
    for (const auto &[name, image, oneBit] : cases) {
        SCOPED_TRACE(name);
        const QImage sharp = qrSheetRaster(image);
        const int blocks = sharp.width() / image.width();
        ASSERT_GE(sharp.width(), 1024);
        ASSERT_EQ(sharp.size(), image.size() * blocks);
        EXPECT_EQ(sharp.depth() == 1, oneBit);
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                ASSERT_EQ(sharp.pixel(x, y), image.pixel(x / blocks, y / blocks)) << x << "," << y;
    }
    EXPECT_TRUE(qrSheetRaster(QImage()).isNull());
}

// The printed page read back as a phone would: every code on it reads as its own address,
// however the page is scaled.
TEST(QrSheetTest, EveryCodeReadsOffThePage)
{
    std::vector<QrSheetEntry> codes;
    QSet<QString> addresses;
    for (int i = 1; i <= 6; ++i) {
        const QString address
            = QStringLiteral("https://vel.to/t%1").arg(i, 3, 10, QLatin1Char('0'));
        addresses.insert(address);
        codes.push_back({QStringLiteral("T%1").arg(i), mock::settings::qrPngDataUrl(address)});
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qrTableSheetPdf(codes, true));
    file.close();
    for (const char *dpi : {"72", "97", "150", "203"}) {
        SCOPED_TRACE(dpi);
        const QString page = dir.filePath(QStringLiteral("page"));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::fromLatin1(dpi), QStringLiteral("-gray"),
                      QStringLiteral("-png"), QStringLiteral("-singlefile"), file.fileName(),
                      page});
        ASSERT_TRUE(render.waitForFinished(20000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        QProcess reader;
        reader.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                 page + QStringLiteral(".png")});
        ASSERT_TRUE(reader.waitForFinished(20000));
        const QStringList read = QString::fromUtf8(reader.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(QSet<QString>(read.begin(), read.end()), addresses);
        EXPECT_EQ(read.size(), addresses.size());
    }
}

} // namespace qr_sheet_tests
} // namespace velto::settings
