/*
 * Tests the layout class, the loading placeholders and the text label that offers its full text as
 * a hint when cut. The widget tests put real widgets under a parent, show or resize it, and read
 * the state back through accessors. Where a result depends on layout, events are processed first.
 * Reduced motion is a process-wide switch, so the test that sets it also resets it.
 */
#include "design/clipped_text.h"
#include "design/hold_hint.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace velto::design;

TEST(States, LayoutClassBySize)
{
    EXPECT_EQ(veltoLayoutFromSize(QSizeF(599, 1200)), VeltoLayout::Phone);
    EXPECT_EQ(veltoLayoutFromSize(QSizeF(600, 1200)), VeltoLayout::Tablet);
    EXPECT_EQ(veltoLayoutFromSize(QSizeF(1200, 600)), VeltoLayout::Tablet);
    // Every comparison with NaN is false, so the outcome depends on how the size test is phrased.
    // An unknown size has to come out as Phone.
    EXPECT_EQ(veltoLayoutFromSize(QSizeF(qQNaN(), 900)), VeltoLayout::Phone);
}

TEST(States, SpinnerStrokeBySize)
{
    // The thicker stroke starts at 20 itself; anything just below gets the thinner one.
    EXPECT_EQ(spinnerStrokeWidth(20), 2.5);
    EXPECT_EQ(spinnerStrokeWidth(19.9), 2.0);
}

TEST(States, SkeletonWithoutWidthSpansItsParent)
{
    QWidget parent;
    auto *layout = new QVBoxLayout(&parent);
    auto *block = new SkeletonBlock(std::nullopt, 14, 8, &parent);
    layout->addWidget(block);
    parent.resize(300, 100);
    parent.show();
    // Lets the pending layout run, as the block has no width of its own and takes it from the
    // parent.
    QApplication::processEvents();
    // The layout's margins take part of the 300 pixels, so the check allows for them.
    EXPECT_GT(block->width(), 250);
    EXPECT_EQ(block->height(), 14);
    // The pulse runs 1.0 → 0.5 → 1.0 over 1.8 s.
    block->pulse()->setCurrentTime(900);
    EXPECT_NEAR(block->opacity(), 0.5, 0.01);
    // 1799 is still inside the 1800 ms run, with the way back up almost finished.
    block->pulse()->setCurrentTime(1800 - 1);
    EXPECT_GT(block->opacity(), 0.99);
}

// A spinner or a skeleton on a page out of sight keeps no animation running: the app's
// animation clock would wake it sixty times a second while idle.
TEST(States, SpinnersAndSkeletonsMoveOnlyWhileShown)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *spinner = new VeltoSpinner(20, std::nullopt, &page);
    auto *block = new SkeletonBlock(40, 14, 8, &page);
    layout->addWidget(spinner);
    layout->addWidget(block);
    // Checked before the first show: building a spinner must not start it.
    EXPECT_FALSE(spinner->turning()) << "a spinner never shown turns";
    EXPECT_NE(block->pulse()->state(), QAbstractAnimation::Running);
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(spinner->turning());
    EXPECT_EQ(block->pulse()->state(), QAbstractAnimation::Running);
    page.hide();
    // No events are processed here, because hide delivers its hide events to visible children
    // before it returns.
    EXPECT_FALSE(spinner->turning()) << "a spinner on a hidden page still turns";
    EXPECT_NE(block->pulse()->state(), QAbstractAnimation::Running);
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(spinner->turning());
    // Set before hiding and showing again, so that the new show is what has to respect the
    // setting.
    DashMotion::setReduced(true);
    page.hide();
    page.show();
    EXPECT_FALSE(spinner->turning()) << "reduced motion turns the spinner";
    DashMotion::setReduced(false);
}

TEST(ClippedText, CutRule)
{
    // Exactly as wide, or wider by at most half a pixel, is not cut.
    EXPECT_FALSE(clippedTextIsCut(100, 100, 10, 10, false, false));
    EXPECT_FALSE(clippedTextIsCut(100.5, 100, 10, 10, false, false));
    EXPECT_TRUE(clippedTextIsCut(100.6, 100, 10, 10, false, false));
    // With the last flag set, excess width alone is no cut: 300 in 100 passes. The flag before it
    // reports a cut even where the width fits, as with 10 in 100.
    EXPECT_FALSE(clippedTextIsCut(300, 100, 10, 10, false, true));
    EXPECT_TRUE(clippedTextIsCut(10, 100, 10, 10, true, true));
}

TEST(ClippedText, HintOnlyWhenCut)
{
    QWidget parent;
    auto *label = new VeltoClippedText("A rather long label for a narrow cell", &parent);
    parent.show();
    // Measured in the body style, which the label uses unless told otherwise. The 4 extra pixels
    // below make up for the fraction lost in the int conversion.
    const double natural = QFontMetricsF(DashType::body().font()).horizontalAdvance(label->text());
    label->resize(int(natural) + 4, 24);
    EXPECT_FALSE(label->isCut());
    EXPECT_TRUE(VeltoHoldHint::textOf(label).isEmpty());
    label->resize(60, 24);
    EXPECT_TRUE(label->isCut());
    EXPECT_EQ(VeltoHoldHint::textOf(label), label->text());
    // Still cut, a new text is the new hint.
    label->setText("Another long label for the same narrow cell");
    EXPECT_EQ(VeltoHoldHint::textOf(label), label->text());
    label->setText("A rather long label for a narrow cell");
    // The width was measured for the first text, so that text has to be back before the label can
    // fit again.
    label->resize(int(natural) + 4, 24);
    EXPECT_TRUE(VeltoHoldHint::textOf(label).isEmpty());
    // A whitespace-only text never offers a hint.
    label->setText("                                                       ");
    // At 10 pixels the row of spaces is far too wide, so the missing hint comes from the text
    // being blank and not from it fitting.
    label->resize(10, 24);
    EXPECT_TRUE(VeltoHoldHint::textOf(label).isEmpty());
}

TEST(ClippedText, TextPastItsLinesEndsInAnEllipsis)
{
    const QChar ellipsis(0x2026);
    struct Case
    {
        Qt::LayoutDirection direction;
        QString text;
    };
    const Case cases[] = {
        {Qt::LeftToRight,
         QStringLiteral("07:00 AM – 03:00 PM (8 h) · 15 min grace · Overtime ×1.5 · "
                        "Whole shift counted on every day of the week")},
        {Qt::RightToLeft, QStringLiteral(u"٧:٠٠ ص – ٣:٠٠ م (٨ س) · سماح ١٥ دقيقة · الإضافي ×١٫٥ · "
                                         u"الوردية كاملة تحتسب في كل أيام الأسبوع")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QWidget parent;
        parent.setLayoutDirection(c.direction);
        auto *label = new VeltoClippedText(c.text, &parent);
        label->setTextStyle(DashType::small());
        label->setMaxLines(2);
        parent.show();
        // The height comes from the size hint after the two-line limit is set, so the label has
        // room for those lines.
        label->resize(150, label->sizeHint().height());
        const QStringList lines = label->shownLines();
        ASSERT_EQ(lines.size(), 2);
        // Only the last shown line may carry the ellipsis; the first one breaks between words as
        // usual.
        EXPECT_FALSE(lines.front().endsWith(ellipsis));
        EXPECT_TRUE(lines.back().endsWith(ellipsis));
        EXPECT_TRUE(label->isCut());
        const QFontMetricsF metrics(DashType::small().font());
        // The ellipsis has to fit within the 150 pixels too. The extra half pixel matches the
        // tolerance of the cut rule.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 150.5);
        // The lines are the text's start, in order.
        QString shown = lines.join(QLatin1Char(' '));
        // Removes the ellipsis, and the trim below drops a space left before it, so what remains
        // can be compared with the start of the full text.
        shown.chop(1);
        EXPECT_TRUE(c.text.startsWith(shown.trimmed()));

        // Room enough for all of it: every word is shown and nothing is cut.
        label->resize(4000, label->sizeHint().height());
        // One entry equal to the whole text shows that the earlier wrapping and ellipsis were
        // dropped on resize.
        EXPECT_EQ(label->shownLines(), QStringList{c.text});
        EXPECT_FALSE(label->isCut());
    }
}
