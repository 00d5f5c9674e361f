/*
 * Checks how preferences are read from a JSON file, changed in memory and saved, both against real
 * files in temporary folders and against a scripted disk. A change made with setString can be read
 * at once; its save goes to a PreferencesWriter, which runs the save function on another thread,
 * and the returned task ends only once that save has ended. FakeDisk supplies such a save function
 * and shares its records between the writer's thread and the test under one mutex. A test that
 * holds the disk must release it before waiting for a task or a flush, or the wait would not end.
 */
#include "velto_dashboard/real/preferences.h"
#include "velto_dashboard/real/preferences_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using velto::app::FilePreferences;
using velto::app::PreferencesWriter;
using velto::platform::testing::runTask;
using velto::platform::testing::settleOnce;
using velto::platform::testing::settleUntil;

namespace {

// A file that cannot be opened reads as empty bytes, so a comparison with the expected JSON fails
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone, which is why it returns void; the calling test goes
// on after such a failure. Opening with WriteOnly truncates, so a shorter text leaves no tail of a
// longer one, and the file is closed on return, before the caller reads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A disk for the writer: records every save and the thread it ran on, fails the saves of the files
// it is told to, and while held keeps the writer's saves from ending. A save on the thread that
// made it is recorded and never held, so a store that saved on its caller's thread fails instead of
// hanging.
class FakeDisk
{
public:
    struct Save
    {
        // Compared with the test's own thread to show that the save ran elsewhere.
        std::thread::id thread;
        QString file;
        QByteArray bytes;
    };

    // The function keeps a bare pointer to this disk, so the disk must outlive the writer. The
    // tests get this by declaring the disk before the writer.
    PreferencesWriter::Save save()
    {
        return [this](const QString &file, const QByteArray &bytes) { return onSave(file, bytes); };
    }
    // Call it before the change whose save should block: a save already past its wait is not
    // stopped.
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            // The inner block gives the mutex back before the notify, so a woken save can take it
            // straight away.
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // Every save of `file` fails with `cause` until told none.
    void failSaves(const QString &file, std::optional<QString> cause)
    {
        // The cause is looked up as a save ends, so one set while a save is held applies to that
        // save too.
        const std::lock_guard lock(m_mutex);
        if (cause)
            m_failing[file] = *cause;
        else
            m_failing.erase(file);
    }
    // Returns a copy made under the lock, so a test can go through it while the writer's thread
    // adds more.
    [[nodiscard]] std::vector<Save> saves() const
    {
        const std::lock_guard lock(m_mutex);
        return m_saves;
    }
    // Counts the saves that got past the hold, failed ones included. With one save held, saves()
    // has one entry and this is still 0.
    [[nodiscard]] std::size_t ended() const
    {
        const std::lock_guard lock(m_mutex);
        return m_ended;
    }
    // Settles the UI thread until `count` saves have started.
    void settleUntilStarted(std::size_t count) const
    {
        // The lock is taken afresh for each look and not kept between them, so the writer's thread
        // can get in to record its save.
        settleUntil([this, count] { return saves().size() >= count; });
    }

private:
    std::optional<QString> onSave(const QString &file, const QByteArray &bytes)
    {
        // A unique_lock, because the wait below must give up the mutex while it blocks; otherwise
        // release() could never clear m_held.
        std::unique_lock lock(m_mutex);
        // Recorded before the wait, so that settleUntilStarted can see a save that is still held.
        m_saves.push_back({std::this_thread::get_id(), file, bytes});
        if (std::this_thread::get_id() != m_maker)
            m_changed.wait(lock, [this] { return !m_held; });
        ++m_ended;
        const auto failing = m_failing.find(file);
        // Nothing means the file was saved; a text is the cause of the failure.
        return failing == m_failing.end() ? std::nullopt : std::optional(failing->second);
    }

    // Taken when the disk is made, so the disk has to be made on the thread that calls setString
    // for the exemption from holding to work.
    const std::thread::id m_maker = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    std::map<QString, QString> m_failing;
    std::vector<Save> m_saves;
    std::size_t m_ended = 0;
};

// Messages logged while it lives.
class LogCapture
{
public:
    // Qt takes a plain function pointer as its handler, so the lambda cannot capture this object
    // and the messages live in a static list. Clearing it here keeps an earlier capture's messages
    // out, and also means that two captures cannot be used at the same time.
    LogCapture()
    {
        s_messages.clear();
        m_previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                        const QString &message) { s_messages.push_back(message); });
    }
    // Puts back the handler found at construction, so later messages are logged as before.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] const QStringList &messages() const { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

TEST(FilePreferences, OpensOnlyStringMembersOfAnObject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    struct Case
    {
        QByteArray text;
        std::vector<std::pair<QString, QString>> expected;
    };
    // The values true and null are dropped, not turned into text, and an array or broken text
    // gives no entries. The last case has "b" before "a" to show that the file's order is kept and
    // not sorted.
    const Case cases[] = {
        {R"({"velto.lang":"ar","velto.sidebar.collapsed":true,"n":null})", {{"velto.lang", "ar"}}},
        {R"(["velto.lang"])", {}},
        {"not json", {}},
        {R"({"b":"2","a":"1"})", {{"b", "2"}, {"a", "1"}}},
    };
    for (const auto &c : cases) {
        writeFile(path, c.text);
        EXPECT_EQ(FilePreferences::open(path)->entries(), c.expected) << c.text.constData();
    }
    // A missing file is an ordinary first start: it opens empty.
    EXPECT_TRUE(FilePreferences::open(dir.filePath("missing.json"))->entries().empty());
}

TEST(FilePreferences, EveryChangeRewritesTheWholeMapInOrder)
{
    QTemporaryDir dir;
    // Neither folder exists yet, so the first save has to create both.
    const QString path = dir.filePath("nested/folder/prefs.json");
    auto prefs = FilePreferences::open(path);
    // The keys repeat every three steps: k0 takes 0, 3, 6 and 9, k1 takes 1, 4 and 7, k2 takes 2,
    // 5 and 8. The last value of each stays, at the place where its key first came in.
    for (int i = 0; i < 10; ++i)
        runTask(prefs->setString(QStringLiteral("k%1").arg(i % 3), QString::number(i)));
    EXPECT_EQ(prefs->value("k0"), QStringLiteral("9"));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k1":"7","k2":"8"})"));
    runTask(prefs->setString("k1", std::nullopt));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k2":"8"})"));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    // Removing an absent key still rewrites the file.
    QFile::remove(path);
    // The file was just removed, so its return can only come from this call.
    runTask(prefs->setString("absent", std::nullopt));
    EXPECT_EQ(readAll(path), QByteArray(R"({"k0":"9","k2":"8"})"));
}

// The preferences hold a signed-in user's capabilities: the file is the user's alone, also when
// an earlier run left it, or its temporary file, readable by others.
TEST(FilePreferences, TheFileIsWrittenOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther;
    // The second round also finds the file saved by the first, so it covers replacing an existing
    // file as well as a leftover temporary one.
    for (const bool leftOver : {false, true}) {
        SCOPED_TRACE(leftOver);
        if (leftOver) {
            writeFile(path + ".tmp", "{}");
            ASSERT_TRUE(QFile::setPermissions(path + ".tmp", QFile::permissions(path + ".tmp")
                                                                 | QFileDevice::ReadOther));
        }
        EXPECT_EQ(velto::app::savePreferencesFile(path, R"({"velto.authz.u1":"{}"})"),
                  std::nullopt);
        // Only the group's and others' read and write bits are compared; the owner's bits would
        // differ from zero.
        EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
        EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    }
}

TEST(FilePreferences, AFailedWriteKeepsTheSavedFileAndTheNextOneSavesAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    auto prefs = FilePreferences::open(path);
    runTask(prefs->setString("velto.lang", QStringLiteral("en")));
    // A folder where the temporary file should go makes the next write fail.
    ASSERT_TRUE(QDir().mkpath(path + ".tmp"));
    {
        // The capture spans just the failing write, so the count of one message is that write's
        // alone.
        const LogCapture log;
        // The task ends normally although the save failed: the caller learns nothing from it, and
        // the log holds the cause.
        runTask(prefs->setString("velto.lang", QStringLiteral("ar")));
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().front().startsWith(
            QStringLiteral("Cannot save the preferences \"%1\": ").arg(path)))
            << log.messages().front().toStdString();
    }
    // Memory and file now differ: the new value stays readable while the file keeps the last one
    // that was saved.
    EXPECT_EQ(prefs->value("velto.lang"), QStringLiteral("ar"));
    EXPECT_EQ(readAll(path), QByteArray(R"({"velto.lang":"en"})"));
    ASSERT_TRUE(QDir().rmdir(path + ".tmp"));
    // Each save writes the whole map, so "ar", which failed to reach the file before, goes out
    // together with the theme.
    runTask(prefs->setString("velto.theme", QStringLiteral("dark")));
    EXPECT_EQ(readAll(path), QByteArray(R"({"velto.lang":"ar","velto.theme":"dark"})"));
}

TEST(FilePreferences, AChangeIsReadAtOnceAndSavedOffTheCallingThread)
{
    // The sign-in's write fsynced the file on the UI thread before the page could move on.
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    FakeDisk disk;
    // Held before the change, so the save cannot end before the checks on the unfinished task.
    disk.hold();
    auto writer = std::make_shared<PreferencesWriter>(disk.save());
    auto prefs = FilePreferences::open(path, writer);
    // The disk is held: a store saving on its caller's thread records the save before returning.
    QCoro::Task<> saving = prefs->setString("velto.demo.persona", QStringLiteral("owner"));
    // A QCoro task starts running when it is called, so the map is changed before anything awaits
    // the task.
    EXPECT_EQ(prefs->value("velto.demo.persona"), QStringLiteral("owner"));
    EXPECT_FALSE(saving.isReady());
    disk.settleUntilStarted(1);
    // Held on the writer's thread, the save has not ended: neither has the caller's task.
    settleOnce();
    EXPECT_FALSE(saving.isReady());
    // Must come before runTask, which would otherwise wait for a save that cannot end.
    disk.release();
    runTask(std::move(saving));
    const auto saves = disk.saves();
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_NE(saves[0].thread, std::this_thread::get_id());
    EXPECT_EQ(saves[0].file, path);
    EXPECT_EQ(saves[0].bytes, QByteArray(R"({"velto.demo.persona":"owner"})"));
}

// All ten changes are made while the disk is held, so they pile up behind the first save. A store
// that merged waiting changes would make fewer saves, and one that turned the map into JSON only
// when saving would repeat the last map.
TEST(FilePreferences, TenChangesInARowMakeTenSavesInOrderEachOfItsMoment)
{
    FakeDisk disk;
    disk.hold();
    auto writer = std::make_shared<PreferencesWriter>(disk.save());
    // Nothing is read from or written to this path: no such file is there to open, and the fake
    // disk only records.
    auto prefs = FilePreferences::open(QStringLiteral("/nowhere/prefs.json"), writer);
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < 9; ++i)
        tasks.push_back(prefs->setString(QStringLiteral("k%1").arg(i % 3), QString::number(i)));
    // Removing a key is a change too; a save of the map as it then is.
    tasks.push_back(prefs->setString("k1", std::nullopt));
    disk.release();
    for (auto &task : tasks)
        runTask(std::move(task));
    const auto saves = disk.saves();
    // Setting a key again changes its value in place: i = 3 turns k0 from 0 to 3 and leaves it
    // first, which is the fourth save.
    const std::vector<QByteArray> expected = {
        R"({"k0":"0"})",
        R"({"k0":"0","k1":"1"})",
        R"({"k0":"0","k1":"1","k2":"2"})",
        R"({"k0":"3","k1":"1","k2":"2"})",
        R"({"k0":"3","k1":"4","k2":"2"})",
        R"({"k0":"3","k1":"4","k2":"5"})",
        R"({"k0":"6","k1":"4","k2":"5"})",
        R"({"k0":"6","k1":"7","k2":"5"})",
        R"({"k0":"6","k1":"7","k2":"8"})",
        R"({"k0":"6","k2":"8"})",
    };
    // Asserted, since the loop below indexes saves by the expected count.
    ASSERT_EQ(saves.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(saves[i].bytes, expected[i]) << "save " << i;
}

TEST(FilePreferences, AFailedSaveIsLoggedAndEndsItsCallers)
{
    FakeDisk disk;
    auto writer = std::make_shared<PreferencesWriter>(disk.save());
    auto prefs = FilePreferences::open(QStringLiteral("/nowhere/prefs.json"), writer);
    // The disk's text is expected in the log word for word, with nothing put before or after it.
    const QString failure
        = QStringLiteral("Cannot save the preferences \"/nowhere/prefs.json\": disk full");
    disk.failSaves(prefs->file(), failure);
    {
        const LogCapture log;
        runTask(prefs->setString("velto.lang", QStringLiteral("ar")));
        EXPECT_EQ(log.messages(), QStringList{failure});
    }
    EXPECT_EQ(prefs->value("velto.lang"), QStringLiteral("ar"));
    disk.failSaves(prefs->file(), std::nullopt);
    runTask(prefs->setString("velto.theme", QStringLiteral("dark")));
    const auto saves = disk.saves();
    // The failed save was recorded too, so the one to look at is the second.
    ASSERT_EQ(saves.size(), 2U);
    EXPECT_EQ(saves[1].bytes, QByteArray(R"({"velto.lang":"ar","velto.theme":"dark"})"));
}

TEST(FilePreferences, AChangeNotYetSavedIsSavedWhenThePreferencesGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    auto prefs = FilePreferences::open(path);
    // Not awaited: the preferences going waits for its save.
    QCoro::Task<> saving = prefs->setString("velto.lang", QStringLiteral("ar"));
    // No event loop runs between the change and this line, so the save must be finished by the
    // time reset returns.
    prefs.reset();
    EXPECT_EQ(readAll(path), QByteArray(R"({"velto.lang":"ar"})"));
    EXPECT_EQ(FilePreferences::open(path)->value("velto.lang"), QStringLiteral("ar"));
    // The task outlives the preferences and must still end.
    runTask(std::move(saving));
}

TEST(FilePreferences, ASaveStillRunningAtTheQuitEndsBeforeTheLoopReturns)
{
    FakeDisk disk;
    disk.hold();
    auto writer = std::make_shared<PreferencesWriter>(disk.save());
    auto prefs = FilePreferences::open(QStringLiteral("/nowhere/prefs.json"), writer);
    // Both connections below are tied to this object, so they go with it and cannot call lambdas
    // whose captured locals are gone. Qt calls slots in the order of connection, which puts the
    // release first, the preferences' flush second and the count last.
    QObject watcher;
    // Connected before the preferences' own: the disk lets the save end once the quit is on.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &watcher,
                     [&disk] { disk.release(); });
    QCoro::Task<> saving = prefs->setString("velto.lang", QStringLiteral("ar"));
    disk.settleUntilStarted(1);
    // Connected after the preferences' own, so it sees what their flush left.
    std::size_t endedAfterThem = 0;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &watcher,
                     [&disk, &endedAfterThem] { endedAfterThem = disk.ended(); });
    // Queued, so it runs once exec has started; a quit called before the loop runs would have no
    // effect.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // One ended save means that the flush waited for it during aboutToQuit.
    EXPECT_EQ(endedAfterThem, 1U);
    runTask(std::move(saving));
}

TEST(PreferencesWriter, SavesInHandOverOrderAndTellsEachCallerItsFailure)
{
    FakeDisk disk;
    PreferencesWriter writer(disk.save());
    // The callbacks may run on the writer's thread, so the list they fill is guarded.
    std::mutex toldMutex;
    std::vector<std::pair<QString, std::optional<QString>>> told;
    const auto tell = [&](QString what) {
        // The name is copied because tell has returned long before the callback runs; the list and
        // its mutex outlive the writer's work and are taken by reference.
        return [&, what](const std::optional<QString> &failure) {
            const std::lock_guard lock(toldMutex);
            told.emplace_back(what, failure);
        };
    };
    disk.failSaves("b", QStringLiteral("full"));
    disk.hold();
    writer.write("a", "a1", tell("a1"));
    // The first save must be running and held before the rest are handed over, so that the other
    // three really wait in the queue.
    disk.settleUntilStarted(1);
    writer.write("b", "b1", tell("b1"));
    writer.write("a", "a2", tell("a2"));
    writer.write("b", "b2", tell("b2"));
    disk.release();
    // Returns when every save handed over has ended and its caller has been told, so told is read
    // below without the lock.
    writer.flush();
    std::vector<std::pair<QString, QByteArray>> saved;
    for (const auto &save : disk.saves())
        saved.emplace_back(save.file, save.bytes);
    EXPECT_EQ(saved, (std::vector<std::pair<QString, QByteArray>>{
                         {"a", "a1"}, {"b", "b1"}, {"a", "a2"}, {"b", "b2"}}));
    // A failed "b" save does not stop the saves after it.
    EXPECT_EQ(told, (std::vector<std::pair<QString, std::optional<QString>>>{
                        {"a1", std::nullopt},
                        {"b1", QStringLiteral("full")},
                        {"a2", std::nullopt},
                        {"b2", QStringLiteral("full")}}));
}

} // namespace
