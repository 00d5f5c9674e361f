#include "bridge_client/bridge_runtime.h"

#include "bridge/velto_bridge.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velto::bridge_client {

struct NativeExports
{
    void *library = nullptr;
    decltype(&bridge_dispatch_sync) dispatchSync = nullptr;
    decltype(&bridge_dispatch_async) dispatchAsync = nullptr;
    decltype(&bridge_vec_u8_new) vecNew = nullptr;
    decltype(&bridge_free_sync_result) freeSyncResult = nullptr;
    decltype(&bridge_core_handle_retain) coreRetain = nullptr;
    decltype(&bridge_core_handle_release) coreRelease = nullptr;
    decltype(&bridge_offline_cache_retain) cacheRetain = nullptr;
    decltype(&bridge_offline_cache_release) cacheRelease = nullptr;
};

// Reply ports live on the UI thread. Native threads queue their messages in the hub's inbox and
// wake the UI thread's event dispatcher with one event of the hub's own, which delivers every
// message queued by the time it runs: one wake-up however many answers arrive together.
// Just after a call starts, the UI thread about to sleep looks at the inbox a little first: an
// answer the library's runtime gives at once then arrives before it sleeps, and the call costs no
// wake of the UI thread (tens of microseconds where idle processors halt).
class PortHub : public QObject
{
public:
    // How long after a call starts the UI thread still looks for its answer before it sleeps:
    // long enough for a parked task worker's wake on a quiet machine, far under a frame.
    static constexpr std::chrono::microseconds kAnswerWatch{50};

    PortHub()
    {
        if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                    &PortHub::watchForAnswer, Qt::DirectConnection);
    }

    // UI thread: a call is about to start, its answer may come soon.
    void callStarting() { m_watchUntil = std::chrono::steady_clock::now() + kAnswerWatch; }

    struct Entry
    {
        std::function<void(QByteArray)> handler;
        bool persistent = false;
    };

    int64_t open(std::function<void(QByteArray)> handler, bool persistent)
    {
        // Unique in the process: a late reply to a bridge that has gone may reach the next one,
        // which must not take it for one of its own calls.
        static std::atomic<int64_t> next{0};
        const int64_t port = ++next;
        m_ports.emplace(port, Entry{std::move(handler), persistent});
        return port;
    }

    void close(int64_t port) { m_ports.erase(port); }

    // Any thread: queues the message for the UI thread.
    void post(int64_t port, QByteArray bytes)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_inboxMutex);
            m_inbox.push_back(Message{port, std::move(bytes)});
            wake = !std::exchange(m_wakePosted, true);
            m_mail.store(true, std::memory_order_release);
        }
        if (wake)
            QCoreApplication::postEvent(this, new QEvent(deliverEventType()));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != deliverEventType())
            return QObject::event(event);
        deliverInbox();
        return true;
    }

private:
    struct Message
    {
        int64_t port = 0;
        QByteArray bytes;
    };

    // UI thread, about to sleep: within the watch of the last call started, waits for mail
    // without sleeping. The mail's event is posted already, so the loop then goes on at once.
    void watchForAnswer()
    {
        const auto until = m_watchUntil;
        if (m_mail.load(std::memory_order_acquire) || std::chrono::steady_clock::now() >= until)
            return;
        while (!m_mail.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            relax();
    }

    static void relax() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    static QEvent::Type deliverEventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    // Messages leave the inbox one at a time, in the order they came: a handler that runs an
    // event loop of its own gets the messages waiting or queued meanwhile through a new event, and
    // those still come after the ones taken before. A handler may let the bridge, and so the hub,
    // go.
    void deliverInbox()
    {
        const QPointer<PortHub> alive(this);
        bool woken = true;
        while (alive) {
            Message message;
            bool wake = false;
            {
                const std::lock_guard lock(m_inboxMutex);
                // This event's wake is spent: what comes in from now on posts another.
                if (std::exchange(woken, false))
                    m_wakePosted = false;
                if (m_inbox.empty()) {
                    m_mail.store(false, std::memory_order_relaxed);
                    return;
                }
                message = std::move(m_inbox.front());
                m_inbox.pop_front();
                // Messages already waiting would reach a handler's own event loop through no
                // event at all: keep one posted for them (the UI thread posts it to itself).
                wake = !m_inbox.empty() && !std::exchange(m_wakePosted, true);
            }
            if (wake)
                QCoreApplication::postEvent(this, new QEvent(deliverEventType()));
            deliver(message.port, message.bytes);
        }
    }

    void deliver(int64_t port, const QByteArray &bytes)
    {
        auto it = m_ports.find(port);
        if (it == m_ports.end())
            return; // the listener has gone: the message is dropped
        // A persistent handler may close its own port while it runs: it runs from a copy.
        std::function<void(QByteArray)> handler
            = it->second.persistent ? it->second.handler : std::move(it->second.handler);
        if (!it->second.persistent)
            m_ports.erase(it);
        handler(bytes);
    }

    std::unordered_map<int64_t, Entry> m_ports;
    std::mutex m_inboxMutex;
    std::deque<Message> m_inbox; // guarded by m_inboxMutex
    bool m_wakePosted = false;   // guarded by m_inboxMutex
    // Whether the inbox holds mail: set and cleared under m_inboxMutex, read without it.
    std::atomic<bool> m_mail{false};
    std::chrono::steady_clock::time_point m_watchUntil; // UI thread only
};

namespace {

// The library calls this on its own threads with the hub the bridge stored; it stops calling
// before the bridge lets its hub go. Messages still queued when the hub goes are dropped.
bool hostPost(void *context, int64_t port, const uint8_t *data, int32_t len)
{
    auto *hub = static_cast<PortHub *>(context);
    if (!hub || len < 0)
        return false;
    hub->post(port, QByteArray(reinterpret_cast<const char *>(data), len));
    return true;
}

// The bridge attached to the library's one post function, if any.
std::atomic<const DashboardBridge *> g_attached{nullptr};

void *openLibrary(const QString &path, QString &error)
{
#if defined(_WIN32)
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    // The default directories exclude the current one.
    HMODULE h = LoadLibraryExW(wide.c_str(), nullptr,
                               QFileInfo(path).isAbsolute() ? LOAD_WITH_ALTERED_SEARCH_PATH
                                                            : LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!h)
        error
            = QStringLiteral("LoadLibrary failed for %1 (error %2)").arg(path).arg(GetLastError());
    return reinterpret_cast<void *>(h);
#else
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        error = QString::fromLocal8Bit(dlerror());
    return h;
#endif
}

void closeLibrary(void *library)
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

void *findSymbol(void *library, const char *name)
{
#if defined(_WIN32)
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

template<class Fn> void bind(void *library, const char *name, Fn &target)
{
    void *symbol = findSymbol(library, name);
    if (!symbol)
        throw BridgeStateError(QStringLiteral("the native library does not export %1")
                                   .arg(QString::fromLatin1(name))
                                   .toStdString());
    target = reinterpret_cast<Fn>(symbol);
}

const VeltoHostFunction kHostFunctions[] = {
    {"post_object", reinterpret_cast<void *>(&hostPost)},
};
const VeltoHostApi kHostApi{VELTO_HOST_API_MAJOR, 0, 1, kHostFunctions};

} // namespace

QString nativeLibraryFileName()
{
#if defined(_WIN32)
    return QStringLiteral("velto_native_dashboard.dll");
#elif defined(__APPLE__)
    return QStringLiteral("libvelto_native_dashboard.dylib");
#else
    return QStringLiteral("libvelto_native_dashboard.so");
#endif
}

QStringList nativeLibraryCandidates(const BridgeInitOptions &options)
{
    QStringList dirs = options.libraryDirs;
    if (options.searchAppFolder && QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        dirs << appDir << QDir::cleanPath(appDir + QStringLiteral("/../lib"));
    }
    QStringList files;
    for (const QString &dir : dirs) {
        // Relative folders would resolve against the current directory: never used.
        if (!QDir::isAbsolutePath(dir))
            continue;
        files << QDir(dir).filePath(nativeLibraryFileName());
    }
    return files;
}

const platform::Provider<std::shared_ptr<DashboardBridge>> dashboardBridgeProvider
    = platform::Provider<std::shared_ptr<DashboardBridge>>::mustOverride("dashboardBridgeProvider");

DashboardBridge::DashboardBridge() = default;

bool DashboardBridge::anyAttached()
{
    return g_attached.load() != nullptr;
}

DashboardBridge::~DashboardBridge()
{
    if (g_attached.load() == this) {
        // The library stops calling the post function before this returns; only then may the hub
        // go.
        if (m_detach)
            m_detach();
        g_attached.store(nullptr);
    }
    // The hub belongs to the thread that made it; a bridge let go on another one hands it back.
    if (m_hub && m_hub->thread() != QThread::currentThread())
        m_hub.release()->deleteLater();
}

void DashboardBridge::init(const BridgeInitOptions &options)
{
    if (m_exports)
        throw BridgeStateError("the bridge must not be initialised twice");
    if (g_attached.load())
        throw BridgeStateError("another bridge is attached to the native library; it must be "
                               "destroyed before this one is initialised");
    void *library = nullptr;
    QString path;
    QString error;
    for (const QString &candidate : nativeLibraryCandidates(options)) {
        if (!QFileInfo::exists(candidate))
            continue;
        library = openLibrary(candidate, error);
        if (library) {
            path = candidate;
            break;
        }
    }
    if (!library && options.searchSystemPath) {
        // A bare name goes through the system's library path, which holds no relative folder.
        library = openLibrary(nativeLibraryFileName(), error);
        if (library)
            path = nativeLibraryFileName();
    }
    if (!library) {
        if (error.isEmpty())
            error = QStringLiteral("%1 was not found next to the app").arg(nativeLibraryFileName());
        throw BridgeStateError(
            QStringLiteral("could not load the native library: %1").arg(error).toStdString());
    }
    // A refused library is unloaded again, so a retry starts clean.
    struct Unload
    {
        void *lib;
        ~Unload()
        {
            if (lib)
                closeLibrary(lib);
        }
    } unload{library};
    auto exports = std::make_shared<NativeExports>();
    exports->library = library;
    decltype(&bridge_content_hash) contentHash = nullptr;
    bind(library, "bridge_content_hash", contentHash);
    const int32_t libraryHash = contentHash();
    if (libraryHash != kContentHash)
        throw BridgeStateError(
            QStringLiteral(
                "the app and the native library were built from different versions of the "
                "bridge (app content hash %1, library content hash %2); the two sides are "
                "out of sync and need rebuilding")
                .arg(kContentHash)
                .arg(libraryHash)
                .toStdString());
    decltype(&bridge_store_post_object) storePost = nullptr;
    decltype(&bridge_init_host_api) initHostApi = nullptr;
    decltype(&bridge_create_shutdown_callback) createShutdown = nullptr;
    bind(library, "bridge_store_post_object", storePost);
    bind(library, "bridge_init_host_api", initHostApi);
    bind(library, "bridge_create_shutdown_callback", createShutdown);
    bind(library, "bridge_dispatch_sync", exports->dispatchSync);
    bind(library, "bridge_dispatch_async", exports->dispatchAsync);
    bind(library, "bridge_vec_u8_new", exports->vecNew);
    bind(library, "bridge_free_sync_result", exports->freeSyncResult);
    bind(library, "bridge_core_handle_retain", exports->coreRetain);
    bind(library, "bridge_core_handle_release", exports->coreRelease);
    bind(library, "bridge_offline_cache_retain", exports->cacheRetain);
    bind(library, "bridge_offline_cache_release", exports->cacheRelease);

    if (initHostApi(&kHostApi) != 0)
        throw BridgeStateError("the native library refused the host API table");
    // Nothing can fail from here on: the library posts to this bridge's hub until it is detached.
    if (!m_hub)
        m_hub = std::make_unique<PortHub>();
    storePost(&hostPost, m_hub.get());
    m_detach = createShutdown();
    g_attached.store(this);
    unload.lib = nullptr;
    m_loadedPath = path;
    m_exports = std::move(exports);
}

const NativeExports &DashboardBridge::exports() const
{
    if (!m_exports)
        throw BridgeStateError(
            "the bridge has not been initialised; await its initialisation before calling it");
    return *m_exports;
}

namespace {

uint8_t *nativeBufferOf(const NativeExports &x, const QByteArray &args)
{
    if (args.isEmpty())
        return nullptr;
    uint8_t *buf = x.vecNew(static_cast<int32_t>(args.size()));
    if (!buf)
        throw std::bad_alloc();
    std::memcpy(buf, args.constData(), static_cast<std::size_t>(args.size()));
    return buf;
}

} // namespace

namespace detail {

// One call's answer and its waiting task, shared with the port's handler, which may outlive a
// dropped task.
struct Reply
{
    std::optional<QByteArray> slot;
    std::coroutine_handle<> waiter;
};

class ReplyAwaiter
{
public:
    // Plain pointers: the awaiting coroutine owns both, and GCC 12 may destroy a co_await
    // temporary twice, which must not touch a reference count.
    ReplyAwaiter(std::optional<QByteArray> *slot, std::coroutine_handle<> *waiter)
        : m_slot(slot)
        , m_waiter(waiter)
    {}
    // A caller that drops its task must not be resumed by a late reply. Every copy lives until
    // the task resumes or is destroyed, so clearing here never loses a wanted resume.
    ~ReplyAwaiter() { *m_waiter = nullptr; }
    bool await_ready() const noexcept { return m_slot->has_value(); }
    void await_suspend(std::coroutine_handle<> h) { *m_waiter = h; }
    QByteArray await_resume() { return std::move(**m_slot); }

private:
    std::optional<QByteArray> *m_slot;
    std::coroutine_handle<> *m_waiter;
};

} // namespace detail

QByteArray DashboardBridge::callSync(int32_t id, const QByteArray &args)
{
    const NativeExports &x = exports();
    uint8_t *buf = nativeBufferOf(x, args);
    const auto len = static_cast<int32_t>(args.size());
    VeltoSyncResult result = x.dispatchSync(id, buf, len, len);
    QByteArray envelope(reinterpret_cast<const char *>(result.ptr), result.len);
    // Released exactly once, before anything can fail on the copy.
    x.freeSyncResult(&result);
    return envelope;
}

QCoro::Task<QByteArray> DashboardBridge::callAsync(int32_t id, QByteArray args)
{
    auto reply = std::make_shared<detail::Reply>();
    startAsync(id, args, [reply](QByteArray bytes) {
        reply->slot = std::move(bytes);
        if (reply->waiter)
            std::exchange(reply->waiter, nullptr).resume();
    });
    co_return co_await detail::ReplyAwaiter(&reply->slot, &reply->waiter);
}

void DashboardBridge::startAsync(int32_t id, const QByteArray &args,
                                 std::function<void(QByteArray)> onResult)
{
    const NativeExports &x = exports();
    PortHub *hub = m_hub.get();
    const int64_t port = hub->open(std::move(onResult), false);
    uint8_t *buf = nullptr;
    try {
        buf = nativeBufferOf(x, args);
    } catch (...) {
        hub->close(port);
        throw;
    }
    const auto len = static_cast<int32_t>(args.size());
    hub->callStarting();
    x.dispatchAsync(id, port, buf, len, len);
}

int64_t DashboardBridge::openPersistentPort(std::function<void(QByteArray)> onMessage)
{
    exports();
    return m_hub->open(std::move(onMessage), true);
}

void DashboardBridge::closePort(int64_t port)
{
    if (m_hub)
        m_hub->close(port);
}

void DashboardBridge::retainCore(uint64_t id)
{
    exports().coreRetain(id);
}
void DashboardBridge::releaseCore(uint64_t id)
{
    exports().coreRelease(id);
}
void DashboardBridge::retainCache(uint64_t id)
{
    exports().cacheRetain(id);
}
void DashboardBridge::releaseCache(uint64_t id)
{
    exports().cacheRelease(id);
}

ResultReader openEnvelope(const QByteArray &envelope, const ErrorDecoder &throwError)
{
    if (envelope.isEmpty())
        throw BridgeDecodeError("empty bridge result");
    ResultReader reader(envelope.constData() + 1, envelope.size() - 1);
    switch (static_cast<uint8_t>(envelope.at(0))) {
    case 0:
        return reader;
    case 1:
        if (!throwError)
            throw BridgeDecodeError("an error result from a function that cannot fail");
        throwError(reader);
        throw BridgeDecodeError("an error result that did not decode");
    case 3:
        throw BridgePanic(reader.text().toStdString());
    default:
        throw BridgeDecodeError("unknown bridge result tag");
    }
}

} // namespace velto::bridge_client
