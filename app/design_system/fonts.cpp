/*
 * Registers the embedded font files with Qt once per process and remembers the outcome in one
 * shared state. Asking for the icon family triggers the same registration, so callers need no
 * set-up call beyond having the application object.
 */
#include "design_system/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

// Q_INIT_RESOURCE must be expanded outside any namespace, hence this global function.
static void initVeltoDesignFonts()
{
    Q_INIT_RESOURCE(velto_design_fonts);
}

namespace velto::design {

namespace {

struct FontState
{
    // Means that loading was tried, not that it worked; ok holds the result.
    bool loaded = false;
    bool ok = false;
    QString lucide = QStringLiteral("lucide");
};

FontState &fontState()
{
    static FontState state;
    return state;
}

} // namespace

bool ensureVeltoFonts()
{
    FontState &state = fontState();
    // Without an application nothing is marked as loaded, so a later call can still register the
    // fonts.
    if (state.loaded || !QGuiApplication::instance())
        return state.ok;
    state.loaded = true;
    initVeltoDesignFonts();
    static const char *const files[] = {
        "IBMPlexSansArabic-Regular.woff2", "IBMPlexSansArabic-Medium.woff2",
        "IBMPlexSansArabic-SemiBold.woff2", "IBMPlexSansArabic-Bold.woff2",
        "IBMPlexMono-Regular.woff2", "IBMPlexMono-Medium.woff2", "IBMPlexMono-SemiBold.woff2",
        "IBMPlexMono-Bold.woff2"};
    bool ok = true;
    for (const char *file : files) {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/velto/fonts/") + QLatin1String(file));
        // A failed file clears the result but the loop goes on, so the remaining faces still
        // register.
        ok = ok && id >= 0;
    }
    const int lucide = QFontDatabase::addApplicationFont(QStringLiteral(":/velto/fonts/lucide.ttf"));
    if (lucide >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(lucide);
        if (!families.isEmpty())
            state.lucide = families.first();
    } else {
        ok = false;
    }
    state.ok = ok;
    return ok;
}

QString lucideFamily()
{
    ensureVeltoFonts();
    return fontState().lucide;
}

} // namespace velto::design
