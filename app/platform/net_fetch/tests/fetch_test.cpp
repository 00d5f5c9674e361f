// Requests through the loaded network module against a loopback server.
#include "platform/net_fetch/fetch.h"

#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using namespace velto::platform::net_fetch;
using velto::platform::testing::runTask;
using velto::platform::testing::settleUntil;

namespace {

// An HTTP server on a thread of its own. The constructor returns only once it is running, so a
// test can send requests at once; the destructor frees a held /slow handler, then stops the server
// and joins the thread.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_server.Get("/logo.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("PNGDATA", "image/png");
        });
        m_server.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        m_server.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
            // The client has to resolve this path against the server's address and send a second
            // request.
            res.set_redirect("/logo.png");
        });
        m_server.Get("/large", [](const httplib::Request &, httplib::Response &res) {
            // set_content announces the length, so a cap below 200000 can act on the announced
            // size alone.
            res.set_content(std::string(200000, 'x'), "application/octet-stream");
        });
        // No length announced: only what arrives can end it.
        m_server.Get("/endless", [](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink &sink) {
                                                 // A backstop for a client that does not abort: the
                                                 // body ends after 763 chunks of 65536 bytes
                                                 // (50,003,968), so the test ends as well.
                                                 if (offset > 50'000'000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(65536, 'x');
                                                 // False once the client has gone, which ends the
                                                 // provider.
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Answers only when the server goes, so a fetch that ignored its deadline would hang.
        m_server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock lock(m_slowMutex);
            // The predicate is checked under the lock before the first wait, so a stop that came
            // earlier is not missed.
            m_slowReleased.wait_for(lock, std::chrono::seconds(30), [this] { return m_stopping; });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so stopping never waits out a kept-alive one.
        m_server.set_keep_alive_max_count(1);
        // Bound before the thread starts, so url() has its port from then on. The system picks a
        // free one, which lets several test programs run side by side.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Both the requests and stop() count on a server that is already running.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer()
    {
        {
            // Without the lock the flag could change between a handler's check and its sleep; the
            // notification would be lost and the handler would sit out its 30 seconds.
            const std::lock_guard lock(m_slowMutex);
            m_stopping = true;
        }
        // Has to come before the join: the listening thread waits for its handlers before it ends.
        m_slowReleased.notify_all();
        m_server.stop();
        m_thread.join();
    }

    [[nodiscard]] QUrl url(const char *path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path)));
    }

private:
    httplib::Server m_server;
    std::mutex m_slowMutex;
    std::condition_variable m_slowReleased;
    // Guarded by `m_slowMutex`.
    bool m_stopping = false;
    int m_port = 0;
    std::thread m_thread;
};

// Runs one fetch to its end and returns its result. The defaults set neither a cap (-1) nor a
// deadline (0), so a call that uses them relies on the server to answer.
FetchResult get(QUrl url, qint64 maxBytes = -1, int deadlineMs = 0)
{
    FetchRequest request;
    request.url = std::move(url);
    request.maxBytes = maxBytes;
    request.deadlineMs = deadlineMs;
    return runTask(fetchTask(std::move(request)));
}

TEST(NetFetchModule, LoadsFromTheProgramsFolder)
{
    // Checked apart from the load, so a module that was not built into the folder shows up
    // differently from one that does not load.
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath()).exists(moduleFileName()));
    QString error;
    EXPECT_NE(fetcher(&error), nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
}

TEST(NetFetch, AnswersStatusBodyAndWhereItEnded)
{
    LoopbackServer server;

    const FetchResult found = get(server.url("/logo.png"));
    EXPECT_TRUE(found.ok) << found.error.toStdString();
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.body, QByteArray("PNGDATA"));
    EXPECT_EQ(found.finalUrl, server.url("/logo.png"));

    const FetchResult missing = get(server.url("/missing"));
    EXPECT_FALSE(missing.ok);
    // The server did answer, so the status is there although Qt reports the 404 as an error and
    // `ok` is false.
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.error.isEmpty());

    const FetchResult moved = get(server.url("/moved"));
    EXPECT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, QByteArray("PNGDATA"));
    // Both the status and the address belong to the last response: 200 and /logo.png, not the
    // redirect's own.
    EXPECT_EQ(moved.finalUrl, server.url("/logo.png"));
}

TEST(NetFetch, ByteCapAbortsAnnouncedAndUnannouncedBodies)
{
    LoopbackServer server;

    const FetchResult announced = get(server.url("/large"), 100000);
    EXPECT_FALSE(announced.ok);
    const FetchResult streamed = get(server.url("/endless"), 100000);
    EXPECT_FALSE(streamed.ok);
    EXPECT_LT(streamed.body.size(), 50'000'000);
    // At the cap exactly is still allowed.
    const FetchResult exact = get(server.url("/large"), 200000);
    // The cap checks compare with a strict "greater than", so 200000 bytes against a cap of 200000
    // pass.
    EXPECT_TRUE(exact.ok) << exact.error.toStdString();
    EXPECT_EQ(exact.body.size(), 200000);
}

TEST(NetFetch, FailuresEndInsteadOfHanging)
{
    LoopbackServer server;
    QElapsedTimer clock;
    clock.start();
    // The 200 ms deadline is the one limit in play: there is no cap, and get() leaves the transfer
    // timeout at 0.
    const FetchResult late = get(server.url("/slow"), -1, 200);
    EXPECT_FALSE(late.ok);
    // Well short of the 30 s the answer is held for, with room for a loaded machine.
    EXPECT_LT(clock.elapsed(), 15000);

    // Nothing listens on the discard port; other schemes are never fetched.
    for (const char *url :
         {"http://127.0.0.1:9/logo.png", "file:///etc/hostname", "ftp://127.0.0.1/x"}) {
        // The first address fails while connecting; the other two are refused by their scheme
        // before a request is made. All three must end with a reason and no body.
        const FetchResult result = get(QUrl(QString::fromLatin1(url)));
        EXPECT_FALSE(result.ok) << url;
        EXPECT_TRUE(result.body.isEmpty()) << url;
        EXPECT_FALSE(result.error.isEmpty()) << url;
    }
}

TEST(NetFetch, AnAbortedCallNeverCompletes)
{
    LoopbackServer server;
    int completions = 0;
    FetchRequest request;
    request.url = server.url("/logo.png");
    auto aborted = fetch(request, [&](FetchResult) { ++completions; });
    // The event loop has not run since fetch() returned, so no answer can have been delivered yet.
    aborted->abort();
    // A second request on the same module still lands after the aborted one was dropped.
    bool landed = false;
    auto other = fetch(request, [&](FetchResult result) { landed = result.ok; });
    // Waiting for the second answer gives the loop time in which a completion of the first would
    // show.
    settleUntil([&] { return landed; });
    EXPECT_EQ(completions, 0);
}

// The counterpart of get() for files. fromLocalFile() builds the file address that the reader
// insists on; a bare path would be refused.
FetchResult readFile(const QString &path, qint64 maxBytes)
{
    FetchRequest request;
    request.url = QUrl::fromLocalFile(path);
    request.maxBytes = maxBytes;
    return runTask(readLocalFileTask(std::move(request)));
}

TEST(LocalFileRead, ReadsWholeFilesUpToTheCapAndOnlyOneBytePast)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Writes a file of `size` bytes and returns its full path. The QFile closes as the lambda
    // returns, so the content is flushed before a case reads it.
    const auto fileOf = [&](const char *name, qsizetype size) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    };
    // `bodySize` is what the result must hold, which for a file over the cap is not the file's
    // size.
    struct Case
    {
        const char *name;
        QString path;
        qint64 maxBytes;
        bool ok;
        qsizetype bodySize;
    };
    // With a cap of 100 the reader asks for 101 bytes: a file of 100 gives 100 and passes, while
    // files of 101 and 100000 both give 101 and fail. A missing file and a folder fail before the
    // read, so their bodies are empty.
    const Case cases[] = {
        {"under the cap", fileOf("small", 10), 100, true, 10},
        {"at the cap", fileOf("exact", 100), 100, true, 100},
        // Only what tells it is too large is read, however large the file.
        {"one past the cap", fileOf("over", 101), 100, false, 101},
        {"far past the cap", fileOf("large", 100000), 100, false, 101},
        {"no cap", fileOf("uncapped", 100000), -1, true, 100000},
        {"empty", fileOf("empty", 0), 100, true, 0},
        {"missing", folder.filePath(QStringLiteral("gone")), 100, false, 0},
        {"a folder", folder.path(), 100, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FetchResult result = readFile(c.path, c.maxBytes);
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        EXPECT_EQ(result.body.size(), c.bodySize);
        // A reason is present exactly when the read failed.
        EXPECT_EQ(result.error.isEmpty(), c.ok);
    }
    // Only local files: any other address is refused without a request.
    for (const char *url : {"http://127.0.0.1:9/logo.png", "qrc:/velto/x.png", "relative.png"}) {
        FetchRequest request;
        request.url = QUrl(QString::fromLatin1(url));
        // The first two carry another scheme and the last has none, so none of them counts as a
        // local file.
        const FetchResult result = runTask(readLocalFileTask(request));
        EXPECT_FALSE(result.ok) << url;
        EXPECT_FALSE(result.error.isEmpty()) << url;
    }
}

// A picked picture is a regular file. A pipe with no writer would block its open, and the pool
// thread with it (and the exit that waits for the pool): it is refused unread, at once, and the
// answer comes later on the calling thread.
TEST(LocalFileRead, RefusesAPipeWithoutBlocking)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    // Nobody opens the writing end, so an ordinary blocking open for reading would wait here
    // without end.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::optional<FetchResult> answer;
    Qt::HANDLE answeredOn = nullptr;
    FetchRequest request;
    request.url = QUrl::fromLocalFile(pipe);
    request.maxBytes = 100;
    auto call = readLocalFile(request, [&](FetchResult result) {
        answeredOn = QThread::currentThreadId();
        answer = std::move(result);
    });
    // Even a refusal must not arrive inside the call: it is posted to the application's thread,
    // whose loop has not run yet.
    EXPECT_FALSE(answer.has_value());
    settleUntil([&] { return answer.has_value(); }, std::chrono::milliseconds(5000));
    if (!answer) {
        // Unblock the pool thread so the test program can still end.
        QFile out(pipe);
        if (out.open(QIODevice::WriteOnly))
            out.write("x");
    }
    // An assertion that stops the test, since the lines below dereference `answer`.
    ASSERT_TRUE(answer.has_value());
    // The refusal is made on a pool thread, but its callback must run on this one.
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->body.isEmpty());
    EXPECT_FALSE(answer->error.isEmpty());
}

TEST(LocalFileRead, AnAbortedReadNeverCompletes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("a")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    // QFile buffers its writes; without the close the reads below could find an empty file.
    file.close();
    FetchRequest request;
    request.url = QUrl::fromLocalFile(file.fileName());
    int completions = 0;
    auto aborted = readLocalFile(request, [&](FetchResult) { ++completions; });
    // The pool thread may already be reading. Whether it sees the flag or not, the posted answer
    // checks it again on this thread, so the outcome does not depend on timing.
    aborted->abort();
    bool landed = false;
    auto other = readLocalFile(request, [&](FetchResult result) { landed = result.ok; });
    settleUntil([&] { return landed; });
    EXPECT_TRUE(landed);
    EXPECT_EQ(completions, 0);
}

} // namespace
