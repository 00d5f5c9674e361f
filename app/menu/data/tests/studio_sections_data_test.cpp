// The studio's step and group operations: moving a step, the presets by slug, attaching a group
// with its own rules, ticking options in and out, the groups offered to attach, and what a count
// field's digits set.
#include "menu/data/studio_modifiers.h"
#include "menu/data/studio_steps.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Sets a kind and a title and leaves the rest at its defaults. The title is what the tests read
// back, so it has to differ from step to step for the order to show.
StepDraft custom(const char *title)
{
    StepDraft step;
    step.kind = QStringLiteral("custom");
    step.title = QString::fromLatin1(title);
    return step;
}

// Reduces a list to its titles, so that one comparison checks order and length together.
QStringList titles(const QList<StepDraft> &steps)
{
    QStringList out;
    for (const StepDraft &step : steps)
        out << step.title;
    return out;
}

// Builds a group whose rules differ from one another (min 1, max 2), so a mix-up shows. Option i
// has id "o" plus i and costs 100 times i piastres: o0 is 0, o1 is 100, o2 is 200. itemOptions has
// three states, where nullopt stands for a group that carries no flag.
api::GroupOut group(const char *id, bool active = true, std::optional<bool> itemOptions = false,
                    int options = 3)
{
    api::GroupOut out;
    out.id = QString::fromLatin1(id);
    out.name = QStringLiteral("Group ") + out.id;
    out.isActive = active;
    out.isItemOptions = itemOptions;
    out.isRequired = true;
    out.minSelections = 1;
    out.maxSelections = 2;
    out.selectionType = QStringLiteral("multiple");
    out.legacyAddonType = QStringLiteral("milk_type");
    for (int i = 0; i < options; ++i) {
        api::GroupOptionOut option;
        option.id = QStringLiteral("o%1").arg(i);
        option.name = QStringLiteral("Option %1").arg(i);
        option.price = api::Piastres(100 * i);
        option.isActive = i != 2; // inactive options are attached too
        out.options << option;
    }
    return out;
}

TEST(StudioSteps, MoveStepKeepsTheListWhenTheTargetIsOutside)
{
    const QList<StepDraft> steps{custom("A"), custom("B"), custom("C")};
    struct Row
    {
        const char *name;
        int from;
        int to;
        QStringList expected;
    };
    // The target is the index the step has after the move: A from 0 to 2 gives B, C, A. The length
    // itself, 3 here, is already outside, so the list comes back as it was.
    for (const Row &row : {
             Row{"first to last", 0, 2, {"B", "C", "A"}},
             Row{"last up one", 2, 1, {"A", "C", "B"}},
             Row{"to the length", 1, 3, {"A", "B", "C"}},
             Row{"below zero", 0, -1, {"A", "B", "C"}},
             // A row rebuilt after its step went moves nothing.
             Row{"stale source", 5, 0, {"A", "B", "C"}},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(titles(moveStep(steps, row.from, row.to)), row.expected);
    }
}

TEST(StudioSteps, ALaterPresetOfTheSameSlugWins)
{
    api::RecipeStepPreset first;
    first.slug = QStringLiteral("steam");
    first.name = QStringLiteral("Old");
    // A copy, so the slug is the same and the name alone tells which preset was kept.
    api::RecipeStepPreset second = first;
    second.name = QStringLiteral("New");
    const auto bySlug = presetsBySlug({first, second});
    ASSERT_EQ(bySlug.size(), 1);
    EXPECT_EQ(bySlug.value(QStringLiteral("steam")).name, QStringLiteral("New"));
}

TEST(StudioModifiers, AttachingTakesTheGroupsRulesAndOffersEveryOption)
{
    const AttachDraft draft = attachFromGroup(group("g1"));
    EXPECT_EQ(draft.groupId, QStringLiteral("g1"));
    EXPECT_EQ(draft.min, 1);
    EXPECT_EQ(draft.max, 2);
    EXPECT_TRUE(draft.isRequired);
    EXPECT_EQ(draft.legacyAddonType, QStringLiteral("milk_type"));
    // No list at all stands for every option; a list of three ids would be a different state.
    EXPECT_FALSE(draft.includedOptionIds.has_value());
    // An assertion that stops the test, since the lines below index into the list. Three means
    // that inactive o2 came along.
    ASSERT_EQ(draft.groupOptions.size(), 3);
    // Option 1 is checked because its price, 100, is not zero: a price lost on the way would show.
    EXPECT_EQ(draft.groupOptions[1].optionPrice, api::Piastres(100));
    EXPECT_TRUE(draft.groupOptions[1].optionRecipe.isEmpty());
    EXPECT_FALSE(draft.groupOptions[1].costPiastres.has_value());
}

TEST(StudioModifiers, TogglingOptionsKeepsGroupOrderAndFullMeansEvery)
{
    // Toggling returns a new draft and leaves its argument alone, so the steps chain: unset, then
    // o0 and o2, then o2.
    const AttachDraft all = attachFromGroup(group("g1"));
    const AttachDraft without1 = toggleAttachOption(all, QStringLiteral("o1"));
    EXPECT_EQ(without1.includedOptionIds, QStringList({"o0", "o2"}));
    const AttachDraft without01 = toggleAttachOption(without1, QStringLiteral("o0"));
    EXPECT_EQ(without01.includedOptionIds, QStringList({"o2"}));
    // Ticked back in, an option goes last.
    EXPECT_EQ(toggleAttachOption(without01, QStringLiteral("o1")).includedOptionIds,
              QStringList({"o2", "o1"}));
    // Ticking o1 back in makes the list complete again, so it turns back into unset instead of
    // staying a list of three.
    EXPECT_FALSE(toggleAttachOption(without1, QStringLiteral("o1")).includedOptionIds.has_value());
    // None offered is an empty list, not every option.
    const AttachDraft none = toggleAttachOption(without01, QStringLiteral("o2"));
    // Must hold before the next line looks into the optional.
    ASSERT_TRUE(none.includedOptionIds.has_value());
    EXPECT_TRUE(none.includedOptionIds->isEmpty());
}

TEST(StudioModifiers, CandidatesLeaveOutInactiveItemOptionAndAttachedGroups)
{
    // Three of the groups are left out for one reason each: not active, flagged as item options,
    // already attached. The group with no flag stays in, so just an explicit true excludes.
    const QList<api::GroupOut> groups{group("active"), group("inactive", false),
                                      group("itemOptions", true, true), group("attached"),
                                      group("unflagged", true, std::nullopt)};
    // Built from a second group with the same id, so the match is by id and not by object.
    const QList<AttachDraft> attachments{attachFromGroup(group("attached"))};
    QStringList ids;
    for (const api::GroupOut &candidate : attachCandidates(groups, attachments))
        ids << candidate.id;
    EXPECT_EQ(ids, QStringList({"active", "unflagged"}));
}

TEST(StudioModifiers, CountDigits)
{
    // An empty field is no count, which differs from a typed 0. Leading zeros do not matter: 007
    // is 7.
    EXPECT_EQ(countOf(QString()), std::nullopt);
    EXPECT_EQ(countOf(QStringLiteral("007")), 7);
    EXPECT_EQ(countOf(QStringLiteral("0")), 0);
    // Too many digits for a 64-bit integer: the result is 0, not nullopt.
    EXPECT_EQ(countOf(QStringLiteral("99999999999999999999999")), 0);
}

} // namespace
} // namespace velto::menu
