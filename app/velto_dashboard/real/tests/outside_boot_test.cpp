#include "platform/provider.h"
#include "platform/testing/held_pool.h"
#include "platform/testing/program_folder.h"
#include "shell/add_employee_opener.h"
#include "shell/area_providers.h"
#include "shell/customer_sheet_opener.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/session/state.h"
#include "velto_dashboard/real/boot.h"
#include "velto_dashboard/real/outside.h"

#include "bridge_client/bridge_api.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

using namespace velto::app;

namespace {

// A port an area brings: boot puts the area's override of it into the container.
const velto::platform::Provider<int> areaPortProvider{
    "areaPortProvider", [](const velto::platform::Ref &) { return 0; }};

TEST(SplitXlsxSpec, TakesTheLogoOutOfTheDescription)
{
    auto [json, logo]
        = splitXlsxSpec(boost::json::parse(R"({"creator":"x","logo":[1,2,255]})").as_object());
    EXPECT_EQ(json, R"({"creator":"x"})");
    EXPECT_EQ(logo, QByteArray("\x01\x02\xff", 3));
    auto [json2, logo2]
        = splitXlsxSpec(boost::json::parse(R"({"logo":"text","sheets":[]})").as_object());
    EXPECT_EQ(json2, R"({"sheets":[]})");
    EXPECT_FALSE(logo2);
}

TEST(DecodeSheets, TakesListsOfNamedSheetsOfRowsAndRefusesTheRest)
{
    const auto sheets
        = decodeSheets(R"([{"name":"S","rows":[[1,"a",null]]},{"name":"T","rows":[]}])");
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, "S");
    EXPECT_EQ(boost::json::serialize(sheets[0].rows), R"([[1,"a",null]])");
    EXPECT_TRUE(sheets[1].rows.empty());
    struct Case
    {
        const char *name;
        QByteArray json;
    };
    const Case refused[] = {
        {"no rows", R"([{"name":"S"}])"},
        {"a row that is no list", R"([{"name":"S","rows":[1]}])"},
        {"a sheet that is no object", R"([1])"},
        {"an object for the list", R"({"name":"S","rows":[]})"},
        {"cut short", R"([{"name":"S","rows":[[1)"},
        {"nothing", ""},
        // A name that is no UTF-8 would have come out as replacement characters.
        {"invalid UTF-8", "[{\"name\":\"\xC3\x28\",\"rows\":[]}]"},
        // Deeper than the reader goes: refused, not followed down.
        {"nested past the limit", QByteArray(R"([{"name":"S","rows":[)") + QByteArray(4096, '[')},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(decodeSheets(c.json), std::invalid_argument);
    }
}

namespace {

// A reply of the bridge: its tag, then the payload.
QByteArray bridgeReply(char tag, const velto::bridge_client::ArgWriter &payload)
{
    return QByteArray(1, tag) + payload.buffer();
}

QByteArray sheetsReply(const QByteArray &json)
{
    velto::bridge_client::ArgWriter w;
    w.utf8(json);
    return bridgeReply(0, w);
}

// The native side's refusal of a workbook: a validation error of the file.
QByteArray refusalReply()
{
    velto::bridge_client::ArgWriter w;
    w.i32(3);
    w.text(QStringLiteral("file"));
    w.text(QStringLiteral("not a workbook"));
    return bridgeReply(1, w);
}

// What a failed read tells its caller, by the failure's kind.
std::string readFailure(const std::function<void()> &read)
{
    try {
        read();
    } catch (const velto::bridge_client::VeltoError &e) {
        return "refused: " + std::string(e.what());
    } catch (const velto::bridge_client::BridgePanic &e) {
        return "panic: " + std::string(e.what());
    } catch (const velto::bridge_client::BridgeDecodeError &e) {
        return "undecodable: " + std::string(e.what());
    } catch (const std::invalid_argument &e) {
        return "not sheets: " + std::string(e.what());
    }
    return "read";
}

struct ReadOutcome
{
    bool done = false;
    QThread *resumedOn = nullptr;
    QList<velto::state::SheetData> sheets;
};

QCoro::Task<void> readInto(std::shared_ptr<CoreExportGateway> gateway, QByteArray bytes,
                           std::shared_ptr<ReadOutcome> outcome)
{
    auto reading = gateway->readXlsx(std::move(bytes));
    outcome->sheets = co_await std::move(reading);
    outcome->resumedOn = QThread::currentThread();
    outcome->done = true;
}

} // namespace

// A reply's sheets, or the failure the caller is told of: the native side's refusal and its
// panic as they came, a reply cut short or with bytes to spare as undecodable, JSON that is no
// list of sheets as such.
TEST(DecodeXlsxReply, GivesTheSheetsOrSaysWhatWasWrong)
{
    const QByteArray good = sheetsReply(R"([{"name":"Staff","rows":[["Name"],["Mona"]]}])");
    const QList<velto::state::SheetData> sheets = decodeXlsxReply(good);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(boost::json::serialize(sheets[0].rows), R"([["Name"],["Mona"]])");

    velto::bridge_client::ArgWriter panic;
    panic.text(QStringLiteral("reader crashed"));
    struct Case
    {
        const char *name;
        QByteArray reply;
        const char *starts;
    };
    const Case cases[] = {
        {"refused", refusalReply(), "refused: "},
        {"panic", bridgeReply(3, panic), "panic: reader crashed"},
        {"empty", QByteArray(), "undecodable: "},
        {"cut short", good.left(good.size() - 1), "undecodable: "},
        {"bytes to spare", good + QByteArray("x"), "undecodable: "},
        {"not a list", sheetsReply(R"({"sheets":[]})"), "not sheets: "},
        {"not JSON", sheetsReply("[{\"name\":"), "not sheets: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failure = readFailure([&] { (void)decodeXlsxReply(c.reply); });
        EXPECT_EQ(failure.rfind(c.starts, 0), 0u) << failure;
    }
}

// The reply of a workbook read, up to 64 MiB, was decoded on the UI thread. The gateway decodes
// it on the application's pool: while the pool is held the sheets do not come, however the
// event loop turns; released, they come on the caller's thread, and a failure of the decode
// comes back to the caller.
TEST(CoreExportGatewayRead, DecodesTheReplyOnThePool)
{
    QByteArray reply = sheetsReply(R"([{"name":"Staff","rows":[["Name"],["Mona"]]}])");
    const auto gateway = std::make_shared<CoreExportGateway>(
        nullptr, exportLogo,
        [&reply](QByteArray) -> QCoro::Task<QByteArray> { co_return QByteArray(reply); });
    {
        velto::platform::testing::HeldPool pool;
        auto outcome = std::make_shared<ReadOutcome>();
        auto reading = readInto(gateway, QByteArray("PK\x03\x04", 4), outcome);
        for (int i = 0; i < 20; ++i)
            velto::platform::testing::settleOnce();
        EXPECT_FALSE(outcome->done) << "the reply was decoded on the calling thread";
        pool.release();
        velto::platform::testing::settleUntil([&] { return outcome->done; });
        EXPECT_EQ(outcome->resumedOn, QThread::currentThread()) << "the answer came off its thread";
        ASSERT_EQ(outcome->sheets.size(), 1);
        EXPECT_EQ(outcome->sheets[0].name, "Staff");
    }

    for (const QByteArray &bad : {refusalReply(), sheetsReply(R"([{"name":"Staff"}])")}) {
        reply = bad;
        const std::string failure = readFailure([&] {
            (void)velto::platform::testing::runTask(gateway->readXlsx(QByteArray("PK\x03\x04", 4)));
        });
        EXPECT_EQ(failure, readFailure([&] { (void)decodeXlsxReply(bad); }));
        EXPECT_NE(failure, "read");
    }
}

// Through the native library: a workbook it wrote reads back, and bytes that are no workbook are
// its refusal.
TEST(CoreExportGatewayRead, ReadsWhatTheNativeWriterWrote)
{
    auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    velto::bridge_client::BridgeInitOptions options;
    options.libraryDirs
        = {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
    options.searchAppFolder = false;
    options.searchSystemPath = false;
    bridge->init(options);
    CoreExportGateway gateway(bridge,
                              [](std::optional<QString>) -> QCoro::Task<std::optional<QByteArray>> {
                                  co_return std::nullopt;
                              });
    const QByteArray workbook = velto::platform::testing::runTask(gateway.buildXlsx(
        boost::json::parse(R"({"sheets":[{"name":"Staff","columns":[{"header":"Name"}],)"
                           R"("rows":[["Mona"]]}]})")
            .as_object()));
    const auto sheets = velto::platform::testing::runTask(gateway.readXlsx(workbook));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, "Staff");
    EXPECT_EQ(boost::json::serialize(sheets[0].rows), R"([["Name"],["Mona"]])");
    const std::string refused = readFailure([&] {
        (void)velto::platform::testing::runTask(
            gateway.readXlsx(QByteArray("PK\x03\x04 not a workbook")));
    });
    EXPECT_EQ(refused.rfind("refused: ", 0), 0u) << refused;
}

TEST(SaveFilter, FromTheSuggestedName)
{
    EXPECT_EQ(
        saveFilterOf("report.xlsx",
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        (SaveFilter{"XLSX", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                    "xlsx"}));
    EXPECT_EQ(saveFilterOf("export.csv", "text/csv; charset=utf-8")->mimeType, "text/csv");
    EXPECT_FALSE(saveFilterOf("README", "text/plain"));
}

// The save dialog starts in the documents folder with the suggested name; a suggested name that
// names a folder keeps only its file name. Without a documents folder it starts at home: the
// dialog had opened in the folder the app was started from.
TEST(SaveFilter, TheDialogStartsInTheDocumentsFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    const QDir at(home.path());
    EXPECT_EQ(saveDialogStart("report.xlsx"), at.filePath("report.xlsx"));
    ASSERT_TRUE(at.mkpath(QStringLiteral("Documents")));
    const QDir documents(at.filePath(QStringLiteral("Documents")));
    EXPECT_EQ(saveDialogStart("report.xlsx"), documents.filePath("report.xlsx"));
    EXPECT_EQ(saveDialogStart("../../etc/report.xlsx"), documents.filePath("report.xlsx"));
    EXPECT_EQ(saveDialogStart("/tmp/x/report.xlsx"), documents.filePath("report.xlsx"));
    qputenv("HOME", savedHome);
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The file dialog is a window of its own, which takes the application's direction: in an Arabic
// window it opened left to right.
TEST(FileDialog, ReadsAsTheWindowTheUserIsIn)
{
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QWidget window;
        window.setLayoutDirection(direction);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto open = fileDialog(QFileDialog::AcceptOpen, QString(), QStringLiteral("*.csv"));
        EXPECT_EQ(open->layoutDirection(), direction);
        EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
        const auto save = fileDialog(QFileDialog::AcceptSave, QDir::temp().filePath("r.xlsx"),
                                     QStringLiteral("Excel (*.xlsx)"));
        EXPECT_EQ(save->layoutDirection(), direction);
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    }
}

TEST(OpenExternal, OnlyWebMailAndPhoneLinks)
{
    for (const char *ok : {"https://velto.app", "http://x.y", "mailto:a@b.c", "tel:+201000000000"})
        EXPECT_TRUE(isOpenableLink(QUrl(ok))) << ok;
    for (const char *bad :
         {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "x-app:run"})
        EXPECT_FALSE(isOpenableLink(QUrl(bad))) << bad;
    EXPECT_THROW(velto::platform::testing::runTask(openExternal(QUrl("file:///etc/passwd"))),
                 std::invalid_argument);
}

TEST(ExportLogo, OtherSchemesNeverLeaveTheApp)
{
    // Neither text gives a request: both fall back to the built-in logo (or nothing).
    const auto builtIn = fallbackLogo();
    ASSERT_TRUE(builtIn.has_value());
    EXPECT_TRUE(builtIn->startsWith("\x89PNG\r\n\x1a\n")) << "the built-in logo is a PNG";
    EXPECT_EQ(velto::platform::testing::runTask(
                  exportLogo(QStringLiteral("http://127.0.0.1:9/logo.png"))),
              builtIn);
    EXPECT_EQ(velto::platform::testing::runTask(exportLogo(QStringLiteral("file:///etc/passwd"))),
              builtIn);
    EXPECT_EQ(velto::platform::testing::runTask(exportLogo(std::nullopt)), builtIn);
}

TEST(ExportLogo, AFailedFetchEndsOnTheBuiltInLogo)
{
    // Goes through the network module: nothing listens on the discard port, and a plain-text
    // answer to a TLS handshake is no logo either.
    httplib::Server plain;
    plain.Get("/logo.png", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("PNG", "image/png");
    });
    const int port = plain.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::yield();
    const auto builtIn = fallbackLogo();
    for (const QString &url : {QStringLiteral("https://127.0.0.1:9/logo.png"),
                               QStringLiteral("https://127.0.0.1:%1/logo.png").arg(port)})
        EXPECT_EQ(velto::platform::testing::runTask(exportLogo(url)), builtIn) << url.toStdString();
    plain.stop();
    listener.join();
}

// A picked file over the cap came back as a normal pick of the cap and one byte more, which only
// the image control's own size check refused; now it is too large, with none of its bytes.
TEST(ReadPickedFile, TakesFilesUpToTheCapAndTellsOfALargerOne)
{
    constexpr qint64 cap = 4096;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *name;
        qint64 size;
        bool tooLarge;
    };
    const Case cases[] = {
        {"empty.csv", 0, false},           {"small.csv", 10, false},
        {"at-the-cap.csv", cap, false},    {"one-past.csv", cap + 1, true},
        {"far-past.csv", 300 * cap, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.filePath(QLatin1String(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        const velto::state::FilePick picked
            = velto::platform::testing::runTask(readPickedFile(file.fileName(), cap));
        if (c.tooLarge) {
            EXPECT_EQ(picked, velto::state::FilePick(
                                  velto::state::PickedTooLarge{QLatin1String(c.name), cap}));
        } else {
            EXPECT_EQ(picked, velto::state::FilePick(velto::state::PickedFile{
                                  QLatin1String(c.name), QByteArray(c.size, '\0')}));
        }
    }
}

TEST(ReadPickedFile, NoPathIsNoPickAndAFileThatCannotBeReadFails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(std::holds_alternative<velto::state::NothingPicked>(
        velto::platform::testing::runTask(readPickedFile(QString(), 10))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sheets.csv")));
    // Gone, and a folder under a spreadsheet's name.
    for (const char *name : {"gone.csv", "sheets.csv"}) {
        SCOPED_TRACE(name);
        try {
            (void)velto::platform::testing::runTask(
                readPickedFile(folder.filePath(QLatin1String(name)), 10));
            ADD_FAILURE() << "read";
        } catch (const velto::state::FileReadError &error) {
            EXPECT_EQ(error.name(), QLatin1String(name));
        }
    }
    EXPECT_THROW((void)velto::platform::testing::runTask(
                     readPickedFile(folder.filePath(QStringLiteral("gone.csv")), -1)),
                 std::invalid_argument);
}

TEST(BootErrorWindowTest, RetryLabelFollowsTheSystemLanguage)
{
    int retries = 0;
    BootErrorWindow arabic("boom", true, [&] { ++retries; });
    BootErrorWindow english("boom", false, [&] { ++retries; });
    // The retry button is the focusable child named by its label.
    auto retryButton = [](QWidget &w, const QString &label) -> QWidget * {
        for (auto *child : w.findChildren<QWidget *>())
            if (child->accessibleName() == label)
                return child;
        return nullptr;
    };
    EXPECT_TRUE(retryButton(arabic, QStringLiteral("إعادة المحاولة")));
    QWidget *retry = retryButton(english, QStringLiteral("Retry"));
    ASSERT_TRUE(retry);
    QTest::keyClick(retry, Qt::Key_Return);
    EXPECT_EQ(retries, 1);
}

BootOptions bootOptions(const QString &support, QStringList libraryDirs,
                        std::shared_ptr<velto::bridge_client::DashboardBridge> bridge)
{
    BootOptions o;
    o.bridge = std::move(bridge);
    o.supportDir = support;
    o.systemLanguages = {QStringLiteral("ar-EG")};
    o.library.libraryDirs = std::move(libraryDirs);
    o.library.searchSystemPath = false;
    o.library.searchAppFolder = false;
    return o;
}

TEST(BootReal, MissingLibraryFailsThenRetrySucceedsWithOneCore)
{
    // As the app does: one bridge for every attempt.
    const auto bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    QTemporaryDir support;
    QTemporaryDir empty;
    QDir().mkpath(QDir(support.path()).filePath("offline_cache/old"));
    {
        // A stored language with a region: the core and the app both speak "ar".
        QFile prefs(QDir(support.path()).filePath("velto_dashboard_prefs.json"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(R"({"velto.lang":"ar_EG"})");
    }
    try {
        velto::platform::testing::runTask(
            bootReal(bootOptions(support.path(), {empty.path()}, bridge)));
        FAIL() << "boot should fail without the library";
    } catch (const velto::bridge_client::BridgeStateError &e) {
        EXPECT_NE(std::string(e.what()).find("could not load the native library"),
                  std::string::npos);
    }
    BootOptions withAreas = bootOptions(
        support.path(),
        {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))}, bridge);
    auto areas = std::make_shared<std::vector<velto::shell::DashArea>>();
    int warmed = 0;
    areas->push_back(velto::shell::DashArea{
        "home",
        {},
        {},
        {areaPortProvider.overrideWithValue(7),
         velto::shell::addEmployeeOpenerProvider.overrideWithValue(velto::shell::AddEmployeeOpener{
             {}, [&warmed](velto::platform::ProviderContainer &) { ++warmed; }})}});
    withAreas.areas = areas;
    BootedApp booted = velto::platform::testing::runTask(bootReal(withAreas));
    EXPECT_TRUE(booted.demo);
    // The failed attempt's bridge is the one booted, handed out through the container.
    EXPECT_EQ(booted.bridge, bridge);
    EXPECT_TRUE(bridge->isInitialized());
    EXPECT_EQ(booted.container->read(velto::bridge_client::dashboardBridgeProvider), bridge);
    EXPECT_EQ(booted.core->bridge(), bridge);
    ASSERT_EQ(booted.container->read(velto::shell::dashAreasProvider)->size(), 1U);
    EXPECT_EQ(booted.container->read(velto::shell::dashAreasProvider)->front().id, "home");
    EXPECT_EQ(booted.container->read(areaPortProvider), 7);
    booted.container->read(velto::shell::addEmployeeOpenerProvider)->warm(*booted.container);
    EXPECT_EQ(warmed, 1);
    EXPECT_FALSE(booted.container->read(velto::shell::customerSheetOpenerProvider));
    EXPECT_EQ(booted.language, "ar");
    EXPECT_FALSE(booted.session);
    EXPECT_TRUE(booted.ports.offlineCache);
    ASSERT_TRUE(booted.container);
    // The container carries the app's retry rule: without it no failed query was ever retried.
    ASSERT_TRUE(booted.container->retryRule());
    const auto throttled = std::make_exception_ptr(
        velto::api::ApiException(429, std::nullopt, QStringLiteral("throttled")));
    EXPECT_EQ(booted.container->retryRule()(0, throttled), velto::state::webRetry(0, throttled));
    EXPECT_TRUE(booted.container->retryRule()(0, throttled).has_value());
    EXPECT_TRUE(booted.container->read(velto::state::transportProvider));
    EXPECT_TRUE(booted.container->read(velto::state::offlineCacheProvider));
    EXPECT_TRUE(booted.container->read(velto::state::sessionGatewayProvider));
    EXPECT_FALSE(QDir(QDir(support.path()).filePath("offline_cache")).exists());
    EXPECT_TRUE(QFile::exists(QDir(support.path()).filePath("velto_dashboard.db")));
    EXPECT_EQ(
        QFile(support.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A second boot on the same folder reuses the open core.
    BootedApp again = velto::platform::testing::runTask(bootReal(bootOptions(
        support.path(),
        {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))},
        bridge)));
    EXPECT_EQ(again.core->handleId(), booted.core->handleId());
    // Without areas given, the registry is empty and no opener is set.
    EXPECT_TRUE(again.container->read(velto::shell::dashAreasProvider)->empty());
    EXPECT_FALSE(again.container->read(velto::shell::addEmployeeOpenerProvider));
}

} // namespace
