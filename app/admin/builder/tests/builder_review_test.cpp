// The review dialog: which rows show for a save, the routing change, the only-moved line, the
// busy sections that hold the save back, and the buttons while a save is in flight.
#include "admin/builder/builder_review.h"

#include "builder_harness.h"

#include "kit/overlays.h"
#include "state/branch_plan/model.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_review_tests {

using builder_testing::BuilderHarness;

// Drives the review dialog with hand-built content, then checks separately the function that
// derives such content from a saved plan and a draft. The dialog tests look rows up by object name
// and press the buttons, with a counter in the save callback to show whether a press got through.
// The last test opens no dialog: it edits copies of one small plan and compares the lists that
// reviewContent returns.
struct ReviewHarness : BuilderHarness
{
    int saves = 0;
    ReviewHarness() { startLive(); }
    // The window takes ownership of the dialog, so the returned pointer is borrowed. A second open
    // replaces the central widget and Qt deletes the old one, so an earlier dialog must not be
    // used after that.
    ReviewDialog *open(ReviewContent content)
    {
        auto *dialog = new ReviewDialog(std::move(content), t(), nullptr, [this] { ++saves; });
        window.setCentralWidget(dialog);
        window.show();
        pages::testing::settle();
        return dialog;
    }
    // A missing label gives a null string, which compares equal to an empty one. Compare with real
    // words, as the callers do, or an absent row would pass for an empty one.
    [[nodiscard]] static QString labelText(QWidget *in, const char *name)
    {
        auto *label = in->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

TEST(ReviewDialog, ListsEachKindOfChangeAndOffersTheSave)
{
    ReviewHarness h;
    ReviewContent content;
    content.added = {QStringLiteral("Till 2")};
    // Two names in one list show that they share one label, joined by a comma and a space in list
    // order.
    content.changed = {QStringLiteral("Bar"), QStringLiteral("Kitchen")};
    content.removed = {QStringLiteral("Receipt printer")};
    ReviewDialog *dialog = h.open(content);
    EXPECT_EQ(ReviewHarness::labelText(dialog, "bb-review-added"), QStringLiteral("Till 2"));
    EXPECT_EQ(ReviewHarness::labelText(dialog, "bb-review-changed"),
              QStringLiteral("Bar, Kitchen"));
    EXPECT_EQ(ReviewHarness::labelText(dialog, "bb-review-removed"),
              QStringLiteral("Receipt printer"));
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("bb-review-only-moved")), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);
    ASSERT_TRUE(dialog->saveButton()->isActive());
    dialog->saveButton()->activate();
    EXPECT_EQ(h.saves, 1);
}

TEST(ReviewDialog, OnlyMovedPiecesSayTheyOnlyMovedAndStillSave)
{
    ReviewHarness h;
    // Content with nothing filled in is a valid save: no piece was added, changed or removed and
    // the routing is the same, so moved positions are what is left to store.
    ReviewDialog *dialog = h.open(ReviewContent{});
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("bb-review-only-moved")), nullptr);
    EXPECT_TRUE(dialog->saveButton()->isActive());
}

TEST(ReviewDialog, ARoutingChangeShowsTheKitchenRowEvenWithNoPieceChanged)
{
    ReviewHarness h;
    ReviewContent content;
    // The lists stay empty here, so the routing pair alone must both bring up its own row and keep
    // the only-moved line away.
    content.routing = std::pair(QStringLiteral("Off"), QStringLiteral("Kitchen screens"));
    ReviewDialog *dialog = h.open(content);
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("bb-review-kitchen")), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("bb-review-only-moved")), nullptr);
}

TEST(ReviewDialog, ASectionStillCookingBlocksTheSaveUntilItIsBack)
{
    ReviewHarness h;
    ReviewContent content;
    content.removed = {QStringLiteral("Grill")};
    // The same name stands in both lists: removed says what the save would do, busy says why it
    // has to wait.
    content.busy = {QStringLiteral("Grill")};
    ReviewDialog *dialog = h.open(content);
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);
    EXPECT_FALSE(dialog->saveButton()->isActive());
    // Presses the inactive button on purpose. Looking inactive is not enough; the press must not
    // reach the callback either.
    dialog->saveButton()->activate();
    EXPECT_EQ(h.saves, 0);
    // The section restored in the draft: the dialog follows and the save is offered again.
    dialog->setContent(ReviewContent{});
    // There is no settle after setContent, so the busy row must already be gone from the lookup
    // when that call returns.
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);
    EXPECT_TRUE(dialog->saveButton()->isActive());
}

TEST(ReviewDialog, WhileSavingNeitherButtonTakesAPress)
{
    ReviewHarness h;
    ReviewDialog *dialog = h.open(ReviewContent{});
    dialog->setSaving(true);
    EXPECT_FALSE(dialog->saveButton()->isActive());
    EXPECT_TRUE(dialog->saveButton()->loading());
    // Cancel is held as well, so the dialog cannot be dismissed by it while the save is in flight.
    EXPECT_FALSE(dialog->cancelButton()->isActive());
    // Ending the save brings the button back with the same content, so the user can press again.
    dialog->setSaving(false);
    EXPECT_TRUE(dialog->saveButton()->isActive());
}

TEST(ReviewDialog, TheFirstSaveSaysSo)
{
    ReviewHarness h;
    ReviewContent first;
    first.firstSave = true;
    ReviewDialog *dialog = h.open(first);
    auto *surface = dialog->findChild<kit::DashSurface *>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->subtitle(), h.t()(QStringLiteral("builder.review.firstBody")));
    // This replaces the first dialog in the window, so neither it nor its surface is touched from
    // here on.
    ReviewDialog *later = h.open(ReviewContent{});
    EXPECT_EQ(later->findChild<kit::DashSurface *>()->subtitle(),
              h.t()(QStringLiteral("builder.review.body")));
}

// A small plan: a till, a receipt printer and two sections, Grill holding a screen.
state::BuilderPlan reviewFixture()
{
    state::BuilderPlan plan;
    state::BuilderDevice till;
    till.id = QStringLiteral("d1");
    till.kind = QStringLiteral("pos");
    till.name = QStringLiteral("Till 1");
    // The till and the printer point at each other: p1 here and d1 in the printer's hostDeviceId.
    // Change one id and the other must follow.
    till.receiptPrinterId = QStringLiteral("p1");
    state::BuilderDevice screen;
    screen.id = QStringLiteral("d2");
    screen.kind = QStringLiteral("kitchen");
    screen.name = QStringLiteral("Screen");
    plan.devices = {till, screen};
    state::BuilderPrinter printer;
    printer.id = QStringLiteral("p1");
    printer.role = QStringLiteral("receipt");
    printer.name = QStringLiteral("Receipts");
    printer.connection = QStringLiteral("usb");
    printer.hostDeviceId = QStringLiteral("d1");
    plan.printers = {printer};
    state::BuilderSection grill;
    grill.id = QStringLiteral("s1");
    grill.name = QStringLiteral("Grill");
    grill.isDefault = true;
    grill.screenIds = {QStringLiteral("d2")};
    state::BuilderSection cold;
    cold.id = QStringLiteral("s2");
    // Two spaces, not an empty string: the rows below expect such a name to be shown as unnamed.
    cold.name = QStringLiteral("  ");
    cold.screenIds = {QStringLiteral("d2")};
    plan.sections = {grill, cold};
    return plan;
}

// Each row edits its own copy of the saved plan and lists what the comparison should report.
// Moving Grill by 300, for instance, leaves the lists empty, because a position does not count as
// a change.
TEST(ReviewContent, NamesWhatTheSaveChangesAndWhatHoldsItBack)
{
    ReviewHarness h;
    const state::BuilderPlan saved = reviewFixture();
    struct Row
    {
        const char *name;
        std::function<void(state::BuilderPlan &)> edit;
        // Open item counts by section id. A section is expected in busy when the draft removes it
        // while it has items here.
        std::map<QString, qint64> open;
        QStringList added, changed, removed, busy;
        bool routing;
    };
    const Row rows[] = {
        {"moving only",
         [](state::BuilderPlan &p) { p.sections[0].x += 300; },
         {},
         {},
         {},
         {},
         {},
         false},
        {"renamed printer",
         [](state::BuilderPlan &p) { p.printers[0].name = QStringLiteral("Front"); },
         {},
         {},
         {QStringLiteral("Front")},
         {},
         {},
         false},
        // The removed section is named as saved; an empty name reads as unnamed.
        {"removed unnamed section, nothing cooking",
         [](state::BuilderPlan &p) { p.sections.removeAt(1); },
         {},
         {},
         {},
         {h.t()(QStringLiteral("builder.unnamed"))},
         {},
         false},
        {"removed section still cooking",
         [](state::BuilderPlan &p) {
             // Removing Grill moves the unnamed section from index 1 to 0, so the next line marks
             // that one as default. With 3 items open in s1, Grill is both removed and busy.
             p.sections.removeAt(0);
             p.sections[0].isDefault = true;
         },
         // The section left behind became the default: that is a change of it.
         {{QStringLiteral("s1"), 3}},
         {},
         {h.t()(QStringLiteral("builder.unnamed"))},
         {QStringLiteral("Grill")},
         {QStringLiteral("Grill")},
         false},
        {"added till",
         [](state::BuilderPlan &p) {
             state::BuilderDevice till = p.devices[0];
             // The new id is what makes this an added device. The copy still points at printer p1,
             // and that must not list the printer as changed.
             till.id = QStringLiteral("d9");
             till.name = QStringLiteral("Till 2");
             p.devices << till;
         },
         {},
         {QStringLiteral("Till 2")},
         {},
         {},
         {},
         false},
        {"routing moves with no piece changed",
         [](state::BuilderPlan &p) { p.tillPrintsKitchen = true; },
         {},
         {},
         {},
         {},
         {},
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row keeps one row's edit from leaking into the next.
        state::BuilderPlan draft = saved;
        row.edit(draft);
        const ReviewContent content
            = reviewContent(saved, draft, false, state::routingModeFor(saved), row.open, h.t());
        EXPECT_EQ(content.added, row.added);
        EXPECT_EQ(content.changed, row.changed);
        EXPECT_EQ(content.removed, row.removed);
        EXPECT_EQ(content.busy, row.busy);
        // Checks just whether a routing change is reported, not the words it carries.
        EXPECT_EQ(content.routing.has_value(), row.routing);
    }
}

} // namespace builder_review_tests
} // namespace velto::admin
