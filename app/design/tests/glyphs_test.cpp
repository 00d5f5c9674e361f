/*
 * Tests how icons get from a name or an SVG path string to pixels. The parser tests look at the
 * elements of the parsed path, while the glyph and icon tests paint into a transparent image and
 * then measure its alpha, so no stored reference pictures are needed. The helpers build on each
 * other: glyphImage paints one glyph through render, and inkedPixels, alphaDistance and inkBox
 * reduce the result to numbers. The icon tests also cover the name tables, the bundled icon font
 * and the widget that shows an icon.
 */
#include "design/fonts.h"
#include "design/glyphs.h"
#include "design/icons.h"
#include "design/tokens/colors.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velto::design;

namespace {

// Hands the callback a painter on an empty image and returns what it drew, so glyphs, font icons
// and widget comparisons all start from the same blank surface.
QImage render(const std::function<void(QPainter &)> &paint, QSize size = QSize(48, 48))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels. Without this fill the alpha counts would include
    // whatever was in memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Counts each pixel with any alpha at all, faint antialiased edges included, so the totals suit
// comparisons and lower bounds, not exact areas.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// Black is the glyph colour and red the knockout colour, so a test can tell them apart by the red
// channel. At the default 48 pixels one unit of the 24-unit grid is 2 pixels.
QImage glyphImage(VeltoGlyph glyph, bool rtl = false, QSize size = QSize(48, 48))
{
    return render(
        [&](QPainter &p) {
            paintGlyph(p, QRectF(QPointF(0, 0), size), glyph, Qt::black, Qt::red, rtl);
        },
        size);
}

// Largest alpha difference between two images of one size (antialiasing differs slightly when
// a path is drawn through a mirroring transform).
int alphaDistance(const QImage &a, const QImage &b)
{
    // 0 means equal alpha everywhere, 255 a pixel opaque in one image and clear in the other.
    // Colour is not compared, and the bounds come from the first image.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return worst;
}

} // namespace

TEST(SvgPath, RelativeLinesAfterMove)
{
    // A minus sign also separates numbers, and pairs after the first become relative lines: (15,
    // 18) plus (-6, -6) is (9, 12), then plus (6, -6) is (15, 6).
    const auto path = parseSvgPath("m15 18-6-6 6-6");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->elementCount(), 3);
    EXPECT_TRUE(path->elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path->elementAt(0)), QPointF(15, 18));
    EXPECT_EQ(QPointF(path->elementAt(1)), QPointF(9, 12));
    EXPECT_EQ(QPointF(path->elementAt(2)), QPointF(15, 6));
}

TEST(SvgPath, RepeatedMoveBecomesLine)
{
    // Three separate strokes: each M opens a new subpath and each h adds one line, which gives six
    // elements alternating move and line.
    const auto lines = parseSvgPath("M4 7h16M4 12h16M4 17h16");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->elementCount(), 6);
    for (int i = 0; i < 6; i += 2) {
        EXPECT_TRUE(lines->elementAt(i).isMoveTo());
        EXPECT_TRUE(lines->elementAt(i + 1).isLineTo());
    }
    // A second pair after one M is a line to that point, not another move.
    const auto moveLine = parseSvgPath("M1 2 3 4");
    ASSERT_TRUE(moveLine);
    ASSERT_EQ(moveLine->elementCount(), 2);
    EXPECT_TRUE(moveLine->elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(moveLine->elementAt(1)), QPointF(3, 4));
}

TEST(SvgPath, CloseReturnsToSubpathStart)
{
    // After z the current point is (2, 2) again, so the relative move lands on (3, 3). Counted
    // from the line's end at (6, 2) it would be (7, 3).
    const auto path = parseSvgPath("M2 2l4 0z m1 1l1 0");
    ASSERT_TRUE(path);
    // Indexing from the end keeps the check independent of any element that closing the subpath
    // adds.
    const int n = path->elementCount();
    EXPECT_EQ(QPointF(path->elementAt(n - 2)), QPointF(3, 3));
    EXPECT_EQ(QPointF(path->elementAt(n - 1)), QPointF(4, 3));
}

TEST(SvgPath, SmoothCurveWithoutPreviousCubicUsesCurrentPoint)
{
    const auto path = parseSvgPath("M0 0L10 0S20 10 30 0");
    ASSERT_TRUE(path);
    // One move, one line and a cubic, which QPainterPath stores as three elements. Index 2 is
    // therefore the curve's first control point.
    ASSERT_EQ(path->elementCount(), 5);
    EXPECT_EQ(QPointF(path->elementAt(2)), QPointF(10, 0));
    // After a C, S reflects the last control point about the current point.
    const auto reflected = parseSvgPath("M0 0C0 10 10 10 10 0S20 -10 20 0");
    ASSERT_TRUE(reflected);
    // The first cubic fills indexes 1 to 3, so index 4 is the next first control point: (10, 10)
    // reflected about (10, 0) is (10, -10).
    EXPECT_EQ(QPointF(reflected->elementAt(4)), QPointF(10, -10));
}

TEST(SvgPath, UnsupportedCommandsFail)
{
    const auto t = parseSvgPath("M0 0T10 10");
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error(), "unsupported path command T in \"M0 0T10 10\"");
    // Numbers before any command have nothing to apply to, so they must fail too instead of being
    // skipped.
    const auto leading = parseSvgPath("10 10");
    ASSERT_FALSE(leading);
    EXPECT_TRUE(leading.error().startsWith("unsupported path command "));
}

TEST(SvgPath, ArcsReachTheirEndPoints)
{
    // Two half circles of radius 9, from (3, 12) to (21, 12) and back, make a circle about (12,
    // 12), so its bounds run from 3 to 21 both ways. The second arc also has "0-18" with no space
    // between the numbers.
    const auto path = parseSvgPath("M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0z");
    ASSERT_TRUE(path);
    const QRectF bounds = path->boundingRect();
    EXPECT_NEAR(bounds.left(), 3, 0.01);
    EXPECT_NEAR(bounds.right(), 21, 0.01);
    EXPECT_NEAR(bounds.top(), 3, 0.01);
    EXPECT_NEAR(bounds.bottom(), 21, 0.01);
}

TEST(Glyphs, EveryGlyphParsesAndDraws)
{
    // The cast relies on the enum's values running from 0 to the count without gaps.
    for (int i = 0; i < kVeltoGlyphCount; ++i) {
        const auto glyph = VeltoGlyph(i);
        SCOPED_TRACE(glyphName(glyph).toStdString());
        ASSERT_FALSE(glyphShapes(glyph).empty());
        // Each shape is parsed on its own so that a failure prints the path that caused it.
        for (const GlyphShape &shape : glyphShapes(glyph))
            EXPECT_TRUE(parseSvgPath(shape.path)) << shape.path.toStdString();
        EXPECT_GT(inkedPixels(glyphImage(glyph)), 20);
    }
    EXPECT_EQ(glyphName(VeltoGlyph::Mark), "VeltoGlyph.mark");
    EXPECT_TRUE(glyphMirrored(VeltoGlyph::Backspace));
    EXPECT_FALSE(glyphMirrored(VeltoGlyph::ChevronUp));
}

TEST(Glyphs, CirclesHollowRingFull)
{
    // The three circles have to be told apart by their weight, so the test fixes the order of
    // their ink and not exact amounts.
    const int hollow = inkedPixels(glyphImage(VeltoGlyph::Hollow));
    const int ring = inkedPixels(glyphImage(VeltoGlyph::Ring));
    const int full = inkedPixels(glyphImage(VeltoGlyph::Full));
    EXPECT_LT(hollow, ring);
    EXPECT_GT(full, ring);
    // The centre of the ring is empty, of the disc filled.
    EXPECT_EQ(qAlpha(glyphImage(VeltoGlyph::Ring).pixel(24, 24)), 0);
    EXPECT_EQ(qAlpha(glyphImage(VeltoGlyph::Full).pixel(24, 24)), 255);
}

TEST(Glyphs, SquareCheckKnocksOutTheCheck)
{
    const QImage image = glyphImage(VeltoGlyph::SquareCheck);
    // (11, 15.5) on the grid lies on the check stroke: knockout colour (red); a corner of the
    // filled square is the glyph colour (black).
    const QColor onCheck = image.pixelColor(22, 31);
    // The limits leave room for antialiasing, which can mix a little black into the red at this
    // pixel.
    EXPECT_GT(onCheck.red(), 200);
    EXPECT_LT(onCheck.green(), 50);
    // Pixel (10, 10) is (5, 5) on the grid.
    const QColor body = image.pixelColor(10, 10);
    EXPECT_LT(body.red(), 50);
    EXPECT_EQ(body.alpha(), 255);
}

TEST(Glyphs, MirroredGlyphsFlipInRightToLeft)
{
    const QImage ltr = glyphImage(VeltoGlyph::ChevronBack, false);
    const QImage rtl = glyphImage(VeltoGlyph::ChevronBack, true);
    EXPECT_LT(alphaDistance(rtl, ltr.mirrored(true, false)), 40);
    // The first check alone would also pass for a symmetric shape or one never flipped on both
    // sides, so this one proves that the two directions really differ.
    EXPECT_GT(alphaDistance(rtl, ltr), 200);
    // A glyph without the flag is drawn the same way in both directions.
    EXPECT_EQ(glyphImage(VeltoGlyph::ChevronUp, true), glyphImage(VeltoGlyph::ChevronUp, false));
}

TEST(Glyphs, NonSquareRectUsesShorterSideFromTopLeft)
{
    // A 96 by 48 rect leaves a 48 pixel square at the left, with its centre at (24, 24). A glyph
    // centred in the rect would put ink in the right half.
    const QImage image = glyphImage(VeltoGlyph::Full, false, QSize(96, 48));
    int right = 0;
    // Starting at 49 skips column 48, where the disc's antialiased edge could spill over.
    for (int y = 0; y < 48; ++y)
        for (int x = 49; x < 96; ++x)
            right += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_EQ(right, 0);
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
}

TEST(Icons, NameTablesAndDirectionSwaps)
{
    // Pins the table's size, so adding or dropping an entry means changing this number as well.
    EXPECT_EQ(lucideTableSize(), 338);
    EXPECT_EQ(glyphForIconName("chevron.forward"), VeltoGlyph::ChevronForward);
    EXPECT_EQ(glyphForIconName("checkmark.square.fill"), VeltoGlyph::SquareCheck);
    // This name has no drawn glyph. It resolves through the font's table instead, after the
    // direction swap below, where true stands for right to left.
    EXPECT_FALSE(glyphForIconName("chevron.right"));
    EXPECT_EQ(lucideCodePoint(iconNameForDirection("chevron.right", true)), 0xE06E);
    EXPECT_EQ(lucideCodePoint(iconNameForDirection("chevron.right", false)), 0xE06F);
    EXPECT_EQ(iconNameForDirection("arrow.left.circle", true), "arrow.right.circle");
    EXPECT_EQ(lucideCodePoint("alarm-clock"), 0xE03A);
    EXPECT_EQ(lucideCodePoint("x-circle"), 0xE084);
    EXPECT_EQ(lucideCodePoint("telescope"), 0xE5C5);
    EXPECT_FALSE(iconExists(""));
    EXPECT_FALSE(iconExists("no-such-icon"));
}

TEST(Icons, BundledFontHasEveryCodePoint)
{
    // The fonts must be registered before the QFont below is made. Otherwise Qt would substitute
    // another family and the metrics would describe that one.
    ASSERT_TRUE(ensureVeltoFonts());
    QFile file(":/velto/fonts/codepoints.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject names = QJsonDocument::fromJson(file.readAll()).object();
    // toInt gives 0 for a missing name, so an absent entry fails here just as a changed one does.
    EXPECT_EQ(names.value("alarm-clock").toInt(), 0xE03A);
    EXPECT_EQ(names.value("x-circle").toInt(), 0xE084);
    EXPECT_EQ(names.value("telescope").toInt(), 0xE5C5);
    QFont font(lucideFamily());
    const QFontMetrics metrics(font);
    for (const char *name :
         {"alarm-clock", "x-circle", "telescope", "bell", "info", "chevron-down"})
        EXPECT_TRUE(metrics.inFontUcs4(*lucideCodePoint(name))) << name;
}

TEST(Icons, FontIconsDrawNonBlank)
{
    for (const char *name :
         {"alarm-clock", "x-circle", "telescope", "chevron.right", "cat.coffee"}) {
        SCOPED_TRACE(name);
        const QImage image = render([&](QPainter &p) {
            EXPECT_TRUE(paintVeltoIcon(p, QRectF(0, 0, 48, 48), name, Qt::black, Qt::white, false));
        });
        EXPECT_GT(inkedPixels(image), 40);
    }
    // An unknown name has to report false and leave the image untouched, so a caller can tell that
    // nothing was drawn.
    const QImage nothing = render([&](QPainter &p) {
        EXPECT_FALSE(paintVeltoIcon(p, QRectF(0, 0, 48, 48), "nope", Qt::black, Qt::white, false));
    });
    EXPECT_EQ(inkedPixels(nothing), 0);
}

// Every size is the one drawn size scaled: each icon keeps its place and proportions in its box.
TEST(Icons, FontIconScalesWithItsBox)
{
    // Only alpha above 96 counts, because faint edge pixels weigh more at small sizes and would
    // stretch the box there.
    const auto inkBox = [](const QImage &image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 96)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QImage reference = render([](QPainter &p) {
        paintVeltoIcon(p, QRectF(0, 0, 48, 48), "log-in", Qt::black, Qt::white, false);
    });
    const QRect whole = inkBox(reference);
    ASSERT_FALSE(whole.isEmpty());
    for (const double side : {14.0, 16.0, 20.0, 32.0}) {
        SCOPED_TRACE(side);
        // Unequal offsets show a swapped or ignored origin. Even the largest box, 32 from y 7,
        // ends at 39 and stays inside the image.
        const QPointF at(5, 7);
        const QImage image = render([&](QPainter &p) {
            paintVeltoIcon(p, QRectF(at, QSizeF(side, side)), "log-in", Qt::black, Qt::white,
                           false);
        });
        const QRect box = inkBox(image);
        ASSERT_FALSE(box.isEmpty());
        // For a side of 16 the factor is one third, so ink 30 pixels wide in the reference should
        // be about 10 wide here. The tolerances cover rounding to whole pixels.
        const double k = side / 48;
        EXPECT_NEAR(box.left(), at.x() + whole.left() * k, 1.5);
        EXPECT_NEAR(box.top(), at.y() + whole.top() * k, 1.5);
        EXPECT_NEAR(box.width(), whole.width() * k, 2);
        EXPECT_NEAR(box.height(), whole.height() * k, 2);
    }
}

TEST(Icons, WidgetTakesNoSpaceWithoutIcon)
{
    // An icon that is unset or unknown asks for a zero size, so a layout gives it no room of its
    // own.
    VeltoIcon empty;
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    VeltoIcon unknown("nope", 20);
    EXPECT_EQ(unknown.sizeHint(), QSize(0, 0));
    VeltoIcon known("xmark", 20);
    EXPECT_EQ(known.sizeHint(), QSize(20, 20));
}

namespace {

// Takes in any alpha at all, unlike the scaling test's stricter box. A blank image gives an empty
// rectangle.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A tile larger than its icon drew the icon in its top corner, above the text beside the tile.
TEST(Icons, WidgetCentresItsIconInALargerBox)
{
    VeltoIcon icon("percent", 18);
    icon.setColor(QColor(Qt::black));
    icon.setFixedSize(32, 32);
    QImage drawn(32, 32, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Drawing only the children, without the window background flag, keeps the backdrop
    // transparent. A painted background would make the ink box the whole tile.
    icon.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage centred = render(
        [](QPainter &p) {
            // An 18 pixel icon in a 32 pixel tile leaves (32 - 18) / 2 = 7 on each side.
            paintVeltoIcon(p, QRectF(7, 7, 18, 18), "percent", Qt::black, Qt::white, false);
        },
        QSize(32, 32));
    // Two blank images would have equal boxes, so the comparison counts only once ink is known to
    // exist.
    ASSERT_FALSE(inkBox(centred).isEmpty());
    EXPECT_EQ(inkBox(drawn), inkBox(centred));
}
