// Holds the application's thread pool to one thread, kept busy until released, so that what a
// test queues there waits; lets it go however the test ends and gives the pool its threads back.
#pragma once

#include <QSemaphore>

namespace velto::platform::testing {

class HeldPool
{
public:
    HeldPool();
    ~HeldPool();
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void release();

private:
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
    bool m_released = false;
};

} // namespace velto::platform::testing
