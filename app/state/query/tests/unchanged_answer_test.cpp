// A query fetched again past its stale time, whose answers are the ones its value was made from,
// keeps that value: what watches it sees no change. Another answer is a change.
#include "state/data/core_providers.h"
#include "state/query/service_read.h"
#include "state/query/unchanged_answer.h"
#include "state/testing/fake_transport.h"
#include "state/testing/run_task.h"

#include "platform/clock.h"
#include "platform/provider_async.h"
#include "platform/provider_container.h"

#include <gtest/gtest.h>

using namespace velto::state;
using namespace std::chrono_literals;
using velto::api::ApiRequest;
namespace platform = velto::platform;
namespace fake = velto::state::testing;

namespace {

using Shown = std::shared_ptr<const QString>;

// A value made from its answers alone: the bodies of the reads it makes.
QCoro::Task<Shown> loadShown(platform::Ref ref, int reads)
{
    const auto api = serviceRead(ref, QStringLiteral("/staff/employees"));
    QString text;
    for (int read = 0; read < reads; ++read) {
        ApiRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/staff/employees");
        request.query = {{QStringLiteral("page"), {QString::number(read)}}};
        auto answer = co_await api->transport()->send(std::move(request));
        text += QString::fromUtf8(answer.body);
    }
    co_return unchangedAnswer(ref, std::make_shared<const QString>(text));
}

const platform::Family<platform::FutureProvider<Shown>, int> shownProvider{
    "shownProvider", loadShown, platform::kAutoDispose};

// A query that asks for the match only once told to: read without asking, it is taken not to
// match, and must match again once it asks.
bool g_asks = false;

QCoro::Task<Shown> loadAskingLater(platform::Ref ref)
{
    const auto api = serviceRead(ref, QStringLiteral("/staff/employees"));
    auto answer = co_await api->transport()->send(
        ApiRequest{QStringLiteral("GET"), QStringLiteral("/staff/employees")});
    auto shown = std::make_shared<const QString>(QString::fromUtf8(answer.body));
    if (!g_asks)
        co_return shown;
    co_return unchangedAnswer(ref, std::move(shown));
}

const platform::FutureProvider<Shown> askingLaterProvider{"askingLaterProvider", loadAskingLater,
                                                          platform::kAutoDispose};

// What a page draws from the query: its value, which changes only when the value does.
Shown valueOf(const platform::Ref &ref, int reads)
{
    const auto shown = ref.watch(shownProvider(reads));
    return shown.value() ? *shown.value() : nullptr;
}

const platform::Family<platform::Provider<Shown>, int> drawnProvider{"drawnProvider", valueOf,
                                                                     platform::kAutoDispose};

struct Fixture
{
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    QByteArray body = "a";
    bool fail = false;
    std::shared_ptr<fake::FakeTransport> network
        = std::make_shared<fake::FakeTransport>([this](const ApiRequest &request) {
              if (fail)
                  throw velto::api::ApiException(500, std::nullopt, "down");
              return fake::jsonAnswer(
                  (body + request.query.values(u"page").join(QString()).toUtf8()).toStdString());
          });
    platform::ProviderContainer container{{transportProvider.overrideWithValue(network),
                                           platform::clockProvider.overrideWithValue(clock)}};
    int changes = 0;

    // A page opens on the query and waits for its answers.
    platform::ProviderSubscription open(int reads)
    {
        auto page = container.listen(drawnProvider(reads),
                                     [this](const Shown *, const Shown &) { ++changes; });
        settle();
        return page;
    }
    void settle()
    {
        for (int round = 0; round < 6; ++round)
            fake::settleOnce();
    }
    Shown drawn(int reads) { return container.read(drawnProvider(reads)); }
};

TEST(UnchangedAnswerTest, ARefetchAnsweredAsBeforeKeepsTheValueAndAnotherAnswerChangesIt)
{
    const struct
    {
        const char *name;
        int reads;
        QByteArray again;
        bool changes;
    } rows[] = {
        {"the same answer", 1, "a", false},
        {"the same answers to every read", 3, "a", false},
        {"another answer", 1, "b", true},
        {"other answers", 3, "b", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        auto page = f.open(row.reads);
        const Shown first = f.drawn(row.reads);
        ASSERT_TRUE(first);
        const std::size_t sent = f.network->requests.size();
        // Left, and come back to past the stale time: fetched again.
        page.close();
        f.settle();
        f.clock->advance(40s);
        f.changes = 0;
        f.body = row.again;
        page = f.open(row.reads);
        EXPECT_EQ(f.network->requests.size(), sent + std::size_t(row.reads));
        EXPECT_EQ(f.changes, row.changes ? 1 : 0);
        EXPECT_EQ(f.drawn(row.reads) == first, !row.changes);
        QString expected;
        for (int read = 0; read < row.reads; ++read)
            expected += QString::fromUtf8(row.again) + QString::number(read);
        EXPECT_EQ(*f.drawn(row.reads), expected);
    }
}

TEST(UnchangedAnswerTest, AFailedRefetchLeavesTheValueAndTheNextSameAnswerStillMatches)
{
    Fixture f;
    auto page = f.open(1);
    const Shown first = f.drawn(1);
    f.fail = true;
    f.container.invalidate(shownProvider(1));
    f.settle();
    EXPECT_TRUE(f.container.read(shownProvider(1)).hasError());
    EXPECT_EQ(f.drawn(1), first);
    f.fail = false;
    f.changes = 0;
    f.container.invalidate(shownProvider(1));
    f.settle();
    EXPECT_FALSE(f.container.read(shownProvider(1)).hasError());
    EXPECT_EQ(f.drawn(1), first);
    EXPECT_EQ(f.changes, 0);
    // Answered otherwise and then as at first: each a value of its own answers.
    f.body = "b";
    f.container.invalidate(shownProvider(1));
    f.settle();
    EXPECT_EQ(*f.drawn(1), QStringLiteral("b0"));
    f.body = "a";
    f.container.invalidate(shownProvider(1));
    f.settle();
    EXPECT_EQ(*f.drawn(1), QStringLiteral("a0"));
    EXPECT_EQ(f.changes, 2);
}

TEST(UnchangedAnswerTest, AQueryThatAsksOnlyLaterStillComesToMatch)
{
    Fixture f;
    g_asks = false;
    auto page = f.container.listen(askingLaterProvider, [](const auto *, const auto &) {});
    const auto refetch = [&f] {
        f.container.invalidate(askingLaterProvider);
        f.settle();
        return f.container.read(askingLaterProvider).value()
                   ? *f.container.read(askingLaterProvider).value()
                   : Shown();
    };
    f.settle();
    (void)refetch();
    g_asks = true;
    // Asking from now on: within a few refetches of the same answer the value stays the same.
    Shown before = refetch();
    bool matched = false;
    for (int round = 0; round < 3 && !matched; ++round) {
        const Shown after = refetch();
        ASSERT_TRUE(after);
        matched = after == before;
        before = after;
    }
    EXPECT_TRUE(matched);
    // And keeps matching.
    EXPECT_EQ(refetch(), before);
    g_asks = false;
}

} // namespace
