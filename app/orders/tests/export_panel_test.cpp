/*
 * Drives the orders export panel in a shown window, in English and in Arabic, over a transport
 * that answers from strings held by the harness. A test opens the panel, settles so that the order
 * list's total becomes the row estimate, then picks presets, toggles grain boxes or runs the
 * export. Results are read from the panel's labels and getters and from the requests the transport
 * has kept. Answers are read when a request comes in, so a test has to change them before it opens
 * the panel.
 */
#include "orders/testing/orders_fixture.h"

#include "orders/export.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

using testing::queryValue;

// The handler captures this, so a harness must stay where it was built and not be copied or moved.
struct ExportHarness : testing::OrdersFixture
{
    QMainWindow window;
    // Holds no orders, so a run finds nothing to export and the panel stays open for further
    // checks.
    std::string exportAnswer
        = R"({"data":[],"generated_at":"2026-05-08T00:00:00Z","ingredient_costs":{},
        "summary":{"completed":0,"discounts":0,"revenue":0,"tips":0,"voided":0},"total":0})";

    // One order on the page, but a stated total of 45: the estimate follows the total and not the
    // number of orders received.
    std::string listAnswer = testing::pageJson({testing::orderJson("o1")});

    explicit ExportHarness(const QString &language)
    {
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path == QStringLiteral("/orders"))
                return velto::state::testing::jsonAnswer(listAnswer);
            if (request.path == QStringLiteral("/orders/export"))
                return velto::state::testing::jsonAnswer(exportAnswer);
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
        };
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
    }
    // Gives a fresh copy with a branch, the scope's dates and card payments; tests reset or add
    // fields on it before opening.
    OrdersExportFilters filters() const
    {
        OrdersExportFilters out;
        out.branchId = scope.branchId;
        out.from = scope.range.from();
        out.to = scope.range.to();
        out.paymentMethod = QStringLiteral("card");
        return out;
    }
    // Returns without settling, so the list has not answered yet and the estimate still reads 0.
    // The key is the first page of the fixture's scope, whatever filters were chosen.
    OrdersExportSheet *open(const OrdersExportFilters &chosen)
    {
        OrdersListKey key = OrdersKeys::ordersFirstPage(scope);
        showOrdersExport(window.centralWidget(), *container, chosen, key);
        return sheet();
    }
    // Gives the visible panel or nullptr, so comparing it with an earlier pointer tells whether
    // that panel is still open.
    OrdersExportSheet *sheet() const
    {
        for (auto *widget : window.findChildren<QWidget *>(QStringLiteral("orders-export-sheet"))) {
            if (auto *typed = dynamic_cast<OrdersExportSheet *>(widget);
                typed && typed->isVisible())
                return typed;
        }
        return nullptr;
    }
    // Finds hidden children as well, which lets a test fetch the grain boxes before they are
    // shown. It gives nullptr without a panel or a match, so a caller that uses the result
    // directly counts on both.
    template<typename W> W *in(const QString &name) const
    {
        auto *panel = sheet();
        return panel ? panel->findChild<W *>(name) : nullptr;
    }
    // Returns copies, so the result is not touched by later requests. It covers the harness's
    // whole life: a second run makes the size 2.
    std::vector<api::ApiRequest> exports() const
    {
        std::vector<api::ApiRequest> out;
        for (const auto &request : transport->requests) {
            if (request.path == QStringLiteral("/orders/export"))
                out.push_back(request);
        }
        return out;
    }
};

class ExportPanelTest : public ::testing::TestWithParam<const char *>
{
};

// The estimate groups its thousands as every count on screen does.
TEST_P(ExportPanelTest, TheEstimateGroupsItsThousands)
{
    ExportHarness harness(QString::fromLatin1(GetParam()));
    const std::string total = R"("total":45)";
    // If the page no longer held this exact text, find would give npos and replace would throw, so
    // the test cannot go on with the old total.
    harness.listAnswer.replace(harness.listAnswer.find(total), total.size(), R"("total":8601)");
    auto *panel = harness.open(harness.filters());
    ASSERT_NE(panel, nullptr);
    testing::settle();
    EXPECT_EQ(panel->rowEstimate(), 8601);
    auto *estimate = panel->findChild<QLabel *>(QStringLiteral("export-estimate"));
    ASSERT_NE(estimate, nullptr);
    const QString grouped = harness.container->read(state::formatProvider).fmtNumber(8601.0);
    // Makes sure the formatter really groups; if it gave plain "8601", the check below would pass
    // on an ungrouped label.
    EXPECT_NE(grouped, QStringLiteral("8601"));
    EXPECT_TRUE(estimate->text().contains(grouped)) << estimate->text().toStdString();
}

// The estimate counts what the export writes: a preset of completed orders is not estimated
// with the voided ones ("About 1,957 orders" for 1,932 written).
TEST_P(ExportPanelTest, TheEstimateCountsThePresetsOrders)
{
    ExportHarness harness(QString::fromLatin1(GetParam()));
    // Takes the place of the harness's handler before the panel opens. The total depends on the
    // status asked for: 1932 for completed and 1957 for anything else, 25 orders apart.
    harness.transport->handler = [&harness](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path != QStringLiteral("/orders"))
            return velto::state::testing::jsonAnswer(harness.exportAnswer);
        const bool completed = queryValue(request, QStringLiteral("status")) == "completed";
        std::string page = testing::pageJson({testing::orderJson("o1")});
        const std::string total = R"("total":45)";
        page.replace(page.find(total), total.size(),
                     completed ? R"("total":1932)" : R"("total":1957)");
        return velto::state::testing::jsonAnswer(page);
    };
    auto *panel = harness.open(harness.filters());
    ASSERT_NE(panel, nullptr);
    testing::settle();
    EXPECT_EQ(panel->rowEstimate(), 1932);
    // The preset chosen on opening asks for completed orders only; this one sends no status, so
    // the list is asked again and answers 1957. Settling is needed before the new estimate can be
    // read.
    panel->pick(QStringLiteral("till_handoff"));
    testing::settle();
    EXPECT_EQ(panel->rowEstimate(), 1957);
}

// The summary's values start where the panel reads from: a Latin value (the dates, a branch
// named in Latin) lined up by its own direction and stood at the far edge of an Arabic panel.
TEST_P(ExportPanelTest, TheSummaryValuesStartAtTheReadingEdge)
{
    const bool arabic = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
    ExportHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_NE(harness.open(harness.filters()), nullptr);
    testing::settle();
    auto *date = harness.in<QLabel>(QStringLiteral("snapshot-date"));
    ASSERT_NE(date, nullptr);
    const QImage drawn = date->grab().toImage();
    // The top right pixel stands for the background, so the label's text must not reach that
    // corner.
    const QColor ground = drawn.pixelColor(drawn.width() - 1, 0);
    // Both start outside the image, so a label with nothing drawn leaves last at -1 and stops at
    // the assertion below.
    int first = drawn.width(), last = -1;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixelColor(x, y) != ground) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, 0);
    // Allows at most three blank columns at the reading edge: in an image 200 wide, Arabic ink
    // must reach column 196 or beyond, and English ink must begin by column 3.
    if (arabic)
        EXPECT_GE(last, drawn.width() - 4) << first << " " << last << " " << drawn.width();
    else
        EXPECT_LE(first, 3) << first << " " << last << " " << drawn.width();
}

TEST_P(ExportPanelTest, PresetsLockTheSheetsUntilCustomAndShapeTheSummary)
{
    ExportHarness harness(QString::fromLatin1(GetParam()));
    auto *panel = harness.open(harness.filters());
    ASSERT_NE(panel, nullptr);
    // The estimate reads 0 until the list answers.
    EXPECT_EQ(panel->rowEstimate(), 0);
    testing::settle();
    EXPECT_EQ(panel->rowEstimate(), 45);
    const state::Translator t = harness.container->read(state::tProvider);
    // The opening preset sets the status, while the payment method comes from the filters passed
    // in.
    EXPECT_EQ(harness.in<QLabel>(QStringLiteral("snapshot-status"))->text(),
              t(QStringLiteral("orderStatus.completed")));
    EXPECT_EQ(harness.in<QLabel>(QStringLiteral("snapshot-payment"))->text(),
              t(QStringLiteral("payments.card")));
    // The filters carry a branch id without a name, and the harness answers only the two order
    // paths, so the missing mark is shown.
    EXPECT_EQ(harness.in<QLabel>(QStringLiteral("snapshot-branch"))->text(), state::kMissingText);

    auto *grains = harness.in<QWidget>(QStringLiteral("export-grains"));
    ASSERT_NE(grains, nullptr);
    EXPECT_FALSE(grains->isVisible());
    // Shows the grain boxes but leaves the preset chosen, so they can be read and not changed.
    harness.in<kit::DashButton>(QStringLiteral("export-customize"))->activate();
    testing::settle();
    EXPECT_TRUE(grains->isVisible());
    auto *lineItems = harness.in<kit::DashCheckbox>(QStringLiteral("grain-line_item"));
    ASSERT_NE(lineItems, nullptr);
    EXPECT_FALSE(lineItems->interactive());
    EXPECT_TRUE(harness.in<QWidget>(QStringLiteral("export-grains-locked"))->isVisible());

    // The labels follow a pick at once, so no settling is needed here, unlike the estimate, which
    // waits for an answer.
    panel->pick(QStringLiteral("talabat_reconcile"));
    // The name is made of the preset's id with hyphens, the word "branch" where no name is known,
    // and the first day. The end date is left out of the comparison.
    EXPECT_TRUE(panel->defaultFileName().startsWith(
        QStringLiteral("talabat-reconcile-branch-2026-05-01_to_")));
    // The preset's own payment methods replace the card filter the panel was opened with.
    EXPECT_EQ(harness.in<QLabel>(QStringLiteral("snapshot-payment"))->text(),
              QStringLiteral("talabat_online,talabat_cash"));
    EXPECT_EQ(harness.in<QLabel>(QStringLiteral("snapshot-status"))->text(),
              t(QStringLiteral("orders.allStatuses")));

    // The box fetched earlier is used again, so the boxes have to outlive a change of preset.
    panel->pick(QStringLiteral("custom"));
    EXPECT_TRUE(lineItems->interactive());
    EXPECT_FALSE(harness.in<QWidget>(QStringLiteral("export-grains-locked"))->isVisible());
    lineItems->activate();
    EXPECT_EQ(panel->grains(), (std::set<ExportGrain>{ExportGrain::Order, ExportGrain::LineItem}));
    // Takes the order grain out and then the line items, leaving no grain; an export without any
    // grain cannot be run.
    harness.in<kit::DashCheckbox>(QStringLiteral("grain-order"))->activate();
    lineItems->activate();
    EXPECT_TRUE(panel->grains().empty());
    EXPECT_FALSE(panel->runButton()->isEnabled());
    // Leaving custom discards its choice.
    panel->pick(QStringLiteral("till_handoff"));
    EXPECT_EQ(panel->grains(), (std::set<ExportGrain>{ExportGrain::Order, ExportGrain::Payment}));
    EXPECT_TRUE(panel->runButton()->isEnabled());
}

TEST_P(ExportPanelTest, TheRequestCarriesTheMergedFiltersAndAnEmptyAnswerKeepsThePanel)
{
    ExportHarness harness(QString::fromLatin1(GetParam()));
    OrdersExportFilters chosen = harness.filters();
    // With no payment filter set, and a preset that adds none, the request must leave
    // payment_method out altogether.
    chosen.paymentMethod.reset();
    chosen.tellerName = QStringLiteral("Mona");
    auto *panel = harness.open(chosen);
    ASSERT_NE(panel, nullptr);
    testing::settle();
    panel->pick(QStringLiteral("till_handoff"));
    panel->runExport();
    // Busy: one export at a time, and the panel cannot be left.
    EXPECT_TRUE(panel->busy());
    EXPECT_FALSE(harness.in<kit::DashButton>(QStringLiteral("export-cancel"))->isEnabled());
    // Cancel, Escape and a second run are all tried before the answer arrives. None may take
    // effect: one request is counted below and the same panel is still open.
    harness.in<kit::DashButton>(QStringLiteral("export-cancel"))->activate();
    QTest::keyClick(panel, Qt::Key_Escape);
    panel->runExport();
    testing::settle();
    ASSERT_EQ(harness.exports().size(), 1u);
    // Kept by value, since exports() returns a temporary and a reference into it would dangle
    // after this line.
    const api::ApiRequest request = harness.exports().front();
    EXPECT_EQ(request.headers.value(QStringLiteral("X-Velto-Export")), QStringLiteral("1"));
    EXPECT_EQ(queryValue(request, QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_EQ(queryValue(request, QStringLiteral("teller_name")), QStringLiteral("Mona"));
    EXPECT_FALSE(request.query.contains(QStringLiteral("status")));
    EXPECT_FALSE(request.query.contains(QStringLiteral("payment_method")));
    // Only the local start of the first day is compared; whatever follows the seconds is left
    // open.
    EXPECT_TRUE(queryValue(request, QStringLiteral("from"))
                    .startsWith(QStringLiteral("2026-05-01T00:00:00")));
    // Nothing to export: the panel stays, ready again.
    EXPECT_EQ(harness.sheet(), panel);
    EXPECT_FALSE(panel->busy());
    EXPECT_TRUE(harness.in<kit::DashButton>(QStringLiteral("export-cancel"))->isEnabled());

    // A preset with a status of its own adds it to the request. This also shows that the panel can
    // run again after an empty answer.
    panel->pick(QStringLiteral("accountant_daily"));
    panel->runExport();
    testing::settle();
    ASSERT_EQ(harness.exports().size(), 2u);
    EXPECT_EQ(queryValue(harness.exports().back(), QStringLiteral("status")),
              QStringLiteral("completed"));
}

TEST_P(ExportPanelTest, AllBranchesCannotExport)
{
    ExportHarness harness(QString::fromLatin1(GetParam()));
    OrdersExportFilters chosen = harness.filters();
    // No branch id stands for all branches.
    chosen.branchId.reset();
    auto *panel = harness.open(chosen);
    ASSERT_NE(panel, nullptr);
    testing::settle();
    EXPECT_FALSE(panel->runButton()->isEnabled());
    // Called past the disabled button, to show that runExport() itself refuses and does not leave
    // the panel busy.
    panel->runExport();
    testing::settle();
    EXPECT_TRUE(harness.exports().empty());
    EXPECT_FALSE(panel->busy());
}

INSTANTIATE_TEST_SUITE_P(BothDirections, ExportPanelTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::orders
