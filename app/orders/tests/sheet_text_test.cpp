// The sheet's wrapping labels find their sizes from one shaping of their text: each size must be
// the one QLabel finds for the same text, font and margins, or the sheet's lines would wrap,
// clip or leave gaps where a plain label would not.
#include "orders/sheet_rows.h"

#include "design/tokens/typography.h"

#include <QApplication>
#include <QLabel>

#include <memory>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

TEST(SheetLabel, SizesAreQLabelsForEveryTextAndWidth)
{
    struct Case
    {
        const char *name;
        QString text;
        QMargins margins;
        bool medium = false;
    };
    const Case cases[] = {
        {"a short line", QStringLiteral("Item 5 \u2068(large)\u2069"), {}},
        {"a price", QStringLiteral("× 2 · 25.00 EGP"), {}},
        {"Arabic", QStringLiteral("صنف ٥ \u2068(large)\u2069"), {}},
        {"mixed scripts", QStringLiteral("+ Extra shot لبن (5.00\u00a0EGP)"), {}, true},
        {"a long text that wraps",
         QStringLiteral("Oat milk +3.00 · Vanilla syrup +2.50 · Caramel drizzle +2.50 · Extra hot, "
                        "half sweet, no foam, in the customer's own cup please"),
         {}},
        {"one long word", QStringLiteral("Supercalifragilisticexpialidocious-extra-long-name"), {}},
        {"trailing spaces", QStringLiteral("Cost: 18.00   "), {}},
        {"with margins", QStringLiteral("Milk: 0.25 l and a note that runs on"), {36, 2, 4, 3}},
    };
    const int widths[] = {0, 1, 40, 96, 120, 136, 200, 448, 509, QWIDGETSIZE_MAX};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QLabel> ours(sheetLabel(c.text));
        QLabel plain(c.text);
        plain.setWordWrap(true);
        const QFont font
            = (c.medium ? design::DashType::bodyMedium() : design::DashType::body()).font();
        for (QLabel *label : {ours.get(), &plain}) {
            label->setFont(font);
            label->setContentsMargins(c.margins);
        }
        EXPECT_EQ(ours->sizeHint(), plain.sizeHint());
        EXPECT_EQ(ours->minimumSizeHint(), plain.minimumSizeHint());
        for (const int width : widths)
            EXPECT_EQ(ours->heightForWidth(width), plain.heightForWidth(width)) << width;
        // A new text is sized anew, not from the shaping of the old one.
        ours->setText(c.text + QStringLiteral(" and more words after it"));
        plain.setText(ours->text());
        EXPECT_EQ(ours->sizeHint(), plain.sizeHint());
        EXPECT_EQ(ours->heightForWidth(120), plain.heightForWidth(120));
    }
}

} // namespace
} // namespace velto::orders
