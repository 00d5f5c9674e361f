// The item studio's recipe grid with 8 sizes of 60 ingredient rows, its rules answered by the
// native library through the bridge: the time one keystroke in a size's price takes, from the key
// event to the grid's cells and every column's cost and margin set (median of many keystrokes;
// the repaint that follows is not counted), next to the baseline: the 8 column costs computed
// through the bridge with one recipe-cost call per column (each line converted to its base unit
// first), and no widgets.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "menu/data/studio_costs.h"
#include "menu/data/studio_drafts.h"
#include "menu/studio_grid.h"

#include "pages/testing/area_fixture.h"

#include "bridge_client/bridge_ports.h"
#include "bridge_client/bridge_runtime.h"
#include "kit/fields.h"
#include "platform/widgets/providers.h"
#include "state/ports/catalog.h"


#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int kSizes = 8;
constexpr int kRows = 60;
constexpr int kKeystrokes = 200;

using velto::bench::medianOf;

// Every column's cost from its lines, as the grid would, with nothing kept between runs.
double bareCosts(state::CatalogPort &rules, const menu::IngredientIndex &ingredients,
                 const menu::GridBlocks &blocks)
{
    QElapsedTimer timer;
    timer.start();
    double sink = 0;
    for (const menu::GridBlockPtr &block : blocks) {
        const auto cost = menu::estimateLines(rules, ingredients, block->lines);
        sink += cost ? double(cost->piastres) : 0;
        sink += rules.margin(9900, cost ? cost->piastres : 0).value_or(0);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return sink == -1 ? 0 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    bridge_client::BridgeInitOptions options;
    options.libraryDirs = {QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(VELTO_BENCH_LIBRARY_DIR))};
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    bridge->init(options);
    const std::shared_ptr<state::CatalogPort> native = bridge_client::bridgeCatalogPort(bridge);

    pages::testing::AreaFixture fixture(
        pages::testing::areaStrings(QStringLiteral("menu")));
    fixture.capabilities = QList<QString>{QStringLiteral("menu.items.edit")};
    fixture.start(QStringLiteral("en"), {state::catalogPortProvider.overrideWithValue(native)});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);

    QList<api::OrgIngredient> ingredients;
    for (int i = 0; i < kRows; ++i) {
        api::OrgIngredient ingredient;
        ingredient.id = QStringLiteral("i%1").arg(i);
        ingredient.name = QStringLiteral("Ingredient %1").arg(i);
        ingredient.unit = i % 2 ? QStringLiteral("kg") : QStringLiteral("l");
        ingredient.costPerUnit = 10 + 0.37 * i;
        ingredient.densityGPerMl = 1.03;
        ingredient.yieldPct = 80 + i % 20;
        ingredient.isActive = true;
        ingredients << ingredient;
    }
    menu::GridBlocks blocks;
    for (int s = 0; s < kSizes; ++s) {
        QList<menu::GridLine> lines;
        for (int i = 0; i < kRows; ++i)
            lines << menu::GridLine{ingredients[i].id, QString::number(10 + s + i),
                                    i % 2 ? QStringLiteral("g") : QStringLiteral("ml"),
                                    menu::LineSource::Own};
        const QString key = QStringLiteral("s%1").arg(s);
        blocks << std::make_shared<const menu::SizeBlock>(
            key, key, QStringLiteral("Size %1").arg(s), std::nullopt, std::move(lines),
            QStringLiteral("99"), QStringLiteral("Size %1").arg(s), QStringLiteral("99"),
            menu::SavedCost{false, 4000});
    }

    auto *grid = new menu::StudioRecipeGrid(*fixture.container);
    const QMap<QString, QString> saved = menu::recipeSigs(blocks);
    // As the page does: keep the new list and hand it back with its dirty columns.
    grid->setOnChanged([grid, &saved](menu::GridBlocks next) {
        grid->setBlocks(next, menu::recipeDirtyKeys(next, saved));
    });
    window.setCentralWidget(grid);
    window.show();
    grid->setAccess(true, std::nullopt);
    grid->setIngredients(ingredients, 1);
    grid->setBlocks(blocks, {});
    pages::testing::settle();

    const menu::IngredientIndex index = menu::indexIngredients(ingredients);
    QLineEdit *field = grid->priceInput(QStringLiteral("s3"))->lineEdit();
    field->setFocus();
    field->end(false);
    std::vector<double> gridMs;
    std::vector<double> bareMs;
    for (int i = 0; i < kKeystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, i % 2 ? Qt::Key_Backspace : Qt::Key_7);
        gridMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The repaint it asked for happens here, outside the figure.
        QApplication::processEvents();
        bareMs.push_back(bareCosts(*native, index, blocks));
    }
    const double grid50 = medianOf(gridMs);
    const double bare50 = medianOf(bareMs);
    std::printf("studio recipe grid, %d sizes x %d rows, one price keystroke\n", kSizes, kRows);
    std::printf("baseline (8 column costs through the bridge, one recipe cost each, no widgets): "
                "%.3f ms\n",
                bare50);
    std::printf("key event to updated cells and costs: %.3f ms   ratio %.2f (target <= 4, under "
                "16 ms)\n",
                grid50, bare50 > 0 ? grid50 / bare50 : 0.0);
    return 0;
}
