// What the program loads before its main runs: every library and its symbol bindings hold up the
// first screen, so those only a later page needs are opened when it first asks.
#include "platform/testing/program_folder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

#if defined(__linux__) && defined(__GLIBC__)

TEST(StartLibraries, OnlyWhatTheFirstScreenNeedsLoadsWithTheProgram)
{
    // The loader lists what it maps for the program, then stops before the program runs.
    QProcess trace;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    trace.setProcessEnvironment(environment);
    trace.start(velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_APP_BINARY)), {});
    ASSERT_TRUE(trace.waitForFinished(30000));
    const QByteArray loaded = trace.readAllStandardOutput();
    // The list is the program's: the window's own libraries are on it.
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << loaded.toStdString();
    for (const char *later :
         {"libQt6Svg", "libQt6PrintSupport", "libQt6Network", "libcrypto", "libssl", "libqrencode",
          "librlottie", "libvelto_native_dashboard", "libcurl", "libsqlite3"})
        EXPECT_FALSE(loaded.contains(later)) << later << " loads with the program";
}

#endif

} // namespace
