// The sheet of 60 table codes (60 PNG data addresses as the demo answers them, with their labels)
// written to a PDF, next to the fastest honest way to do the same work: the same 60 images read
// from their addresses, decoded, blown up to sharp blocks and stored without loss as the sheet
// must, and drawn with the same font at rectangles worked out beforehand, by one painter on one
// PDF writer of the same page size and resolution, without the sheet's model or layout. Medians
// of several runs; both files must hold every code losslessly.
#include "settings/qr_sheet.h"

#include "common/benchmarks.h"
#include "common/widget_app.h"
#include "design/fonts.h"
#include "mock/settings/qr_png.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kCodes = 60;
constexpr int kRuns = 9;

std::vector<settings::QrSheetEntry> tableCodes()
{
    std::vector<settings::QrSheetEntry> codes;
    for (int i = 1; i <= kCodes; ++i)
        codes.push_back(
            {QStringLiteral("T%1").arg(i),
             mock::settings::qrPngDataUrl(
                 QStringLiteral("https://vel.to/t%1").arg(i, 3, 10, QLatin1Char('0')))});
    return codes;
}

// The baseline: decode and draw what the sheet draws (the dashed tile, the sharp code stored
// without loss, the label) at rectangles worked out beforehand, nothing else.
QByteArray plainSheet(const std::vector<settings::QrSheetEntry> &codes,
                      const std::vector<settings::QrSheetCell> &cells, const QFont &font)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        QPen dashed(QColor(0x75, 0x75, 0x75), 1);
        dashed.setDashPattern({3, 3});
        int page = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const QString &address = codes[i].dataUrl;
            const QImage image = settings::qrSheetRaster(QImage::fromData(QByteArray::fromBase64(
                address.mid(address.indexOf(QLatin1Char(',')) + 1).toLatin1())));
            if (cells[i].page != page) {
                writer.newPage();
                page = cells[i].page;
            }
            QPainterPath tile;
            tile.addRoundedRect(cells[i].tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter.fillPath(tile, Qt::white);
            painter.strokePath(tile, dashed);
            painter.drawImage(cells[i].image, image);
            painter.setPen(Qt::black);
            painter.drawText(cells[i].label, Qt::AlignCenter, codes[i].label);
        }
    }
    return pdf;
}

void checkSheet(const QByteArray &pdf)
{
    if (pdf.count("/Subtype /Image") != kCodes || pdf.contains("/DCTDecode")) {
        std::fprintf(stderr, "the sheet does not hold every code without loss\n");
        std::exit(1);
    }
}

template<typename Work> double timeMs(Work &work)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray pdf = work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    checkSheet(pdf);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchWidgetApp app(argc, argv);
    design::ensureVeltoSansFonts();
    const auto codes = tableCodes();
    const auto cells = settings::qrSheetLayout(kCodes, false);
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(18);
    // One untimed pass of each warms the font and the PDF engine.
    (void)settings::qrTableSheetPdf(codes, false);
    (void)plainSheet(codes, cells, font);
    auto sheetWork = [&] { return settings::qrTableSheetPdf(codes, false); };
    auto plainWork = [&] { return plainSheet(codes, cells, font); };
    // Turn about, so a change in the shared machine's load falls on both sides alike.
    std::vector<double> sheetRuns;
    std::vector<double> plainRuns;
    for (int run = 0; run < kRuns; ++run) {
        sheetRuns.push_back(timeMs(sheetWork));
        plainRuns.push_back(timeMs(plainWork));
    }
    const double sheet = bench::medianOf(sheetRuns);
    const double plain = bench::medianOf(plainRuns);
    std::printf("settings_qr_sheet: %d table codes to an A4 PDF, median of %d runs\n", kCodes,
                kRuns);
    std::printf("  sheet     %8.2f ms\n", sheet);
    std::printf("  baseline  %8.2f ms  (decode, sharpen and draw at precomputed rectangles)\n",
                plain);
    std::printf("  ratio     %8.2f x  (target <= 1.5)\n", plain > 0 ? sheet / plain : 0.0);
    bench::Targets targets("settings_qr_sheet");
    targets.hold(plain > 0 && sheet / plain <= 1.5, "sheet");
    return targets.exitCode();
}
