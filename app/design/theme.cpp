/*
 * Keeps the app-wide theme and a table of widgets with a theme of their own, and answers which of
 * the two themes applies to a widget. A lookup walks from the widget up through its parents and
 * falls back to the app-wide choice. Changing that choice recolours existing widgets first, then
 * emits themeChanged, then asks the top-level windows to repaint. The themes, the table and the
 * notifier are function-local statics, created on first use.
 */
#include "design/theme.h"

#include <QApplication>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace velto::design {

namespace {

const char *const kThemeProperty = "veltoThemeDark";
// The app-wide choice, light until setCurrent changes it; nothing else here writes to it.
bool g_dark = false;

// The widgets carrying a theme of their own. Every painted widget asks for its theme, walking up
// its parents; a property read by name on each of them was a tenth of a page's paint.
QHash<const QObject *, bool> &overrides()
{
    static QHash<const QObject *, bool> marked;
    return marked;
}

// A null result means the widget has no entry, which differs from an entry holding false (light).
// The pointer leads into the table, so read it before the table is changed again.
const bool *overrideOf(const QWidget *widget)
{
    const QHash<const QObject *, bool> &marked = overrides();
    const auto at = marked.constFind(widget);
    return at == marked.constEnd() ? nullptr : &at.value();
}

// Colours chosen when a widget was built stay in its palette; a theme switch carries them over,
// or titles and amounts keep the old theme's ink on the new ground until the page is rebuilt.
void carryWidgets(const VeltoColors &from, const VeltoColors &to)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (VeltoTheme::overridden(widget))
            continue;
        // Qt sets this attribute when a widget is given a palette of its own; the others inherit
        // theirs and have nothing to carry.
        if (widget->testAttribute(Qt::WA_SetPalette)) {
            QPalette palette = widget->palette();
            bool changed = false;
            for (int g = 0; g < QPalette::NColorGroups; ++g)
                for (int r = 0; r < QPalette::NColorRoles; ++r) {
                    const auto group = QPalette::ColorGroup(g);
                    const auto role = QPalette::ColorRole(r);
                    // Roles that were not set explicitly are left alone; writing them would turn
                    // an inherited colour into a fixed one.
                    if (!palette.isBrushSet(group, role))
                        continue;
                    const QColor old = palette.color(group, role);
                    const QColor carried = carryColor(old, from, to);
                    if (carried != old) {
                        palette.setColor(group, role, carried);
                        changed = true;
                    }
                }
            if (changed)
                widget->setPalette(palette);
        }
        // Done outside the palette check, because a widget may keep its own colours without ever
        // having had a palette set.
        if (auto *own = dynamic_cast<VeltoThemedColors *>(widget))
            own->carryColors(from, to);
    }
}

} // namespace

QColor carryColor(const QColor &color, const VeltoColors &from, const VeltoColors &to)
{
    if (!color.isValid())
        return color;
    const auto source = from.fields();
    const auto target = to.fields();
    // Alpha is ignored in the match and the first equal token wins. In the light palette white is
    // surface, surfaceRaised, onInk and onAccent, so opaque white is carried to the dark surface,
    // #16252A.
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i]->rgb() == color.rgb()) {
            QColor out = *target[i];
            out.setAlphaF(color.alphaF());
            return out;
        }
    // The tones' inks are mixed from tokens: a toned icon or figure carries them too.
    for (const DashTone tone :
         {DashTone::Success, DashTone::Warning, DashTone::Danger, DashTone::Info})
        if (DashToneColors::foreground(tone, from).rgb() == color.rgb()) {
            // Neutral and Accent need no entry in this list: their inks are the plain tokens
            // textMuted and text, which the loop above has already tried.
            QColor out = DashToneColors::foreground(tone, to);
            out.setAlphaF(color.alphaF());
            return out;
        }
    return color;
}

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
    // The old palette must be taken before g_dark changes, as current() depends on it. The
    // reference stays valid because both palettes are statics.
    const VeltoColors &from = current().colors();
    g_dark = isDark;
    carryWidgets(from, current().colors());
    // Emitted after the carry, so that slots find the widgets' palettes already updated.
    emit VeltoThemeNotifier::instance()->themeChanged();
    // Painted widgets read the palette when they paint.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
}

const VeltoTheme &VeltoTheme::of(const QWidget *widget)
{
    // With no overrides at all, the walk up the parents is skipped.
    if (overrides().isEmpty())
        return current();
    // The nearest marked widget wins over one further up; a null widget skips the loop and gets
    // the app-wide theme.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const bool *isDark = overrideOf(w))
            return *isDark ? dark() : light();
    }
    return current();
}

bool VeltoTheme::overridden(const QWidget *widget)
{
    if (overrides().isEmpty())
        return false;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (overrideOf(w))
            return true;
    return false;
}

void VeltoTheme::setThemeOverride(QWidget *widget, bool isDark)
{
    widget->setProperty(kThemeProperty, isDark);
    // Connected only the first time a widget is marked, so changing its override adds no second
    // handler. The entry must go when the widget dies, or a new widget at the same address would
    // pick up its theme. The lambda uses the pointer only as a key.
    if (!overrides().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { overrides().remove(widget); });
    overrides().insert(widget, isDark);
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
    // Tooltips are inverted: the text colour is the ground and the surface colour the writing.
    palette.setColor(QPalette::ToolTipBase, c.text);
    palette.setColor(QPalette::ToolTipText, c.surface);
    palette.setColor(QPalette::Mid, c.border);
    palette.setColor(QPalette::Midlight, c.divider);
    palette.setColor(QPalette::BrightText, c.danger);
    palette.setColor(QPalette::Link, c.ink);
    // setColor without a group writes all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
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
