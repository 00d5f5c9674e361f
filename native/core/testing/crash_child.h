// Crash tests run their work in a child copy of the test program that the parent kills at
// random: this starts that child on one test, with the parent's environment plus the child's
// settings, its standard output dropped.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char **environ;

namespace velto::core::testing {

// The child's pid, or -1 when it could not start.
inline pid_t spawn_crash_child(const std::string &test_name, std::vector<std::string> env_text)
{
    const std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test_name;
    for (char **e = environ; *e; ++e)
        env_text.emplace_back(*e);
    std::vector<char *> env;
    for (auto &e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<char *> argv{const_cast<char *>(self.c_str()), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace velto::core::testing
