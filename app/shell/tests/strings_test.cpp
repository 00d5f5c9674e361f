#include "platform/testing/program_folder.h"
#include "shell/strings.h"

#include "kit/foundation/l10n.h"
#include "state/i18n/key_audit.h"
#include "state/routes/navigation.h"
#include "state/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace velto::shell;
namespace state = velto::state;

namespace {

// Every text key the shell's code looks up: literal keys passed to the translator.
std::set<QString> keysUsedInCode()
{
    std::set<QString> keys;
    static const QRegularExpression call(QStringLiteral(
        "(?:tx\\(t, |t\\(|text\\()QStringLiteral\\(\"([a-zA-Z]+(?:\\.[a-zA-Z0-9_]+)+)\"\\)"));
    static const QRegularExpression latin(
        QStringLiteral("text\\(\"([a-zA-Z]+(?:\\.[a-zA-Z0-9_]+)+)\","));
    const QDir dir(velto::platform::testing::besideProgram(QStringLiteral(VELTO_SHELL_SOURCE_DIR)));
    for (const auto &name : dir.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto *pattern : {&call, &latin}) {
            for (auto it = pattern->globalMatch(source); it.hasNext();)
                keys.insert(it.next().captured(1));
        }
    }
    for (const char *body : {"till", "kitchen", "dashboard", "ordering", "rewards", "sulvane"})
        keys.insert(QStringLiteral("auth.orbit.") + QString::fromLatin1(body));
    for (const char *theme : {"light", "dark", "system"})
        keys.insert(QStringLiteral("theme.") + QString::fromLatin1(theme));
    for (const auto &group : state::navGroups()) {
        keys.insert(group.labelKey);
        for (const auto &entry : group.entries) {
            if (const auto *leaf = std::get_if<state::NavLeaf>(&entry)) {
                keys.insert(leaf->labelKey);
            } else {
                const auto &parent = std::get<state::NavParent>(entry);
                keys.insert(parent.labelKey);
                for (const auto &child : parent.children)
                    keys.insert(child.labelKey);
            }
        }
    }
    return keys;
}

TEST(ShellStringsTest, EveryKeyInCodeExistsInBothLanguagesWithTheSamePlaceholders)
{
    const auto strings = buildDashStrings({}, readBundledAsset);
    const auto keys = keysUsedInCode();
    // The scan must see the code: a handful of known keys prove it does.
    for (const char *known :
         {"auth.welcome", "common.search", "notFound.title", "scope.allBranches"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(known))) << known;
    // Plural keys live under their forms; the area tests run the same audit on their keys.
    for (const auto &problem : state::auditTextKeys(*strings, keys))
        ADD_FAILURE() << problem.toStdString();
}

// The kit asks the app's translator for its texts, so the app's tables must hold every one of them
// in both languages: a missing key shows on screen as the raw key.
TEST(ShellStringsTest, EveryKitTextResolvesInBothLanguages)
{
    const auto strings = buildDashStrings({}, readBundledAsset);
    std::set<QString> keys;
    for (const auto &text : velto::kit::dashKitBuiltInTexts())
        keys.insert(QString::fromUtf8(text.key));
    for (const char *seen : {"common.columns", "common.page", "common.next", "common.from",
                             "common.to", "datePicker.rangeSelected", "datePicker.apply"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(seen))) << seen;
    for (const auto &problem : state::auditTextKeys(*strings, keys))
        ADD_FAILURE() << problem.toStdString();
    for (const char *language : {"en", "ar"}) {
        const auto translate = [&](const QString &key, const QVariantMap &) {
            return strings->translate(QString::fromLatin1(language), key);
        };
        const velto::kit::DashKitStrings kit(translate);
        EXPECT_NE(kit.columns(), QStringLiteral("common.columns")) << language;
        EXPECT_NE(kit.from(), QStringLiteral("common.from")) << language;
    }
}

// The command palette lists pages by their navigation labels: the tills page and the tills report
// had both read "Tills" ("الخزائن") in either language.
TEST(ShellStringsTest, TheTillsPageAndReportReadApartInBothLanguages)
{
    const auto strings = buildDashStrings({}, readBundledAsset);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        std::map<QString, QString> labelOf;
        for (const state::NavLeaf &leaf : state::navLeaves())
            labelOf[leaf.path] = strings->translate(QString::fromLatin1(language), leaf.labelKey);
        ASSERT_TRUE(labelOf.count(QStringLiteral("/tills")));
        ASSERT_TRUE(labelOf.count(QStringLiteral("/reports/tills")));
        EXPECT_NE(labelOf[QStringLiteral("/tills")], labelOf[QStringLiteral("/reports/tills")]);
    }
}

TEST(ShellStringsTest, AreaFilesOverlayOneAnotherAndArabicPluralsUseTheirForms)
{
    std::map<QString, QByteArray> files{
        {"i18n/core/en.json", R"({"shell": {"home": "Start"}})"},
        {"i18n/core/ar.json", R"({"shell": {"home": "البداية"}})"},
        {"i18n/tills/en.json", R"({"a": {"b": "tills", "c": "tills only"}})"},
        {"i18n/tills/ar.json", R"({})"},
        {"i18n/orders/en.json", R"({"a": {"b": "orders"}})"},
        {"i18n/orders/ar.json", R"({"a": {"b": "طلبات"}})"},
    };
    const AssetReader read = [&files](const QString &path) -> std::optional<QByteArray> {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<QByteArray>(found->second);
    };
    DashArea tills;
    tills.id = QStringLiteral("tills");
    DashArea orders;
    orders.id = QStringLiteral("orders");
    const auto strings = buildDashStrings({tills, orders}, read);
    EXPECT_EQ(strings->translate("en", "shell.home"), QStringLiteral("Start"));
    EXPECT_EQ(strings->translate("en", "a.b"), QStringLiteral("orders"));
    EXPECT_EQ(strings->translate("en", "a.c"), QStringLiteral("tills only"));
    EXPECT_EQ(strings->translate("ar", "a.b"), QStringLiteral("طلبات"));
    // An Arabic text the Arabic files lack is the English one.
    EXPECT_EQ(strings->translate("ar", "a.c"), QStringLiteral("tills only"));

    // The shell's own texts come from its bundled files, Arabic plurals with their forms.
    const auto bundled = buildDashStrings({}, readBundledAsset);
    state::TranslateOptions two;
    two.count = 2;
    two.args["count"] = 2;
    EXPECT_EQ(bundled->translate("ar", "nav.showMoreCount", two), QStringLiteral("عنصران آخران"));
    EXPECT_EQ(bundled->translate("en", "nav.showMoreCount", two), QStringLiteral("2 more"));
    EXPECT_EQ(bundled->translate("ar", "shell.home"), QStringLiteral("الرئيسية"));
}

// The tables built at once (every test's strings) laid an area's text over a core key it repeated,
// while start-up reads the core table first and found the core's: a test could pass on a text the
// app never shows. Whichever way the tables are made, and whole or key by key, the core's is read.
TEST(ShellStringsTest, ACoreKeyAnAreaRepeatsReadsAsTheCoresHoweverTheTablesAreMade)
{
    const AssetReader read = [](const QString &path) -> std::optional<QByteArray> {
        if (path.startsWith(QLatin1String("i18n/core/")))
            return QByteArray(R"({"auth": {"welcome": "core"}})");
        return QByteArray(R"({"auth": {"welcome": "area"}, "tills": {"title": "Tills"}})");
    };
    DashArea tills;
    tills.id = QStringLiteral("tills");
    const auto areas = std::make_shared<const std::vector<DashArea>>(std::vector{tills});
    DashStringsPreload preload(areas, read);
    const auto started = state::testing::runTask(preload.take());
    ASSERT_TRUE(started);
    for (const auto &[name, strings] : {std::pair{"built at once", buildDashStrings(*areas, read)},
                                        std::pair{"made at start-up", started}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(strings->translate("en", "auth.welcome"), QStringLiteral("core"));
        EXPECT_EQ(strings->translate("en", "tills.title"), QStringLiteral("Tills"));
        const state::StringTable *whole = strings->table(QStringLiteral("en"));
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->at(QStringLiteral("auth.welcome")), QStringLiteral("core"));
        EXPECT_EQ(whole->at(QStringLiteral("tills.title")), QStringLiteral("Tills"));
    }
}

// A listed area file that is not bundled used to be skipped with a debug line at every start,
// and a core table missing from its place was read from the original layout's folders instead.
TEST(ShellStringsTest, AMissingFileStopsBootAndNothingStandsInForIt)
{
    int otherReads = 0;
    const AssetReader read = [&otherReads](const QString &path) -> std::optional<QByteArray> {
        if (path.startsWith(QLatin1String("i18n/core/")))
            return QByteArray(R"({"x": "y"})");
        ++otherReads;
        if (path.startsWith(QLatin1String("assets/i18n/"))
            || path.startsWith(QLatin1String("packages/")))
            return QByteArray(R"({"x": "z"})");
        return std::nullopt;
    };
    DashArea home;
    home.id = QStringLiteral("home");
    EXPECT_THROW((void)buildDashStrings({home}, read), std::runtime_error);
    EXPECT_EQ(otherReads, 1); // the area's English file, and nothing in its place
    EXPECT_EQ(buildDashStrings({}, read)->translate("en", "x"), QStringLiteral("y"));
    const AssetReader originalLayoutOnly = [](const QString &path) -> std::optional<QByteArray> {
        if (path.startsWith(QLatin1String("assets/i18n/"))
            || path.startsWith(QLatin1String("packages/")))
            return QByteArray(R"({"x": "z"})");
        return std::nullopt;
    };
    EXPECT_THROW((void)buildDashStrings({}, originalLayoutOnly), std::runtime_error);
}

TEST(ShellStringsTest, FailuresThatStopBoot)
{
    const AssetReader none = [](const QString &) { return std::nullopt; };
    EXPECT_THROW((void)buildDashStrings({}, none), std::runtime_error);
    const AssetReader broken
        = [](const QString &) { return std::optional<QByteArray>("{not json"); };
    EXPECT_THROW((void)buildDashStrings({}, broken), std::runtime_error);
    // A bundled folder is not a file.
    EXPECT_EQ(readBundledAsset(QStringLiteral("i18n/core")), std::nullopt);
    EXPECT_EQ(readBundledAsset(QStringLiteral("i18n/core/fr.json")), std::nullopt);
    const auto english = readBundledAsset(QStringLiteral("i18n/core/en.json"));
    ASSERT_TRUE(english);
    EXPECT_TRUE(english->trimmed().startsWith('{'));
    EXPECT_TRUE(english->trimmed().endsWith('}'));
    EXPECT_EQ(supplementLanguage(QStringLiteral("i18n/tills/en.json")), QStringLiteral("en"));
    EXPECT_EQ(supplementLanguage(QStringLiteral("i18n/tills/ar.json")), QStringLiteral("ar"));
}

// The preload builds on a thread of its own; a take made before the build ends waits for it
// without blocking, and every take answers the same strings or the same failure.
TEST(ShellStringsTest, PreloadBuildsOnItsOwnThreadAndAnswersEveryTakeAlike)
{
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::thread::id readOn;
    const AssetReader read = [gate, &readOn](const QString &path) -> std::optional<QByteArray> {
        gate.wait();
        readOn = std::this_thread::get_id();
        if (path.startsWith(QLatin1String("i18n/core/")))
            return QByteArray(R"({"a": {"b": "c"}})");
        return std::nullopt;
    };
    DashStringsPreload preload(nullptr, read);
    auto early = preload.take();
    release.set_value();
    const auto first = state::testing::runTask(std::move(early));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->translate("en", "a.b"), QStringLiteral("c"));
    EXPECT_NE(readOn, std::this_thread::get_id());
    EXPECT_EQ(state::testing::runTask(preload.take()), first);

    const AssetReader none = [](const QString &) { return std::nullopt; };
    DashStringsPreload failing(nullptr, none);
    for (int take = 0; take < 2; ++take)
        EXPECT_THROW((void)state::testing::runTask(failing.take()), std::runtime_error);
}

// Boot's failure window speaks the language the preload named, also when the strings failed.
TEST(ShellStringsTest, PreloadNamesTheFirstLanguageWhateverTheStringsDo)
{
    const AssetReader none = [](const QString &) { return std::nullopt; };
    DashStringsPreload failing(nullptr, none, [] { return QStringLiteral("ar"); });
    EXPECT_THROW((void)state::testing::runTask(failing.take()), std::runtime_error);
    EXPECT_EQ(state::testing::runTask(failing.firstLanguage()), QStringLiteral("ar"));
    // A language that cannot be named is English, the tables' own fallback.
    DashStringsPreload unnamed(nullptr, none,
                               []() -> QString { throw std::runtime_error("no preferences"); });
    EXPECT_THROW((void)state::testing::runTask(unnamed.take()), std::runtime_error);
    EXPECT_EQ(state::testing::runTask(unnamed.firstLanguage()), QStringLiteral("en"));
}

// The preload makes only the first language before take() answers; a file of another language
// that is not bundled still stops start-up, while one that does not parse is only read when
// that language is first asked for.
TEST(ShellStringsTest, PreloadMakesTheFirstLanguageAndChecksTheOthersAreThere)
{
    struct Case
    {
        const char *name;
        const char *missing; // a path the reader does not have
        bool stops;
    };
    const Case cases[] = {
        {"every file there", nullptr, false},
        {"the other language's area file missing", "i18n/tills/en.json", true},
        {"the other language's core file missing", "i18n/core/en.json", true},
        {"the first language's area file missing", "i18n/tills/ar.json", true},
    };
    DashArea tills;
    tills.id = QStringLiteral("tills");
    const auto areas = std::make_shared<const std::vector<DashArea>>(std::vector{tills});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AssetReader read = [&c](const QString &path) -> std::optional<QByteArray> {
            if (c.missing && path == QLatin1String(c.missing))
                return std::nullopt;
            // English does not parse: making it would throw.
            if (path.endsWith(QLatin1String("/en.json")))
                return QByteArray("{not json");
            return QByteArray(R"({"a": {"b": "ب"}})");
        };
        DashStringsPreload preload(areas, read, [] { return QStringLiteral("ar"); });
        if (c.stops) {
            EXPECT_THROW((void)state::testing::runTask(preload.take()), std::runtime_error);
            continue;
        }
        const auto strings = state::testing::runTask(preload.take());
        ASSERT_TRUE(strings);
        EXPECT_EQ(strings->translate("ar", "a.b"), QStringLiteral("ب"));
        // Asked for, English cannot be made: its keys show as they are, nothing throws.
        EXPECT_EQ(strings->translate("en", "a.b"), QStringLiteral("a.b"));
    }
}

// take() answers once the first language's core texts are made; the areas' files are only checked
// to be there. Parsed at once beside the first screen, they took the processor time its first
// frame needs: they wait for makeRest(), which makes the first language's first.
TEST(ShellStringsTest, PreloadLeavesTheAreasTextsForLaterAndMakesTheFirstLanguagesFirst)
{
    std::mutex lock;
    std::vector<QString> reads;
    const AssetReader read = [&](const QString &path) -> std::optional<QByteArray> {
        {
            const std::lock_guard guard(lock);
            reads.push_back(path);
        }
        if (path.startsWith(QLatin1String("i18n/core/")))
            return QByteArray(R"({"auth": {"welcome": "W"}})");
        return QByteArray(R"({"tills": {"title": "T"}})");
    };
    DashArea tills;
    tills.id = QStringLiteral("tills");
    const auto areas = std::make_shared<const std::vector<DashArea>>(std::vector{tills});
    std::shared_ptr<const state::Strings> strings;
    std::vector<QString> atTake;
    {
        // English first: the other languages are made in the order of their names, Arabic first.
        // No fallback within the test: only makeRest() lets the rest go.
        DashStringsPreload preload(
            areas, read, [] { return QStringLiteral("en"); }, std::chrono::hours(1));
        strings = state::testing::runTask(preload.take());
        ASSERT_TRUE(strings);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            // The preload's thread reads nothing more once it has answered.
            const std::lock_guard guard(lock);
            atTake = reads;
        }
        const auto count = [&atTake](const char *path) {
            return std::count(atTake.begin(), atTake.end(), QLatin1String(path));
        };
        EXPECT_EQ(count("i18n/core/en.json"), 1);
        for (const char *checked :
             {"i18n/core/ar.json", "i18n/tills/ar.json", "i18n/tills/en.json"})
            EXPECT_EQ(count(checked), 1) << checked;
        preload.makeRest();
    } // waits for the preload's thread, which makes what was asked
    const std::vector<QString> later(reads.begin() + qsizetype(atTake.size()), reads.end());
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.front(), QStringLiteral("i18n/tills/en.json"));
    EXPECT_EQ(std::count(later.begin(), later.end(), QStringLiteral("i18n/tills/en.json")), 1);
    // Made once: reading them now parses nothing again.
    const std::size_t made = reads.size();
    EXPECT_EQ(strings->translate("ar", "tills.title"), QStringLiteral("T"));
    EXPECT_EQ(strings->translate("en", "tills.title"), QStringLiteral("T"));
    EXPECT_EQ(reads.size(), made);
}

// The areas' texts must not hang on the first screen saying it is up: a window that is never
// painted (hidden, offscreen, a boot that failed after the strings) still gets them once the wait
// is over, and a preload let go before that neither waits it out nor makes them on the way out.
TEST(ShellStringsTest, TheRestComesWithoutBeingAskedOnceTheWaitIsOver)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds restAfter;
        bool waitForRest; // the test waits for the rest to be made before letting the preload go
        int englishReads; // the check that the file is there, then its parse when it is made
    };
    const Case cases[] = {
        {"never asked, the wait runs out", std::chrono::milliseconds(30), true, 2},
        {"let go before the wait runs out", std::chrono::hours(1), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> englishReads = 0;
        const AssetReader read = [&](const QString &path) -> std::optional<QByteArray> {
            if (path.endsWith(QLatin1String("/en.json")))
                ++englishReads;
            return QByteArray(R"({"k": "v"})");
        };
        const auto started = std::chrono::steady_clock::now();
        {
            DashStringsPreload preload(
                nullptr, read, [] { return QStringLiteral("ar"); }, c.restAfter);
            ASSERT_TRUE(state::testing::runTask(preload.take()));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (c.waitForRest && englishReads < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(englishReads, c.englishReads);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}

TEST(ShellStringsTest, TheRestIsMadeOnASideThreadOnceAsked)
{
    std::mutex lock;
    std::map<QString, std::thread::id> parsedOn; // English files read, by the thread that read them
    int englishReads = 0;
    const AssetReader read = [&](const QString &path) -> std::optional<QByteArray> {
        if (path.endsWith(QLatin1String("/en.json"))) {
            const std::lock_guard guard(lock);
            ++englishReads;
            parsedOn[path] = std::this_thread::get_id();
        }
        return QByteArray(R"({"k": "v"})");
    };
    std::shared_ptr<const state::Strings> strings;
    {
        DashStringsPreload preload(nullptr, read, [] { return QStringLiteral("ar"); });
        strings = state::testing::runTask(preload.take());
        {
            const std::lock_guard guard(lock);
            EXPECT_EQ(englishReads, 1); // the check that it is there
        }
        preload.makeRest();
    } // waits for the side thread
    EXPECT_EQ(englishReads, 2);
    EXPECT_NE(parsedOn[QStringLiteral("i18n/core/en.json")], std::this_thread::get_id());
    EXPECT_EQ(strings->translate("en", "k"), QStringLiteral("v"));
    EXPECT_EQ(englishReads, 2);
}

} // namespace
