#include "platform/net_fetch/fetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaObject>
#include <QtDebug>

#include <coroutine>

namespace velto::platform::net_fetch {

namespace {

// Stands for a request that never started: its failure is delivered later, unless aborted.
class FailedCall final : public FetchCall
{
public:
    void abort() override { aborted = true; }
    bool aborted = false;
};

struct FetchAwaiter
{
    FetchRequest request;
    FetchResult result;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // The completion always runs after fetch() returns, so resuming from it is safe.
        fetch(request, [this, waiter](FetchResult done) {
            result = std::move(done);
            waiter.resume();
        });
    }
    FetchResult await_resume() { return std::move(result); }
};

} // namespace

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
    if (!QCoreApplication::instance()) {
        reason = QStringLiteral("The network module needs a running application");
    } else {
        // Only the program's own folder: a search path could load someone else's library.
        const QString path
            = QDir(QCoreApplication::applicationDirPath()).filePath(moduleFileName());
        QLibrary library(path);
        if (!library.load()) {
            reason = QStringLiteral("The network module %1 could not be loaded: %2")
                         .arg(path, library.errorString());
        } else if (auto create
                   = reinterpret_cast<FetchFactory>(library.resolve(kFetchFactorySymbol));
                   !create) {
            reason = QStringLiteral("The network module %1 does not export %2")
                         .arg(path, QLatin1String(kFetchFactorySymbol));
        } else if (Fetcher *made = create(kFetchInterfaceVersion); !made) {
            reason
                = QStringLiteral("The network module %1 was built for another version").arg(path);
        } else {
            loaded = made;
            return loaded;
        }
    }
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
    QMetaObject::invokeMethod(
        context,
        [call, result = std::move(result), done = std::move(done)]() mutable {
            if (!call->aborted)
                done(std::move(result));
        },
        Qt::QueuedConnection);
    return call;
}

QCoro::Task<FetchResult> fetchTask(FetchRequest request)
{
    // A named awaiter: GCC destroys a temporary one in a co_await expression twice.
    FetchAwaiter awaiter{std::move(request), {}};
    co_return co_await awaiter;
}

} // namespace velto::platform::net_fetch
