/*
 * Builds the list of distinct mono fonts the app draws figures with and measures a short Arabic
 * sample in each, so that the fallback face is looked up ahead of the first paint. The fonts so
 * measured are kept in one store for the process, which the immediate route and the turn-by-turn
 * route both fill and check, so a font done by one is passed over by the other. Both routes need
 * the app's faces registered and do nothing without them.
 */
#include "design/mono_fallback.h"

#include "design/fonts.h"
#include "design/quiet_turns.h"
#include "design/tokens/typography.h"

#include <QCoreApplication>
#include <QFontMetricsF>

namespace velto::design {

namespace {

// Long enough for the loop to wait between two fonts.
constexpr int kTurnGapMs = 8;

struct Held
{
    std::vector<QFont> fonts;
    bool inTurns = false;
};

Held &held()
{
    static Held state;
    return state;
}

void resolveOne(const QFont &font)
{
    for (const QFont &done : held().fonts)
        if (done == font)
            return;
    // Arabic letters and digits, a word and a unit beside a figure: measuring them loads the
    // sans face the mono font falls back to.
    (void)QFontMetricsF(font).horizontalAdvance(
        QString::fromUtf8("\u0643\u062C\u0645 \u0661\u0662\u066B\u0663 \u062C.\u0645 12"));
    held().fonts.push_back(font);
}

} // namespace

std::vector<QFont> monoFallbackFonts()
{
    // The chart axis among them: home's trend draws it in the page's first frame.
    const VeltoTextStyle styles[] = {VeltoType::num(),
                                     VeltoType::numLg(),
                                     VeltoType::numXl(),
                                     DashType::mono(),
                                     DashType::monoMedium(),
                                     DashType::monoStrong(),
                                     DashType::mono().withSize(11),
                                     DashType::mono().withSize(12),
                                     DashType::mono().withSize(14),
                                     DashType::monoMedium().withSize(12),
                                     DashType::monoMedium().withSize(14),
                                     DashType::monoStrong().withSize(14),
                                     DashType::monoStrong().withSize(16),
                                     DashType::chartAxis()};
    std::vector<QFont> fonts;
    for (const VeltoTextStyle &style : styles) {
        const QFont font = style.font();
        bool seen = false;
        for (const QFont &other : fonts)
            seen = seen || other == font;
        // Equal fonts are kept once, so the turn-by-turn route spends no turn on a font already
        // listed.
        if (!seen)
            fonts.push_back(font);
    }
    return fonts;
}

void resolveMonoFallbacks()
{
    if (!ensureVeltoFonts())
        return;
    for (const QFont &font : monoFallbackFonts())
        resolveOne(font);
}

void resolveMonoFallbacksInTurns()
{
    Held &state = held();
    // The flag is set only past these checks, so a call that comes before the application object
    // exists or before the faces can be registered leaves a later call free to start.
    if (state.inTurns || !QCoreApplication::instance() || !ensureVeltoFonts())
        return;
    state.inTurns = true;
    inQuietTurns(QCoreApplication::instance(), kTurnGapMs,
                 [pending = monoFallbackFonts()]() mutable {
                     if (pending.empty())
                         return false;
                     // Fonts are taken from the back, so the list's last style, the chart axis,
                     // goes first unless an equal font stands earlier. Answering false along with
                     // the last font ends the turns without an extra empty one.
                     resolveOne(pending.back());
                     pending.pop_back();
                     return !pending.empty();
                 });
}

std::size_t resolvedMonoFallbacks()
{
    return held().fonts.size();
}

} // namespace velto::design
