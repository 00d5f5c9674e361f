// The native library taken behind the window: the signed-out first page builds without it, a rule
// asked early takes it at once, and a refused library fails the core's open.
#include "platform/future.h"
#include "velto_dashboard/real/boot.h"
#include "velto_dashboard/real/library.h"

#include "bridge_client/bridge_ports.h"
#include "mock/registrar.h"
#include "mock/server.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "shell/services.h"
#include "state/ports/time.h"
#include "state/session/state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

using namespace velto::app;
using velto::platform::testing::runTask;
using velto::platform::testing::settleOnce;

namespace {

velto::bridge_client::BridgeInitOptions libraryIn(const QString &dir)
{
    velto::bridge_client::BridgeInitOptions options;
    options.libraryDirs = {dir};
    options.searchAppFolder = false;
    options.searchSystemPath = false;
    return options;
}

QString builtLibraryDir()
{
    return velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR));
}

// An app booted by an earlier test lets its bridge go when the last of its demo service's
// threads ends, which may be after that test: only then may another bridge take the library.
class LibraryArrivalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velto::platform::testing::settleUntil(
            [] { return !velto::bridge_client::DashboardBridge::anyAttached(); },
            std::chrono::seconds(10));
    }
};

TEST_F(LibraryArrivalTest, ARuleAskedBeforeTheLibraryIsInTakesItAndAnswers)
{
    auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    auto library = LibraryArrival::create(bridge, libraryIn(builtLibraryDir()));
    library->load();
    auto rules = velto::bridge_client::bridgeTimePort(bridge, [library] { library->takeNow(); });
    // 2026-07-15 10:00 UTC is 13:00 in Cairo (summer time).
    const auto parts = rules->localParts(1784109600000, "Africa/Cairo");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->date, "2026-07-15");
    EXPECT_EQ(parts->hour, 13);
    EXPECT_TRUE(bridge->isInitialized());
    // Those waiting on the arrival hear of it on the next turn, not inside the rule's caller.
    EXPECT_FALSE(library->arrival()->isOpen());
    runTask(library->take());
    EXPECT_TRUE(library->arrival()->isOpen());
    EXPECT_EQ(rules->weekStart("2026-07-15"), "2026-07-11");
}

QCoro::Task<void> libraryTestAwaitArrival(std::shared_ptr<CoreOpening> arrival, QThread **on)
{
    co_await arrival->ready();
    *on = QThread::currentThread();
}

// As the demo service's handlers do: the library is taken on the application's thread, where
// those waiting on its arrival resume, while the asking thread waits for it.
TEST_F(LibraryArrivalTest, ARuleAskedOnAnotherThreadHasTheLibraryTakenOnTheAppsThread)
{
    auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    auto library = LibraryArrival::create(bridge, libraryIn(builtLibraryDir()));
    library->load();
    auto rules = velto::bridge_client::bridgeTimePort(bridge, [library] { library->takeNow(); });
    QThread *arrivedOn = nullptr;
    platform::runDetached(libraryTestAwaitArrival(library->arrival(), &arrivedOn),
                          "await the arrival");
    std::optional<velto::state::LocalParts> parts;
    std::atomic<bool> asked{false};
    std::thread asking([&] {
        parts = rules->localParts(1784109600000, "Africa/Cairo");
        asked = true;
    });
    velto::platform::testing::settleUntil([&] { return asked.load() && arrivedOn; });
    asking.join();
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hour, 13);
    EXPECT_EQ(arrivedOn, QThread::currentThread());
}

TEST_F(LibraryArrivalTest, ARefusedLibraryFailsTheTakeTheRulesAndTheArrival)
{
    QTemporaryDir empty;
    auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    // Never asked to load: the rule's own take loads it, and finds nothing.
    auto library = LibraryArrival::create(bridge, libraryIn(empty.path()));
    auto rules = velto::bridge_client::bridgeTimePort(bridge, [library] { library->takeNow(); });
    EXPECT_THROW((void)rules->localParts(0, "Africa/Cairo"),
                 velto::bridge_client::BridgeStateError);
    settleOnce();
    EXPECT_TRUE(library->arrival()->hasFailed());
    EXPECT_THROW(runTask(library->take()), velto::bridge_client::BridgeStateError);
    EXPECT_FALSE(bridge->isInitialized());
}

// Signed out on the demo service, boot hands back a container whose first page (the sign-in
// page: its session and its copyright line) needs nothing of the library, and leaves its load
// until that page has painted; a refused library then fails the open, which ends on boot's error
// window.
TEST_F(LibraryArrivalTest, TheSignedOutFirstPageNeedsNothingOfTheLibrary)
{
    QTemporaryDir support;
    QTemporaryDir empty;
    BootOptions options;
    options.bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    options.supportDir = support.path();
    options.systemLanguages = {QStringLiteral("en-US")};
    options.library = libraryIn(empty.path());
    BootedApp booted = runTask(startBoot(options));
    ASSERT_TRUE(booted.container);
    EXPECT_TRUE(booted.demo);
    EXPECT_FALSE(runTask(booted.container->read(velto::state::sessionGatewayProvider)->restore()));
    // The demo service's clock stands in 2026.
    EXPECT_EQ(booted.container->read(velto::shell::copyrightYearProvider), QStringLiteral("2026"));
    EXPECT_FALSE(booted.library->loadAsked());
    settleOnce();
    EXPECT_FALSE(booted.opening->isOpen() || booted.opening->hasFailed());
    // What the app runs once the page has painted.
    ASSERT_TRUE(booted.afterFirstPaint);
    booted.afterFirstPaint();
    EXPECT_TRUE(booted.library->loadAsked());
    EXPECT_THROW(runTask(booted.opening->ready()), velto::bridge_client::BridgeStateError);
    EXPECT_TRUE(booted.library->arrival()->hasFailed());
}

// What a demo area's registration asked of the rules, on the thread the setup runs it on.
struct AskedRules
{
    std::atomic<bool> registeredBefore{false};
    std::atomic<bool> asked{false};
    std::optional<velto::state::LocalParts> parts;
    std::exception_ptr failure;
    QThread *on = nullptr;
};

// Signed out, two demo areas: one that asks nothing of the rules and one that asks them as it
// registers, through ports that wait for the library on the demo service's threads.
BootOptions demoBesideTheLoad(const QString &support, const QString &libraryDir,
                              const std::shared_ptr<AskedRules> &asked)
{
    BootOptions options;
    options.bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    options.supportDir = support;
    options.systemLanguages = {QStringLiteral("en-US")};
    options.library = libraryIn(libraryDir);
    auto rules = velto::bridge_client::bridgeTimePort(options.bridge, demoRulesArrival());
    velto::mock::MockRegistrar plain;
    plain.areaId = QStringLiteral("admin");
    plain.answers = [asked](velto::mock::MockServer &, velto::mock::MockDb &) {
        asked->registeredBefore = true;
    };
    velto::mock::MockRegistrar asking;
    asking.areaId = QStringLiteral("team");
    asking.answers = [asked, rules](velto::mock::MockServer &, velto::mock::MockDb &) {
        asked->on = QThread::currentThread();
        try {
            asked->parts = rules->localParts(1784109600000, "Africa/Cairo");
        } catch (...) {
            asked->failure = std::current_exception();
        }
        asked->asked = true;
    };
    options.demoAnswers = {plain, asking};
    options.demoRulesWaitForLibrary = true;
    return options;
}

// The demo service sets up beside the library's load: an area asking the rules waits for the
// library on the setup's thread and is answered, the UI thread never waiting for the load.
TEST_F(LibraryArrivalTest, TheDemoSetupRunsBesideTheLoadAndItsRulesWaitForTheLibrary)
{
    QTemporaryDir support;
    // A store the core refuses: no core opened behind the demo outlives the test holding the
    // library, which the next test's bridge takes.
    QFile store(QDir(support.path()).filePath(QString::fromLatin1(kDatabaseFileName)));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(QByteArray(16384, 'g'));
    store.close();
    const auto asked = std::make_shared<AskedRules>();
    BootedApp booted
        = runTask(startBoot(demoBesideTheLoad(support.path(), builtLibraryDir(), asked)));
    ASSERT_TRUE(booted.afterFirstPaint);
    booted.afterFirstPaint();
    velto::platform::testing::settleUntil([&] { return asked->asked.load(); });
    ASSERT_TRUE(asked->asked);
    EXPECT_TRUE(asked->registeredBefore);
    EXPECT_NE(asked->on, QThread::currentThread());
    EXPECT_FALSE(asked->failure);
    ASSERT_TRUE(asked->parts);
    EXPECT_EQ(asked->parts->hour, 13);
    EXPECT_TRUE(booted.library->arrival()->isOpen());
    booted.demoServer->finishBackgroundWork();
    EXPECT_THROW(runTask(booted.opening->ready()), UnusableStoreError);
}

// A refused library fails the rule on the setup's thread; the areas before it still registered,
// as the setup did not wait for the library to start.
TEST_F(LibraryArrivalTest, ARefusedLibraryFailsTheDemoSetupsRulesAndNotItsStart)
{
    QTemporaryDir support;
    QTemporaryDir empty;
    const auto asked = std::make_shared<AskedRules>();
    BootedApp booted = runTask(startBoot(demoBesideTheLoad(support.path(), empty.path(), asked)));
    booted.afterFirstPaint();
    velto::platform::testing::settleUntil([&] { return asked->asked.load(); });
    ASSERT_TRUE(asked->asked);
    EXPECT_TRUE(asked->registeredBefore);
    EXPECT_FALSE(asked->parts);
    ASSERT_TRUE(asked->failure);
    EXPECT_THROW(std::rethrow_exception(asked->failure), velto::bridge_client::BridgeStateError);
    booted.demoServer->finishBackgroundWork();
}

// A demo service that goes while its setup waits for the library lets the setup go instead of
// waiting for it forever (the UI thread waits for the setup as the service goes).
TEST_F(LibraryArrivalTest, ADemoServiceGoingReleasesItsSetupWaitingForTheLibrary)
{
    QTemporaryDir support;
    const auto asked = std::make_shared<AskedRules>();
    auto booted = std::make_unique<BootedApp>(
        runTask(startBoot(demoBesideTheLoad(support.path(), builtLibraryDir(), asked))));
    // Set up without the page's paint: the library's load is never asked.
    booted->demoServer->startSetupInBackground();
    velto::platform::testing::settleUntil([&] { return asked->registeredBefore.load(); });
    settleOnce();
    EXPECT_FALSE(asked->asked) << "the rule was answered without a library";
    booted.reset();
    ASSERT_TRUE(asked->asked);
    ASSERT_TRUE(asked->failure);
    EXPECT_THROW(std::rethrow_exception(asked->failure), std::runtime_error);
}

} // namespace
