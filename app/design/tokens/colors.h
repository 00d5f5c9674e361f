#pragma once
// The thirty colour tokens of the app in a light and a dark palette, and the colours derived from
// them (tones, focus ring, scrim, chart series). Components take colours only from here.

#include <QColor>
#include <QString>

#include <array>

class QWidget;

namespace velto::design {

struct VeltoColors
{
    QColor canvas;
    QColor surface;
    QColor surfaceMuted;
    QColor surfaceRaised;
    QColor border;
    QColor divider;
    QColor text;
    QColor textMuted;
    QColor textFaint;
    QColor onInk;
    QColor ink;
    QColor inkHover;
    QColor inkSoft;
    QColor inkAlt;
    QColor inkAltSoft;
    QColor success;
    QColor successSoft;
    QColor danger;
    QColor dangerSoft;
    QColor warning;
    QColor warningSoft;
    QColor sidebar;
    QColor sidebarRaised;
    QColor sidebarActive;
    QColor sidebarText;
    QColor sidebarMuted;
    QColor accent;
    QColor onAccent;
    QColor info;
    QColor infoSoft;

    [[nodiscard]] static const VeltoColors &light();
    [[nodiscard]] static const VeltoColors &dark();

    // The palette of the theme that applies to the widget (see VeltoTheme).
    [[nodiscard]] static const VeltoColors &of(const QWidget *widget);

    // Field-by-field linear interpolation; without another palette, this one.
    [[nodiscard]] VeltoColors lerp(const VeltoColors *other, double t) const;

    // The eight chart series colours in order.
    [[nodiscard]] std::array<QColor, 8> series() const;

    // Black at 50 %, the barrier behind modal surfaces.
    [[nodiscard]] QColor scrim() const;
    // Ink at 35 %, the focus ring.
    [[nodiscard]] QColor ring() const;
    // Danger mixed 25 % toward text, for field error messages.
    [[nodiscard]] QColor errorText() const;
    // Danger mixed half-way toward text, the stock screens' shortage tone.
    [[nodiscard]] QColor shortageText() const;

    [[nodiscard]] bool operator==(const VeltoColors &other) const = default;

    // The fields in declaration order, for comparisons and interpolation.
    [[nodiscard]] std::array<const QColor *, 30> fields() const;
};

// Linear interpolation of two colours in sRGB with alpha, t in [0, 1].
[[nodiscard]] QColor lerpColor(const QColor &from, const QColor &to, double t);
// A colour with the given alpha (0..1).
[[nodiscard]] QColor withAlpha(const QColor &color, double alpha);
// An opaque colour parsed from "#RRGGBB" or "RRGGBB"; the alpha byte of an eight-digit text is
// ignored; unreadable text gives opaque black.
[[nodiscard]] QColor hexColor(const QString &text);

// The kit's status tones.
enum class DashTone { Neutral, Accent, Success, Warning, Danger, Info };

[[nodiscard]] QString dashToneName(DashTone tone);

struct DashToneColors
{
    [[nodiscard]] static QColor foreground(DashTone tone, const VeltoColors &colors);
    [[nodiscard]] static QColor soft(DashTone tone, const VeltoColors &colors);
    // The tone's own strong colour (textFaint for neutral, ink for accent).
    [[nodiscard]] static QColor strong(DashTone tone, const VeltoColors &colors);
};

} // namespace velto::design
