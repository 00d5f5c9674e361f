// The builder's layout against the demo service: the camera fitted to the plan once the canvas
// has its size, whatever way the page reached its branch; the legend and counts beside the cards,
// never over them; the inspector's choices read whole.
#include "admin/builder/canvas/builder_canvas.h"

#include "editor_harness.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "platform/canvas/camera.h"
#include "state/branch_plan/geometry.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <set>

namespace velto::admin {
namespace builder_layout_tests {

using builder_testing::EditorHarness;
using pages::testing::settle;

// The view the fit button gives for the canvas as it stands.
platform::canvas::View fittedView(BranchBuilder *builder)
{
    const QSize size = builder->canvas()->size();
    return platform::canvas::fitView(state::boundsOf(state::boxesOf(*builder->plan())),
                                     size.width(), size.height());
}

void expectFitted(BranchBuilder *builder)
{
    const platform::canvas::View shown = builder->viewport().view();
    const platform::canvas::View fitted = fittedView(builder);
    EXPECT_NEAR(shown.zoom, fitted.zoom, 1e-9);
    EXPECT_NEAR(shown.x, fitted.x, 1e-9);
    EXPECT_NEAR(shown.y, fitted.y, 1e-9);
}

// A branch whose plan holds nothing yet, answered as the service answers one never saved.
api::ApiResponse emptyPlanAnswer(api::ApiResponse answer)
{
    boost::json::object view = boost::json::parse(answer.body.toStdString()).as_object();
    view["plan"] = boost::json::object{};
    view["saved"] = false;
    answer.body = QByteArray::fromStdString(boost::json::serialize(view));
    return answer;
}

// The setup picker follows the window: two cards to a row from 640 wide, one below; its content
// takes the room up to 768 and stays centred; each glyph stands on its 40 × 40 tile and each
// "most common" pill reads whole, in both languages.
TEST(BranchBuilderLayout, TheSetupPickerPairsItsCardsFrom640AndCutsNoPill)
{
    const struct
    {
        int width;
        int columns;
    } rows[] = {{1280, 2}, {700, 2}, {639, 1}, {420, 1}};
    for (const char *language : {"en", "ar"}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(row.width));
            // Opened wide, then the window changes: the picker follows it.
            EditorHarness h(QString::fromLatin1(language), mock::SeedIds::heliopolis(),
                            emptyPlanAnswer);
            h.window.resize(row.width, 800);
            settle();
            QWidget *picker = h.find<QWidget>(QStringLiteral("bb-setup-picker"));
            ASSERT_NE(picker, nullptr);
            std::set<int> lefts;
            for (const char *setup : {"till", "tillPrinter", "tillScreen", "sections"}) {
                auto *card = h.find<kit::DashPressable>(QStringLiteral("bb-setup-")
                                                        + QString::fromLatin1(setup));
                ASSERT_NE(card, nullptr) << setup;
                lefts.insert(card->mapTo(picker, QPoint(0, 0)).x());
                auto *glyph = card->findChild<QWidget *>(QStringLiteral("bb-setup-glyph"));
                ASSERT_NE(glyph, nullptr);
                EXPECT_EQ(glyph->size(), QSize(40, 40));
                for (const kit::DashStatusPill *pill : card->findChildren<kit::DashStatusPill *>())
                    EXPECT_GE(pill->width(), pill->sizeHint().width()) << setup;
            }
            EXPECT_EQ(int(lefts.size()), row.columns);
            QWidget *content = h.find<QWidget>(QStringLiteral("bb-setup-content"));
            ASSERT_NE(content, nullptr);
            EXPECT_LE(content->width(), 768);
            const int left = content->mapTo(picker, QPoint(0, 0)).x();
            const int right = picker->width() - left - content->width();
            // Centred, the scroll bar aside.
            EXPECT_LE(std::abs(left - right), 20) << left << " " << right;
            if (row.width == 1280) {
                EXPECT_EQ(content->width(), 768);
            }
        }
    }
}

TEST(BranchBuilderLayout, ABranchPickedFromThePickBranchScreenIsFittedToTheCanvas)
{
    struct Row
    {
        const char *name;
        bool seenBefore; // the plan is already loaded when the branch comes back
        int width;
    };
    const Row rows[] = {
        {"first visit", false, 1280},
        // The fault: the fit was made for the canvas's first size, before the page had laid
        // out, and the plan drew tiny in a corner.
        {"back to a loaded plan", true, 1280},
        {"back to a loaded plan, narrow", true, 700},
        {"back to a loaded plan, 420", true, 420},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EditorHarness h(QStringLiteral("en"),
                        row.seenBefore ? std::optional<QString>(mock::SeedIds::heliopolis())
                                       : std::nullopt);
        h.window.resize(row.width, 800);
        settle();
        if (row.seenBefore)
            h.setBranch(std::nullopt);
        h.setBranch(mock::SeedIds::heliopolis());
        settle();
        BranchBuilder *builder = h.builder();
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(builder->canvas()->isVisible());
        expectFitted(builder);
    }
}

TEST(BranchBuilderLayout, TheFitFollowsTheWindowUntilTheUserMovesTheCamera)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    ASSERT_NE(builder, nullptr);
    h.window.resize(1600, 900);
    settle();
    expectFitted(builder);

    builder->viewport().zoomBy(1.5);
    const platform::canvas::View zoomed = builder->viewport().view();
    h.window.resize(1400, 900);
    settle();
    EXPECT_EQ(builder->viewport().view(), zoomed);

    // The fit button takes hold again.
    builder->frame();
    h.window.resize(1300, 860);
    settle();
    expectFitted(builder);
}

// The plan's pieces stacked in one column, as tall as a plan gets for its cards.
state::PlanPtr oneColumn(const state::PlanPtr &plan)
{
    double y = 0;
    const auto down = [&y](auto piece) {
        piece.x = 0;
        piece.y = y;
        y += 120;
        return piece;
    };
    state::BuilderPlan moved = plan->mapDevices(down);
    moved = moved.mapPrinters(down);
    moved = moved.mapSections(down);
    return state::sharePlan(std::move(moved));
}

// A widget's rectangle in the window's coordinates.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

TEST(BranchBuilderLayout, TheLegendAndTheCountsCoverNoCardOfAFittedPlan)
{
    for (const bool tall : {false, true}) {
        for (const int width : {1280, 700, 420}) {
            SCOPED_TRACE(std::string(tall ? "one column " : "as saved ") + std::to_string(width));
            EditorHarness h;
            h.window.resize(width, 800);
            settle();
            BranchBuilder *builder = h.builder();
            ASSERT_NE(builder, nullptr);
            if (tall)
                builder->draft().change(oneColumn);
            settle();
            builder->frame();
            settle();
            const builder::BuilderCanvas *canvas = builder->canvas();
            auto *legend = h.find<QWidget>(QStringLiteral("bb-legend"));
            auto *counts = h.find<QWidget>(QStringLiteral("bb-counts"));
            ASSERT_NE(legend, nullptr);
            ASSERT_NE(counts, nullptr);
            // The chips' frames, a little larger than their texts.
            const QRect covers[]
                = {inWindow(legend->parentWidget()), inWindow(counts->parentWidget())};
            const QPoint origin = canvas->mapTo(canvas->window(), QPoint(0, 0));
            for (const state::PieceBox &box : state::boxesOf(*builder->plan())) {
                const QPointF from = builder->viewport().toScreen(box.x, box.y);
                const QPointF to
                    = builder->viewport().toScreen(box.x + box.width, box.y + box.height);
                const QRect card = QRectF(from, to).toAlignedRect().translated(origin);
                for (const QRect &cover : covers)
                    EXPECT_FALSE(card.intersects(cover)) << box.key.toStdString();
            }
        }
    }
}

TEST(BranchBuilderLayout, ThePrintersInspectorShowsItsChoicesWhole)
{
    for (const char *language : {"en", "ar"}) {
        for (const int width : {1280, 700, 420}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            EditorHarness h{QString::fromLatin1(language)};
            h.window.resize(width, 800);
            settle();
            BranchBuilder *builder = h.builder();
            ASSERT_NE(builder, nullptr);
            builder->setEditing(true);
            // A kitchen printer's panel is the taller: its scroll bar takes from the width.
            const state::BuilderPrinter &printer = builder->plan()->printers.back();
            ASSERT_EQ(printer.role, QStringLiteral("kitchen"));
            builder->select(state::PieceRef{state::PieceKind::Printer, printer.id});
            settle();
            for (const char *name : {"bb-paper", "bb-connection"}) {
                auto *choice = h.find<kit::DashSegmentedControl>(QString::fromLatin1(name));
                ASSERT_NE(choice, nullptr) << name;
                ASSERT_TRUE(choice->isVisible()) << name;
                // A segment narrower than its text's width draws the text cut ("58 m…").
                for (const kit::DashPressable *segment : choice->segments())
                    EXPECT_GE(segment->width(), segment->sizeHint().width())
                        << name << " " << segment->accessibleName().toStdString();
            }
        }
    }
}

} // namespace builder_layout_tests
} // namespace velto::admin
