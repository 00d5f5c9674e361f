// The drawing and printing module: the one place that links Qt SVG and Qt Print Support. Loaded
// on first use (see svg_print.h).

#include "platform/svg_print/svg_print.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgRenderer>

namespace {

using velto::platform::svg_print::PrintJob;
using velto::platform::svg_print::SvgDrawing;
using velto::platform::svg_print::SvgPrint;

// Keeps the parsed document, so it can be drawn repeatedly without parsing the bytes again.
class RendererDrawing final : public SvgDrawing
{
public:
    explicit RendererDrawing(std::unique_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer))
    {}

    void render(QPainter &painter, const QRectF &bounds) const override
    {
        m_renderer->render(&painter, bounds);
    }

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
};

class PrinterJob final : public PrintJob
{
public:
    PrinterJob(const QString &documentName, int resolution)
    {
        m_printer.setResolution(resolution);
        m_printer.setDocName(documentName);
    }

    QPagedPaintDevice &device() override { return m_printer; }

    // The dialog works directly on m_printer, so the job must be kept alive until the dialog has
    // closed. Every result other than Accepted reaches the callback as false.
    void ask(QWidget *parent, std::function<void(bool)> closed) override
    {
        auto *dialog = new QPrintDialog(&m_printer, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(
            dialog, &QDialog::finished, dialog,
            [closed = std::move(closed)](int result) { closed(result == QDialog::Accepted); });
        dialog->open();
    }

private:
    QPrinter m_printer;
};

class Module final : public SvgPrint
{
public:
    std::unique_ptr<SvgDrawing> svg(const QByteArray &bytes, Qt::AspectRatioMode mode) override
    {
        auto renderer = std::make_unique<QSvgRenderer>(bytes);
        // Refused here, so a RendererDrawing always holds a document that can be drawn.
        if (!renderer->isValid())
            return nullptr;
        // Set once for the drawing's lifetime, as render takes only a painter and a rectangle.
        renderer->setAspectRatioMode(mode);
        return std::make_unique<RendererDrawing>(std::move(renderer));
    }

    std::shared_ptr<PrintJob> printJob(const QString &documentName, int resolution) override
    {
        return std::make_shared<PrinterJob>(documentName, resolution);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be found by the text in
// kSvgPrintFactorySymbol.
extern "C" __attribute__((visibility("default"))) SvgPrint *
velto_svg_print_create(int interfaceVersion)
{
    // Checked before the caller gets an object, since virtual calls across differing interfaces
    // would be undefined.
    if (interfaceVersion != velto::platform::svg_print::kSvgPrintInterfaceVersion)
        return nullptr;
    // One object for all calls, owned by the module: the caller must not delete it.
    static Module module;
    return &module;
}
