// The review dialog: which rows show for a save, the routing change, the only-moved line, the
// busy sections that hold the save back, and the buttons while a save is in flight.
#include "admin/builder/builder_review.h"

#include "builder_harness.h"

#include "kit/overlays.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_review_tests {

using builder_testing::BuilderHarness;

struct ReviewHarness : BuilderHarness
{
    int saves = 0;
    ReviewHarness() { startLive(); }
    ReviewDialog *open(ReviewContent content)
    {
        auto *dialog = new ReviewDialog(std::move(content), t(), nullptr, [this] { ++saves; });
        window.setCentralWidget(dialog);
        window.show();
        pages::testing::settle();
        return dialog;
    }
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
    ReviewDialog *dialog = h.open(ReviewContent{});
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("bb-review-only-moved")), nullptr);
    EXPECT_TRUE(dialog->saveButton()->isActive());
}

TEST(ReviewDialog, ARoutingChangeShowsTheKitchenRowEvenWithNoPieceChanged)
{
    ReviewHarness h;
    ReviewContent content;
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
    content.busy = {QStringLiteral("Grill")};
    ReviewDialog *dialog = h.open(content);
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);
    EXPECT_FALSE(dialog->saveButton()->isActive());
    dialog->saveButton()->activate();
    EXPECT_EQ(h.saves, 0);
    // The section restored in the draft: the dialog follows and the save is offered again.
    dialog->setContent(ReviewContent{});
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
    EXPECT_FALSE(dialog->cancelButton()->isActive());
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
    ReviewDialog *later = h.open(ReviewContent{});
    EXPECT_EQ(later->findChild<kit::DashSurface *>()->subtitle(),
              h.t()(QStringLiteral("builder.review.body")));
}

} // namespace builder_review_tests
} // namespace velto::admin
