/*
 * Chooses chart colours from the theme and carries colours already chosen over to another theme. A
 * payment method is looked up in a fixed table first, and an index into a palette decides only
 * when the table has no entry. Because some of these colours are blends and not plain theme
 * colours, carrying one over means building the same list of shades for both themes and matching
 * by position.
 */
#include "kit/charts.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <optional>
#include <vector>

namespace velto::kit {

namespace {

// The colour of a method in the payment table; none for a method outside it.
std::optional<QColor> tableMethodColor(const design::VeltoColors &colors, const QString &method)
{
    if (method == QLatin1String("cash"))
        return colors.success;
    if (method == QLatin1String("card"))
        return colors.info;
    if (method == QLatin1String("digital_wallet"))
        return design::lerpColor(colors.info, colors.danger, 0.5);
    if (method == QLatin1String("mixed"))
        return colors.warning;
    if (method == QLatin1String("talabat_online"))
        return design::lerpColor(colors.warning, colors.danger, 0.45);
    if (method == QLatin1String("talabat_cash"))
        return design::lerpColor(colors.warning, colors.danger, 0.2);
    return std::nullopt;
}

} // namespace

QFont opsAxisFont()
{
    design::VeltoTextStyle style = design::DashType::tableHeader();
    style.weight = 400;
    style.letterSpacing = 0.0;
    style.mono = true; // tabular figures
    return style.font();
}

std::array<QColor, 6> opsChartPalette(const design::VeltoColors &colors)
{
    return {colors.accent,
            colors.info,
            colors.success,
            colors.warning,
            design::lerpColor(colors.info, colors.danger, 0.5),
            colors.danger};
}

QColor opsChartColor(const design::VeltoColors &colors, int index)
{
    const auto palette = opsChartPalette(colors);
    // The second modulo brings negative indexes into range, as % keeps the sign in C++: -1 gives
    // 5, and 7 gives 1.
    return palette[std::size_t(((index % 6) + 6) % 6)];
}

QColor opsPaymentColor(const design::VeltoColors &colors, const QString &method, int index)
{
    return tableMethodColor(colors, method).value_or(opsChartColor(colors, index));
}

QColor finPaymentColor(const design::VeltoColors &colors, const QString &method, int index)
{
    return tableMethodColor(colors, method).value_or(dashSeriesColor(colors, index));
}

QColor carryChartColor(const QColor &color, const design::VeltoColors &from,
                       const design::VeltoColors &to)
{
    const QColor token = design::carryColor(color, from, to);
    // An unchanged colour may still be one of the blends, so the search goes on below.
    if (token != color || !color.isValid())
        return token;
    // The mixed shades: the series', the report palette's and the payment methods'.
    const auto shades = [](const design::VeltoColors &c) {
        std::vector<QColor> out;
        for (const QColor &shade : c.series())
            out.push_back(shade);
        for (const QColor &shade : opsChartPalette(c))
            out.push_back(shade);
        // Each name here must be in the table, because the result is dereferenced without a check.
        for (const char *method : {"digital_wallet", "talabat_online", "talabat_cash"})
            out.push_back(*tableMethodColor(c, QString::fromLatin1(method)));
        return out;
    };
    const std::vector<QColor> source = shades(from);
    const std::vector<QColor> target = shades(to);
    // Both lists come from the same lambda, so equal positions mean the same shade. Alpha is
    // ignored in the match and put back afterwards, which lets a translucent shade be found; the
    // first match wins.
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i].rgb() == color.rgb()) {
            QColor out = target[i];
            out.setAlphaF(color.alphaF());
            return out;
        }
    // A colour that is none of the theme's shades stays as it was given.
    return color;
}

} // namespace velto::kit
