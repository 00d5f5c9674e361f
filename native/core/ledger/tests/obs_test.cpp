/*
 * Checks that repeated events are throttled by name and that a fatal signal leaves a crash report
 * behind. The crash has to happen in another process, so one test starts this same binary again
 * with a filter that picks the crashing test, and passes the report's path in an environment
 * variable. The parent then reads the signal, the file mode and the text the child left.
 */
#include "core/testing/store_test_support.h"

#include "core/obs/obs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

TEST(Obs, AnEventNameIsRecordedAtMostOncePerQuietSpell)
{
    // The quiet spell belongs to the name, so the other event passes at 1'001. It runs from the
    // last recorded event: the attempt refused one millisecond before the end does not extend it,
    // and exactly kObsEventQuietMs after the first the name is recorded again.
    EXPECT_TRUE(obs_record_event_at("obs_test.quiet", 2, "first", 1'000));
    EXPECT_FALSE(obs_record_event_at("obs_test.quiet", 2, "again", 1'000 + kObsEventQuietMs - 1));
    EXPECT_TRUE(obs_record_event_at("obs_test.other", 3, "x", 1'001));
    EXPECT_TRUE(obs_record_event_at("obs_test.quiet", 2, "later", 1'000 + kObsEventQuietMs));
    // Breadcrumbs are shared by the whole process and other tests may have left some, so only the
    // newest two are compared.
    const auto crumbs = obs_breadcrumbs();
    ASSERT_GE(crumbs.size(), 3u);
    EXPECT_EQ(crumbs.back(), "warning obs_test.quiet: later");
    EXPECT_EQ(crumbs[crumbs.size() - 2], "error obs_test.other: x");
}

TEST(Obs, AFatalSignalLeavesAnOwnerOnlyReportAndStillKillsTheProcess)
{
    TempFolder folder;
    const std::string path = folder.file("pos.db.crash-report");
    // A fresh process: crash reporting is armed once per process, and this one may be armed.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::setenv("VELTO_OBS_CHILD_REPORT", path.c_str(), 1);
        ::execl("/proc/self/exe", "velto_core_tests", "--gtest_filter=ObsChild.CrashesAfterArming",
                static_cast<char *>(nullptr));
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An ordinary exit means the crash never came; code 4 says that the exec itself failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(report.find("environment: test-env\n"), std::string::npos) << report;
    EXPECT_NE(report.find("storage: file\n"), std::string::npos) << report;
    EXPECT_NE(report.find("signal: " + std::to_string(SIGSEGV) + "\n"), std::string::npos)
        << report;
    // The second breadcrumb was 300 characters long. The line break right after 200 shows that it
    // was cut.
    EXPECT_NE(report.find("  opened the till\n  " + std::string(200, 'x') + "\n"),
              std::string::npos)
        << report;
}

// Runs only in the child process the test above starts.
TEST(ObsChild, CrashesAfterArming)
{
    const char *path = std::getenv("VELTO_OBS_CHILD_REPORT");
    // In an ordinary run of the whole binary the variable is not set, and the test must skip
    // rather than kill the run.
    if (!path)
        GTEST_SKIP() << "runs in the child of the crash report test";
    ::umask(0); // the report must be owner-only whatever the mask
    ASSERT_TRUE(obs_init({"test-env", "file", path}));
    obs_breadcrumb("opened the till");
    obs_breadcrumb(std::string(300, 'x'));
    ::raise(SIGSEGV);
}

} // namespace
