// The demo service's one export throttle: at most 10 export requests (those carrying
// "X-Velto-Export: 1") per persona in any rolling 60 seconds of the demo clock, summed over every
// throttled route. Answers may run on any thread; the counts are guarded.
#pragma once

#include "mock/persona.h"

#include <QtGlobal>

#include <deque>
#include <map>
#include <mutex>

namespace velto::mock {
class MockRequest;
} // namespace velto::mock

namespace velto::mock::reports {

class ExportThrottle
{
public:
    static constexpr int kLimit = 10;
    static constexpr qint64 kWindowMs = 60'000;

    // Nothing for a request that is not an export or fits the window (it is then counted);
    // refuses with 429 "EXPORT_RATE_LIMITED" otherwise, and the refused request is not counted.
    void check(const MockRequest &request);

private:
    std::mutex m_mutex;
    // Accepted exports' instants by persona, oldest first; guarded by m_mutex.
    std::map<Persona, std::deque<qint64>> m_accepted;
};

// The channel breakdown's own budget: requests whose "X-Velto-Export" is exactly "1", counted in
// "mock_export_budget" per persona and clock minute; from the 11th of a minute on, each is
// refused with 429 "EXPORT_RATE_LIMITED", and a refused one still counts.
void countMinuteExport(const MockRequest &request);

} // namespace velto::mock::reports
