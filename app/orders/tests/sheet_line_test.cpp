// An order's line is painted by one widget: it must still show every text whole, at the side
// its reading order puts it, wrap where its column is too narrow rather than cut or overflow,
// and keep what stands below it (the ingredients) under its texts.
#include "orders/testing/orders_fixture.h"

#include "orders/sheet.h"
#include "orders/sheet_line.h"
#include "pages/testing/ink.h"

#include "kit/buttons.h"

#include <QMainWindow>

#include <memory>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

const SheetLine::Shown &shownNamed(const std::vector<SheetLine::Shown> &shown, const QString &name)
{
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [&](const SheetLine::Shown &one) { return one.name == name; });
    if (found == shown.end())
        throw std::runtime_error("no text named " + name.toStdString());
    return *found;
}

// Every line of the text inside the widget's width, and all of them together the whole text.
void expectWholeAndInside(const SheetLine &line, const SheetLine::Shown &shown, const QString &text)
{
    SCOPED_TRACE(shown.name.toStdString());
    EXPECT_EQ(shown.lines.join(QString()), QString(text).replace(u'\n', QChar::LineSeparator));
    for (const QRectF &box : shown.lineBoxes) {
        EXPECT_GE(box.left(), -0.5);
        EXPECT_LE(box.right(), line.width() + 0.5);
        EXPECT_LE(box.bottom(), line.height() + 0.5) << "the line clips its last text";
    }
}

std::unique_ptr<SheetLine> lineOf(const QString &title, const QString &addon,
                                  Qt::LayoutDirection direction, int width,
                                  std::shared_ptr<SheetLineShapes> shapes = nullptr)
{
    auto line = std::make_unique<SheetLine>(
        std::vector<SheetLineText>{
            {QStringLiteral("line-title"), title},
            {QStringLiteral("line-price"), QStringLiteral("× 2 · EGP 25.00"), true},
            {QStringLiteral("line-addon"), addon},
            {QStringLiteral("line-amount"), QStringLiteral("EGP 50.00"), false, true},
            {QStringLiteral("line-cost"), QStringLiteral("Cost: EGP 18.00"), true, true}},
        std::vector<SheetLinePill>{{QStringLiteral("Reward"), design::DashTone::Success}}, 0, 0,
        std::move(shapes));
    line->setLayoutDirection(direction);
    line->resize(width, line->heightForWidth(width));
    return line;
}

TEST(SheetLine, ShowsEveryTextWholeOnItsSideInEitherDirection)
{
    struct Case
    {
        const char *name;
        QString title;
        QString addon;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"English", QStringLiteral("Iced Spanish Latte \u2068(large)\u2069"),
         QStringLiteral("+ Extra shot (EGP\u00a05.00)"), Qt::LeftToRight},
        {"Arabic", QStringLiteral("آيس سبانش لاتيه \u2068(large)\u2069"),
         QStringLiteral("+ شوت إضافي (EGP\u00a05.00)"), Qt::RightToLeft},
        {"a Latin name in a right-to-left sheet", QStringLiteral("Flat white"),
         QStringLiteral("+ Oat milk"), Qt::RightToLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = lineOf(c.title, c.addon, c.direction, 420);
        const std::vector<SheetLine::Shown> shown = line->shown();
        const bool rtl = c.direction == Qt::RightToLeft;
        for (const SheetLine::Shown &one : shown) {
            const auto &text
                = std::find_if(line->texts().begin(), line->texts().end(),
                               [&](const SheetLineText &t) { return t.name == one.name; })
                      ->text;
            expectWholeAndInside(*line, one, text);
            // Room enough: nothing wraps.
            EXPECT_EQ(one.lines.size(), 1) << one.name.toStdString();
            ASSERT_FALSE(one.lineBoxes.isEmpty());
            const QRectF box = one.lineBoxes.front();
            const bool atEnd = one.name == QStringLiteral("line-amount")
                               || one.name == QStringLiteral("line-cost");
            // The item keeps to the reading start, its amounts to the far edge.
            const bool right = atEnd != rtl;
            if (right)
                EXPECT_GT(box.left(), line->width() / 2.0) << one.name.toStdString();
            else
                EXPECT_LT(box.right(), line->width() / 2.0) << one.name.toStdString();
            EXPECT_LT(right ? line->width() - box.right() : box.left(), 2.0)
                << one.name.toStdString();
        }
        // The pill follows the title, on the title's row.
        const std::vector<QRectF> pills = line->pillBoxes();
        ASSERT_EQ(pills.size(), 1u);
        const QRectF title = shownNamed(shown, QStringLiteral("line-title")).lineBoxes.front();
        EXPECT_TRUE(rtl ? pills[0].right() <= title.left() : pills[0].left() >= title.right());
        EXPECT_LT(pills[0].top(), title.bottom());
        // Painted: ink at both edges, where the title and the amounts stand.
        const auto [first, last] = pages::testing::inkColumns(*line);
        EXPECT_LT(first, 4);
        EXPECT_GT(last, line->width() - 5);
        // Read as one: every text and the pill in the accessible name.
        for (const SheetLineText &text : line->texts())
            EXPECT_TRUE(line->accessibleName().contains(text.text)) << text.name.toStdString();
        EXPECT_TRUE(line->accessibleName().contains(QStringLiteral("Reward")));
    }
}

TEST(SheetLine, WrapsALongNameAtANarrowWidthWithoutCuttingIt)
{
    const QString names[] = {
        QStringLiteral("Supercalifragilisticexpialidocious-iced-caramel-macchiato with extra foam"),
        QStringLiteral("موكا بالشوكولاتة البيضاء والكراميل المملح مع رغوة الحليب الباردة"),
    };
    const QString note = QStringLiteral("No sugar,\nextra hot");
    for (const QString &name : names) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(name.toStdString() + (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            const auto wide = lineOf(name, note, direction, 1200);
            const auto narrow = lineOf(name, note, direction, 170);
            const std::vector<SheetLine::Shown> shown = narrow->shown();
            const SheetLine::Shown &title = shownNamed(shown, QStringLiteral("line-title"));
            EXPECT_GT(title.lines.size(), 2);
            // The pill gives way rather than squeeze the name to a letter a line.
            for (qsizetype l = 0; l + 1 < title.lines.size(); ++l)
                EXPECT_GE(title.lines[l].size(), 4) << title.lines[l].toStdString();
            expectWholeAndInside(*narrow, title, name);
            // The note's own line break stands.
            expectWholeAndInside(*narrow, shownNamed(shown, QStringLiteral("line-addon")), note);
            EXPECT_EQ(shownNamed(shown, QStringLiteral("line-addon")).lines.size(), 2);
            // The amount keeps its line; the name wraps beside it.
            EXPECT_EQ(shownNamed(shown, QStringLiteral("line-amount")).lines.size(), 1);
            EXPECT_GT(narrow->height(), wide->height());
            // The pill stays inside the line too.
            ASSERT_EQ(narrow->pillBoxes().size(), 1u);
            EXPECT_GE(narrow->pillBoxes()[0].left(), -0.5);
            EXPECT_LE(narrow->pillBoxes()[0].right(), narrow->width() + 0.5);
        }
    }
}

// The line keeps what it has laid out for the widths asked, and the lines of a sheet share the
// shaping of the texts they repeat: a height must not depend on which widths were asked or
// painted before it, here or in another line of the same texts.
TEST(SheetLine, AHeightIsTheSameWhateverWasAskedBefore)
{
    const QString name = QStringLiteral("Iced Spanish Latte with a name long enough to wrap twice");
    const QString addon = QStringLiteral("+ Extra shot");
    const int widths[] = {1200, 90, 170, 300, 170, 448, 90};
    const auto shapes = std::make_shared<SheetLineShapes>();
    const auto asked = lineOf(name, addon, Qt::LeftToRight, 448, shapes);
    const auto sharing = lineOf(name, addon, Qt::LeftToRight, 1200, shapes);
    for (const int width : widths) {
        SCOPED_TRACE(width);
        const auto fresh = lineOf(name, addon, Qt::LeftToRight, width);
        EXPECT_EQ(asked->heightForWidth(width), fresh->height());
        // Painted at another width in between.
        asked->resize(448, asked->heightForWidth(448));
        (void)asked->grab();
        EXPECT_EQ(asked->heightForWidth(width), fresh->height());
        // A line of the same texts wrapped at this width leaves the wide one whole.
        const auto narrow = lineOf(name, addon, Qt::LeftToRight, width, shapes);
        (void)narrow->grab();
        EXPECT_EQ(shownNamed(narrow->shown(), QStringLiteral("line-title")).lines,
                  shownNamed(fresh->shown(), QStringLiteral("line-title")).lines);
        EXPECT_EQ(shownNamed(sharing->shown(), QStringLiteral("line-title")).lines.size(), 1);
    }
    // A new direction mirrors what was laid out.
    asked->setLayoutDirection(Qt::RightToLeft);
    const auto title = shownNamed(asked->shown(), QStringLiteral("line-title")).lineBoxes.front();
    EXPECT_GT(title.right(), asked->width() - 2.0);
}

// An open order's sheet: each line's texts as the order gives them, in the sheet's language,
// and its ingredients under it once opened.
struct LinesHarness : testing::OrdersFixture
{
    QMainWindow window;

    explicit LinesHarness(const QString &language)
    {
        transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path == QStringLiteral("/orders/o5"))
                return velto::state::testing::jsonAnswer(
                    testing::orderJson("o5", "completed", R"(,"items":[
                {"id":"l1","order_id":"o5","item_name":"Flat white","name_translations":{"ar":"فلات وايت"},
                 "size_label":"large","quantity":2,"unit_price":2500,"line_total":5500,"line_cost":1800,
                 "cost_missing":false,"notes":"Extra hot",
                 "addons":[{"addon_item_id":"a1","addon_name":"Extra shot","id":"ad1","line_total":500,
                   "name_translations":{"ar":"شوت إضافي"},"order_item_id":"l1","quantity":1,"unit_price":500}],
                 "optionals":[{"field_name":"Oat milk","id":"op1","name_translations":{},"order_item_id":"l1","price":300}],
                 "deductions_snapshot":[{"ingredient_name":"Milk","quantity":0.25,"unit":"l","cost":120},
                                        {"ingredient_name":"Coffee","quantity":18,"unit":"g"}]}])"));
            if (request.path.endsWith(QStringLiteral("/catalog")))
                return velto::state::testing::jsonAnswer("[]");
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
    OrderSheet *open()
    {
        showOrderSheet(
            window.centralWidget(), *container, [](const QString &) {}, QStringLiteral("o5"));
        testing::settle();
        for (auto *sheet : window.findChildren<QWidget *>(QStringLiteral("order-sheet")))
            if (auto *typed = dynamic_cast<OrderSheet *>(sheet))
                return typed;
        return nullptr;
    }
};

class SheetLinesTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SheetLinesTest, ShowTheOrdersTextsAndTheIngredientsUnderThem)
{
    const QString language = QString::fromLatin1(GetParam());
    const bool arabic = language == QStringLiteral("ar");
    LinesHarness harness(language);
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    const state::Translator t = harness.container->read(state::tProvider);
    const state::DashFormat format = harness.container->read(state::formatProvider);
    const auto lineWidget = [sheet] {
        return dynamic_cast<SheetLine *>(
            sheet->findChild<QWidget *>(QStringLiteral("order-line-l1")));
    };
    SheetLine *line = lineWidget();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);

    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("line-title"),
         (arabic ? QStringLiteral("فلات وايت") : QStringLiteral("Flat white"))
             + QStringLiteral(" \u2068(large)\u2069")},
        {QStringLiteral("line-price"), QStringLiteral("× ") + format.fmtNumber(2.0)
                                           + QStringLiteral(" · ")
                                           + format.fmtMoney(state::Piastres(2500))},
        {QStringLiteral("line-addon"),
         QStringLiteral("+ ")
             + (arabic ? QStringLiteral("شوت إضافي") : QStringLiteral("Extra shot"))
             + QStringLiteral(" (") + noBreak(format.fmtMoney(state::Piastres(500)))
             + QStringLiteral(")")},
        {QStringLiteral("line-optionals"),
         QStringLiteral("Oat milk +") + format.fmtMoney(state::Piastres(300))},
        {QStringLiteral("line-notes"), QStringLiteral("Extra hot")},
        {QStringLiteral("line-amount"), format.fmtMoney(state::Piastres(5500))},
        {QStringLiteral("line-cost"), t(QStringLiteral("orders.cost")) + QStringLiteral(": ")
                                          + format.fmtMoney(state::Piastres(1800))},
    };
    const std::vector<SheetLine::Shown> shown = line->shown();
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].name, expected[i].first);
        EXPECT_EQ(shown[i].lines.join(QString()), expected[i].second)
            << expected[i].first.toStdString();
        EXPECT_TRUE(line->accessibleName().contains(expected[i].second))
            << expected[i].first.toStdString();
    }

    // The toggle under the texts opens the ingredients beneath it, each row with its cost.
    auto *toggle = line->findChild<kit::DashButton *>(QStringLiteral("ingredients-toggle-l1"));
    ASSERT_NE(toggle, nullptr);
    qreal textsBottom = 0;
    for (const SheetLine::Shown &one : shown)
        textsBottom = std::max(textsBottom, one.box.bottom());
    EXPECT_GE(toggle->geometry().top(), textsBottom - 0.5);
    // Closed, its chevron points from the start edge toward its text: in Arabic it pointed away.
    EXPECT_EQ(toggle->iconName(),
              arabic ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"));
    const int closedHeight = line->height();
    toggle->activate();
    testing::settle();
    line = lineWidget();
    ASSERT_NE(line, nullptr);
    toggle = line->findChild<kit::DashButton *>(QStringLiteral("ingredients-toggle-l1"));
    ASSERT_NE(toggle, nullptr);
    std::vector<SheetLine *> rows;
    for (QWidget *child : line->findChildren<QWidget *>(QStringLiteral("deduction-row")))
        if (auto *row = dynamic_cast<SheetLine *>(child))
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(line->height(), closedHeight);
    int below = toggle->geometry().bottom();
    for (SheetLine *row : rows) {
        EXPECT_GT(row->geometry().top(), below);
        EXPECT_LE(row->geometry().bottom(), line->height());
        below = row->geometry().bottom();
    }
    const auto milk = rows[0]->shown();
    ASSERT_EQ(milk.size(), 2u);
    EXPECT_TRUE(milk[0].lines.join(QString()).startsWith(QStringLiteral("Milk: ")));
    EXPECT_EQ(milk[1].lines.join(QString()), format.fmtMoney(state::Piastres(120)));
    // No cost known: the coffee row shows its quantity alone.
    EXPECT_EQ(rows[1]->shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SheetLinesTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::orders
