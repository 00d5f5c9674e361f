// The host runtime of the bridge: loads the native library from the app's own folder (never
// the current directory), checks that both sides come from one build, owns the reply ports and
// hands the library its post function with those ports as the context, and makes synchronous
// and asynchronous calls. Replies that arrive on native threads reach app code only on the UI
// thread. Boot owns the one bridge and hands it out through dashboardBridgeProvider.
#pragma once

#include "bridge/velto_bridge.h"
#include "bridge_client/bridge_wire.h"

#include "platform/provider.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velto::bridge_client {

// The bridge's build identity: the bit pattern 0xECCA0269.
inline constexpr int32_t kContentHash = VELTO_BRIDGE_CONTENT_HASH;

// Initialisation refused, or a call before initialisation.
class BridgeStateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A failure inside the native function that is not an error result.
class BridgePanic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct BridgeInitOptions
{
    // Folders searched first, in order; the app's own folder and its ../lib follow.
    QStringList libraryDirs;
    // Tests turn these off to find the library nowhere but in libraryDirs.
    bool searchAppFolder = true;
    bool searchSystemPath = true;
};

// The platform's file name of the native library.
QString nativeLibraryFileName();

// The folders, in order, where the library is looked for before the system's library path.
QStringList nativeLibraryCandidates(const BridgeInitOptions &options);

struct NativeExports;
class PortHub;

// The library keeps one post function for the process, so one bridge at a time is attached to
// it: a second one refuses to initialise until the first is destroyed. Destroying the bridge
// detaches it; replies still on their way are dropped.
class DashboardBridge
{
public:
    DashboardBridge();
    ~DashboardBridge();

    // Loads and checks the library and stores the post function with this bridge's ports as its
    // context. Throws BridgeStateError.
    void init(const BridgeInitOptions &options = {});
    [[nodiscard]] bool isInitialized() const { return m_exports != nullptr; }
    [[nodiscard]] QString loadedPath() const { return m_loadedPath; }
    // Whether some bridge holds the library: only one may at a time, and the one an app let go
    // is released by whichever thread dropped it last.
    [[nodiscard]] static bool anyAttached();

    // One synchronous call: the result envelope (tag included). Throws before init.
    QByteArray callSync(int32_t id, const QByteArray &args);
    // One asynchronous call: the result envelope posted to a fresh reply port.
    QCoro::Task<QByteArray> callAsync(int32_t id, QByteArray args);
    // A port whose every message goes to onMessage (on the UI thread) until it is closed.
    int64_t openPersistentPort(std::function<void(QByteArray)> onMessage);
    void closePort(int64_t port);
    // Starts an asynchronous call whose result is handed to onResult (UI thread).
    void startAsync(int32_t id, const QByteArray &args, std::function<void(QByteArray)> onResult);

    void retainCore(uint64_t id);
    void releaseCore(uint64_t id);
    void retainCache(uint64_t id);
    void releaseCache(uint64_t id);

    DashboardBridge(const DashboardBridge &) = delete;
    DashboardBridge &operator=(const DashboardBridge &) = delete;

private:
    const NativeExports &exports() const;

    std::shared_ptr<NativeExports> m_exports;
    QString m_loadedPath;
    std::unique_ptr<PortHub> m_hub;
    VeltoShutdownFn m_detach = nullptr;
};

// The bridge boot initialised; reading it before start-up has overridden it is an error.
extern const platform::Provider<std::shared_ptr<DashboardBridge>> dashboardBridgeProvider;

// Decodes an envelope: the success payload's reader, or throws the error (through
// throwError) or a BridgePanic. The reader borrows envelope's bytes.
using ErrorDecoder = std::function<void(ResultReader &)>;
ResultReader openEnvelope(const QByteArray &envelope, const ErrorDecoder &throwError);

// Decodes a whole success payload with read, which must use every byte.
template<class F> auto decodeResult(const QByteArray &envelope, const ErrorDecoder &onError, F read)
{
    ResultReader r = openEnvelope(envelope, onError);
    if constexpr (std::is_void_v<decltype(read(r))>) {
        read(r);
        r.expectEnd();
    } else {
        auto value = read(r);
        r.expectEnd();
        return value;
    }
}

} // namespace velto::bridge_client
