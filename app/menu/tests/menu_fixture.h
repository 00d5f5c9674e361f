// The menu area's test fixture: the catalogue strings, a window the page lives in, the toasts and
// the top overlay of that window, and small JSON builders of the service's answers.
#pragma once

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "api/transport.h"
#include "mock/server.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/widgets/providers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velto::menu::testing {

// The demo service behind a transport that counts the reads of each path and fails those of the
// path `down` names with its status, as the service's refusal would.
struct FailingReads : api::ApiTransport
{
    explicit FailingReads(std::shared_ptr<mock::MockServer> server)
        : server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        if (request.method == QLatin1String("GET")) {
            // A read is noted before the refusal is decided, so failed reads are counted as well
            // as answered ones. Repeats are kept: three reads of one path leave three entries, and
            // reads.count(path) gives 3.
            reads << request.path;
            if (downStatus && request.path == downPath)
                throw api::ApiException(downStatus, std::nullopt, QStringLiteral("down"));
        }
        // Requests other than GET come straight here, neither noted nor refused, even when their
        // path equals downPath.
        return server->send(std::move(request));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        // Streams are passed on without being noted or refused, whatever downStatus says.
        return server->stream(std::move(request));
    }
    std::shared_ptr<mock::MockServer> server;
    QStringList reads;
    QString downPath;
    // Zero refuses nothing. A refusal needs a non-zero status here and a downPath equal to the
    // request's path, character for character.
    int downStatus = 0;
};

// A harness built on this sets its scope and transport handler first, then calls open, and only
// then makes its page and hands it to show, because the page is made from the container.
struct MenuFixture : pages::testing::AreaFixture
{
    // The window belongs to this struct and the container is inherited, so on teardown the window
    // and the page in it go before the container they read from.
    QMainWindow window;

    explicit MenuFixture(std::optional<QList<QString>> caps
                         = QList<QString>{QStringLiteral("menu.items.read"),
                                          QStringLiteral("menu.items.edit")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("menu")))
    {
        // An empty list and nullopt are different values here: a test passing an empty list grants
        // no capability by name, and one passing nothing gets the read and edit pair.
        capabilities = std::move(caps);
    }
    void open(const QString &language = QStringLiteral("en"),
              std::vector<platform::Override> extra = {})
    {
        start(language, std::move(extra));
        // Arabic alone turns the window right to left; any other language code lays it out left to
        // right.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    void show(QWidget *page)
    {
        // The window takes ownership of the page, so callers pass a plain pointer and do not
        // delete it. Showing a second page disposes of the first.
        window.setCentralWidget(page);
        window.show();
        pages::testing::settle();
    }
    [[nodiscard]] std::vector<std::pair<kit::DashToastKind, QString>> toasts()
    {
        std::vector<std::pair<kit::DashToastKind, QString>> out;
        // A window may have no toast layer at this point; the pointer is then null and the answer
        // is an empty list.
        if (kit::DashToastLayer *layer = kit::DashToastLayer::of(&window, false)) {
            for (const auto &entry : layer->entries())
                out.emplace_back(entry->kind, entry->title);
        }
        return out;
    }
    [[nodiscard]] int toastsOf(kit::DashToastKind kind)
    {
        int count = 0;
        // Counts the entries the layer holds at the time of the call, so a test asks after it has
        // settled and before a toast could go away.
        for (const auto &toast : toasts())
            count += toast.first == kind ? 1 : 0;
        return count;
    }
    // The surface of the top overlay, none when no overlay is open.
    [[nodiscard]] QWidget *topSurface()
    {
        kit::DashOverlayEntry *top = kit::DashOverlayLayer::of(&window)->top();
        return top ? top->surface() : nullptr;
    }
};

// A group as the service lists it.
inline std::string groupJson(const std::string &id, const std::string &name, int sort,
                             const std::string &legacyType = "extras",
                             const std::string &arName = {}, int options = 2, bool active = true)
{
    // Options are numbered from zero: id "g" with two options gives g-o0 and g-o1, named "Option
    // 0" and "Option 1", both active and free. With options at 0 the list is "[]". Strings are
    // pasted in unescaped, so ids and names must hold no quotes or backslashes.
    std::string optionList = "[";
    for (int i = 0; i < options; ++i) {
        optionList += std::string(i ? "," : "") + R"({"id":")" + id + "-o" + std::to_string(i)
                      + R"(","name_translations":{},"name":"Option )" + std::to_string(i)
                      + R"(","price":0,"is_active":true,"is_default":false,"sort":)"
                      + std::to_string(i) + R"(,"group_id":")" + id + R"("})";
    }
    optionList += "]";
    // An empty legacy type is written as a JSON null rather than an empty string, and an empty
    // Arabic name leaves the translations an empty object.
    const std::string legacy = legacyType.empty() ? "null" : "\"" + legacyType + "\"";
    const std::string translations = arName.empty() ? "{}" : R"({"ar":")" + arName + "\"}";
    return R"({"id":")" + id + R"(","name":")" + name + R"(","name_translations":)" + translations
           + R"(,"effect":"adds","is_active":)" + (active ? "true" : "false")
           + R"(,"is_required":false,"legacy_addon_type":)" + legacy
           + R"(,"max_selections":null,"min_selections":0,"options":)" + optionList
           + R"(,"org_id":"o1","selection_type":"multiple","sort":)" + std::to_string(sort) + "}";
}

inline std::string jsonList(const std::vector<std::string> &items)
{
    // The items must already be JSON text, as they are joined unquoted: "1" and "2" give [1,2],
    // and no items give [].
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]";
}

// A 16x16 red picture in the given format; lossless, so its colour reads back exactly.
inline QByteArray redPicture(const char *format)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed write the caller still gets the bytes, so the message names the format.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

} // namespace velto::menu::testing
