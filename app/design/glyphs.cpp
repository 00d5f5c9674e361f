/*
 * Turns small vector glyphs, kept as SVG path text on a 24 × 24 grid, into antialiased strokes and
 * fills at a requested size. The shape table is built on first use and indexed by the enum's
 * value, so that table, the name table and the mirroring test all depend on the order of the enum.
 * Painting looks up a glyph's shapes, fetches each shape's parsed path from a cache keyed by its
 * text, and draws them in list order, later shapes over earlier ones. The parser covers the path
 * commands handled in its switch and turns arcs into cubic curves, as QPainterPath takes no SVG
 * arcs directly. A text that fails to parse is cached as an empty path and paints nothing.
 */
#include "design/glyphs.h"

#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <numbers>
#include <optional>

namespace velto::design {

namespace {

// Formats a coordinate with at most four decimals and at least one: 12 becomes "12.0000", then
// "12.", then "12.0", while 1.6 becomes "1.6". Equal numbers give equal text, which matters
// because the path cache is keyed by text.
QString pathNumber(double value)
{
    QString text = QString::number(value, 'f', 4);
    // The fixed format always has a decimal point, so trimming stops there at the latest: 10 loses
    // its decimals but not the zero of the ten.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.append(QLatin1Char('0'));
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is trimmed to "-0.0"; it is written
    // like a plain zero.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

// A full circle as two half arcs.
QString circlePath(double cx, double cy, double r)
{
    // Two arcs are needed because an arc that ends where it starts is dropped by appendSvgArc.
    // With centre 12, 12 and radius 9, the path starts at 3, 12, runs 18 to the right through the
    // bottom, then 18 back through the top.
    const QString rr = pathNumber(r);
    return QStringLiteral("M%1 %2a%3 %3 0 1 0 %4 0a%3 %3 0 1 0 %5 0z")
        .arg(pathNumber(cx - r), pathNumber(cy), rr, pathNumber(2 * r), pathNumber(-2 * r));
}

// A rounded rectangle drawn clockwise from the top edge.
QString rectPath(double x, double y, double w, double h, double r)
{
    // The corners take r off both ends of each side, so r may be at most half the shorter side;
    // beyond that the straight runs turn negative. For a box at 3, 3 of 18 by 18 with r 5, the
    // path starts at 8, 3 and runs 8 before the first corner.
    const QString n = pathNumber(r);
    const QString m = pathNumber(-r);
    return QStringLiteral("M%1 %2h%3a%4 %4 0 0 1 %4 %4v%5a%4 %4 0 0 1 %6 %4h%7a%4 %4 0 0 1 %6 %6"
                          "v%8a%4 %4 0 0 1 %4 %6z")
        .arg(pathNumber(x + r), pathNumber(y), pathNumber(w - 2 * r), n, pathNumber(h - 2 * r), m,
             pathNumber(-(w - 2 * r)), pathNumber(-(h - 2 * r)));
}

// Shared by several glyphs: the text is built once, and as it is the same cache key everywhere,
// its path is parsed once too.
const QString &disc9()
{
    static const QString path = circlePath(12, 12, 9);
    return path;
}

// The outline of the partly filled and state discs. Its top lies at 12 - 8.5 = 3.5, the y at which
// the Half and Quarter fills start, so a change of radius has to be made in those texts as well.
const QString &disc85()
{
    static const QString path = circlePath(12, 12, 8.5);
    return path;
}

// Shapes of every glyph on the 24 × 24 grid, in drawing order.
std::vector<std::vector<GlyphShape>> buildGlyphShapes()
{
    // One entry per enum value, as many as glyphName has names. A new glyph needs this count
    // raised, since the assignments below index without a bounds check; an entry left unassigned
    // stays empty and paints nothing. The assignments may stand in any order, but the shapes
    // within one entry are in painting order.
    std::vector<std::vector<GlyphShape>> shapes(69);
    shapes[std::size_t(VeltoGlyph::ChevronBack)]
        = {GlyphShape{QStringLiteral("m15 18-6-6 6-6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ChevronForward)]
        = {GlyphShape{QStringLiteral("m9 18 6-6-6-6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ChevronUp)]
        = {GlyphShape{QStringLiteral("m18 15-6-6-6 6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ChevronDown)]
        = {GlyphShape{QStringLiteral("m6 9 6 6 6-6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ArrowUp)]
        = {GlyphShape{QStringLiteral("M12 19V5m-7 7 7-7 7 7"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ArrowDown)]
        = {GlyphShape{QStringLiteral("M12 5v14m7-7-7 7-7-7"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ArrowUpEnd)]
        = {GlyphShape{QStringLiteral("M7 17 17 7M8 7h9v9"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::ArrowDownStart)]
        = {GlyphShape{QStringLiteral("M17 7 7 17M16 17H7V8"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Undo)]
        = {GlyphShape{QStringLiteral("M4 10h11a5 5 0 0 1 0 10h-3"), false, false, false},
           GlyphShape{QStringLiteral("m8 6-4 4 4 4"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::SignOut)] = {
        GlyphShape{QStringLiteral("M10 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h4"), false, false, false},
        GlyphShape{QStringLiteral("m15 8 4 4-4 4M19 12H9"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Backspace)]
        = {GlyphShape{QStringLiteral("M20 5H9L3 12l6 7h11a1 1 0 0 0 1-1V6a1 1 0 0 0-1-1z"), false,
                      false, false},
           GlyphShape{QStringLiteral("m12 9 6 6m0-6-6 6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Move)]
        = {GlyphShape{QStringLiteral("M12 3v18M3 12h18"), false, false, false},
           GlyphShape{QStringLiteral("m8 7 4-4 4 4M8 17l4 4 4-4M7 8l-4 4 4 4M17 8l4 4-4 4"), false,
                      false, false}};
    // Coordinates after the first pair of a move are lines: "M18 6 6 18" draws from 18, 6 to 6,
    // 18. The second stroke uses a relative line instead, from 6, 6 by 12, 12.
    shapes[std::size_t(VeltoGlyph::Close)]
        = {GlyphShape{QStringLiteral("M18 6 6 18M6 6l12 12"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Check)]
        = {GlyphShape{QStringLiteral("m5 12.5 4.5 4.5L19 7.5"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Plus)]
        = {GlyphShape{QStringLiteral("M12 5v14M5 12h14"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Minus)]
        = {GlyphShape{QStringLiteral("M5 12h14"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Search)]
        = {GlyphShape{circlePath(11, 11, 7), false, false, false},
           GlyphShape{QStringLiteral("m20 20-4-4"), false, false, false}};
    // The dots are filled, not stroked: the 2.5 wide pen would spread a circle of radius 1.6 out
    // to 2.85 and leave a pinhole of 0.35 in its middle.
    shapes[std::size_t(VeltoGlyph::More)]
        = {GlyphShape{circlePath(5, 12, 1.6), true, false, false},
           GlyphShape{circlePath(12, 12, 1.6), true, false, false},
           GlyphShape{circlePath(19, 12, 1.6), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Refresh)]
        = {GlyphShape{QStringLiteral("M20 12a8 8 0 0 1-14.5 4.6M4 12a8 8 0 0 1 14.5-4.6"), false,
                      false, false},
           GlyphShape{QStringLiteral("M4 20v-5h5M20 4v5h-5"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Edit)]
        = {GlyphShape{QStringLiteral("M4 20h4L19 9l-4-4L4 16z"), false, false, false},
           GlyphShape{QStringLiteral("m13 7 4 4"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Trash)]
        = {GlyphShape{QStringLiteral("M4 7h16M10 7V4h4v3"), false, false, false},
           GlyphShape{QStringLiteral("m6 7 1 13h10l1-13z"), false, false, false},
           GlyphShape{QStringLiteral("M10 11v5M14 11v5"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Printer)]
        = {GlyphShape{QStringLiteral("M7 9V3h10v6"), false, false, false},
           GlyphShape{
               QStringLiteral(
                   "M7 17H4a1 1 0 0 1-1-1v-6a1 1 0 0 1 1-1h16a1 1 0 0 1 1 1v6a1 1 0 0 1-1 1h-3"),
               false, false, false},
           GlyphShape{rectPath(7, 14, 10, 7, 1), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Camera)]
        = {GlyphShape{QStringLiteral("M4 8h3l2-3h6l2 3h3v11H4z"), false, false, false},
           GlyphShape{circlePath(12, 13, 3.5), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Scan)]
        = {GlyphShape{QStringLiteral("M4 8V5a1 1 0 0 1 1-1h3M16 4h3a1 1 0 0 1 1 1v3M20 16v3a1 1 0 "
                                     "0 1-1 1h-3M8 20H5a1 1 0 0 1-1-1v-3"),
                      false, false, false},
           GlyphShape{QStringLiteral("M4 12h16"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Split)]
        = {GlyphShape{disc9(), false, false, false},
           GlyphShape{QStringLiteral("M12 3v18"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Percent)]
        = {GlyphShape{QStringLiteral("M19 5 5 19"), false, false, false},
           GlyphShape{circlePath(7, 7, 2.5), false, false, false},
           GlyphShape{circlePath(17, 17, 2.5), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Bag)]
        = {GlyphShape{QStringLiteral("M5 8h14l-1 12a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1L5 8z"), false,
                      false, false},
           GlyphShape{QStringLiteral("M9 8V6a3 3 0 0 1 6 0v2"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Grid)]
        = {GlyphShape{rectPath(3, 3, 18, 18, 4), false, false, false},
           GlyphShape{circlePath(9, 9, 1.8), true, false, false},
           GlyphShape{circlePath(16, 9, 1.8), true, false, false},
           GlyphShape{circlePath(9, 16, 1.8), true, false, false},
           GlyphShape{circlePath(16, 16, 1.8), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Inbox)]
        = {GlyphShape{QStringLiteral("M4 4h16v10h-5l-1.5 3h-3L9 14H4z"), false, false, false},
           GlyphShape{QStringLiteral("M4 14v6h16v-6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Wallet)]
        = {GlyphShape{rectPath(3, 6, 18, 14, 3), false, false, false},
           GlyphShape{QStringLiteral("M3 10h18"), false, false, false},
           GlyphShape{circlePath(16.5, 15, 1.5), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Receipt)]
        = {GlyphShape{QStringLiteral("M6 3h12v18l-3-2-3 2-3-2-3 2z"), false, false, false},
           GlyphShape{QStringLiteral("M9 8h6M9 12h6M9 16h3"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::User)]
        = {GlyphShape{circlePath(12, 8, 4), false, false, false},
           GlyphShape{QStringLiteral("M4 21a8 8 0 0 1 16 0"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Users)]
        = {GlyphShape{circlePath(9, 8, 3.5), false, false, false},
           GlyphShape{QStringLiteral("M2.5 20a6.5 6.5 0 0 1 13 0"), false, false, false},
           GlyphShape{circlePath(17, 9, 2.5), false, false, false},
           GlyphShape{QStringLiteral("M21.5 19a5 5 0 0 0-5-5"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Table)]
        = {GlyphShape{rectPath(3, 6, 18, 6, 2), false, false, false},
           GlyphShape{QStringLiteral("M6 12v7M18 12v7"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Flame)] = {GlyphShape{
        QStringLiteral("M12 3c1 4 5 5 5 10a5 5 0 0 1-10 0c0-2 1-3 2-4 0 2 1 3 2 3 0-4 1-6 1-9z"),
        false, false, false}};
    shapes[std::size_t(VeltoGlyph::Bike)]
        = {GlyphShape{circlePath(6, 16, 3.5), false, false, false},
           GlyphShape{circlePath(18, 16, 3.5), false, false, false},
           GlyphShape{QStringLiteral("M6 16 10 8h4l4 8M10 8l4 8M13 5h3"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Bookmark)]
        = {GlyphShape{QStringLiteral("M6 4h12v16l-6-3-6 3z"), false, false, false}};
    // The lines stop at the knobs' outlines so that none crosses a knob's open middle. The upper
    // knob covers 15.5 ± 2.5, so its line runs from 4 to 13 and again from 18 to 20; the lower
    // knob covers 7 to 12. Moving a knob means moving the line ends with it.
    shapes[std::size_t(VeltoGlyph::Settings)]
        = {GlyphShape{QStringLiteral("M4 7h9M18 7h2M4 17h3M12 17h8"), false, false, false},
           GlyphShape{circlePath(15.5, 7, 2.5), false, false, false},
           GlyphShape{circlePath(9.5, 17, 2.5), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Globe)] = {
        GlyphShape{disc9(), false, false, false},
        GlyphShape{QStringLiteral("M3 12h18"), false, false, false},
        GlyphShape{QStringLiteral("M12 3c-3 3-3 15 0 18M12 3c3 3 3 15 0 18"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Bell)]
        = {GlyphShape{QStringLiteral("M6 16V11a6 6 0 0 1 12 0v5l2 2H4z"), false, false, false},
           GlyphShape{QStringLiteral("M10 21h4"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Tag)]
        = {GlyphShape{QStringLiteral("M3 3h8l10 10-8 8L3 11z"), false, false, false},
           GlyphShape{circlePath(8, 8, 1.5), true, false, false}};
    // Numbers may touch when a second point or a minus sign parts them: "6.1.9-4.4" is read as
    // 6.1, .9 and -4.4. The opening relative move counts from 0, 0 and so lands on 12, 3.
    shapes[std::size_t(VeltoGlyph::Star)] = {GlyphShape{
        QStringLiteral("m12 3 2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1L3.2 9.5l6.1-.9z"),
        false, false, false}};
    shapes[std::size_t(VeltoGlyph::Sparkle)]
        = {GlyphShape{QStringLiteral("M12 3v4M12 17v4M3 12h4M17 12h4M6 6l2.5 2.5M15.5 15.5 18 18M6 "
                                     "18l2.5-2.5M15.5 8.5 18 6"),
                      false, false, false}};
    shapes[std::size_t(VeltoGlyph::Clock)]
        = {GlyphShape{disc9(), false, false, false},
           GlyphShape{QStringLiteral("M12 7v5l3.5 2"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Calendar)]
        = {GlyphShape{rectPath(3, 5, 18, 16, 3), false, false, false},
           GlyphShape{QStringLiteral("M3 10h18M8 3v4M16 3v4"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::List)]
        = {GlyphShape{QStringLiteral("M8 6h13M8 12h13M8 18h13"), false, false, false},
           GlyphShape{circlePath(4, 6, 1.2), true, false, false},
           GlyphShape{circlePath(4, 12, 1.2), true, false, false},
           GlyphShape{circlePath(4, 18, 1.2), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Menu)]
        = {GlyphShape{QStringLiteral("M4 7h16M4 12h16M4 17h16"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Note)] = {GlyphShape{
        QStringLiteral(
            "M5 4h14a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1h-8l-5 4v-4H5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1z"),
        false, false, false}};
    // The bars cover 6.5 to 10 and 14 to 17.5, which keeps the pair centred on x = 12 with a gap
    // of 4.
    shapes[std::size_t(VeltoGlyph::Pause)]
        = {GlyphShape{rectPath(6.5, 5, 3.5, 14, 1), true, false, false},
           GlyphShape{rectPath(14, 5, 3.5, 14, 1), true, false, false}};
    // The "A" in the second text carries two arcs of seven numbers each, the second without a
    // letter of its own. It ends at 17, 14 and the closing line runs back to 7, 14, the two points
    // where the first shape's sides begin.
    shapes[std::size_t(VeltoGlyph::Chef)]
        = {GlyphShape{QStringLiteral("M7 14v5h10v-5"), false, false, false},
           GlyphShape{QStringLiteral("M7 14a4 4 0 1 1 1.5-7.7A4 4 0 0 1 16 6.5 4 4 0 1 1 17 14z"),
                      false, false, false}};
    shapes[std::size_t(VeltoGlyph::Phone)]
        = {GlyphShape{QStringLiteral("M5 3h4l2 5-2.5 1.5a11 11 0 0 0 6 6L16 13l5 2v4a2 2 0 0 1-2 "
                                     "2A16 16 0 0 1 3 5a2 2 0 0 1 2-2z"),
                      false, false, false}};
    shapes[std::size_t(VeltoGlyph::Lock)]
        = {GlyphShape{rectPath(4, 10, 16, 11, 3), false, false, false},
           GlyphShape{QStringLiteral("M8 10V7a4 4 0 0 1 8 0v3"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Banknote)]
        = {GlyphShape{rectPath(2, 6, 20, 12, 2), false, false, false},
           GlyphShape{circlePath(12, 12, 2.5), false, false, false},
           GlyphShape{circlePath(6, 12, 1), true, false, false},
           GlyphShape{circlePath(18, 12, 1), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Card)]
        = {GlyphShape{rectPath(3, 5, 18, 14, 3), false, false, false},
           GlyphShape{QStringLiteral("M3 10h18M7 15h4"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Wifi)]
        = {GlyphShape{
               QStringLiteral("M2 9a15 15 0 0 1 20 0M5.5 12.5a10 10 0 0 1 13 0M9 16a5 5 0 0 1 6 0"),
               false, false, false},
           GlyphShape{circlePath(12, 19.5, 1.2), true, false, false}};
    shapes[std::size_t(VeltoGlyph::WifiOff)]
        = {GlyphShape{QStringLiteral("M2 9a15 15 0 0 1 4-2.5M22 9a15 15 0 0 0-11-3M5.5 12.5a10 10 "
                                     "0 0 1 5-2.3M18.5 12.5a10 10 0 0 0-2-1.4M9 16a5 5 0 0 1 6 0"),
                      false, false, false},
           GlyphShape{circlePath(12, 19.5, 1.2), true, false, false},
           GlyphShape{QStringLiteral("m3 3 18 18"), false, false, false}};
    // The fill runs clockwise from the top of the disc at 12, 3.5 down to 12, 20.5 and closes
    // along the diameter, covering the right half; the outline shape still shows the whole disc.
    shapes[std::size_t(VeltoGlyph::Half)]
        = {GlyphShape{disc85(), false, false, false},
           GlyphShape{QStringLiteral("M12 3.5a8.5 8.5 0 0 1 0 17z"), true, false, false}};
    // The arc goes from 12, 3.5 to 20.5, 12, then back to the centre, which fills the upper right
    // quarter.
    shapes[std::size_t(VeltoGlyph::Quarter)]
        = {GlyphShape{disc85(), false, false, false},
           GlyphShape{QStringLiteral("M12 3.5a8.5 8.5 0 0 1 8.5 8.5H12z"), true, false, false}};
    // This glyph, Full and Ring share one outline and differ only in their flags. A filled shape
    // gets no stroke, so Full reaches a radius of 8.5, while the pen carries Ring out to 8.5 +
    // 1.25 = 9.75.
    shapes[std::size_t(VeltoGlyph::Hollow)] = {GlyphShape{disc85(), false, true, false}};
    shapes[std::size_t(VeltoGlyph::Full)] = {GlyphShape{disc85(), true, false, false}};
    shapes[std::size_t(VeltoGlyph::Ring)] = {GlyphShape{disc85(), false, false, false}};
    shapes[std::size_t(VeltoGlyph::CheckCircle)]
        = {GlyphShape{disc9(), false, false, false},
           GlyphShape{QStringLiteral("m8.5 12.5 2.5 2.5 5-5"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::XCircle)]
        = {GlyphShape{disc9(), false, false, false},
           GlyphShape{QStringLiteral("m9 9 6 6m0-6-6 6"), false, false, false}};
    shapes[std::size_t(VeltoGlyph::AlertCircle)]
        = {GlyphShape{disc9(), false, false, false},
           GlyphShape{QStringLiteral("M12 7v6"), false, false, false},
           GlyphShape{circlePath(12, 16.5, 1.2), true, false, false}};
    shapes[std::size_t(VeltoGlyph::AlertTriangle)]
        = {GlyphShape{QStringLiteral("M12 3 2 20h20L12 3z"), false, false, false},
           GlyphShape{QStringLiteral("M12 10v4"), false, false, false},
           GlyphShape{circlePath(12, 17, 1.2), true, false, false}};
    // The tile has to come first: the tick is drawn over it in the knockout colour and would be
    // hidden if the order were swapped.
    shapes[std::size_t(VeltoGlyph::SquareCheck)]
        = {GlyphShape{rectPath(3, 3, 18, 18, 5), true, false, false},
           GlyphShape{QStringLiteral("m8 12.5 2.8 2.8L16.5 9"), false, false, true}};
    shapes[std::size_t(VeltoGlyph::Square)]
        = {GlyphShape{rectPath(3, 3, 18, 18, 5), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Radio)] = {GlyphShape{disc9(), false, false, false}};
    shapes[std::size_t(VeltoGlyph::Mark)]
        = {GlyphShape{QStringLiteral("M4 20V6l8 9 8-9v14"), false, false, false}};
    return shapes;
}

// The table is built on the first call and never changes or goes away afterwards, so references to
// its entries stay valid for the rest of the program.
const std::vector<std::vector<GlyphShape>> &allGlyphShapes()
{
    static const std::vector<std::vector<GlyphShape>> shapes = buildGlyphShapes();
    return shapes;
}

// Appends an SVG elliptical arc as cubic segments of at most 90 degrees.
void appendSvgArc(QPainterPath &path, QPointF from, double rx, double ry, double rotationDegrees,
                  bool largeArc, bool sweep, QPointF to)
{
    // Coinciding ends leave the arc's centre undetermined, so nothing is added; a full circle
    // therefore has to be given as two arcs.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // An ellipse without width or height is no curve; the straight line still brings the path to
    // the end point that the parser goes on from.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes. In that frame the start is at x1, y1 and
    // the end at -x1, -y1, with the chord's midpoint as origin.
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1, the radii are too short to span the two ends, and both grow by the same factor
    // until they just do. For ends 4 apart and radii of 1, lambda is 4 and the radii become 2,
    // half the chord.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Finds how far the centre lies from the chord's midpoint. When the chord is a diameter, as in
    // circlePath, num is about zero and rounding can make it negative, so it is clamped before the
    // square root.
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two ellipses of these radii pass through both ends, with centres on opposite sides of the
    // chord; the two flags together pick one.
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    // Back to path coordinates. For the Quarter arc from 12, 3.5 to 20.5, 12 with radius 8.5, coef
    // is 1 and cxp, cyp are -4.25, 4.25; adding the midpoint 16.25, 7.75 gives the centre 12, 12.
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;
    // The signed angle from the first vector to the second, between -π and π. As y grows
    // downwards, a positive angle turns clockwise on screen.
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    // The plain angle takes the shorter way round, so a full turn is added or taken off when its
    // sign disagrees with sweep. The half turns of circlePath come out as π here and become -π,
    // because their sweep flag is 0.
    double delta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    // The small allowance keeps rounding from adding a piece: a half turn is two quarters, and a
    // quotient of 2.0000000001 would otherwise be rounded up to three. A very short arc still gets
    // one segment.
    const int segments
        = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / segments;
    // Length of the control handles on the unit circle, about 0.5523 for a quarter turn. It takes
    // the sign of step, so the same formulas below serve both directions.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    // Maps a point of the unit circle onto the ellipse.
    const auto onEllipse = [&](double ux, double uy) {
        const double ex = rx * ux;
        const double ey = ry * uy;
        return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
    };
    double a = theta1;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        // The handles lie along the circle's tangents, forwards from the segment's start and
        // backwards from its end, which makes neighbouring segments join smoothly.
        const QPointF c1 = onEllipse(std::cos(a) - t * std::sin(a), std::sin(a) + t * std::cos(a));
        const QPointF c2 = onEllipse(std::cos(b) + t * std::sin(b), std::sin(b) - t * std::cos(b));
        // The last segment ends on the given point itself, not a computed one, so the next command
        // starts exactly where the parser believes the path to be.
        const QPointF end = (i == segments - 1) ? to : onEllipse(std::cos(b), std::sin(b));
        path.cubicTo(c1, c2, end);
        a = b;
    }
}

} // namespace

// The names stand in the order of the enum's values, one for each entry of the shape table. A
// glyph added in the middle of the enum needs its name at the same place here, or the names after
// it shift. There is no bounds check, so only declared values may be passed.
QString glyphName(VeltoGlyph glyph)
{
    static const char *const names[]
        = {"chevronBack",   "chevronForward", "arrowUpEnd", "arrowDownStart",
           "undo",          "signOut",        "backspace",  "chevronUp",
           "chevronDown",   "arrowUp",        "arrowDown",  "move",
           "close",         "check",          "plus",       "minus",
           "search",        "more",           "refresh",    "edit",
           "trash",         "printer",        "camera",     "scan",
           "split",         "percent",        "bag",        "grid",
           "inbox",         "wallet",         "receipt",    "user",
           "users",         "table",          "flame",      "bike",
           "bookmark",      "settings",       "globe",      "bell",
           "tag",           "star",           "sparkle",    "clock",
           "calendar",      "list",           "menu",       "note",
           "phone",         "lock",           "banknote",   "card",
           "wifi",          "wifiOff",        "pause",      "chef",
           "half",          "quarter",        "hollow",     "full",
           "ring",          "checkCircle",    "xCircle",    "alertCircle",
           "alertTriangle", "squareCheck",    "square",     "radio",
           "mark"};
    return QStringLiteral("VeltoGlyph.") + QLatin1String(names[int(glyph)]);
}

// Goes by position in the enum: chevronBack through backspace are the first seven names in
// glyphName's table, and they point along the reading direction. A new glyph that should flip
// belongs before Backspace, and one that should not belongs after it. The up and down chevrons
// come later and keep their shape.
bool glyphMirrored(VeltoGlyph glyph)
{
    return int(glyph) <= int(VeltoGlyph::Backspace);
}

const std::vector<GlyphShape> &glyphShapes(VeltoGlyph glyph)
{
    return allGlyphShapes()[std::size_t(glyph)];
}

// Splits the text into letters and numbers, then handles one command with its numbers per pass of
// the loop. The first unknown command or missing number gives up the whole path and answers a
// message quoting the text; an empty text gives an empty path without an error.
tl::expected<QPainterPath, QString> parseSvgPath(const QString &text)
{
    // Separators are simply not matched, so "m15 18-6-6" yields m, 15, 18, -6, -6. Exponents are
    // not understood, as their "e" would count as a command, and arc flags need a separator
    // between them, since "01" would be read as one number.
    static const QRegularExpression token(QStringLiteral("[A-Za-z]|-?(?:\\d+\\.?\\d*|\\.\\d+)"));
    QStringList tokens;
    for (auto it = token.globalMatch(text); it.hasNext();)
        tokens << it.next().captured(0);

    const auto isCommand = [](const QString &t) { return t.size() == 1 && t[0].isLetter(); };
    const auto failure = [&text](const QString &command) {
        return tl::unexpected(
            QStringLiteral("unsupported path command %1 in \"%2\"").arg(command, text));
    };

    QPainterPath path;
    QString command;
    QPointF current(0, 0);
    QPointF start(0, 0);
    std::optional<QPointF> lastControl;
    qsizetype i = 0;
    bool missing = false;
    // Running out of numbers, or meeting a letter instead, sets a flag and answers 0 without
    // moving on. The cases below can then read their numbers without checks; the flag is tested
    // once after the switch.
    const auto number = [&]() -> double {
        if (i >= tokens.size() || isCommand(tokens[i])) {
            missing = true;
            return 0;
        }
        return tokens[i++].toDouble();
    };

    while (i < tokens.size()) {
        const QString t = tokens[i];
        // A number where a letter could stand repeats the previous command, except that a move
        // repeats as a line of the same kind. In "m5 12.5 4.5 4.5L19 7.5" the second pair is a
        // relative line from 5, 12.5 to 9.5, 17.
        if (isCommand(t)) {
            ++i;
            // Closing takes no numbers and puts the current point back at the start of the
            // subpath, from which a relative command that follows is measured.
            if (t == QLatin1String("Z") || t == QLatin1String("z")) {
                path.closeSubpath();
                current = start;
                lastControl.reset();
                command = t;
                continue;
            }
            command = t;
        } else if (command == QLatin1String("M")) {
            command = QStringLiteral("L");
        } else if (command == QLatin1String("m")) {
            command = QStringLiteral("l");
        }
        // Reached when the text starts with a number or a number follows a close: there is no
        // command it could belong to.
        if (command.isEmpty() || command == QLatin1String("Z") || command == QLatin1String("z"))
            return failure(command);
        const bool relative = command[0].isLower();
        // Fixed for the whole command, so in a relative curve the control points and the end are
        // all measured from where the curve starts, not from one another.
        const QPointF base = relative ? current : QPointF(0, 0);
        const QChar upper = command[0].toUpper();
        // The two reads are separate statements because the order in which function arguments are
        // evaluated is not fixed, and x has to be taken before y.
        const auto pair = [&]() {
            const double x = number();
            const double y = number();
            return QPointF(x, y) + base;
        };
        // Only the cubic commands fill this in. After any other command it is empty, so a smooth
        // curve cannot pick up a control point from further back.
        std::optional<QPointF> nextControl;
        switch (upper.unicode()) {
        case 'M': {
            const QPointF p = pair();
            path.moveTo(p);
            current = start = p;
            break;
        }
        case 'L': {
            const QPointF p = pair();
            path.lineTo(p);
            current = p;
            break;
        }
        case 'H': {
            // Only x is read; y stays that of the current point, whether the command is relative
            // or not.
            const QPointF p(number() + base.x(), current.y());
            path.lineTo(p);
            current = p;
            break;
        }
        case 'V': {
            const QPointF p(current.x(), number() + base.y());
            path.lineTo(p);
            current = p;
            break;
        }
        case 'C': {
            const QPointF c1 = pair();
            const QPointF c2 = pair();
            const QPointF p = pair();
            path.cubicTo(c1, c2, p);
            nextControl = c2;
            current = p;
            break;
        }
        case 'S': {
            // The first control point mirrors the previous curve's second one through the current
            // point, which keeps the direction: with the point at 10, 10 and the control at 8, 6
            // it is 12, 14. Without a cubic curve just before, it is the current point itself.
            const QPointF c1 = lastControl ? current * 2 - *lastControl : current;
            const QPointF c2 = pair();
            const QPointF p = pair();
            path.cubicTo(c1, c2, p);
            nextControl = c2;
            current = p;
            break;
        }
        case 'Q': {
            const QPointF c = pair();
            const QPointF p = pair();
            path.quadTo(c, p);
            current = p;
            break;
        }
        case 'A': {
            const double rx = number();
            const double ry = number();
            const double rotation = number();
            const bool large = number() != 0;
            const bool sweep = number() != 0;
            const QPointF p = pair();
            // With a number missing the path is given up just below, so the arc's geometry is not
            // worked out from filler zeros.
            if (!missing)
                appendSvgArc(path, current, rx, ry, rotation, large, sweep, p);
            current = p;
            break;
        }
        default:
            return failure(command);
        }
        // Tested before the next pass, so a half-read command never counts as drawn. For a
        // repeated move the message names the line command that took its place.
        if (missing)
            return tl::unexpected(QStringLiteral("missing number after path command %1 in \"%2\"")
                                      .arg(command, text));
        lastControl = nextControl;
    }
    return path;
}

// Parses each distinct text once and keeps the result, including the empty path that stands for a
// failed parse, so a bad text is not parsed again at every paint. The hash has no lock and an
// insertion may move its entries: calls belong on one thread, and a reference is to be used before
// the next call, as paintGlyph does.
const QPainterPath &cachedGlyphPath(const QString &text)
{
    static QHash<QString, QPainterPath> cache;
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.insert(text, parseSvgPath(text).value_or(QPainterPath()));
    return *it;
}

// The glyph takes the largest square that fits, placed at the rectangle's top left and not
// centred: in a rectangle of 48 by 24 it fills the left half. A caller wanting it centred passes a
// square that already is.
void paintGlyph(QPainter &painter, const QRectF &rect, VeltoGlyph glyph, const QColor &color,
                const QColor &knockout, bool rightToLeft)
{
    const double side = std::min(rect.width(), rect.height());
    // Leaves before the painter's state is saved, so each save is matched by the restore at the
    // end.
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // The flip happens inside the glyph's own square, x becoming side - x, so it stays in place.
    // It comes before the grid scale because side is in the caller's units: with a side of 48,
    // grid x = 6 lands at 36 instead of 12.
    if (rightToLeft && glyphMirrored(glyph)) {
        painter.translate(side, 0);
        painter.scale(-1, 1);
    }
    painter.scale(side / 24.0, side / 24.0);
    // The width is in grid units and grows with the glyph: at a side of 48 the line is 5 wide.
    QPen stroke(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const GlyphShape &shape : glyphShapes(glyph)) {
        const QPainterPath &path = cachedGlyphPath(shape.path);
        // The flags are tested in this order, so a shape marked as filled ignores the other two.
        if (shape.filled) {
            painter.fillPath(path, color);
        } else if (shape.dashed) {
            // A copy, so that shapes after this one get the solid pen again. The round caps add
            // half a pen width to both ends of a dash, so it looks 6.5 long with a gap of 1.
            QPen dashed = stroke;
            // Dashes of 4 units and gaps of 3.5, in multiples of the 2.5 pen width.
            dashed.setDashPattern({4.0 / 2.5, 3.5 / 2.5});
            painter.strokePath(path, dashed);
        } else if (shape.knockout) {
            // Nothing is erased: the line is painted in the given colour, which has to match what
            // lies behind the glyph for the shape to look cut out.
            QPen cut = stroke;
            cut.setColor(knockout);
            painter.strokePath(path, cut);
        } else {
            painter.strokePath(path, stroke);
        }
    }
    painter.restore();
}

} // namespace velto::design
