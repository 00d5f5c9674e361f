#include "platform/svg_print/svg_print.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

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
    if (!QCoreApplication::instance()) {
        loaded.error
            = QStringLiteral("The drawing and printing module needs a running application");
        return loaded;
    }
    // Only the program's own folder: a search path could load someone else's library.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(moduleFileName());
    QLibrary library(path);
    if (!library.load()) {
        loaded.error = QStringLiteral("The drawing and printing module %1 could not be loaded: %2")
                           .arg(path, library.errorString());
    } else if (auto create
               = reinterpret_cast<SvgPrintFactory>(library.resolve(kSvgPrintFactorySymbol));
               !create) {
        loaded.error = QStringLiteral("The drawing and printing module %1 does not export %2")
                           .arg(path, QLatin1String(kSvgPrintFactorySymbol));
    } else if (SvgPrint *made = create(kSvgPrintInterfaceVersion); !made) {
        loaded.error = QStringLiteral("The drawing and printing module %1 was built for another "
                                      "version")
                           .arg(path);
    } else {
        loaded.module = made;
        return loaded;
    }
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
