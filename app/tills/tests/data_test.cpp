/*
 * Checks the tills module beneath its widgets: how amounts and labels become text or numbers, and
 * which requests its queries and writes send. The provider tests share a fixture that registers
 * canned answers and then starts a container; they listen to a provider, let pending work settle
 * and count the requests the fixture recorded. Reloads are judged by that count and not by the
 * data delivered, so a settle has to come before the count is read. The label and amount tests
 * need no container.
 */
#include "test_support.h"

#include "tills/amounts.h"
#include "tills/data/tills_queries.h"
#include "tills/data/tills_writes.h"

#include "state/data/core_providers.h"

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

using testing::queryValue;

// An absent discrepancy and a zero one stay apart: no value gives the missing text, while 0 gives
// a plain amount without a sign. 150 piastres read as +EGP 1.50, and the minus of a negative
// amount is the character U+2212, so a comparison with an ASCII hyphen would fail.
TEST(TillsLabels, FlagsDiscrepanciesAndFallbacks)
{
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    EXPECT_EQ(discrepancyText(format, std::nullopt), state::kMissingText);
    EXPECT_EQ(discrepancyText(format, state::Piastres(0)), QStringLiteral("EGP 0.00"));
    EXPECT_EQ(discrepancyText(format, state::Piastres(150)), QStringLiteral("+EGP 1.50"));
    EXPECT_EQ(discrepancyText(format, state::Piastres(-150)), QStringLiteral("−EGP 1.50"));

    // Either reason alone flags a till. Each one is set while the other is at rest, so neither can
    // pass on the strength of the other.
    api::Till till;
    till.reconciliationStatus = QStringLiteral("checked");
    EXPECT_FALSE(isFlaggedTill(till));
    till.openedWhileAnotherOpen = true;
    EXPECT_TRUE(isFlaggedTill(till));
    till.openedWhileAnotherOpen = false;
    till.reconciliationStatus = QStringLiteral("disagreed");
    EXPECT_TRUE(isFlaggedTill(till));

    // A code that has no string is shown as it came, so an unknown status or method still gives
    // text and not a blank.
    const state::Translator t(testing::tillsStrings(), QStringLiteral("en"));
    EXPECT_EQ(tillStatusLabel(t, QStringLiteral("open")), QStringLiteral("Open"));
    EXPECT_EQ(tillStatusLabel(t, QStringLiteral("paused_now")), QStringLiteral("paused_now"));
    EXPECT_EQ(paymentMethodLabel(t, QStringLiteral("card")), QStringLiteral("Card"));
    EXPECT_EQ(paymentMethodLabel(t, QStringLiteral("instapay")), QStringLiteral("instapay"));
}

TEST(TillsAmounts, ReadsPoundsAndRefusesNumbersPastTheRange)
{
    struct Row
    {
        const char *text;
        bool allowZero;
        // The limit is inclusive: 21474836.47 pounds is 2147483647 piastres, the largest signed
        // 32-bit value, and is still accepted under kMaxRowPiastres.
        std::int64_t limit;
        std::optional<std::int64_t> piastres;
        bool tooLarge;
    };
    const Row rows[] = {
        {"1,250.5", true, kMaxPiastres, 125050, false},
        {"١٢٥٫٥", true, kMaxPiastres, 12550, false}, // Arabic-Indic digits and decimal separator
        {"  ", true, kMaxPiastres, std::nullopt, false},
        {"abc", true, kMaxPiastres, std::nullopt, false},
        {"-1", true, kMaxPiastres, std::nullopt, false},
        {"0", true, kMaxPiastres, 0, false},
        {"0", false, kMaxPiastres, std::nullopt, false},
        {"20.5", false, kMaxPiastres, 2050, false},
        {"21474836.47", true, kMaxRowPiastres, 2147483647, false},
        // One piastre past the bridge's 32-bit count.
        {"21474836.48", true, kMaxRowPiastres, std::nullopt, true},
        {"99999999999999999999", true, kMaxPiastres, std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const state::TypedAmount amount
            = typedPiastres(QString::fromUtf8(row.text), row.allowZero, row.limit);
        EXPECT_EQ(amount.piastres, row.piastres);
        EXPECT_EQ(amount.tooLarge(), row.tooLarge);
    }
}

class TillsProvidersTest : public ::testing::Test
{
protected:
    testing::TillsFixture fixture;

    // The answers go in before start(), so a test's first listen already finds them. Till t1
    // stands in both lists of b1, while the list for all branches is an empty page.
    void SetUp() override
    {
        fixture.answer(QStringLiteral("GET /tills/branches/b1"),
                       testing::pageOf({testing::tillJson("t1")}));
        fixture.answer(QStringLiteral("GET /tills/branches/") + state::kAllBranchesId,
                       testing::pageOf({}));
        fixture.answer(QStringLiteral("GET /tills/branches/b1/open"),
                       testing::listOf({testing::tillJson("t1")}));
        fixture.answer(QStringLiteral("GET /tills/t1/report"), "{}");
        fixture.start();
    }
};

TEST_F(TillsProvidersTest, ListKeysSendOnlyTheFiltersThatAreSet)
{
    auto &container = *fixture.container;
    TillsListKey bare;
    bare.branchId = QStringLiteral("b1");
    auto first = container.listen(tillsListProvider(bare), [](auto, auto) {});
    // A separate copy, so the sharing checked below rests on the key's values and not on one
    // object.
    TillsListKey same = bare;
    auto second = container.listen(tillsListProvider(same), [](auto, auto) {});
    testing::settle();
    const auto bareSent = fixture.sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/b1"));
    ASSERT_EQ(bareSent.size(), 1u); // equal keys share one answer
    EXPECT_TRUE(bareSent[0].query.isEmpty());

    TillsListKey full = bare;
    full.status = QStringLiteral("closed");
    full.tellerId = QStringLiteral("u1");
    full.deviceId = QStringLiteral("d1");
    full.flagged = true;
    // The instant is 2026-05-12 10:00 UTC, which is 13:00 in Cairo at UTC+3. The local day
    // therefore began at 21:00 UTC on 11 May, the time the from filter is expected to carry.
    full.from = startOfToday(fixture.rules,
                             api::ApiDateTime(std::chrono::microseconds(1'778'580'000'000'000)),
                             QStringLiteral("Africa/Cairo"));
    auto third = container.listen(tillsListProvider(full), [](auto, auto) {});
    TillsListKey all;
    auto fourth = container.listen(tillsListProvider(all), [](auto, auto) {});
    testing::settle();
    // The record still holds the earlier request, so index 0 is the bare read and index 1 the
    // filtered one.
    const auto fullSent = fixture.sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/b1"));
    ASSERT_EQ(fullSent.size(), 2u);
    EXPECT_EQ(queryValue(fullSent[1], QStringLiteral("status")), QStringLiteral("closed"));
    EXPECT_EQ(queryValue(fullSent[1], QStringLiteral("teller_id")), QStringLiteral("u1"));
    EXPECT_EQ(queryValue(fullSent[1], QStringLiteral("device_id")), QStringLiteral("d1"));
    EXPECT_EQ(queryValue(fullSent[1], QStringLiteral("flagged")), QStringLiteral("true"));
    EXPECT_TRUE(queryValue(fullSent[1], QStringLiteral("from"))
                    .startsWith(QStringLiteral("2026-05-11T21:00:00")));
    // No branch: the nil branch id in the path.
    EXPECT_EQ(
        fixture
            .sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/") + state::kAllBranchesId)
            .size(),
        1u);
}

// Every till write marks stale::tills(), and each of them can change any till read (a close
// changes the lists, the current till, the preview, the report and the summaries): a read the
// marks miss keeps showing the till as it was.
TEST_F(TillsProvidersTest, MarkingTheTillsStaleReloadsEveryLiveTillQuery)
{
    auto &container = *fixture.container;
    TillsListKey key;
    key.branchId = QStringLiteral("b1");
    const QString b1 = QStringLiteral("b1");
    const QString t1 = QStringLiteral("t1");
    // The providers differ in type, so each is wrapped in a function of one type that the table
    // can hold. Nothing is listened to until the row's turn comes, which keeps the rows from
    // loading one another's queries early.
    const auto keep = [&container](const auto &provider) {
        return std::function<platform::ProviderSubscription()>(
            [&container, provider] { return container.listen(provider, [](auto, auto) {}); });
    };
    struct Row
    {
        const char *path;
        std::function<platform::ProviderSubscription()> listen;
    };
    const Row rows[] = {
        {"/tills/branches/b1", keep(tillsListProvider(key))},
        {"/tills/branches/b1/open", keep(openTillsProvider(b1))},
        {"/tills/branches/b1/open-bills-notice", keep(openBillsNoticeProvider(b1))},
        {"/tills/branches/b1/current", keep(tillPreFillProvider(b1))},
        {"/tills/t1/close-preview", keep(closePreviewProvider(t1))},
        {"/tills/t1/spot-views", keep(tillSpotViewsProvider(t1))},
        {"/tills/t1/report", keep(tillReportProvider(t1))},
        {"/reports/tills/t1/summary", keep(tillSummaryProvider(t1))},
        {"/reports/tills/t1/deductions", keep(tillDeductionsProvider(t1))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const auto reads = [&] {
            return fixture.sent(QStringLiteral("GET"), QString::fromLatin1(row.path)).size();
        };
        // The subscription is held by name to the end of the iteration, so the query still has a
        // listener when it is marked stale.
        const auto kept = row.listen();
        testing::settle();
        const std::size_t before = reads();
        // Without a first read, the one extra request expected below could be the initial load
        // instead of a reload.
        ASSERT_GE(before, 1u);
        state::markStale(container, stale::tills());
        testing::settle();
        EXPECT_EQ(reads(), before + 1);
    }
}

TEST_F(TillsProvidersTest, WritesReloadTheTillsOnlyOnceTheServiceTookThem)
{
    auto &container = *fixture.container;
    TillsListKey key;
    key.branchId = QStringLiteral("b1");
    auto list = container.listen(tillsListProvider(key), [](auto, auto) {});
    testing::settle();
    const auto listReads = [&] {
        return fixture.sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/b1")).size();
    };
    ASSERT_EQ(listReads(), 1u);

    struct Row
    {
        const char *name;
        QString route;
        std::string body;
        // A function and not a ready task, because each row runs its write twice and needs a new
        // task for each run.
        std::function<QCoro::Task<>()> write;
    };
    const std::vector<Row> rows = {
        {"force-close", QStringLiteral("POST /tills/t1/force-close"), testing::tillJson("t1"),
         [&] { return forceCloseTill(container, QStringLiteral("t1")); }},
        {"delete", QStringLiteral("DELETE /tills/t1"), "{}",
         [&] { return deleteTill(container, QStringLiteral("t1")); }},
    };
    // Starts at 1 for the first load; the accepted force-close makes it 2 and the accepted delete
    // makes it 3.
    std::size_t expected = 1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A refused write changed nothing, so nothing reloads.
        fixture.routes[row.route] = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(409, std::nullopt, QStringLiteral("Refused"));
        };
        EXPECT_THROW(platform::testing::runTask(row.write()), api::ApiException);
        testing::settle();
        EXPECT_EQ(listReads(), expected);

        // Takes the place of the refusing handler on the same route, so the second run of the same
        // write succeeds.
        fixture.answer(row.route, row.body);
        platform::testing::runTask(row.write());
        testing::settle();
        EXPECT_EQ(listReads(), ++expected);
    }
}

TEST(TillsWarmReport, WarmsSpotViewsOnlyForAUserWhoMayReadTills)
{
    for (const bool canRead : {false, true}) {
        SCOPED_TRACE(canRead);
        // A new fixture for each pass, so the recorded requests start from none. The capabilities
        // are set before start().
        testing::TillsFixture fixture;
        fixture.capabilities
            = canRead ? QList<QString>{QStringLiteral("till.read")} : QList<QString>{};
        fixture.start();
        warmTillReport(*fixture.container, QStringLiteral("t9"));
        testing::settle();
        QStringList paths;
        for (const auto &request : fixture.transport->requests)
            paths.append(request.path);
        // Both lists are sorted, so the test fixes which requests are sent but not their order. A
        // repeated request would still fail it, since duplicates stay in the list.
        paths.sort();
        QStringList expected{QStringLiteral("/reports/tills/t9/deductions"),
                             QStringLiteral("/reports/tills/t9/summary"),
                             QStringLiteral("/tills/t9/report")};
        if (canRead)
            expected.append(QStringLiteral("/tills/t9/spot-views"));
        expected.sort();
        EXPECT_EQ(paths, expected);
    }
}

} // namespace
} // namespace velto::tills
