// Saving a file: it is written whole or what stood at the path is left as it was.
#include "velto_dashboard/real/outside.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velto::app {
namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WriteFileWhole, ReplacesTheFileAndLeavesNoPartOnFailure)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("attendance.csv"));
    writeFileWhole(path, QByteArray("first,version\r\nlonger than the next"));
    writeFileWhole(path, QByteArray("\xEF\xBB\xBFName\r\nMona"));
    EXPECT_EQ(contentsOf(path), QByteArray("\xEF\xBB\xBFName\r\nMona"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"attendance.csv"});

    // A folder that is not there: a failure naming the path, and no file.
    const QString missing = folder.filePath(QStringLiteral("gone/attendance.csv"));
    try {
        writeFileWhole(missing, QByteArray("x"));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(missing)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(missing));

    // A path that names a folder stays that folder, with what it holds.
    const QString taken = folder.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    EXPECT_THROW(writeFileWhole(taken, QByteArray("x")), std::runtime_error);
    EXPECT_TRUE(QDir(taken + QStringLiteral("/inside")).exists());
}

} // namespace velto::app
