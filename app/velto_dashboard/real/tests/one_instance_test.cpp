// One app per support folder: a second start finds the first by its lock, has it bring its window
// forward and quits, or says so when it does not answer; the program itself, started twice on one
// folder, hands over.
#include "velto_dashboard/real/one_instance.h"

#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <memory>
#include <optional>

namespace {

using namespace velto::app;

// A knock's answer, waited for on this thread.
std::optional<bool> knock(const QString &folder)
{
    std::optional<bool> answered;
    knockOnFirstInstance(folder, [&answered](bool heard) { answered = heard; });
    velto::platform::testing::settleUntil([&] { return answered.has_value(); });
    return answered;
}

// Two windows on one folder each kept the key they read at open: one's sign-in did not open at
// the next start. The lock refuses a second holder (a second descriptor stands for the second
// process: the lock is the open file's), which then has the first raise its window.
TEST(OneInstance, ASecondStartFindsTheFirstAndHasItBringItsWindowForward)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("support"));
    int raised = 0;
    InstanceClaim first = claimInstance(folder, [&raised] { ++raised; });
    ASSERT_TRUE(first.first);
    ASSERT_TRUE(first.listener);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("velto_dashboard.lock"))));
    const InstanceClaim second = claimInstance(folder, nullptr);
    EXPECT_FALSE(second.first);
    EXPECT_FALSE(second.listener);

    EXPECT_EQ(knock(folder), true);
    EXPECT_EQ(raised, 1);
    // A caller that says nothing holds nobody up.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(instanceSocketPath(folder));
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    EXPECT_EQ(knock(folder), true);
    EXPECT_EQ(raised, 2);
    ::close(silent);

    // A first start that cannot answer (not listening, or gone with its lock still held) is told
    // apart within the wait.
    first.stopListening();
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(knock(folder), false);
    EXPECT_LT(waited.elapsed(), 5000);
}

// A first start that crashed left its socket file: the next first start listens there all the
// same.
TEST(OneInstance, AFirstStartListensOverASocketACrashLeft)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("support"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(instanceSocketPath(folder));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    int raised = 0;
    const InstanceClaim first = claimInstance(folder, [&raised] { ++raised; });
    ASSERT_TRUE(first.first && first.listener);
    EXPECT_EQ(knock(folder), true);
    EXPECT_EQ(raised, 1);
}

// A lock file that could not be opened or locked counted as a first start: a second window then
// ran on the store behind the first. Each way the lock fails is said, and nothing goes on to the
// store.
TEST(OneInstance, ALockThatCannotBeTakenIsSaidAndTheStartGoesNoFurther)
{
    const struct
    {
        const char *name;
        void (*put)(const QString &lock, const QString &elsewhere);
    } ways[] = {
        {"a folder in the lock's place",
         [](const QString &lock, const QString &) { ASSERT_TRUE(QDir().mkpath(lock)); }},
        {"a link in the lock's place",
         [](const QString &lock, const QString &elsewhere) {
             QFile target(elsewhere);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.close();
             ASSERT_TRUE(QFile::link(elsewhere, lock));
         }},
        {"a link to nothing in the lock's place",
         [](const QString &lock, const QString &elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere, lock));
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(QStringLiteral("support"));
        ASSERT_TRUE(QDir().mkpath(folder));
        way.put(QDir(folder).filePath(QStringLiteral("velto_dashboard.lock")),
                home.filePath(QStringLiteral("elsewhere.lock")));
        const InstanceClaim claim = claimInstance(folder, nullptr);
        EXPECT_FALSE(claim.first);
        EXPECT_FALSE(claim.listener);
        EXPECT_FALSE(claim.cannotLock.isEmpty());

        QMainWindow *shown = nullptr;
        EXPECT_TRUE(handOverToFirstInstance(folder, {QStringLiteral("en-US")},
                                            [&shown](QMainWindow *window) { shown = window; }));
        ASSERT_TRUE(shown);
        const std::unique_ptr<QMainWindow> window(shown);
        const auto *message = window->findChild<QLabel *>(QStringLiteral("already-open-message"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), cannotLockText(claim.cannotLock, false));
        EXPECT_TRUE(message->text().contains(
            QStringLiteral("cannot make sure no other window has this folder open")));
        // No first start was knocked on nor listened for.
        EXPECT_FALSE(QFile::exists(instanceSocketPath(folder)));
    }
    EXPECT_TRUE(cannotLockText(QStringLiteral("Permission denied"), true).isRightToLeft());
}

TEST(OneInstance, TheSecondStartSaysSoInTheUsersLanguage)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        // Read from its first letter: an Arabic text that began with the Latin name was laid out
        // left to right.
        EXPECT_EQ(alreadyOpenText(arabic).isRightToLeft(), arabic);
        int closed = 0;
        AlreadyOpenWindow window(arabic, [&closed] { ++closed; });
        EXPECT_EQ(window.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        const auto *message = window.findChild<QLabel *>(QStringLiteral("already-open-message"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), alreadyOpenText(arabic));
        auto *close = window.findChild<QPushButton *>(QStringLiteral("already-open-close"));
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text(), arabic ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
        close->click();
        EXPECT_EQ(closed, 1);
    }
}

// The program started twice on one support folder: the second brings the first forward and ends,
// the first goes on.
TEST(OneInstance, TheProgramStartedTwiceOnOneFolderHandsOver)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    environment.remove(QStringLiteral("VELTO_SHOT"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("d")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program
        = velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_APP_BINARY));
    const QString socket
        = instanceSocketPath(home.filePath(QStringLiteral("d/Velto/velto_dashboard")));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(socket) && waited.elapsed() < 60000)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(socket)) << first.readAll().toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(30000));
    const bool ended = second.waitForFinished(60000);
    if (!ended)
        second.kill();
    const QByteArray said = second.readAll();
    EXPECT_TRUE(ended) << said.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("its window was brought forward")) << said.toStdString();
    QByteArray firstSaid;
    waited.restart();
    while (!firstSaid.contains("a second start on this folder asked for this window")
           && waited.elapsed() < 5000) {
        first.waitForReadyRead(100);
        firstSaid += first.readAll();
    }
    EXPECT_TRUE(firstSaid.contains("a second start on this folder asked for this window"))
        << firstSaid.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

} // namespace
