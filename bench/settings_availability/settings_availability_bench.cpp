// The availability tab of the payment methods page for a branch with 100 tellers and 100 devices,
// every one restricted, over 15 active methods: 3,000 ticks. One step: with the four answers
// already read (a first tab keeps them alive), a new tab is made in a window and the step ends
// once it shows every card and the window is rendered into an image. The baseline: the same
// 3,000 ticks of the kit's checkbox, each with its label in the tab's text style, made in one
// grid on one widget and rendered once. Medians of several runs; the answers come from an
// in-memory transport.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "settings/payment_availability.h"

#include "pages/testing/area_fixture.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/controls.h"
#include "kit/foundation/styled_label.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QMainWindow>
#include <QScrollArea>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace velto;

namespace {

// Each run takes the median of three steps per side, and the printed figure is the median of the
// seven run medians, so 21 timed steps per side feed the result.
constexpr int kRuns = 7;
constexpr int kStepsPerRun = 3;
constexpr int kMethods = 15;
constexpr int kTellers = 100;
constexpr int kDevices = 100;

using velto::bench::medianOf;

// The methods answer and the owners' lists both build their ids here, so an id in a list always
// names one of the listed methods.
std::string methodId(int i)
{
    return "m" + std::to_string(i);
}

std::string methodsAnswer()
{
    std::string out = "[";
    for (int i = 0; i < kMethods; ++i) {
        if (i)
            out += ',';
        out += R"({"id":")" + methodId(i) + R"(","name":"method_)" + std::to_string(i)
               + R"(","label_translations":{"en":"Method )" + std::to_string(i)
               + R"("},"icon":"money","color":"#10B981","is_cash":false,"is_active":true,
                  "visible_in_integrations":true,"org_id":"o1",
                  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"})";
    }
    return out + "]";
}

// JSON array of the method ids one teller or device is limited to. The stride depends on the
// owner: owner 0 gets all 15 ids, owner 1 every second one (m0, m2 to m14, 8 ids), owner 2 every
// third (m0 to m12, 5 ids), then the pattern repeats. Index 0 is always taken, so no list is
// empty.
std::string someMethods(int owner)
{
    std::string ids;
    for (int i = 0; i < kMethods; i += 1 + owner % 3)
        ids += (ids.empty() ? "\"" : ",\"") + methodId(i) + "\"";
    return "[" + ids + "]";
}

// The ids u0 to u99 and d0 to d99 must match those in usersAnswer and devicesAnswer, since they
// are what ties a restriction to its teller or device. The branch itself is unrestricted, with an
// empty list.
std::string availabilityAnswer()
{
    std::string users;
    std::string devices;
    for (int i = 0; i < kTellers; ++i)
        users += std::string(i ? "," : "") + R"({"user_id":"u)" + std::to_string(i)
                 + R"(","payment_method_ids":)" + someMethods(i) + "}";
    for (int i = 0; i < kDevices; ++i)
        devices += std::string(i ? "," : "") + R"({"device_id":"d)" + std::to_string(i)
                   + R"(","payment_method_ids":)" + someMethods(i) + "}";
    return R"({"branch_id":"b1","branch":{"payment_method_ids":[],"restricted":false},"users":[)"
           + users + R"(],"devices":[)" + devices + "]}";
}

std::string usersAnswer()
{
    std::string out = "[";
    for (int i = 0; i < kTellers; ++i)
        out += std::string(i ? "," : "") + R"({"id":"u)" + std::to_string(i)
               + R"(","name":"Teller )" + std::to_string(i)
               + R"(","role":"teller","branch_id":"b1","is_active":true})";
    return out + "]";
}

std::string devicesAnswer()
{
    std::string out = "[";
    for (int i = 0; i < kDevices; ++i)
        out += std::string(i ? "," : "") + R"({"id":"d)" + std::to_string(i) + R"(","code":"T)"
               + std::to_string(i) + R"(","label":"Counter","kind":"pos","org_id":"o1",
                  "branch_id":"b1","code_conflict":false,"first_seen_at":"2026-03-01T08:00:00Z",
                  "last_seen_at":"2026-05-01T08:00:00Z"})";
    return out + "]";
}

// The first field of the file is the 1-minute average. Where the file can't be opened, as on
// systems without /proc, the report says "unknown" and the benchmark still runs.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

// Painting into an image runs the paint code of the visible widgets synchronously, so its cost
// falls inside the caller's timing.
void render(QWidget *window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
}

// The caller owns the returned window, and the window owns the scroll area. The window is given
// only a pointer to the container, so the container has to outlive it.
QMainWindow *tabWindow(platform::ProviderContainer &container)
{
    auto *window = new QMainWindow;
    platform::widgets::setProviderContainer(window, &container);
    window->resize(1280, 800);
    auto *scroll = new QScrollArea(window);
    scroll->setWidgetResizable(true);
    window->setCentralWidget(scroll);
    return window;
}

// Looks up just the last card of each group, user-u99 and device-d99, which keeps the polling
// cheap. It stands for all 200 cards as long as cards are made in list order.
bool allShown(const settings::PaymentAvailabilityTab *tab)
{
    return tab->card(QStringLiteral("user-u") + QString::number(kTellers - 1))
           && tab->card(QStringLiteral("device-d") + QString::number(kDevices - 1));
}

// A new tab over the answers in hand, until every card shows, rendered.
double tabStepMs(platform::ProviderContainer &container)
{
    // Made before the timer starts, so building the empty window isn't counted. It is destroyed
    // after the return value is computed, so teardown isn't counted either.
    std::unique_ptr<QMainWindow> window(tabWindow(container));
    QElapsedTimer timer;
    timer.start();
    // The cast holds because tabWindow always installs a QScrollArea as the central widget.
    auto *scroll = static_cast<QScrollArea *>(window->centralWidget());
    auto *tab = new settings::PaymentAvailabilityTab(scroll);
    scroll->setWidget(tab);
    window->show();
    // The check comes before each settle, so the loop stops at the first turn that finds the
    // cards. The turn limit turns a tab that never fills into a failed run instead of a hang.
    for (int turn = 0; !allShown(tab); ++turn) {
        if (turn > 100000) {
            std::fprintf(stderr, "settings_availability: the tab never showed every card\n");
            std::exit(1);
        }
        pages::testing::settle(1);
    }
    render(window.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same ticks and labels, in one grid on one widget, painted once.
double plainStepMs()
{
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<QScrollArea>();
    window->resize(1280, 800);
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    const design::VeltoColors &colors = design::VeltoColors::of(body);
    // Every tick gets its own row with its label beside it: owner 2, method 3 lands in row 2 * 15
    // + 3 = 33, and the last row is 199 * 15 + 14 = 2999.
    for (int owner = 0; owner < kTellers + kDevices; ++owner)
        for (int i = 0; i < kMethods; ++i) {
            auto *tick = new kit::DashCheckbox(body);
            tick->setValue(i % 2 == 0);
            tick->setOnChanged([](bool) {});
            grid->addWidget(tick, owner * kMethods + i, 0);
            grid->addWidget(kit::styledLabel(QStringLiteral("Method ") + QString::number(i),
                                             design::DashType::body(), colors.text, body),
                            owner * kMethods + i, 1);
        }
    // The scroll area takes ownership of the body here, so the whole grid goes when the window
    // does.
    window->setWidget(body);
    window->setWidgetResizable(true);
    window->show();
    // Lets the pending show and layout events run before the window is rendered.
    QApplication::processEvents();
    render(window.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("settings")));
    fixture.capabilities = QList<QString>{QStringLiteral("payment_methods.read")};
    fixture.answer(QStringLiteral("GET /payment-methods"), methodsAnswer());
    fixture.answer(QStringLiteral("GET /payment-methods/availability"), availabilityAnswer());
    fixture.answer(QStringLiteral("GET /users"), usersAnswer());
    fixture.answer(QStringLiteral("GET /devices"), devicesAnswer());
    fixture.start();
    // Keeps the four answers read: every timed tab finds them in hand.
    std::unique_ptr<QMainWindow> keeper(tabWindow(*fixture.container));
    // Parented to the keeper's scroll area, so it lives until main returns. The keeper is declared
    // after the fixture and is therefore destroyed first, while the container still exists.
    auto *kept = new settings::PaymentAvailabilityTab(keeper->centralWidget());
    pages::testing::settle();
    // Without these cards the answers were not read, and the timed tabs would measure something
    // else, so the program stops before timing.
    if (!allShown(kept)) {
        std::fprintf(stderr, "settings_availability: the cards are not shown\n");
        return 1;
    }
    (void)tabStepMs(*fixture.container);
    (void)plainStepMs();
    std::vector<double> tabMs;
    std::vector<double> plainMs;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> tabSteps;
        std::vector<double> plainSteps;
        // The two sides alternate step by step, so a change in machine load touches both.
        for (int step = 0; step < kStepsPerRun; ++step) {
            tabSteps.push_back(tabStepMs(*fixture.container));
            plainSteps.push_back(plainStepMs());
        }
        // One slow step doesn't move a run's figure: 40, 41 and 90 ms give 41.
        tabMs.push_back(medianOf(tabSteps));
        plainMs.push_back(medianOf(plainSteps));
    }
    const double tabMedian = medianOf(tabMs);
    const double plainMedian = medianOf(plainMs);
    std::printf(
        "settings_availability first paint: %d cards x %d methods, tab %.2f ms, one grid of "
        "bare kit ticks %.2f ms, ratio %.2f (target <= 1.5), 1-minute load %s\n",
        kTellers + kDevices, kMethods, tabMedian, plainMedian, tabMedian / plainMedian,
        qPrintable(loadAverage()));
    velto::bench::Targets targets("settings_availability");
    // The bound is inclusive: 30 ms against 20 ms is exactly 1.5 and meets it. The load average is
    // printed for the reader only and has no part in the verdict.
    targets.hold(tabMedian / plainMedian <= 1.5, "first paint");
    return targets.exitCode();
}
