// The add-on pricing reads: the add-on catalogue filtered and ordered by branch overrides, and
// the channel overrides with their checks.
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::pricing_tests {
namespace {

namespace json = boost::json;
using namespace testing;

// Collects the names in the order the page lists them, so that a test can check the sorting.
QStringList names(const json::value &page)
{
    QStringList out;
    for (const json::value &row : page.at("data").as_array())
        out << QString::fromStdString(std::string(row.at("name").as_string()));
    return out;
}

TEST(PricingMockTest, CatalogueFiltersAndOrdersByBranchOverrides)
{
    MenuService s;
    const QString org = SeedIds::oakrunOrg();
    // Sends the catalogue request with the given query; the cases below vary the filters and the
    // sorting alone.
    auto page = [&](api::ApiQuery query) {
        return s.answer(
            request("GET", QStringLiteral("/addon-items/catalog"), {}, std::move(query)));
    };
    const json::value all = page({{QStringLiteral("org_id"), {org}}});
    // No branch-scope row lacks a branch: overridden without a branch is empty.
    EXPECT_EQ(page({{QStringLiteral("org_id"), {org}},
                    {QStringLiteral("overridden"), {QStringLiteral("true")}}})
                  .at("total")
                  .as_int64(),
              0);
    // The other half of the pair: if nothing is overridden without a branch, asking for what is
    // not overridden must return the full total.
    EXPECT_EQ(page({{QStringLiteral("org_id"), {org}},
                    {QStringLiteral("overridden"), {QStringLiteral("false")}}})
                  .at("total"),
              all.at("total"));
    // Zamalek overrides the oat milk branch-wide; its almond row is per channel and does not count.
    const json::value sorted = page({{QStringLiteral("org_id"), {org}},
                                     {QStringLiteral("branch_id"), {SeedIds::zamalek()}},
                                     {QStringLiteral("sort"), {QStringLiteral("overridden")}}});
    const QStringList order = names(sorted);
    // front() needs at least one element, so an empty page has to stop the test here.
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.front(), QStringLiteral("Oat milk"));
    // After the overridden add-on the others must follow by name. The expected order is built from
    // the same names, so a new seeded add-on needs no change here.
    QStringList rest = order.mid(1);
    QStringList byName = rest;
    // Lower-cased to ignore case: compared as they are, "Zest" would come before "almond", since
    // capitals have the lower character codes.
    std::sort(byName.begin(), byName.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(rest, byName);
    // A page size over the limit is cut down and not refused: 900 is answered as 500.
    const json::value clamped = page(
        {{QStringLiteral("org_id"), {org}}, {QStringLiteral("per_page"), {QStringLiteral("900")}}});
    EXPECT_EQ(clamped.at("per_page").as_int64(), 500);
}

TEST(PricingMockTest, ChannelOverridesCheckTheBranchBeforeTheChannel)
{
    MenuService s;
    // Returns the raw response, since most of the checks below look at a status or an error text.
    auto ask = [&](const QString &branch, const QString &channel) {
        return s.respond(request(
            "GET", QStringLiteral("/delivery/channel-addon-overrides"), {},
            {{QStringLiteral("branch_id"), {branch}}, {QStringLiteral("channel"), {channel}}}));
    };
    const MockResponse inMall = ask(SeedIds::zamalek(), QStringLiteral("in_mall"));
    // The body is parsed as a list of rows next, which a refusal would not contain, so the test
    // stops here on any other status.
    ASSERT_EQ(inMall.status, 200);
    const json::value rows = json::parse(inMall.body.toStdString());
    ASSERT_EQ(rows.as_array().size(), 1u);
    EXPECT_EQ(rows.at(0).at("is_available"), json::value(false));
    // On a branch the persona may read, the unknown channel is reported. This is the base case for
    // the two below, which send the same channel.
    EXPECT_TRUE(ask(SeedIds::zamalek(), QStringLiteral("dine_in"))
                    .text()
                    .contains(QStringLiteral(
                        "channel must be 'in_mall', 'outside', 'umbrella' or 'pickup'")));
    // Both branch and channel are wrong here, and the branch must be the one reported.
    EXPECT_TRUE(ask(SeedIds::quarrowBranches().front(), QStringLiteral("dine_in"))
                    .text()
                    .contains(QStringLiteral("Branch belongs to a different org")));
    (*s.db().table(QStringLiteral("branches")).find(SeedIds::maadi()))["deleted_at"]
        = "2026-10-01T00:00:00.000Z";
    // A deleted branch counts as not found, and that too is decided before the channel: the other
    // way round, "dine_in" would bring the channel message.
    EXPECT_EQ(ask(SeedIds::maadi(), QStringLiteral("dine_in")).status, 404);
}

} // namespace
} // namespace velto::mock::menu::pricing_tests
