#pragma once
// The light and dark themes: the palette, the brightness and the QPalette given to Qt's own
// widgets. The app picks one for the whole window; a region with its own theme (a dark header)
// marks its root widget with setThemeOverride.

#include "design/tokens/colors.h"

#include <QObject>
#include <QPalette>

class QWidget;

namespace velto::design {

class VeltoTheme
{
public:
    [[nodiscard]] static const VeltoTheme &light();
    [[nodiscard]] static const VeltoTheme &dark();

    // The app-wide theme.
    [[nodiscard]] static const VeltoTheme &current();
    static void setCurrent(bool dark);

    // The theme for a widget: the nearest override among it and its parents, else the current.
    [[nodiscard]] static const VeltoTheme &of(const QWidget *widget);
    static void setThemeOverride(QWidget *widget, bool dark);
    // Whether the widget or a parent carries a theme of its own.
    [[nodiscard]] static bool overridden(const QWidget *widget);

    [[nodiscard]] const VeltoColors &colors() const { return *m_colors; }
    [[nodiscard]] bool isDark() const { return m_dark; }
    // The colour scheme handed to Qt's own widgets.
    [[nodiscard]] QPalette palette() const;

private:
    VeltoTheme(const VeltoColors *colors, bool dark)
        : m_colors(colors)
        , m_dark(dark)
    {}

    const VeltoColors *m_colors;
    bool m_dark;
};

// The colour of `to` that stands where `color` stands in `from`, with `color`'s alpha; a colour
// that is no token of `from` stays as it is.
[[nodiscard]] QColor carryColor(const QColor &color, const VeltoColors &from,
                                const VeltoColors &to);

// A widget that keeps colours outside its palette. When the app-wide theme changes, the colours
// set in palettes are carried to the new theme; such a widget carries its own.
class VeltoThemedColors
{
public:
    virtual ~VeltoThemedColors() = default;
    virtual void carryColors(const VeltoColors &from, const VeltoColors &to) = 0;
};

// Tells widgets that the app-wide theme changed, so that they repaint.
class VeltoThemeNotifier : public QObject
{
    Q_OBJECT
public:
    static VeltoThemeNotifier *instance();

signals:
    void themeChanged();
};

} // namespace velto::design
