// The studio's choice groups against the demo service: the attached group's card with its chips,
// options held back and offered again, the counts typed as digits, attaching and detaching, the
// groups changed only by those who may edit items, and a save that replaces the
// item's set of groups.
#include "menu/data/menu_queries.h"
#include "menu/studio_modifiers.h"
#include "menu/studio_page.h"
#include "menu/tests/studio_harness.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/select.h"
#include "state/i18n/providers.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;
using testing::until;

StudioModifiersSection *modifiersOf(StudioHarness &h)
{
    return h.page->modifiersSection();
}

// An id the card has no chip for makes value() answer a null pointer, which is dereferenced here,
// so pass only ids taken from the group's own options. A chip whose selected() is unset counts as
// not offered.
bool chipOffered(const StudioModifiersSection::Card &card, const QString &optionId)
{
    return card.chips.value(optionId)->selected().value_or(false);
}

TEST(StudioModifiers, TheAttachedGroupShowsEveryOptionOfferedAndSavesHeldBackOnes)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        StudioHarness h(QStringLiteral("Caffè Latte"), language);
        StudioModifiersSection *section = modifiersOf(h);
        ASSERT_TRUE(until([&] { return !h.page->modifiers().isEmpty(); }));
        // A copy, not a reference: the page answers its list by value, and the ids in this draft
        // are compared again after the edit and after the save.
        const AttachDraft milk = h.page->modifiers().front();
        // Two options are the least that show both halves: one is held back, and the other must
        // stay included.
        ASSERT_GE(milk.groupOptions.size(), 2);
        ASSERT_EQ(section->cards().size(), h.page->modifiers().size());
        const StudioModifiersSection::Card &card = section->cards().front();
        EXPECT_EQ(card.card->objectName(), QStringLiteral("studio-group-") + milk.groupId);
        EXPECT_TRUE(section->emptyState()->isHidden());
        const QString first = milk.groupOptions[0].optionId;
        const QString second = milk.groupOptions[1].optionId;
        EXPECT_TRUE(chipOffered(card, first));
        card.chips.value(first)->activate();
        testing::settleGrids();
        // The card is read again from the section instead of through the reference taken before
        // the press, so the check holds even if the change builds the cards anew.
        EXPECT_FALSE(chipOffered(section->cards().front(), first));
        EXPECT_TRUE(h.page->modifiersDirty());
        // Once an option is held back the draft must carry an explicit list of what remains: of
        // two options A and B, holding back A leaves a list with B and without A.
        ASSERT_TRUE(h.page->modifiers().front().includedOptionIds.has_value());
        EXPECT_FALSE(h.page->modifiers().front().includedOptionIds->contains(first));
        EXPECT_TRUE(h.page->modifiers().front().includedOptionIds->contains(second));

        // Cleared so that what is looked up below was sent by this save and not by the page's
        // loading.
        h.wire->sent.clear();
        h.page->save();
        ASSERT_TRUE(until([&] { return !h.page->busy(); }));
        EXPECT_TRUE(h.wire->sent.contains(QStringLiteral("PUT /menu-items/") + h.itemId
                                          + QStringLiteral("/modifier-groups")));
        // The stored answer still lists a held-back option, with included false, so each option is
        // compared with whether it is the one pressed. Other groups are passed over because
        // nothing was changed in them.
        for (const api::ModifierGroupOut &group : h.stored().modifierGroups) {
            if (group.groupId != milk.groupId)
                continue;
            for (const api::ModifierOptionOut &option : group.options)
                EXPECT_EQ(option.included, option.id != first) << option.name.toStdString();
        }
        // Waited for on its own instead of read once, so the test does not rely on the count
        // falling in the same turn as busy().
        ASSERT_TRUE(until([&] { return h.page->dirtyCount() == 0; }));
    }
}

TEST(StudioModifiers, CountFieldsTakeDigitsAndAnEmptyMaximumMeansNoLimit)
{
    StudioHarness h;
    StudioModifiersSection *section = modifiersOf(h);
    ASSERT_TRUE(until([&] { return !section->cards().isEmpty(); }));
    // Both pointers are used to the end of the test, so typing has to leave the card's fields in
    // place instead of replacing them.
    kit::DashTextInput *min = section->cards().front().min;
    kit::DashTextInput *max = section->cards().front().max;
    StudioHarness::type(max, QStringLiteral("3"));
    EXPECT_EQ(h.page->modifiers().front().max, 3);
    // An emptied maximum leaves the draft's optional without a value, which is not the same as a
    // maximum of 0. The field stays blank and its placeholder tells the user there is no limit.
    StudioHarness::type(max, QString());
    EXPECT_FALSE(h.page->modifiers().front().max.has_value());
    EXPECT_EQ(max->text(), QString());
    EXPECT_EQ(
        max->lineEdit()->placeholderText(),
        h.container->read(state::tProvider)(QStringLiteral("menu.studio.modifiers.unlimited")));
    // With the x dropped the digits 07 are left, and they count as 7.
    StudioHarness::type(min, QStringLiteral("0x7"));
    EXPECT_EQ(h.page->modifiers().front().min, 7);
    // Leading zeros do not change the count, and the field is rewritten to show the number held:
    // 007 becomes 7.
    StudioHarness::type(min, QStringLiteral("007"));
    EXPECT_EQ(h.page->modifiers().front().min, 7);
    EXPECT_EQ(min->text(), QStringLiteral("7"));
    // Unlike the maximum, the minimum has no unset state: emptied, it falls back to 0 and the
    // field shows that 0.
    StudioHarness::type(min, QString());
    EXPECT_EQ(h.page->modifiers().front().min, 0);
    EXPECT_EQ(min->text(), QStringLiteral("0"));
    // A minimum above the maximum is left for the save's check to refuse.
    StudioHarness::type(max, QStringLiteral("1"));
    StudioHarness::type(min, QStringLiteral("2"));
    h.wire->sent.clear();
    h.page->save();
    testing::settleGrids();
    // The save stops at 2 against 1 before any write goes out, and the user gets a single error
    // toast.
    EXPECT_TRUE(h.wire->writes().isEmpty()) << h.wire->writes().join(u' ').toStdString();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
}

TEST(StudioModifiers, AttachingAndDetachingChangeTheListInOrder)
{
    StudioHarness h;
    StudioModifiersSection *section = modifiersOf(h);
    ASSERT_TRUE(until([&] { return !section->cards().isEmpty(); }));
    const int before = h.page->modifiers().size();
    // The groups the organisation has that are not attached yet.
    QList<api::GroupOut> groups;
    // The provider has no value until its answer arrives, so it is read on each turn, and the list
    // is copied out in the turn that finds it.
    ASSERT_TRUE(until([&] {
        const auto loaded
            = h.container->read(modifierGroupsProvider(GroupsKey{false, *h.scope.orgId}));
        if (loaded.value())
            groups = *loaded.value();
        return loaded.value() != nullptr;
    }));
    QString candidate;
    // The page answers its list by value: one copy, its begin and end alike.
    const QList<AttachDraft> shown = h.page->modifiers();
    for (const api::GroupOut &group : groups) {
        const bool attached = std::any_of(shown.begin(), shown.end(), [&](const AttachDraft &d) {
            return d.groupId == group.id;
        });
        // A group fit for attaching is active, is not marked as item options (an absent mark
        // counts as no) and is not on the item already.
        if (group.isActive && !group.isItemOptions.value_or(false) && !attached) {
            candidate = group.id;
            break;
        }
    }
    ASSERT_FALSE(candidate.isEmpty());
    section->attachPicker()->setValue(QVariant());
    // Called directly with the id, so the picker's list need not be opened. The new draft goes to
    // the end and has no included list, which means that none of its options is held back.
    section->attach(candidate);
    testing::settleGrids();
    ASSERT_EQ(h.page->modifiers().size(), before + 1);
    EXPECT_EQ(h.page->modifiers().back().groupId, candidate);
    EXPECT_FALSE(h.page->modifiers().back().includedOptionIds.has_value());
    EXPECT_EQ(section->cards().size(), before + 1);
    // An attached group is not offered again; an id no longer listed attaches nothing.
    section->attach(QStringLiteral("no-such-group"));
    testing::settleGrids();
    EXPECT_EQ(h.page->modifiers().size(), before + 1);
    // The first group is detached while the new one stands last, so the count and the last id
    // together show that the right one left and the order held: A, B, C becomes B, C.
    section->cards().front().detach->activate();
    testing::settleGrids();
    ASSERT_EQ(h.page->modifiers().size(), before);
    EXPECT_EQ(h.page->modifiers().back().groupId, candidate);
}

TEST(StudioModifiers, OnlyThoseWhoMayEditItemsChangeTheGroups)
{
    {
        StudioHarness h;
        StudioModifiersSection *section = modifiersOf(h);
        ASSERT_TRUE(until([&] { return !section->cards().isEmpty(); }));
        EXPECT_TRUE(section->newGroupButton()->isVisibleTo(h.page));
        // The edit button is null for those who may not edit items, so it is checked before it is
        // pressed. The route it opens carries the id of the first draft, which the first card
        // stands for.
        ASSERT_NE(section->cards().front().edit, nullptr);
        section->cards().front().edit->activate();
        ASSERT_FALSE(h.navigator->visited.empty());
        EXPECT_EQ(h.navigator->visited.back(),
                  QStringLiteral("/menu/groups?edit=") + h.page->modifiers().front().groupId);
    }
    {
        // Only the right to read is given. The edit and detach buttons are then not made at all,
        // while the chips, the switch and the count fields stay as inactive controls that still
        // show the group's rules.
        StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"),
                        QList<QString>{QStringLiteral("menu.items.read")});
        StudioModifiersSection *section = modifiersOf(h);
        ASSERT_TRUE(until([&] { return !section->cards().isEmpty(); }));
        EXPECT_FALSE(section->newGroupButton()->isVisibleTo(h.page));
        EXPECT_EQ(section->cards().front().edit, nullptr);
        // Nor may they attach, detach or change a group's rules for the item: a branch manager
        // did, and the save was refused.
        const StudioModifiersSection::Card &card = section->cards().front();
        EXPECT_EQ(card.detach, nullptr);
        // Found by its object name: the picker is still made for a reader and only hidden, so it
        // must exist and not be visible.
        auto *picker = h.page->findChild<kit::DashSelect *>(QStringLiteral("studio-attach-group"));
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isVisibleTo(h.page));
        ASSERT_FALSE(card.chips.isEmpty());
        EXPECT_FALSE(card.chips.first()->isActive());
        EXPECT_FALSE(card.required->isActive());
        EXPECT_FALSE(card.min->lineEdit()->isEnabled());
        // Looking inactive is not enough: activating the locked controls from code must leave the
        // draft unchanged too.
        card.required->activate();
        card.chips.first()->activate();
        testing::settleGrids();
        EXPECT_FALSE(h.page->modifiersDirty());
    }
}

} // namespace
} // namespace velto::menu
