// The builder against the demo service, with the Heliopolis plan (saved twice): loading, a save
// with its version and the answer to a save another user's save overtook, loading an older
// version, the leave guard refusing a branch switch with unsaved edits, adding pieces, the
// shortcuts and the inspector's set-up code; in English and Arabic.
#include "admin/builder/builder_editor.h"

#include "admin/builder/builder_page.h"
#include "admin/builder/builder_review.h"
#include "admin/builder/builder_toolbar.h"
#include "admin/builder/canvas/builder_canvas.h"
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/setup_code.h"
#include "admin/data/plan_queries.h"
#include "design/tokens/spacing.h"
#include "kit/foundation/popover.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"

#include "editor_harness.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "mock/branch_plan.h"
#include "shell/services.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/wire.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <QLabel>
#include <QLineEdit>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_editor_tests {

using builder_testing::BuilderHarness;
using builder_testing::EditorHarness;
using pages::testing::settle;

// The builder opens locked: the cards are there, nothing is dirty, and the toolbar stays hidden
// until the lock button turns editing on.
TEST(BranchBuilder, ShowsTheSavedPlanLockedWithItsCards)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(builder->view(), nullptr);
    EXPECT_FALSE(builder->editing());
    EXPECT_FALSE(builder->draft().dirty());
    const state::PlanPtr plan = builder->plan();
    EXPECT_EQ(plan->devices.size(), 2);
    EXPECT_EQ(plan->printers.size(), 3);
    EXPECT_EQ(plan->sections.size(), 2);
    // Each piece of the plan has one card: 2 devices, 3 printers and 2 sections make 7.
    EXPECT_EQ(builder->canvas()->scene().pieces->size(), 7U);
    EXPECT_FALSE(builder->toolbar()->isVisible());
    // Editing brings the toolbar.
    h.find<kit::DashButton>(QStringLiteral("bb-lock"))->activate();
    settle();
    EXPECT_TRUE(builder->editing());
    EXPECT_TRUE(builder->toolbar()->isVisible());
}

// Follows one save from the edit through the review to the answer. The request carries the version
// the draft began from, and the answer becomes the new base: the draft is clean, the review is
// gone and the version has moved on by one.
TEST(BranchBuilder, ASaveSendsTheVersionItStartedFromAndAdoptsTheAnswer)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    // Taken before the save, since the answer replaces the view and its version with it.
    const qint64 version = builder->view()->version;
    h.renameSection(QStringLiteral("Grill"));
    ASSERT_TRUE(builder->draft().dirty());
    // The page's own dirty state follows the draft's, and the leave guard depends on that.
    EXPECT_TRUE(h.page->dirty());
    builder->openReview();
    settle();
    ASSERT_NE(builder->review(), nullptr);
    // A renamed section is listed under its new name, and nothing else is counted as changed.
    EXPECT_EQ(builder->review()->content().changed, QStringList{QStringLiteral("Grill")});
    builder->review()->saveButton()->activate();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/branch-plan"));
    ASSERT_EQ(puts.size(), 1U);
    // The search runs on the raw body text, so it relies on compact JSON with no space after the
    // colon.
    EXPECT_NE(pages::testing::bodyOf(puts.front())
                  .find("\"expected_version\":" + std::to_string(version)),
              std::string::npos);
    EXPECT_FALSE(builder->draft().dirty());
    EXPECT_FALSE(h.page->dirty());
    EXPECT_EQ(builder->review(), nullptr);
    EXPECT_EQ(builder->view()->version, version + 1);
    // The history does not reach back across a save: what came before it can no longer be undone
    // from here.
    EXPECT_FALSE(builder->draft().canUndo());
}

// The order matters: the local rename comes first, so the draft starts from the version that the
// other save then replaces. The builder's save therefore names an expected version that is no
// longer the current one.
TEST(BranchBuilder, ASaveOvertakenByAnotherUsersSaveOffersTheirVersion)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    h.renameSection(QStringLiteral("Mine"));
    h.saveElsewhere();
    builder->openReview();
    settle();
    builder->review()->saveButton()->activate();
    settle();
    // The review closed, the edits kept, a 12 s error toast with the reload action.
    EXPECT_EQ(builder->review(), nullptr);
    EXPECT_TRUE(builder->draft().dirty());
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Mine"));
    // The saving state must be released after the refusal, or the builder would stay busy with a
    // save that is over.
    EXPECT_FALSE(builder->savingPlan());
    const auto toasts = h.toasts();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts.front()->kind, kit::DashToastKind::Error);
    EXPECT_EQ(toasts.front()->actionLabel, h.t()(QStringLiteral("builder.reloadTheirs")));
    ASSERT_TRUE(toasts.front()->timer);
    EXPECT_EQ(toasts.front()->timer->interval(), 12000);
    // The toast's action is called directly, without a click. It drops the local edits and takes
    // the plan the other save left, whose first section is called "Their grill".
    toasts.front()->onAction();
    settle();
    EXPECT_FALSE(builder->draft().dirty());
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Their grill"));
}

// An older version is put into the draft like any other edit: nothing is saved, the draft turns
// dirty, and one undo brings back the plan shown before.
TEST(BranchBuilder, AnOlderVersionLoadsAsOneUndoableStepInEditMode)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    // A client of the test's own on the harness's transport, so the list comes from the same demo
    // service without going through the builder's menu.
    api::DashboardApi api(h.transport);
    const QList<api::PlanVersionView> versions
        = platform::testing::runTask(api.branchPlan().listVersions(*h.scope.branchId));
    // Any version but the shown one will do; as the plan was saved twice, there is one to find.
    const auto older = std::find_if(versions.begin(), versions.end(), [&](const auto &v) {
        return v.version != builder->view()->version;
    });
    ASSERT_NE(older, versions.end());
    const state::PlanPtr before = builder->plan();
    // The builder is still locked here; loading a version turns editing on by itself.
    builder->loadVersion(*older);
    settle();
    EXPECT_TRUE(builder->editing());
    // The earlier plan has only the counter.
    EXPECT_EQ(builder->plan()->devices.size(), 1);
    EXPECT_TRUE(builder->draft().dirty());
    builder->draft().undo();
    settle();
    // Compares plan pointers: the undo returns to the same object, not to a rebuilt equal.
    EXPECT_EQ(builder->plan(), before);
}

// Switching the branch would replace the plan under the unsaved edits, so the switch waits for the
// answer to a question. Refusing it must leave the scope, the builder and the draft as they were.
TEST(BranchBuilder, TheLeaveGuardRefusingABranchSwitchKeepsTheEditsAndTheBranch)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    h.renameSection(QStringLiteral("Mine"));
    h.setBranch(mock::SeedIds::zamalek());
    ASSERT_NE(h.confirmation(), nullptr);
    h.answer(false);
    EXPECT_EQ(h.scopeBranch(), mock::SeedIds::heliopolis());
    // The same widget as before: a refused switch does not rebuild the builder, which would lose
    // the draft with it.
    EXPECT_EQ(h.builder(), builder);
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Mine"));
    EXPECT_EQ(h.confirmation(), nullptr);
}

// The builder is a form page with no bar of its own (its header saves): leaving the page with
// edits asks the builder's question, staying keeps them, leaving drops them; its header's
// discard is the page's discard, after which leaving asks nothing.
TEST(BranchBuilder, LeavingWithPlanEditsAsksTheBuildersQuestionAndDroppingThemLeaves)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    EXPECT_EQ(builder->saveBar(), nullptr);
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("dash-save-bar")), nullptr);
    // leave() gives true when the page may go and nothing while a question still waits. With no
    // edits there is no question, so it is true at once even though no answer was passed in.
    EXPECT_EQ(h.leave(std::nullopt), std::optional(true));

    h.renameSection(QStringLiteral("Mine"));
    EXPECT_TRUE(h.page->dirty());
    // Asked, not answered yet.
    EXPECT_EQ(h.leave(std::nullopt), std::nullopt);
    ASSERT_NE(h.confirmation(), nullptr);
    // The texts of all the dialog's labels are gathered, so the title is found wherever the dialog
    // lays it out, and a failure prints what was there instead.
    QStringList texts;
    for (const QLabel *label : h.confirmation()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(h.t()(QStringLiteral("builder.leaveTitle"))))
        << texts.join('|').toStdString();
    // The way out is the builder's own word, in the danger tone.
    auto *leaving = static_cast<kit::DashButton *>(h.confirmation()->confirmButton());
    EXPECT_EQ(leaving->label(), h.t()(QStringLiteral("builder.leave")));
    EXPECT_EQ(leaving->variant(), kit::DashButtonVariant::Destructive);
    h.answer(false);
    // Staying closes the question but changes nothing, so the next attempt to leave has to ask
    // again.
    EXPECT_TRUE(h.page->dirty());
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Mine"));

    // This time the question is answered with yes. The edits are dropped as part of leaving, and
    // the first section has its earlier name again.
    EXPECT_EQ(h.leave(true), std::optional(true));
    EXPECT_FALSE(builder->draft().dirty());
    EXPECT_FALSE(h.page->dirty());
    EXPECT_NE(builder->plan()->sections.front().name, QStringLiteral("Mine"));

    h.renameSection(QStringLiteral("Again"));
    // The header's button clears the page's dirty state as well as the draft's; otherwise the next
    // leave would still ask.
    h.find<kit::DashButton>(QStringLiteral("bb-discard"))->activate();
    settle();
    EXPECT_FALSE(builder->draft().dirty());
    EXPECT_EQ(h.leave(std::nullopt), std::optional(true));
    EXPECT_EQ(h.confirmation(), nullptr);
}

TEST(BranchBuilder, AddedPiecesAreNumberedByKindAndSelected)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    // The number in a new piece's name comes from the pieces of its own role. With one receipt
    // printer in the plan the new one is number 2, however many kitchen printers there are.
    const qsizetype receipts = std::count_if(
        builder->plan()->printers.begin(), builder->plan()->printers.end(),
        [](const auto &printer) { return printer.role == QLatin1String("receipt"); });
    builder->addPrinter(QStringLiteral("receipt"));
    settle();
    // A reference into the current plan, so it is used only before the undo below takes that plan
    // away.
    const state::BuilderPrinter &added = builder->plan()->printers.back();
    EXPECT_EQ(added.name, h.t()(QStringLiteral("builder.kind.receiptPrinter")) + QLatin1Char(' ')
                              + QString::number(receipts + 1));
    EXPECT_EQ(added.port, 9100);
    // The selection is replaced, not extended: the new printer is its one member.
    EXPECT_EQ(builder->selection(),
              QSet<QString>{state::pieceKey(state::PieceKind::Printer, added.id)});
    // One undo takes it away again.
    builder->draft().undo();
    settle();
    EXPECT_EQ(builder->plan()->printers.size(), 3);
}

// The same key is sent twice with only the focus changed. handleKey returns false when it leaves a
// key alone, so a Delete typed in a field edits the text and not the plan.
TEST(BranchBuilder, ShortcutsAreIgnoredWhileAnInspectorFieldHasTheFocus)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    // Copied, because its id is still needed once the section is gone from the plan.
    const state::BuilderSection section = builder->plan()->sections.front();
    builder->select(state::PieceRef{state::PieceKind::Section, section.id});
    settle();
    auto *name = builder->inspector()->findChild<CommitField *>(QStringLiteral("bb-name"));
    ASSERT_NE(name, nullptr);
    name->input()->focusEditor();
    // Focus moves through the event loop, so it needs a few turns before the key is tried.
    settle(5);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(builder->handleKey(&del));
    EXPECT_NE(builder->plan()->section(section.id), nullptr);
    // With the builder focused, Delete removes the selected section.
    builder->setFocus();
    settle(5);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(builder->handleKey(&again));
    EXPECT_EQ(builder->plan()->section(section.id), nullptr);
}

// Selecting a slot brings up its inspector, where the code control is named after the slot's id.
// Pressing its button asks the service, and the answer arrives on a later turn.
TEST(BranchBuilder, ASavedSlotGetsASetUpCodeFromTheInspector)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    const QString slot = mock::BranchPlanSeed::slotId(u"counter");
    builder->select(state::PieceRef{state::PieceKind::Device, slot});
    settle();
    auto *code = builder->inspector()->findChild<SetupCode *>(QStringLiteral("bb-code-") + slot);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(code->button(), nullptr);
    code->button()->activate();
    settle();
    // Checked before it is read below; the optional stays empty until the service has answered.
    ASSERT_TRUE(code->code().has_value());
    // The code has to be for the slot that was selected, not merely for some slot of the branch.
    EXPECT_EQ(code->code()->slotId, slot);
}

TEST(BranchBuilder, APlanWithoutPiecesOffersTheSetupsAndUndoBringsThemBack)
{
    // A branch whose plan was never saved and holds nothing yet.
    EditorHarness h(QStringLiteral("en"), mock::SeedIds::heliopolis(), [](api::ApiResponse answer) {
        // Only the plan and its saved flag are replaced; the devices and the rest of the answer
        // stay as the service sent them.
        boost::json::object view = boost::json::parse(answer.body.toStdString()).as_object();
        view["plan"] = boost::json::object{};
        view["saved"] = false;
        answer.body = QByteArray::fromStdString(boost::json::serialize(view));
        return answer;
    });
    BranchBuilder *builder = h.builder();
    // An empty plan is a loaded plan: there is a view, and it must not be taken for a failed load.
    ASSERT_NE(builder->view(), nullptr);
    ASSERT_TRUE(builder->plan()->isEmpty());
    builder->setEditing(true);
    settle();
    // The picker, even in edit mode: no toolbar, no history until a first save.
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-setup-picker")), nullptr);
    EXPECT_FALSE(builder->toolbar()->isVisible());
    EXPECT_FALSE(h.find<kit::DashButton>(QStringLiteral("bb-history"))->isActive());
    // Editing is switched off again so that the check after the pick proves something: choosing a
    // setup has to turn it on by itself.
    builder->setEditing(false);
    auto *card = h.find<kit::DashPressable>(QStringLiteral("bb-setup-tillPrinter"));
    ASSERT_NE(card, nullptr);
    card->activate();
    settle();
    EXPECT_TRUE(builder->editing());
    EXPECT_FALSE(builder->plan()->isEmpty());
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-setup-picker")), nullptr);
    EXPECT_TRUE(builder->toolbar()->isVisible());
    // The setup went in as one edit, so one undo empties the plan, and the picker depends on the
    // plan being empty, not on a first visit.
    builder->draft().undo();
    settle();
    EXPECT_TRUE(builder->plan()->isEmpty());
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-setup-picker")), nullptr);
}

// The history menu has a row for each version, named by its number. The current one is marked and
// cannot be picked; picking another loads it into the draft in edit mode.
TEST(BranchBuilder, TheVersionsListMarksTheCurrentOneAndPicksAnother)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    const qint64 current = builder->view()->version;
    auto *history = h.find<kit::DashButton>(QStringLiteral("bb-history"));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->isActive());
    history->activate();
    settle();
    auto *menu = h.find<QWidget>(QStringLiteral("bb-history-menu"));
    ASSERT_NE(menu, nullptr);
    auto *now = menu->findChild<BuilderMenuRow *>(QStringLiteral("bb-version-")
                                                  + QString::number(current));
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->isActive());
    EXPECT_TRUE(now->label().contains(h.t()(QStringLiteral("builder.current"))));
    // Two saves mean that the number just below the current one exists.
    auto *older = menu->findChild<BuilderMenuRow *>(QStringLiteral("bb-version-")
                                                    + QString::number(current - 1));
    ASSERT_NE(older, nullptr);
    ASSERT_TRUE(older->isActive());
    older->activate();
    settle();
    EXPECT_TRUE(builder->editing());
    EXPECT_TRUE(builder->draft().dirty());
    // The earlier plan held one device where the current one has two, which tells them apart.
    EXPECT_EQ(builder->plan()->devices.size(), 1);
}

// 100,000 saved versions made a row each: the list shows the first and tells the rest.
TEST(BranchBuilder, AHundredThousandVersionsShowTheFirstAndTellTheRest)
{
    EditorHarness h;
    // An interceptor that returns nothing lets the request go on to the demo service, so only the
    // versions list is changed here.
    h.intercept = [&h](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method != QLatin1String("GET")
            || request.path != QLatin1String("/branch-plan/versions"))
            return std::nullopt;
        // The real answer is fetched first and its first entry copied, so the made rows keep every
        // member that the reader expects.
        const api::ApiResponse real = platform::testing::runTask(h.server->send(request));
        const boost::json::value answer = boost::json::parse(real.body.toStdString());
        const boost::json::array &was = answer.as_array();
        // With no entry to copy, the answer goes through as it is; front() on an empty array is
        // not allowed.
        if (was.empty())
            return real;
        boost::json::array many;
        many.reserve(pages::testing::kManyRows);
        for (int i = 0; i < pages::testing::kManyRows; ++i) {
            boost::json::object version = was.front().as_object();
            // Every row needs a number of its own, since the menu names its rows by it. Counting
            // down from 1,000,000 keeps the newest first: 100,000 rows end at 900,001.
            version["version"] = 1'000'000 - i;
            many.push_back(std::move(version));
        }
        return state::testing::jsonAnswer(boost::json::serialize(many));
    };
    // Makes the provider ask again, so that a list read before the interceptor was set is not the
    // one shown.
    h.container->invalidate(planVersionsProvider(mock::SeedIds::heliopolis()));
    settle();
    auto *history = h.find<kit::DashButton>(QStringLiteral("bb-history"));
    ASSERT_NE(history, nullptr);
    history->activate();
    settle();
    auto *menu = h.find<QWidget>(QStringLiteral("bb-history-menu"));
    ASSERT_NE(menu, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*menu, QStringLiteral("bb-version-"));
}

// Here the sections keep their seeded names, so the shared screen's subtitle is made of two real
// names. The printers cover the two forms of the detail line: a host, and a missing address.
TEST(BranchBuilder, CardsDescribeAddressesHostsAndSharedScreens)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    const state::BuilderPlan shown = *builder->plan();
    const QString screen = shown.devices.back().id;
    const QString till = shown.devices.front().id;
    // All the cases are set up in one edit on a copy of the plan, and the cards are read once
    // after it.
    builder->draft().change([&](const state::PlanPtr &plan) {
        state::BuilderPlan next = *plan;
        for (state::BuilderSection &section : next.sections)
            if (!section.screenIds.contains(screen))
                section.screenIds << screen;
        next.printers[0].connection = QStringLiteral("usb");
        // The host is stored by id; the card has to turn it into the device's name.
        next.printers[0].hostDeviceId = till;
        next.printers[1].connection = QStringLiteral("network");
        next.printers[1].ip = std::nullopt;
        return state::sharePlan(next);
    });
    settle();
    const auto &cards = *builder->canvas()->scene().pieces;
    const auto card = [&cards](const QString &key) {
        return *std::find_if(cards.begin(), cards.end(),
                             [&key](const auto &view) { return view.box.key == key; });
    };
    const state::BuilderPlan &plan = *builder->plan();
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Device, screen)).subtitle,
              plan.sections[0].name + QStringLiteral(" · ") + plan.sections[1].name);
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Printer, plan.printers[0].id)).detail,
              h.t()(QStringLiteral("builder.connection.usb")) + QStringLiteral(" · ")
                  + plan.devices.front().name);
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Printer, plan.printers[1].id)).detail,
              h.t()(QStringLiteral("builder.noAddress")));
}

// Twenty pointer moves between a press and a release have to end as one step in the history, and
// the device card that was not under the pointer must stay put.
TEST(BranchBuilder, ADragOnTheCanvasIsOneUndoStepAndMovesOnlyThatCard)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    settle();
    // Copied before the drag, because each move replaces the plan.
    const state::BuilderSection before = builder->plan()->sections.front();
    const state::BuilderDevice still = builder->plan()->devices.front();
    // The canvas takes screen positions while the plan holds its own, so the viewport converts.
    // The point lies 60 across and 50 down from the card's corner, to land on the card and not on
    // its edge.
    const QPointF start = builder->viewport().toScreen(before.x + 60, before.y + 50);
    builder->canvas()->press(start, Qt::LeftButton, Qt::NoModifier);
    for (int step = 1; step <= 20; ++step)
        builder->canvas()->move(start + QPointF(step * 6, step * 3), Qt::NoModifier);
    // The last step was already at 20 × 6 = 120 and 20 × 3 = 60, so the release adds no movement
    // of its own.
    builder->canvas()->release(start + QPointF(120, 60));
    settle();
    const state::BuilderSection after = *builder->plan()->section(before.id);
    EXPECT_NE(after.x, before.x);
    EXPECT_EQ(builder->plan()->device(still.id)->x, still.x);
    EXPECT_TRUE(builder->draft().dirty());
    builder->draft().undo();
    settle();
    EXPECT_EQ(builder->plan()->section(before.id)->x, before.x);
    EXPECT_EQ(builder->plan()->section(before.id)->y, before.y);
    // Nothing is left to undo after one step: had each move been recorded, nineteen would remain.
    EXPECT_FALSE(builder->draft().canUndo());
}

// Covers two rules of the open review: the builder leaves its shortcuts alone meanwhile, and a
// save that fails for want of a server leaves the dialog open with the edits intact.
TEST(BranchBuilder, AFailedSaveKeepsTheReviewAndTheEditsAndTheKeysStayWithTheDialog)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    h.renameSection(QStringLiteral("Mine"));
    // Only the save fails; reads still reach the demo service.
    h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("PUT"))
            return api::ApiResponse{500, {}, R"({"error":"down"})"};
        return std::nullopt;
    };
    builder->openReview();
    settle();
    // While the review is open the builder's own keys do nothing.
    const QString section = builder->plan()->sections.front().id;
    // Something is selected on purpose: with an empty selection the arrow key would have nothing
    // to move, and ignoring it would show nothing.
    builder->select(state::PieceRef{state::PieceKind::Section, section});
    QKeyEvent nudge(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(builder->handleKey(&nudge));
    QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S counts too: it must not start a second way to save behind the dialog.
    EXPECT_FALSE(builder->handleKey(&save));
    ASSERT_NE(builder->review(), nullptr);
    builder->review()->saveButton()->activate();
    settle();
    // Unlike a save overtaken by another user's, which closes the review, a plain failure keeps
    // it, so the same save can be tried again from its button.
    ASSERT_NE(builder->review(), nullptr);
    EXPECT_TRUE(builder->review()->saveButton()->isActive());
    EXPECT_TRUE(builder->draft().dirty());
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Mine"));
    const auto toasts = h.toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back()->kind, kit::DashToastKind::Error);
    // There is no other plan to load here, so this toast offers no action.
    EXPECT_TRUE(toasts.back()->actionLabel.isEmpty());
}

// A newer plan can arrive by a plain reload, without a save being tried. The draft then keeps its
// edits and is marked as overtaken, and the banner offers the other version.
TEST(BranchBuilder, ANewerPlanUnderUnsavedEditsOffersTheirsAndABlockedSaveSaysWhy)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    h.renameSection(QStringLiteral("Mine"));
    // The banner exists from the start and is only hidden, so its visibility is what to check, not
    // whether it can be found.
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("bb-overtaken"))->isVisible());
    h.saveElsewhere();
    // Saving elsewhere does not reach the builder by itself; asking the provider again brings in
    // the newer answer.
    h.container->invalidate(branchPlanProvider(*h.scope.branchId));
    settle();
    EXPECT_TRUE(builder->draft().overtaken());
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("bb-overtaken"))->isVisible());
    // A live region, read out by its words as it comes.
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-overtaken"))->accessibleDescription(),
              QStringLiteral("live"));
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-overtaken"))->accessibleName(),
              h.t()(QStringLiteral("builder.overtaken")));
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Mine"));
    // The banner's button does what the toast's action does after a refused save: the edits go,
    // the other plan comes in, and the banner hides.
    h.find<kit::DashButton>(QStringLiteral("bb-load-theirs"))->activate();
    settle();
    EXPECT_FALSE(builder->draft().dirty());
    EXPECT_EQ(builder->plan()->sections.front().name, QStringLiteral("Their grill"));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("bb-overtaken"))->isVisible());
    // A section without a name blocks the save, and the save button says why.
    h.renameSection(QStringLiteral("  "));
    auto *save = h.find<kit::DashButton>(QStringLiteral("bb-save"));
    ASSERT_NE(save, nullptr);
    // The name of two spaces counts as no name, so there are changes to save and still the button
    // is off.
    EXPECT_FALSE(save->isActive());
    auto *why = h.find<QWidget>(QStringLiteral("bb-fix-first"));
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->toolTip(), h.t()(QStringLiteral("builder.fixFirst")));
}

// With unsaved edits the header's buttons read whole in both languages, from a wide window to
// the narrowest (the window's width less the sidebar's at 1280 is 1024): the actions wrap onto
// another line rather than cutting "History", "Discard" and "Save…", in one row with the page's
// refresh, so they take two lines, never three.
TEST(BranchBuilder, UnsavedHeaderButtonsReadWhole)
{
    for (const char *language : {"en", "ar"}) {
        for (const int width : {1280, 1040, 1024, 900, 700, 452}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            // A fresh window for each width and language, so no layout is left over from the width
            // before.
            EditorHarness h{QString::fromLatin1(language)};
            // Twice: the wide layout's least width holds the window's first step down.
            for (int step = 0; step < 2; ++step) {
                h.window.resize(width, 800);
                settle();
            }
            // A layout can hold a window wider than asked. Without this check the narrow cases
            // could pass at a width they never reached.
            ASSERT_EQ(h.window.width(), width);
            h.renameSection(QStringLiteral("Mine"));
            settle();
            for (const char *key : {"bb-lock", "bb-discard", "bb-save"}) {
                auto *button = h.find<kit::DashButton>(QString::fromLatin1(key));
                ASSERT_NE(button, nullptr) << key;
                EXPECT_TRUE(button->isVisible()) << key;
                // A button at least as wide as its size hint has room for its whole label.
                EXPECT_GE(button->width(), button->sizeHint().width()) << key;
            }
            auto *history = h.find<QWidget>(QStringLiteral("bb-history"));
            ASSERT_NE(history, nullptr);
            EXPECT_GE(history->width(), history->sizeHint().width());
            // Nothing spills past the window.
            auto *actions = h.find<QWidget>(QStringLiteral("dashPageActions"));
            ASSERT_NE(actions, nullptr);
            // The actions' place is taken in the window's coordinates, since their own position is
            // relative to their parent.
            const QRect shown(actions->mapTo(&h.window, QPoint(0, 0)), actions->size());
            EXPECT_GE(shown.left(), 0);
            EXPECT_LE(shown.right(), width);
            const int line = design::VeltoSize::touch;
            // Two rows of touch-high buttons and the gap between them; a third row would go over
            // this height.
            EXPECT_LE(actions->height(), 2 * line + design::VeltoSpace::md);
            kit::DashIconButton *refresh
                = h.page->findChild<kit::DashPageHeader *>()->refreshButton();
            ASSERT_NE(refresh, nullptr);
            EXPECT_TRUE(refresh->isVisible());
            // The refresh button has to sit inside the same block, so that the height checked
            // above counts it too.
            EXPECT_TRUE(actions->isAncestorOf(refresh));
        }
    }
}

// A window made taller or shorter keeps the header's actions as they are: made again, they wait a
// turn to show, and the page's height changing with them resized it again without end.
TEST(BranchBuilder, TheHeaderIsNotMadeAgainWhenOnlyTheHeightChanges)
{
    EditorHarness h;
    h.window.resize(1024, 800);
    settle();
    h.renameSection(QStringLiteral("Mine"));
    settle();
    // QPointer turns null when its widget is deleted, so it tells a kept button from one made
    // again under the same name.
    const QPointer<QWidget> lock = h.find<QWidget>(QStringLiteral("bb-lock"));
    ASSERT_TRUE(lock);
    // Once shorter and once taller than the 800 it starts from, with the width unchanged.
    for (const int height : {640, 900}) {
        h.window.resize(1024, height);
        settle();
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-lock")), lock.data()) << height;
        EXPECT_TRUE(lock && lock->isVisible()) << height;
    }
    // Across the width where History loses its label, it is made again, and shows.
    h.window.resize(600, 900);
    settle();
    // The old button is really destroyed, not hidden beside the new one, so a lookup by name
    // cannot return a stale widget.
    EXPECT_TRUE(lock.isNull());
    auto *again = h.find<QWidget>(QStringLiteral("bb-lock"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
}

// Each row is valid JSON whose value does not fit its member, so it passes the parser and has to
// be caught when the plan is read. One such printer fails the whole load: no view, and the error
// state in its place.
TEST(BranchBuilder, APlanAnswerThatDoesNotReadIsALoadFailureWithRetry)
{
    struct Row
    {
        const char *name;
        const char *printerJson; // one printer's members past its id
    };
    // Both numbers parse, as doubles, though no integer type of the language could hold them;
    // turning them into one without a range check would be undefined. The third row has a number
    // where text belongs.
    const Row rows[] = {
        {"paper width past any integer",
         R"("role":"kitchen","name":"P","connection":"network","paper_mm":1e300,"x":0,"y":0)"},
        {"thirty-digit port",
         R"("role":"kitchen","name":"P","connection":"network","port":123456789012345678901234567890,"paper_mm":80,"x":0,"y":0)"},
        {"name of the wrong type",
         R"("role":"kitchen","name":5,"connection":"network","paper_mm":80,"x":0,"y":0)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The id is put in front here, so the rows hold only what differs between them.
        const std::string printer = std::string(R"({"id":"p-bad",)") + row.printerJson + "}";
        EditorHarness h(QStringLiteral("en"), mock::SeedIds::heliopolis(),
                        [printer](api::ApiResponse answer) {
                            boost::json::object view
                                = boost::json::parse(answer.body.toStdString()).as_object();
                            // The list is replaced, not added to, so the bad printer is the only
                            // one in the answer.
                            view["plan"].as_object()["printers"]
                                = boost::json::array{boost::json::parse(printer)};
                            answer.body = QByteArray::fromStdString(boost::json::serialize(view));
                            return answer;
                        });
        BranchBuilder *builder = h.builder();
        ASSERT_NE(builder, nullptr);
        // The plan is not shown in part: the sound devices and sections do not appear without the
        // printer.
        EXPECT_EQ(builder->view(), nullptr);
        auto *error = h.find<kit::DashErrorState>(QStringLiteral("bb-error"));
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isVisible());
    }
}

// What a drag leaves behind once it is over, to hold beside the same move made in one edit.
struct AfterMove
{
    state::PlanPtr plan;
    // The length of the undo history, so a drag that left a step for each move would differ from a
    // single edit.
    std::size_t undoSteps = 0;
    bool dirty = false;
    bool pageDirty = false;
    bool undoOffered = false;
    // Whether the inspector holds the builder's current plan object itself, not an older or merely
    // equal one.
    bool inspectorOnPlan = false;
    QList<state::Problem> inspectorProblems;
    // The boxes as the canvas holds them, which can lag behind the plan if a refresh is missed.
    std::vector<state::PieceBox> cards;
};

// Takes a snapshot of everything that follows the plan. It is called after settle(), since the
// inspector and the toolbar may catch up a turn later.
AfterMove afterMove(const EditorHarness &h)
{
    BranchBuilder *builder = h.builder();
    AfterMove after;
    after.plan = builder->plan();
    after.undoSteps = builder->draft().history().past.size();
    after.dirty = builder->draft().dirty();
    after.pageDirty = h.page->dirty();
    after.undoOffered = builder->toolbar()->undoButton()->isActive();
    after.inspectorOnPlan = builder->inspector()->props().plan == builder->plan();
    after.inspectorProblems = builder->inspector()->props().problems;
    for (const builder::PieceView &card : builder->canvas()->pieces())
        after.cards.push_back(card.box);
    return after;
}

void expectSameAfterMove(const AfterMove &dragged, const AfterMove &edited, const char *name)
{
    // Compared by content: the drag and the edit each build a plan object of their own, so the
    // pointers differ even when the moves agree.
    EXPECT_TRUE(state::samePlan(*dragged.plan, *edited.plan)) << name;
    EXPECT_EQ(dragged.undoSteps, edited.undoSteps) << name;
    EXPECT_EQ(dragged.dirty, edited.dirty) << name;
    EXPECT_EQ(dragged.pageDirty, edited.pageDirty) << name;
    EXPECT_EQ(dragged.undoOffered, edited.undoOffered) << name;
    EXPECT_TRUE(dragged.inspectorOnPlan) << name;
    EXPECT_EQ(dragged.inspectorProblems, edited.inspectorProblems) << name;
    // The loop indexes both lists by the same i, so unequal sizes must stop here. An ASSERT leaves
    // only this function; the calling test goes on to its next case.
    ASSERT_EQ(dragged.cards.size(), edited.cards.size()) << name;
    for (std::size_t i = 0; i < dragged.cards.size(); ++i) {
        EXPECT_EQ(dragged.cards[i].key, edited.cards[i].key) << name;
        EXPECT_EQ(dragged.cards[i].x, edited.cards[i].x) << name << " " << i;
        EXPECT_EQ(dragged.cards[i].y, edited.cards[i].y) << name << " " << i;
    }
}

// A drag step moves the card and its links on the canvas and nothing else: the checks, the
// inspector and the toolbar are brought up to date once the drag ends, however it ends, and then
// show what the same move made as one edit shows.
TEST(BranchBuilder, ADragRefreshesTheRestOnlyAtItsEndAndEndsAsOneEditWould)
{
    struct Case
    {
        const char *name;
        // Gets the last pointer position, for the ends that need one; the others ignore it.
        std::function<void(EditorHarness &, QPointF at)> end;
    };
    // Each of these ends keeps the move. A cancelled pointer or a lost focus does not put the card
    // back, since the result is held against an edit that makes the same move.
    const std::vector<Case> cases{
        {"released", [](EditorHarness &h, QPointF at) { h.builder()->canvas()->release(at); }},
        {"pointer cancelled",
         [](EditorHarness &h, QPointF at) { h.builder()->canvas()->release(at, true); }},
        {"canvas hidden", [](EditorHarness &h, QPointF) { h.builder()->hide(); }},
        {"focus lost",
         [](EditorHarness &h, QPointF) {
             // The event is sent straight to the canvas, so the case does not depend on how the
             // platform hands focus around.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(h.builder()->canvas(), &out);
         }},
        {"editing turned off", [](EditorHarness &h, QPointF) { h.builder()->setEditing(false); }},
    };
    for (const Case &c : cases) {
        EditorHarness h;
        BranchBuilder *builder = h.builder();
        builder->setEditing(true);
        settle();
        const state::PlanPtr saved = builder->plan();
        const state::BuilderSection section = saved->sections.front();
        const QString key = state::pieceKey(state::PieceKind::Section, section.id);
        ASSERT_FALSE(builder->toolbar()->undoButton()->isActive()) << c.name;
        ASSERT_TRUE(builder->inspector()->props().plan == saved) << c.name;

        const QPointF start = builder->viewport().toScreen(section.x + 60, section.y + 50);
        builder->canvas()->press(start, Qt::LeftButton, Qt::NoModifier);
        // Taken after the press and not before, because selecting the card already updates the
        // inspector. From here on its plan has to stand still.
        const state::PlanPtr pressed = builder->inspector()->props().plan; // the press selects
        QPointF at = start;
        // Twelve steps of 9 and 4 end at an offset of 108 and 48 from the start.
        for (int step = 1; step <= 12; ++step) {
            at = start + QPointF(step * 9, step * 4);
            builder->canvas()->move(at, Qt::NoModifier);
            // The plan does change with every step; it is the inspector and the undo button that
            // hold back until the end.
            ASSERT_TRUE(builder->plan() != pressed) << c.name << " step " << step;
            EXPECT_TRUE(builder->inspector()->props().plan == pressed)
                << c.name << " step " << step;
            EXPECT_FALSE(builder->toolbar()->undoButton()->isActive()) << c.name;
        }
        const state::BuilderSection moved = *builder->plan()->section(section.id);
        ASSERT_NE(moved.x, section.x) << c.name;
        const auto card
            = std::find_if(builder->canvas()->pieces().begin(), builder->canvas()->pieces().end(),
                           [&key](const builder::PieceView &view) { return view.box.key == key; });
        ASSERT_NE(card, builder->canvas()->pieces().end()) << c.name;
        // The card's box agrees with the plan during the drag, before any end has been reached.
        EXPECT_EQ(card->box.x, moved.x) << c.name;
        // The page's dirty state does not wait for the end, so leaving in the middle of a drag
        // would already be guarded.
        EXPECT_TRUE(h.page->dirty()) << c.name;

        c.end(h, at);
        settle();
        EXPECT_FALSE(builder->canvas()->dragging()) << c.name;
        // Taken before the stray move below, so there is something to hold that move against.
        const AfterMove dragged = afterMove(h);
        // A move after the end moves nothing.
        builder->canvas()->move(at + QPointF(80, 80), Qt::NoModifier);
        EXPECT_TRUE(builder->plan() == dragged.plan) << c.name;

        // One undo has to bring back the saved plan and a clean page. It also resets the builder
        // for the comparison that follows.
        builder->draft().undo();
        settle();
        EXPECT_TRUE(state::samePlan(*builder->plan(), *saved)) << c.name;
        EXPECT_FALSE(h.page->dirty()) << c.name;
        // The same card to the same place, this time through movePieces in a single change; the
        // target is where the drag left it.
        const QHash<QString, QPointF> moves{{key, QPointF(moved.x, moved.y)}};
        builder->draft().change(
            [&moves](const state::PlanPtr &plan) { return state::movePieces(plan, moves); });
        settle();
        expectSameAfterMove(dragged, afterMove(h), c.name);
    }
}

// The builder going away with its review open wrote into its own destroyed members when the
// dialog closed, and the heap broke later.
TEST(BranchBuilder, GoingAwayWithTheReviewOpenClosesItSafely)
{
    // The second round runs on the heap the first one left, where damage done by the first can
    // come to light.
    for (int round = 0; round < 2; ++round) {
        EditorHarness h;
        h.renameSection(QStringLiteral("Mine"));
        h.builder()->openReview();
        settle();
        ASSERT_NE(h.builder()->review(), nullptr);
        // The page is deleted with the dialog still open, so the dialog's closing runs while the
        // builder is being taken down.
        delete h.page;
        settle();
        // Searched from the window, not the page, so a dialog that outlived the page would be
        // found.
        EXPECT_EQ(h.window.findChild<ReviewDialog *>(), nullptr);
    }
}

// The plan kept from an earlier answer once its reload failed: the cards stay (their presence and
// cooking counts with them), marked with the answer's time and Retry; the next answer takes the
// mark away.
TEST(BranchBuilder, APlanKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        EditorHarness h(QString::fromLatin1(language));
        BranchBuilder *builder = h.builder();
        ASSERT_NE(builder->view(), nullptr);
        pages::ReadMarkLine *line = builder->readMark();
        ASSERT_NE(line, nullptr);
        // The line itself is always there; it holds a note, and shows, only while the plan is
        // marked as kept.
        EXPECT_EQ(line->note(), nullptr);
        EXPECT_FALSE(line->isVisibleTo(builder));
        const qint64 version = builder->view()->version;
        // Shared with the interceptor, so the test can bring the service back without setting a
        // new one.
        auto down = std::make_shared<bool>(true);
        h.intercept = [down](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            // The path must match exactly: only the plan's own read fails, and the versions list
            // still answers.
            if (*down && request.method == QLatin1String("GET")
                && request.path == QLatin1String("/branch-plan"))
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
            return std::nullopt;
        };
        h.container->invalidate(branchPlanProvider(*h.scope.branchId));
        // The failure reaches the page some turns after the invalidation. The loop ends as soon as
        // the note is there and gives up after 40 rounds, so a missing note fails the check below
        // and does not hang.
        for (int i = 0; i < 40 && !line->note(); ++i)
            settle(20);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(builder));
        ASSERT_NE(builder->view(), nullptr);
        EXPECT_EQ(builder->view()->version, version);
        EXPECT_TRUE(builder->canvas()->isVisibleTo(builder));
        // The full error state is for a load that has nothing to show; with a plan in hand the
        // cards stay instead.
        EXPECT_EQ(h.find<kit::DashErrorState>(QStringLiteral("bb-error")), nullptr);
        pages::testing::expectSaysHeld(line->note()->text(), h.t());
        ASSERT_NE(line->note()->retryButton(), nullptr);

        *down = false;
        // The flag was cleared first, so this read goes through and the note can go.
        line->note()->retryButton()->activate();
        for (int i = 0; i < 40 && line->note(); ++i)
            settle(20);
        EXPECT_EQ(line->note(), nullptr);
        EXPECT_FALSE(line->isVisibleTo(builder));
    }
}

// A first load that failed stays on screen while its retry reads again, the button busy, and
// the cards take its place once the answer comes.
TEST(BranchBuilder, ARetriedFirstLoadKeepsTheFailureWithItsButtonBusy)
{
    auto down = std::make_shared<bool>(true);
    // Run while the retry's answer is on its way: what the page shows meanwhile.
    auto whileAsking = std::make_shared<std::function<void()>>();
    // The callback sees each plan answer: it throws while the service is down, and afterwards runs
    // the hook before handing the answer on. At that moment the retry is under way and the page
    // has nothing new yet.
    EditorHarness h(QStringLiteral("en"), mock::SeedIds::heliopolis(),
                    [down, whileAsking](api::ApiResponse answer) -> api::ApiResponse {
                        if (*down)
                            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
                        if (*whileAsking)
                            (*whileAsking)();
                        return answer;
                    });
    for (int i = 0; i < 40 && !h.find<kit::DashErrorState>(QStringLiteral("bb-error")); ++i)
        settle(20);
    auto *error = h.find<kit::DashErrorState>(QStringLiteral("bb-error"));
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->retryButton(), nullptr);
    EXPECT_FALSE(error->retryButton()->loading());
    // No plan has ever been read, which sets this apart from a failed reload that keeps its cards.
    EXPECT_EQ(h.builder()->view(), nullptr);

    *down = false;
    // Both start at the value that fails the test, so a hook that never ran could not pass
    // unnoticed. The hook writes to them by reference, and it is cleared once the view has come.
    bool shownBusy = false;
    bool skeleton = true;
    *whileAsking = [&] {
        // Turns the event loop from inside the pending answer, so the page can show its busy state
        // before it is looked at.
        settle();
        auto *shown = h.find<kit::DashErrorState>(QStringLiteral("bb-error"));
        // The failure must still be there, visible, and its button busy, all at the same moment.
        shownBusy = shown && shown->isVisibleTo(h.builder()) && shown->retryButton()
                    && shown->retryButton()->loading();
        skeleton = h.find<QWidget>(QStringLiteral("bb-skeleton"))->isVisibleTo(h.builder());
    };
    error->retryButton()->activate();
    for (int i = 0; i < 40 && !h.builder()->view(); ++i)
        settle(20);
    *whileAsking = nullptr;
    EXPECT_TRUE(shownBusy);
    // The skeleton belongs to a load with nothing on screen; a retry must not swap the failure for
    // it.
    EXPECT_FALSE(skeleton);
    ASSERT_NE(h.builder()->view(), nullptr);
    EXPECT_TRUE(h.builder()->canvas()->isVisibleTo(h.builder()));
}

// The builder mirrors with the language, but the canvas does not: a plan's x has to mean the same
// place in both languages, or a layout drawn in one would appear reversed in the other.
TEST(BranchBuilder, RunsInArabicWithTheCanvasLeftToRight)
{
    EditorHarness h(QStringLiteral("ar"));
    BranchBuilder *builder = h.builder();
    ASSERT_NE(builder->view(), nullptr);
    EXPECT_EQ(builder->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(builder->canvas()->layoutDirection(), Qt::LeftToRight);
    builder->setEditing(true);
    const state::BuilderPrinter printer = builder->plan()->printers.front();
    builder->select(state::PieceRef{state::PieceKind::Printer, printer.id});
    settle();
    // The address field is looked for only on a network printer, so the check follows what the
    // seed's first printer is.
    if (printer.network()) {
        auto *ip = builder->inspector()->findChild<CommitField *>(QStringLiteral("bb-ip"));
        ASSERT_NE(ip, nullptr);
        // An address is written left to right in Arabic too, so the field keeps that direction
        // inside a mirrored inspector.
        EXPECT_EQ(ip->input()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    }
}

} // namespace builder_editor_tests
} // namespace velto::admin
