#include "design/clipped_text.h"
#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace velto::design;

namespace {

const QString kClippedPhone = QStringLiteral("+20 100 123 4567");

// The label as a table cell shows it, in a line of the given direction, drawn to an image. Held
// at the left edge in both directions so that only the order of the groups can differ.
QImage clippedTextImage(Qt::LayoutDirection around, const QString &text,
                        std::optional<Qt::LayoutDirection> direction)
{
    ensureVeltoFonts();
    QWidget line;
    line.setLayoutDirection(around);
    line.resize(220, 24);
    auto *label = new VeltoClippedText(text, &line);
    label->setTextStyle(DashType::mono().withSize(14));
    label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setTextDirection(direction);
    label->setGeometry(0, 0, 220, 24);
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label->render(&image);
    return image;
}

} // namespace

// A phone in an Arabic line reads "+20 100 123 4567", never "4567 123 100 20+": the label keeps
// the direction it was given, or the isolate around its text, whatever the line around it reads.
TEST(ClippedText, LeftToRightTextKeepsItsOrderInRightToLeftLine)
{
    const QImage expected = clippedTextImage(Qt::LeftToRight, kClippedPhone, Qt::LeftToRight);
    struct Case
    {
        const char *name;
        QString text;
        std::optional<Qt::LayoutDirection> direction;
    };
    const QString isolated = QChar(0x2066) + kClippedPhone + QChar(0x2069);
    for (const Case &c :
         {Case{"direction given", kClippedPhone, Qt::LeftToRight},
          Case{"isolated text", isolated, std::nullopt}, Case{"both", isolated, Qt::LeftToRight}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clippedTextImage(Qt::RightToLeft, c.text, c.direction), expected);
    }
    // The comparison sees a reversed phone: laid right to left, the groups swap places.
    EXPECT_NE(clippedTextImage(Qt::RightToLeft, kClippedPhone, std::nullopt), expected);
}
