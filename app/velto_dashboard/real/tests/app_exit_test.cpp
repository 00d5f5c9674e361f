// The whole program on the demo service, pictured and quit: the demo service is torn down after
// the application object, where a stop posted to its worker was never delivered and the process
// waited for ever once its window had gone.
#include "platform/testing/program_folder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppExit, TheProgramEndsOnceItHasPicturedTheOwnersCustomersPage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString shot = home.filePath(QStringLiteral("customers.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("d")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELTO_SHOT"), shot);
    environment.insert(QStringLiteral("VELTO_SHOT_ROUTE"), QStringLiteral("/customers"));
    environment.insert(QStringLiteral("VELTO_SHOT_LOGIN"), QStringLiteral("layla@oakrun.test"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_APP_BINARY)), {});
    ASSERT_TRUE(app.waitForStarted(30000));
    const bool ended = app.waitForFinished(120000);
    if (!ended) {
        app.kill();
        app.waitForFinished(5000);
    }
    const QByteArray said = app.readAll();
    EXPECT_TRUE(QFile::exists(shot)) << said.toStdString();
    ASSERT_TRUE(ended) << "still running after its picture: " << said.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << said.toStdString();
}

} // namespace
