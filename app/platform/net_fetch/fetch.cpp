#include "platform/net_fetch/fetch.h"

#include "platform/own_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velto::platform::net_fetch {

namespace {

// Stands for a request that never started: its failure is delivered later, unless aborted.
class FailedCall final : public FetchCall
{
public:
    void abort() override { aborted = true; }
    bool aborted = false;
};

// A local read: the pool thread checks the flag before it reads, the UI thread before it answers.
class FileCall final : public FetchCall
{
public:
    void abort() override { aborted = true; }
    std::atomic<bool> aborted = false;
};

// Hands the answer to the application's thread, unless the call was aborted by then.
template<typename Call>
void postAnswer(QObject *context, const std::shared_ptr<Call> &call, FetchResult result,
                FetchDone done)
{
    QMetaObject::invokeMethod(
        context,
        [call, result = std::move(result), done = std::move(done)]() mutable {
            if (!call->aborted)
                done(std::move(result));
        },
        Qt::QueuedConnection);
}

FetchResult readBounded(const QUrl &url, qint64 maxBytes)
{
    FetchResult result;
    result.finalUrl = url;
    if (!url.isLocalFile()) {
        result.error = QStringLiteral("Not a local file: %1").arg(url.toDisplayString());
        return result;
    }
    QFile file(url.toLocalFile());
#if defined(_WIN32)
    if (!QFileInfo(file.fileName()).isFile()) {
        result.error = QStringLiteral("Not a regular file: %1").arg(file.fileName());
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
#else
    // Non-blocking, so opening a pipe with no writer cannot hold the pool thread (and the exit
    // that waits for it); anything but a regular file is refused before a byte is read.
    const int fd
        = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.error = QStringLiteral("Not a regular file: %1").arg(file.fileName());
        return result;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = file.errorString();
        return result;
    }
#endif
    // One byte past the cap is enough to know the file is too large; a size the file system
    // reports is not trusted (a pipe or a file still growing reads past it).
    result.body = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.body.clear();
        result.error = file.errorString();
        return result;
    }
    if (maxBytes >= 0 && result.body.size() > maxBytes) {
        result.error = QStringLiteral("More than %1 bytes").arg(maxBytes);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

// Not in the anonymous namespace: the coroutine frames of the exported tasks below hold the
// awaiter, so it keeps external linkage, under a name that says it is not part of the interface.
namespace detail {

using Starter = std::shared_ptr<FetchCall> (*)(const FetchRequest &, FetchDone);

struct FetchAwaiter
{
    Starter start;
    FetchRequest request;
    FetchResult result;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // The completion always runs after the start returns, so resuming from it is safe.
        start(request, [this, waiter](FetchResult done) {
            result = std::move(done);
            waiter.resume();
        });
    }
    FetchResult await_resume() { return std::move(result); }
};

} // namespace detail

QString moduleFileName()
{
#if defined(_WIN32)
    return QStringLiteral("velto_net_fetch.dll");
#else
    // CMake names a loadable module .so on macOS as well.
    return QStringLiteral("libvelto_net_fetch.so");
#endif
}

Fetcher *fetcher(QString *error)
{
    // Loaded once and kept for the rest of the process: requests and their objects live in it.
    static Fetcher *loaded = nullptr;
    if (loaded)
        return loaded;
    QString reason;
    loaded = loadOwnModule<Fetcher>(QStringLiteral("The network module"), moduleFileName(),
                                    kFetchFactorySymbol, kFetchInterfaceVersion, reason);
    if (loaded)
        return loaded;
    qWarning().noquote() << reason;
    if (error)
        *error = reason;
    return nullptr;
}

std::shared_ptr<FetchCall> fetch(const FetchRequest &request, FetchDone done)
{
    QString error;
    if (Fetcher *module = fetcher(&error))
        return module->get(request, std::move(done));
    auto call = std::make_shared<FailedCall>();
    FetchResult result;
    result.finalUrl = request.url;
    result.error = error;
    QObject *context = QCoreApplication::instance();
    if (!context)
        return call;
    postAnswer(context, call, std::move(result), std::move(done));
    return call;
}

QCoro::Task<FetchResult> fetchTask(FetchRequest request)
{
    // A named awaiter: GCC destroys a temporary one in a co_await expression twice.
    detail::FetchAwaiter awaiter{&fetch, std::move(request), {}};
    co_return co_await awaiter;
}

std::shared_ptr<FetchCall> readLocalFile(const FetchRequest &request, FetchDone done)
{
    auto call = std::make_shared<FileCall>();
    QObject *context = QCoreApplication::instance();
    // Its answer is posted to the application: without one it would never come.
    if (!context)
        qFatal("readLocalFile needs a running application");
    // The application waits for the global pool before it goes, so the context outlives the read.
    QThreadPool::globalInstance()->start([call, context, url = request.url,
                                          maxBytes = request.maxBytes,
                                          done = std::move(done)]() mutable {
        if (call->aborted)
            return;
        postAnswer(context, call, readBounded(url, maxBytes), std::move(done));
    });
    return call;
}

QCoro::Task<FetchResult> readLocalFileTask(FetchRequest request)
{
    detail::FetchAwaiter awaiter{&readLocalFile, std::move(request), {}};
    co_return co_await awaiter;
}

} // namespace velto::platform::net_fetch
