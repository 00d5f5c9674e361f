// The early load of the native library on a side thread: the bridge then takes the file it
// loaded, and a library the bridge refused is let go once the early load's hold is released.
#include "bridge_client/preload.h"

#include "platform/testing/program_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace velto::bridge_client;

namespace {

BridgeInitOptions onlyIn(const char *dirFromProgram)
{
    BridgeInitOptions o;
    o.libraryDirs = {velto::platform::testing::besideProgram(QString::fromLatin1(dirFromProgram))};
    o.searchAppFolder = false;
    o.searchSystemPath = false;
    return o;
}

QString libraryIn(const BridgeInitOptions &options)
{
    return options.libraryDirs.first() + QLatin1Char('/') + nativeLibraryFileName();
}

// Whether the file is mapped in this process, without loading it.
bool isLoaded(const QString &file)
{
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(NativePreload, ARefusedLibraryGoesOnceTheEarlyLoadIsReleased)
{
    const BridgeInitOptions fake = onlyIn(VELTO_TEST_FAKE_LIBRARY_DIR);
    const QString file = libraryIn(fake);
    ASSERT_FALSE(isLoaded(file));
    preloadNativeLibrary(fake).waitForFinished();
    EXPECT_TRUE(isLoaded(file));

    DashboardBridge bridge;
    EXPECT_THROW(bridge.init(fake), BridgeStateError);
    // The bridge let its own hold go; the early load's keeps the file until it is released.
    EXPECT_TRUE(isLoaded(file));
    releaseNativePreload();
    EXPECT_FALSE(isLoaded(file));
}

TEST(NativePreload, TheBridgeKeepsTheLibraryItTookFromTheEarlyLoad)
{
    const BridgeInitOptions real = onlyIn(VELTO_TEST_LIBRARY_DIR);
    preloadNativeLibrary(real).waitForFinished();
    // Asked again before its release: the same load, not a second one.
    EXPECT_TRUE(preloadNativeLibrary(real).isFinished());
    DashboardBridge bridge;
    bridge.init(real);
    releaseNativePreload();
    EXPECT_EQ(bridge.loadedPath(), libraryIn(real));
    EXPECT_TRUE(isLoaded(bridge.loadedPath()));
}

TEST(NativePreload, AMissingLibraryIsLeftForTheBridgeToReport)
{
    BridgeInitOptions nowhere;
    nowhere.libraryDirs = {QStringLiteral("/nonexistent/velto")};
    nowhere.searchAppFolder = false;
    nowhere.searchSystemPath = false;
    preloadNativeLibrary(nowhere).waitForFinished();
    DashboardBridge bridge;
    EXPECT_THROW(bridge.init(nowhere), BridgeStateError);
    releaseNativePreload();
}

} // namespace
