// The builder's header and review as the service's plan moves on under them: an open review
// follows the plan's open items, the versions list without an answer keeps its heading, and a
// plan kept from an earlier answer after a failed read says so; in English and Arabic.
#include "admin/builder/builder_editor.h"
#include "admin/builder/builder_review.h"
#include "admin/data/plan_queries.h"

#include "editor_harness.h"

#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "state/testing/fake_transport.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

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
        ASSERT_NE(menu->findChild<QWidget *>(QStringLiteral("bb-menu-divider")), nullptr);
        const auto rows = menu->findChildren<BuilderMenuRow *>();
        if (fails)
            EXPECT_TRUE(rows.isEmpty());
        else
            EXPECT_FALSE(rows.isEmpty());
    }
}

// A plan read once and then in vain stays on the canvas: the page says it is kept from an
// earlier answer, with the time and Retry, in either language; the next answer takes it away.
TEST(BranchBuilderSaving, APlanKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        EditorHarness h(QString::fromLatin1(language));
        BranchBuilder *builder = h.builder();
        const qint64 shown = builder->view()->version;
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            builder->findChild<QWidget *>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        bool down = true;
        h.intercept = [&down](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (down && request.method == QLatin1String("GET")
                && request.path == QLatin1String("/branch-plan"))
                return api::ApiResponse{500, {}, R"({"error":"down"})"};
            return std::nullopt;
        };
        h.container->invalidate(branchPlanProvider(*h.scope.branchId));
        for (int i = 0; i < 40 && !line->note(); ++i)
            settle(20);
        ASSERT_NE(line->note(), nullptr);
        ASSERT_NE(builder->view(), nullptr);
        EXPECT_EQ(builder->view()->version, shown);
        EXPECT_FALSE(builder->plan()->isEmpty());
        pages::testing::expectSaysHeld(line->note()->text(), h.t());
        ASSERT_NE(line->note()->retryButton(), nullptr);
        down = false;
        line->note()->retryButton()->activate();
        for (int i = 0; i < 40 && line->note(); ++i)
            settle(20);
        EXPECT_EQ(line->note(), nullptr);
    }
}

} // namespace builder_saving_tests
} // namespace velto::admin
