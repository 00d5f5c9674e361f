/*
 * Turns the type scale into shared, read-only style values and into the QFont and line height that
 * widgets draw with. The kit's derived styles are copies of the base scale with single fields
 * replaced, so a change to a base style flows into those built on it. A style is plain data until
 * font() is called; that call registers the needed font files first, and lineHeight() may go
 * through it too.
 */
#include "design/tokens/typography.h"

#include "design/fonts.h"

#include <QFontMetricsF>
#include <QStringList>

namespace velto::design {

namespace {

// Height comes before letter spacing here, but the struct stores letter spacing first. The
// aggregate below follows the struct's order, so swapping the two would compile and silently mix
// up the values.
VeltoTextStyle baseStyle(int weight, double size, std::optional<double> height = std::nullopt,
                         std::optional<double> letterSpacing = std::nullopt)
{
    return VeltoTextStyle{
        QString::fromLatin1(kSansFamily), weight, size, letterSpacing, height, false};
}

VeltoTextStyle monoStyle(int weight, double size)
{
    return VeltoTextStyle{
        QString::fromLatin1(kMonoFamily), weight, size, std::nullopt, std::nullopt, true};
}

} // namespace

// The with functions change a copy and leave the source alone, which lets them be chained on the
// shared static styles.
VeltoTextStyle VeltoTextStyle::withWeight(int value) const
{
    VeltoTextStyle copy = *this;
    copy.weight = value;
    return copy;
}

VeltoTextStyle VeltoTextStyle::withSize(double value) const
{
    VeltoTextStyle copy = *this;
    copy.size = value;
    return copy;
}

VeltoTextStyle VeltoTextStyle::withHeight(double value) const
{
    VeltoTextStyle copy = *this;
    copy.height = value;
    return copy;
}

VeltoTextStyle VeltoTextStyle::withLetterSpacing(double value) const
{
    VeltoTextStyle copy = *this;
    copy.letterSpacing = value;
    return copy;
}

// Registration has to come before the QFont is used, or Qt would resolve the family to some
// substitute.
QFont VeltoTextStyle::font() const
{
    // The mono faces register after the first screen's paint unless a figure asks for them.
    if (mono)
        ensureVeltoFonts();
    else
        ensureVeltoSansFonts();
    QFont font;
    // Glyphs the mono face lacks, such as Arabic letters, are looked up in the sans family next.
    if (mono)
        font.setFamilies({family, QString::fromLatin1(kSansFamily)});
    else
        font.setFamilies({family});
    // QFont takes whole pixels above zero, so 14.5 becomes 15 and a size of 0 becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Weight(weight));
    if (letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A set height needs no font at all: 14 × 1.43 gives 20.02 pixels. Without one the font is built
// and measured, so its files get registered as a side effect.
double VeltoTextStyle::lineHeight() const
{
    if (height)
        return size * *height;
    return QFontMetricsF(font()).height();
}

// Each style is built on the first call of its function and kept for the life of the process.
// Because of that, a style may derive from another one without depending on the order of static
// initialisation.
#define VELTO_STYLE(owner, name, expr)                                                             \
    const VeltoTextStyle &owner::name()                                                            \
    {                                                                                              \
        static const VeltoTextStyle style = expr;                                                  \
        return style;                                                                              \
    }

// Derived sizes follow the base: DashType::body is 13 + 1 = 14 and pageTitlePhone is 22 + 2 = 24.
// Letter spacing is in pixels and does not follow withSize, so pageTitlePhone keeps h1's -0.4,
// while tableHeader works its own out as 11 × 0.06 = 0.66.
VELTO_STYLE(VeltoType, display, baseStyle(700, 34, std::nullopt, -0.5))
VELTO_STYLE(VeltoType, h1, baseStyle(700, 28, 1.0, -0.4))
VELTO_STYLE(VeltoType, h2, baseStyle(700, 22, 1.1, -0.2))
VELTO_STYLE(VeltoType, h3, baseStyle(600, 18, 1.2))
VELTO_STYLE(VeltoType, title, baseStyle(600, 16))
VELTO_STYLE(VeltoType, body, baseStyle(500, 15))
VELTO_STYLE(VeltoType, bodySm, baseStyle(500, 13))
VELTO_STYLE(VeltoType, label, baseStyle(700, 12))
VELTO_STYLE(VeltoType, labelSm, baseStyle(600, 11))
VELTO_STYLE(VeltoType, num, monoStyle(600, 13))
VELTO_STYLE(VeltoType, numLg, monoStyle(600, 16))
VELTO_STYLE(VeltoType, numXl, monoStyle(700, 30))

VELTO_STYLE(
    DashType, body,
    VeltoType::bodySm().withSize(VeltoType::bodySm().size + 1).withWeight(400).withHeight(1.43))
VELTO_STYLE(DashType, bodyMedium, DashType::body().withWeight(500))
VELTO_STYLE(DashType, bodyStrong, DashType::body().withWeight(600))
VELTO_STYLE(DashType, small, VeltoType::label().withWeight(400).withHeight(1.33))
VELTO_STYLE(DashType, smallMedium, DashType::small().withWeight(500))
VELTO_STYLE(DashType, smallStrong, DashType::small().withWeight(600))
VELTO_STYLE(DashType, meta, VeltoType::bodySm().withWeight(400).withHeight(1.38))
VELTO_STYLE(DashType, mono, VeltoType::num().withWeight(400))
VELTO_STYLE(DashType, monoMedium, VeltoType::num().withWeight(500))
VELTO_STYLE(DashType, monoStrong, VeltoType::num())
VELTO_STYLE(DashType, pageTitle, VeltoType::h1().withHeight(1.15))
VELTO_STYLE(DashType, pageTitlePhone,
            VeltoType::h1().withSize(VeltoType::h2().size + 2).withHeight(1.15))
VELTO_STYLE(DashType, paneTitle, VeltoType::h3().withHeight(1.25))
VELTO_STYLE(DashType, sectionTitle, VeltoType::title().withHeight(1.3))
VELTO_STYLE(
    DashType, tableHeader,
    VeltoType::labelSm().withLetterSpacing(VeltoType::labelSm().size * 0.06).withHeight(1.2))

VELTO_STYLE(DashType, chartAxis, [] {
    // Spacing becomes an explicit 0 instead of unset; size 11 and height 1.2 carry over. A comma
    // outside parentheses in this lambda would split the macro's argument.
    VeltoTextStyle style = DashType::tableHeader().withLetterSpacing(0).withWeight(400);
    style.mono = true;
    return style;
}())

#undef VELTO_STYLE

VeltoTextStyle DashType::statFigure(double size)
{
    // Returned by value because the size varies by caller. At size 40 the spacing is -1 pixel and
    // the line is 40 pixels high.
    return VeltoType::numXl()
        .withSize(size)
        .withWeight(600)
        .withLetterSpacing(-0.025 * size)
        .withHeight(1.0);
}

} // namespace velto::design
