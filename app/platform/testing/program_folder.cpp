/*
 * Finds the running executable through Linux's /proc/self/exe link and resolves paths against its
 * folder; an absolute path is only cleaned.
 */
#include "platform/testing/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace velto::platform::testing {

QString besideProgram(const QString &relative)
{
    // /proc/self/exe works before (and without) a QCoreApplication.
    const QDir folder = QFileInfo(QStringLiteral("/proc/self/exe"))
                            .canonicalFilePath()
                            .section(QLatin1Char('/'), 0, -2);
    return QDir::cleanPath(folder.absoluteFilePath(relative));
}

} // namespace velto::platform::testing
