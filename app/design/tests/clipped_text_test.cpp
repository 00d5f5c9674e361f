#include "design/clipped_text.h"
#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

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

namespace {

QImage imageOf(QWidget &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Without the window's background: only the label's own paint is compared.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage freshLabelImage(const QString &text, QSize size)
{
    VeltoClippedText label(text);
    label.setColor(QColor(Qt::black));
    label.resize(size);
    return imageOf(label);
}

// What the one-line label drew before it kept its layout: the elided text through drawText.
QImage drawTextImage(const QWidget &label, const QString &text, Qt::Alignment horizontal,
                     Qt::LayoutDirection direction)
{
    const QSize size = label.size();
    // A widget's painter starts from the widget's font, so the style's font is resolved over it.
    const QFont font = DashType::body().font().resolve(label.font());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(Qt::black));
    painter.setLayoutDirection(direction);
    QTextOption option(horizontal | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    const QString shown
        = QFontMetricsF(DashType::body().font()).elidedText(text, Qt::ElideRight, size.width());
    painter.drawText(QRectF(QPointF(0, 0), size), shown, option);
    return image;
}

} // namespace

// The label keeps its laid-out line between paints: a new text or a narrower box must never show
// the line laid out for the old one.
TEST(ClippedText, RepaintsNewTextAndNewWidth)
{
    ensureVeltoFonts();
    const QString first = QStringLiteral("Cold store, aisle 4");
    const QString second = QStringLiteral("Dry goods shelf, back room, top row");
    VeltoClippedText label(first);
    label.setColor(QColor(Qt::black));
    label.resize(320, 24);
    ASSERT_EQ(imageOf(label), freshLabelImage(first, label.size()));

    label.setText(second);
    EXPECT_EQ(imageOf(label), freshLabelImage(second, label.size()));
    EXPECT_NE(imageOf(label), freshLabelImage(first, label.size()));

    label.resize(90, 24);
    const QImage elided = imageOf(label);
    ASSERT_TRUE(label.isCut());
    EXPECT_EQ(elided, freshLabelImage(second, label.size()));
    EXPECT_EQ(elided, drawTextImage(label, second, Qt::AlignLeft, Qt::LeftToRight));
}

// Kept or not, the line lands where drawText puts it, whatever the alignment and direction.
TEST(ClippedText, OneLineDrawsAsDrawTextDoes)
{
    ensureVeltoFonts();
    struct Case
    {
        const char *name;
        QString text;
        int width;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
    };
    const QString latin = QStringLiteral("Cold store, aisle 4 ");
    const QString arabic = QStringLiteral("مخزن التبريد، الممر الرابع");
    for (const Case &c : {
             Case{"left", latin, 260, Qt::AlignLeft, Qt::LeftToRight},
             Case{"right", latin, 260, Qt::AlignRight, Qt::LeftToRight},
             Case{"centre", latin, 261, Qt::AlignHCenter, Qt::LeftToRight},
             Case{"elided", latin, 70, Qt::AlignRight, Qt::LeftToRight},
             Case{"right to left, right", latin, 260, Qt::AlignRight, Qt::RightToLeft},
             Case{"right to left, left", latin, 260, Qt::AlignLeft, Qt::RightToLeft},
             Case{"right to left, elided", latin, 80, Qt::AlignRight, Qt::RightToLeft},
             Case{"arabic", arabic, 260, Qt::AlignRight, Qt::RightToLeft},
             Case{"arabic elided", arabic, 80, Qt::AlignRight, Qt::RightToLeft},
             Case{"line break", QStringLiteral("Cold\nstore"), 260, Qt::AlignLeft, Qt::LeftToRight},
         }) {
        SCOPED_TRACE(c.name);
        VeltoClippedText label(c.text);
        label.setColor(QColor(Qt::black));
        label.setAlignment(c.alignment | Qt::AlignAbsolute | Qt::AlignVCenter);
        label.setTextDirection(c.direction);
        label.resize(c.width, 25);
        EXPECT_EQ(imageOf(label), drawTextImage(label, c.text, c.alignment, c.direction));
    }
}
