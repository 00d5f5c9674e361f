// Attaching a group to items and detaching it, the sort patches of a reorder, and the size labels
// of the items that use a group.
#include "menu/data/group_queries.h"
#include "menu/data/group_usage.h"
#include "menu/data/group_writes.h"
#include "menu/data/studio_queries.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/testing/fake_transport.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// The flags in included create the options, one each, with ids made from the group: three flags on
// "a" give a-o0, a-o1 and a-o2. With no flags the attachment has no options at all. The minimum
// follows required, as 1 or 0.
api::ModifierGroupOut stored(const char *groupId, qint64 sort, std::vector<bool> included = {},
                             std::optional<qint64> max = std::nullopt, bool required = false)
{
    api::ModifierGroupOut attachment;
    attachment.groupId = QString::fromLatin1(groupId);
    attachment.sort = sort;
    attachment.max = max;
    attachment.min = required ? 1 : 0;
    attachment.isRequired = required;
    for (std::size_t i = 0; i < included.size(); ++i) {
        api::ModifierOptionOut option;
        option.id = attachment.groupId + QStringLiteral("-o") + QString::number(i);
        option.included = included[i];
        attachment.options << option;
    }
    return attachment;
}

// These rules are what a newly added attachment should carry as its overrides: required, minimum 1
// and maximum 1.
api::GroupOut milkGroup()
{
    api::GroupOut group;
    group.id = QStringLiteral("milk");
    group.isRequired = true;
    group.minSelections = 1;
    group.maxSelections = 1;
    return group;
}

// Compares the request as the text that would be sent, so explicit nulls and the order of the keys
// count as well as the values.
std::string bodyOf(const QList<api::GroupAttachInput> &groups)
{
    api::PutModifierGroupsRequest request;
    request.groups = groups;
    return boost::json::serialize(request.toJson(api::WriteMode::Json));
}

// Sort numbers are given out afresh from 0, so stored gaps vanish: 3, 4 and 9 with the middle one
// detached become 0 and 1. The input need not be sorted, as the first case shows with 5 before 0.
TEST(GroupUsageData, AttachmentsAreRewrittenInSortOrderWithTheGroupAddedOrDropped)
{
    struct Case
    {
        const char *name;
        QList<api::ModifierGroupOut> attachments;
        bool attach;
        std::string expected;
    };
    // An attachment with no options, or with every option included, sends null for the ids; a list
    // goes out only for a real subset. Attaching a group that is already there keeps its stored
    // subset and rules instead of taking the group's own, so milk stays optional in the last case.
    const std::vector<Case> cases{
        {"attach after groups stored at 0 and 5",
         {stored("b", 5, {true, true}, 2), stored("a", 0, {}, std::nullopt, true)},
         true,
         R"({"groups":[)"
         R"({"group_id":"a","included_option_ids":null,"is_required_override":true,"max_override":null,"min_override":1,"sort":0},)"
         R"({"group_id":"b","included_option_ids":null,"is_required_override":false,"max_override":2,"min_override":0,"sort":1},)"
         R"({"group_id":"milk","included_option_ids":null,"is_required_override":true,"max_override":1,"min_override":1,"sort":2}]})"},
        {"a subset of options is sent by id",
         {stored("a", 0, {true, false, true})},
         false,
         R"({"groups":[{"group_id":"a","included_option_ids":["a-o0","a-o2"],"is_required_override":false,"max_override":null,"min_override":0,"sort":0}]})"},
        {"detach renumbers the rest from 0",
         {stored("a", 3), stored("milk", 4), stored("c", 9)},
         false,
         R"({"groups":[)"
         R"({"group_id":"a","included_option_ids":null,"is_required_override":false,"max_override":null,"min_override":0,"sort":0},)"
         R"({"group_id":"c","included_option_ids":null,"is_required_override":false,"max_override":null,"min_override":0,"sort":1}]})"},
        {"detaching the only group sends an empty list",
         {stored("milk", 0)},
         false,
         R"({"groups":[]})"},
        {"attaching a group already there keeps it once",
         {stored("milk", 2, {true, false})},
         true,
         R"({"groups":[{"group_id":"milk","included_option_ids":["milk-o0"],"is_required_override":false,"max_override":null,"min_override":0,"sort":0}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyOf(rewriteAttachments(c.attachments, milkGroup(), c.attach)), c.expected);
    }
}

TEST(GroupUsageData, TheChangeOfATickedSetIsWhatDiffersFromTheStoredUse)
{
    // The same members in another order are no change, so nothing would be written.
    EXPECT_TRUE(usageChange({"a", "b"}, {"b", "a"}).isEmpty());
    // The stored use comes first and the ticked set second. New ids keep the ticked order and
    // dropped ids the stored order, while b is in both and appears in neither list.
    const UsageChange change = usageChange({"a", "b", "c"}, {"d", "b", "e"});
    EXPECT_EQ(change.attach, (QStringList{"d", "e"}));
    EXPECT_EQ(change.detach, (QStringList{"a", "c"}));
}

// A container whose service answers from a table of routes; a missing route is a 404.
struct Service
{
    // Keyed by method, a space and the path. The table is read at each request, so a test can add
    // a route later and have the next fetch find it.
    std::map<QString, std::string> answers;
    // The handler captures this object's address, so a Service must stay where it was built. The
    // transport is declared before the container because the container's initializer uses it.
    std::shared_ptr<state::testing::FakeTransport> transport
        = std::make_shared<state::testing::FakeTransport>([this](const api::ApiRequest &request) {
              const auto it = answers.find(request.method + QLatin1Char(' ') + request.path);
              if (it == answers.end())
                  throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
              return state::testing::jsonAnswer(it->second);
          });
    platform::ProviderContainer container{
        {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(transport))}};
};

// Builds an item with one active size per label. A size's id is the item's id followed by its
// label, so i1 with S gives i1S.
std::string itemJson(const char *id, std::vector<const char *> labels)
{
    std::string sizes;
    for (const char *label : labels) {
        // The comma goes in front of each size but the first, which keeps the array valid for a
        // single label and for none.
        sizes += std::string(sizes.empty() ? "" : ",") + R"({"id":")" + id + label
                 + R"(","is_active":true,"label":")" + label + R"(","menu_item_id":")" + id
                 + R"(","price_override":0})";
    }
    return std::string(R"({"id":")") + id
           + R"(","name":"Item","org_id":"o1","base_price":1000,"is_active":true,"sort":0,)"
           + R"("name_translations":{},"description_translations":{},"created_at":"2026-01-01T00:00:00Z",)"
           + R"("updated_at":"2026-01-01T00:00:00Z","addon_slots":[],"allowed_addon_ids":[],)"
           + R"("optional_fields":[],"recipes":[],"sizes":[)" + sizes + "]}";
}

TEST(GroupQueries, SizeLabelsAreTheUsingItemsLabelsOnceInTheOrderFirstMet)
{
    Service s;
    // Usage lists i1 before i2, and this order decides whose labels come first. Only i1 gets a
    // route for now, so the fetch of i2 ends in a 404.
    s.answers["GET /modifier-groups/g/usage"]
        = R"([{"item_id":"i1","item_name":"A","is_required":false,"item_is_active":true,)"
          R"("included_option_count":1,"min_selections":0,"warnings":[]},)"
          R"({"item_id":"i2","item_name":"B","is_required":false,"item_is_active":true,)"
          R"("included_option_count":1,"min_selections":0,"warnings":[]}])";
    s.answers["GET /menu-items/i1"] = itemJson("i1", {"S", "M", ""});
    // The listener does nothing itself; its handle is held to the end so the provider is listened
    // to through all the reads and waits.
    const auto keep = s.container.listen(groupSizeLabelsProvider(QStringLiteral("g")),
                                         [](const auto *, const auto &) {});
    // Nothing while the usage loads.
    EXPECT_TRUE(s.container.read(groupSizeLabelsProvider(QStringLiteral("g"))).isEmpty());
    platform::testing::settleUntil(
        [&] { return !s.container.read(groupSizeLabelsProvider(QStringLiteral("g"))).isEmpty(); });
    // The second item's record failed: it adds nothing until it arrives.
    EXPECT_EQ(s.container.read(groupSizeLabelsProvider(QStringLiteral("g"))),
              (QStringList{"S", "M"}));
    // The route must be in place before the invalidation, or the new fetch would meet the same
    // 404. The repeated M checks that a label shared by two items is listed once.
    s.answers["GET /menu-items/i2"] = itemJson("i2", {"M", "L"});
    s.container.invalidate(state::menuItemProvider(QStringLiteral("i2")));
    // Waits for three labels, not just for some, because the two from i1 may still be showing
    // while i2 loads.
    platform::testing::settleUntil(
        [&] { return s.container.read(groupSizeLabelsProvider(QStringLiteral("g"))).size() == 3; });
    EXPECT_EQ(s.container.read(groupSizeLabelsProvider(QStringLiteral("g"))),
              (QStringList{"S", "M", "L"}));
}

TEST(GroupWrites, AReorderPatchesOnlyTheSortsThatChange)
{
    QList<api::GroupOut> order;
    // Listed in the new order with the old sort values: c already has 2 at index 2, while the
    // others hold a number that differs from their place.
    for (const auto &[id, sort] :
         std::vector<std::pair<const char *, qint64>>{{"b", 1}, {"a", 0}, {"c", 2}, {"d", 7}}) {
        api::GroupOut group;
        group.id = QString::fromLatin1(id);
        group.sort = sort;
        order << group;
    }
    // Each sort becomes the index in the list: b goes from 1 to 0, a from 0 to 1 and d from 7 to
    // 3. Nothing is sent for c, and the patches keep the list's order.
    EXPECT_EQ(sortPatches(order),
              (QList<std::pair<QString, qint64>>{{"b", 0}, {"a", 1}, {"d", 3}}));
}

} // namespace
} // namespace velto::menu
