/*
 * Counts the data rows of a table beside the running program, reading one line at a time and
 * throwing if the file cannot be opened.
 */
#include "platform/testing/table_rows.h"

#include "platform/testing/program_folder.h"

#include <QFile>

#include <stdexcept>

namespace velto::platform::testing {

std::size_t tableRows(const QString &path)
{
    QFile file(besideProgram(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the table " + file.fileName().toStdString());
    std::size_t rows = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Adds 0 or 1; trimming came first, so an indented # line counts 0.
        rows += !line.isEmpty() && !line.startsWith('#');
    }
    return rows;
}

} // namespace velto::platform::testing
