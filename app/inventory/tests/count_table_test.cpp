// The count table's rows paint their own texts: each column's box mirrors right to left, a text
// lands inside its own column in either direction, a long name is cut with an ellipsis before the
// pills at the end of its line, and a widget cell sits inside its column.
#include "inventory/count_table.h"

#include "pages/testing/area_fixture.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "state/format/dash_format.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velto::inventory {
namespace count_table_tests {

using pages::testing::settle;

std::vector<CountColumn> columns()
{
    return {{QStringLiteral("Name"), std::nullopt, false},
            {QStringLiteral("Book"), 160, true},
            {QStringLiteral("Counted"), 144, true},
            {QStringLiteral("Difference"), 128, true}};
}

// The columns that hold a pixel of the colour, by their boxes.
std::vector<int> columnsPainted(CountRowWidget &row, const QColor &colour)
{
    const QImage image = row.grab().toImage();
    std::vector<int> out;
    for (int column = 0; column < 4; ++column) {
        const QRect box = row.cellRect(column);
        bool found = false;
        for (int x = box.left(); x <= box.right() && !found; ++x) {
            for (int y = 0; y < image.height() && !found; ++y) {
                // Glyph edges blend with the ground; their cores come close to the ink.
                const QColor seen = image.pixelColor(x, y);
                found = std::abs(seen.red() - colour.red())
                            + std::abs(seen.green() - colour.green())
                            + std::abs(seen.blue() - colour.blue())
                        < 60;
            }
        }
        if (found)
            out.push_back(column);
    }
    return out;
}

// The table stands in a rounded outline of its own: its corners are cut, its outline drawn over
// the header and rows, and it lets presses through to them.
TEST(CountTable, TheTableIsCutToItsRoundedOutline)
{
    CountTable table(columns(), [](CountRowWidget *, int) {});
    table.resize(800, 300);
    table.setRowCount(3);
    table.show();
    settle();
    const QRegion mask = table.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(799, 299)));
    EXPECT_TRUE(mask.contains(QPoint(8, 0)));
    EXPECT_TRUE(mask.contains(QPoint(400, 150)));
    auto *outline = table.findChild<QWidget *>(QStringLiteral("count-table-outline"));
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->geometry(), table.rect());
    EXPECT_TRUE(outline->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Over everything else the table holds.
    EXPECT_EQ(table.children().last(), outline);
}

TEST(CountTable, ARowsColumnsAndTextsMirrorRightToLeft)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QWidget host;
        host.setLayoutDirection(direction);
        auto *row = new CountRowWidget(columns(), &host);
        row->setGeometry(0, 0, 800, CountTable::kRowHeight);
        host.resize(800, CountTable::kRowHeight);
        auto *field = new QLineEdit(row);
        row->setCellWidget(2, field);
        const design::VeltoColors &colors = design::VeltoColors::of(row);
        row->setText(3, 0,
                     {QStringLiteral("-993"), &design::DashType::mono(), CountInk::Danger, true});
        host.show();
        settle();
        // The flexible column takes what the fixed ones leave, at the reading start.
        const QRect first = row->cellRect(0);
        EXPECT_EQ(first.width(), 800 - 160 - 144 - 128);
        EXPECT_EQ(direction == Qt::RightToLeft ? first.right() : first.left(),
                  direction == Qt::RightToLeft ? 799 : 0);
        const QRect last = row->cellRect(3);
        EXPECT_EQ(direction == Qt::RightToLeft ? last.left() : last.right(),
                  direction == Qt::RightToLeft ? 0 : 799);
        // The danger-coloured difference is drawn in its own column and nowhere else.
        EXPECT_EQ(columnsPainted(*row, colors.danger), std::vector<int>{3});
        EXPECT_TRUE(row->cellRect(2).contains(field->geometry()));
    }
}

TEST(CountTable, ALongNameIsCutBeforeThePillsThatEndItsLine)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    QWidget host;
    auto *row = new CountRowWidget(columns(), &host);
    row->setGeometry(0, 0, 700, CountTable::kRowHeight);
    const QString name = QStringLiteral("Single-origin Ethiopian Yirgacheffe whole beans, washed");
    row->setText(0, 0, {name, &design::DashType::bodyMedium(), CountInk::Text, false});
    host.show();
    settle();
    const QString whole = row->shownText(0, 0);
    auto *pill = new kit::DashStatusPill(QStringLiteral("Flagged"), design::DashTone::Warning, row);
    pill->show();
    row->setLineEnd(0, {pill});
    const QString cut = row->shownText(0, 0);
    EXPECT_EQ(row->text(0, 0), name);
    EXPECT_LT(cut.size(), whole.size());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // The pill ends the line inside the name's column, clear of the text.
    EXPECT_TRUE(row->cellRect(0).contains(pill->geometry()));
    EXPECT_EQ(pill->geometry().right(), row->cellRect(0).right() - CountRowWidget::kCellPadX);
    // Hidden again, the name gets its room back.
    pill->hide();
    row->placeWidgets();
    EXPECT_EQ(row->shownText(0, 0), whole);
}

// Whether the painted line inside the box ends its ink with a narrow part at the left: the widest
// blank run (the space) lies nearer the ink's left end than its right end.
bool narrowPartAtTheLeft(const QImage &image, const QRect &box)
{
    const QColor ground = image.pixelColor(box.left() + 1, box.top() + 1);
    std::vector<bool> inked;
    for (int x = box.left(); x <= box.right(); ++x) {
        bool any = false;
        for (int y = box.top(); y < box.bottom() && !any; ++y) {
            const QColor seen = image.pixelColor(x, y);
            any = std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                      + std::abs(seen.blue() - ground.blue())
                  > 90;
        }
        inked.push_back(any);
    }
    const auto first = std::find(inked.begin(), inked.end(), true);
    const auto last = std::find(inked.rbegin(), inked.rend(), true);
    if (first == inked.end())
        return false;
    const int left = int(first - inked.begin());
    const int right = int(inked.size()) - 1 - int(last - inked.rbegin());
    int gapAt = -1;
    int gapWidth = 0;
    for (int x = left; x <= right;) {
        int end = x;
        while (end <= right && !inked[std::size_t(end)])
            ++end;
        if (end - x > gapWidth) {
            gapWidth = end - x;
            gapAt = x;
        }
        x = end + 1;
    }
    return gapWidth > 0 && gapAt - left < right - (gapAt + gapWidth);
}

// In Arabic a quantity reads number first, right to left: the number at the right, its unit
// after it at the left. The on-hand figure laid every figure out left to right, and a negative
// one's left-to-right mark still made its line left to right, so the unit read first; the count
// table's book line is painted by hand and must keep the same order.
TEST(CountTable, AnArabicUnitReadsAfterItsNumberWhereverAQuantityIsShown)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    const state::DashFormat arabic(QStringLiteral("ar"), "Africa/Cairo", nullptr);
    for (const double amount : {1000000.0, -1000000.0}) {
        SCOPED_TRACE(amount);
        // A wide number and a one-letter unit, as quantities are written in Arabic.
        const QString quantity = state::ltr(arabic.fmtNumber(amount)) + QStringLiteral(" \u063A");
        {
            SCOPED_TRACE("count table");
            QWidget host;
            host.setLayoutDirection(Qt::RightToLeft);
            auto *row = new CountRowWidget(columns(), &host);
            row->setGeometry(0, 0, 800, CountTable::kRowHeight);
            host.resize(800, CountTable::kRowHeight);
            row->setText(1, 0,
                         {quantity, &design::DashType::mono(), CountInk::Text,
                          kit::dashParagraphDirectionOf(quantity) != Qt::RightToLeft});
            host.show();
            settle();
            EXPECT_TRUE(narrowPartAtTheLeft(row->grab().toImage(), row->cellRect(1)));
        }
        {
            SCOPED_TRACE("on-hand figure");
            QWidget host;
            host.setLayoutDirection(Qt::RightToLeft);
            auto *figure = new kit::OnHandFigure(&host);
            figure->setValue(quantity, amount < 0, QString());
            figure->setGeometry(0, 0, 240, 30);
            host.resize(240, 40);
            host.show();
            settle();
            const QImage image = figure->grab().toImage();
            EXPECT_TRUE(narrowPartAtTheLeft(image, QRect(0, 0, image.width(), 30)));
        }
    }
}

// A row places a widget cell from its size hint. The book stock's figure is bound into a row
// that is hidden, or shown, and rebound from a short figure to a long one and back, then its
// metrics change with nothing bound again: each time it must end up wide enough for its text, in
// either direction, and not only once the window next resizes.
TEST(CountTable, ABoundFigureIsNeverPlacedNarrowerThanItsText)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    struct Case
    {
        const char *name;
        QString first;
        QString then;
    };
    const std::vector<Case> cases{
        {"long at once", QString(), QStringLiteral("1,370")},
        {"short to long", QStringLiteral("5"), QStringLiteral("1,370,000")},
        {"long to short", QStringLiteral("1,370,000"), QStringLiteral("7")},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool shownFirst : {false, true}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(direction == Qt::RightToLeft ? "rtl " : "ltr ")
                             + (shownFirst ? "shown " : "hidden ") + c.name);
                QString shown = c.first;
                const QString unit = QStringLiteral("ml");
                CountTable table(columns(), [&shown, &unit](CountRowWidget *row, int) {
                    auto *book = row->findChild<kit::OnHandFigure *>(QString(),
                                                                     Qt::FindDirectChildrenOnly);
                    if (!book) {
                        book = new kit::OnHandFigure(row);
                        row->setCellWidget(1, book);
                    }
                    book->setValue(kit::dashFigure(shown), false, QString(), unit);
                    row->placeWidgets();
                });
                table.setLayoutDirection(direction);
                table.resize(900, 400);
                if (shownFirst) {
                    table.show();
                    settle();
                }
                table.setRowCount(1);
                if (!shownFirst)
                    table.show();
                settle();
                shown = c.then;
                table.rebindAll();
                const auto check = [&](const char *when) {
                    SCOPED_TRACE(when);
                    CountRowWidget *row = table.rowWidget(0);
                    ASSERT_NE(row, nullptr);
                    auto *book = row->findChild<kit::OnHandFigure *>();
                    ASSERT_NE(book, nullptr);
                    const double need = kit::OnHandFigure::lineWidth(kit::dashFigure(shown), unit);
                    EXPECT_GE(book->width(), int(need));
                    EXPECT_TRUE(row->cellRect(1).contains(book->geometry()));
                };
                check("as bound");
                settle();
                check("settled");
                CountRowWidget *row = table.rowWidget(0);
                ASSERT_NE(row, nullptr);
                auto *book = row->findChild<kit::OnHandFigure *>();
                EXPECT_FALSE(book->text()->isCut());
                // Metrics that change after the bind, with nothing bound again, as fonts that
                // settle later do: the row follows the figure's new hint.
                book->setTextStyle(design::VeltoType::numLg());
                settle();
                EXPECT_GE(book->width(),
                          int(kit::OnHandFigure::lineWidth(kit::dashFigure(shown), unit, false,
                                                           design::VeltoType::numLg())));
                EXPECT_FALSE(book->text()->isCut());
            }
        }
    }
}

} // namespace count_table_tests
} // namespace velto::inventory
