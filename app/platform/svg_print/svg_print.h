#pragma once
// Drawing an SVG document and printing, for the few places that do either (the QR page's codes
// and its printed sheet). Qt SVG and Qt Print Support live in a module of our own, loaded from the
// program's folder on first use, so start-up never pays for them. Safe to use from any thread
// except where a function says otherwise.

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace velto::platform::svg_print {

// A parsed SVG document, drawn into a rectangle.
class SvgDrawing
{
public:
    virtual ~SvgDrawing() = default;
    virtual void render(QPainter &painter, const QRectF &bounds) const = 0;
};

// A printer set up for one document.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // What to paint the pages on once the dialog was accepted.
    virtual QPagedPaintDevice &device() = 0;
    // Opens the print dialog over `parent` (UI thread only); `closed` runs once it closes,
    // never before this returns.
    virtual void ask(QWidget *parent, std::function<void(bool accepted)> closed) = 0;
};

// What the module implements.
class SvgPrint
{
public:
    virtual ~SvgPrint() = default;
    // Null when the bytes hold no SVG document that can be drawn.
    [[nodiscard]] virtual std::unique_ptr<SvgDrawing> svg(const QByteArray &bytes,
                                                          Qt::AspectRatioMode mode)
        = 0;
    // A printer at `resolution` dots per inch, its job named `documentName`.
    [[nodiscard]] virtual std::shared_ptr<PrintJob> printJob(const QString &documentName,
                                                             int resolution)
        = 0;
};

// The module's one export: answers its implementation, or null when built against another
// interface.
inline constexpr int kSvgPrintInterfaceVersion = 1;
inline constexpr char kSvgPrintFactorySymbol[] = "velto_svg_print_create";
using SvgPrintFactory = SvgPrint *(*)(int interfaceVersion);

// The module's file name in the program's folder.
[[nodiscard]] QString moduleFileName();

// Loads the module on first use (once for the process). Null, with the reason in `error`, when it
// is missing or not ours.
[[nodiscard]] SvgPrint *svgPrint(QString *error = nullptr);

// svgPrint()'s drawing of the bytes; null when the module is missing (the reason is logged) or
// the bytes hold no drawable SVG.
[[nodiscard]] std::unique_ptr<SvgDrawing>
svgDrawing(const QByteArray &bytes, Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);

} // namespace velto::platform::svg_print
