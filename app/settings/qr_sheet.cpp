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

namespace velto::settings {

namespace {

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
    design::ensureVeltoSansFonts();
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(kLabelPoints);
    return font;
}

void paintTile(QPainter &painter, const QrSheetCell &cell, const QrSheetEntry &entry,
               const QImage &raster, const QByteArray &svg)
{
    QPainterPath shape;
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
        const QSizeF fitted = QSizeF(raster.size()).scaled(cell.image.size(), Qt::KeepAspectRatio);
        const QRectF target(cell.image.center().x() - fitted.width() / 2,
                            cell.image.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        // Each module made a whole block of pixels before it is placed: a reader that scales
        // the image by an odd factor then still finds square modules with sharp edges.
        const int blocks = std::max(1, int(std::ceil(kSharpSide / std::max(1, raster.width()))));
        painter.drawImage(target, blocks == 1
                                      ? raster
                                      : raster.scaled(raster.size() * blocks, Qt::KeepAspectRatio,
                                                      Qt::FastTransformation));
    }
    painter.setPen(Qt::black);
    painter.drawText(cell.label, Qt::AlignCenter, entry.label);
}

} // namespace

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
        if (top + tileHeight > bottom && top > kSheetMargin) {
            ++page;
            top = kSheetMargin;
        }
        for (int column = 0; column < kColumns && start + column < count; ++column) {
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
        if (!bytes)
            throw QrSheetError("Cannot make the sheet: the code of " + codes[i].label.toStdString()
                               + " is not an image address");
        if (qrIsSvg(codes[i].dataUrl))
            vectors[i] = *bytes;
        else
            rasters[i] = QImage::fromData(*bytes);
    }
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter(&device);
    painter.setFont(sheetFont());
    painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const std::vector<QrSheetCell> cells = qrSheetLayout(int(codes.size()), rtl);
    int page = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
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
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("QR"));
        paintQrSheet(writer, codes, rtl);
    }
    return pdf;
}

} // namespace velto::settings
