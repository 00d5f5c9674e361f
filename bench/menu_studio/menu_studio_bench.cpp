// The item studio's recipe grid with 8 sizes of 60 ingredient rows, its rules answered by the
// native library through the bridge, driven as the studio page drives it (each change made the
// form's value of the sizes, compared with the answer's, and handed back with the columns whose
// recipe is unsaved). Two keystrokes into a column scrolled into view, each
// timed from the key event until the window has painted what it changed (the layout and the
// repaint it causes included; median of many keystrokes), the bare side timed the same way in the
// same window:
// - one in a size's price, next to a bare line edit taking the same key, one margin call through
//   the bridge and one label set with the same text (and the cell's tint turned as the grid turns
//   it);
// - one in a quantity (the column's cost changes), next to a bare line edit taking the key and a
//   bare loop making the cost calls that key needs (the typed line converted, the column's
//   recipe cost, the margin) and setting the same label and tint.
// Keys alternate between a digit and Backspace, so each key moves the column between edited and
// saved. The bare side shows the same texts as the grid, or the benchmark fails.

#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "menu/data/price_text.h"
#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_costs.h"
#include "menu/data/studio_drafts.h"
#include "menu/data/studio_form.h"
#include "menu/studio_grid.h"

#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"

#include "bridge_client/bridge_ports.h"
#include "bridge_client/bridge_runtime.h"
#include "kit/fields.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int kSizes = 8;
constexpr int kRows = 60;
constexpr int kKeystrokes = 200;
constexpr int kColumn = 3;
constexpr int kRow = 30;
constexpr qint64 kSavedCost = 4000;

using velto::bench::medianOf;

qint64 typedPiastres(const QString &text)
{
    const double pounds = state::jsNumber(text);
    return std::isfinite(pounds) ? state::checkedPiastres(pounds, state::kMaxPiastres).value_or(0)
                                 : 0;
}

// The grid's cost line of a known cost, as the grid writes it.
QString costText(const state::DashFormat &format, const state::Translator &t, qint64 piastres,
                 bool estimated, std::optional<double> margin)
{
    QString text = (estimated ? QStringLiteral("≈ ") : QString())
                   + state::ltr(format.fmtMoney(state::Piastres(piastres)));
    if (margin) {
        state::TranslateOptions named;
        named.args["pct"] = state::ltr(format.fmtPercent(*margin)).toStdString();
        text += QStringLiteral(" · ") + t(QStringLiteral("modeling.preview.margin"), named);
    }
    return text;
}

// The least a keystroke must do on screen: a bare line edit takes the key and `react` sets one
// label from its text and tints one cell.
class BareCell : public QWidget
{
public:
    using React = std::function<void(const QString &text, QLabel *label, QWidget *tinted)>;
    BareCell(const QString &initial, React react)
        : m_react(std::move(react))
    {
        auto *row = new QHBoxLayout(this);
        field = new QLineEdit(initial);
        field->setFixedWidth(168);
        row->addWidget(field);
        label = new QLabel;
        label->setFixedWidth(168);
        row->addWidget(label);
        row->addStretch(1);
        QObject::connect(field, &QLineEdit::textEdited, this,
                         [this](const QString &text) { m_react(text, label, field); });
    }
    QLineEdit *field = nullptr;
    QLabel *label = nullptr;

private:
    React m_react;
};

struct Keyed
{
    std::vector<double> grid;
    std::vector<double> bare;
    bool same = true;
    bool painted = true;
};

// One key into a field with the focus, until its window has painted it.
double keyPainted(QLineEdit *field, Qt::Key key)
{
    // The focus's own events (a field may select its text on focus) handled before the cursor is
    // put at the end, outside the figure.
    field->setFocus();
    QApplication::processEvents();
    field->end(false);
    return velto::bench::untilPainted(field->window(), [&] { QTest::keyClick(field, key); });
}

// Keys in turn into the grid's field and the bare one, each timed to its window painted.
Keyed typeBoth(QLineEdit *field, BareCell *bare, const std::function<QString()> &gridText)
{
    Keyed out;
    for (int i = 0; i < kKeystrokes; ++i) {
        const Qt::Key key = i % 2 ? Qt::Key_Backspace : Qt::Key_7;
        const double grid = keyPainted(field, key);
        const double bareMs = keyPainted(bare->field, key);
        out.painted = out.painted && grid >= 0 && bareMs >= 0;
        out.grid.push_back(grid);
        out.bare.push_back(bareMs);
        const bool same = bare->field->text() == field->text() && bare->label->text() == gridText();
        if (!same && out.same)
            std::fprintf(stderr, "key %d: grid '%s' '%s', bare '%s' '%s'\n", i,
                         qPrintable(field->text()), qPrintable(gridText()),
                         qPrintable(bare->field->text()), qPrintable(bare->label->text()));
        out.same = out.same && same;
    }
    return out;
}

} // namespace

// As the page does: the new list becomes the form's value of the sizes, compared with the
// answer's, and is handed back with its unsaved columns.
void driveAsThePage(menu::StudioRecipeGrid *grid, const menu::GridBlocks &blocks)
{
    struct Held
    {
        menu::RecipeSigKeeper sigs;
        QMap<QString, QString> saved;
        QVariant answered;
    };
    auto held = std::make_shared<Held>();
    held->saved = menu::recipeSigs(blocks);
    held->answered
        = QVariant::fromValue(menu::studioSizes(blocks, held->saved, false, 1, &held->sigs));
    grid->setOnChanged([grid, held](menu::GridBlocks next) {
        const QVariant value = QVariant::fromValue(
            menu::studioSizes(std::move(next), held->saved, false, 1, &held->sigs));
        const auto &sizes = *static_cast<const menu::StudioSizes *>(value.constData());
        grid->setBlocks(sizes.blocks, value == held->answered ? QStringList() : sizes.dirtyRecipes);
    });
}

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    bridge_client::BridgeInitOptions options;
    options.libraryDirs = {QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(VELTO_BENCH_LIBRARY_DIR))};
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    bridge->init(options);
    const std::shared_ptr<state::CatalogPort> native = bridge_client::bridgeCatalogPort(bridge);

    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("menu")));
    fixture.capabilities = QList<QString>{QStringLiteral("menu.items.edit")};
    fixture.start(QStringLiteral("en"), {state::catalogPortProvider.overrideWithValue(native)});
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    const state::Translator t = fixture.container->read(state::tProvider);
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
    const QString price = QStringLiteral("99");
    menu::GridBlocks blocks;
    for (int s = 0; s < kSizes; ++s) {
        QList<menu::GridLine> lines;
        for (int i = 0; i < kRows; ++i)
            lines << menu::GridLine{ingredients[i].id, QString::number(10 + s + i),
                                    i % 2 ? QStringLiteral("g") : QStringLiteral("ml"),
                                    menu::LineSource::Own};
        const QString key = QStringLiteral("s%1").arg(s);
        blocks << std::make_shared<const menu::SizeBlock>(
            key, key, QStringLiteral("Size %1").arg(s), std::nullopt, std::move(lines), price,
            QStringLiteral("Size %1").arg(s), price,
            menu::SavedCost{false, api::Piastres(kSavedCost)});
    }

    auto *grid = new menu::StudioRecipeGrid(*fixture.container);
    driveAsThePage(grid, blocks);
    window.setCentralWidget(grid);
    window.show();
    grid->setAccess(true, std::nullopt);
    grid->setIngredients(ingredients, 1);
    grid->setBlocks(blocks, {});
    // The grid builds a batch of rows a rest.
    platform::testing::settleUntil([&] { return grid->built(); });
    QApplication::processEvents();

    const QString columnKey = blocks[kColumn]->key;
    const QList<menu::GridLine> &lines = blocks[kColumn]->lines;
    const menu::IngredientIndex index = menu::indexIngredients(ingredients);
    // What the bare side keeps between keys, as a cache would: the column's lines converted once,
    // and the column's estimate.
    QList<state::CostLine> converted;
    for (const menu::GridLine &line : lines)
        converted << menu::recipeCostLine(*native, &*index.constFind(line.ingredientId), line.unit,
                                          state::jsNumber(line.qty));
    const state::RecipeCost estimate = *menu::recipeCostOf(*native, converted);

    auto *bares = new QWidget;
    auto *bareColumn = new QVBoxLayout(bares);
    auto *barePrice = new BareCell(price, [&](const QString &text, QLabel *label, QWidget *cell) {
        // As the grid keeps it: the text as typed, read by the money kind.
        const QString &clean = text;
        const bool edited = clean != price;
        const qint64 cost = edited ? estimate.piastres : kSavedCost;
        label->setText(
            costText(format, t, cost, edited, native->margin(typedPiastres(clean), cost)));
        cell->setAutoFillBackground(edited);
    });
    const menu::GridLine &typed = lines[kRow];
    auto *bareQuantity
        = new BareCell(typed.qty, [&](const QString &text, QLabel *label, QWidget *cell) {
              // As the grid keeps it: the text as typed, read by the quantity kind.
              const QString &clean = text;
              const bool edited = clean != typed.qty;
              qint64 cost = kSavedCost;
              if (edited) {
                  QList<state::CostLine> now = converted;
                  now[kRow] = menu::recipeCostLine(*native, &*index.constFind(typed.ingredientId),
                                                   typed.unit, menu::quantityOrNaN(clean));
                  cost = native->recipeCost(now).piastres;
              }
              label->setText(
                  costText(format, t, cost, edited, native->margin(typedPiastres(price), cost)));
              cell->setAutoFillBackground(edited);
          });
    bareColumn->addWidget(barePrice);
    bareColumn->addWidget(bareQuantity);
    // Above the grid, where it covers none of the grid's widgets.
    window.setMenuWidget(bares);
    pages::testing::settle();

    const auto shownCost = [&] { return grid->costText(columnKey); };
    // The typed column lies past the window's width: the grid scrolled sideways to it, as a user
    // brings a field into view to type in it, or its repaint would be clipped away.
    auto *sideways = grid->findChild<QScrollArea *>();
    const auto inView = [&](QLineEdit *field) {
        if (sideways)
            sideways->ensureWidgetVisible(field);
        pages::testing::settle();
        if (field->visibleRegion().isEmpty()) {
            std::fprintf(stderr, "the typed field is out of view\n");
            std::exit(1);
        }
        return field;
    };
    const Keyed priced
        = typeBoth(inView(grid->priceInput(columnKey)->lineEdit()), barePrice, shownCost);
    const QString rowKey = QStringLiteral("own:") + typed.ingredientId;
    const Keyed quantities = typeBoth(inView(grid->quantityInput(rowKey, columnKey)->lineEdit()),
                                      bareQuantity, shownCost);
    if (!priced.same || !quantities.same) {
        std::fprintf(stderr, "the bare cells showed other texts than the grid\n");
        return 1;
    }
    if (!priced.painted || !quantities.painted) {
        std::fprintf(stderr, "a keystroke painted nothing\n");
        return 1;
    }
    const double price50 = medianOf(priced.grid);
    const double barePrice50 = medianOf(priced.bare);
    const double quantity50 = medianOf(quantities.grid);
    const double bareQuantity50 = medianOf(quantities.bare);
    std::printf("studio recipe grid, %d sizes x %d rows\n", kSizes, kRows);
    std::printf("price key to painted: %.3f ms   baseline (bare line edit, one margin call, one "
                "label, to painted): %.3f ms   ratio %.2f (target <= 2)\n",
                price50, barePrice50, barePrice50 > 0 ? price50 / barePrice50 : 0.0);
    std::printf("quantity key to painted: %.3f ms   baseline (bare line edit, the typed line "
                "converted, one recipe cost, one margin, one label, to painted): %.3f ms   ratio "
                "%.2f (target <= 2)\n",
                quantity50, bareQuantity50, bareQuantity50 > 0 ? quantity50 / bareQuantity50 : 0.0);
    velto::bench::Targets targets("menu_studio");
    targets.hold(barePrice50 > 0 && price50 / barePrice50 <= 2, "price key to painted");
    targets.hold(bareQuantity50 > 0 && quantity50 / bareQuantity50 <= 2, "quantity key to painted");
    return targets.exitCode();
}
