// The printable sheet of table QR codes: A4 portrait at 72 dots per inch (one dot a point),
// three dashed tiles a row, each the code over the table's label, rows that do not fit going to
// the next page; in Arabic the first code stands at the right.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QString>

#include <stdexcept>
#include <vector>

namespace velto::settings {

struct QrSheetEntry
{
    QString label;
    // A data address of a PNG or SVG image, as the service answers it.
    QString dataUrl;
};

struct QrSheetCell
{
    int page = 0;
    QRectF tile;
    QRectF image;
    QRectF label;
};

inline constexpr double kSheetWidth = 595.28;
inline constexpr double kSheetHeight = 841.89;
inline constexpr double kSheetMargin = 34.02;

// A decoded code image as the sheet embeds it: each pixel made a whole block of pixels, at least
// 1024 a side, so a reader scaling the page by an odd factor still finds square, sharp modules;
// an image of only black and white keeps one bit a pixel, which the PDF stores as it is.
[[nodiscard]] QImage qrSheetRaster(const QImage &decoded);

// Where each of `count` codes stands, in order.
[[nodiscard]] std::vector<QrSheetCell> qrSheetLayout(int count, bool rtl);

class QrSheetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Paints the sheet on a printer or a PDF writer set to A4 at 72 dots per inch; the images must
// have been read (qrSheetImages). Throws QrSheetError when one cannot be.
void paintQrSheet(QPagedPaintDevice &device, const std::vector<QrSheetEntry> &codes, bool rtl);

// The PDF of the sheet. Throws QrSheetError when an image's address cannot be read: the sheet
// fails as a whole.
[[nodiscard]] QByteArray qrTableSheetPdf(const std::vector<QrSheetEntry> &codes, bool rtl);

} // namespace velto::settings
