// Test support: collects what the bridge posts to the host's ports, so tests can wait for it.
// Header-only and included by test programs only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace velto::bridge::testing {

struct PostInbox
{
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<int64_t, std::vector<uint8_t>>> messages;

    // The oldest message posted to the port; fails the test when none comes within the timeout.
    std::vector<uint8_t> next(int64_t port, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock l(m);
        std::vector<uint8_t> out;
        const bool ok = cv.wait_for(l, timeout, [&] {
            for (auto it = messages.begin(); it != messages.end(); ++it)
                if (it->first == port) {
                    out = std::move(it->second);
                    messages.erase(it);
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(ok) << "nothing posted to port " << port;
        return out;
    }
};

// The inbox most tests post to, handed to the bridge as the post function's context.
inline PostInbox &post_inbox()
{
    static PostInbox inbox;
    return inbox;
}

// The host's post function: records into the inbox its context points at.
inline bool post_to_inbox(void *context, int64_t port, const uint8_t *data, int32_t len)
{
    auto *inbox = static_cast<PostInbox *>(context);
    {
        std::lock_guard l(inbox->m);
        inbox->messages.emplace_back(port, std::vector<uint8_t>(data, data + len));
    }
    inbox->cv.notify_all();
    return true;
}

} // namespace velto::bridge::testing
