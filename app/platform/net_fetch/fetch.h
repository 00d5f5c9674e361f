#pragma once
// GET requests for the few places that fetch a URL themselves (an image to show, a logo for an
// export), and the bounded read of a file the user picked. Qt Network lives in a module of our own,
// loaded from the program's folder on the first fetch, so start-up never pays for it. Used on the
// UI thread only; a result arrives later on it.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velto::platform::net_fetch {

struct FetchRequest
{
    QUrl url;
    // More bytes than this, received or announced, abort the request; below zero: no cap.
    qint64 maxBytes = -1;
    // No data for this long aborts the request; zero: never.
    int transferTimeoutMs = 0;
    // The whole request, redirects included, ends after this long; zero: no limit.
    int deadlineMs = 0;
};

struct FetchResult
{
    // Finished without a network, protocol or HTTP error (an aborted request is not ok).
    bool ok = false;
    // The HTTP status, 0 when none arrived.
    int status = 0;
    // Where the request ended after redirects.
    QUrl finalUrl;
    QByteArray body;
    // What went wrong, for the log.
    QString error;
};

// A running request. Aborting it means its completion never runs; dropping it aborts nothing.
class FetchCall
{
public:
    virtual ~FetchCall() = default;
    virtual void abort() = 0;
};

using FetchDone = std::function<void(FetchResult)>;

// What the module implements. Only http and https are fetched; a redirect is followed only when it
// is no less safe (never from https to http). `done` runs once, never before get() returns.
class Fetcher
{
public:
    virtual ~Fetcher() = default;
    virtual std::shared_ptr<FetchCall> get(const FetchRequest &request, FetchDone done) = 0;
};

// The module's one export: answers its fetcher, or null when built against another interface.
inline constexpr int kFetchInterfaceVersion = 1;
inline constexpr char kFetchFactorySymbol[] = "velto_net_fetch_create";
using FetchFactory = Fetcher *(*)(int interfaceVersion);

// The module's file name in the program's folder.
[[nodiscard]] QString moduleFileName();

// Loads the module on first use. Null, with the reason in `error`, when it is missing or not ours.
[[nodiscard]] Fetcher *fetcher(QString *error = nullptr);

// Starts a GET; when the module cannot be loaded, `done` gets a failed result saying why.
std::shared_ptr<FetchCall> fetch(const FetchRequest &request, FetchDone done);

// fetch() as a task.
QCoro::Task<FetchResult> fetchTask(FetchRequest request);

// Reads a local file the user chose (the request's url is a file address) on a pool thread, so a
// slow disk never holds the UI thread; `done` runs later on the UI thread, unless aborted. Bounded
// like a fetch: a file of more than maxBytes is not ok, and its body holds only the first
// maxBytes + 1 bytes read. Anything but a regular file (a pipe, a device, a folder) is refused
// unread. The timeouts are not used. Never for an address from the service. Needs a running
// application, which the answer is posted to.
std::shared_ptr<FetchCall> readLocalFile(const FetchRequest &request, FetchDone done);

// readLocalFile() as a task.
QCoro::Task<FetchResult> readLocalFileTask(FetchRequest request);

} // namespace velto::platform::net_fetch
