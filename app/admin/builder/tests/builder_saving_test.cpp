// The builder's header, toolbar and review: an open review follows the plan's open items as the
// service's plan moves on, the versions list without an answer keeps its heading, a save in
// flight holds discard back, the camera's buttons, the add menu and the arrows' nudges.
#include "admin/builder/builder_editor.h"
#include "admin/builder/builder_review.h"
#include "admin/builder/builder_toolbar.h"
#include "admin/data/plan_queries.h"

#include "editor_harness.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "mock/seed_ids.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/viewport.h"
#include "state/testing/fake_transport.h"

#include <QKeyEvent>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_to.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_saving_tests {

using builder_testing::EditorHarness;
using pages::testing::settle;

// The plan answer with `count` items open in the section `sectionId`.
api::ApiResponse withOpenItems(const api::ApiResponse &real, const QString &sectionId, qint64 count)
{
    boost::json::value answer = boost::json::parse(real.body.toStdString());
    boost::json::array open;
    open.push_back(boost::json::object{{"section_id", sectionId.toStdString()}, {"count", count}});
    answer.as_object()["open_items"] = std::move(open);
    return state::testing::jsonAnswer(boost::json::serialize(answer));
}

// Items started cooking in a section the open review removes: the review says so at once and
// holds the save back, and lets it go when they are done.
TEST(BranchBuilderSaving, AnOpenReviewFollowsTheSectionsCookingUnderIt)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    const QString gone = builder->plan()->sections.back().id;
    builder->remove({state::pieceKey(state::PieceKind::Section, gone)});
    settle();
    // The first edit's mark is a live region, read out by its words.
    auto *unsaved = h.find<QWidget>(QStringLiteral("bb-unsaved"));
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(unsaved->accessibleDescription(), QStringLiteral("live"));
    EXPECT_EQ(unsaved->accessibleName(), h.t()(QStringLiteral("builder.unsaved")));
    builder->openReview();
    settle();
    ASSERT_NE(builder->review(), nullptr);
    ASSERT_TRUE(builder->review()->saveButton()->isActive());
    ASSERT_EQ(builder->review()->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);

    qint64 cooking = 3;
    h.intercept
        = [&h, &gone, &cooking](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method != QLatin1String("GET") || request.path != QLatin1String("/branch-plan"))
            return std::nullopt;
        return withOpenItems(platform::testing::runTask(h.server->send(request)), gone, cooking);
    };
    h.container->invalidate(branchPlanProvider(*h.scope.branchId));
    settle();
    ASSERT_NE(builder->review(), nullptr);
    EXPECT_FALSE(builder->review()->content().busy.isEmpty());
    EXPECT_FALSE(builder->review()->saveButton()->isActive());
    auto *busy = builder->review()->findChild<QWidget *>(QStringLiteral("bb-review-busy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->accessibleDescription(), QStringLiteral("live"));
    EXPECT_TRUE(busy->accessibleName().contains(builder->review()->content().busy.front()));

    cooking = 0;
    h.container->invalidate(branchPlanProvider(*h.scope.branchId));
    settle();
    ASSERT_NE(builder->review(), nullptr);
    EXPECT_TRUE(builder->review()->content().busy.isEmpty());
    EXPECT_TRUE(builder->review()->saveButton()->isActive());
    EXPECT_EQ(builder->review()->findChild<QWidget *>(QStringLiteral("bb-review-busy")), nullptr);
}

// The versions list under its heading and divider; one that cannot load shows only those.
TEST(BranchBuilderSaving, TheVersionsListStandsUnderItsHeadingAndAFailedOneShowsOnlyThat)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the list failed" : "the list read");
        EditorHarness h;
        if (fails) {
            h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
                if (request.path == QLatin1String("/branch-plan/versions"))
                    return api::ApiResponse{500, {}, R"({"error":"down"})"};
                return std::nullopt;
            };
        }
        auto *history = h.find<kit::DashButton>(QStringLiteral("bb-history"));
        ASSERT_NE(history, nullptr);
        history->activate();
        settle();
        auto *menu = h.find<QWidget>(QStringLiteral("bb-history-menu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(dynamic_cast<design::VeltoHairline *>(
                      menu->findChild<QWidget *>(QStringLiteral("bb-history-divider"))),
                  nullptr);
        const auto rows = menu->findChildren<BuilderMenuRow *>();
        if (fails)
            EXPECT_TRUE(rows.isEmpty());
        else
            EXPECT_FALSE(rows.isEmpty());
    }
}

// A branch whose plan was never saved: its review says it is the first save, the history stays
// shut until the save is done, and the saved versions are offered from then on.
TEST(BranchBuilderSaving, TheFirstSaveSaysSoAndOpensTheHistory)
{
    EditorHarness h(QStringLiteral("en"), mock::SeedIds::zamalek());
    BranchBuilder *builder = h.builder();
    ASSERT_NE(builder->view(), nullptr);
    ASSERT_FALSE(builder->view()->saved);
    EXPECT_FALSE(h.find<kit::DashButton>(QStringLiteral("bb-history"))->isActive());
    h.renameSection(QStringLiteral("Hot line"));
    builder->openReview();
    settle();
    ASSERT_NE(builder->review(), nullptr);
    EXPECT_EQ(builder->review()->surface()->subtitle(),
              h.t()(QStringLiteral("builder.review.firstBody")));
    builder->review()->saveButton()->activate();
    settle();
    EXPECT_EQ(builder->review(), nullptr);
    ASSERT_NE(builder->view(), nullptr);
    EXPECT_TRUE(builder->view()->saved);
    EXPECT_FALSE(builder->draft().dirty());
    auto *history = h.find<kit::DashButton>(QStringLiteral("bb-history"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isActive());
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-unsaved")), nullptr);
}

// Pieces only moved: the review names no piece and says so, and the save still carries the new
// positions, which come back as the saved plan.
TEST(BranchBuilderSaving, OnlyMovedPiecesSaveTheirNewPositions)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    const state::BuilderSection first = builder->plan()->sections.front();
    const QString key = state::pieceKey(state::PieceKind::Section, first.id);
    const QPointF to(first.x + 130, first.y + 40);
    builder->draft().change([&](const state::PlanPtr &plan) {
        return state::movePieces(plan, QHash<QString, QPointF>{{key, to}});
    });
    settle();
    builder->openReview();
    settle();
    ASSERT_NE(builder->review(), nullptr);
    EXPECT_TRUE(builder->review()->content().onlyMoved());
    EXPECT_NE(builder->review()->findChild<QWidget *>(QStringLiteral("bb-review-only-moved")),
              nullptr);
    builder->review()->saveButton()->activate();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/branch-plan"));
    ASSERT_EQ(puts.size(), 1U);
    const boost::json::value body = boost::json::parse(pages::testing::bodyOf(puts.front()));
    bool found = false;
    for (const boost::json::value &section : body.at("plan").at("sections").as_array()) {
        if (section.at("id").as_string() != first.id.toStdString())
            continue;
        found = true;
        EXPECT_DOUBLE_EQ(boost::json::value_to<double>(section.at("x")), to.x());
        EXPECT_DOUBLE_EQ(boost::json::value_to<double>(section.at("y")), to.y());
    }
    EXPECT_TRUE(found);
    ASSERT_NE(builder->plan()->section(first.id), nullptr);
    EXPECT_EQ(builder->plan()->section(first.id)->x, to.x());
    EXPECT_FALSE(builder->draft().dirty());
}

// The one header button of a name that shows (a remade header leaves its old ones going).
template<typename W> W *shown(const EditorHarness &h, const char *name)
{
    W *found = nullptr;
    for (W *widget : h.window.findChildren<W *>(QString::fromLatin1(name))) {
        if (!widget->isHidden()) {
            EXPECT_EQ(found, nullptr) << name;
            found = widget;
        }
    }
    return found;
}

// While the save is on its way the header's discard takes no press; once it is done the draft
// is clean and the unsaved mark, discard and save leave the header.
TEST(BranchBuilderSaving, DiscardWaitsForTheSaveInFlight)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    h.renameSection(QStringLiteral("Grill"));
    settle();
    ASSERT_NE(shown<kit::DashButton>(h, "bb-discard"), nullptr);
    EXPECT_TRUE(shown<kit::DashButton>(h, "bb-discard")->isActive());
    std::optional<bool> discardDuringSave;
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("PUT")) {
            auto *discard = shown<kit::DashButton>(h, "bb-discard");
            discardDuringSave = discard && discard->isActive();
        }
        return std::nullopt;
    };
    builder->openReview();
    settle();
    ASSERT_NE(builder->review(), nullptr);
    builder->review()->saveButton()->activate();
    settle();
    ASSERT_TRUE(discardDuringSave.has_value());
    EXPECT_FALSE(*discardDuringSave);
    for (const char *gone : {"bb-unsaved", "bb-discard", "bb-save"})
        EXPECT_EQ(shown<QWidget>(h, gone), nullptr) << gone;
}

// The camera's buttons: in by 1.25, out by 0.8 about the canvas's centre, and the fit of the
// whole plan.
TEST(BranchBuilderSaving, TheHeadersCameraButtonsZoomAndFit)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    state::BuilderViewport &viewport = builder->viewport();
    const double start = viewport.view().zoom;
    shown<kit::DashButton>(h, "bb-zoom-in")->activate();
    EXPECT_NEAR(viewport.view().zoom, std::min(4.0, start * 1.25), 1e-9);
    shown<kit::DashButton>(h, "bb-zoom-out")->activate();
    shown<kit::DashButton>(h, "bb-zoom-out")->activate();
    EXPECT_NEAR(viewport.view().zoom, std::min(4.0, start * 1.25) * 0.64, 1e-9);
    shown<kit::DashButton>(h, "bb-fit")->activate();
    EXPECT_EQ(viewport.view(),
              platform::canvas::fitView(state::boundsOf(state::boxesOf(*builder->plan())),
                                        viewport.size().width(), viewport.size().height()));
}

// The add menu: its rows in order, and a row closes the menu before its piece comes; the first
// section of a plan without one is the default, the next is not, each named by the count.
TEST(BranchBuilderSaving, TheAddMenuClosesThenAddsAndTheFirstSectionIsTheDefault)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    QSet<QString> sections;
    for (const state::BuilderSection &section : builder->plan()->sections)
        sections << state::pieceKey(state::PieceKind::Section, section.id);
    builder->remove(sections);
    settle();
    ASSERT_TRUE(builder->plan()->sections.isEmpty());
    const auto addSection = [&] {
        shown<kit::DashButton>(h, "bb-add")->activate();
        settle();
        ASSERT_TRUE(builder->toolbar()->addMenu()->isOpen());
        auto *menu = h.find<QWidget>(QStringLiteral("bb-add-menu"));
        ASSERT_NE(menu, nullptr);
        QStringList keys;
        for (BuilderMenuRow *row : menu->findChildren<BuilderMenuRow *>())
            keys << row->objectName();
        EXPECT_EQ(keys,
                  (QStringList{"bb-add-pos", "bb-add-waiter", "bb-add-receipt", "bb-add-section",
                               "bb-add-kitchen", "bb-add-kitchen-printer"}));
        menu->findChild<BuilderMenuRow *>(QStringLiteral("bb-add-section"))->activate();
        EXPECT_FALSE(builder->toolbar()->addMenu()->isOpen());
        settle();
    };
    addSection();
    addSection();
    const QString word = h.t()(QStringLiteral("builder.kind.section"));
    ASSERT_EQ(builder->plan()->sections.size(), 2);
    EXPECT_EQ(builder->plan()->sections[0].name, word + QStringLiteral(" 1"));
    EXPECT_TRUE(builder->plan()->sections[0].isDefault);
    EXPECT_EQ(builder->plan()->sections[1].name, word + QStringLiteral(" 2"));
    EXPECT_FALSE(builder->plan()->sections[1].isDefault);
    EXPECT_EQ(
        builder->selection(),
        QSet<QString>{state::pieceKey(state::PieceKind::Section, builder->plan()->sections[1].id)});
}

// An arrow moves the selection by 10, with Shift by 1, on every press and repeat, each one
// undo step; locked, the arrows are still the builder's and move nothing.
TEST(BranchBuilderSaving, ArrowsNudgeTheSelectionOneUndoStepAPress)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    const state::BuilderSection section = builder->plan()->sections.front();
    builder->select(state::PieceRef{state::PieceKind::Section, section.id});
    builder->setFocus();
    settle();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, bool repeat) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        return builder->handleKey(&event);
    };
    EXPECT_TRUE(press(Qt::Key_Right, Qt::NoModifier, false));
    EXPECT_TRUE(press(Qt::Key_Right, Qt::NoModifier, true));
    EXPECT_TRUE(press(Qt::Key_Down, Qt::ShiftModifier, true));
    const state::BuilderSection *moved = builder->plan()->section(section.id);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->x, section.x + 20);
    EXPECT_EQ(moved->y, section.y + 1);
    builder->draft().undo();
    EXPECT_EQ(builder->plan()->section(section.id)->y, section.y);
    EXPECT_EQ(builder->plan()->section(section.id)->x, section.x + 20);
    builder->draft().undo();
    builder->draft().undo();
    EXPECT_EQ(builder->plan()->section(section.id)->x, section.x);
    builder->setEditing(false);
    settle();
    EXPECT_TRUE(press(Qt::Key_Left, Qt::NoModifier, false));
    EXPECT_EQ(builder->plan()->section(section.id)->x, section.x);
}

} // namespace builder_saving_tests
} // namespace velto::admin
