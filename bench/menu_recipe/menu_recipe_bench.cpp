// The recipe builder of a menu item with 10 sizes of 20 ingredient rows, its rules answered by the
// native library through the bridge: the time one keystroke in a quantity takes, from the key
// event until the window has painted the recosted line, estimate and margin (the layout and
// repaint it causes included; median of many keystrokes), next to the baseline timed the same way
// in the same window: the same key sent
// to a bare line edit set up as the builder's quantity field, its text read, the rule calls that
// key needs made through the bridge (the typed line converted to its base unit and costed, the
// size's recipe cost over its lines, the other lines converted once before, the margin and its
// band), and the same texts and colours set on bare labels, with a bare unsaved note and save
// button. The calls the builder makes per keystroke are counted and printed.

#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "menu/data/studio_costs.h"
#include "menu/recipe_builder.h"

#include "pages/testing/area_fixture.h"

#include "bridge_client/bridge_ports.h"
#include "bridge_client/bridge_runtime.h"
#include "kit/fields.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int kSizes = 10;
constexpr int kRows = 20;
constexpr int kKeystrokes = 200;

using velto::bench::medianOf;

// The bridge's rules, counting the calls of a keystroke while counting.
class CountingPort : public state::CatalogPort
{
public:
    explicit CountingPort(std::shared_ptr<state::CatalogPort> rules)
        : m_rules(std::move(rules))
    {}
    bool counting = false;
    std::size_t calls = 0;

    std::int64_t chargedSubtotal(std::int64_t unit, std::int64_t quantity) override
    {
        count();
        return m_rules->chargedSubtotal(unit, quantity);
    }
    std::int64_t extrasPerUnit(const QList<state::LineAddon> &addons,
                               const QList<std::int64_t> &prices) override
    {
        count();
        return m_rules->extrasPerUnit(addons, prices);
    }
    std::int64_t lineCost(double quantity, double cost) override
    {
        count();
        return m_rules->lineCost(quantity, cost);
    }
    state::RecipeCost recipeCost(const QList<state::CostLine> &lines) override
    {
        count();
        return m_rules->recipeCost(lines);
    }
    std::optional<double> margin(std::int64_t price, std::int64_t cost) override
    {
        count();
        return m_rules->margin(price, cost);
    }
    std::optional<QString> foodCostBand(std::int64_t cost, std::int64_t price) override
    {
        count();
        return m_rules->foodCostBand(cost, price);
    }
    double scaleQty(double quantity, double factor) override
    {
        count();
        return m_rules->scaleQty(quantity, factor);
    }
    double usableQty(double quantity, std::optional<double> yield) override
    {
        count();
        return m_rules->usableQty(quantity, yield);
    }
    std::optional<double> recipeBaseQty(double quantity, const QString &unit,
                                        const QString &baseUnit, std::optional<double> density,
                                        std::optional<double> yield) override
    {
        count();
        return m_rules->recipeBaseQty(quantity, unit, baseUnit, density, yield);
    }
    std::int64_t milli(double value) override
    {
        count();
        return m_rules->milli(value);
    }
    QStringList unitsOf(const QString &unit) override
    {
        count();
        return m_rules->unitsOf(unit);
    }
    std::optional<state::TransferStepRule> transferStep(const QString &status,
                                                        const QString &action) override
    {
        count();
        return m_rules->transferStep(status, action);
    }
    state::ReceiveLineCheck checkReceiveLine(double expectedQty, double receivedQty,
                                             const std::optional<QString> &note) override
    {
        count();
        return m_rules->checkReceiveLine(expectedQty, receivedQty, note);
    }
    state::ReplenishAdvice replenishSuggest(double onHand, double parMin,
                                            std::optional<double> parMax, double inTransit,
                                            double openInbound, double sourceOnHand,
                                            double sourceDrafted) override
    {
        count();
        return m_rules->replenishSuggest(onHand, parMin, parMax, inTransit, openInbound,
                                         sourceOnHand, sourceDrafted);
    }
    std::optional<std::int64_t> deliveryCost(double receivedQty,
                                             std::optional<std::int64_t> deliveredTotal,
                                             std::optional<std::int64_t> unitCost,
                                             std::int64_t lineCost, double orderedQty) override
    {
        count();
        return m_rules->deliveryCost(receivedQty, deliveredTotal, unitCost, lineCost, orderedQty);
    }
    state::PurchaseLineCosts lineCosts(double quantity, std::optional<std::int64_t> lineCost,
                                       std::optional<std::int64_t> unitCost) override
    {
        count();
        return m_rules->lineCosts(quantity, lineCost, unitCost);
    }
    std::optional<double> unitCostFromTotal(std::int64_t total, double quantity) override
    {
        count();
        return m_rules->unitCostFromTotal(total, quantity);
    }
    std::optional<std::int64_t> estimateLineTotal(std::optional<double> cost, double quantity,
                                                  const QString &quantityUnit,
                                                  const QString &costUnit) override
    {
        count();
        return m_rules->estimateLineTotal(cost, quantity, quantityUnit, costUnit);
    }
    bool isVarianceFlagged(double expected, double counted, double threshold) override
    {
        count();
        return m_rules->isVarianceFlagged(expected, counted, threshold);
    }
    std::optional<std::int64_t> unitPrice(const QString &json, const QString &label) override
    {
        count();
        return m_rules->unitPrice(json, label);
    }
    QStringList comboSlotsFor(const QString &combo, const QString &item,
                              const std::optional<QString> &category) override
    {
        count();
        return m_rules->comboSlotsFor(combo, item, category);
    }
    QString comboQuote(const QString &combo, const QString &picks, std::int64_t count) override
    {
        this->count();
        return m_rules->comboQuote(combo, picks, count);
    }

private:
    void count()
    {
        if (counting)
            ++calls;
    }
    std::shared_ptr<state::CatalogPort> m_rules;
};

// The least a keystroke must do on screen: a bare line edit with the builder's field font, width
// and margins takes the key; on the edit its text is read as a number, the typed line is converted
// and costed, the size's recipe cost is asked over its lines (the others converted once, before),
// then the margin and its band, and the line cost, the estimate and the margin are set on bare
// labels as the builder shows them (the same formatter, fonts and tone colours); the unsaved note
// and the save button follow whether the text differs from the one it started with.
class BareRow : public QWidget
{
public:
    BareRow(state::CatalogPort &rules, const state::DashFormat &format,
            const design::VeltoColors &colors, const api::OrgIngredient &ingredient, QString unit,
            QList<state::CostLine> lines, qsizetype typedLine, qint64 price, const QString &initial,
            const QString &unsaved)
        : m_rules(rules)
        , m_format(format)
        , m_colors(colors)
        , m_ingredient(ingredient)
        , m_unit(std::move(unit))
        , m_lines(std::move(lines))
        , m_typedLine(typedLine)
        , m_price(price)
        , m_initial(initial)
        , m_unsaved(unsaved)
    {
        auto *row = new QHBoxLayout(this);
        field = new QLineEdit(initial);
        field->setFrame(false);
        field->setFont(design::DashType::body().font());
        field->setTextMargins(0, design::VeltoSpace::md, 0, design::VeltoSpace::md);
        field->setLayoutDirection(Qt::LeftToRight);
        field->setFixedWidth(120);
        row->addWidget(field);
        m_cost = new QLabel;
        m_cost->setFixedWidth(96);
        m_cost->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(m_cost);
        m_estimate = new QLabel;
        m_estimate->setFont(design::DashType::smallMedium().font());
        row->addWidget(m_estimate);
        m_margin = new QLabel;
        m_margin->setFont(design::DashType::smallMedium().font());
        row->addWidget(m_margin);
        row->addStretch(1);
        m_note = new QLabel(unsaved);
        m_note->setFixedSize(m_note->sizeHint());
        m_note->clear();
        row->addWidget(m_note);
        m_save = new QPushButton(QStringLiteral("Save"));
        m_save->setEnabled(false);
        row->addWidget(m_save);
        QObject::connect(field, &QLineEdit::textEdited, this,
                         [this](const QString &text) { showTyped(text); });
    }
    QLineEdit *field = nullptr;

    [[nodiscard]] QStringList texts() const
    {
        return {m_cost->text(), m_estimate->text(), m_margin->text()};
    }
    [[nodiscard]] bool dirty() const { return m_save->isEnabled() && !m_note->text().isEmpty(); }

private:
    void showTyped(const QString &text)
    {
        const state::CostLine typed
            = menu::recipeCostLine(m_rules, &m_ingredient, m_unit, state::jsParseFloat(text));
        const std::optional<std::int64_t> lineCost
            = typed.costPerUnit ? std::optional<std::int64_t>(
                  m_rules.lineCost(typed.baseQuantity, *typed.costPerUnit))
                                : std::nullopt;
        m_lines[m_typedLine] = typed;
        const state::RecipeCost estimate = m_rules.recipeCost(m_lines);
        std::optional<double> margin;
        std::optional<QString> band;
        if (estimate.complete) {
            margin = m_rules.margin(m_price, estimate.piastres);
            if (margin)
                band = m_rules.foodCostBand(estimate.piastres, m_price);
        }
        m_cost->setText(lineCost ? m_format.fmtMoney(state::Piastres(*lineCost))
                                 : state::kMissingText);
        m_estimate->setText(m_format.fmtMoney(state::Piastres(estimate.piastres)));
        m_margin->setText(margin ? m_format.fmtPercent(*margin) : QString());
        const QColor tone = band == QStringLiteral("good")   ? m_colors.success
                            : band == QStringLiteral("fair") ? m_colors.warning
                            : band == QStringLiteral("poor") ? m_colors.danger
                                                             : m_colors.text;
        if (m_margin->palette().color(QPalette::WindowText) != tone) {
            QPalette palette = m_margin->palette();
            palette.setColor(QPalette::WindowText, tone);
            m_margin->setPalette(palette);
        }
        const bool dirty = text != m_initial;
        m_note->setText(dirty ? m_unsaved : QString());
        m_save->setEnabled(dirty);
    }

    state::CatalogPort &m_rules;
    const state::DashFormat &m_format;
    const design::VeltoColors &m_colors;
    const api::OrgIngredient &m_ingredient;
    QString m_unit;
    QList<state::CostLine> m_lines;
    qsizetype m_typedLine;
    qint64 m_price;
    QString m_initial;
    QString m_unsaved;
    QLabel *m_cost = nullptr;
    QLabel *m_estimate = nullptr;
    QLabel *m_margin = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_save = nullptr;
};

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
    auto rules = std::make_shared<CountingPort>(native);

    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("menu")));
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

    constexpr int kSize = kSizes / 2;
    constexpr int kRow = kRows / 2;
    const int id = builder->rows()[kSize * kRows + kRow].id;
    QLineEdit *field = builder->quantityInput(id)->lineEdit();
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    // The typed size's lines converted once, as kept between keys.
    QList<state::CostLine> lines;
    for (int i = 0; i < kRows; ++i) {
        const menu::RecipeRowInit &row = spec.initial[kSize * kRows + i];
        lines << menu::recipeCostLine(*native, &spec.ingredients[i], row.ingredientUnit,
                                      row.quantityUsed);
    }
    // In the same window, so each field has the focus when its key comes, as a typed key does.
    auto *bare = new BareRow(
        *native, format, design::VeltoTheme::of(builder).colors(), spec.ingredients[kRow],
        spec.initial[kSize * kRows + kRow].ingredientUnit, lines, kRow, 4500, field->text(),
        fixture.container->read(state::tProvider)(QStringLiteral("recipes.builder.unsaved")));
    // Above the builder, where it covers none of the builder's widgets.
    window.setMenuWidget(bare);
    pages::testing::settle();

    std::vector<double> builderMs;
    std::vector<double> reactionMs;
    std::vector<double> bareMs;
    std::size_t callsPerKeystroke = 0;
    bool sameTexts = true;
    bool painted = true;
    // The focus's own events (a field may select its text on focus) handled before the cursor is
    // put at the end, outside the figure.
    const auto focusAtEnd = [](QLineEdit *edit) {
        edit->setFocus();
        QApplication::processEvents();
        edit->end(false);
    };
    for (int i = 0; i < kKeystrokes; ++i) {
        const Qt::Key key = i % 2 ? Qt::Key_Backspace : Qt::Key_7;
        const QString before = field->text();
        focusAtEnd(field);
        rules->calls = 0;
        rules->counting = true;
        builderMs.push_back(
            velto::bench::untilPainted(&window, [&] { QTest::keyClick(field, key); }));
        rules->counting = false;
        callsPerKeystroke = std::max(callsPerKeystroke, rules->calls);

        focusAtEnd(bare->field);
        bareMs.push_back(
            velto::bench::untilPainted(&window, [&] { QTest::keyClick(bare->field, key); }));
        painted = painted && builderMs.back() >= 0 && bareMs.back() >= 0;
        const QStringList shown{builder->lineCostText(id), builder->estimateText(kSizes / 2),
                                builder->marginText(kSizes / 2)};
        sameTexts = sameTexts && bare->field->text() == field->text() && bare->texts() == shown
                    && bare->dirty() == builder->dirty();

        // The builder's own part of a keystroke: the field given the text before the key (not
        // timed), that text handed to the builder as the field does; then back to the text after
        // the key (not timed).
        const QString after = field->text();
        field->setText(before);
        QElapsedTimer timer;
        timer.start();
        builder->typeQuantity(id, before);
        reactionMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        field->setText(after);
        builder->typeQuantity(id, after);
        QApplication::processEvents();
    }
    if (!sameTexts) {
        std::fprintf(stderr, "the bare row showed other texts than the builder\n");
        return 1;
    }
    if (!painted) {
        std::fprintf(stderr, "a keystroke painted nothing\n");
        return 1;
    }
    const double builder50 = medianOf(builderMs);
    const double bare50 = medianOf(bareMs);
    const double reaction50 = medianOf(reactionMs);
    std::printf("recipe builder, %d sizes x %d rows, at most %zu rule calls a keystroke (the bare "
                "row makes 5)\n",
                kSizes, kRows, callsPerKeystroke);
    std::printf(
        "baseline (the key in a bare line edit, the 5 bridge calls it needs, the same texts "
        "on bare widgets, to painted): %.3f ms\n",
        bare50);
    std::printf("key event to recosted widgets painted: %.3f ms   ratio %.2f (target <= 1.3)\n",
                builder50, bare50 > 0 ? builder50 / bare50 : 0.0);
    std::printf("the builder's part (typed text to recosted widgets): %.3f ms\n", reaction50);
    velto::bench::Targets targets("menu_recipe");
    targets.hold(bare50 > 0 && builder50 / bare50 <= 1.3, "key event to recosted widgets painted");
    return targets.exitCode();
}
