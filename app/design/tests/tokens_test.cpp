/*
 * Checks the concrete values and behaviour of the design kit: palettes, text styles, shadows,
 * reduced motion, themes and bundled fonts. The app-wide theme and the reduced-motion setting are
 * process-wide state, so the tests that depend on them set a known value first. The switch tests
 * either build widgets with token colours and call setCurrent, or call carryColor directly with
 * both palettes. Tests that create a QWidget need a QApplication to exist already.
 */
#include "design/clipped_text.h"
#include "design/fonts.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/elevation.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velto::design;

TEST(Colors, PalettesHoldTheTokenValues)
{
    // The palettes are filled by position, so one value too many or too few shifts all that follow
    // it. Checking canvas, the first field, together with infoSoft, the last, makes such a shift
    // visible.
    const VeltoColors &light = VeltoColors::light();
    const VeltoColors &dark = VeltoColors::dark();
    EXPECT_EQ(light.canvas.rgba(), 0xFFF1F3F3u);
    EXPECT_EQ(light.infoSoft.rgba(), 0xFFE1EBFAu);
    EXPECT_EQ(light.accent.rgba(), 0xFF0F7A8Au);
    EXPECT_EQ(dark.canvas.rgba(), 0xFF0F1A1Eu);
    EXPECT_EQ(dark.sidebarText.rgba(), 0xFFEAF0F1u);
    EXPECT_EQ(dark.onInk.rgba(), 0xFF0D1A1Eu);
    EXPECT_EQ(dark.ink.rgba(), 0xFFD3DEE1u);
    EXPECT_EQ(dark.infoSoft.rgba(), 0xFF172F4Du);
    EXPECT_EQ(dark.onAccent.rgba(), 0xFF06191Du);
}

TEST(Colors, HexColorReadsSixDigitsAndIgnoresAlpha)
{
    EXPECT_EQ(hexColor("#0F7A8A"), hexColor("0F7A8A"));
    EXPECT_EQ(hexColor("#0F7A8A").rgba(), 0xFF0F7A8Au);
    // The alpha byte of an eight-digit text is ignored: opaque red.
    EXPECT_EQ(hexColor("80FF0000").rgba(), 0xFFFF0000u);
    EXPECT_EQ(hexColor("").rgba(), 0xFF000000u);
    // "zz" holds no hexadecimal digit, so the number parse fails and the fallback black is
    // returned.
    EXPECT_EQ(hexColor("zz").rgba(), 0xFF000000u);
}

TEST(Colors, LerpEndsAndMissingOther)
{
    const VeltoColors &light = VeltoColors::light();
    const VeltoColors &dark = VeltoColors::dark();
    EXPECT_EQ(light.lerp(nullptr, 0.3), light);
    const VeltoColors start = light.lerp(&dark, 0.0);
    const VeltoColors end = light.lerp(&dark, 1.0);
    const auto s = start.fields();
    const auto e = end.fields();
    const auto l = light.fields();
    const auto d = dark.fields();
    // Index i means the same token in all four arrays. rgba() packs each channel into 8 bits, so
    // tiny rounding from the floating-point mix does not fail the comparison.
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i]->rgba(), l[i]->rgba()) << i;
        EXPECT_EQ(e[i]->rgba(), d[i]->rgba()) << i;
    }
}

TEST(Colors, DerivedColours)
{
    const VeltoColors &c = VeltoColors::light();
    EXPECT_EQ(c.scrim().alpha(), 128);
    // rgb() leaves the alpha out, so this line checks only the hue; the next one checks the alpha,
    // with a tolerance because QColor stores it as an integer.
    EXPECT_EQ(c.ring().rgb(), c.ink.rgb());
    EXPECT_NEAR(c.ring().alphaF(), 0.35, 0.01);
    const auto series = c.series();
    EXPECT_EQ(series[0], c.accent);
    // Entries 0 and 7 are plain tokens, unlike the mixed entries 4 to 6, so they can be compared
    // exactly.
    EXPECT_EQ(series[7], c.inkHover);
    EXPECT_EQ(DashToneColors::foreground(DashTone::Neutral, c), c.textMuted);
    EXPECT_EQ(DashToneColors::foreground(DashTone::Accent, c), c.text);
    EXPECT_EQ(DashToneColors::soft(DashTone::Info, c), c.infoSoft);
    EXPECT_EQ(dashToneName(DashTone::Warning), "DashTone.warning");
}

TEST(Typography, ScaleAndDerivedStyles)
{
    EXPECT_EQ(VeltoType::display().size, 34);
    EXPECT_EQ(VeltoType::display().letterSpacing, -0.5);
    EXPECT_FALSE(VeltoType::display().height);
    EXPECT_TRUE(VeltoType::num().mono);
    EXPECT_EQ(DashType::body().size, 14);
    EXPECT_EQ(DashType::body().weight, 400);
    EXPECT_EQ(DashType::body().height, 1.43);
    EXPECT_EQ(DashType::pageTitlePhone().size, 24);
    EXPECT_NEAR(*DashType::tableHeader().letterSpacing, 0.66, 1e-9);
    EXPECT_EQ(DashType::monoStrong().weight, 600);
    // The two sizes tested fit a letter spacing of -0.025 times the size: 40 gives -1.0 and 30
    // gives -0.75.
    const VeltoTextStyle stat = DashType::statFigure(40);
    EXPECT_EQ(stat.size, 40);
    EXPECT_EQ(stat.weight, 600);
    EXPECT_EQ(stat.letterSpacing, -1.0);
    EXPECT_EQ(stat.height, 1.0);
    EXPECT_EQ(DashType::statFigure(30).letterSpacing, -0.75);
}

TEST(Elevation, ShadowsByLevel)
{
    for (bool dark : {false, true}) {
        EXPECT_TRUE(elevationShadows(VeltoElevation::Card, dark).empty());
        EXPECT_TRUE(elevationShadows(VeltoElevation::Flat, dark).empty());
    }
    const auto raisedLight = elevationShadows(VeltoElevation::Raised, false);
    const auto raisedDark = elevationShadows(VeltoElevation::Raised, true);
    // ASSERT ends the test on a wrong size, before element 0 is read below.
    ASSERT_EQ(raisedLight.size(), 1u);
    EXPECT_NEAR(raisedLight[0].color.alphaF(), 0.35, 0.01);
    EXPECT_NEAR(raisedDark[0].color.alphaF(), 0.6, 0.01);
    // The theme changes only the alpha of a shadow; its geometry is the same in light and dark.
    EXPECT_EQ(raisedLight[0].offset, raisedDark[0].offset);
    EXPECT_EQ(raisedLight[0].blurRadius, 60);
    const auto thumb = elevationShadows(VeltoElevation::Thumb, true);
    EXPECT_NEAR(thumb[0].color.alphaF(), 0.3, 0.01);
}

TEST(Motion, ReducedMotionZeroesDurations)
{
    using namespace std::chrono_literals;
    // An explicit setting takes precedence over the desktop's own, so the result does not depend
    // on the machine running the test.
    DashMotion::setReduced(false);
    EXPECT_EQ(DashMotion::of(220ms), 220ms);
    DashMotion::setReduced(true);
    EXPECT_EQ(DashMotion::of(220ms), 0ms);
    EXPECT_EQ(DashMotion::of(5000ms), 0ms);
    // The setting outlives the test, so it is put back to full motion for whatever runs next.
    DashMotion::setReduced(false);
}

TEST(Theme, OverrideAppliesToSubtree)
{
    VeltoTheme::setCurrent(false);
    QWidget root;
    QWidget *child = new QWidget(&root);
    // The child has no override of its own; its answer comes from walking up to root, which at
    // this point has none either.
    EXPECT_FALSE(VeltoTheme::of(child).isDark());
    VeltoTheme::setThemeOverride(&root, true);
    EXPECT_TRUE(VeltoTheme::of(child).isDark());
    EXPECT_EQ(VeltoColors::of(child).canvas, VeltoColors::dark().canvas);
    EXPECT_EQ(VeltoTheme::dark().palette().color(QPalette::Window), VeltoColors::dark().canvas);
}

// Colours picked when a widget was built follow a live theme switch; a region with a theme of
// its own keeps them.
TEST(Theme, ASwitchCarriesBuiltColoursToTheNewTheme)
{
    VeltoTheme::setCurrent(false);
    const auto labelled = [](QWidget *parent, const QColor &color) {
        auto *label = new QLabel(QStringLiteral("Orders"), parent);
        QPalette palette = label->palette();
        // Without a group argument the colour goes into every colour group. The setPalette call
        // that follows sets WA_SetPalette, which the theme switch requires before it looks at a
        // widget's palette.
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        return label;
    };
    QWidget root;
    QLabel *title = labelled(&root, VeltoColors::light().text);
    // The carry matches on red, green and blue alone and puts the old alpha back, so a
    // half-transparent token must still be recognised.
    QLabel *faded = labelled(&root, withAlpha(VeltoColors::light().textMuted, 0.5));
    // This colour is neither a token nor a tone's ink of the light palette, so it has to survive
    // the switch untouched.
    QLabel *odd = labelled(&root, QColor(0x12, 0x34, 0x56));
    auto *clipped = new VeltoClippedText(QStringLiteral("Zamalek"), &root);
    clipped->setColor(VeltoColors::light().textMuted);
    QWidget *header = new QWidget(&root);
    // The override must be in place before the switch: it is what makes the carry skip the header
    // and everything under it.
    VeltoTheme::setThemeOverride(header, true);
    QLabel *onHeader = labelled(header, VeltoColors::dark().text);

    VeltoTheme::setCurrent(true);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), VeltoColors::dark().text);
    EXPECT_EQ(faded->palette().color(QPalette::WindowText),
              withAlpha(VeltoColors::dark().textMuted, 0.5));
    EXPECT_EQ(odd->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(clipped->color(), VeltoColors::dark().textMuted);
    EXPECT_EQ(onHeader->palette().color(QPalette::WindowText), VeltoColors::dark().text);

    // Switching back maps the dark values now held by the labels to the light ones, so the carry
    // has to work in both directions.
    VeltoTheme::setCurrent(false);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), VeltoColors::light().text);
    EXPECT_EQ(clipped->color(), VeltoColors::light().textMuted);
    EXPECT_EQ(onHeader->palette().color(QPalette::WindowText), VeltoColors::dark().text);
}

// A toned icon's ink is mixed from tokens; a switch to dark had left the light theme's darker
// green, amber and red on the dark cards.
TEST(Theme, ASwitchCarriesTheTonesInks)
{
    for (const DashTone tone :
         {DashTone::Success, DashTone::Warning, DashTone::Danger, DashTone::Info}) {
        SCOPED_TRACE(dashToneName(tone).toStdString());
        const QColor light = DashToneColors::foreground(tone, VeltoColors::light());
        const QColor dark = DashToneColors::foreground(tone, VeltoColors::dark());
        // If a tone had the same ink in both themes, the checks below would pass even when nothing
        // was carried.
        ASSERT_NE(light.rgb(), dark.rgb());
        EXPECT_EQ(carryColor(light, VeltoColors::light(), VeltoColors::dark()), dark);
        EXPECT_EQ(carryColor(dark, VeltoColors::dark(), VeltoColors::light()), light);
        EXPECT_EQ(carryColor(withAlpha(light, 0.5), VeltoColors::light(), VeltoColors::dark()),
                  withAlpha(dark, 0.5));
    }
}

TEST(Fonts, BundledFamiliesLoad)
{
    // The families have to be registered before the font database is queried.
    EXPECT_TRUE(ensureVeltoFonts());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(kSansFamily));
    EXPECT_TRUE(families.contains(kMonoFamily));
    EXPECT_TRUE(families.contains(lucideFamily()));
    // QFontInfo reports the font that was really matched, not the one requested, so a silent
    // fallback to another family shows up here.
    EXPECT_EQ(QFontInfo(DashType::body().font()).family(), kSansFamily);
}
