// The orders page fed one list answer of 10,000 orders: scrolls the page (its table stands at full
// height in it) a half screen at a time, rendering every frame (the event loop turns between
// frames, untimed), and reports the median and 95th percentile frame time and the memory the
// loaded page holds (each measured in a fresh run), next to a plain kit table of the same rows as
// text, each row's texts in their own storage (the baseline). A run that does not finish prints
// that it failed and exits non-zero. Then opens the order sheet for an order of 60 lines, from the
// request to the painted sheet, next to the same order without lines. Medians of several runs; the
// answers come from an in-memory transport. It holds no target: the figures are read beside their
// baselines, and it fails only when a run does not finish.

#include "common/benchmarks.h"

#include "orders/page.h"
#include "orders/sheet.h"
#include "orders/testing/orders_fixture.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/table.h"

#include "design/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velto;
namespace testing = velto::orders::testing;

namespace {

// Orders in the table; the first argument sets another count.
int kOrders = 10000;
constexpr int kLines = 60;
constexpr int kRuns = 7;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// What a loaded table holds is read the same way for the page and the baseline: each in a fresh
// run of this program (its second argument "page" or "plain"), resident memory once the table is
// loaded less before it was built. In one process the baseline would reuse the heap the page's
// loading freed and seem to cost nothing.
QString g_memoryOf;

long memoryInFreshRun(const QString &which)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::number(kOrders), which});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toLong();
}

// The machine's load over the last minute, printed beside the figures: the machine is shared.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

// A run that did not finish gives no figure: it says so and the program fails.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "orders_page: FAILED: %s\n", what);
    std::exit(1);
}

using velto::bench::medianOf;

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

bool settleUntil(const std::function<bool()> &done, int rounds = 4000)
{
    for (int i = 0; i < rounds; ++i) {
        if (done())
            return true;
        testing::settle(1);
    }
    return done();
}

// A list order; every fourth a delivery, every third paid in two legs, every fifth with a customer.
std::string listOrder(int i)
{
    std::string extra;
    if (i % 4 == 0)
        extra += R"(,"order_type":"delivery","delivery_channel":")"
                 + std::string(i % 8 ? "outside" : "in_mall") + "\"";
    if (i % 3 == 0)
        extra
            += R"(,"payment_legs":[{"method":"cash","amount":6400},{"method":"card","amount":5000}])";
    if (i % 5 == 0)
        extra += R"(,"customer_id":"c)" + std::to_string(i) + R"(","customer_name":"Customer )"
                 + std::to_string(i % 977) + "\"";
    std::string order
        = testing::orderJson("o" + std::to_string(i), i % 11 ? "completed" : "voided", extra);
    // The later keys win in the decoder's object: drop the defaults the extras replace.
    if (i % 4 == 0)
        order.replace(order.find(R"("order_type":"dine_in",)"), 23, "");
    if (i % 3 == 0)
        order.replace(order.find(R"("payment_legs":[],)"), 18, "");
    return order;
}

// One full order of `lines` lines: plain lines with add-ons, optionals and deductions, a combo
// every tenth line with two picks.
std::string fullOrder(const std::string &id, int lines)
{
    std::string items;
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        std::string kind = "null";
        std::string combo = "null";
        if (i % 10 == 0)
            kind = R"("combo")";
        else if (i % 10 == 1 || i % 10 == 2) {
            kind = R"("combo_part")";
            combo = "\"l" + std::to_string(i - i % 10) + "\"";
        }
        items += (items.empty() ? "" : ",") + std::string(R"({"id":"l)") + n
                 + R"(","item_name":"Item )" + n + R"(","name_translations":{"ar":"صنف )" + n
                 + R"("},"size_label":"large","quantity":2,"unit_price":2500,
            "line_total":5000,"line_cost":1800,"order_id":")"
                 + id + R"(","cost_missing":false,"line_kind":)" + kind + R"(,"combo_line_id":)"
                 + combo + R"(,"addons":[{"addon_item_id":"a1","addon_name":"Extra shot","id":"ad)"
                 + n + R"(","line_total":500,"name_translations":{},"order_item_id":"l)" + n
                 + R"(","quantity":1,"unit_price":500}],
            "optionals":[{"field_name":"Oat milk","id":"op)"
                 + n + R"(","name_translations":{},"order_item_id":"l)" + n + R"(","price":300}],
            "deductions_snapshot":[{"ingredient_name":"Milk","quantity":0.25,"unit":"l","org_ingredient_id":"i1"},
                                   {"ingredient_name":"Coffee","quantity":18,"unit":"g","cost":120}]})";
    }
    std::string order = testing::orderJson(id, "completed", R"(,"items":[)" + items + "]");
    return order;
}

struct FakeNavigator : platform::widgets::PageNavigator
{
    platform::Location current{QStringLiteral("/orders")};
    std::vector<std::function<void()>> listeners;
    platform::Location location() const override { return current; }
    void go(const QString &location) override
    {
        current = platform::Location::parse(location);
        for (auto &listener : listeners)
            listener();
    }
    void onChanged(QObject *, std::function<void()> callback) override
    {
        listeners.push_back(std::move(callback));
    }
};

struct ScrollFigures
{
    std::size_t frames = 0;
    double medianMs = 0;
    double p95Ms = 0;
};

// Scrolls `scroller` a half screen at a time, rendering what its viewport shows each time.
ScrollFigures scroll(QAbstractScrollArea *scroller)
{
    QWidget *viewport = scroller->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = scroller->verticalScrollBar();
    std::vector<double> frameMs;
    for (int value = 0; value <= bar->maximum(); value += std::max(1, viewport->height() / 2)) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        frame.fill(Qt::transparent);
        viewport->render(&frame);
        frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The event loop turns between frames, as it does on screen: what a frame left for later
        // (deferred deletes, layout requests) is done there, not piled up for the next frames.
        testing::settle(1);
    }
    return {frameMs.size(), medianOf(frameMs), percentile95(frameMs)};
}

// The page's table stands at its full height in the page's scroll area, which is what the user
// scrolls: the nearest scroll area around the grid.
QScrollArea *pageScroller(QWidget *grid)
{
    for (QWidget *up = grid->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    return nullptr;
}

// A text in storage of its own, as a decoded answer's texts are: a literal shares one block
// among all the rows that name it and made the baseline look smaller than any real list.
QString own(const QString &text)
{
    return QString(text.constData(), text.size());
}

// The baseline: a plain kit table of the page's nine columns as precomputed text, each row's
// texts in their own storage, its grid scrolling itself in a viewport of the size the page's
// scroll area shows.
ScrollFigures plainTable(QSize viewportSize, long *memoryKiB)
{
    const long before = residentKiB();
    auto rows = std::make_shared<std::vector<std::array<QString, 9>>>();
    rows->reserve(kOrders);
    for (int i = 0; i < kOrders; ++i)
        rows->push_back(
            {own(QStringLiteral("#%1").arg(57 + i)), own(QStringLiteral("02 May, 1:00 PM")),
             own(i % 5 ? QStringLiteral("—") : QStringLiteral("Customer %1").arg(i % 977)),
             own(QStringLiteral("Mona")), own(QStringLiteral("—")),
             own(i % 11 ? QStringLiteral("Completed") : QStringLiteral("Voided")),
             own(i % 3 ? QStringLiteral("Cash") : QStringLiteral("Cash EGP 64.00 Card EGP 50.00")),
             own(QStringLiteral("EGP 14.00")), own(QStringLiteral("EGP 114.00"))});
    QWidget window;
    window.resize(1280, 800);
    auto *table = new kit::DashDataTable(&window);
    table->setGeometry(0, 0, 1280, 800);
    std::vector<kit::DashColumn> columns(9);
    for (int c = 0; c < 9; ++c) {
        columns[std::size_t(c)].key = QString::number(c);
        columns[std::size_t(c)].label = QString::number(c);
        columns[std::size_t(c)].value
            = [rows, c](int row) { return (*rows)[std::size_t(row)][std::size_t(c)]; };
    }
    table->setColumns(std::move(columns));
    table->setOnRowTap([](int) {});
    table->setCallerPaging(0, 1, [](int) {});
    table->setRows(kOrders, [rows](int row) { return QVariant(row); });
    window.show();
    testing::settle(5);
    // As much of it in view as the page shows.
    table->grid()->resize(viewportSize);
    testing::settle(2);
    *memoryKiB = residentKiB() - before;
    return scroll(table->grid());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc > 1)
        kOrders = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        g_memoryOf = QString::fromLatin1(argv[2]);
    design::ensureVeltoFonts();
    if (g_memoryOf == QStringLiteral("plain")) {
        long memory = 0;
        (void)plainTable(QSize(1280, 700), &memory);
        std::printf("%ld\n", memory);
        return 0;
    }

    std::string page;
    for (int i = 0; i < kOrders; ++i)
        page += (page.empty() ? "" : ",") + listOrder(i);
    const std::string listAnswer
        = R"({"data":[)" + page + R"(],"page":1,"per_page":20,"summary":{"completed":9000,
        "discounts":500,"revenue":136800,"tips":0,"voided":909,"line_items":30000},"total":10000,"total_pages":500})";

    testing::OrdersFixture fixture;
    fixture.transport->handler = [&](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path == QStringLiteral("/orders"))
            return state::testing::jsonAnswer(listAnswer);
        if (request.path.startsWith(QStringLiteral("/orders/sheet-"))) {
            const QString id = request.path.mid(8);
            return state::testing::jsonAnswer(
                fullOrder(id.toStdString(), id.contains(QStringLiteral("empty")) ? 0 : kLines));
        }
        if (request.path.endsWith(QStringLiteral("/catalog")))
            return state::testing::jsonAnswer(
                R"([{"id":"i1","name":"Milk","cost_per_unit":12.5}])");
        throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
    };
    fixture.start();

    // The orders page with the whole answer in its table.
    QMainWindow window;
    window.resize(1280, 800);
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    const long before = residentKiB();
    QElapsedTimer loadTimer;
    loadTimer.start();
    auto *ordersPage
        = new orders::OrdersPage(*fixture.container, std::make_shared<FakeNavigator>());
    window.setCentralWidget(ordersPage);
    window.show();
    if (!settleUntil([&] { return int(ordersPage->table()->shown().size()) == kOrders; }))
        fail("the table never showed all the orders");
    const double loadMs = double(loadTimer.nsecsElapsed()) / 1e6;
    testing::settle(5);
    if (g_memoryOf == QStringLiteral("page")) {
        std::printf("%ld\n", residentKiB() - before);
        return 0;
    }
    QScrollArea *scroller = pageScroller(ordersPage->table()->grid());
    if (!scroller)
        fail("no scroll area around the table");
    std::vector<double> pageMedians, pageP95;
    std::size_t frames = 0;
    for (int run = 0; run < 3; ++run) {
        const ScrollFigures figures = scroll(scroller);
        pageMedians.push_back(figures.medianMs);
        pageP95.push_back(figures.p95Ms);
        frames = figures.frames;
    }

    std::vector<double> plainMedians, plainP95;
    for (int run = 0; run < 3; ++run) {
        long memory = 0;
        const ScrollFigures figures = plainTable(scroller->viewport()->size(), &memory);
        plainMedians.push_back(figures.medianMs);
        plainP95.push_back(figures.p95Ms);
    }
    const long pageKiB = memoryInFreshRun(QStringLiteral("page"));
    if (pageKiB < 0)
        fail("the run measuring the page's memory did not finish");
    const long plainKiB = memoryInFreshRun(QStringLiteral("plain"));
    if (plainKiB < 0)
        fail("the run measuring the plain table's memory did not finish");
    std::printf("orders_page: %d orders, %zu frames; scroll frame median %.2f ms, p95 %.2f ms; "
                "page memory %.1f MiB; answer to filled table %.0f ms (load %s)\n",
                kOrders, frames, medianOf(pageMedians), medianOf(pageP95), double(pageKiB) / 1024.0,
                loadMs, qPrintable(loadAverage()));
    std::printf(
        "  baseline plain kit table of the same rows as text, each row's in its own storage: "
        "median %.2f ms, p95 %.2f ms, memory %.1f MiB; page memory %.2fx\n",
        medianOf(plainMedians), medianOf(plainP95), double(plainKiB) / 1024.0,
        plainKiB > 0 ? double(pageKiB) / double(plainKiB) : 0.0);

    // The order sheet: request to painted sheet, a fresh order each run so nothing is cached.
    const auto openSheet = [&](const QString &id) {
        QElapsedTimer timer;
        timer.start();
        kit::DashOverlayRoute *route = orders::showOrderSheet(
            ordersPage, *fixture.container, [](const QString &) {}, id);
        orders::OrderSheet *sheet = nullptr;
        settleUntil([&] {
            for (auto *candidate : window.findChildren<orders::OrderSheet *>())
                if (candidate->orderId() == id && candidate->hasOrder())
                    sheet = candidate;
            return sheet != nullptr;
        });
        if (sheet) {
            QImage image(sheet->size().expandedTo(QSize(1, 1)),
                         QImage::Format_ARGB32_Premultiplied);
            sheet->render(&image);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        route->pop();
        testing::settle(10);
        return sheet ? ms : -1.0;
    };
    std::vector<double> full, empty;
    for (int run = 0; run < kRuns; ++run) {
        full.push_back(openSheet(QStringLiteral("sheet-full-%1").arg(run)));
        empty.push_back(openSheet(QStringLiteral("sheet-empty-%1").arg(run)));
        if (full.back() < 0 || empty.back() < 0)
            fail("an order sheet never showed its order");
    }
    std::printf("order_sheet: %d lines, request to painted sheet median %.1f ms (%d runs)\n",
                kLines, medianOf(full), kRuns);
    std::printf("  baseline the same order without lines: median %.1f ms\n", medianOf(empty));
    std::printf("  no target: figures to read beside their baselines\n");
    return 0;
}
