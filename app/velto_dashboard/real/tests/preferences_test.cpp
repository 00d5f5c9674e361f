#include "velto_dashboard/real/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using velto::app::FilePreferences;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FilePreferences, OpensOnlyStringMembersOfAnObject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    struct Case
    {
        QByteArray text;
        std::vector<std::pair<QString, QString>> expected;
    };
    const Case cases[] = {
        {R"({"velto.lang":"ar","velto.sidebar.collapsed":true,"n":null})", {{"velto.lang", "ar"}}},
        {R"(["velto.lang"])", {}},
        {"not json", {}},
        {R"({"b":"2","a":"1"})", {{"b", "2"}, {"a", "1"}}},
    };
    for (const auto &c : cases) {
        writeFile(path, c.text);
        EXPECT_EQ(FilePreferences::open(path)->entries(), c.expected) << c.text.constData();
    }
    EXPECT_TRUE(FilePreferences::open(dir.filePath("missing.json"))->entries().empty());
}

TEST(FilePreferences, EveryChangeRewritesTheWholeMapInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/folder/prefs.json");
    auto prefs = FilePreferences::open(path);
    for (int i = 0; i < 10; ++i)
        velto::platform::testing::runTask(
            prefs->setString(QStringLiteral("k%1").arg(i % 3), QString::number(i)));
    EXPECT_EQ(prefs->value("k0"), QStringLiteral("9"));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k1":"7","k2":"8"})"));
    velto::platform::testing::runTask(prefs->setString("k1", std::nullopt));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k2":"8"})"));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    // Removing an absent key still rewrites the file.
    QFile::remove(path);
    velto::platform::testing::runTask(prefs->setString("absent", std::nullopt));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k2":"8"})"));
}

TEST(FilePreferences, AFailedWriteKeepsTheSavedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    auto prefs = FilePreferences::open(path);
    velto::platform::testing::runTask(prefs->setString("velto.lang", QStringLiteral("en")));
    // A folder where the temporary file should go makes the next write fail.
    ASSERT_TRUE(QDir().mkpath(path + ".tmp"));
    velto::platform::testing::runTask(prefs->setString("velto.lang", QStringLiteral("ar")));
    EXPECT_EQ(prefs->value("velto.lang"), QStringLiteral("ar"));
    EXPECT_EQ(readAll(path), QByteArray(R"({"velto.lang":"en"})"));
}

} // namespace
