#include "design/font_set.h"

#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTimer>

#include <memory>

namespace velto::design {

namespace {

// Long enough for the loop to wait between two fonts, short enough to be done before the user's
// first page.
constexpr int kTurnGapMs = 8;
constexpr int kIdleSlackMs = 3;

constexpr double kGridSizes[] = {11, 12, 13, 14, 15, 16, 18};
constexpr int kGridWeights[] = {400, 500, 600, 700};

struct FontSetState
{
    std::vector<QFont> resolved; // kept: their engines stay in Qt's font cache
    bool inTurns = false;
};

FontSetState &fontSetState()
{
    static FontSetState state;
    return state;
}

bool resolvedAlready(const QFont &font)
{
    for (const QFont &held : fontSetState().resolved)
        if (held == font)
            return true;
    return false;
}

void resolveOne(const QFont &font)
{
    if (resolvedAlready(font))
        return;
    // Measuring shapes the sample: each script's engine loads and, for the characters its face
    // lacks, Qt finds and loads the face that has them.
    const QFontMetricsF metrics(font);
    for (const QString &sample : fontSetSamples())
        (void)metrics.horizontalAdvance(sample);
    fontSetState().resolved.push_back(font);
}

void scheduleNext(std::shared_ptr<std::vector<QFont>> pending);

// One font, when the loop was idle as its timer came due: a timer that comes late came after
// other work (a page's build) it would otherwise lengthen.
void resolveNextInTurns(std::shared_ptr<std::vector<QFont>> pending, qint64 lateNs)
{
    if (pending->empty())
        return;
    if (lateNs <= kIdleSlackMs * 1'000'000) {
        resolveOne(pending->back());
        pending->pop_back();
    }
    scheduleNext(std::move(pending));
}

void scheduleNext(std::shared_ptr<std::vector<QFont>> pending)
{
    if (pending->empty())
        return;
    QElapsedTimer asked;
    asked.start();
    QTimer::singleShot(kTurnGapMs, Qt::PreciseTimer, QCoreApplication::instance(),
                       [pending, asked] {
                           resolveNextInTurns(pending, asked.nsecsElapsed()
                                                           - qint64(kTurnGapMs) * 1'000'000);
                       });
}

} // namespace

QStringList fontSetSamples()
{
    // LRM, RLM, ALM, LRI, RLI, FSI and PDI: what the app's text puts around figures and names in
    // the other direction. Qt looks a face up per script a run of text is in, and these marks take
    // the script of the text beside them: they come alone, beside Latin and beside Arabic text
    // (with Arabic-Indic digits and separators).
    const QString marks = QString::fromUtf8("\u200E\u200F\u061C\u2066\u2067\u2068\u2069");
    return {marks, QStringLiteral("Aa0-9 ") + marks,
            QString::fromUtf8("\u0639\u0631\u0628\u064A \u0661\u0662\u066B\u066C\u060C ") + marks};
}

std::vector<QFont> fontSetFonts()
{
    // Every style of the scale, and both faces at each weight the bundled files have over the
    // sizes the kit's text and figures use (the scale's and the variants the kit derives).
    std::vector<VeltoTextStyle> styles = {
        VeltoType::display(),   VeltoType::h1(),         VeltoType::h2(),
        VeltoType::h3(),        VeltoType::title(),      VeltoType::body(),
        VeltoType::bodySm(),    VeltoType::label(),      VeltoType::labelSm(),
        VeltoType::num(),       VeltoType::numLg(),      VeltoType::numXl(),
        DashType::body(),       DashType::bodyMedium(),  DashType::bodyStrong(),
        DashType::small(),      DashType::smallMedium(), DashType::smallStrong(),
        DashType::meta(),       DashType::mono(),        DashType::monoMedium(),
        DashType::monoStrong(), DashType::pageTitle(),   DashType::pageTitlePhone(),
        DashType::paneTitle(),  DashType::sectionTitle(), DashType::tableHeader()};
    for (const double size : kGridSizes)
        for (const int weight : kGridWeights) {
            styles.push_back(VeltoType::body().withSize(size).withWeight(weight));
            styles.push_back(DashType::mono().withSize(size).withWeight(weight));
        }
    std::vector<QFont> fonts;
    for (VeltoTextStyle style : styles) {
        // The spacing is not part of what Qt keys its engines by.
        style.letterSpacing.reset();
        const QFont font = style.font();
        bool seen = false;
        for (const QFont &other : fonts)
            seen = seen || other == font;
        if (!seen)
            fonts.push_back(font);
    }
    return fonts;
}

void resolveFontSet()
{
    if (!ensureVeltoFonts())
        return;
    for (const QFont &font : fontSetFonts())
        resolveOne(font);
}

void resolveFontSetInTurns()
{
    FontSetState &state = fontSetState();
    if (state.inTurns || !QCoreApplication::instance() || !ensureVeltoFonts())
        return;
    state.inTurns = true;
    scheduleNext(std::make_shared<std::vector<QFont>>(fontSetFonts()));
}

std::size_t resolvedFontSetSize()
{
    return fontSetState().resolved.size();
}

} // namespace velto::design
