/*
 * Checks how an export gathers its rows page by page, marks its requests with a header and picks
 * its logo address. A fake paged list answers fetchAllPages(), settle() runs the coroutine to its
 * end and turns an exception into a value, and the tests then compare both the outcome and the
 * recorded calls. The header tests work alike, with a transport that keeps the requests it is
 * handed. Each test builds its own fakes, so no state passes from one to another.
 */
#include "api/client/orgs.h"
#include "state/exports/gather.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velto;
using namespace velto::state;
using namespace velto::state::testing;

namespace {

// A list of `size` numbered items served page by page; records every call.
struct PagedList
{
    int size = 0;
    // When false, and with no override set, a page carries no total, so the gathering can only end
    // on an empty page or at the row limit.
    bool reportTotal = true;
    std::optional<std::int64_t> total{}; // overrides the reported total
    bool endless = false;                // every page full, whatever the offset
    int failOnCall = -1;                 // this call (from 0) fails
    std::vector<std::pair<int, int>> calls{};

    QCoro::Task<ExportPage<int>> page(int offset, int limit)
    {
        // The call is recorded before the failure is thrown, so a failing page still shows up in
        // `calls`.
        const int call = int(calls.size());
        calls.emplace_back(offset, limit);
        if (call == failOnCall)
            throw api::ApiException(503, QStringLiteral("unavailable"),
                                    QStringLiteral("Service unavailable"));
        ExportPage<int> result;
        // An offset at or past `size` gives an end no greater than the offset, so the loop adds
        // nothing and the page is empty. With 1120 items, offset 1000 yields 120 of them and
        // offset 1120 yields none.
        const int end = endless ? offset + limit : std::min(size, offset + limit);
        for (int item = offset; item < end; ++item)
            result.items.append(item);
        // The override is tried first, so a list can claim 900 rows while it holds 700.
        if (total)
            result.total = total;
        else if (reportTotal)
            result.total = size;
        co_return result;
    }

    // The gathered items, or the gathering's failure rethrown.
    QList<int> gather()
    {
        // The lambda holds a pointer to this list, which stays valid because settle() runs the
        // task to its end before it returns.
        auto settled = settle(
            fetchAllPages<int>([this](int offset, int limit) { return page(offset, limit); }));
        // Rethrowing keeps the exception's own type for the tests' catch clauses. Past this check
        // the value is set, as settle() fills either one or the other.
        if (settled.failure)
            std::rethrow_exception(settled.failure);
        return std::move(*settled.value);
    }
};

std::vector<int> callOffsets(const PagedList &list)
{
    std::vector<int> offsets;
    for (const auto &[offset, limit] : list.calls) {
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // with a result can't do.
        EXPECT_EQ(limit, 500);
        offsets.push_back(offset);
    }
    return offsets;
}

TEST(FetchAllPagesTest, StopsAtTheReportedTotal)
{
    PagedList list{.size = 1234};
    const QList<int> items = list.gather();
    ASSERT_EQ(items.size(), 1234);
    EXPECT_EQ(items.first(), 0);
    EXPECT_EQ(items.last(), 1233);
    // Every page's rows, in the order of the pages.
    for (int n = 0; n < int(items.size()); ++n)
        ASSERT_EQ(items[n], n);
    // The third page brings 234 rows, and 1000 + 234 reaches the total of 1234, so no fourth page
    // is asked for.
    EXPECT_EQ(callOffsets(list), (std::vector<int>{0, 500, 1000}));
}

TEST(FetchAllPagesTest, WithoutTotalsStopsAtTheFirstEmptyPage)
{
    PagedList list{.size = 1120, .reportTotal = false};
    EXPECT_EQ(list.gather().size(), 1120);
    // The last offset is 1120, not 1500: the next page starts at the number of rows gathered so
    // far, so a short page leaves no gap.
    EXPECT_EQ(callOffsets(list), (std::vector<int>{0, 500, 1000, 1120}));

    PagedList empty{.size = 0};
    EXPECT_TRUE(empty.gather().isEmpty());
    // A reported total of 0 is met by the first page, so one call is enough.
    EXPECT_EQ(empty.calls.size(), 1u);

    // A total larger than what the service actually holds still ends at the empty page.
    PagedList shortList{.size = 700, .total = 900};
    EXPECT_EQ(shortList.gather().size(), 700);
    EXPECT_EQ(callOffsets(shortList), (std::vector<int>{0, 500, 700}));
}

TEST(FetchAllPagesTest, RowLimit)
{
    PagedList atLimit{.size = 50'000};
    EXPECT_EQ(atLimit.gather().size(), 50'000);
    // Exactly the limit is still allowed: 50,000 rows at 500 a page make 100 calls.
    EXPECT_EQ(atLimit.calls.size(), 100u);

    PagedList overLimit{.size = 50'001};
    try {
        (void)overLimit.gather();
        FAIL() << "expected ExportTooLargeError";
    } catch (const ExportTooLargeError &error) {
        EXPECT_EQ(error.rows(), 50'001);
        EXPECT_STREQ(error.what(), "ExportTooLargeError(50001 rows)");
    }
    // The first page's total already tells that the list is too long, so the gathering gives up
    // before it reads another 100 pages.
    EXPECT_EQ(overLimit.calls.size(), 1u);

    // Without totals the count itself stops the loop, one page past the limit.
    PagedList endless{.reportTotal = false, .endless = true};
    try {
        (void)endless.gather();
        FAIL() << "expected ExportTooLargeError";
    } catch (const ExportTooLargeError &error) {
        // The 100th page reaches 50,000, which is allowed; the 101st makes it 50,500, and the
        // error carries that count since no total is known.
        EXPECT_EQ(error.rows(), 50'500);
    }
    EXPECT_EQ(endless.calls.size(), 101u);
}

TEST(FetchAllPagesTest, FailingPageEndsWithItsOwnError)
{
    // Call 2 is the third page, at offset 1000. The 1800 rows would need a fourth at 1500, so an
    // extra call after the failure would show.
    PagedList list{.size = 1800, .failOnCall = 2};
    try {
        (void)list.gather();
        FAIL() << "expected the page's failure";
    } catch (const api::ApiException &error) {
        EXPECT_EQ(error.status(), 503);
        EXPECT_EQ(error.message(), "Service unavailable");
    }
    // No page is asked for after the failure.
    EXPECT_EQ(callOffsets(list), (std::vector<int>{0, 500, 1000}));
}

TEST(ExportTooLargeErrorTest, MessageWithGroupedNumbers)
{
    const ExportTooLargeError error(123'456);
    EXPECT_EQ(error.message(englishTranslator()),
              "That is about 123,456 rows, and a spreadsheet built in the browser tops out around "
              "50,000. Narrow the dates or the branch and try again.");
    // Only the text is replaced; the translator's language is still "en", so both numbers keep
    // their comma grouping.
    const auto arabic = englishTranslator(
        {{"export.tooLarge", QStringLiteral(u"نحو {{rows}} صف (الحد {{max}})")}});
    EXPECT_EQ(error.message(arabic), QStringLiteral(u"نحو 123,456 صف (الحد 50,000)"));
}

class RecordingTransport : public api::ApiTransport
{
public:
    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        requests.push_back(request);
        // An empty JSON array, which a list operation reads as a successful answer with no
        // entries.
        co_return api::ApiResponse{200, {}, "[]"};
    }
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override
    {
        requests.push_back(request);
        return {};
    }

    std::vector<api::ApiRequest> requests;
};

TEST(ExportHeaderTransportTest, MarksEveryRequestAndKeepsTheRest)
{
    auto inner = std::make_shared<RecordingTransport>();
    ExportHeaderTransport transport(inner);

    api::ApiRequest request;
    request.method = "GET";
    request.path = "/orgs/7/customers";
    request.query.add("page", "2");
    // Two copies of the header in different case, one before the header that must survive: both
    // have to go, whichever value they hold.
    request.headers
        = {{"X-Velto-Export", "0"}, {"x-velto-export", "yes"}, {"Accept-Language", "ar"}};
    const auto response = velto::platform::testing::runTask(transport.send(request));
    EXPECT_EQ(response.status, 200);

    api::ApiRequest upload;
    upload.method = "POST";
    upload.path = "/uploads";
    upload.body = boost::json::object{{"kind", "logo"}};
    // The stream path is checked with a body and a file, as these must reach the inner transport
    // unchanged too.
    upload.files.append({"logo", "logo.png", "PNG", "image/png"});
    auto stream = transport.stream(upload);
    EXPECT_TRUE(stream.atEnd());

    ASSERT_EQ(inner->requests.size(), 2u);
    const auto &sent = inner->requests[0];
    // One export header whatever the case of the caller's copy, with our value.
    EXPECT_EQ(sent.headers, (api::ApiHeaders{{"Accept-Language", "ar"}, {"X-Velto-Export", "1"}}));
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/orgs/7/customers");
    EXPECT_EQ(sent.query, request.query);
    const auto &streamed = inner->requests[1];
    EXPECT_EQ(streamed.headers, (api::ApiHeaders{{"X-Velto-Export", "1"}}));
    EXPECT_EQ(streamed.body, upload.body);
    EXPECT_EQ(streamed.files, upload.files);
}

TEST(ExportHeaderTransportTest, FacadeOperationsCarryTheHeader)
{
    auto inner = std::make_shared<RecordingTransport>();
    const auto api = apiWithHeaders(inner);
    // Goes through the public operation instead of the transport, so it shows that
    // apiWithHeaders() really puts the header in the way of ordinary calls.
    const auto orgs = settle(api->orgs().listOrgs());
    ASSERT_FALSE(orgs.failure);
    EXPECT_TRUE(orgs.value->isEmpty());
    ASSERT_EQ(inner->requests.size(), 1u);
    EXPECT_EQ(inner->requests[0].headers.value("X-Velto-Export"), "1");
}

TEST(ExportLogoUrlTest, OnlyCustomBrandingWithAnAddress)
{
    const auto brand = [](bool custom, std::optional<QString> logo) {
        api::PublicBrand value;
        value.customBranding = custom;
        value.logoUrl = std::move(logo);
        return std::optional(value);
    };
    // The address is trimmed before use, and one that is blank after trimming counts as none.
    EXPECT_EQ(exportLogoUrl(brand(true, QString("  https://cdn.velto.app/l.png \n"))),
              QString("https://cdn.velto.app/l.png"));
    EXPECT_EQ(exportLogoUrl(brand(true, QString("   "))), std::nullopt);
    EXPECT_EQ(exportLogoUrl(brand(true, QString(""))), std::nullopt);
    EXPECT_EQ(exportLogoUrl(brand(true, std::nullopt)), std::nullopt);
    EXPECT_EQ(exportLogoUrl(brand(false, QString("https://cdn.velto.app/l.png"))), std::nullopt);
    EXPECT_EQ(exportLogoUrl(std::nullopt), std::nullopt);
}

} // namespace

namespace {

TEST(FetchAllPagesTest, ReportsEachPageAndStopsWithinOneWhenAsked)
{
    struct Case
    {
        const char *name;
        bool reportTotal;
        int stopAfter; // pages read before the stop; -1: never
        // What the progress callback should receive: rows read so far, not rows per page, with the
        // total as the service gave it. Without totals the closing empty page is reported as well,
        // hence 1200 twice.
        std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> progress;
        std::size_t calls;
        bool stopped;
    };
    const Case cases[] = {
        {"with totals", true, -1, {{500, 1200}, {1000, 1200}, {1200, 1200}}, 3, false},
        {"pages without a total",
         false,
         -1,
         {{500, std::nullopt}, {1000, std::nullopt}, {1200, std::nullopt}, {1200, std::nullopt}},
         4,
         false},
        {"stopped after the second page", true, 2, {{500, 1200}, {1000, 1200}}, 3, true},
        {"stopped before the first", true, 0, {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagedList list{.size = 1200, .reportTotal = c.reportTotal};
        std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> seen;
        ExportGatherWatch watch;
        watch.progress = [&seen](std::int64_t read, std::optional<std::int64_t> total) {
            seen.emplace_back(read, total);
        };
        // With stopAfter 2 this turns true once the third call is recorded. That page arrives but
        // is not reported, which gives three calls and only two progress entries.
        watch.stopped = [&] {
            // A stop pressed while the next page was on its way.
            return c.stopAfter >= 0 && int(list.calls.size()) > c.stopAfter;
        };
        // The general test would still be false before the first call, as it needs at least one
        // recorded. A constant true lets the stop come before any page is asked for.
        if (c.stopAfter == 0)
            watch.stopped = [] { return true; };
        auto settled = settle(fetchAllPages<int>(
            [&list](int offset, int limit) { return list.page(offset, limit); }, watch));
        bool stopped = false;
        if (settled.failure) {
            try {
                // Only the stop is caught; another kind of failure leaves the test body and fails
                // the test.
                std::rethrow_exception(settled.failure);
            } catch (const ExportStoppedError &) {
                stopped = true;
            }
        }
        EXPECT_EQ(stopped, c.stopped);
        EXPECT_EQ(seen, c.progress);
        EXPECT_EQ(list.calls.size(), c.calls);
    }
}

} // namespace
