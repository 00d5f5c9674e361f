// The branch setup page over a stand-in editor whose draft the test makes dirty: the pick-branch
// state, following the scope's branch, and the leave question before unsaved edits are dropped,
// by a branch switch (refused: the scope's branch comes back, asked once) or by leaving the page.
#include "admin/builder/builder_page.h"

#include "builder_harness.h"

#include "kit/display.h"
#include "pages/form_page.h"
#include "shell/services.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_page_tests {

using builder_testing::BuilderHarness;
using pages::testing::settle;

// The editor as the page sees it: a form page of its branch holding edits beside its form.
class FakeBuilder final : public pages::FormPage
{
public:
    FakeBuilder(platform::ProviderContainer &container, QString id)
        : FormPage(
            container, state::FormSpec{},
            [] {
                pages::FormHostSpec host;
                host.name = QStringLiteral("fake-builder");
                return host;
            }(),
            [] {
                pages::FormPageSpec page;
                page.bar = false;
                page.leaveTitleKey = QStringLiteral("builder.leaveTitle");
                page.leaveBodyKey = QStringLiteral("builder.leaveBody");
                return page;
            }())
        , branch(std::move(id))
    {}

    QString branch;
    bool edited = false;
    void edit()
    {
        edited = true;
        stateChanged();
    }

protected:
    [[nodiscard]] bool editsToLose() const override { return edited; }
    void discarded() override { edited = false; }
};

struct PageHarness : BuilderHarness
{
    BranchSetupPage *page = nullptr;
    int made = 0;

    explicit PageHarness(std::optional<QString> branch = mock::SeedIds::heliopolis())
        : BuilderHarness(std::move(branch))
    {
        startLive();
        window.setProperty(shell::kPageKeyProperty, QStringLiteral("/branch-setup"));
        page = new BranchSetupPage(*container,
                                   [this](const QString &id, QWidget *parent) -> pages::FormPage * {
                                       ++made;
                                       auto *builder = new FakeBuilder(*container, id);
                                       builder->setParent(parent);
                                       return builder;
                                   });
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] FakeBuilder *builder() const
    {
        return static_cast<FakeBuilder *>(page->builder());
    }
    void edit() const { builder()->edit(); }
};

const QString kBranchB = QStringLiteral("b-other");

TEST(BranchSetupPage, WithoutABranchAsksToPickOneAndFollowsThePicker)
{
    PageHarness h(std::nullopt);
    auto *pick = h.page->findChild<kit::DashEmptyState *>(QStringLiteral("bb-pick-branch"));
    ASSERT_NE(pick, nullptr);
    QStringList texts;
    for (QLabel *label : pick->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(h.t()(QStringLiteral("builder.pickBranch"))))
        << texts.join('|').toStdString();
    EXPECT_EQ(h.builder(), nullptr);

    h.setBranch(mock::SeedIds::heliopolis());
    ASSERT_NE(h.builder(), nullptr);
    EXPECT_EQ(h.builder()->branch, mock::SeedIds::heliopolis());
    EXPECT_EQ(h.page->findChild<kit::DashEmptyState *>(QStringLiteral("bb-pick-branch")), nullptr);
}

TEST(BranchSetupPage, ACleanDraftSwitchesBranchWithoutAsking)
{
    PageHarness h;
    h.setBranch(kBranchB);
    EXPECT_EQ(h.confirmation(), nullptr);
    EXPECT_EQ(h.builder()->branch, kBranchB);
    EXPECT_EQ(h.made, 2);
    // Back to no branch: the pick state again.
    h.setBranch(std::nullopt);
    EXPECT_NE(h.page->findChild<kit::DashEmptyState *>(QStringLiteral("bb-pick-branch")), nullptr);
}

TEST(BranchSetupPage, ARefusedSwitchPutsTheScopesBranchBackAndKeepsTheEdits)
{
    PageHarness h;
    FakeBuilder *before = h.builder();
    h.edit();
    h.setBranch(kBranchB);
    ASSERT_NE(h.confirmation(), nullptr);
    h.answer(false);
    // The scope shows the branch whose edits remain, the same editor stays, and putting the
    // branch back asked nothing more.
    EXPECT_EQ(h.scopeBranch(), mock::SeedIds::heliopolis());
    EXPECT_EQ(h.builder(), before);
    EXPECT_TRUE(h.page->dirty());
    EXPECT_EQ(h.confirmation(), nullptr);
    EXPECT_EQ(h.made, 1);
}

TEST(BranchSetupPage, AConfirmedSwitchShowsTheOtherBranchWithACleanDraft)
{
    PageHarness h;
    h.edit();
    h.setBranch(kBranchB);
    h.answer(true);
    EXPECT_EQ(h.scopeBranch(), kBranchB);
    ASSERT_NE(h.builder(), nullptr);
    EXPECT_EQ(h.builder()->branch, kBranchB);
    EXPECT_FALSE(h.page->dirty());
    EXPECT_EQ(h.confirmation(), nullptr);
}

TEST(BranchSetupPage, ASecondSwitchWhileAskingIsLeftToTheOpenQuestion)
{
    PageHarness h;
    h.edit();
    h.setBranch(kBranchB);
    h.setBranch(QStringLiteral("b-third"));
    EXPECT_EQ(h.window.findChildren<kit::DashConfirmDialog *>().size(), 1);
    h.answer(false);
    EXPECT_EQ(h.scopeBranch(), mock::SeedIds::heliopolis());
    EXPECT_EQ(h.made, 1);
}

// Confirmed, the open question leaves for what the scope holds by then: the branch chosen last,
// or the pick-a-branch state when the scope was left without one.
TEST(BranchSetupPage, AConfirmedQuestionShowsTheScopesBranchAsItStandsThen)
{
    const struct
    {
        const char *name;
        std::optional<QString> second;
    } rows[] = {{"another branch", QStringLiteral("b-third")}, {"no branch", std::nullopt}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PageHarness h;
        h.edit();
        h.setBranch(kBranchB);
        h.setBranch(row.second);
        h.answer(true);
        EXPECT_EQ(h.scopeBranch(), row.second);
        EXPECT_EQ(h.page->shownBranch(), row.second);
        EXPECT_FALSE(h.page->dirty());
        EXPECT_EQ(h.page->findChild<kit::DashEmptyState *>(QStringLiteral("bb-pick-branch"))
                      != nullptr,
                  !row.second.has_value());
        if (row.second) {
            ASSERT_NE(h.builder(), nullptr);
            EXPECT_EQ(h.builder()->branch, *row.second);
        }
    }
}

TEST(BranchSetupPage, LeavingWithEditsAsksAndWithoutLeavesAtOnce)
{
    PageHarness h;
    EXPECT_EQ(h.leave(std::nullopt), std::optional(true));
    h.edit();
    EXPECT_EQ(h.leave(false), std::optional(false));
    EXPECT_EQ(h.leave(true), std::optional(true));
}

} // namespace builder_page_tests
} // namespace velto::admin
