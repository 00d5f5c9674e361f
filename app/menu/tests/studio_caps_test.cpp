// The studio's list sections past the kit's row cap: the first rows have widgets, the rest are
// told in one line, and an edit of a shown row hands back every row, those not drawn too.
#include "menu/studio_modifiers.h"
#include "menu/studio_preview.h"
#include "menu/studio_sections.h"
#include "menu/studio_steps.h"
#include "menu/tests/studio_harness.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/press.h"
#include "kit/more_row.h"
#include "platform/widgets/turn_clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <chrono>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

// Has to stay above the kit's cap, or no row would be left out and the line looked for would not
// exist.
constexpr int kRows = 60;
constexpr qsizetype kShown = kit::kDashRowsShownAtMost;

// The line under the cut list names the rows left out.
void expectMoreLine(QWidget *section, const char *name, int hidden)
{
    // The search goes through all descendants of the given widget, so passing a single card limits
    // it to that card's own line.
    auto *more = section->findChild<kit::DashMoreRow *>(QString::fromLatin1(name));
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(more) << name;
    // Looks for the number alone, so the wording around it may change. With a cap of 50, say, 60
    // rows would need a text containing 10.
    EXPECT_TRUE(more->text().contains(QString::number(hidden))) << more->text().toStdString();
}

TEST(StudioCaps, TheItemsOwnOptionsPastTheCapAreToldAndKept)
{
    StudioHarness h;
    StudioOptionsSection section(*h.container);
    QList<OptionRow> handed;
    section.setOnChanged([&handed](QList<OptionRow> rows) { handed = std::move(rows); });
    QList<OptionRow> rows;
    for (int i = 0; i < kRows; ++i) {
        OptionRow row;
        row.name = QStringLiteral("Option %1").arg(i);
        row.price = QStringLiteral("5");
        rows << row;
    }
    section.setRows(rows);
    ASSERT_EQ(section.rowWidgets().size(), kShown);
    expectMoreLine(&section, "studio-options-more", kRows - int(kShown));
    // Edits the first drawn row, which makes the section report its rows through the callback.
    section.rowWidgets().front().name->lineEdit()->insert(QStringLiteral("!"));
    ASSERT_EQ(handed.size(), kRows);
    // The last of the 60 has no widget, so its name can only come from the rows the section holds
    // itself.
    EXPECT_EQ(handed.back().name, QStringLiteral("Option 59"));
    // Under the cap again: no line tells of more.
    section.setRows(rows.first(3));
    EXPECT_EQ(section.rowWidgets().size(), 3);
    EXPECT_FALSE(section.findChild<kit::DashMoreRow *>(QStringLiteral("studio-options-more")));
}

TEST(StudioCaps, StepsPastTheCapAreToldAndKeptThroughARemoval)
{
    StudioHarness h;
    StudioStepsSection section(*h.container);
    QList<StepDraft> handed;
    section.setOnChanged([&handed](QList<StepDraft> steps) { handed = std::move(steps); });
    QList<StepDraft> steps;
    for (int i = 0; i < kRows; ++i) {
        StepDraft step;
        step.kind = QStringLiteral("custom");
        step.title = QStringLiteral("Step %1").arg(i);
        steps << step;
    }
    section.setSteps(steps);
    ASSERT_EQ(section.cards().size(), kShown);
    expectMoreLine(&section, "studio-steps-more", kRows - int(kShown));
    ASSERT_TRUE(section.cards().front().remove);
    section.cards().front().remove->activate();
    // One step fewer than was set: the removal takes out the first and keeps those that were never
    // drawn.
    ASSERT_EQ(handed.size(), kRows - 1);
    EXPECT_EQ(handed.front().title, QStringLiteral("Step 1"));
    EXPECT_EQ(handed.back().title, QStringLiteral("Step 59"));
    // The number of cards stays at the cap because a step left out so far moves up into the free
    // place.
    EXPECT_EQ(section.cards().size(), kShown);
    // One row is gone and as many are shown, so the count of hidden ones drops by one.
    expectMoreLine(&section, "studio-steps-more", kRows - 1 - int(kShown));
}

// The cap applies at two levels here, to the groups in the section and to the option chips within
// a card, and each level has its own line for the rest.
TEST(StudioCaps, AttachedGroupsAndTheirOptionsPastTheCapAreToldAndKept)
{
    StudioHarness h;
    StudioModifiersSection section(*h.container, h.navigator);
    QList<AttachDraft> handed;
    section.setOnChanged([&handed](QList<AttachDraft> drafts) { handed = std::move(drafts); });
    QList<AttachDraft> drafts;
    for (int g = 0; g < kRows; ++g) {
        AttachDraft draft;
        draft.groupId = QStringLiteral("group-%1").arg(g);
        draft.groupName = QStringLiteral("Group %1").arg(g);
        draft.selectionType = QStringLiteral("multi");
        // The first group has more options than chips are drawn.
        for (int o = 0; o < (g == 0 ? kRows : 2); ++o)
            draft.groupOptions << AttachOption{QStringLiteral("option-%1").arg(o),
                                               QStringLiteral("Option %1").arg(o),
                                               api::Piastres(0),
                                               {},
                                               std::nullopt,
                                               false};
        drafts << draft;
    }
    section.setAttachments(drafts);
    ASSERT_EQ(section.cards().size(), kShown);
    expectMoreLine(&section, "studio-groups-more", kRows - int(kShown));
    EXPECT_EQ(section.cards().front().chips.size(), kShown);
    // Searched from the first card, whose group is the one with 60 options; the others have two
    // each.
    expectMoreLine(section.cards().front().card, "studio-group-chips-more", kRows - int(kShown));
    // Holding back a shown option keeps every group and every option of the first.
    auto *chip = section.cards().front().chips.value(QStringLiteral("option-0"));
    // value() gives a null pointer for a key with no chip, so this has to hold before the chip is
    // used.
    ASSERT_TRUE(chip);
    chip->activate();
    ASSERT_EQ(handed.size(), kRows);
    EXPECT_EQ(handed.back().groupId, QStringLiteral("group-59"));
    // The draft was set without a list of included options. Holding one back makes the section
    // write that list out.
    ASSERT_TRUE(handed.front().includedOptionIds.has_value());
    // The 59 ids left include options without a chip, so the list is built from the whole group
    // and not from what is drawn.
    EXPECT_EQ(handed.front().includedOptionIds->size(), kRows - 1);
    EXPECT_FALSE(handed.front().includedOptionIds->contains(QStringLiteral("option-0")));
}

TEST(StudioCaps, ThePreviewsChipsPastTheCapAreTold)
{
    StudioHarness h;
    api::StudioAggregate studio = h.stored();
    // Drops the stored item's own options so that the chips counted below come from the 60 added
    // here.
    studio.options.clear();
    for (int i = 0; i < kRows; ++i) {
        api::ItemOptionOut option;
        option.id = QStringLiteral("own-%1").arg(i);
        option.name = QStringLiteral("Own %1").arg(i);
        option.isActive = true;
        studio.options << option;
    }
    StudioPreviewPanel panel(*h.container, studio);
    int chips = 0;
    for (QWidget *widget : panel.rowsBox()->findChildren<QWidget *>())
        chips += widget->objectName().startsWith(QStringLiteral("preview-own-")) ? 1 : 0;
    EXPECT_EQ(chips, kShown);
    expectMoreLine(panel.rowsBox(), "preview-chips-more", kRows - int(kShown));
}

// Under a run the app's turn clock reads as long, a section's rows come a few a turn: an edit
// meanwhile hands back every row, and the rows still to come show what it holds once made.
TEST(StudioCaps, InABusyRunOptionsAndGroupsComeOverTurns)
{
    using namespace std::chrono_literals;
    StudioHarness h;
    // Few enough that the cap plays no part, provided the cap is at least seven: rows missing at
    // first are then due to the turn clock alone.
    constexpr int kFew = 6;
    std::chrono::nanoseconds now{0};
    // Each reading moves the time on by 3 ms, so a turn seems long after a few readings, without
    // sleeping and whatever the speed of the machine.
    platform::widgets::TurnClock::start([&now] { return now += 3ms; });
    // Stops the clock on every way out, a failed ASSERT included. Being declared after now, the
    // guard runs before now is gone, which the clock's function refers to.
    const auto stopClock = qScopeGuard([] { platform::widgets::TurnClock::stop(); });

    StudioOptionsSection options(*h.container);
    QList<OptionRow> handed;
    options.setOnChanged([&handed](QList<OptionRow> rows) { handed = std::move(rows); });
    QList<OptionRow> rows;
    for (int i = 0; i < kFew; ++i) {
        OptionRow row;
        row.name = QStringLiteral("Option %1").arg(i);
        row.price = QStringLiteral("5");
        rows << row;
    }
    options.setRows(rows);
    ASSERT_FALSE(options.rowWidgets().isEmpty());
    // Some rows are made within setRows itself and the rest wait for later turns, so the edit
    // below falls in the middle of the build.
    ASSERT_LT(options.rowWidgets().size(), kFew);
    options.rowWidgets().front().name->lineEdit()->insert(QStringLiteral("!"));
    // All six come back although some have no widget yet.
    ASSERT_EQ(handed.size(), kFew);
    // The page hands the edit back, as it does with every edit.
    options.setRows(handed);
    ASSERT_TRUE(testing::until([&] { return options.built(); }));
    ASSERT_EQ(options.rowWidgets().size(), kFew);
    EXPECT_EQ(options.rowWidgets().back().name->text(), QStringLiteral("Option 5"));
    // An added row takes the focus once it is made, after the rows before it.
    options.show();
    options.activateWindow();
    options.addButton()->activate();
    // The new row is the seventh and is made over turns too, so its widget is looked for once the
    // build is done.
    ASSERT_TRUE(testing::until([&] { return options.built(); }));
    ASSERT_EQ(options.rowWidgets().size(), kFew + 1);
    EXPECT_TRUE(options.rowWidgets().back().name->focused());

    StudioModifiersSection groups(*h.container, h.navigator);
    QList<AttachDraft> drafts;
    for (int g = 0; g < kFew; ++g) {
        AttachDraft draft;
        draft.groupId = QStringLiteral("group-%1").arg(g);
        draft.groupName = QStringLiteral("Group %1").arg(g);
        draft.selectionType = QStringLiteral("multi");
        // Gives each group a different number, so that a card filled from the wrong draft would
        // show.
        draft.min = g;
        drafts << draft;
    }
    groups.setAttachments(drafts);
    ASSERT_FALSE(groups.cards().isEmpty());
    ASSERT_LT(groups.cards().size(), kFew);
    ASSERT_TRUE(testing::until([&] { return groups.built(); }));
    ASSERT_EQ(groups.cards().size(), kFew);
    // The last card was made in a later turn and still shows the minimum of its own draft, 5 for
    // group 5.
    EXPECT_EQ(groups.cards().back().min->text(), QStringLiteral("5"));
}

} // namespace
} // namespace velto::menu
