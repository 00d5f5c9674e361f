#include "bridge_client/preload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>

#include <mutex>
#include <optional>
#include <thread>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace velto::bridge_client {

namespace {

struct Preload
{
    std::mutex mutex;
    std::optional<QFuture<void>> started;
    void *handle = nullptr;
};

Preload &preload()
{
    static Preload state;
    return state;
}

} // namespace

QFuture<void> preloadNativeLibrary(const BridgeInitOptions &options)
{
    Preload &state = preload();
    std::lock_guard guard(state.mutex);
    if (state.started)
        return *state.started;
#if defined(_WIN32)
    (void)options;
    QPromise<void> done;
    done.start();
    done.finish();
    state.started = done.future();
#else
    // The order the bridge's initialisation tries, so the file it will take is the one loaded.
    QStringList files;
    for (const QString &candidate : nativeLibraryCandidates(options))
        if (QFileInfo::exists(candidate))
            files << candidate;
    if (options.searchSystemPath)
        files << nativeLibraryFileName();
    // A thread's first regular-expression match registers a thread-local destructor, which takes
    // the loader's lock; the load below holds that lock for tens of milliseconds. The calling
    // thread (the UI thread, which matches patterns while it builds the first window) registers
    // it now instead of waiting for the load then.
    (void)QRegularExpression(QStringLiteral("a")).match(QStringLiteral("a")).hasMatch();
    QPromise<void> promise;
    state.started = promise.future();
    promise.start();
    std::thread([files, promise = std::move(promise)]() mutable {
        for (const QString &file : files) {
            if (void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL)) {
                Preload &loaded = preload();
                std::lock_guard hold(loaded.mutex);
                loaded.handle = handle;
                break;
            }
        }
        promise.finish();
    }).detach();
#endif
    return *state.started;
}

void releaseNativePreload()
{
    Preload &state = preload();
    std::lock_guard guard(state.mutex);
    if (state.started && !state.started->isFinished())
        return; // still loading: its hold stays until the next release
#if !defined(_WIN32)
    if (state.handle)
        dlclose(state.handle);
#endif
    state.handle = nullptr;
    state.started.reset();
}

} // namespace velto::bridge_client
