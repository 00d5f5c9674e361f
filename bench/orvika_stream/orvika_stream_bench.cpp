// The assistant page with a thread open, then a question streamed into it: 200 frames (steps,
// queries and results of 50 rows, then the answer) pushed one at a time, each timed from its push
// to the window rendered into an image with the frame applied. Measured once into the last
// exchange of a thread of 50 (49 stored exchanges opened, then the question) and once into a
// thread of one (a new chat), alternating, the same frames on both sides; printed per frame,
// median of several runs, beside each other and the target (at most 1.5 times the thread of one).

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "reports/orvika_page.h"

#include "pages/testing/area_fixture.h"
#include "state/testing/fake_transport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace velto;

namespace {

constexpr int kRuns = 5;
constexpr int kFrames = 200;

class StreamingTransport : public state::testing::FakeTransport
{
public:
    api::ApiStream stream(api::ApiRequest request) override
    {
        requests.push_back(std::move(request));
        auto [stream, writer] = api::ApiStream::create();
        writers.push_back(writer);
        return std::move(stream);
    }
    std::vector<api::ApiStreamWriter> writers;
};

std::string rows50()
{
    std::string rows = "[";
    for (int i = 0; i < 50; ++i)
        rows += (i ? "," : "") + std::string(R"x({"item":"Item )x") + std::to_string(i)
                + R"(","revenue":)" + std::to_string(100000 - i * 900) + "}";
    return rows + "]";
}

std::string block(int index)
{
    return R"x({"title":"Result )x" + std::to_string(index)
           + R"(","columns":[{"key":"item","kind":"label","label":"Item"},)"
             R"({"key":"revenue","kind":"money","label":"Revenue"}],"grain":"categorical",)"
             R"("row_count":50,"rows":)"
           + rows50()
           + R"x(,"scope":{"all_branches":true,"branches":[],"label":"All branches (4)"},)x"
             R"("spec":{"dataset":"sales_items"},"truncated":false,"viz":"table"})";
}

// Steps, queries and results in turn; the last frame is the answer.
std::vector<std::string> frames()
{
    std::vector<std::string> out;
    for (int i = 0; i < kFrames - 1; ++i) {
        if (i % 3 == 0)
            out.push_back(R"({"event":"thinking","step":)" + std::to_string(i / 3 + 1) + "}");
        else if (i % 3 == 1)
            out.push_back(R"({"event":"querying","dataset":"sales_items","title":"Top items"})");
        else
            out.push_back(R"({"event":"result","block":)" + block(i) + "}");
    }
    out.push_back(R"({"event":"answer","response":{"conversation_id":"c1","provider":"demo",)"
                  R"("timezone":"Africa/Cairo","kind":"answer","text":"Done","results":[]}})");
    return out;
}

std::string storedThread(int turns)
{
    std::string list;
    for (int i = 0; i < turns; ++i)
        list += (i ? "," : "") + std::string(R"x({"answer":"Answer )x") + std::to_string(i)
                + R"(","created_at":"2026-10-01T09:00:00Z","id":"t)" + std::to_string(i)
                + R"x(","kind":"answer","provider":"gemini","question":"Question )x"
                + std::to_string(i) + R"(","seq":)" + std::to_string(i + 1) + R"(,"specs":[]})";
    return R"({"compacted":false,"created_at":"2026-10-01T09:00:00Z","id":"c1","title":"Long",)"
           R"("turn_count":)"
           + std::to_string(turns) + R"(,"condensed":null,"turns":[)" + list + "]}";
}

// One run: the page opened with `stored` exchanges, a question asked, its frames timed.
double perFrameMs(int stored, const std::vector<std::string> &texts)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("reports")));
    auto transport = std::make_shared<StreamingTransport>();
    transport->handler = fixture.transport->handler;
    fixture.transport = transport;
    fixture.capabilities = QList<QString>{QStringLiteral("reports.read")};
    fixture.answer(QStringLiteral("GET /ai/conversations"),
                   R"({"conversations":[{"compacted":false,"created_at":"2026-10-01T09:00:00Z",)"
                   R"("id":"c1","title":"Long","turn_count":49}]})");
    fixture.answer(QStringLiteral("GET /ai/conversations/c1"), storedThread(stored));
    fixture.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    auto *page = new reports::OrvikaPage(
        *fixture.container, std::make_shared<pages::testing::FakeNavigator>(), &window);
    window.setCentralWidget(page);
    window.show();
    pages::testing::settle();
    if (stored > 0) {
        page->openConversation(QStringLiteral("c1"));
        pages::testing::settle();
    }
    page->send(QStringLiteral("Top items, again and again"));
    pages::testing::settle();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    qint64 total = 0;
    for (const std::string &text : texts) {
        timer.start();
        transport->writers.back().push(QString::fromStdString(text));
        pages::testing::settle(3);
        window.render(&image);
        total += timer.nsecsElapsed();
    }
    transport->writers.back().finish();
    pages::testing::settle();
    return double(total) / 1e6 / double(texts.size());
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchWidgetApp app(argc, argv);
    const std::vector<std::string> texts = frames();
    std::vector<double> thread50;
    std::vector<double> thread1;
    for (int run = 0; run < kRuns; ++run) {
        thread50.push_back(perFrameMs(49, texts));
        thread1.push_back(perFrameMs(0, texts));
    }
    const double long50 = median(thread50);
    const double single = median(thread1);
    std::printf("orvika_stream: %d frames (steps, queries, results of 50 rows, the answer), load "
                "%s\n",
                kFrames, qPrintable(loadAverage()));
    std::printf("  per frame into a thread of 50: %.3f ms (median of %d runs)\n", long50, kRuns);
    std::printf("  per frame into a thread of 1 (baseline): %.3f ms\n", single);
    std::printf("  ratio %.2f (target <= 1.5)\n", single > 0 ? long50 / single : 0.0);
    velto::bench::Targets targets("orvika_stream");
    targets.hold(single > 0 && long50 / single <= 1.5, "per frame into a thread of 50");
    return targets.exitCode();
}
