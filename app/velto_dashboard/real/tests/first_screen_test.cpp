#include "velto_dashboard/real/boot.h"

#include "platform/testing/run_task.h"
#include "shell/app.h"
#include "shell/strings.h"
#include "state/i18n/providers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace velto::app;

namespace {

void savePreferences(const QString &supportDir, const QByteArray &json)
{
    QFile file(QDir(supportDir).filePath(QString::fromLatin1(kPreferencesFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

TEST(FirstScreenLanguage, TheSavedLanguageElseThePlatforms)
{
    struct Case
    {
        const char *name;
        const char *saved; // the preferences file; none when there is no file
        QStringList platform;
        const char *expected;
    };
    const Case cases[] = {
        {"no file, English platform", nullptr, {"en-US"}, "en"},
        {"no file, Arabic platform", nullptr, {"fr-FR", "ar-EG"}, "ar"},
        {"no file, bare French then Arabic", nullptr, {"fr", "ar"}, "ar"},
        {"no file, no supported language", nullptr, {"fr", "de-DE"}, "en"},
        {"Arabic saved on an English platform", R"({"velto.lang":"ar"})", {"en-US"}, "ar"},
        {"English saved on an Arabic platform", R"({"velto.lang":"en"})", {"ar-EG"}, "en"},
        {"a saved tag with a region", R"({"velto.lang":"ar_EG"})", {"en-US"}, "ar"},
        {"a saved language the app does not have", R"({"velto.lang":"fr"})", {"ar-EG"}, "ar"},
        {"a file that does not parse", R"({"velto.lang":"ar")", {"en-US"}, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir support;
        ASSERT_TRUE(support.isValid());
        if (c.saved)
            savePreferences(support.path(), c.saved);
        EXPECT_EQ(firstScreenLanguage(support.path(), c.platform), QLatin1String(c.expected));
    }
}

// A user who chose Arabic on an English system: the strings thread makes the Arabic texts before
// the window, the first frame is Arabic and right-to-left, and the UI thread reads no string file
// (a text missing from the Arabic table would make the English one there).
TEST(FirstScreenLanguage, ASavedArabicStartPaintsArabicWithoutMakingTextsOnTheUiThread)
{
    QTemporaryDir support;
    ASSERT_TRUE(support.isValid());
    savePreferences(support.path(), R"({"velto.lang":"ar"})");

    struct Reads
    {
        std::mutex lock;
        std::vector<std::pair<QString, std::thread::id>> files;
    };
    auto reads = std::make_shared<Reads>();
    const velto::shell::AssetReader read
        = [reads](const QString &path) -> std::optional<QByteArray> {
        {
            const std::lock_guard guard(reads->lock);
            reads->files.emplace_back(path, std::this_thread::get_id());
        }
        return velto::shell::readBundledAsset(path);
    };
    velto::shell::DashStringsPreload preload(nullptr, read, [dir = support.path()] {
        return firstScreenLanguage(dir, {QStringLiteral("en-US")});
    });

    BootOptions options;
    options.supportDir = support.path();
    options.systemLanguages = {QStringLiteral("en-US")};
    // Signed out on the demo service nothing asks the native library before the first paint.
    options.library.searchSystemPath = false;
    options.library.searchAppFolder = false;
    options.loadStrings = [&preload] { return preload.take(); };
    BootedApp booted = velto::platform::testing::runTask(startBoot(options));
    EXPECT_EQ(booted.language, QStringLiteral("ar"));

    velto::shell::DashApp window(*booted.container);
    std::optional<QString> headingPainted;
    Qt::LayoutDirection directionPainted = Qt::LeftToRight;
    window.onFirstPaint([&] {
        // The brand panel's headline: the form, and its heading, join after the first frame.
        auto *heading = window.findChild<QLabel *>(QStringLiteral("brand-headline"));
        headingPainted = heading ? heading->text() : QString();
        directionPainted = window.layoutDirection();
    });
    window.show();
    velto::platform::testing::settleUntil([&] { return headingPainted.has_value(); });
    const auto strings = booted.container->read(velto::state::stringsProvider);
    const QString welcome
        = strings->translate(QStringLiteral("ar"), QStringLiteral("auth.welcome"));
    EXPECT_NE(welcome, QStringLiteral("auth.welcome"));
    EXPECT_EQ(*headingPainted, welcome);
    EXPECT_EQ(directionPainted, Qt::RightToLeft);

    const std::lock_guard guard(reads->lock);
    ASSERT_FALSE(reads->files.empty());
    for (const auto &[path, thread] : reads->files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

} // namespace
