// The demo's QR PNG: the same text gives the same bytes, the file reads back through zlib with its
// checksums, the quiet zone is white, and a large symbol's pixels span several stored blocks.
#include "mock/settings/qr_png.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

// Takes apart the PNG that qrPng() makes and holds it against the symbol from qrModules().
// readPng() walks the chunks, reading lengths and checksums with the highest byte first, and keeps
// the side and the compressed stream; inflated() unpacks that stream with zlib itself. Expected
// sizes follow from the side, at one bit a pixel.
quint32 big32(const QByteArray &bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
           | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

struct Png
{
    quint32 side = 0;
    QByteArray zlib;
    int storedBlocks = 0;
    int finalBlocks = 0;
};

// Walks the chunks, checking each one's CRC with zlib's, and the stored blocks of the IDAT.
Png readPng(const QByteArray &png)
{
    Png read;
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = big32(png, at);
        // Type and data together, since a chunk's CRC covers both but not the length.
        const QByteArray typed = png.mid(at + 4, 4 + qsizetype(length));
        const uLong crc
            = crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
        EXPECT_EQ(big32(png, at + 8 + length), quint32(crc)) << typed.left(4).toStdString();
        if (typed.startsWith("IHDR"))
            read.side = big32(typed, 4);
        if (typed.startsWith("IDAT"))
            read.zlib = typed.mid(4);
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    // Skips the two-byte zlib header and stops before the four-byte checksum. A stored block has
    // five bytes ahead of its data: a flag byte, the length with its low byte first, and the
    // length's complement.
    for (qsizetype block = 2; block + 5 <= read.zlib.size() - 4;) {
        const int len = quint8(read.zlib[block + 1]) | (quint8(read.zlib[block + 2]) << 8);
        ++read.storedBlocks;
        read.finalBlocks += read.zlib[block] == 1 ? 1 : 0;
        block += 5 + len;
    }
    return read;
}

// expected is also the room zlib gets, so a longer stream fails the Z_OK check. A shorter one
// shows in the returned size.
QByteArray inflated(const QByteArray &zlib, qsizetype expected)
{
    QByteArray out(expected, Qt::Uninitialized);
    uLongf size = uLongf(expected);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                         reinterpret_cast<const Bytef *>(zlib.constData()), uLong(zlib.size())),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

TEST(QrPngTest, AShortLinkReadsBackWithAWhiteBorder)
{
    const QString link = QStringLiteral("https://velto.app/q/ab12cd");
    const QByteArray png = qrPng(link);
    EXPECT_EQ(png, qrPng(link));
    EXPECT_EQ(png.right(12), QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12));
    const auto modules = qrModules(link);
    const Png read = readPng(png);
    // Four modules of quiet zone on either side, eight pixels to a module: 25 modules would give
    // (25 + 8) * 8 = 264.
    EXPECT_EQ(read.side, quint32((modules.size() + 8) * 8));
    EXPECT_EQ(read.storedBlocks, 1);
    // One filter byte leads each row, so a side of 264 takes 33 + 1 = 34 bytes.
    const qsizetype rowBytes = qsizetype(read.side) / 8 + 1;
    const QByteArray raw = inflated(read.zlib, rowBytes * read.side);
    ASSERT_EQ(raw.size(), rowBytes * read.side);
    for (quint32 y = 0; y < read.side; ++y) {
        EXPECT_EQ(raw[y * rowBytes], 0);
        const bool border = y < 32 || y >= read.side - 32;
        for (qsizetype b = 1; b < rowBytes; ++b) {
            // Bytes 1 to 4 are the 32 pixels of the left border, and the last four are the right
            // one.
            if (border || b <= 4 || b > rowBytes - 5) {
                ASSERT_EQ(quint8(raw[y * rowBytes + b]), 0xFF) << y << " " << b;
            }
        }
    }
    // The top-left finder's first dark module is the first pixel after the quiet zone.
    EXPECT_TRUE(modules[0][0]);
    EXPECT_EQ(quint8(raw[32 * rowBytes + 5]), 0x00);
    EXPECT_TRUE(qrPngDataUrl(link).startsWith(QStringLiteral("data:image/png;base64,iVBORw0KGgo")));
}

TEST(QrPngTest, ALargeSymbolSpansSeveralStoredBlocks)
{
    const QString text(2900, QLatin1Char('x'));
    const auto modules = qrModules(text);
    ASSERT_EQ(modules.size(), 177u); // version 40
    const Png read = readPng(qrPng(text));
    // 177 modules give a side of 1480 and 186 * 1480 = 275280 raw bytes, while a stored block
    // holds at most 65535.
    EXPECT_GT(read.storedBlocks, 1);
    EXPECT_EQ(read.finalBlocks, 1);
    const qsizetype rowBytes = qsizetype(read.side) / 8 + 1;
    EXPECT_EQ(inflated(read.zlib, rowBytes * read.side).size(), rowBytes * read.side);
    // Too long for even the largest symbol, which gives an empty result.
    EXPECT_TRUE(qrModules(QString(8000, QLatin1Char('x'))).empty());
}

TEST(QrPngTest, StoredStreamOfNothing)
{
    // Even empty input needs a final block: 2 header bytes, 5 for an empty block and 4 of
    // checksum, which is 1 for no data.
    EXPECT_EQ(zlibStored({}), QByteArray("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
}

} // namespace
} // namespace velto::mock::settings
