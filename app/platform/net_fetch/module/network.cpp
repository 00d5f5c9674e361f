// The network module: the one place that links Qt Network. Loaded on the first fetch (see
// fetch.h); everything here runs on the thread that loaded it, the UI thread.

#include "platform/net_fetch/fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

using velto::platform::net_fetch::FetchCall;
using velto::platform::net_fetch::FetchDone;
using velto::platform::net_fetch::Fetcher;
using velto::platform::net_fetch::FetchRequest;
using velto::platform::net_fetch::FetchResult;

// Shared by the caller and the completion handler, so a caller that drops its copy does not end
// the request.
class NetworkCall final : public FetchCall
{
public:
    void abort() override
    {
        if (settled)
            return;
        settled = true;
        // Emits finished at once; the completion sees the call settled and stays silent.
        if (reply)
            reply->abort();
    }

    // Null for a refused scheme, and again once the finished reply has deleted itself while the
    // caller still holds the call.
    QPointer<QNetworkReply> reply;
    // Set by whichever comes first, the abort or the answer; the other then does nothing, so
    // `done` runs at most once.
    bool settled = false;
};

class NetworkFetcher final : public Fetcher
{
public:
    std::shared_ptr<FetchCall> get(const FetchRequest &request, FetchDone done) override
    {
        auto call = std::make_shared<NetworkCall>();
        const QString scheme = request.url.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            // file:, qrc: and data: are Qt Network's too, but never a fetch of ours.
            FetchResult result;
            result.finalUrl = request.url;
            result.error = QStringLiteral("Only http and https are fetched: %1")
                               .arg(request.url.toDisplayString());
            // Queued, so that `done` cannot run before get() returns.
            QMetaObject::invokeMethod(
                manager(),
                [call, result = std::move(result), done = std::move(done)]() mutable {
                    if (!call->settled) {
                        call->settled = true;
                        done(std::move(result));
                    }
                },
                Qt::QueuedConnection);
            return call;
        }
        QNetworkRequest networkRequest(request.url);
        // A redirect from http to https is followed; one from https to http ends the request with
        // an error.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::NoLessSafeRedirectPolicy);
        if (request.transferTimeoutMs > 0)
            networkRequest.setTransferTimeout(request.transferTimeoutMs);
        QNetworkReply *reply = manager()->get(networkRequest);
        call->reply = reply;
        if (request.deadlineMs > 0) {
            // A child of the reply, so it cannot outlive what it aborts. Arriving data does not
            // restart it, unlike the transfer timeout.
            auto *deadline = new QTimer(reply);
            deadline->setSingleShot(true);
            // Aborts the reply and not the call: `settled` stays false, so `done` still gets a
            // failed result.
            QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
            deadline->start(request.deadlineMs);
        }
        const qint64 cap = request.maxBytes;
        if (cap >= 0) {
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [reply, cap](qint64 received, qint64 total) {
                                 // `total` is -1 when no length was announced, and then only
                                 // `received` can pass the cap. With a cap of 100000, an announced
                                 // 200000 aborts without waiting for the body.
                                 if (received > cap || total > cap)
                                     reply->abort();
                             });
        }
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [reply, call, cap, done = std::move(done)] {
                // Comes before the settled check so that an aborted reply is freed too, and is
                // deferred because the reply is still emitting this signal.
                reply->deleteLater();
                if (call->settled)
                    return;
                call->settled = true;
                FetchResult result;
                result.ok = reply->error() == QNetworkReply::NoError;
                // An attribute that is not set converts to 0, the status for "none arrived".
                result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                result.finalUrl = reply->url();
                if (reply->isOpen())
                    result.body = reply->readAll();
                if (!result.ok)
                    result.error = reply->errorString();
                if (result.ok && cap >= 0 && result.body.size() > cap) {
                    // The whole body came at once, before the cap could stop it.
                    result.ok = false;
                    result.body.clear();
                    result.error = QStringLiteral("More than %1 bytes").arg(cap);
                }
                done(std::move(result));
            });
        return call;
    }

private:
    QNetworkAccessManager *manager()
    {
        // Owned by the application and destroyed with it; the QPointer then reads null, while this
        // fetcher is a static that lives on.
        if (!m_manager)
            m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        return m_manager;
    }

    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace

extern "C" __attribute__((visibility("default"))) Fetcher *
velto_net_fetch_create(int interfaceVersion)
{
    if (interfaceVersion != velto::platform::net_fetch::kFetchInterfaceVersion)
        return nullptr;
    // Stays owned by the module: the caller borrows the pointer and must not delete it.
    static NetworkFetcher fetcher;
    return &fetcher;
}
