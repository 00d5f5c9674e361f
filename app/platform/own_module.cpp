/*
 * Loads a library from the program's folder and resolves its factory, turning each failure into a
 * message that starts with the caller's `what`. The version message is built separately, because a
 * refused version shows only when the caller runs the factory and gets null.
 */
#include "platform/own_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace velto::platform::detail {

namespace {

QString ownModulePath(const QString &fileName)
{
    // Only the program's own folder: a search path could load someone else's library.
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

} // namespace

QFunctionPointer ownModuleFactory(const QString &what, const QString &fileName,
                                  const char *factorySymbol, QString &error)
{
    if (!QCoreApplication::instance()) {
        error = QStringLiteral("%1 needs a running application").arg(what);
        return nullptr;
    }
    const QString path = ownModulePath(fileName);
    // Destroying a QLibrary does not unload it, so the returned factory stays callable after this
    // local goes.
    QLibrary library(path);
    if (!library.load()) {
        error = QStringLiteral("%1 %2 could not be loaded: %3")
                    .arg(what, path, library.errorString());
        return nullptr;
    }
    const QFunctionPointer factory = library.resolve(factorySymbol);
    // On success `error` is left as the caller passed it, so the null result is what signals
    // failure.
    if (!factory)
        error = QStringLiteral("%1 %2 does not export %3")
                    .arg(what, path, QLatin1String(factorySymbol));
    return factory;
}

QString ownModuleVersionError(const QString &what, const QString &fileName)
{
    return QStringLiteral("%1 %2 was built for another version").arg(what, ownModulePath(fileName));
}

} // namespace velto::platform::detail
