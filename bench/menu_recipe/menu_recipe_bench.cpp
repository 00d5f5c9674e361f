// The recipe builder of a menu item with 10 sizes of 20 ingredient rows, its rules answered by the
// native library through the bridge: the time one keystroke in a quantity takes, from the key
// event to the recosted line, estimate and margin set on their widgets (median of many
// keystrokes; the repaint that follows is not counted), next to the baseline:
// the very rule calls that keystroke made, recorded, then made again through the bridge in a bare
// loop.

#include "menu/recipe_builder.h"

#include "pages/testing/area_fixture.h"

#include "bridge_client/bridge_ports.h"
#include "bridge_client/bridge_runtime.h"
#include "kit/fields.h"
#include "platform/widgets/providers.h"
#include "state/ports/catalog.h"

#include "design/fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <variant>
#include <vector>

using namespace velto;

namespace {

constexpr int kSizes = 10;
constexpr int kRows = 20;
constexpr int kKeystrokes = 200;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct BaseQtyCall
{
    double quantity;
    QString unit;
    QString baseUnit;
    std::optional<double> density;
    std::optional<double> yield;
};
struct LineCostCall
{
    double quantity;
    double cost;
};
struct RecipeCostCall
{
    QList<state::CostLine> lines;
};
struct MarginCall
{
    std::int64_t price;
    std::int64_t cost;
};
struct BandCall
{
    std::int64_t cost;
    std::int64_t price;
};
using RuleCall = std::variant<BaseQtyCall, LineCostCall, RecipeCostCall, MarginCall, BandCall>;

// The bridge's rules, with the calls of a keystroke written down while recording.
class RecordingPort : public state::CatalogPort
{
public:
    explicit RecordingPort(std::shared_ptr<state::CatalogPort> rules)
        : m_rules(std::move(rules))
    {}
    bool recording = false;
    std::vector<RuleCall> calls;

    std::int64_t chargedSubtotal(std::int64_t unit, std::int64_t quantity) override
    {
        return m_rules->chargedSubtotal(unit, quantity);
    }
    std::int64_t extrasPerUnit(const QList<state::LineAddon> &addons,
                               const QList<std::int64_t> &prices) override
    {
        return m_rules->extrasPerUnit(addons, prices);
    }
    std::int64_t lineCost(double quantity, double cost) override
    {
        if (recording)
            calls.emplace_back(LineCostCall{quantity, cost});
        return m_rules->lineCost(quantity, cost);
    }
    state::RecipeCost recipeCost(const QList<state::CostLine> &lines) override
    {
        if (recording)
            calls.emplace_back(RecipeCostCall{lines});
        return m_rules->recipeCost(lines);
    }
    std::optional<double> margin(std::int64_t price, std::int64_t cost) override
    {
        if (recording)
            calls.emplace_back(MarginCall{price, cost});
        return m_rules->margin(price, cost);
    }
    std::optional<QString> foodCostBand(std::int64_t cost, std::int64_t price) override
    {
        if (recording)
            calls.emplace_back(BandCall{cost, price});
        return m_rules->foodCostBand(cost, price);
    }
    double scaleQty(double quantity, double factor) override
    {
        return m_rules->scaleQty(quantity, factor);
    }
    double usableQty(double quantity, std::optional<double> yield) override
    {
        return m_rules->usableQty(quantity, yield);
    }
    std::optional<double> recipeBaseQty(double quantity, const QString &unit,
                                        const QString &baseUnit, std::optional<double> density,
                                        std::optional<double> yield) override
    {
        if (recording)
            calls.emplace_back(BaseQtyCall{quantity, unit, baseUnit, density, yield});
        return m_rules->recipeBaseQty(quantity, unit, baseUnit, density, yield);
    }
    std::optional<std::int64_t> unitPrice(const QString &json, const QString &label) override
    {
        return m_rules->unitPrice(json, label);
    }

    QStringList comboSlotsFor(const QString &combo, const QString &item,
                              const std::optional<QString> &category) override
    {
        return m_rules->comboSlotsFor(combo, item, category);
    }
    QString comboQuote(const QString &combo, const QString &picks, std::int64_t count) override
    {
        return m_rules->comboQuote(combo, picks, count);
    }
private:
    std::shared_ptr<state::CatalogPort> m_rules;
};

// The recorded calls made again through the bridge, nothing else.
double replay(state::CatalogPort &rules, const std::vector<RuleCall> &calls)
{
    QElapsedTimer timer;
    timer.start();
    double sink = 0;
    for (const RuleCall &call : calls) {
        if (const auto *c = std::get_if<BaseQtyCall>(&call))
            sink += rules.recipeBaseQty(c->quantity, c->unit, c->baseUnit, c->density, c->yield)
                        .value_or(0);
        else if (const auto *c = std::get_if<LineCostCall>(&call))
            sink += double(rules.lineCost(c->quantity, c->cost));
        else if (const auto *c = std::get_if<RecipeCostCall>(&call))
            sink += double(rules.recipeCost(c->lines).piastres);
        else if (const auto *c = std::get_if<MarginCall>(&call))
            sink += rules.margin(c->price, c->cost).value_or(0);
        else if (const auto *c = std::get_if<BandCall>(&call))
            sink += rules.foodCostBand(c->cost, c->price) ? 1 : 0;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return sink == -1 ? 0 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    design::ensureVeltoFonts();
    bridge_client::BridgeInitOptions options;
    options.libraryDirs = {QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(VELTO_BENCH_LIBRARY_DIR))};
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    bridge->init(options);
    const std::shared_ptr<state::CatalogPort> native = bridge_client::bridgeCatalogPort(bridge);
    auto rules = std::make_shared<RecordingPort>(native);

    pages::testing::AreaFixture fixture(
        pages::testing::areaStrings(QStringLiteral("catalog_menu")));
    fixture.answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[]");
    fixture.start(QStringLiteral("en"), {state::catalogPortProvider.overrideWithValue(
                                            std::shared_ptr<state::CatalogPort>(rules))});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    auto *builder = new menu::RecipeBuilder(*fixture.container);
    window.setCentralWidget(builder);
    window.show();

    menu::RecipeBuilderSpec spec;
    spec.orgId = QStringLiteral("o1");
    const QStringList units{QStringLiteral("g"), QStringLiteral("ml"), QStringLiteral("pcs")};
    for (int i = 0; i < kRows; ++i) {
        api::OrgIngredient ingredient;
        ingredient.id = QStringLiteral("i%1").arg(i);
        ingredient.name = QStringLiteral("Ingredient %1").arg(i);
        ingredient.unit = i % 2 ? QStringLiteral("kg") : QStringLiteral("l");
        ingredient.costPerUnit = 1000 + 37 * i;
        ingredient.densityGPerMl = 1.03;
        ingredient.yieldPct = 80 + i % 20;
        ingredient.isActive = true;
        spec.ingredients << ingredient;
    }
    for (int s = 0; s < kSizes; ++s) {
        const QString size = QStringLiteral("Size %1").arg(s);
        spec.sizes << size;
        for (int i = 0; i < kRows; ++i)
            spec.initial << menu::RecipeRowInit{
                size, spec.ingredients[i].id, spec.ingredients[i].name,
                i % 2 ? QStringLiteral("g") : QStringLiteral("ml"), double(10 + s + i)};
    }
    spec.priceForSize = [](const QString &) { return std::optional<qint64>(4500); };
    builder->setSpec(spec);
    pages::testing::settle();

    const int id = builder->rows()[kSizes / 2 * kRows + kRows / 2].id;
    QLineEdit *field = builder->quantityInput(id)->lineEdit();
    field->setFocus();
    field->end(false);
    std::vector<double> builderMs;
    std::vector<double> reactionMs;
    std::vector<double> bareMs;
    std::size_t callsPerKeystroke = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
        rules->calls.clear();
        rules->recording = true;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, i % 2 ? Qt::Key_Backspace : Qt::Key_7);
        builderMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        rules->recording = false;
        // The repaint it asked for happens here, outside the figure.
        QApplication::processEvents();
        callsPerKeystroke = rules->calls.size();
        bareMs.push_back(replay(*native, rules->calls));
        // The builder's own part of a keystroke: the typed text handed to it as the field does.
        const QString typed = field->text() + QStringLiteral("7");
        timer.restart();
        builder->typeQuantity(id, i % 2 ? field->text() : typed);
        reactionMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
    }
    const double builder50 = median(builderMs);
    const double bare50 = median(bareMs);
    std::printf("recipe builder, %d sizes x %d rows, %zu rule calls a keystroke\n", kSizes, kRows,
                callsPerKeystroke);
    const double reaction50 = median(reactionMs);
    std::printf("baseline (the same bridge calls in a bare loop): %.3f ms\n", bare50);
    std::printf("key event to recosted widgets: %.3f ms   ratio %.2f (target <= 1.5)\n", builder50,
                bare50 > 0 ? builder50 / bare50 : 0.0);
    std::printf("the builder's part (typed text to recosted widgets): %.3f ms   ratio %.2f\n",
                reaction50, bare50 > 0 ? reaction50 / bare50 : 0.0);
    return 0;
}
