// Starts the dashboard (signed out, its support folder made by the warm-up run) and a minimal Qt
// window several times each, alternating, and prints the median time from process start to the
// form's first full frame (the frame that completes its heading, both fields and its button; the
// form is then still under its 160 ms entrance, whose end is printed with what it adds) next to the
// minimal window's showing the same texts in the same faces, sizes and weights (the baseline), and
// the minimal window's showing the form's six widgets (three labels, two line edits, a button) in
// Qt's default font, with their peak memory: once with no language chosen (the system's), once for
// a user who chose Arabic, which fails unless the app says it painted in Arabic; the minimal window
// then draws Arabic text right to left.
#include "launch.h"

#include "common/benchmarks.h"

#include "velto_dashboard/real/app_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The app's preferences file in a home of the launch environment, holding the chosen language.
bool saveLanguage(const QString &home, const char *language)
{
    using namespace velto::app;
    // Where the app's QStandardPaths::AppDataLocation is under that home.
    const QDir support(velto::bench::dataHome(home) + QLatin1Char('/')
                       + QString::fromLatin1(kOrganizationName) + QLatin1Char('/')
                       + QString::fromLatin1(kApplicationName));
    if (!QDir().mkpath(support.path()))
        return false;
    QFile file(support.filePath(QString::fromLatin1(kPreferencesFileName)));
    return file.open(QIODevice::WriteOnly)
           && file.write(QByteArray(R"({"velto.lang":")") + language + "\"}") > 0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velto::bench;
    QCoreApplication app(argc, argv);
    StartPlan plan;
    plan.runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    plan.app = besideProgram(QStringLiteral(VELTO_APP_BINARY));
    plan.minimal = besideProgram(QStringLiteral(VELTO_MINIMAL_BINARY));
    bool painted = true;
    Targets targets("shell_start");
    constexpr double kTargetRatio = 1.5;
    for (const char *language : {static_cast<const char *>(nullptr), "ar"}) {
        QTemporaryDir home;
        if (language && !saveLanguage(home.path(), language))
            return 1;
        plan.minimalEnvironment
            = withHome(launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR)), home.path());
        plan.appEnvironment = plan.minimalEnvironment;
        plan.appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"),
                                   QStringLiteral("form"));
        // The baselines speak the chosen language too: in Arabic, right to left.
        if (language)
            plan.minimalEnvironment.insert(QStringLiteral("VELTO_BENCH_LANGUAGE"),
                                           QString::fromLatin1(language));
        // The second: the form's six widgets alone in Qt's default font, which draws one text
        // style where the page draws nine, and none of the page's faces.
        plan.otherMinimalEnvironment = plan.minimalEnvironment;
        plan.otherMinimalEnvironment->insert(QStringLiteral("VELTO_BENCH_FORM"),
                                             QStringLiteral("1"));
        plan.minimalEnvironment.insert(QStringLiteral("VELTO_BENCH_FORM"),
                                       QStringLiteral("styled"));
        const StartComparison result = compareStarts(plan);
        printComparison(language ? "process start to the sign-in form's first full frame, Arabic "
                                   "chosen"
                                 : "process start to the sign-in form's first full frame, no "
                                   "language chosen",
                        "sign-in form (velto_dashboard):", result, plan.runs,
                        QStringLiteral("six widgets in Qt's font:"));
        std::printf("  target: ratio to the six widgets in Qt's font <= %.1fx\n", kTargetRatio);
        if (result.appMs > 0 && result.otherMinimalMs > 0)
            targets.hold(result.appMs / result.otherMinimalMs <= kTargetRatio,
                         language ? "sign-in form, Arabic chosen, to the six widgets"
                                  : "sign-in form, no language chosen, to the six widgets");
        std::printf("  %-30s %s\n", "language painted:",
                    qPrintable(result.appLanguages.join(QStringLiteral(", "))));
        painted = painted && result.appPainted > 0;
        // A run that did not start in the chosen language timed something else.
        if (language && result.appLanguages != QStringList{QString::fromLatin1(language)}) {
            std::fprintf(stderr, "shell_start: %s was chosen, but the app painted in \"%s\"\n",
                         language, qPrintable(result.appLanguages.join(QStringLiteral(", "))));
            painted = false;
        }
    }
    return painted ? targets.exitCode() : 1;
}
