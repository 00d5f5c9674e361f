/*
 * Turns labelled data addresses into pages of tiles, painted on a paged device. paintQrSheet leads
 * the path: it decodes each address to SVG bytes or a blown-up raster, sets up the page, asks
 * qrSheetLayout for the cells and has paintTile draw code i in cell i. The codes, their decoded
 * images and the cells run in parallel by index, so their order must stay the same.
 * qrTableSheetPdf puts the same painting into a PDF held in memory. The measures are used as
 * device units, so they are points as long as the device is at 72 dots per inch.
 */
#include "settings/qr_sheet.h"

#include "settings/data/qr.h"

#include "platform/svg_print/svg_print.h"

#include "design/fonts.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <cstring>
#include <optional>

namespace velto::settings {

namespace {

// Measures in points. kGap parts the tiles both across and down, kInset pads a tile on its four
// sides, and kImageGap stands between the code and its label. With three columns a tile comes out
// 169.08 wide and 199.08 high.
constexpr double kGap = 10;
constexpr double kInset = 8;
constexpr double kImageGap = 6;
constexpr double kLabelHeight = 24;
constexpr double kLabelPoints = 18;
constexpr int kColumns = 3;
// The side, in pixels, a code's image is blown up to at least before it is embedded.
constexpr double kSharpSide = 1024;

QFont sheetFont()
{
    // Qt quietly puts another face in place of a family it cannot find, so the fonts are seen to
    // before the name is used.
    design::ensureVeltoSansFonts();
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(kLabelPoints);
    return font;
}

// Whether the image holds only opaque black and white, and whether its bits are inverted (a set
// bit black); images of one bit a pixel answer from their two colours.
std::optional<bool> blackAndWhiteFlip(const QImage &image)
{
    constexpr QRgb black = 0xff000000;
    constexpr QRgb white = 0xffffffff;
    // An image of more bits a pixel gives no answer even when it looks black and white;
    // qrSheetRaster then scales it in its own way.
    if (image.depth() != 1)
        return std::nullopt;
    const QList<QRgb> table = image.colorTable();
    if (table.size() != 2 || (table[0] != black && table[0] != white)
        || (table[1] != black && table[1] != white))
        return std::nullopt;
    // The output's set bit is white, so a source whose second colour is black needs its bits
    // turned over.
    return table[1] == black;
}

// Each pixel of a one-bit image made a square of `blocks` pixels, a set bit white.
QImage blownUpBits(const QImage &source, int blocks, bool flip)
{
    // One bit a pixel, where 0 is black and 1 is white, whichever way round the source had them.
    QImage out(source.width() * blocks, source.height() * blocks, QImage::Format_Mono);
    out.setColorTable({0xff000000, 0xffffffff});
    // Bytes that hold pixels in a row, rounded up: 33 pixels take 5 bytes. The padding QImage may
    // add after them is neither compared nor copied.
    const auto sourceBytes = std::size_t((source.width() + 7) / 8);
    const auto outBytes = std::size_t((out.width() + 7) / 8);
    const uchar *previous = nullptr;
    for (int y = 0; y < source.height(); ++y) {
        const uchar *row = source.constScanLine(y);
        uchar *first = out.scanLine(y * blocks);
        // A code repeats each row of modules over many pixel rows: expand each distinct row once.
        if (previous && std::memcmp(row, previous, sourceBytes) == 0) {
            // The row just above this block is the last copy of the previous source row, so it
            // already holds the same expansion.
            std::memcpy(first, out.constScanLine(y * blocks - 1), outBytes);
        } else {
            // A new QImage's pixels are not initialised; clearing them makes the row black, and
            // the loop below then sets just the white bits.
            std::memset(first, 0, outBytes);
            for (int x = 0; x < source.width(); ++x) {
                // Bits are read from the highest down: pixel 10 is in byte 1 at shift 5. With
                // flip, a source bit of 0 counts as set, that is white.
                const bool set = ((row[x >> 3] >> (7 - (x & 7))) & 1) != flip;
                if (!set)
                    continue;
                for (int bit = x * blocks; bit < (x + 1) * blocks; ++bit)
                    first[bit >> 3] |= uchar(0x80 >> (bit & 7));
            }
        }
        // The first row of the block is finished, so the other blocks - 1 rows are plain copies of
        // it.
        for (int copy = 1; copy < blocks; ++copy)
            std::memcpy(out.scanLine(y * blocks + copy), first, outBytes);
        previous = row;
    }
    return out;
}

// Either raster or svg is expected to hold the code, the other being empty; a filled svg goes
// first. When neither can be drawn the tile still gets its outline and label.
void paintTile(QPainter &painter, const QrSheetCell &cell, const QrSheetEntry &entry,
               const QImage &raster, const QByteArray &svg)
{
    QPainterPath shape;
    // Half a point in on each side keeps the one-point outline wholly within the tile.
    shape.addRoundedRect(cell.tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, Qt::white);
    QPen dashed(QColor(0x75, 0x75, 0x75), 1);
    dashed.setDashPattern({3, 3});
    painter.strokePath(shape, dashed);
    if (!svg.isEmpty()) {
        if (const auto drawing = platform::svg_print::svgDrawing(svg, Qt::KeepAspectRatio))
            drawing->render(painter, cell.image);
    } else if (!raster.isNull()) {
        // The modules stay sharp: no smoothing between the service's pixels, and no lossy
        // compression of them in the file (a JPEG's blur left codes a scanner could not read).
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        // The largest size of the image's own proportions that fits the cell, centred below, so an
        // image that is not square is not stretched.
        const QSizeF fitted = QSizeF(raster.size()).scaled(cell.image.size(), Qt::KeepAspectRatio);
        const QRectF target(cell.image.center().x() - fitted.width() / 2,
                            cell.image.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, raster);
    }
    painter.setPen(Qt::black);
    painter.drawText(cell.label, Qt::AlignCenter, entry.label);
}

} // namespace

QImage qrSheetRaster(const QImage &decoded)
{
    if (decoded.isNull())
        return decoded;
    // Rounded up so that the width reaches at least 1024: 300 pixels give 4 blocks and 1200, 600
    // give 2 and 1200, and 1024 or more give 1. Whole blocks keep the modules equal in size.
    const int blocks = std::max(1, int(std::ceil(kSharpSide / std::max(1, decoded.width()))));
    if (const auto flip = blackAndWhiteFlip(decoded))
        return blownUpBits(decoded, blocks, *flip);
    return blocks == 1 ? decoded
                       : decoded.scaled(decoded.size() * blocks, Qt::KeepAspectRatio,
                                        Qt::FastTransformation);
}

// Cells come out in the order of the codes with page numbers that never fall, which paintQrSheet
// relies on to turn pages. A count of zero gives no cells.
std::vector<QrSheetCell> qrSheetLayout(int count, bool rtl)
{
    const double width = kSheetWidth - 2 * kSheetMargin;
    const double cellWidth = (width - (kColumns - 1) * kGap) / kColumns;
    const double side = cellWidth - 2 * kInset;
    const double tileHeight = kInset + side + kImageGap + kLabelHeight + kInset;
    const double bottom = kSheetHeight - kSheetMargin;
    std::vector<QrSheetCell> cells;
    int page = 0;
    double top = kSheetMargin;
    for (int start = 0; start < count; start += kColumns) {
        // Rows start at 34.02, 243.10 and 452.18; a fourth at 661.26 would end at 860.34, past the
        // bottom at 807.87, so a page holds nine codes and the tenth opens page 1. The second test
        // keeps a tile taller than the page from leaving an empty page before it.
        if (top + tileHeight > bottom && top > kSheetMargin) {
            ++page;
            top = kSheetMargin;
        }
        for (int column = 0; column < kColumns && start + column < count; ++column) {
            // Right to left mirrors the place and not the order: column 0 goes to place 2, at left
            // 392.18, and a last row that is not full is filled from the right.
            const int place = rtl ? kColumns - 1 - column : column;
            const double left = kSheetMargin + place * (cellWidth + kGap);
            QrSheetCell cell;
            cell.page = page;
            cell.tile = QRectF(left, top, cellWidth, tileHeight);
            cell.image = QRectF(left + kInset, top + kInset, side, side);
            cell.label = QRectF(left + kInset, top + kInset + side + kImageGap, side, kLabelHeight);
            cells.push_back(cell);
        }
        top += tileHeight + kGap;
    }
    return cells;
}

void paintQrSheet(QPagedPaintDevice &device, const std::vector<QrSheetEntry> &codes, bool rtl)
{
    // Every image is read before the first page, so a bad one fails the sheet as a whole.
    std::vector<QImage> rasters(codes.size());
    std::vector<QByteArray> vectors(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto bytes = qrImageBytes(codes[i].dataUrl);
        // Thrown before the device is given a layout or a painter, so nothing has been drawn by
        // then.
        if (!bytes)
            throw QrSheetError("Cannot make the sheet: the code of " + codes[i].label.toStdString()
                               + " is not an image address");
        if (qrIsSvg(codes[i].dataUrl))
            vectors[i] = *bytes;
        else
            rasters[i] = qrSheetRaster(QImage::fromData(*bytes));
    }
    // Set before the painter begins, since that opens the first page. The margins are zero because
    // the layout already leaves kSheetMargin itself.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter(&device);
    painter.setFont(sheetFont());
    painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const std::vector<QrSheetCell> cells = qrSheetLayout(int(codes.size()), rtl);
    int page = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Page 0 is the one the painter opened. The layout raises the number by one at a time, so
        // a single newPage is enough.
        if (cells[i].page != page) {
            device.newPage();
            page = cells[i].page;
        }
        paintTile(painter, cells[i], codes[i], rasters[i], vectors[i]);
    }
}

QByteArray qrTableSheetPdf(const std::vector<QrSheetEntry> &codes, bool rtl)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer's scope ends before the bytes are returned, so the document is complete and
        // nothing still writes to the buffer.
        QPdfWriter writer(&buffer);
        // Has to come before the painting: the writer's default is much finer, and the sheet would
        // shrink into a corner of the page.
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("QR"));
        paintQrSheet(writer, codes, rtl);
    }
    return pdf;
}

} // namespace velto::settings
