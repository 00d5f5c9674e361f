/*
 * Fills the global pool's one allowed thread with a job that blocks on a semaphore; the
 * constructor returns only once that job runs, and the destructor drains the pool before restoring
 * its thread count.
 */
#include "platform/testing/held_pool.h"

#include <QThreadPool>

#include <utility>

namespace velto::platform::testing {

HeldPool::HeldPool()
    : m_threads(QThreadPool::globalInstance()->maxThreadCount())
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([this] {
        m_started.release();
        m_release.acquire();
    });
    m_started.acquire();
}

HeldPool::~HeldPool()
{
    release();
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
}

void HeldPool::release()
{
    // Lets a test release early and the destructor call this again.
    if (!std::exchange(m_released, true))
        m_release.release();
}

} // namespace velto::platform::testing
