#include "mock/server_dispatcher.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velto::mock {
namespace {

// A thread running its event loop on the dispatcher, with a home object to post to.
class DispatchedThread
{
public:
    DispatchedThread()
    {
        m_thread.setEventDispatcher(new MockWorkerDispatcher);
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        m_thread.start();
    }
    ~DispatchedThread()
    {
        quit();
        delete m_home;
    }
    DispatchedThread(const DispatchedThread &) = delete;
    DispatchedThread &operator=(const DispatchedThread &) = delete;

    void post(std::function<void()> step)
    {
        QMetaObject::invokeMethod(m_home, std::move(step), Qt::QueuedConnection);
    }
    // Runs step there and waits until it ran.
    void run(const std::function<void()> &step)
    {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
        post([&] {
            step();
            const std::lock_guard lock(mutex);
            done = true;
            ran.notify_one();
        });
        std::unique_lock lock(mutex);
        ran.wait(lock, [&] { return done; });
    }
    // Whether the loop ended within the time.
    bool quit(std::chrono::milliseconds within = std::chrono::milliseconds(2000))
    {
        m_thread.quit();
        return m_thread.wait(QDeadlineTimer(within));
    }
    [[nodiscard]] QObject *home() const { return m_home; }
    [[nodiscard]] QThread &thread() { return m_thread; }

private:
    QThread m_thread;
    QObject *m_home = nullptr;
};

// Waits on this thread for at most two seconds until done says so.
template<typename Done> bool waitFor(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000)
        QThread::usleep(200);
    return done();
}

TEST(MockWorkerDispatcherTest, PostedCallsRunThereInOrderEachWakingTheLoop)
{
    DispatchedThread worker;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<QThread *> ranOn{nullptr};
    // Posted one by one after the loop sleeps: a wake that is lost leaves the rest unrun.
    for (int i = 0; i < 50; ++i) {
        worker.post([&, i] {
            ranOn = QThread::currentThread();
            const std::lock_guard lock(mutex);
            order.push_back(i);
        });
        if (i % 10 == 0)
            QThread::usleep(2000);
    }
    ASSERT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return order.size() == 50;
    }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_EQ(ranOn.load(), &worker.thread());
}

TEST(MockWorkerDispatcherTest, TimersFireWhenDueRepeatAndStop)
{
    DispatchedThread worker;
    std::atomic<int> singleShots{0};
    std::atomic<qint64> firedAfterMs{-1};
    std::atomic<int> repeats{0};
    std::atomic<int> killedFired{0};
    std::unique_ptr<QTimer> repeating;
    std::unique_ptr<QTimer> killed;
    int remainingAtStart = -2;
    worker.run([&] {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QTimer::singleShot(30, worker.home(), [&, started] {
            firedAfterMs = started->elapsed();
            ++singleShots;
        });
        repeating = std::make_unique<QTimer>();
        repeating->setInterval(5);
        QObject::connect(repeating.get(), &QTimer::timeout, [&] {
            if (++repeats == 4)
                repeating->stop();
        });
        repeating->start();
        // Stopped by an earlier timer's event before it is due: it never fires.
        killed = std::make_unique<QTimer>();
        killed->setSingleShot(true);
        QObject::connect(killed.get(), &QTimer::timeout, [&] { ++killedFired; });
        killed->start(40);
        remainingAtStart = killed->remainingTime();
        QTimer::singleShot(10, worker.home(), [&] { killed->stop(); });
    });
    EXPECT_GT(remainingAtStart, 30);
    EXPECT_LE(remainingAtStart, 40);
    ASSERT_TRUE(waitFor([&] { return singleShots.load() == 1 && repeats.load() == 4; }));
    EXPECT_GE(firedAfterMs.load(), 30) << "not before it is due";
    // Past every due time: nothing more comes.
    QThread::msleep(60);
    EXPECT_EQ(singleShots.load(), 1);
    EXPECT_EQ(repeats.load(), 4) << "a stopped timer fires no more";
    EXPECT_EQ(killedFired.load(), 0);
    worker.run([&] {
        repeating.reset();
        killed.reset();
    });
}

TEST(MockWorkerDispatcherTest, QuitEndsTheLoopAsleepOrBusyWithATimerPending)
{
    {
        // Asleep, with a timer due long after.
        DispatchedThread worker;
        worker.run([&] { QTimer::singleShot(60000, worker.home(), [] {}); });
        EXPECT_TRUE(worker.quit(std::chrono::milliseconds(500)));
    }
    {
        // Told while it runs a posted call, before it waits again.
        DispatchedThread worker;
        worker.post([&] {
            worker.thread().quit();
            QThread::msleep(5);
        });
        EXPECT_TRUE(waitFor([&] { return worker.thread().isFinished(); }));
    }
}

} // namespace
} // namespace velto::mock
