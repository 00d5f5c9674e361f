#pragma once
// The type scale (VeltoType) on IBM Plex Sans Arabic and IBM Plex Mono, and the kit's derived text
// styles (DashType). Styles carry no colour; components colour them from VeltoColors.

#include <QFont>
#include <QString>

#include <optional>

namespace velto::design {

// Family names as the bundled font files register them.
inline constexpr const char *kSansFamily = "IBM Plex Sans Arabic";
inline constexpr const char *kMonoFamily = "IBM Plex Mono";

struct VeltoTextStyle
{
    QString family;
    int weight = 400;
    double size = 14;
    std::optional<double> letterSpacing; // logical pixels
    std::optional<double> height;        // line height as a multiple of the size
    bool mono = false;                   // tabular figures (monospaced family, sans fallback)

    [[nodiscard]] VeltoTextStyle withWeight(int value) const;
    [[nodiscard]] VeltoTextStyle withSize(double value) const;
    [[nodiscard]] VeltoTextStyle withHeight(double value) const;
    [[nodiscard]] VeltoTextStyle withLetterSpacing(double value) const;

    // The QFont of the style (pixel size, weight, spacing, fallback family).
    [[nodiscard]] QFont font() const;
    // Line height in pixels: size × height, or the font's own line spacing when unset.
    [[nodiscard]] double lineHeight() const;

    [[nodiscard]] bool operator==(const VeltoTextStyle &other) const = default;
};

struct VeltoType
{
    static const VeltoTextStyle &display();
    static const VeltoTextStyle &h1();
    static const VeltoTextStyle &h2();
    static const VeltoTextStyle &h3();
    static const VeltoTextStyle &title();
    static const VeltoTextStyle &body();
    static const VeltoTextStyle &bodySm();
    static const VeltoTextStyle &label();
    static const VeltoTextStyle &labelSm();
    static const VeltoTextStyle &num();
    static const VeltoTextStyle &numLg();
    static const VeltoTextStyle &numXl();
};

struct DashType
{
    static const VeltoTextStyle &body();
    static const VeltoTextStyle &bodyMedium();
    static const VeltoTextStyle &bodyStrong();
    static const VeltoTextStyle &small();
    static const VeltoTextStyle &smallMedium();
    static const VeltoTextStyle &smallStrong();
    static const VeltoTextStyle &meta();
    static const VeltoTextStyle &mono();
    static const VeltoTextStyle &monoMedium();
    static const VeltoTextStyle &monoStrong();
    static const VeltoTextStyle &pageTitle();
    static const VeltoTextStyle &pageTitlePhone();
    static const VeltoTextStyle &paneTitle();
    static const VeltoTextStyle &sectionTitle();
    static const VeltoTextStyle &tableHeader();
    // A chart's axis labels: the table header's size, plain weight, no letter spacing.
    static const VeltoTextStyle &chartAxis();
    // numXl at the given size, weight 600, letter spacing −0.025 × size, height 1.0.
    static VeltoTextStyle statFigure(double size);
};

} // namespace velto::design
