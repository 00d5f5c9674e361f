// The kit's plain-text styled label: what a person typed shows as written, in the style asked,
// in the colour of the palette it stands on.
#include "kit/foundation/styled_label.h"

#include "design/tokens/typography.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velto::kit {
namespace {

TEST(PlainStyledLabel, ShowsMarkupAsWrittenInItsStyleAndThePalettesColour)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
    parent.setPalette(palette);
    const QString typed = QStringLiteral("Tom <b>&amp;</b> Jerry");
    QLabel *plain = plainStyledLabel(typed, design::DashType::bodyStrong(), &parent);
    // Read as markup the tags vanish and "&amp;" becomes one character: the plain one is wider.
    const std::unique_ptr<QLabel> markup(styledLabel(typed, design::DashType::bodyStrong()));
    markup->setTextFormat(Qt::RichText);
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), typed);
    EXPECT_GT(plain->sizeHint().width(), markup->sizeHint().width());
    EXPECT_EQ(plain->font(), design::DashType::bodyStrong().font());
    // No colour of its own: it follows the palette it stands on, and a change of theme.
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::WindowText, QColor(0xab, 0xcd, 0xef));
    parent.setPalette(palette);
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0xab, 0xcd, 0xef));
}

} // namespace
} // namespace velto::kit
