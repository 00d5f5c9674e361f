// The label grid on its own: its height, keys, looks and picker, as the group editor holds it.
#include "menu/data/label_model.h"
#include "menu/data/tests/scale_rule.h"
#include "menu/label_grid.h"
#include "menu/tests/menu_fixture.h"

#include "api/client/inventory.h"
#include "design/theme.h"
#include "kit/fields.h"
#include "kit/foundation/press.h"
#include "kit/select.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct GridHarness : testing::MenuFixture
{
    GridHarness()
    {
        open();
        show(new QWidget);
    }
};

// In the choice group's dialog the "Different per size" table stood one row tall with a scroll
// of its own: the grid is as tall as its rows, and grows with a row added.
TEST(LabelGrid, TheGridIsAsTallAsItsRows)
{
    GridHarness h;
    // As a dialog's body: a column that scrolls, the grid between other fields.
    auto *body = new QScrollArea;
    body->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->addWidget(new QLabel(QStringLiteral("above")));
    auto *grid = new LabelGridEditor;
    layout->addWidget(grid);
    layout->addWidget(new QLabel(QStringLiteral("below")));
    layout->addStretch(1);
    body->setWidget(column);
    h.window.setCentralWidget(body);
    h.window.resize(640, 360);
    GridBlocks stored;
    const auto apply = [&](GridBlocks blocks) {
        LabelGridSpec spec;
        spec.blocks = std::move(blocks);
        spec.onChanged = [&](GridBlocks edited) { stored = std::move(edited); };
        spec.onAddLabel = [](QString) {};
        grid->setSpec(std::move(spec));
        settle();
    };
    const auto rowsShown = [&] {
        const QLineEdit *last = grid->cell(grid->rowCount() - 1, QStringLiteral("*"))->lineEdit();
        auto *scroll = grid->findChild<QScrollArea *>();
        const QRect at(last->mapTo(scroll->viewport(), QPoint()), last->size());
        return scroll->viewport()->rect().contains(at);
    };
    apply(toLabelBlocks({{"a", 1.0, {}, "g"}, {"b", 2.0, {}, "g"}, {"c", 3.0, {}, "g"}}, {}, "All",
                        testing::kScaleQty));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(rowsShown());
    apply(toLabelBlocks({{"a", 1.0, {}, "g"},
                         {"b", 2.0, {}, "g"},
                         {"c", 3.0, {}, "g"},
                         {"d", 4.0, {}, "g"},
                         {"e", 5.0, {}, "g"}},
                        {}, "All", testing::kScaleQty));
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_TRUE(rowsShown());
}

TEST(LabelGrid, KeysMoveBetweenRowsEnterInTheLastRowSavesAndCellsAreCleaned)
{
    GridHarness h;
    auto *grid = new LabelGridEditor;
    h.window.setCentralWidget(grid);
    int submits = 0;
    GridBlocks stored;
    const auto apply = [&](GridBlocks blocks) {
        stored = blocks;
        LabelGridSpec spec;
        spec.blocks = blocks;
        spec.onChanged = [&](GridBlocks edited) { stored = std::move(edited); };
        spec.onSubmit = [&] { ++submits; };
        spec.onAddLabel = [](QString) {};
        grid->setSpec(std::move(spec));
    };
    apply(toLabelBlocks({{"a", 1.0, {}, "g"}, {"b", 2.0, {}, "g"}}, {}, "All", testing::kScaleQty));
    settle();
    ASSERT_EQ(grid->rowCount(), 2);
    const auto press = [&](int row, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(grid->cell(row, QStringLiteral("*"))->lineEdit(), &event);
    };
    press(1, Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    press(0, Qt::Key_Return, Qt::ShiftModifier);
    press(1, Qt::Key_Down);
    EXPECT_EQ(submits, 1);

    // A cell keeps what was typed: a decimal comma or a letter stays, marked, to be mended.
    for (const auto &[typed, kept] : std::vector<std::pair<QString, QString>>{
             {"1,5", "1,5"}, {"1.5a", "1.5a"}, {"1,250", "1,250"}}) {
        QLineEdit *cell = grid->cell(0, QStringLiteral("*"))->lineEdit();
        cell->selectAll();
        QTest::keyClicks(cell, typed);
        EXPECT_EQ(buildGridRows(stored)[0].cells.value(QStringLiteral("*")), kept);
    }
    // Arabic-Indic digits and "٫" are kept, and shown, as Latin ones.
    for (const auto &[typed, kept] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("١٨٠"), "180"},
                                                  {QStringLiteral("١٢٫٥"), "12.5"},
                                                  {QStringLiteral("۱۲"), "12"}}) {
        QLineEdit *cell = grid->cell(0, QStringLiteral("*"))->lineEdit();
        cell->selectAll();
        cell->insert(typed);
        EXPECT_EQ(buildGridRows(stored)[0].cells.value(QStringLiteral("*")), kept);
        EXPECT_EQ(grid->cell(0, QStringLiteral("*"))->lineEdit()->text(), kept);
    }

    // The add button waits for a label that no column has.
    QTest::keyClicks(grid->labelInput()->lineEdit(), QStringLiteral(" All "));
    EXPECT_FALSE(grid->addLabelButton()->isEnabled());
    grid->labelInput()->lineEdit()->selectAll();
    QTest::keyClicks(grid->labelInput()->lineEdit(), QStringLiteral(" Large "));
    EXPECT_TRUE(grid->addLabelButton()->isEnabled());
}

// A held arrow ran the focus down the whole column: a key's repeats are the text field's, and the
// focus stops at the first and the last row rather than wrapping.
TEST(LabelGrid, TheFocusMovesOneRowAKeyAndStopsAtTheEnds)
{
    GridHarness h;
    auto *grid = new LabelGridEditor;
    h.window.setCentralWidget(grid);
    LabelGridSpec spec;
    spec.blocks = toLabelBlocks({{"a", 1.0, {}, "g"}, {"b", 2.0, {}, "g"}, {"c", 3.0, {}, "g"}},
                                {QStringLiteral("L")}, "All", testing::kScaleQty);
    spec.onChanged = [](GridBlocks) {};
    grid->setSpec(std::move(spec));
    h.window.activateWindow();
    settle();
    ASSERT_EQ(grid->rowCount(), 3);
    const QString column = QStringLiteral("L:L");
    const auto focusedRow = [&]() -> int {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->cell(row, column)->lineEdit()->hasFocus())
                return row;
        }
        return -1;
    };
    const auto press
        = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
              QLineEdit *at = QApplication::focusWidget()
                                  ? qobject_cast<QLineEdit *>(QApplication::focusWidget())
                                  : nullptr;
              ASSERT_NE(at, nullptr);
              QKeyEvent event(QEvent::KeyPress, key, mods, QString(), repeat);
              QApplication::sendEvent(at, &event);
              settle();
          };
    grid->cell(0, column)->focusEditor(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(focusedRow(), 0);
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
        int after;
    } steps[] = {
        {"up in the first row stays", Qt::Key_Up, Qt::NoModifier, false, 0},
        {"down moves one row", Qt::Key_Down, Qt::NoModifier, false, 1},
        {"a repeat of down is not a move", Qt::Key_Down, Qt::NoModifier, true, 1},
        {"enter moves down", Qt::Key_Return, Qt::NoModifier, false, 2},
        {"down in the last row stays", Qt::Key_Down, Qt::NoModifier, false, 2},
        {"shift and enter move up", Qt::Key_Enter, Qt::ShiftModifier, false, 1},
        {"up moves up", Qt::Key_Up, Qt::NoModifier, false, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        press(step.key, step.mods, step.repeat);
        EXPECT_EQ(focusedRow(), step.after);
    }
}

// The table stood in a plain frame, its header and rows run together: the header is a band of
// its own with a line under it, and a line parts each ingredient row from the next.
TEST(LabelGrid, TheHeaderIsABandAndALinePartsTheRows)
{
    GridHarness h;
    auto *grid = new LabelGridEditor;
    h.window.setCentralWidget(grid);
    h.window.resize(640, 360);
    const auto apply = [&](const QList<LabelLine> &lines) {
        LabelGridSpec spec;
        spec.blocks = toLabelBlocks(lines, {}, "All", testing::kScaleQty);
        spec.onChanged = [](GridBlocks) {};
        grid->setSpec(std::move(spec));
        settle();
    };
    auto *noLines = grid->findChild<QLabel *>(QStringLiteral("label-grid-no-lines"));
    ASSERT_NE(noLines, nullptr);
    apply({});
    EXPECT_TRUE(noLines->isVisibleTo(grid));

    apply({{"a", 1.0, {}, "g"}, {"b", 2.0, {}, "g"}});
    EXPECT_FALSE(noLines->isVisibleTo(grid));
    const design::VeltoColors &colors = design::VeltoTheme::of(grid).colors();
    QWidget *table = grid->findChild<QScrollArea *>()->widget();
    const QImage shot = table->grab().toImage();
    // Down the table's first column at its start, past the cells' inputs.
    QList<int> lines;
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixelColor(1, y) == colors.border)
            lines << y;
    }
    // The table starts at the box's top border, however tall the editor stands.
    auto *box = grid->findChild<QWidget *>(QStringLiteral("label-grid-box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(table->mapTo(box, QPoint()).y(), 1);
    const int firstRow = grid->cell(0, QStringLiteral("*"))->mapTo(table, QPoint()).y();
    const int secondRow = grid->cell(1, QStringLiteral("*"))->mapTo(table, QPoint()).y();
    EXPECT_EQ(shot.pixelColor(1, 1), colors.surfaceMuted);
    // One line under the header, one between the rows, none under the last.
    ASSERT_EQ(lines.size(), 2) << lines.size();
    EXPECT_LT(lines[0], firstRow);
    EXPECT_GT(lines[1], firstRow);
    EXPECT_LT(lines[1], secondRow);
}

// A long size label widened its column, and the cells with it: the header is cut to the
// column, every label column keeps its width, and a grid wider than its room scrolls sideways.
TEST(LabelGrid, LabelColumnsKeepTheirWidthWhateverTheLabelAndScrollWhenNarrow)
{
    GridHarness h;
    auto *grid = new LabelGridEditor;
    h.window.setCentralWidget(grid);
    const QString longLabel = QStringLiteral("Extra large family sharing size");
    LabelGridSpec spec;
    spec.blocks = toLabelBlocks({{"a", 1.0, QStringLiteral("S"), "g"}}, {longLabel}, "All",
                                testing::kScaleQty);
    spec.onChanged = [](GridBlocks) {};
    grid->setSpec(std::move(spec));
    h.window.resize(900, 360);
    settle();
    const QString longKey = QStringLiteral("L:") + longLabel;
    auto *longHead = grid->findChild<QLabel *>(QStringLiteral("label-head-") + longKey);
    auto *shortHead = grid->findChild<QLabel *>(QStringLiteral("label-head-L:S"));
    ASSERT_NE(longHead, nullptr);
    ASSERT_NE(shortHead, nullptr);
    EXPECT_EQ(longHead->width(), shortHead->width());
    EXPECT_EQ(grid->cell(0, longKey)->width(), grid->cell(0, QStringLiteral("L:S"))->width());
    auto *scroll = grid->findChild<QScrollArea *>();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // Narrow: the columns stay as they were and the table scrolls.
    const int wide = grid->cell(0, longKey)->width();
    h.window.resize(360, 360);
    settle();
    EXPECT_EQ(grid->cell(0, longKey)->width(), wide);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
}

// The picker offers only the ingredients the grid has no row for; a chosen one comes in with an
// empty cell in every column, in its catalogue unit, or in grams when the catalogue lacks it.
TEST(LabelGrid, ThePickerOffersWhatIsNotARowAndAddsItEverywhereInItsUnit)
{
    GridHarness h;
    auto *grid = new LabelGridEditor;
    h.window.setCentralWidget(grid);
    h.window.resize(900, 360);
    GridBlocks stored = toLabelBlocks({{"a", 1.0, {}, "g"}}, {QStringLiteral("Large")}, "All",
                                      testing::kScaleQty);
    const auto apply = [&] {
        LabelGridSpec spec;
        spec.blocks = stored;
        api::OrgIngredient a;
        a.id = QStringLiteral("a");
        a.name = QStringLiteral("Sugar");
        a.unit = QStringLiteral("g");
        api::OrgIngredient b;
        b.id = QStringLiteral("b");
        b.name = QStringLiteral("Milk");
        b.unit = QStringLiteral("ml");
        spec.ingredientsById = {{a.id, a}, {b.id, b}};
        spec.options = {kit::dashOption(QStringLiteral("a"), a.name),
                        kit::dashOption(QStringLiteral("b"), b.name),
                        kit::dashOption(QStringLiteral("c"), QStringLiteral("Cocoa"))};
        spec.onChanged = [&](GridBlocks edited) { stored = std::move(edited); };
        grid->setSpec(std::move(spec));
        settle();
    };
    const auto offered = [&] {
        QStringList out;
        for (const kit::DashOption &option : grid->picker()->options())
            out << option.value.toString();
        return out;
    };
    const auto choose = [&](const QString &label) {
        grid->picker()->trigger()->activate();
        settle();
        ASSERT_NE(grid->picker()->openList(), nullptr);
        for (kit::DashPressable *choice :
             grid->picker()->openList()->findChildren<kit::DashPressable *>()) {
            if (choice->accessibleName().startsWith(label)) {
                choice->activate();
                settle();
                return;
            }
        }
        FAIL() << "no choice " << label.toStdString();
    };
    apply();
    // Named for assistive technology as it reads.
    EXPECT_TRUE(
        grid->picker()->trigger()->accessibleName().startsWith(QStringLiteral("Add ingredient: ")));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    for (const auto &[label, id, unit] : {std::tuple{"Milk", "b", "ml"}, {"Cocoa", "c", "g"}}) {
        SCOPED_TRACE(label);
        choose(QString::fromLatin1(label));
        for (const GridBlockPtr &block : stored) {
            ASSERT_FALSE(block->lines.isEmpty());
            EXPECT_EQ(block->lines.last(), (GridLine{QString::fromLatin1(id), QString(),
                                                     QString::fromLatin1(unit), LineSource::Own}));
        }
        apply();
    }
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_EQ(grid->rowCount(), 3);
}

} // namespace
} // namespace velto::menu
