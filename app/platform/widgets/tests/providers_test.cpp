// Widgets watching providers: one update per turn, no update after the widget is gone.
#include "platform/provider.h"
#include "platform/widgets/providers.h"
#include "test_support.h"

#include <QLabel>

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
