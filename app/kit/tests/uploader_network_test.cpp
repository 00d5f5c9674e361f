// The image control's load of an http(s) address, against a loopback server.
#include "kit/foundation/press.h"
#include "kit/uploader.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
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

} // namespace
