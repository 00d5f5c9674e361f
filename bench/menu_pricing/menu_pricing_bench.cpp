// The pricing page on the demo catalogue with every item of its first page (24) expanded, about
// 360 price fields: the time from one keystroke in a field to the painted window, median of many
// keystrokes, next to the baseline: the same keystroke in a bare grid of as many QLineEdits in a
// scroll area of the same size, the field updated in place and the window painted.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "menu/pricing_cell.h"
#include "menu/pricing_page.h"

#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "kit/fields.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/testing/catalog_port.h"


#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int kKeystrokes = 60;

using velto::bench::medianOf;

// One keystroke into the field, the events it posts handled, and the window painted.
double keystroke(QWidget *window, QLineEdit *field, QImage &frame, int i)
{
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5);
    QApplication::processEvents();
    frame.fill(Qt::transparent);
    window->render(&frame);
    return double(timer.nsecsElapsed()) / 1e6;
}

double typeInto(QWidget *window, QLineEdit *field)
{
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    field->setFocus();
    for (int i = 0; i < 6; ++i)
        (void)keystroke(window, field, frame, i);
    std::vector<double> times;
    for (int i = 0; i < kKeystrokes; ++i)
        times.push_back(keystroke(window, field, frame, i));
    return medianOf(times);
}

double bareGrid(int fields)
{
    QMainWindow window;
    window.resize(1280, 800);
    auto *scroll = new QScrollArea;
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    constexpr int kColumns = 5;
    std::vector<QLineEdit *> edits;
    for (int i = 0; i < fields; ++i) {
        auto *edit = new QLineEdit;
        edit->setFixedWidth(128);
        edit->setPlaceholderText(QStringLiteral("25"));
        layout->addWidget(edit, i / kColumns, i % kColumns);
        edits.push_back(edit);
    }
    scroll->setWidget(grid);
    scroll->setWidgetResizable(true);
    window.setCentralWidget(scroll);
    window.show();
    pages::testing::settle();
    return typeInto(&window, edits[std::min<std::size_t>(7, edits.size() - 1)]);
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);

    auto rules = std::make_shared<state::testing::LocalCatalogPort>();
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
        mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed()));
    mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    pages::testing::AreaFixture fixture(
        pages::testing::areaStrings(QStringLiteral("menu")));
    fixture.scope.orgId = mock::SeedIds::oakrunOrg();
    fixture.scope.branchId = mock::SeedIds::heliopolis();
    api::Branch heliopolis;
    heliopolis.id = *fixture.scope.branchId;
    heliopolis.name = QStringLiteral("Heliopolis");
    fixture.start(
        QStringLiteral("en"),
        {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(server)),
         state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(rules)),
         state::branchesProvider.overrideWithValue(
             std::make_shared<const QList<api::Branch>>(QList<api::Branch>{heliopolis}))});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    auto *page = new menu::PricingPage(*fixture.container);
    window.setCentralWidget(page);
    window.show();
    pages::testing::settle();
    const QStringList items = page->shownIds();
    for (const QString &id : items)
        page->toggle(id);
    pages::testing::settle(200);
    QStringList cells = page->cellKeys();
    cells.sort();
    if (cells.isEmpty()) {
        std::fprintf(stderr, "the pricing page showed no cells\n");
        return 1;
    }
    QLineEdit *field = page->cell(cells[cells.size() / 2])->priceField()->lineEdit();
    std::vector<double> pageRuns;
    std::vector<double> bareRuns;
    for (int run = 0; run < 5; ++run) {
        pageRuns.push_back(typeInto(&window, field));
        bareRuns.push_back(bareGrid(int(cells.size())));
    }
    const double pageMs = medianOf(pageRuns);
    const double bareMs = medianOf(bareRuns);
    std::printf("pricing matrix, %d items expanded, %lld price fields\n", int(items.size()),
                static_cast<long long>(cells.size()));
    std::printf("keystroke to paint: %.3f ms   baseline (bare QLineEdit grid): %.3f ms   "
                "ratio %.2f (target <= 2)\n",
                pageMs, bareMs, bareMs > 0 ? pageMs / bareMs : 0.0);
    return 0;
}
