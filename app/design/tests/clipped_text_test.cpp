#include "design/clipped_text.h"
#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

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

QImage imageOf(QWidget &label, qreal scale = 1)
{
    QImage image(label.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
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
                     Qt::LayoutDirection direction, qreal scale = 1)
{
    const QSize size = label.size();
    // A widget's painter starts from the widget's font, so the style's font is resolved over it.
    QFont font = DashType::body().font().resolve(label.font());
    // An image's painter would resolve what the widget's font gave (a strike-out) over its own
    // default font again: set outright, it stays.
    font.setStrikeOut(font.strikeOut());
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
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

    // Hidden, the label lets its lines go and lays them out again when shown.
    QWidget page;
    label.setParent(&page);
    page.show();
    page.hide();
    label.setText(first);
    page.show();
    EXPECT_EQ(imageOf(label), freshLabelImage(first, label.size()));
    label.setParent(nullptr); // the label on the stack outlives the page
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
        qreal scale = 1;
        bool struck = false; // by the widget's font, as a spent code is shown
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
             Case{"arabic, spaces at both ends",
                  QStringLiteral(" ") + arabic + QStringLiteral("  "), 260, Qt::AlignRight,
                  Qt::RightToLeft},
             Case{"line break", QStringLiteral("Cold\nstore"), 260, Qt::AlignLeft, Qt::LeftToRight},
             Case{"line separator", QStringLiteral("Cold") + QChar(QChar::LineSeparator) + "store",
                  260, Qt::AlignLeft, Qt::LeftToRight},
             Case{"twice the pixels", latin, 260, Qt::AlignRight, Qt::LeftToRight, 2},
             Case{"twice the pixels, arabic elided", arabic, 80, Qt::AlignRight, Qt::RightToLeft,
                  2},
             Case{"struck out", latin, 260, Qt::AlignLeft, Qt::LeftToRight, 1, true},
         }) {
        SCOPED_TRACE(c.name);
        VeltoClippedText label(c.text);
        label.setColor(QColor(Qt::black));
        label.setAlignment(c.alignment | Qt::AlignAbsolute | Qt::AlignVCenter);
        label.setTextDirection(c.direction);
        label.resize(c.width, 25);
        if (c.struck) {
            QFont font = label.font();
            font.setStrikeOut(true);
            label.setFont(font);
        }
        EXPECT_EQ(imageOf(label, c.scale),
                  drawTextImage(label, c.text, c.alignment, c.direction, c.scale));
    }
}

namespace {

// Everything a label's paint depends on, set the same way on a kept label and a fresh one.
struct ClippedLook
{
    QString text;
    QSize size;
    int maxLines = 1;
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    std::optional<Qt::LayoutDirection> direction;
    Qt::LayoutDirection around = Qt::LeftToRight;
    QColor color = Qt::black;
    VeltoTextStyle style = DashType::body();
    bool underline = false;
    bool struck = false; // by the widget's font
};

void applyClippedLook(QWidget &line, VeltoClippedText &label, const ClippedLook &look)
{
    line.setLayoutDirection(look.around);
    label.setText(look.text);
    label.setTextStyle(look.style);
    label.setMaxLines(look.maxLines);
    label.setAlignment(look.alignment);
    label.setTextDirection(look.direction);
    label.setColor(look.color);
    label.setUnderline(look.underline);
    QFont font = label.font();
    font.setStrikeOut(look.struck);
    label.setFont(font);
    label.resize(look.size);
}

QImage freshClippedImage(const ClippedLook &look)
{
    QWidget line;
    auto *label = new VeltoClippedText(QString(), &line);
    applyClippedLook(line, *label, look);
    return imageOf(*label);
}

// What the label of several lines drew on every paint before it kept them: each shown line laid
// out on its own and drawn under the one before.
QImage linesImage(const VeltoClippedText &label, const ClippedLook &look)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(look.color);
    const Qt::LayoutDirection direction = look.direction.value_or(look.around);
    QTextOption option(QStyle::visualAlignment(look.around, look.alignment)
                       & Qt::AlignHorizontal_Mask);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    double y = 0;
    for (const QString &shown : label.shownLines()) {
        QTextLayout layout(shown, look.style.font());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(label.width());
        line.setPosition(QPointF(0, y));
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
        y += line.height();
    }
    return image;
}

} // namespace

// A label painted once and then changed in any way its paint reads paints as a label made with
// the new look, one line or several.
TEST(ClippedText, KeptLinesFollowEveryChange)
{
    ensureVeltoFonts();
    const QString latin = QStringLiteral("Sales during the count move the book stock; the "
                                         "difference is taken against the stock at the end.");
    const QString arabic = QStringLiteral("المبيعات أثناء الجرد تحرك المخزون الدفتري، ويحسب الفرق "
                                          "مقابل المخزون عند الإنهاء.");
    struct Case
    {
        const char *name;
        void (*change)(ClippedLook &);
    };
    const Case changes[] = {
        {"text", [](ClippedLook &l) { l.text = QStringLiteral("Dry goods shelf, back room"); }},
        {"narrower", [](ClippedLook &l) { l.size.setWidth(l.size.width() * 2 / 3); }},
        {"taller", [](ClippedLook &l) { l.size.setHeight(l.size.height() + 9); }},
        {"end aligned", [](ClippedLook &l) { l.alignment = Qt::AlignTrailing | Qt::AlignVCenter; }},
        {"centred", [](ClippedLook &l) { l.alignment = Qt::AlignCenter; }},
        {"right to left around", [](ClippedLook &l) { l.around = Qt::RightToLeft; }},
        {"right to left text", [](ClippedLook &l) { l.direction = Qt::RightToLeft; }},
        {"colour", [](ClippedLook &l) { l.color = QColor(0xb4, 0x23, 0x18); }},
        {"style", [](ClippedLook &l) { l.style = DashType::bodyStrong(); }},
        {"larger size", [](ClippedLook &l) { l.style = DashType::body().withSize(18); }},
        {"one line more", [](ClippedLook &l) { l.maxLines += 1; }},
        {"underlined", [](ClippedLook &l) { l.underline = true; }},
        {"struck out", [](ClippedLook &l) { l.struck = true; }},
    };
    struct Start
    {
        const char *name;
        ClippedLook look;
    };
    const auto look
        = [](const QString &text, QSize size, int maxLines, Qt::LayoutDirection around) {
              ClippedLook made;
              made.text = text;
              made.size = size;
              made.maxLines = maxLines;
              made.around = around;
              return made;
          };
    const Start starts[] = {
        {"one line", look(latin, QSize(420, 26), 1, Qt::LeftToRight)},
        {"one line, arabic", look(arabic, QSize(420, 26), 1, Qt::RightToLeft)},
        {"two lines", look(latin, QSize(300, 44), 2, Qt::LeftToRight)},
        {"three lines, arabic", look(arabic, QSize(260, 66), 3, Qt::RightToLeft)},
    };
    for (const Start &start : starts) {
        for (const Case &c : changes) {
            SCOPED_TRACE(std::string(start.name) + ", " + c.name);
            ClippedLook changed = start.look;
            c.change(changed);
            const QImage before = freshClippedImage(start.look);
            const QImage after = freshClippedImage(changed);
            // A change the picture cannot show proves nothing here.
            if (before.size() == after.size() && before == after)
                continue;
            QWidget line;
            auto *label = new VeltoClippedText(QString(), &line);
            applyClippedLook(line, *label, start.look);
            ASSERT_EQ(imageOf(*label), before);
            applyClippedLook(line, *label, changed);
            EXPECT_EQ(imageOf(*label), after);
            if (changed.maxLines > 1) {
                EXPECT_EQ(after, linesImage(*label, changed));
            }
        }
    }
}

// The text's width is shaped once and kept: a new text or style must measure again, or the label
// asks for the old text's room and says it is cut (or whole) by the old width.
TEST(ClippedText, ItsSizeAndCutFollowANewTextAndStyle)
{
    ensureVeltoFonts();
    const auto wanted = [](const QString &text, const VeltoTextStyle &style) {
        return int(std::ceil(QFontMetricsF(style.font()).horizontalAdvance(text))) + 1;
    };
    const QString shortText = QStringLiteral("Milk");
    const QString longText = QStringLiteral("Whole milk, two litres, chilled");
    VeltoClippedText label(shortText);
    label.resize(120, 24);
    EXPECT_EQ(label.sizeHint().width(), wanted(shortText, DashType::body()));
    EXPECT_FALSE(label.isCut());
    struct Step
    {
        const char *name;
        QString text;
        VeltoTextStyle style;
    };
    for (const Step &step : {Step{"longer text", longText, DashType::body()},
                             Step{"larger style", longText, DashType::body().withSize(22)},
                             Step{"shorter text", shortText, DashType::body().withSize(22)},
                             Step{"smaller style", shortText, DashType::small()}}) {
        label.setText(step.text);
        label.setTextStyle(step.style);
        EXPECT_EQ(label.sizeHint().width(), wanted(step.text, step.style)) << step.name;
        EXPECT_EQ(label.isCut(), wanted(step.text, step.style) - 1 > 120) << step.name;
    }
}
