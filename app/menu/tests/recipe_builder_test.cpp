// The recipe builder: costs, estimates and margins as rows are typed (in place, only the typed
// size recosted), the standalone save with its removed lines and edits typed meanwhile, scaling
// the base size to the others, live reports once per content, and a re-seed only for new lines.
#include "menu/recipe_builder.h"
#include "menu/tests/menu_fixture.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "state/data/core_providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velto::menu {
namespace {

using pages::testing::settle;

api::OrgIngredient ingredient(const QString &id, const QString &unit, double cost)
{
    api::OrgIngredient out;
    out.id = id;
    out.name = id;
    out.unit = unit;
    out.costPerUnit = cost;
    out.isActive = true;
    return out;
}

// Antialiased edges clipped to a small rect may round a step apart; a wrong fill is far off.
bool nearPixel(QRgb a, QRgb b)
{
    constexpr int kStep = 8;
    return std::abs(qRed(a) - qRed(b)) <= kStep && std::abs(qGreen(a) - qGreen(b)) <= kStep
           && std::abs(qBlue(a) - qBlue(b)) <= kStep && std::abs(qAlpha(a) - qAlpha(b)) <= kStep;
}

struct BuilderHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    RecipeBuilder *builder = nullptr;
    QList<std::pair<QList<CleanRow>, QList<RemovedLine>>> saved;
    QList<QList<CleanRow>> reported;
    bool failSave = false;
    std::function<void()> typeDuringSave;

    explicit BuilderHarness(const QString &language = QStringLiteral("en"))
    {
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[]");
        open(language, {state::catalogPortProvider.overrideWithValue(
                           std::shared_ptr<state::CatalogPort>(rules))});
        builder = new RecipeBuilder(*container);
        show(builder);
    }
    RecipeBuilderSpec spec(bool live = false)
    {
        RecipeBuilderSpec s;
        s.orgId = QStringLiteral("o1");
        s.sizes = {QStringLiteral("Regular"), QStringLiteral("Large")};
        s.initial = {{QStringLiteral("Regular"), QStringLiteral("milk"), QStringLiteral("milk"),
                      QStringLiteral("ml"), 180},
                     {QStringLiteral("Regular"), QStringLiteral("beans"), QStringLiteral("beans"),
                      QStringLiteral("g"), 18},
                     {QStringLiteral("Large"), QStringLiteral("milk"), QStringLiteral("milk"),
                      QStringLiteral("ml"), 240}};
        s.ingredients = {ingredient(QStringLiteral("milk"), QStringLiteral("l"), 3000),
                         ingredient(QStringLiteral("beans"), QStringLiteral("kg"), 8000)};
        s.priceForSize = [](const QString &size) -> std::optional<qint64> {
            return size == QStringLiteral("Regular") ? 3000 : 4000;
        };
        s.live = live;
        s.onChanged = [this](QList<CleanRow> rows) { reported << rows; };
        s.onSave = [this](QList<CleanRow> rows, QList<RemovedLine> removed) -> QCoro::Task<void> {
            saved << std::pair{rows, removed};
            if (typeDuringSave)
                typeDuringSave();
            if (failSave)
                throw std::runtime_error("refused");
            co_return;
        };
        return s;
    }
    void type(int id, const QString &text)
    {
        QLineEdit *edit = builder->quantityInput(id)->lineEdit();
        edit->selectAll();
        // As typed: insert() reports an edit, Arabic digits included.
        edit->insert(text);
        settle(4);
    }
    [[nodiscard]] int idOf(const QString &size, const QString &name) const
    {
        for (const RecipeDraftRow &row : builder->rows()) {
            if (row.sizeLabel == size && row.ingredientName == name)
                return row.id;
        }
        return -1;
    }
};

TEST(RecipeBuilder, TypingRecostsItsLineAndSizeInPlace)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
    // 180 ml of milk at 30 pounds a litre, 18 g of beans at 80 a kilo.
    EXPECT_EQ(h.builder->lineCostText(beans), QStringLiteral("EGP 1.44"));
    EXPECT_EQ(h.builder->estimateText(0), QStringLiteral("EGP 6.84"));
    EXPECT_EQ(h.builder->estimateText(1), QStringLiteral("EGP 7.20"));
    EXPECT_EQ(h.builder->marginText(0), QStringLiteral("77.2%"));
    EXPECT_FALSE(h.builder->dirty());
    // The note keeps its place while blank, so the save button never moves.
    EXPECT_EQ(h.builder->unsavedNote()->text(), QString());
    const QRect saveAt = h.builder->saveButton()->geometry();

    QWidget *field = h.builder->quantityInput(beans);
    const int callsBefore = h.rules->calls;
    h.type(beans, QStringLiteral("٢٠"));
    // Arabic-Indic digits are kept, and shown, as Latin ones.
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("20"));
    EXPECT_EQ(h.builder->quantityInput(beans)->lineEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(h.builder->quantityInput(beans), field);
    EXPECT_EQ(h.builder->lineCostText(beans), QStringLiteral("EGP 1.60"));
    EXPECT_EQ(h.builder->estimateText(0), QStringLiteral("EGP 7.00"));
    EXPECT_TRUE(h.builder->dirty());
    EXPECT_EQ(h.builder->unsavedNote()->text(), QStringLiteral("Unsaved changes"));
    EXPECT_TRUE(h.builder->unsavedNote()->isVisible());
    EXPECT_EQ(h.builder->saveButton()->geometry(), saveAt);
    // Two keystrokes, each recosting the Regular size's two rows and estimate only: a rebuild
    // or the Large size would ask more.
    EXPECT_LE(h.rules->calls - callsBefore, 2 * (2 * 2 + 2 + 3));

    // Typed back to what was stored, the builder is clean again.
    h.type(beans, QStringLiteral("18"));
    EXPECT_FALSE(h.builder->dirty());
    EXPECT_EQ(h.builder->unsavedNote()->text(), QString());
    EXPECT_EQ(h.builder->estimateText(0), QStringLiteral("EGP 6.84"));

    // A letter or a decimal comma stays, with its reason under the field, and makes the estimate
    // incomplete.
    h.type(beans, QStringLiteral("x"));
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("x"));
    EXPECT_EQ(h.builder->quantityErrorText(beans), QStringLiteral("Enter a number"));
    h.type(beans, QStringLiteral("12,5"));
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("12,5"));
    EXPECT_EQ(h.builder->quantityErrorText(beans), QStringLiteral("Use a point for decimals"));
    EXPECT_EQ(h.builder->lineCostText(beans), QString::fromUtf8("—"));
    EXPECT_EQ(h.builder->marginText(0), QStringLiteral("Cost incomplete"));
    // A comma before three digits groups thousands.
    h.type(beans, QStringLiteral("1,250"));
    EXPECT_EQ(h.builder->quantityErrorText(beans), QString());
    EXPECT_EQ(h.builder->lineCostText(beans), QStringLiteral("EGP 100.00"));
}

// Another ingredient keeps the typed number, now in its own unit; a new blank line costs nothing
// and leaves the estimate incomplete; the size's last line gone, it has no estimate at all.
TEST(RecipeBuilder, AChosenIngredientKeepsTheNumberAndALastLineGoneLeavesNoEstimate)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    const int milk = h.idOf(QStringLiteral("Large"), QStringLiteral("milk"));
    h.builder->pickIngredient(milk, QStringLiteral("beans"));
    settle();
    const RecipeDraftRow &picked = h.builder->rows()[2];
    EXPECT_EQ(picked.ingredientName, QStringLiteral("beans"));
    EXPECT_EQ(picked.ingredientUnit, QStringLiteral("kg"));
    EXPECT_EQ(picked.quantity, QStringLiteral("240"));
    ASSERT_NE(h.builder->quantityInput(milk)->suffixLabel(), nullptr);
    EXPECT_EQ(h.builder->quantityInput(milk)->suffixLabel()->text(), QStringLiteral("kg"));
    // 240 kg of beans at 80 pounds a kilo.
    EXPECT_EQ(h.builder->lineCostText(milk), QStringLiteral("EGP 19,200.00"));
    // Wider than its column, the cost is drawn smaller to fit, not cut.
    auto *cost
        = h.builder->findChild<QLabel *>(QStringLiteral("recipe-cost-") + QString::number(milk));
    ASSERT_NE(cost, nullptr);
    EXPECT_LE(QFontMetricsF(cost->font()).horizontalAdvance(cost->text()), cost->width());

    h.builder->addRow(QStringLiteral("Large"));
    settle();
    const int blank = h.builder->rows().last().id;
    EXPECT_EQ(h.builder->lineCostText(blank), QString::fromUtf8("—"));
    EXPECT_EQ(h.builder->marginText(1), QStringLiteral("Cost incomplete"));

    h.builder->removeRow(blank);
    h.builder->removeRow(milk);
    settle();
    EXPECT_EQ(h.builder->estimateText(1), QString::fromUtf8("—"));
    EXPECT_EQ(h.builder->marginText(1), QString());
    EXPECT_EQ(h.builder->sectionCount(), 2);
}

TEST(RecipeBuilder, FiguresStayWholeAsTheirTextsGrowAndShrink)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BuilderHarness h(QString::fromLatin1(language));
        h.builder->setSpec(h.spec());
        settle();
        const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
        const auto label
            = [&h](const QString &name) { return h.builder->findChild<QLabel *>(name); };
        const QString cost = QStringLiteral("recipe-cost-") + QString::number(beans);
        const QStringList figures{QStringLiteral("recipe-estimate-0"),
                                  QStringLiteral("recipe-margin-0")};
        // Each figure is as large as its text, growing and shrinking with it; a cost stays a
        // whole line high in its fixed column.
        for (const QString &typed : {QStringLiteral("250000"), QStringLiteral("18")}) {
            SCOPED_TRACE(typed.toStdString());
            h.type(beans, typed);
            settle();
            for (const QString &name : figures) {
                SCOPED_TRACE(name.toStdString());
                QLabel *figure = label(name);
                ASSERT_NE(figure, nullptr);
                EXPECT_EQ(figure->size(), figure->sizeHint());
            }
            ASSERT_NE(label(cost), nullptr);
            EXPECT_GE(label(cost)->height(), label(cost)->fontMetrics().height());
        }
    }
}

// Counts the layout requests a widget is sent.
class RecipeLayoutRequests : public QObject
{
public:
    explicit RecipeLayoutRequests(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

TEST(RecipeBuilder, StatsStandAtTheHeadersEndAndTheirNewFiguresLayOutNothingAboveThem)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BuilderHarness h(QString::fromLatin1(language));
        RecipeBuilderSpec spec = h.spec();
        // Large has no price, so no margin.
        spec.priceForSize = [](const QString &size) -> std::optional<qint64> {
            return size == QStringLiteral("Regular") ? std::optional<qint64>(3000) : std::nullopt;
        };
        h.builder->setSpec(spec);
        settle();
        const bool rtl = QString::fromLatin1(language) == QStringLiteral("ar");
        const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
        // A widget's edges in its card, the end of the line first (the right edge, the left in
        // Arabic), as distances that grow towards the line's start.
        const auto edges = [rtl](const QWidget *widget, QWidget *card) {
            const QRect at(widget->mapTo(card, QPoint()), widget->size());
            return rtl ? std::pair{at.left(), at.right()} : std::pair{-at.right(), -at.left()};
        };
        // A stat's title is the label added just before its value.
        const auto titleOf = [](QLabel *value) -> QLabel * {
            const QList<QLabel *> labels
                = value->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            const qsizetype at = labels.indexOf(value);
            return at > 0 ? labels[at - 1] : nullptr;
        };
        const auto check = [&](int index, bool withMargin) {
            const QString n = QString::number(index);
            QWidget *card = h.builder->findChild<QWidget *>(QStringLiteral("recipe-size-") + n);
            ASSERT_NE(card, nullptr);
            auto *estimate = card->findChild<QLabel *>(QStringLiteral("recipe-estimate-") + n);
            auto *margin = card->findChild<QLabel *>(QStringLiteral("recipe-margin-") + n);
            ASSERT_NE(estimate, nullptr);
            ASSERT_NE(margin, nullptr);
            // The header's line ends where a row's remove button does.
            auto *remove = card->findChild<kit::DashIconButton *>();
            ASSERT_NE(remove, nullptr);
            const int lineEnd = edges(remove, card).first;
            for (QLabel *value : {estimate, margin}) {
                if (!value->isVisible())
                    continue;
                QLabel *title = titleOf(value);
                ASSERT_NE(title, nullptr);
                // The title over its value, each as wide as its text, the two ending together.
                EXPECT_EQ(title->geometry().bottom() + 1, value->geometry().top());
                EXPECT_EQ(edges(title, card).first, edges(value, card).first);
                EXPECT_EQ(value->width(), value->sizeHint().width());
                EXPECT_EQ(title->width(), title->sizeHint().width());
            }
            EXPECT_EQ(margin->isVisible(), withMargin);
            EXPECT_EQ(titleOf(margin)->isVisible(), withMargin);
            if (!withMargin) {
                EXPECT_EQ(edges(estimate, card).first, lineEnd);
                return;
            }
            EXPECT_EQ(edges(margin, card).first, lineEnd);
            // The estimate comes before the margin, clear of its title and value.
            EXPECT_GT(edges(estimate, card).first,
                      std::max(edges(margin, card).second, edges(titleOf(margin), card).second));
        };
        RecipeLayoutRequests cardRequests(
            h.builder->findChild<QWidget *>(QStringLiteral("recipe-size-0")));
        RecipeLayoutRequests builderRequests(h.builder);
        struct Step
        {
            const char *typed;
            // Whether the figures may need more room than they were given before.
            bool mayGrow;
        };
        // Grown, shrunk, grown back to a width shown before; then a misread, after which the
        // margin says the cost is incomplete.
        const Step steps[] = {{"250000", true}, {"18", false}, {"250000", false}, {"12,5", true}};
        check(1, false);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.typed);
            cardRequests.count = 0;
            builderRequests.count = 0;
            h.type(beans, QString::fromLatin1(step.typed));
            settle();
            check(0, true);
            check(1, false);
            if (!step.mayGrow) {
                EXPECT_EQ(cardRequests.count, 0);
                EXPECT_EQ(builderRequests.count, 0);
            }
        }
        EXPECT_EQ(h.builder->marginText(0),
                  h.builder->findChild<QLabel *>(QStringLiteral("recipe-margin-0"))->text());
    }
}

// Each size's card is headed by its label in a pill and ends in a dashed full-width row that adds
// a line to that size.
TEST(RecipeBuilder, EachSizeIsHeadedByItsPillAndEndsInItsAddRow)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    const state::Translator t = h.container->read(state::tProvider);
    for (const auto &[index, size] : {std::pair{0, "Regular"}, std::pair{1, "Large"}}) {
        SCOPED_TRACE(size);
        const QString n = QString::number(index);
        QWidget *card = h.builder->findChild<QWidget *>(QStringLiteral("recipe-size-") + n);
        ASSERT_TRUE(card);
        auto *pill = card->findChild<kit::DashBadge *>(QStringLiteral("recipe-size-pill-") + n);
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->label(), QString::fromLatin1(size));
        auto *add = card->findChild<kit::DashButton *>(QStringLiteral("recipe-add-") + n);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->variant(), kit::DashButtonVariant::Dashed);
        EXPECT_GE(add->height(), 44);
        EXPECT_EQ(add->width(), card->contentsRect().width() - 24);
        const int before = int(h.builder->rows().size());
        add->activate();
        settle();
        ASSERT_EQ(int(h.builder->rows().size()), before + 1);
        EXPECT_EQ(h.builder->rows().back().sizeLabel, QString::fromLatin1(size));
    }
}

TEST(RecipeBuilder, ASizeCardRepaintedInPartsShowsWhatItShowsWhole)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    QWidget *card = h.builder->findChild<QWidget *>(QStringLiteral("recipe-size-0"));
    ASSERT_NE(card, nullptr);
    const auto paint = [card](const QRegion &region) {
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The card's own paint only, as a repaint of that region asks it.
        card->render(&image, QPoint(), region, {});
        return image;
    };
    const QImage whole = paint(QRegion(card->rect()));
    const QRect r = card->rect();
    // Whole, the card is rounded: its very corner is left clear, its middle filled.
    EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(whole.pixel(r.center())), 255);
    // Clear of the border, over a rounded corner, along a straight edge, and both at once.
    const QList<std::pair<const char *, QRegion>> cases{
        {"interior", QRegion(r.center().x() - 20, r.center().y() - 8, 40, 16)},
        {"corner", QRegion(0, 0, 24, 24)},
        {"inside the corner's curve", QRegion(2, 2, 6, 6)},
        {"edge", QRegion(r.center().x(), r.bottom() - 5, 30, 6)},
        {"both", QRegion(r.center().x() - 20, r.center().y() - 8, 40, 16)
                     + QRegion(r.right() - 15, 0, 16, 16)},
    };
    for (const auto &[name, region] : cases) {
        SCOPED_TRACE(name);
        const QImage part = paint(region);
        // The region's bounding rect lands at the image's origin.
        const QPoint at = region.boundingRect().topLeft();
        int differing = 0;
        for (const QRect &rect : region) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    differing += !nearPixel(part.pixel(x - at.x(), y - at.y()), whole.pixel(x, y));
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(RecipeBuilder, ASaveHandsOverCleanedAndRemovedLinesAndLeavesTheBuilderClean)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    h.builder->removeRow(h.idOf(QStringLiteral("Large"), QStringLiteral("milk")));
    h.builder->addRow(QStringLiteral("Large"));
    ASSERT_TRUE(h.builder->dirty());
    h.builder->saveButton()->activate();
    settle();
    ASSERT_EQ(h.saved.size(), 1);
    // The blank row is not a line; the dropped Large milk is removed.
    EXPECT_EQ(h.saved[0].first.size(), 2);
    EXPECT_EQ(h.saved[0].second,
              (QList<RemovedLine>{{QStringLiteral("milk"), QStringLiteral("Large")}}));
    EXPECT_FALSE(h.builder->dirty());
    EXPECT_FALSE(h.builder->saving());

    // Typed while the save runs: the edit stays and the builder stays dirty, where the save
    // used to put its snapshot back over it.
    const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
    h.typeDuringSave = [&h, beans] { h.builder->typeQuantity(beans, QStringLiteral("25")); };
    h.type(beans, QStringLiteral("19"));
    h.builder->save();
    settle();
    EXPECT_EQ(h.saved.last().first[1].quantityUsed, 19);
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("25"));
    EXPECT_TRUE(h.builder->dirty());
    h.typeDuringSave = {};

    h.failSave = true;
    h.type(h.idOf(QStringLiteral("Regular"), QStringLiteral("beans")), QStringLiteral("21"));
    h.builder->save();
    settle();
    EXPECT_EQ(h.saved.size(), 3);
    // Removals are counted against the initial lines on every save.
    EXPECT_EQ(h.saved[2].second.size(), 1);
    EXPECT_TRUE(h.builder->dirty());
    EXPECT_FALSE(h.builder->saving());
}

TEST(RecipeBuilder, ASaveRefusesALineWhoseQuantityDoesNotReadAndKeepsIt)
{
    struct Case
    {
        const char *typed;
        const char *reason;
    };
    const Case cases[] = {{"12,5", "Use a point for decimals"},
                          {"", "Enter a quantity"},
                          {"0", "Must be more than zero"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        BuilderHarness h;
        h.builder->setSpec(h.spec());
        settle();
        const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
        h.type(beans, QStringLiteral("5"));
        h.builder->typeQuantity(beans, QString::fromUtf8(c.typed));
        settle();
        h.builder->saveButton()->activate();
        settle();
        EXPECT_TRUE(h.saved.isEmpty());
        EXPECT_EQ(h.builder->rows().size(), 3);
        EXPECT_EQ(h.builder->quantityErrorText(beans), QString::fromUtf8(c.reason));
        EXPECT_TRUE(h.builder->dirty());
        // Mended, the line saves with its quantity.
        h.type(beans, QStringLiteral("١٨٠"));
        EXPECT_EQ(h.builder->quantityErrorText(beans), QString());
        h.builder->saveButton()->activate();
        settle();
        ASSERT_EQ(h.saved.size(), 1);
        ASSERT_EQ(h.saved[0].first.size(), 3);
        EXPECT_EQ(h.saved[0].first[1].quantityUsed, 180);
        EXPECT_TRUE(h.saved[0].second.isEmpty());
    }
}

// A quantity that does not read names its reason under the quantity itself, in either reading
// direction and on a phone's stacked row: under the row's start it stood below the ingredient,
// away from what to mend.
TEST(RecipeBuilder, AQuantitysReasonStandsUnderTheQuantity)
{
    struct Case
    {
        const char *language;
        int width;
    };
    for (const Case c : {Case{"en", 1280}, Case{"ar", 1280}, Case{"en", 420}, Case{"ar", 420}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        const char *language = c.language;
        BuilderHarness h(QString::fromLatin1(language));
        h.window.resize(c.width, 800);
        settle();
        h.builder->setSpec(h.spec());
        settle();
        const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
        QWidget *field = h.builder->quantityInput(beans);
        auto *cost = h.builder->findChild<QLabel *>(QStringLiteral("recipe-cost-")
                                                    + QString::number(beans));
        ASSERT_TRUE(cost);
        const auto placed = [&](QWidget *widget) {
            return QRect(widget->mapTo(h.builder, QPoint(0, 0)), widget->size());
        };
        const int fieldX = placed(field).x();
        const int fieldWidth = field->width();
        const int costX = placed(cost).x();
        h.type(beans, QStringLiteral("12,5"));
        ASSERT_FALSE(h.builder->quantityErrorText(beans).isEmpty());
        // The line's cells stay where they stood as the reason comes under them.
        EXPECT_EQ(placed(field).x(), fieldX);
        EXPECT_EQ(field->width(), fieldWidth);
        EXPECT_EQ(placed(cost).x(), costX);
        auto *reason = h.builder->findChild<QLabel *>(QStringLiteral("recipe-qty-error-")
                                                      + QString::number(beans));
        ASSERT_TRUE(reason);
        ASSERT_TRUE(reason->isVisible());
        const QRect fieldAt(field->mapTo(h.builder, QPoint(0, 0)), field->size());
        const QRect reasonAt(reason->mapTo(h.builder, QPoint(0, 0)), reason->size());
        EXPECT_GE(reasonAt.top(), fieldAt.bottom());
        if (QString::fromLatin1(language) == QStringLiteral("ar"))
            EXPECT_EQ(reasonAt.right(), fieldAt.right());
        else
            EXPECT_EQ(reasonAt.left(), fieldAt.left());
    }
}

// A factor reads "× 1.5" and a quantity "180 ml" in both languages: the sign before the digits
// and the unit after them, as the digits run left to right (in Arabic the sign stood after them
// and the unit at the field's far side). The factor's caption is cut to the field, not read out.
TEST(RecipeBuilder, FiguresReadLeftToRightWithTheirSignAndUnitInBothLanguages)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BuilderHarness h{QString::fromLatin1(language)};
        h.builder->setSpec(h.spec());
        h.builder->setScaling(true);
        settle();
        ASSERT_NE(h.builder->scalePanel(), nullptr);
        auto *factor = h.builder->scalePanel()->findChild<kit::DashTextInput *>(
            QStringLiteral("recipe-factor-Large"));
        ASSERT_NE(factor, nullptr);
        auto *times = factor->findChild<QLabel *>(QStringLiteral("recipe-factor-times"));
        ASSERT_NE(times, nullptr);
        EXPECT_LT(times->mapTo(factor, QPoint()).x(),
                  factor->lineEdit()->mapTo(factor, QPoint()).x());
        auto *caption = h.builder->scalePanel()->findChild<design::VeltoClippedText *>(
            QStringLiteral("recipe-factor-caption-Large"));
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(caption->width(), 112);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(caption);
        EXPECT_TRUE(!read || read->text(QAccessible::Name).isEmpty());
        // The field is named by the size, in the language's word for it.
        EXPECT_FALSE(caption->text().isEmpty());
        EXPECT_EQ(factor->lineEdit()->accessibleName(), caption->text());

        kit::DashTextInput *quantity
            = h.builder->quantityInput(h.idOf(QStringLiteral("Regular"), QStringLiteral("milk")));
        ASSERT_NE(quantity, nullptr);
        ASSERT_NE(quantity->suffixLabel(), nullptr);
        EXPECT_GT(quantity->suffixLabel()->mapTo(quantity, QPoint()).x(),
                  quantity->lineEdit()->mapTo(quantity, QPoint()).x());
    }
}

TEST(RecipeBuilder, ScalingCopiesTheBaseRowsTimesEachFactor)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec());
    settle();
    EXPECT_EQ(h.builder->scalePanel(), nullptr);
    h.builder->setScaling(true);
    ASSERT_NE(h.builder->scalePanel(), nullptr);
    const auto large = [&h] {
        QStringList out;
        for (const RecipeDraftRow &row : h.builder->rows()) {
            if (row.sizeLabel == QStringLiteral("Large"))
                out << row.ingredientName + QLatin1Char('=') + row.quantity;
        }
        return out;
    };
    // A decimal comma is not read as a point: the Large size is left as it was.
    h.builder->setFactor(QStringLiteral("Large"), QStringLiteral("1,5"));
    h.builder->applyScaling();
    settle();
    EXPECT_EQ(large(), (QStringList{QStringLiteral("milk=240")}));
    h.builder->setFactor(QStringLiteral("Large"), QStringLiteral("1.5"));
    h.builder->applyScaling();
    settle();
    EXPECT_EQ(large(), (QStringList{QStringLiteral("milk=270"), QStringLiteral("beans=27")}));
    EXPECT_EQ(h.builder->estimateText(1), QStringLiteral("EGP 10.26"));

    // A single size offers no scaling.
    RecipeBuilderSpec one = h.spec();
    one.sizes = {QStringLiteral("Regular")};
    h.builder->setSpec(one);
    EXPECT_EQ(h.builder->scaleSwitch(), nullptr);
    EXPECT_EQ(h.builder->scalePanel(), nullptr);
}

TEST(RecipeBuilder, ScaleSwitchShowsItsTextAndATapOnTheTextTurnsItOn)
{
    const struct
    {
        const char *language;
        const char16_t *text;
    } cases[] = {{"en", u"Scale from Regular"}, {"ar", u"التحجيم من عادي"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        BuilderHarness h(QString::fromLatin1(c.language));
        h.builder->setSpec(h.spec());
        settle();
        kit::DashSwitch *toggle = h.builder->scaleSwitch();
        ASSERT_NE(toggle, nullptr);
        QLabel *shown = nullptr;
        for (QLabel *label : toggle->parentWidget()->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QString::fromUtf16(c.text))
                shown = label;
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(shown->width(), 0);
        QTest::mouseClick(toggle->parentWidget(), Qt::LeftButton, {}, shown->geometry().center());
        settle();
        EXPECT_NE(h.builder->scalePanel(), nullptr);
    }
}

TEST(RecipeBuilder, LiveReportsOncePerContentAndReseedsOnlyForNewLines)
{
    BuilderHarness h;
    h.builder->setSpec(h.spec(true));
    settle();
    ASSERT_EQ(h.reported.size(), 1);
    EXPECT_EQ(h.reported[0].size(), 3);
    const int beans = h.idOf(QStringLiteral("Regular"), QStringLiteral("beans"));
    h.type(beans, QStringLiteral("20"));
    const qsizetype afterTyping = h.reported.size();
    // A letter stays, as any key does: reported once, as the content it makes.
    QTest::keyClicks(h.builder->quantityInput(beans)->lineEdit(), QStringLiteral("a"));
    settle(4);
    EXPECT_EQ(h.reported.size(), afterTyping + 1);
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("20a"));
    h.type(beans, QStringLiteral("20"));

    // The same lines in another order keep the user's edits; a changed quantity re-seeds.
    RecipeBuilderSpec shuffled = h.spec(true);
    std::reverse(shuffled.initial.begin(), shuffled.initial.end());
    h.builder->setSpec(shuffled);
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("20"));
    RecipeBuilderSpec changed = h.spec(true);
    changed.initial[1].quantityUsed = 21;
    h.builder->setSpec(changed);
    EXPECT_EQ(h.builder->rows()[1].quantity, QStringLiteral("21"));
    EXPECT_FALSE(h.builder->dirty());
}

} // namespace
} // namespace velto::menu
