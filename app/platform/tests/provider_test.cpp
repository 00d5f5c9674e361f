// The synchronous provider layer: computation, watching, listening, invalidation order,
// overrides, families, notifiers, auto-dispose and life-cycle hooks.
#include "platform/microtask.h"
#include "platform/provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velto::platform {
namespace {

// Counts how often a computation has run. The lambdas capture it by reference, so a read served
// from the cache shows up as a number that has not moved.
struct Counter
{
    int runs = 0;
};

TEST(Provider, ComputesOnFirstReadAndCaches)
{
    Counter counter;
    Provider<int> answer{"answer", [&](const Ref &) {
                             ++counter.runs;
                             return 42;
                         }};
    ProviderContainer container;
    // Declaring the provider and creating the container run nothing; the first read does.
    EXPECT_EQ(counter.runs, 0);
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(counter.runs, 1);
}

TEST(Provider, CopiesShareIdentityAndContainersAreSeparate)
{
    Counter counter;
    // The value is the number of the run that made it, so it tells a cached result from a fresh
    // one. Reading the copy gives 1 again because it finds the same entry, while the second
    // container computes for itself and gets 2.
    Provider<int> answer{"answer", [&](const Ref &) { return ++counter.runs; }};
    const auto copy = answer;
    ProviderContainer first;
    ProviderContainer second;
    EXPECT_EQ(first.read(answer), 1);
    EXPECT_EQ(first.read(copy), 1);
    EXPECT_EQ(second.read(answer), 2);
}

TEST(Provider, WatcherRecomputesWhenDependencyChanges)
{
    Counter doubled;
    int baseValue = 1;
    Provider<int> source{"source", [&](const Ref &) { return baseValue; }};
    // The watch inside the computation is what ties twice to source. The test never invalidates
    // twice itself, yet it must go from 1 * 2 = 2 to 5 * 2 = 10.
    Provider<int> twice{"twice", [&](const Ref &ref) {
                            ++doubled.runs;
                            return ref.watch(source) * 2;
                        }};
    ProviderContainer container;
    EXPECT_EQ(container.read(twice), 2);
    baseValue = 5;
    container.invalidate(source);
    // Lazy: nothing listens, so nothing runs until read.
    runMicrotasks();
    EXPECT_EQ(doubled.runs, 1);
    // The read finds that source is out of date and brings it up to date first, so twice is
    // computed from 5 and not from the cached 1.
    EXPECT_EQ(container.read(twice), 10);
    EXPECT_EQ(doubled.runs, 2);
}

TEST(Provider, EqualValueDoesNotRecomputeWatchers)
{
    int parity = 0;
    Counter label;
    int sourceValue = 2;
    Provider<int> source{"source", [&](const Ref &) { return sourceValue; }};
    // This provider sits between source and text as a filter: 2 and 4 both give 0, 5 gives 1.
    // Whether text runs depends on this result and not on the fact that source changed.
    Provider<int> even{"even", [&](const Ref &ref) { return ref.watch(source) % 2; }};
    Provider<std::string> text{"text", [&](const Ref &ref) {
                                   ++label.runs;
                                   parity = ref.watch(even);
                                   return parity == 0 ? std::string("even") : std::string("odd");
                               }};
    ProviderContainer container;
    // The listener keeps text active, so recomputation happens in the microtask. Without it
    // nothing would run before a read, and the unchanged count would prove nothing.
    auto subscription = container.listen(text, [](const std::string *, const std::string &) {});
    EXPECT_EQ(label.runs, 1);
    sourceValue = 4;
    container.invalidate(source);
    runMicrotasks();
    // `even` recomputed to the same 0, so `text` was not recomputed.
    EXPECT_EQ(label.runs, 1);
    sourceValue = 5;
    container.invalidate(source);
    runMicrotasks();
    EXPECT_EQ(label.runs, 2);
    EXPECT_EQ(container.read(text), "odd");
}

TEST(Provider, DiamondRecomputesEachWatcherOnce)
{
    int rootValue = 1;
    // Each computation logs its name before it watches anything. On the first read sum therefore
    // comes before the providers it pulls in, which is why the log is cleared before the part
    // under test.
    std::vector<std::string> order;
    Provider<int> root{"root", [&](const Ref &) {
                           order.push_back("root");
                           return rootValue;
                       }};
    Provider<int> left{"left", [&](const Ref &ref) {
                           order.push_back("left");
                           return ref.watch(root) + 1;
                       }};
    Provider<int> right{"right", [&](const Ref &ref) {
                            order.push_back("right");
                            return ref.watch(root) * 10;
                        }};
    Provider<int> sum{"sum", [&](const Ref &ref) {
                          order.push_back("sum");
                          return ref.watch(left) + ref.watch(right);
                      }};
    ProviderContainer container;
    std::vector<int> seen;
    auto subscription
        = container.listen(sum, [&](const int *, const int &next) { seen.push_back(next); });
    EXPECT_EQ(container.read(sum), 12);
    order.clear();
    rootValue = 2;
    container.invalidate(root);
    container.invalidate(root); // a second invalidation in the same turn changes nothing
    runMicrotasks();
    // The dependencies come before the watcher. Recomputing sum as soon as left changed would log
    // it early, or twice.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "left", "right", "sum"}));
    // Root 2 gives left 3 and right 20, so sum is 23. The mixed result 3 + 10 = 13, from a new
    // left and an old right, must never be seen.
    EXPECT_EQ(seen, (std::vector<int>{23}));
}

TEST(Provider, ListenGetsPreviousAndNextAndFiresImmediately)
{
    int value = 1;
    Provider<int> source{"source", [&](const Ref &) { return value; }};
    ProviderContainer container;
    std::vector<std::pair<std::optional<int>, int>> calls;
    auto subscription = container.listen(
        source,
        [&](const int *previous, const int &next) {
            // A null previous means there was no earlier value to report. Both values are copied
            // out because the test looks at them long after the call has returned.
            calls.emplace_back(previous ? std::optional<int>(*previous) : std::nullopt, next);
        },
        ListenOptions::firingImmediately());
    value = 7;
    container.invalidate(source);
    runMicrotasks();
    // From here on the change to 9 must go unheard, so the list stays at two entries.
    subscription.close();
    value = 9;
    container.invalidate(source);
    runMicrotasks();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<std::optional<int>, int>{std::nullopt, 1}));
    EXPECT_EQ(calls[1], (std::pair<std::optional<int>, int>{1, 7}));
}

TEST(Provider, ListenSelectedHearsOnlyChangesOfTheSelection)
{
    // The defaulted comparison includes unrelated, so changing that field does make a different
    // value of the provider. The silence that follows can then only come from comparing
    // selections.
    struct Modules
    {
        bool loaded = false;
        std::vector<std::string> keys;
        int unrelated = 0;
        bool operator==(const Modules &) const = default;
    };
    Modules current;
    Provider<Modules> modules{"modules", [&](const Ref &) { return current; }};
    ProviderContainer container;
    std::vector<std::pair<bool, size_t>> heard;
    // The selection is reduced to the flag and the number of keys. It goes from {false, 0} to
    // {true, 1}, and that is the one change the listener hears.
    auto subscription = container.listenSelected(
        modules, [](const Modules &m) { return std::make_pair(m.loaded, m.keys.size()); },
        [&](const std::pair<bool, size_t> *, const std::pair<bool, size_t> &next) {
            heard.push_back(next);
        });
    current.unrelated = 5; // the value changes, the selection does not
    container.invalidate(modules);
    runMicrotasks();
    EXPECT_TRUE(heard.empty());
    current.loaded = true;
    current.keys = {"pos"};
    container.invalidate(modules);
    runMicrotasks();
    EXPECT_EQ(heard, (std::vector<std::pair<bool, size_t>>{{true, 1}}));
}

TEST(Provider, MustOverrideFailsWithBootMessageUnlessOverridden)
{
    const auto transport = Provider<std::string>::mustOverride("transportProvider");
    ProviderContainer bare;
    // A try block is used instead of EXPECT_THROW because the text of the message is checked too.
    // FAIL covers the case where the read returns normally.
    try {
        (void)bare.read(transport);
        FAIL() << "reading a port without its override must fail";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "transportProvider must be overridden at boot");
    }
    // The same provider object serves both containers: the override belongs to booted alone, and
    // bare goes on failing.
    ProviderContainer booted({transport.overrideWithValue("bridge")});
    EXPECT_EQ(booted.read(transport), "bridge");
}

TEST(Provider, OverrideWithComputationCanWatchOthers)
{
    Provider<int> base{"base", [](const Ref &) { return 3; }};
    Provider<int> derived{"derived", [](const Ref &) { return 0; }};
    // The override replaces the computation that returns 0, and it receives a Ref like an ordinary
    // computation, so it can watch base and give 3 * 100.
    ProviderContainer container(
        {derived.overrideWith([&](const Ref &ref) { return ref.watch(base) * 100; })});
    EXPECT_EQ(container.read(derived), 300);
}

TEST(Provider, FailureIsRethrownToReadersAndWatchers)
{
    bool fail = true;
    Provider<int> flaky{"flaky", [&](const Ref &) {
                            if (fail)
                                throw std::runtime_error("boom");
                            return 1;
                        }};
    Provider<int> plusOne{"plusOne", [&](const Ref &ref) { return ref.watch(flaky) + 1; }};
    ProviderContainer container;
    // The reader asks for plusOne, but the exception comes from flaky: the watch rethrows it
    // inside plusOne's computation, which then fails as well.
    EXPECT_THROW((void)container.read(plusOne), std::runtime_error);
    fail = false;
    // Only flaky is invalidated. That plusOne then gives 1 + 1 = 2 shows that a dependency is
    // remembered even when the watch on it threw.
    container.invalidate(flaky);
    EXPECT_EQ(container.read(plusOne), 2);
}

TEST(Provider, CircularDependencyIsReported)
{
    // The pointer closes the circle, since first is declared before second exists. It is followed
    // only when a computation runs, so it has to be set before the read below.
    const Provider<int> *other = nullptr;
    Provider<int> first{"first", [&](const Ref &ref) { return ref.watch(*other); }};
    Provider<int> second{"second", [&](const Ref &ref) { return ref.watch(first); }};
    other = &second;
    ProviderContainer container;
    // Reading first runs second, which asks for first while that is still computing. This has to
    // end in an exception, since following the circle would recurse without end.
    EXPECT_THROW((void)container.read(first), std::logic_error);
}

// The start value comes from a watched provider, so build() also shows that a notifier can depend
// on others. increment() works on the current state, which means that rebuilding discards what it
// has added.
class CountNotifier : public Notifier<int>
{
public:
    int build() override { return ref().watch(startProvider()); }
    void increment() { setState(state() + 1); }
    static const Provider<int> &startProvider()
    {
        // The function-local static gives every CountNotifier the same provider. A new one on each
        // call would have an identity of its own and could not be shared through the cache.
        static const Provider<int> start{"start", [](const Ref &) { return 10; }};
        return start;
    }
    int builds = 0;
};

TEST(Notifier, MethodsChangeStateAndNotify)
{
    NotifierProvider<CountNotifier> counter{"counter"};
    ProviderContainer container;
    std::vector<int> seen;
    auto subscription
        = container.listen(counter, [&](const int *, const int &next) { seen.push_back(next); });
    // No microtask runs between these calls, yet both 11 and 12 are heard: a notifier's listeners
    // are told during setState itself.
    container.notifier(counter).increment();
    container.notifier(counter).increment();
    EXPECT_EQ(container.read(counter), 12);
    EXPECT_EQ(seen, (std::vector<int>{11, 12}));
}

TEST(Notifier, KeepsTheSameObjectAcrossRebuilds)
{
    NotifierProvider<CountNotifier> counter{"counter"};
    ProviderContainer container;
    // The reference is kept across the rebuild on purpose, so that its address can be compared at
    // the end.
    auto &first = container.notifier(counter);
    container.notifier(counter).increment();
    container.invalidate(counter);
    // The notifier survives; its build runs again and resets the state.
    EXPECT_EQ(container.read(counter), 10);
    EXPECT_EQ(&container.notifier(counter), &first);
}

TEST(Notifier, OverrideReplacesTheNotifier)
{
    // It derives from CountNotifier because the provider is declared for that type. The result -1
    // cannot come from the base class, whose build() starts at 10.
    class FixedNotifier : public CountNotifier
    {
    public:
        int build() override { return -1; }
    };
    NotifierProvider<CountNotifier> counter{"counter"};
    ProviderContainer container(
        {counter.overrideWith([] { return std::make_shared<FixedNotifier>(); })});
    EXPECT_EQ(container.read(counter), -1);
}

TEST(Family, MembersAreKeyedByValue)
{
    Counter counter;
    // The family turns a key into a provider. Calling it twice with equal keys must lead to the
    // same cached member, even though each call passes a string of its own.
    Family<Provider<std::string>, std::string> greeting{"greeting",
                                                        [&](const Ref &, const std::string &who) {
                                                            ++counter.runs;
                                                            return "hello " + who;
                                                        }};
    ProviderContainer container;
    EXPECT_EQ(container.read(greeting("ann")), "hello ann");
    EXPECT_EQ(container.read(greeting(std::string("ann"))), "hello ann");
    EXPECT_EQ(container.read(greeting("bob")), "hello bob");
    // Three reads make two runs, one for each distinct key.
    EXPECT_EQ(counter.runs, 2);
    container.invalidate(greeting("ann"));
    EXPECT_EQ(container.read(greeting("ann")), "hello ann");
    EXPECT_EQ(counter.runs, 3);
}

TEST(Family, OverridesApplyToOneMemberOrTheWholeFamily)
{
    Family<Provider<int>, int> square{"square", [](const Ref &, const int &n) { return n * n; }};
    // The override names one key: 3 gives -9 where the family's own rule would give 9, while 4
    // still gives 16.
    ProviderContainer one({square(3).overrideWithValue(-9)});
    EXPECT_EQ(one.read(square(3)), -9);
    EXPECT_EQ(one.read(square(4)), 16);
    // Here the replacement covers the whole family, and negating instead of squaring makes the two
    // rules easy to tell apart.
    ProviderContainer all({square.overrideWith([](const Ref &, const int &n) { return -n; })});
    EXPECT_EQ(all.read(square(3)), -3);
    EXPECT_EQ(all.read(square(4)), -4);
}

TEST(Family, PairAndQtKeysAreHashed)
{
    // The key joins a Qt type and a plain int in a std::pair, so the hash has to combine both
    // parts. The two reads below differ in the int alone and must not share a member.
    Family<Provider<QString>, std::pair<QString, int>> cell{
        "cell", [](const Ref &, const std::pair<QString, int> &key) {
            return key.first + QString::number(key.second);
        }};
    ProviderContainer container;
    EXPECT_EQ(container.read(cell({"a", 1})), "a1");
    EXPECT_EQ(container.read(cell({"a", 2})), "a2");
    // The string here is a separate object with the same text, so finding the member shows that
    // keys are compared by value. The next check asks for a key that was never read.
    EXPECT_TRUE(container.exists(cell({QStringLiteral("a"), 1})));
    EXPECT_FALSE(container.exists(cell({"b", 1})));
}

TEST(Family, InvalidateAllDropsEveryMember)
{
    int epoch = 0;
    Family<Provider<int>, std::string> counter{
        "counter", [&](const Ref &, const std::string &) { return epoch; }};
    ProviderContainer container;
    EXPECT_EQ(container.read(counter("/a")), 0);
    EXPECT_EQ(container.read(counter("/b")), 0);
    epoch = 1;
    // The call goes through the family and names no key. Both members must drop their cached 0 and
    // pick up the new epoch.
    counter.invalidateAll(container);
    EXPECT_EQ(container.read(counter("/a")), 1);
    EXPECT_EQ(container.read(counter("/b")), 1);
}

// Each TEST_F gets a fresh fixture, so the counters start at 0 every time. The query returns its
// build number, which lets a test see whether a value was kept or made again.
struct AutoDisposeFixture : ::testing::Test
{
    int builds = 0;
    int disposals = 0;
    Provider<int> query{"query",
                        [this](const Ref &ref) {
                            ++builds;
                            ref.onDispose([this] { ++disposals; });
                            return builds;
                        },
                        kAutoDispose};
    // Declared last, so it is destroyed first: clean-ups that run as the container ends still find
    // disposals and the other members alive.
    ProviderContainer container;
};

TEST_F(AutoDisposeFixture, ReadWithoutListenersIsDisposedAfterTheTurn)
{
    EXPECT_EQ(container.read(query), 1);
    // The provider has no listener, but it outlives the read until the turn ends. Code that reads
    // it several times in one turn therefore does not pay for a new build each time.
    EXPECT_TRUE(container.exists(query));
    runMicrotasks();
    EXPECT_FALSE(container.exists(query));
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(container.read(query), 2);
}

TEST_F(AutoDisposeFixture, ListenerRemovedAndAddedInOneTurnKeepsState)
{
    auto first = container.listen(query, [](const int *, const int &) {});
    // For a moment nobody listens. Since release waits for the microtask, the listener added on
    // the next line is in time, and builds stays at 1.
    first.close();
    auto second = container.listen(query, [](const int *, const int &) {});
    runMicrotasks();
    EXPECT_TRUE(container.exists(query));
    EXPECT_EQ(builds, 1);
    second.close();
    runMicrotasks();
    EXPECT_FALSE(container.exists(query));
}

TEST_F(AutoDisposeFixture, KeepAliveLinkHoldsUntilClosed)
{
    std::shared_ptr<KeepAliveLink> link;
    Provider<int> kept{"kept",
                       [&](const Ref &ref) {
                           // The link is moved out to the test, which can then decide when the
                           // hold ends. Nobody listens to kept, so the link is all that keeps it
                           // past the microtask.
                           link = ref.keepAlive();
                           return 5;
                       },
                       kAutoDispose};
    EXPECT_EQ(container.read(kept), 5);
    runMicrotasks();
    EXPECT_TRUE(container.exists(kept));
    link->close();
    link->close(); // closing twice is harmless
    runMicrotasks();
    EXPECT_FALSE(container.exists(kept));
}

TEST_F(AutoDisposeFixture, WatchedProviderStaysAliveWhileItsWatcherLives)
{
    // Nothing listens to query directly. The watch from another provider must count as a use of
    // it, or it would be released after the first turn.
    Provider<int> watcher{"watcher", [this](const Ref &ref) { return ref.watch(query) * 2; },
                          kAutoDispose};
    auto subscription = container.listen(watcher, [](const int *, const int &) {});
    runMicrotasks();
    EXPECT_TRUE(container.exists(query));
    // Closing the one subscription frees the watcher, and that in turn takes away the last use of
    // query. Both are gone after a single microtask run.
    subscription.close();
    runMicrotasks();
    EXPECT_FALSE(container.exists(watcher));
    EXPECT_FALSE(container.exists(query));
    EXPECT_EQ(disposals, 1);
}

TEST(Lifecycle, HooksFollowListeners)
{
    std::vector<std::string> events;
    Provider<int> query{"query",
                        [&](const Ref &ref) {
                            // The hooks are registered while the computation runs, and the
                            // listener that caused the run is counted afterwards. That is why the
                            // first "add" is in the list too.
                            ref.onAddListener([&] { events.push_back("add"); });
                            ref.onRemoveListener([&] { events.push_back("remove"); });
                            ref.onCancel([&] { events.push_back("cancel"); });
                            ref.onResume([&] { events.push_back("resume"); });
                            ref.onDispose([&] { events.push_back("dispose"); });
                            return 1;
                        },
                        kAutoDispose};
    ProviderContainer container;
    auto first = container.listen(query, [](const int *, const int &) {});
    auto second = container.listen(query, [](const int *, const int &) {});
    first.close();
    second.close();
    // Replaced within the turn: the last listener never counts as gone.
    auto third = container.listen(query, [](const int *, const int &) {});
    runMicrotasks();
    // Adding and removing are logged one by one, but there is no "cancel" and no "resume": whether
    // the last listener has gone is settled at the end of the turn, and by then third is there.
    EXPECT_EQ(events, (std::vector<std::string>{"add", "add", "remove", "remove", "add"}));
    events.clear();

    third.close();
    runMicrotasks();
    // With nobody left at the end of the turn, cancel comes first and dispose follows.
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "cancel", "dispose"}));
}

TEST(Lifecycle, ResumeFollowsCancel)
{
    std::vector<std::string> events;
    std::shared_ptr<KeepAliveLink> link;
    Provider<int> query{"query",
                        [&](const Ref &ref) {
                            // The link is needed for this case: without it the provider would be
                            // disposed after the cancel, and the second listener would start a new
                            // computation that has nothing to resume.
                            link = ref.keepAlive();
                            ref.onCancel([&] { events.push_back("cancel"); });
                            ref.onResume([&] { events.push_back("resume"); });
                            return 1;
                        },
                        kAutoDispose};
    ProviderContainer container;
    auto first = container.listen(query, [](const int *, const int &) {});
    first.close();
    runMicrotasks();
    auto second = container.listen(query, [](const int *, const int &) {});
    // No microtask runs after the second listen, so the resume hook must have been called from
    // within it.
    EXPECT_EQ(events, (std::vector<std::string>{"cancel", "resume"}));
    EXPECT_TRUE(container.exists(query)) << "the keep-alive link held it while unwatched";
}

TEST(Lifecycle, RefIsNoLongerCurrentAfterRecomputation)
{
    std::optional<Ref> captured;
    int value = 1;
    Provider<int> source{"source", [&](const Ref &ref) {
                             // Every run replaces the captured Ref, so the optional holds the one
                             // of the latest computation.
                             captured.emplace(ref);
                             return value;
                         }};
    ProviderContainer container;
    (void)container.read(source);
    // A copy is taken before the next run overwrites captured. It stands for a Ref that some
    // callback has kept too long.
    const Ref first = *captured;
    EXPECT_TRUE(first.mounted());
    container.invalidate(source);
    // The old Ref ends with the invalidation itself, not with the recomputation that follows at
    // the next read.
    EXPECT_FALSE(first.mounted());
    (void)container.read(source);
    EXPECT_FALSE(first.mounted());
    EXPECT_TRUE(captured->mounted());
    // A watch through an ended Ref would tie a dependency to a computation that is over, so it is
    // refused with an exception.
    EXPECT_THROW((void)first.watch(source), std::logic_error);
}

TEST(Lifecycle, RefListenEndsWithTheComputation)
{
    int value = 1;
    Provider<int> source{"source", [&](const Ref &) { return value; }};
    std::vector<int> heard;
    int generation = 0;
    Provider<int> listener{
        "listener", [&](const Ref &ref) {
            // Only heard is captured, because this callback outlives the call that registers it.
            // The subscription belongs to the Ref, so there is no handle to keep or to close.
            ref.listen(source, [&heard](const int *, const int &next) { heard.push_back(next); });
            return ++generation;
        }};
    ProviderContainer container;
    (void)container.read(listener);
    value = 2;
    // There is no microtask run in this test: the read that follows recomputes source, and the
    // listener is told of the 2 as part of it.
    container.invalidate(source);
    (void)container.read(source);
    // The second computation registers a listener of its own. If the first one were still there,
    // the change to 3 would be heard twice and the list would read 2, 3, 3.
    container.invalidate(listener);
    (void)container.read(listener);
    value = 3;
    container.invalidate(source);
    (void)container.read(source);
    // One notification per change: the first computation's subscription ended with it.
    EXPECT_EQ(heard, (std::vector<int>{2, 3}));
}

TEST(Provider, ListenersMayCloseThemselvesAndOthersWhileNotified)
{
    int value = 0;
    Provider<int> source{"source", [&](const Ref &) { return value; }};
    ProviderContainer container;
    std::vector<std::string> calls;
    // The first listener reaches both of these through references, so they have to exist before it
    // is registered.
    ProviderSubscription second;
    ProviderSubscription third;
    auto first = container.listen(source, [&](const int *, const int &) {
        calls.push_back("first");
        // The second listener is still waiting for its turn in this same notification. Closing it
        // now must be enough to keep it from being called.
        second.close(); // closes a later listener before its turn
        third
            = container.listen(source, [&](const int *, const int &) { calls.push_back("third"); });
    });
    second = container.listen(source, [&](const int *, const int &) { calls.push_back("second"); });
    value = 1;
    container.invalidate(source);
    runMicrotasks();
    // A listener added during a notification hears only later changes.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The first listener has to go before the next change, since it would otherwise register third
    // all over again. What remains is third alone, and it hears the 2.
    first.close();
    value = 2;
    container.invalidate(source);
    runMicrotasks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(Provider, SynchronousFailureFollowsTheRetryRule)
{
    auto clock = std::make_shared<FakeClock>();
    int attempts = 0;
    Provider<int> flaky{"flaky", [&](const Ref &) {
                            // The counter goes up before the comparison: attempts 1 and 2 throw,
                            // attempt 3 gives 7.
                            if (++attempts < 3)
                                throw std::runtime_error("not yet");
                            return 7;
                        }};
    // The rule allows more retries than the two needed here, so the series ends through success
    // and not because the rule gave up.
    ProviderContainer container(
        {clockProvider.overrideWithValue(clock)}, [](int retries, const std::exception_ptr &) {
            return retries < 5 ? std::optional(std::chrono::milliseconds(100)) : std::nullopt;
        });
    std::vector<int> values;
    auto subscription
        = container.listen(flaky, [&](const int *, const int &next) { values.push_back(next); });
    // One step per retry: the timer for the second retry is set only once the first has failed, so
    // each advance of 100 ms covers exactly one delay.
    clock->advance(std::chrono::milliseconds(100));
    clock->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(values, (std::vector<int>{7}));
    // Success must leave no timer behind, otherwise the provider would be computed again later for
    // no reason.
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

TEST(Container, DisposeAllRunsCleanUps)
{
    // The counter lives outside the inner block because the clean-ups write to it while the
    // container is being destroyed.
    int disposals = 0;
    // Neither provider is auto-disposed, so their clean-ups wait for the end of the container.
    // Reading b also creates a through the watch, which makes two clean-ups from a single read.
    Provider<int> a{"a", [&](const Ref &ref) {
                        ref.onDispose([&] { ++disposals; });
                        return 1;
                    }};
    Provider<int> b{"b", [&](const Ref &ref) {
                        ref.onDispose([&] { ++disposals; });
                        return ref.watch(a);
                    }};
    {
        ProviderContainer container;
        (void)container.read(b);
    }
    EXPECT_EQ(disposals, 2);
}

} // namespace
} // namespace velto::platform
