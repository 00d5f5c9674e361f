#include "design/theme.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace velto::design {

namespace {

const char *const kThemeProperty = "veltoThemeDark";
bool g_dark = false;

} // namespace

const VeltoTheme &VeltoTheme::light()
{
    static const VeltoTheme theme(&VeltoColors::light(), false);
    return theme;
}

const VeltoTheme &VeltoTheme::dark()
{
    static const VeltoTheme theme(&VeltoColors::dark(), true);
    return theme;
}

const VeltoTheme &VeltoTheme::current()
{
    return g_dark ? dark() : light();
}

void VeltoTheme::setCurrent(bool isDark)
{
    if (g_dark == isDark)
        return;
    g_dark = isDark;
    emit VeltoThemeNotifier::instance()->themeChanged();
    // Painted widgets read the palette when they paint.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
}

const VeltoTheme &VeltoTheme::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kThemeProperty);
        if (value.isValid())
            return value.toBool() ? dark() : light();
    }
    return current();
}

void VeltoTheme::setThemeOverride(QWidget *widget, bool isDark)
{
    widget->setProperty(kThemeProperty, isDark);
    widget->update();
}

QPalette VeltoTheme::palette() const
{
    const VeltoColors &c = colors();
    QPalette palette;
    palette.setColor(QPalette::Window, c.canvas);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.surface);
    palette.setColor(QPalette::AlternateBase, c.surfaceMuted);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::PlaceholderText, c.textFaint);
    palette.setColor(QPalette::Button, c.surface);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::Highlight, c.ink);
    palette.setColor(QPalette::HighlightedText, c.onInk);
    palette.setColor(QPalette::ToolTipBase, c.text);
    palette.setColor(QPalette::ToolTipText, c.surface);
    palette.setColor(QPalette::Mid, c.border);
    palette.setColor(QPalette::Midlight, c.divider);
    palette.setColor(QPalette::BrightText, c.danger);
    palette.setColor(QPalette::Link, c.ink);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.textFaint);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.textFaint);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.textFaint);
    return palette;
}

VeltoThemeNotifier *VeltoThemeNotifier::instance()
{
    static VeltoThemeNotifier *notifier = new VeltoThemeNotifier;
    return notifier;
}

} // namespace velto::design
