// The group editor's save against the demo service: the requests of a new and an existing group,
// and a save tried again after a failure that leaves every group and option once.
#include "menu/data/group_save.h"
#include "menu/data/tests/logged_service.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::SaveService;

// The key is the draft's own name for the option, not a service id; after a save, the progress
// object maps it to the id the service gave.
OptionDraft newOption(const QString &key, const QString &name, const QString &price,
                      QList<OptionLineDraft> lines = {})
{
    OptionDraft option;
    option.key = key;
    option.name = name;
    option.price = price;
    option.lines = std::move(lines);
    return option;
}

// Leaves baseDraft and seededFrom unset, which is how a save is told that the group is new. A test
// that edits a stored group has to fill in both afterwards.
GroupSaveInput newGroupInput(SaveService &s, GroupDraft draft)
{
    GroupSaveInput input;
    input.orgId = s.org;
    input.draft = std::move(draft);
    input.ingredients = s.ingredients();
    input.activeGroups = s.groups(false);
    return input;
}

TEST(GroupSave, PricesAreSentAsRoundedMinorUnits)
{
    // Binary fractions make plain truncation wrong: 19.99 times 100 comes to just under 1999 and
    // 0.29 times 100 to just under 29. Half a minor unit rounds up, so 0.005 becomes 1, and blank
    // text counts as a price of 0.
    const std::vector<std::pair<QString, qint64>> cases{
        {"19.99", 1999}, {"0.29", 29}, {"", 0}, {"  ", 0}, {"12", 1200}, {"0.005", 1}};
    for (const auto &[typed, minor] : cases)
        EXPECT_EQ(priceMinorUnits(typed).value(), minor) << typed.toStdString();
}

TEST(GroupSave, ANewGroupIsCreatedThenEachOptionWithItsPlaceAndOnlyTheRecipesItHas)
{
    SaveService s;
    const api::OrgIngredient ingredient = s.ingredients().first();
    GroupDraft draft;
    draft.name = QStringLiteral("  Syrups ");
    draft.effect = GroupEffect::Adds;
    // Only the first option has a recipe line, written in the ingredient's own unit, so the
    // request list below can show that the second gets no recipe request.
    draft.options = {newOption("a", "Vanilla", "5",
                               {{ingredient.id, QStringLiteral("10"), ingredient.unit, {}}}),
                     newOption("b", "Caramel", "5.5")};
    // The progress object is shared with the save, which fills it as it goes, so the test can read
    // the new ids from it afterwards.
    auto progress = std::make_shared<GroupSaveProgress>();
    const api::GroupOut saved = s.run(saveGroupDraft(
        s.container, s.container.read(state::apiProvider), newGroupInput(s, draft), progress));
    const QString id = saved.id;
    const QString a = progress->createdOptions.value("a");
    const QString b = progress->createdOptions.value("b");
    // Each option is finished before the next begins: it is created, patched and, if it has lines,
    // given its recipe. The comparison covers the whole list, so an extra request or a changed
    // order fails.
    EXPECT_EQ(
        s.writes(),
        (QStringList{"POST /modifier-groups", "POST /modifier-groups/" + id + "/options",
                     "PATCH /modifier-options/" + a, "PUT /modifier-options/" + a + "/recipe",
                     "POST /modifier-groups/" + id + "/options", "PATCH /modifier-options/" + b}));
    EXPECT_EQ(saved.name, QStringLiteral("Syrups"));
    ASSERT_EQ(saved.options.size(), 2);
    // The typed 5.5 is stored as 550 minor units, and the second place in the list shows that the
    // draft's order was kept.
    EXPECT_EQ(saved.options[1].price, api::Piastres(550));
}

// A new inactive group is made, then switched off, and the save answers the switched-off group;
// an Arabic name emptied on an option is sent as an empty Arabic entry, not left out.
TEST(GroupSave, AnInactiveGroupIsSwitchedOffAfterItIsMadeAndAnEmptiedArabicNameIsSent)
{
    SaveService s;
    GroupDraft draft;
    draft.name = QStringLiteral("Seasonal");
    draft.effect = GroupEffect::None;
    draft.isActive = false;
    draft.options = {newOption("a", "Pumpkin", "4")};
    auto progress = std::make_shared<GroupSaveProgress>();
    const api::GroupOut saved = s.run(saveGroupDraft(
        s.container, s.container.read(state::apiProvider), newGroupInput(s, draft), progress));
    const QStringList writes = s.writes();
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.front(), QStringLiteral("POST /modifier-groups"));
    // Gathers the bodies of every patch to this group, so the comparison after the loop proves
    // that there was just one and that it carried nothing but the flag.
    QStringList groupBodies;
    // Log and bodies run in parallel: the body at an index belongs to the request at that index.
    for (qsizetype i = 0; i < s.log.size(); ++i) {
        if (s.log[i] == QStringLiteral("POST /modifier-groups")) {
            EXPECT_FALSE(s.bodies[i].contains(QStringLiteral("is_active")));
        }
        if (s.log[i] == QStringLiteral("PATCH /modifier-groups/") + saved.id)
            groupBodies << s.bodies[i];
    }
    EXPECT_EQ(groupBodies, QStringList{QStringLiteral(R"({"is_active":false})")});
    EXPECT_FALSE(saved.isActive);

    // The option's Arabic name typed, saved, then emptied.
    const std::optional<api::GroupOut> stored = s.group(saved.id);
    ASSERT_TRUE(stored);
    const auto categories = s.run(s.api->inventory().listIngredientCategories(s.org));
    std::optional<GroupDraft> seeded = seedGroupDraft(stored, categories);
    ASSERT_TRUE(seeded && !seeded->options.isEmpty());
    // The builder makes the input of a new group; the base draft and the stored group set next
    // turn it into an edit of an existing one.
    GroupSaveInput input = newGroupInput(s, *seeded);
    input.baseDraft = seeded;
    input.seededFrom = stored;
    // Changed in the draft only. The base keeps the name as stored, and the difference between the
    // two is what the save has to send.
    input.draft.options.front().nameAr = QStringLiteral(u"قرع");
    const api::GroupOut named
        = s.run(saveGroupDraft(s.container, s.container.read(state::apiProvider), input, progress));
    const std::optional<api::GroupOut> again = s.group(named.id);
    std::optional<GroupDraft> reseeded = seedGroupDraft(again, categories);
    ASSERT_TRUE(reseeded);
    // Draft and base both restart from what the service now stores, Arabic name included, so that
    // clearing it below is the only edit. With the earlier base, which had no Arabic name, the
    // emptied field would look unchanged.
    input.draft = *reseeded;
    input.baseDraft = reseeded;
    input.seededFrom = again;
    input.draft.options.front().nameAr.clear();
    // Forgets the earlier requests so the search below sees the last save alone. Both lists are
    // cleared together, or their indexes would no longer match.
    s.log.clear();
    s.bodies.clear();
    (void)s.run(saveGroupDraft(s.container, s.container.read(state::apiProvider), input, progress));
    bool sentEmpty = false;
    // One matching option patch is enough. The fragment looked for has the ar key with an empty
    // text, so a body that leaves the translations out does not pass.
    for (qsizetype i = 0; i < s.log.size(); ++i)
        if (s.log[i].startsWith(QStringLiteral("PATCH /modifier-options/")))
            sentEmpty = sentEmpty
                        || s.bodies[i].contains(QStringLiteral(R"("name_translations":{"ar":""})"));
    EXPECT_TRUE(sentEmpty) << s.bodies.join(u'\n').toStdString();
}

TEST(GroupSave, ASaveTriedAgainAfterAFailedOptionLeavesOneGroupWithEachOptionOnce)
{
    SaveService s;
    GroupDraft draft;
    draft.name = QStringLiteral("Syrups");
    draft.effect = GroupEffect::None;
    draft.options = {newOption("a", "Vanilla", "5"), newOption("b", "Caramel", "6"),
                     newOption("c", "Hazelnut", "7")};
    const int before = int(s.groups().size());
    int optionCreates = 0;
    // The counter is reached only after method and path match, so it counts option creates alone.
    // It equals 2 once, at Caramel in the first save; the retry carries on from 3 and is let
    // through.
    s.refuse = [&](const api::ApiRequest &request) {
        return request.method == u"POST" && request.path.endsWith(u"/options")
               && ++optionCreates == 2;
    };
    // Both saves must get this same object. The second input again looks like a new group, and
    // only the recorded progress keeps the group and Vanilla from being created twice.
    auto progress = std::make_shared<GroupSaveProgress>();
    // By the time this throws, the group and its first option are already stored, which is the
    // half-written state the retry has to pick up.
    EXPECT_THROW(s.run(saveGroupDraft(s.container, s.container.read(state::apiProvider),
                                      newGroupInput(s, draft), progress)),
                 api::ApiException);
    // Save again, as the dialog does, with what the first try wrote.
    const api::GroupOut saved = s.run(saveGroupDraft(
        s.container, s.container.read(state::apiProvider), newGroupInput(s, draft), progress));
    EXPECT_EQ(int(s.groups().size()), before + 1);
    const std::optional<api::GroupOut> stored = s.group(saved.id);
    ASSERT_TRUE(stored);
    QStringList names;
    for (const api::GroupOptionOut &option : stored->options)
        names << option.name;
    // Order matters as well as number: the option that failed must still land between its
    // neighbours.
    EXPECT_EQ(names, (QStringList{"Vanilla", "Caramel", "Hazelnut"}));
}

TEST(GroupSave, AnUneditedGroupSendsOnlyItsPatchAndARemovedOptionIsDeletedBeforeTheRestMove)
{
    SaveService s;
    const QString id = mock::MenuSeedIds::group(u"sweetness");
    const std::optional<api::GroupOut> group = s.group(id);
    ASSERT_TRUE(group);
    ASSERT_GE(group->options.size(), 3);
    const auto categories = s.run(s.api->inventory().listIngredientCategories(s.org));
    const std::optional<GroupDraft> seeded = seedGroupDraft(group, categories);
    ASSERT_TRUE(seeded);

    GroupSaveInput input;
    input.orgId = s.org;
    // Draft and base start out equal, so this save has no option changes to send and only the
    // group's own patch remains.
    input.draft = *seeded;
    input.baseDraft = seeded;
    input.seededFrom = group;
    input.ingredients = s.ingredients();
    auto progress = std::make_shared<GroupSaveProgress>();
    (void)s.run(saveGroupDraft(s.container, s.container.read(state::apiProvider), input, progress));
    EXPECT_EQ(s.writes(), QStringList{"PATCH /modifier-groups/" + id});

    // Dropping the first option deletes it, then moves every later one up by one.
    s.log.clear();
    s.bodies.clear();
    // Removed from the draft but still present in the base draft, which is how the save can tell
    // that the option has to be deleted.
    input.draft.options.removeFirst();
    (void)s.run(saveGroupDraft(s.container, s.container.read(state::apiProvider), input, progress));
    const QStringList writes = s.writes();
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(writes[0], "PATCH /modifier-groups/" + id);
    EXPECT_EQ(writes[1], "DELETE /modifier-options/" + group->options[0].id);
    // One group patch, one delete and a patch for each remaining option: a group of three options
    // makes four writes.
    EXPECT_EQ(writes.size(), 2 + group->options.size() - 1);
    const QStringList bodies = s.writeBodies();
    // The option once at place i moves to i - 1 and its request stands at 1 + i, after the group
    // patch and the delete. For i = 1 that is the third write, with sort 0.
    for (qsizetype i = 1; i < group->options.size(); ++i) {
        EXPECT_EQ(writes[1 + i], "PATCH /modifier-options/" + group->options[i].id);
        EXPECT_TRUE(bodies[1 + i].contains(QStringLiteral("\"sort\":%1").arg(i - 1)))
            << bodies[1 + i].toStdString();
    }
}

} // namespace
} // namespace velto::menu
