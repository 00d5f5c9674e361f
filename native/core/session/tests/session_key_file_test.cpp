// Two key sources over one key file in one process, replacing it at the same time: each answers
// the key it put in place, and the file ends holding one of the two. Sharing one temporary name,
// one source moved the other's half-written file into place and answered a key the file never
// held, while the other's move found nothing.
#include "core/session/secrets.h"
#include "core/testing/store_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

using namespace velto::core;

namespace {

TEST(SessionKeyFile, TwoSourcesReplacingOneFileEachAnswerAKeyTheFileHeld)
{
    velto::core::testing::TempFolder folder;
    const std::string path = folder.file("velto_dashboard.db.key");
    KeyFileSource first(path);
    KeyFileSource second(path);
    ASSERT_TRUE(first.key());
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> ready{0};
        std::optional<std::vector<uint8_t>> answers[2];
        const auto replace = [&](KeyFileSource &source, int slot) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            answers[slot] = source.rotate();
        };
        std::thread one(replace, std::ref(first), 0);
        std::thread two(replace, std::ref(second), 1);
        one.join();
        two.join();
        ASSERT_TRUE(answers[0]);
        ASSERT_TRUE(answers[1]);
        const auto held = first.existing();
        ASSERT_TRUE(held);
        EXPECT_TRUE(*held == *answers[0] || *held == *answers[1]);
    }
    // No temporary file is left beside the key.
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.path().filename().string().starts_with("velto_dashboard.db.key.tmp");
    EXPECT_EQ(files, 0);
}

} // namespace
