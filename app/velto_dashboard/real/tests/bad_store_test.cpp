// An unusable store file at boot: the window's texts in both languages (the file named, what
// happens to queued commands), and the whole path from a garbage file through the window's
// move aside, which keeps the old file, to a boot that succeeds.
#include "velto_dashboard/real/bad_store.h"
#include "velto_dashboard/real/boot.h"

#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto::app;
using StoreReason = velto::bridge_client::UnusableStore::Reason;

namespace {

velto::bridge_client::UnusableStore unusableStoreOf(StoreReason reason,
                                                    std::optional<int64_t> queued)
{
    return velto::bridge_client::UnusableStore{reason,
                                               QStringLiteral("/home/u/.local/velto_dashboard.db"),
                                               queued, "file is not a database"};
}

TEST(BadStoreTexts, SayWhatHappenedNameTheFileAndTheQueuedCommands)
{
    struct Case
    {
        bool arabic;
        StoreReason reason;
        std::optional<int64_t> queued;
        QStringList expected;
        QStringList absent;
    };
    const std::vector<Case> cases = {
        {false,
         StoreReason::corrupt,
         3,
         {"damaged", "3 change(s) not yet sent", "Move aside"},
         {"no changes"}},
        {false,
         StoreReason::unreadable,
         0,
         {"cannot be read", "no changes waiting"},
         {"not yet sent"}},
        {false,
         StoreReason::newer,
         std::nullopt,
         {"newer version", "Any changes in it not yet sent"},
         {"damaged"}},
        {true,
         StoreReason::corrupt,
         12,
         {"تالف", "12 من التغييرات", "نقله جانبًا"},
         {"damaged", "Retry"}},
        {true, StoreReason::unreadable, 0, {"تعذّرت قراءة", "لا يحتوي على تغييرات"}, {"12"}},
        {true, StoreReason::newer, std::nullopt, {"إصدار أحدث", "أي تغييرات"}, {}},
    };
    for (const Case &c : cases) {
        const BadStoreTexts t = BadStoreTexts::of(unusableStoreOf(c.reason, c.queued), c.arabic);
        SCOPED_TRACE(t.message.toStdString());
        // The file is named in both languages; in Arabic it keeps its left-to-right order.
        EXPECT_TRUE(t.message.contains("/home/u/.local/velto_dashboard.db"));
        EXPECT_EQ(t.message.contains(QChar(0x2066) + QStringLiteral("/home/u/")), c.arabic);
        for (const QString &s : c.expected)
            EXPECT_TRUE(t.message.contains(s) || t.moveAside.contains(s)) << s.toStdString();
        for (const QString &s : c.absent)
            EXPECT_FALSE(t.message.contains(s) || t.moveAside.contains(s) || t.retry.contains(s))
                << s.toStdString();
        // SQLite's raw English never reaches the user.
        EXPECT_FALSE(t.message.contains("not a database"));
    }
}

TEST(BadStoreWindowTest, FollowsTheLanguageAndRetryMovesNothing)
{
    for (const bool arabic : {true, false}) {
        int retries = 0;
        // Retry never reaches the library: a bridge that was never initialised will do.
        BadStoreWindow w(std::make_shared<velto::bridge_client::DashboardBridge>(),
                         unusableStoreOf(StoreReason::corrupt, 2), arabic, [&] { ++retries; });
        EXPECT_EQ(w.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        auto *message = w.findChild<QLabel *>("bad-store-message");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(),
                  BadStoreTexts::of(unusableStoreOf(StoreReason::corrupt, 2), arabic).message);
        auto *retry = w.findChild<QPushButton *>("bad-store-retry");
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->text(),
                  arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry"));
        retry->click();
        EXPECT_EQ(retries, 1);
    }
}

// Under the application's font, which is set in pixels, the title's size came out as a point size
// of -1.3: Qt warned and the title stood no larger than the message.
TEST(BadStoreWindowTest, TheTitleStandsAboveTheMessage)
{
    const QFont before = QApplication::font();
    for (const QFont &font : {QFont(QStringLiteral("DejaVu Sans"), 10), [] {
                                  QFont pixels(QStringLiteral("DejaVu Sans"));
                                  pixels.setPixelSize(14);
                                  return pixels;
                              }()}) {
        SCOPED_TRACE(font.pixelSize() > 0 ? "pixels" : "points");
        QApplication::setFont(font);
        BadStoreWindow w(std::make_shared<velto::bridge_client::DashboardBridge>(),
                         unusableStoreOf(StoreReason::corrupt, 2), false, [] {});
        auto *title = w.findChild<QLabel *>("bad-store-title");
        auto *message = w.findChild<QLabel *>("bad-store-message");
        ASSERT_TRUE(title && message);
        EXPECT_GT(QFontInfo(title->font()).pixelSize(), QFontInfo(message->font()).pixelSize());
    }
    QApplication::setFont(before);
}

BootOptions badStoreBootOptions(const QString &support,
                                std::shared_ptr<velto::bridge_client::DashboardBridge> bridge)
{
    BootOptions o;
    o.bridge = std::move(bridge);
    o.supportDir = support;
    o.systemLanguages = {QStringLiteral("ar-EG")};
    o.library.libraryDirs
        = {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
    o.library.searchSystemPath = false;
    o.library.searchAppFolder = false;
    return o;
}

void writeStoreFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList movedAsideFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("velto_dashboard.db.unusable-*")}, QDir::Files);
}

// Boot on a garbage store file stops with the diagnosis; returns it.
UnusableStoreError
bootStoppedOnStore(const QString &support,
                   const std::shared_ptr<velto::bridge_client::DashboardBridge> &bridge)
{
    try {
        velto::platform::testing::runTask(bootReal(badStoreBootOptions(support, bridge)));
    } catch (const UnusableStoreError &e) {
        return e;
    }
    throw std::runtime_error("boot did not stop on the unusable store file");
}

TEST(BadStoreBoot, AGarbageFileLeadsToTheWindowWhoseMoveKeepsItAndBoots)
{
    QTemporaryDir support;
    const QString db = QDir(support.path()).filePath(QString::fromLatin1(kDatabaseFileName));
    const QByteArray garbage(16384, 'g');
    writeStoreFile(db, garbage);

    const auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    const UnusableStoreError e = bootStoppedOnStore(support.path(), bridge);
    EXPECT_EQ(e.store().reason, StoreReason::corrupt);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(e.store().path)), QDir::cleanPath(db));
    EXPECT_TRUE(e.arabic()); // the system's language with nothing stored
    // Nothing moved before the user's word.
    EXPECT_TRUE(movedAsideFiles(support.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(db));

    int retries = 0;
    BadStoreWindow w(bridge, e.store(), e.arabic(), [&] { ++retries; });
    EXPECT_TRUE(w.findChild<QLabel *>("bad-store-message")->text().contains(e.store().path));
    w.findChild<QPushButton *>("bad-store-move-aside")->click();
    velto::platform::testing::settleUntil([&] { return retries > 0; });
    EXPECT_EQ(retries, 1);

    const QStringList moved = movedAsideFiles(support.path());
    ASSERT_EQ(moved.size(), 1);
    QFile kept(QDir(support.path()).filePath(moved.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);

    BootedApp booted
        = velto::platform::testing::runTask(bootReal(badStoreBootOptions(support.path(), bridge)));
    EXPECT_TRUE(booted.core);
    EXPECT_TRUE(QFile::exists(db));
    EXPECT_EQ(movedAsideFiles(support.path()).size(), 1);
}

// The core starts in the first screen's language, so its diagnosis of the store file reads as the
// page around it: both follow the saved choice, else the platform's first supported language.
TEST(BadStoreBoot, TheCoreSpeaksTheFirstScreensLanguage)
{
    struct Case
    {
        const char *name;
        const char *saved; // velto.lang in the preferences file; none when there is no file
        QStringList platform;
        const char *expected;
    };
    const Case cases[] = {
        {"nothing saved, French then Arabic", nullptr, {"fr", "ar"}, "ar"},
        {"nothing saved, English", nullptr, {"en-US", "ar-EG"}, "en"},
        {"Arabic saved on an English platform", "ar", {"en-US"}, "ar"},
        {"English saved on an Arabic platform", "en", {"ar-EG"}, "en"},
        {"a saved tag with a region", "ar_EG", {"en-US"}, "ar"},
        {"a saved language the app does not have", "fr", {"fr", "ar"}, "ar"},
    };
    const auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir support;
        ASSERT_TRUE(support.isValid());
        writeStoreFile(QDir(support.path()).filePath(QString::fromLatin1(kDatabaseFileName)),
                       QByteArray(16384, 'g'));
        if (c.saved)
            writeStoreFile(QDir(support.path()).filePath(QString::fromLatin1(kPreferencesFileName)),
                           QByteArray(R"({"velto.lang":")") + c.saved + "\"}");
        BootOptions options = badStoreBootOptions(support.path(), bridge);
        options.systemLanguages = c.platform;
        BootedApp booted = velto::platform::testing::runTask(startBoot(options));
        EXPECT_EQ(booted.language, QLatin1String(c.expected));
        EXPECT_EQ(firstScreenLanguage(support.path(), c.platform), QLatin1String(c.expected));
        // As the app once the sign-in page has painted: the demo service sets up, then the core
        // opens behind its answers.
        ASSERT_TRUE(booted.afterFirstPaint);
        booted.afterFirstPaint();
        try {
            velto::platform::testing::runTask(booted.opening->ready());
            ADD_FAILURE() << "the core opened a garbage store file";
        } catch (const UnusableStoreError &e) {
            EXPECT_EQ(e.arabic(), QLatin1String(c.expected) == QLatin1String("ar"));
        }
    }
}

TEST(BadStoreBoot, AFailedMoveIsShownAndLeavesTheFileWhereItWas)
{
    QTemporaryDir support;
    const QString db = QDir(support.path()).filePath(QString::fromLatin1(kDatabaseFileName));
    writeStoreFile(db, QByteArray(8192, 'x'));
    const auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    const UnusableStoreError e = bootStoppedOnStore(support.path(), bridge);

    // Every dated name the move could take in the next seconds is already taken.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int s = 0; s < 30; ++s)
        writeStoreFile(db + ".unusable-" + now.addSecs(s).toString("yyyyMMdd-HHmmss"), "taken");

    int retries = 0;
    BadStoreWindow w(bridge, e.store(), false, [&] { ++retries; });
    auto *move = w.findChild<QPushButton *>("bad-store-move-aside");
    auto *status = w.findChild<QLabel *>("bad-store-status");
    move->click();
    EXPECT_FALSE(move->isEnabled());
    velto::platform::testing::settleUntil([&] { return move->isEnabled(); });
    EXPECT_EQ(retries, 0);
    EXPECT_FALSE(status->isHidden());
    EXPECT_TRUE(status->text().startsWith("The file could not be moved"))
        << status->text().toStdString();
    QFile still(db);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), QByteArray(8192, 'x'));
}

} // namespace

// The window is built before the open: boot hands back the container at once, the session's
// restore waits for the open, and the bad file then fails both with the diagnosis, so the app
// never decides a first page on a store it cannot use.
TEST(BadStoreBoot, TheEarlyContainerWaitsAndThenFailsWithTheDiagnosis)
{
    QTemporaryDir support;
    writeStoreFile(QDir(support.path()).filePath(QString::fromLatin1(kDatabaseFileName)),
                   QByteArray(16384, 'g'));
    auto options = badStoreBootOptions(support.path(),
                                       std::make_shared<velto::bridge_client::DashboardBridge>());
    options.baseUrl = QStringLiteral("https://service.test");
    BootedApp booted = velto::platform::testing::runTask(startBoot(options));
    ASSERT_TRUE(booted.container);
    ASSERT_TRUE(booted.opening);
    EXPECT_FALSE(booted.opening->isOpen());
    EXPECT_FALSE(booted.core);

    auto restoring = booted.container->read(velto::state::sessionGatewayProvider)->restore();
    EXPECT_THROW((void)velto::platform::testing::runTask(booted.opening->ready()),
                 UnusableStoreError);
    EXPECT_THROW((void)velto::platform::testing::runTask(std::move(restoring)), UnusableStoreError);
    EXPECT_FALSE(booted.opened->core);
}

// A support folder that cannot be written used to stop the core's open with the store's
// diagnosis ("unreadable", offering to move aside a file that was never made) or a bare
// "database or disk is full", or, where nothing awaited the open, with nothing at all. The open
// now fails saying which folder cannot be written and why, in the first screen's language, while
// the window is still built from the container as before.
TEST(UnwritableFolderBoot, TheOpenSaysWhichFolderCannotBeWrittenAndWhy)
{
    struct Case
    {
        const char *name;
        const char *under; // the support folder, inside the test's folder, where "file" is a file
        const char *language;
        const char *says;
    };
    const Case cases[] = {
        {"a file where the folder should be", "file", "en-US", "Velto cannot save its files"},
        {"the folder under a file", "file/velto", "en-US", "Velto cannot save its files"},
        {"the folder under a file, Arabic", "file/velto", "ar-EG", "لا يستطيع Velto حفظ ملفاته"},
    };
    const auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        writeStoreFile(QDir(root.path()).filePath(QStringLiteral("file")), "not a folder");
        const QString support = QDir(root.path()).filePath(QString::fromLatin1(c.under));
        EXPECT_TRUE(folderWriteFailure(support).has_value());
        BootOptions options = badStoreBootOptions(support, bridge);
        options.systemLanguages = {QString::fromLatin1(c.language)};
        BootedApp booted = velto::platform::testing::runTask(startBoot(options));
        ASSERT_TRUE(booted.container);
        // As the app once the sign-in page has painted.
        ASSERT_TRUE(booted.afterFirstPaint);
        booted.afterFirstPaint();
        try {
            velto::platform::testing::runTask(booted.opening->ready());
            ADD_FAILURE() << "the core opened in a folder that cannot be written";
        } catch (const UnwritableFolderError &e) {
            const QString said = QString::fromUtf8(e.what());
            EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(e.folder())),
                      QDir::cleanPath(support));
            EXPECT_TRUE(said.contains(e.folder())) << e.what();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_FALSE(e.cause().isEmpty());
            EXPECT_TRUE(said.contains(e.cause())) << e.what();
        }
    }
}

// A folder that can be written passes the check, missing or not, and keeps nothing of it.
TEST(UnwritableFolderBoot, AWritableFolderPassesAndKeepsNoTrace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const QString &folder : {root.path(), QDir(root.path()).filePath(QStringLiteral("a/b"))}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(folderWriteFailure(folder), std::nullopt);
        EXPECT_TRUE(QDir(folder).exists());
        EXPECT_TRUE(QDir(folder)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .filter(QStringLiteral("velto"))
                        .isEmpty());
    }
}

namespace {

// A service address the core refuses (http to another machine) showed "The local data file
// cannot be opened" with "Move aside and start fresh" on a new install, and the raw
// validation text on an existing one. It is a setting at fault: the core's reason in words,
// naming the address, and no data-file action.
TEST(ServiceAddressBoot, ARefusedAddressSaysTheCoresReasonAndOffersNoFileAction)
{
    const struct
    {
        const char *name;
        const char *language;
        bool existing;
        const char *says;
    } cases[] = {
        {"a new install", "en-US", false, "must start with https://"},
        {"an existing folder", "en-US", true, "must start with https://"},
        {"in Arabic", "ar-EG", false, "https://"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (c.existing) {
            // A folder a demo start has made its store in.
            BootOptions first = badStoreBootOptions(
                root.path(), std::make_shared<velto::bridge_client::DashboardBridge>());
            BootedApp made = velto::platform::testing::runTask(startBoot(first));
            ASSERT_TRUE(made.afterFirstPaint);
            made.afterFirstPaint();
            (void)velto::platform::testing::runTask(made.opening->ready());
        }
        BootOptions options = badStoreBootOptions(
            root.path(), std::make_shared<velto::bridge_client::DashboardBridge>());
        options.systemLanguages = {QString::fromLatin1(c.language)};
        options.baseUrl = QStringLiteral("http://pos.example.test");
        BootedApp booted = velto::platform::testing::runTask(startBoot(options));
        ASSERT_TRUE(booted.opening);
        try {
            velto::platform::testing::runTask(booted.opening->ready());
            ADD_FAILURE() << "the core took an address it must refuse";
        } catch (const ServiceAddressError &e) {
            const QString said = QString::fromUtf8(e.what());
            EXPECT_TRUE(said.contains(QStringLiteral("pos.example.test"))) << e.what();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_FALSE(said.contains(QStringLiteral("base_url"))) << e.what();
        } catch (const UnusableStoreError &e) {
            ADD_FAILURE() << "a setting was taken for a broken data file: " << e.what();
        }
        EXPECT_TRUE(movedAsideFiles(root.path()).isEmpty());
    }
}

TEST(ServiceAddressFault, OnlyTheCoresRefusalOfItsAddressIsASettingFault)
{
    using velto::bridge_client::VeltoError;
    const QString address = QStringLiteral("ftp://x");
    EXPECT_TRUE(
        serviceAddressFault(VeltoError::validation(QStringLiteral("base_url"),
                                                   QStringLiteral("cannot use the service address "
                                                                  "\"ftp://x\": it is not a URL")),
                            address, false)
            ->contains(QStringLiteral("not a web address")));
    EXPECT_EQ(serviceAddressFault(VeltoError::validation(QStringLiteral("org_id"), "no org"),
                                  address, false),
              std::nullopt);
    EXPECT_EQ(serviceAddressFault(VeltoError::internal(QStringLiteral("db: full")), address, false),
              std::nullopt);
}

} // namespace
