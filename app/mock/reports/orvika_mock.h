// The demo assistant: the user's conversations and their turns in two tables, seeded with a short
// history on first read, and questions answered from the demo's own data, as one answer or as a
// stream of frames.
#pragma once

#include <QString>

#include <boost/json/value.hpp>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::reports {

class OrvikaMock
{
public:
    // Streams scripted by tests: each entry is played as the next stream's frames, a text as it
    // is and any other value as its JSON text.
    std::deque<std::vector<boost::json::value>> scripts;
    // Counted where the streams are made (the demo service's worker), read by tests.
    std::atomic<int> endedEarly{0};
    std::atomic<int> completed{0};
};

// Registers the six assistant routes and declares the two tables; the mock is kept by the routes.
std::shared_ptr<OrvikaMock> registerOrvikaMocks(MockServer &server, MockDb &db);

// The first question as a conversation title: at most 80 code points, cut at a late space.
[[nodiscard]] QString orvikaTitleFrom(const QString &text);

} // namespace velto::mock::reports
