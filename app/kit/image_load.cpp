// Loading a picture by its address for the image control and the other pictures of the app:
// fetched off the UI thread, decoded on the pool, one request for an address asked many times.
#include "kit/uploader.h"

#include "platform/data_address.h"
#include "platform/net_fetch/fetch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace velto::kit {

namespace {

// Whether a load was aborted: read on the pool thread before the decode starts, and on the UI
// thread before the answer is delivered. Apart from the call, so that the fetch's completion,
// which the call holds, does not hold the call.
struct LoadAborted
{
    std::atomic<bool> aborted = false;
};

// A load: the fetch of a web address when there is one, then the decode on a pool thread.
class ImageLoadCall final : public platform::net_fetch::FetchCall
{
public:
    explicit ImageLoadCall(std::shared_ptr<LoadAborted> flag)
        : flag(std::move(flag))
    {}
    void abort() override
    {
        flag->aborted = true;
        if (onAbort)
            std::exchange(onAbort, nullptr)();
    }
    std::shared_ptr<LoadAborted> flag;
    std::function<void()> onAbort;
};

// One request for an address however many loads ask for it while it runs (the brand page shows
// the logo in its uploader and on the card): each waiter decodes the bytes at its own size.
struct ImageWaiter
{
    std::shared_ptr<LoadAborted> flag;
    QPointer<QObject> alive;
    QSize cover;
    std::function<void(const QImage &)> done;
};

struct SharedImageFetch
{
    std::shared_ptr<platform::net_fetch::FetchCall> network;
    std::vector<ImageWaiter> waiters;
};

// UI thread only, as every fetch is.
QHash<QString, std::shared_ptr<SharedImageFetch>> &imageFetchesInFlight()
{
    static QHash<QString, std::shared_ptr<SharedImageFetch>> running;
    return running;
}

// The bytes of a "data:" address of an image type (base64 or percent-encoded), or none when it
// is not one or they would pass the upload cap.
std::optional<QByteArray> dataAddressImageBytes(const QString &address)
{
    // Base64 grows a payload by a third, percent-encoding by up to three times: an address
    // longer than that cannot fit the cap once decoded, and is not decoded at all.
    if (address.size() > 3 * DashImageUploader::kMaxBytes + 1024)
        return std::nullopt;
    std::optional<platform::DataAddress> data = platform::parseDataAddress(address);
    if (!data || !data->mimeType.trimmed().startsWith(QLatin1String("image/"), Qt::CaseInsensitive)
        || data->bytes.size() > DashImageUploader::kMaxBytes)
        return std::nullopt;
    return std::move(data->bytes);
}

// Runs `decode` on a pool thread and hands its picture to `done` on the UI thread, unless the load
// was aborted or its guard has gone meanwhile. A megabytes-large picture, once per tile of a grid:
// never decoded on the UI thread. `done` always goes back to the UI thread, even unused: what it
// holds (the caller's hold on this load, with its network request) is let go there.
void decodeOnPool(QObject *context, std::shared_ptr<LoadAborted> flag, QPointer<QObject> alive,
                  std::function<DashDecodedImage()> decode, QString shown,
                  std::function<void(const QImage &)> done)
{
    // The application waits for the global pool before it goes, so the context outlives it.
    QThreadPool::globalInstance()->start([context, flag = std::move(flag), alive = std::move(alive),
                                          decode = std::move(decode), shown = std::move(shown),
                                          done = std::move(done)]() mutable {
        DashDecodedImage decoded;
        if (!flag->aborted)
            decoded = decode();
        QMetaObject::invokeMethod(
            context,
            [flag = std::move(flag), alive = std::move(alive), decoded = std::move(decoded),
             shown = std::move(shown), done = std::move(done)] {
                if (flag->aborted || !alive)
                    return;
                if (decoded.image.isNull())
                    qInfo().noquote() << "Image not shown:" << shown << "-" << decoded.error;
                done(decoded.image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

DashDecodedImage dashDecodeImage(const QByteArray &bytes, QSize cover)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // For a format that declares no size before it is read, the allocation is the bound.
    reader.setAllocationLimit(int((kDashMaxImagePixels * 4 + (1 << 20) - 1) >> 20));
    const QSize declared = reader.size();
    if (declared.isValid()
        && (declared.width() > kDashMaxImageSide || declared.height() > kDashMaxImageSide
            || qint64(declared.width()) * declared.height() > kDashMaxImagePixels)) {
        return {QImage(), QStringLiteral("the picture declares %1 x %2 pixels, more than the %3 "
                                         "(at most %4 on a side) a picture may have")
                              .arg(declared.width())
                              .arg(declared.height())
                              .arg(kDashMaxImagePixels)
                              .arg(kDashMaxImageSide)};
    }
    const auto coverOf = [&](QSize size) {
        const QSize scaled = size.scaled(cover, Qt::KeepAspectRatioByExpanding);
        return scaled.width() < size.width() && scaled.height() < size.height() ? scaled : size;
    };
    if (!cover.isEmpty() && declared.isValid() && coverOf(declared) != declared)
        reader.setScaledSize(coverOf(declared));
    QImage image;
    if (!reader.read(&image))
        return {QImage(), QStringLiteral("it does not decode: %1").arg(reader.errorString())};
    // A reader that ignores the scaled size, or a size declared only once read.
    if (!cover.isEmpty() && coverOf(image.size()) != image.size())
        image
            = image.scaled(coverOf(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(image), QString()};
}

QSize dashDevicePixels(const QWidget &widget, QSize logical)
{
    return (QSizeF(logical) * widget.devicePixelRatioF()).toSize();
}

std::shared_ptr<platform::net_fetch::FetchCall>
dashLoadImage(const QString &url, QObject *guard, std::function<void(const QImage &)> done,
              QSize cover)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    const QString shown
        = parsed.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web || scheme == QLatin1String("data")) {
        // Its answer is posted to the application: without one it would never come.
        QObject *context = QCoreApplication::instance();
        if (!context) {
            done(QImage());
            return nullptr;
        }
        auto flag = std::make_shared<LoadAborted>();
        auto call = std::make_shared<ImageLoadCall>(flag);
        QPointer<QObject> alive(guard);
        if (!web) {
            // The picture travels in the address itself, within the cap of a fetched one: up to
            // megabytes of text, parsed on the pool thread too.
            decodeOnPool(
                context, std::move(flag), std::move(alive),
                [address = url, cover] {
                    std::optional<QByteArray> bytes = dataAddressImageBytes(address);
                    if (!bytes)
                        return DashDecodedImage{
                            QImage(), QStringLiteral("not an image's data address within the cap")};
                    return dashDecodeImage(*bytes, cover);
                },
                QStringLiteral("a data address"), std::move(done));
            return call;
        }
        auto &running = imageFetchesInFlight();
        std::shared_ptr<SharedImageFetch> shared = running.value(url);
        if (!shared) {
            shared = std::make_shared<SharedImageFetch>();
            running.insert(url, shared);
            platform::net_fetch::FetchRequest request;
            request.url = parsed;
            request.maxBytes = DashImageUploader::kMaxBytes;
            request.transferTimeoutMs = 8000;
            request.deadlineMs = 30000;
            std::weak_ptr<SharedImageFetch> weak = shared;
            shared->network = platform::net_fetch::fetch(
                request, [context, weak, url, shown](platform::net_fetch::FetchResult result) {
                    const std::shared_ptr<SharedImageFetch> ended = weak.lock();
                    if (!ended)
                        return;
                    auto &table = imageFetchesInFlight();
                    if (table.value(url) == ended)
                        table.remove(url);
                    if (!result.ok)
                        qInfo().noquote() << "Image not loaded:" << shown << "-" << result.error;
                    for (ImageWaiter &waiter : ended->waiters) {
                        if (waiter.flag->aborted || !waiter.alive)
                            continue;
                        if (!result.ok) {
                            waiter.done(QImage());
                            continue;
                        }
                        decodeOnPool(
                            context, waiter.flag, waiter.alive,
                            [body = result.body, cover = waiter.cover] {
                                return dashDecodeImage(body, cover);
                            },
                            shown, std::move(waiter.done));
                    }
                });
        }
        shared->waiters.push_back(ImageWaiter{flag, alive, cover, std::move(done)});
        // The request goes when the last load that waits on it is aborted.
        call->onAbort = [url, weak = std::weak_ptr<SharedImageFetch>(shared)] {
            const std::shared_ptr<SharedImageFetch> fetch = weak.lock();
            if (!fetch)
                return;
            const bool waited = std::any_of(fetch->waiters.begin(), fetch->waiters.end(),
                                            [](const ImageWaiter &w) { return !w.flag->aborted; });
            if (waited)
                return;
            auto &table = imageFetchesInFlight();
            if (table.value(url) == fetch)
                table.remove(url);
            if (fetch->network)
                fetch->network->abort();
        };
        return call;
    }
    // The address comes from the service: a path or a file address must never make us read a
    // file of this machine, nor any other kind of address reach past the web.
    qInfo().noquote() << "Image address not loaded, only http, https and data are:" << shown;
    done(QImage());
    return nullptr;
}

} // namespace velto::kit
