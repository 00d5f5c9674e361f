#include "platform/svg_print/svg_print.h"

#include "platform/own_module.h"

#include <QDebug>

namespace velto::platform::svg_print {

namespace {

struct Loaded
{
    SvgPrint *module = nullptr;
    QString error;
};

Loaded load()
{
    Loaded loaded;
    loaded.module = loadOwnModule<SvgPrint>(QStringLiteral("The drawing and printing module"),
                                            moduleFileName(), kSvgPrintFactorySymbol,
                                            kSvgPrintInterfaceVersion, loaded.error);
    if (!loaded.module)
        qWarning().noquote() << loaded.error;
    return loaded;
}

} // namespace

QString moduleFileName()
{
#if defined(_WIN32)
    return QStringLiteral("velto_svg_print.dll");
#else
    // CMake names a loadable module .so on macOS as well.
    return QStringLiteral("libvelto_svg_print.so");
#endif
}

SvgPrint *svgPrint(QString *error)
{
    // Loaded once and kept for the rest of the process: drawings and jobs live in it. The sheet
    // is painted on a pool thread, so the first use may come from one.
    static const Loaded loaded = load();
    if (!loaded.module && error)
        *error = loaded.error;
    return loaded.module;
}

std::unique_ptr<SvgDrawing> svgDrawing(const QByteArray &bytes, Qt::AspectRatioMode mode)
{
    SvgPrint *module = svgPrint();
    return module ? module->svg(bytes, mode) : nullptr;
}

} // namespace velto::platform::svg_print
