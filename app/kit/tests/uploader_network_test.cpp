// The image control's load of an http(s) address, against a loopback server.
#include "kit/foundation/press.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"
#include "platform/testing/held_pool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace velto::kit;

namespace {

std::string pngOf(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

QByteArray encoded(QSize size, const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    if (pixels == QImage::Format_Mono)
        image.fill(0);
    else
        image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The image view alone, without the hover overlay's buttons over it.
QColor centreOf(DashImageUploader *uploader)
{
    QWidget *box = uploader->emptyBox()->parentWidget();
    QWidget *view = nullptr;
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != uploader->emptyBox()
            && child->objectName() != QLatin1String("dashUploaderOverlay"))
            view = child;
    }
    return view ? view->grab().toImage().pixelColor(view->rect().center()) : QColor();
}

// An address set again while the previous one still loads: the earlier answer, arriving later,
// must not replace the image of the current address.
TEST(UploaderNetwork, ShowsTheFetchedImageAndDropsTheReplacedLoad)
{
    const std::string red = pngOf(Qt::red);
    const std::string blue = pngOf(Qt::blue);
    httplib::Server server;
    server.Get("/slow-red.png", [&](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content(red, "image/png");
    });
    server.Get("/blue.png", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(blue, "image/png");
    });
    // One request per connection, so stopping never waits out a kept-alive one.
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    QWidget window;
    auto *uploader = new DashImageUploader(&window);
    window.show();
    uploader->setImageUrl(base + "/slow-red.png");
    uploader->setImageUrl(base + "/blue.png");
    EXPECT_TRUE(QTest::qWaitFor([&] { return centreOf(uploader) == QColor(Qt::blue); }, 10000))
        << centreOf(uploader).name().toStdString();
    // Past the moment the replaced address would have answered.
    QTest::qWait(800);
    EXPECT_EQ(centreOf(uploader), QColor(Qt::blue));

    server.stop();
    listener.join();
}

// A fetched picture is decoded on the pool: with the pool held, its answer waits however long the
// fetch has been done. A load whose guard went, or that was aborted, while its bytes waited never
// answers; the one left alone comes scaled to its box.
TEST(UploaderNetwork, DecodesOnThePoolAndDropsAnswersNobodyWaitsFor)
{
    const std::string red = pngOf(Qt::red);
    httplib::Server server;
    std::atomic<int> answered = 0;
    server.Get("/red.png", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(red, "image/png");
        ++answered;
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const QString address = QStringLiteral("http://127.0.0.1:%1/red.png").arg(port);
    {
        velto::platform::testing::HeldPool pool;
        QObject keeper;
        auto guard = std::make_unique<QObject>();
        int kept = 0;
        int dropped = 0;
        QImage shown;
        auto keptLoad = dashLoadImage(
            address, &keeper,
            [&](const QImage &image) {
                ++kept;
                shown = image;
            },
            QSize(4, 4));
        auto orphaned = dashLoadImage(address, guard.get(), [&](const QImage &) { ++dropped; });
        auto aborted = dashLoadImage(address, &keeper, [&](const QImage &) { ++dropped; });
        // The three loads of one address share one request.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 10000));
        // Time for the answers to reach the UI thread, which must not decode them.
        QTest::qWait(500);
        EXPECT_EQ(kept, 0);
        guard.reset();
        aborted->abort();
        pool.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kept > 0; }, 10000));
        QTest::qWait(200);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(dropped, 0);
        EXPECT_EQ(shown.size(), QSize(4, 4));
        EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
        EXPECT_EQ(answered, 1);
    }
    server.stop();
    listener.join();
}

// The brand page shows one logo in its uploader and on the card: one request while it runs, each
// picture at its own size; the uploader's abort leaves the card's load; a later view asks again.
TEST(UploaderNetwork, OneAddressShownTwiceIsFetchedOnce)
{
    const std::string red = pngOf(Qt::red);
    httplib::Server server;
    std::atomic<int> answered = 0;
    server.Get("/logo.png", [&](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content(red, "image/png");
        ++answered;
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const QString address = QStringLiteral("http://127.0.0.1:%1/logo.png").arg(port);
    {
        QWidget window;
        auto *uploader = new DashImageUploader(&window);
        window.show();
        uploader->setImageUrl(address);
        QImage card;
        auto load = dashLoadImage(
            address, &window, [&](const QImage &image) { card = image; }, QSize(2, 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card.isNull(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return centreOf(uploader) == QColor(Qt::red); }, 10000));
        EXPECT_EQ(card.size(), QSize(2, 2));
        EXPECT_EQ(answered, 1);

        QImage second;
        auto dropped = dashLoadImage(address, &window, [](const QImage &) {});
        auto kept = dashLoadImage(address, &window, [&](const QImage &image) { second = image; });
        dropped->abort();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !second.isNull(); }, 10000));
        EXPECT_EQ(answered, 2);
    }
    server.stop();
    listener.join();
}

// An address whose answer is larger than an upload may be is not shown, even when its first
// bytes are a whole image.
TEST(UploaderNetwork, LeavesAnOversizedAnswerUnshown)
{
    std::string padded = pngOf(Qt::red);
    padded.resize(static_cast<std::size_t>(DashImageUploader::kMaxBytes) + 1024, '\0');
    httplib::Server server;
    int answered = 0;
    server.Get("/big.png", [&](const httplib::Request &, httplib::Response &res) {
        ++answered;
        res.set_content(padded, "image/png");
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    QWidget window;
    auto *uploader = new DashImageUploader(&window);
    window.show();
    uploader->setImageUrl(QStringLiteral("http://127.0.0.1:%1/big.png").arg(port));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered > 0; }, 10000));
    QTest::qWait(500);
    EXPECT_NE(centreOf(uploader), QColor(Qt::red));

    server.stop();
    listener.join();
}

// A stored picture's address comes from the service: one that names a file of this machine, by
// path or as a file address, must not make the control read it, however it is spelt.
TEST(UploaderAddress, OnlyWebAndDataAddressesGiveAPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string red = pngOf(Qt::red);
    QFile onDisk(folder.filePath(QStringLiteral("red.png")));
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.write(red.data(), qint64(red.size()));
    onDisk.close();
    const QString path = onDisk.fileName();
    // A relative address would be read from the working folder.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QByteArray base64 = QByteArray::fromStdString(red).toBase64();
    const QString oversized
        = QStringLiteral("data:image/png;base64,")
          + QString::fromLatin1(QByteArray(DashImageUploader::kMaxBytes + 3, 'x').toBase64());
    const auto dataWithParameter = [&](qsizetype length) {
        return QStringLiteral("data:image/png;x=") + QString(length, QLatin1Char('a'))
               + QStringLiteral(";base64,") + QString::fromLatin1(base64);
    };
    struct Case
    {
        const char *name;
        QString address;
        bool picture;
    };
    const Case cases[] = {
        {"absolute path", path, false},
        {"file address", QUrl::fromLocalFile(path).toString(), false},
        {"file address in capitals", QUrl::fromLocalFile(path).toString().replace(0, 4, "FILE"),
         false},
        {"relative path", QStringLiteral("red.png"), false},
        {"path below the working folder", QStringLiteral("./red.png"), false},
        {"resource", QStringLiteral("qrc:/velto/assets/brand/wordmark_primary.svg"), false},
        {"data address", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(base64),
         true},
        {"data address of another type",
         QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(base64), false},
        {"data address that does not decode", QStringLiteral("data:image/png;base64,%%%"), false},
        {"data address past the cap", oversized, false},
        // Parameters lengthen an address without growing its picture: one too long to hold a
        // picture within the cap is refused before it is parsed, whatever it carries.
        {"data address with a parameter", dataWithParameter(64), true},
        {"data address longer than any picture within the cap",
         dataWithParameter(3 * DashImageUploader::kMaxBytes + 1024), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject guard;
        int answers = 0;
        QImage shown;
        auto call = dashLoadImage(c.address, &guard, [&](const QImage &image) {
            ++answers;
            shown = image;
        });
        // None of these goes to the network. A data address is decoded off the UI thread, so
        // its answer comes later; any other answers at once, with nothing read.
        if (c.address.startsWith(QLatin1String("data:"))) {
            EXPECT_NE(call, nullptr);
            EXPECT_EQ(answers, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
        } else {
            EXPECT_EQ(call, nullptr);
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(!shown.isNull(), c.picture);
        if (c.picture) {
            EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
        }
    }
    QDir::setCurrent(working);

    // The control shows the failed load's glyph for a file address, never the file.
    QWidget window;
    auto *uploader = new DashImageUploader(&window);
    window.show();
    uploader->setImageUrl(QUrl::fromLocalFile(path).toString());
    QTest::qWait(50);
    EXPECT_TRUE(uploader->hasImage());
    EXPECT_NE(centreOf(uploader), QColor(Qt::red));
}

// A data address's decode dropped before it answers, by an abort or with its guard gone, never
// answers; one left alone does.
TEST(UploaderAddress, DroppedDataDecodeNeverAnswers)
{
    const QString address
        = QStringLiteral("data:image/png;base64,")
          + QString::fromLatin1(QByteArray::fromStdString(pngOf(Qt::red)).toBase64());
    QObject keeper;
    int dropped = 0;
    bool kept = false;
    auto aborted = dashLoadImage(address, &keeper, [&](const QImage &) { ++dropped; });
    ASSERT_NE(aborted, nullptr);
    aborted->abort();
    auto guard = std::make_unique<QObject>();
    auto orphaned = dashLoadImage(address, guard.get(), [&](const QImage &) { ++dropped; });
    guard.reset();
    auto other
        = dashLoadImage(address, &keeper, [&](const QImage &image) { kept = !image.isNull(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(dropped, 0);
}

// A picture comes scaled down to cover the box it is drawn in, whichever reader decodes it, and
// never scaled up; one that declares more pixels than the caps allow is refused with the reason.
TEST(UploaderDecode, ScalesDownToCoverItsBoxAndRefusesPicturesPastTheCaps)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QSize cover;
        // Empty: refused.
        QSize expected;
        const char *reason;
    };
    const QByteArray wide = encoded({800, 600}, "PNG");
    const Case cases[] = {
        {"no box", wide, {}, {800, 600}, ""},
        {"wide", wide, {44, 44}, {58, 44}, ""},
        {"tall", encoded({300, 900}, "PNG"), {44, 44}, {44, 132}, ""},
        {"smaller than the box", encoded({20, 30}, "PNG"), {44, 44}, {20, 30}, ""},
        {"one side within the box", encoded({200, 30}, "PNG"), {44, 44}, {200, 30}, ""},
        {"jpeg, scaled as it is read", encoded({1600, 1200}, "JPG"), {100, 100}, {133, 100}, ""},
        // Kilobytes each, hundreds of megabytes once drawn.
        {"past the pixel cap",
         encoded({8000, 7000}, "PNG", QImage::Format_Mono),
         {44, 44},
         {},
         "8000 x 7000"},
        {"past the side cap", encoded({20000, 8}, "PNG", QImage::Format_Mono), {}, {}, "20000 x 8"},
        {"not a picture", QByteArray("just text"), {}, {}, "does not decode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DashDecodedImage decoded = dashDecodeImage(c.bytes, c.cover);
        EXPECT_TRUE(decoded.error.contains(QLatin1String(c.reason))) << decoded.error.toStdString();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(decoded.image.isNull());
            EXPECT_FALSE(decoded.error.isEmpty());
        } else {
            EXPECT_EQ(decoded.image.size(), c.expected);
            EXPECT_TRUE(decoded.error.isEmpty());
            const QColor centre = decoded.image.pixelColor(decoded.image.rect().center());
            EXPECT_GT(centre.red(), 240);
            EXPECT_LT(centre.green(), 15);
        }
    }
}

} // namespace
