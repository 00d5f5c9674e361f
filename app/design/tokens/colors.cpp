/*
 * Defines the light and dark palettes and computes further colours from them by mixing tokens or
 * changing alpha. The fields() array gives each token a fixed index, which lets lerp here and
 * carryColor in the theme code pair the tokens of two palettes. The lookup for a widget asks
 * VeltoTheme which palette applies, while the tone functions work on whichever palette they are
 * handed.
 */
#include "design/tokens/colors.h"

#include "design/theme.h"

#include <QRegularExpression>

namespace velto::design {

namespace {

QColor argb(quint32 value)
{
    // fromRgba keeps the alpha byte, whereas constructing a QColor from the same number would
    // ignore it.
    return QColor::fromRgba(value);
}

VeltoColors makeLight()
{
    // The values follow the declaration order of the fields, with no names to check them. A new
    // token needs a value at the same position here, in makeDark and in fields(), and a larger
    // array size there.
    return VeltoColors{
        argb(0xFFF1F3F3), argb(0xFFFFFFFF), argb(0xFFE4E9EA), argb(0xFFFFFFFF), argb(0xFFD3DADB),
        argb(0xFFE6EBEC), argb(0xFF101820), argb(0xFF4F5F66), argb(0xFF7A8890), argb(0xFFFFFFFF),
        argb(0xFF0D1A1E), argb(0xFF1E353B), argb(0xFFDDE4E6), argb(0xFF1E353B), argb(0xFFDDE4E6),
        argb(0xFF178A4C), argb(0xFFDCF2E4), argb(0xFFD0392C), argb(0xFFFBE3E0), argb(0xFFBF5F07),
        argb(0xFFFBEBD5), argb(0xFF0D1A1E), argb(0xFF15272C), argb(0xFF1E353B), argb(0xFFEAF0F1),
        argb(0xFF9DB0B6), argb(0xFF0F7A8A), argb(0xFFFFFFFF), argb(0xFF2563C9), argb(0xFFE1EBFA),
    };
}

VeltoColors makeDark()
{
    return VeltoColors{
        argb(0xFF0F1A1E), argb(0xFF16252A), argb(0xFF213238), argb(0xFF16252A), argb(0xFF2C4048),
        argb(0xFF243740), argb(0xFFEEF3F4), argb(0xFFB3C2C7), argb(0xFF7E929A), argb(0xFF0D1A1E),
        argb(0xFFD3DEE1), argb(0xFFB2C3C8), argb(0xFF26393F), argb(0xFFB2C3C8), argb(0xFF26393F),
        argb(0xFF3BCB7E), argb(0xFF123324), argb(0xFFF26B5E), argb(0xFF3D1C1C), argb(0xFFF0A23F),
        argb(0xFF3A2A12), argb(0xFF0A1417), argb(0xFF0F1D21), argb(0xFF173036), argb(0xFFEAF0F1),
        argb(0xFF8FA4AB), argb(0xFF2AA7B8), argb(0xFF06191D), argb(0xFF6EA3F5), argb(0xFF172F4D),
    };
}

} // namespace

const VeltoColors &VeltoColors::light()
{
    static const VeltoColors palette = makeLight();
    return palette;
}

const VeltoColors &VeltoColors::dark()
{
    static const VeltoColors palette = makeDark();
    return palette;
}

const VeltoColors &VeltoColors::of(const QWidget *widget)
{
    return VeltoTheme::of(widget).colors();
}

std::array<const QColor *, 30> VeltoColors::fields() const
{
    // These point into this object, so they must not outlive it. The order has to match between
    // palettes, and it also decides which token carryColor picks when two share a value.
    return {&canvas,       &surface,     &surfaceMuted,  &surfaceRaised, &border,
            &divider,      &text,        &textMuted,     &textFaint,     &onInk,
            &ink,          &inkHover,    &inkSoft,       &inkAlt,        &inkAltSoft,
            &success,      &successSoft, &danger,        &dangerSoft,    &warning,
            &warningSoft,  &sidebar,     &sidebarRaised, &sidebarActive, &sidebarText,
            &sidebarMuted, &accent,      &onAccent,      &info,          &infoSoft};
}

VeltoColors VeltoColors::lerp(const VeltoColors *other, double t) const
{
    if (!other)
        return *this;
    VeltoColors result = *this;
    const auto from = fields();
    const auto to = other->fields();
    const auto out = result.fields();
    // fields() is const and hands out const pointers, but result is a non-const local, so writing
    // through the cast is allowed.
    for (std::size_t i = 0; i < out.size(); ++i)
        *const_cast<QColor *>(out[i]) = lerpColor(*from[i], *to[i], t);
    return result;
}

std::array<QColor, 8> VeltoColors::series() const
{
    // The first four are plain tokens, followed by three mixes and inkHover. A caller with more
    // than eight series has to handle the wrap itself.
    return {accent,
            info,
            success,
            warning,
            lerpColor(accent, info, 0.55),
            lerpColor(warning, danger, 0.5),
            lerpColor(success, accent, 0.5),
            inkHover};
}

QColor VeltoColors::scrim() const
{
    return QColor(0, 0, 0, 128);
}

QColor VeltoColors::ring() const
{
    return withAlpha(ink, 0.35);
}

QColor VeltoColors::errorText() const
{
    // In the light palette the red channel goes from 208 a quarter of the way to 16, which gives
    // 160.
    return lerpColor(danger, text, 0.25);
}

QColor VeltoColors::shortageText() const
{
    return lerpColor(danger, text, 0.5);
}

QColor lerpColor(const QColor &from, const QColor &to, double t)
{
    // Gives a at t = 0 and b at t = 1. The value of t is not clamped here, so callers keep it
    // within 0 to 1.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    QColor result;
    result.setRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                   float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
    return result;
}

QColor withAlpha(const QColor &color, double alpha)
{
    QColor result = color;
    // Replaces the alpha instead of multiplying it: a colour already at 0.5 given 0.5 stays at
    // 0.5.
    result.setAlphaF(float(alpha));
    return result;
}

QColor hexColor(const QString &text)
{
    QString digits = text;
    // Only the first '#' is removed, wherever it stands; a second one makes the parse fail and
    // gives black.
    const qsizetype hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        digits.remove(hash, 1);
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok || digits.isEmpty())
        return QColor(0, 0, 0);
    // The channels are taken from the low 24 bits, so "0F7A8A" gives 15, 122, 138, and anything
    // above them, such as a leading alpha byte, is dropped.
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString dashToneName(DashTone tone)
{
    // Indexed by the enum's value, so the names must stay in the order in which DashTone declares
    // its tones.
    static const char *const names[]
        = {"neutral", "accent", "success", "warning", "danger", "info"};
    return QStringLiteral("DashTone.") + QLatin1String(names[int(tone)]);
}

QColor DashToneColors::foreground(DashTone tone, const VeltoColors &colors)
{
    switch (tone) {
    case DashTone::Neutral:
        return colors.textMuted;
    case DashTone::Accent:
        return colors.text;
    case DashTone::Success:
        // Mixing toward text darkens the tone in the light palette and lightens it in the dark
        // one. Light success has green 138 and text 24, so 138 - 114 * 0.4 gives about 92.
        // carryColor calls this function to recognise such inks, so a changed ratio needs no
        // second edit there.
        return lerpColor(colors.success, colors.text, 0.4);
    case DashTone::Warning:
        return lerpColor(colors.warning, colors.text, 0.45);
    case DashTone::Danger:
        return lerpColor(colors.danger, colors.text, 0.4);
    case DashTone::Info:
        return lerpColor(colors.info, colors.text, 0.4);
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new tone is not handled.
    return colors.textMuted;
}

// The results are unmixed tokens, so carryColor finds them among the fields, without the extra
// step that foreground's mixed inks need.
QColor DashToneColors::soft(DashTone tone, const VeltoColors &colors)
{
    switch (tone) {
    case DashTone::Neutral:
        return colors.surfaceMuted;
    case DashTone::Accent:
        return colors.inkSoft;
    case DashTone::Success:
        return colors.successSoft;
    case DashTone::Warning:
        return colors.warningSoft;
    case DashTone::Danger:
        return colors.dangerSoft;
    case DashTone::Info:
        return colors.infoSoft;
    }
    return colors.surfaceMuted;
}

QColor DashToneColors::strong(DashTone tone, const VeltoColors &colors)
{
    switch (tone) {
    case DashTone::Neutral:
        return colors.textFaint;
    case DashTone::Accent:
        return colors.ink;
    case DashTone::Success:
        return colors.success;
    case DashTone::Warning:
        return colors.warning;
    case DashTone::Danger:
        return colors.danger;
    case DashTone::Info:
        return colors.info;
    }
    return colors.textFaint;
}

} // namespace velto::design
