// Widgets watching providers: one update a run of the microtasks, no update after the widget is
// gone.
#include "platform/microtask.h"
#include "platform/provider.h"
#include "platform/widgets/providers.h"
#include "platform/widgets/turn_clock.h"
#include "test_support.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <map>

#include <gtest/gtest.h>

namespace velto::platform::widgets {
namespace {

class CounterLabel : public QLabel
{
public:
    CounterLabel(const Provider<int> &count, const Provider<int> &step, QWidget *parent)
        : QLabel(parent)
        , m_count(count)
        , m_step(step)
        , m_watcher(this, [this] { apply(); })
    {
        apply();
    }
    void apply()
    {
        ++updates;
        setText(QString::number(m_watcher.watch(m_count) * m_watcher.watch(m_step)));
    }
    int updates = 0;

private:
    Provider<int> m_count;
    Provider<int> m_step;
    ProviderWatcher m_watcher;
};

TEST(ProviderWatcher, UpdatesOncePerTurnAndStopsWithTheWidget)
{
    int count = 1;
    int step = 10;
    Provider<int> countProvider{"count", [&](const Ref &) { return count; }};
    Provider<int> stepProvider{"step", [&](const Ref &) { return step; }};
    ProviderContainer container;
    QWidget root;
    setProviderContainer(&root, &container);
    auto *label = new CounterLabel(countProvider, stepProvider, &root);
    EXPECT_EQ(label->text(), "10");
    count = 2;
    step = 20;
    container.invalidate(countProvider);
    container.invalidate(stepProvider);
    testing::settle();
    EXPECT_EQ(label->text(), "40");
    EXPECT_EQ(label->updates, 2);

    delete label;
    count = 3;
    container.invalidate(countProvider);
    testing::settle();
    // The widget's subscriptions ended with it: nothing listens, nothing recomputes.
    EXPECT_EQ(container.read(countProvider), 3);
}

TEST(ProviderWatcher, StopsListeningToWhatAnUpdateNoLongerWatches)
{
    class SelectedNotifier : public Notifier<int>
    {
    public:
        int build() override { return 1; }
        void select(int id) { setState(id); }
    };
    NotifierProvider<SelectedNotifier> selected{"selected"};
    std::map<int, int> detailBuilds;
    Family<Provider<int>, int> detail{
        "detail", [&](const Ref &, const int &id) { return id * 100 + ++detailBuilds[id]; },
        kAutoDispose};
    ProviderContainer container;
    QWidget root;
    setProviderContainer(&root, &container);
    auto *label = new QLabel(&root);
    int updates = 0;
    ProviderWatcher *watcher = nullptr;
    const auto apply = [&] {
        ++updates;
        const int id = watcher->watch(selected);
        label->setText(QString::number(watcher->watch(detail(id))));
    };
    watcher = new ProviderWatcher(label, apply);
    apply();
    EXPECT_EQ(label->text(), "101");

    container.notifier(selected).select(2);
    testing::settle();
    EXPECT_EQ(label->text(), "201");
    EXPECT_FALSE(container.exists(detail(1))) << "the member the page left is released";

    const int before = updates;
    container.invalidate(detail(2));
    testing::settle();
    EXPECT_EQ(updates, before + 1);
    EXPECT_EQ(label->text(), "202");
    EXPECT_EQ(detailBuilds[1], 1);
}

// A change that a run of the microtasks brings (an answer) is shown at the end of that run, once
// with every other change of it; an update that changes what it watches shows that a turn later,
// never again in the same run.
TEST(ProviderWatcher, UpdatesInTheRunThatChangedItAndOnceARun)
{
    class CountNotifier : public Notifier<int>
    {
    public:
        int build() override { return 0; }
        void bump() { setState(state() + 1); }
    };
    NotifierProvider<CountNotifier> first{"first"};
    NotifierProvider<CountNotifier> second{"second"};
    ProviderContainer container;
    QWidget root;
    setProviderContainer(&root, &container);
    int updates = 0;
    int bumpsLeft = 0;
    ProviderWatcher *watcher = nullptr;
    const auto apply = [&] {
        ++updates;
        (void)watcher->watch(first);
        (void)watcher->watch(second);
        if (bumpsLeft > 0) {
            --bumpsLeft;
            container.notifier(first).bump();
        }
    };
    watcher = new ProviderWatcher(&root, apply);
    apply();

    scheduleMicrotask([&] { container.notifier(first).bump(); });
    scheduleMicrotask([&] { container.notifier(second).bump(); });
    runMicrotasks();
    EXPECT_EQ(updates, 2) << "both changes in one update, in their run";

    bumpsLeft = 1;
    container.notifier(second).bump();
    runMicrotasks();
    EXPECT_EQ(updates, 3);
    runMicrotasks();
    EXPECT_EQ(updates, 3) << "the change the update made waits for the next turn";
    testing::settle();
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(container.read(first), 2);
}

// On the app's turn clock, an update due in a turn that has already run past the share (another
// page's long update, a frame) runs one turn later, not in the same long run; without the clock,
// and early in a turn, nothing waits.
TEST(ProviderWatcher, AnUpdateDueLateInALongTurnRunsOneTurnLater)
{
    using namespace std::chrono_literals;
    int count = 1;
    Provider<int> countProvider{"count", [&](const Ref &) { return count; }};
    ProviderContainer container;
    QWidget root;
    setProviderContainer(&root, &container);
    int turn = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &root, [&] { ++turn; });
    // The first watcher's update takes `busy`; the second's follows it in the same turn unless
    // that turn has run long.
    std::chrono::milliseconds busy{0};
    ProviderWatcher *first = nullptr;
    first = new ProviderWatcher(&root, [&] {
        (void)first->watch(countProvider);
        const auto until = std::chrono::steady_clock::now() + busy;
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    (void)first->watch(countProvider);
    QEventLoop loop;
    int updatedIn = -1;
    ProviderWatcher *second = nullptr;
    second = new ProviderWatcher(&root, [&] {
        (void)second->watch(countProvider);
        updatedIn = turn;
        loop.quit();
    });
    (void)second->watch(countProvider);

    // The turns from the change to the second watcher's update.
    const auto turnsToUpdate = [&](std::chrono::milliseconds firstTakes) {
        busy = firstTakes;
        int changedIn = -1;
        updatedIn = -1;
        QMetaObject::invokeMethod(
            &root,
            [&] {
                ++count;
                container.invalidate(countProvider);
                changedIn = turn;
            },
            Qt::QueuedConnection);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_NE(updatedIn, -1) << "the update never ran";
        return updatedIn - changedIn;
    };
    const auto late = kUpdateTurnShare + 4ms;
    const int unpaced = turnsToUpdate(0ms);
    EXPECT_EQ(turnsToUpdate(late), unpaced) << "no clock, no waiting";

    TurnClock::start();
    const auto stopClock = qScopeGuard([] { TurnClock::stop(); });
    EXPECT_EQ(turnsToUpdate(0ms), unpaced);
    EXPECT_EQ(turnsToUpdate(late), unpaced + 1);
    EXPECT_EQ(turnsToUpdate(0ms), unpaced) << "the wait was once, for that change";
}

TEST(ProviderWatcher, ContainerIsFoundThroughAncestors)
{
    ProviderContainer container;
    QWidget root;
    QWidget child(&root);
    EXPECT_THROW((void)containerOf(&child), std::logic_error);
    setProviderContainer(&root, &container);
    EXPECT_EQ(&containerOf(&child), &container);
}

} // namespace
} // namespace velto::platform::widgets
