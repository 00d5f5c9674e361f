// The roles page showing a branch manager role over the whole capability catalogue (its standard
// rows; the advanced ones folded, as the page opens). One step: the roles answer changes by one
// grant, the page is told the roles are stale as a write's answer tells it (in a microtask run,
// whose later microtasks, the reload among them, run in the same run rather than a turn later),
// and the step ends once the page shows the grant's new value and the window has painted it (its
// layouts and frame handled, as a user sees it). The
// baseline: the same rows built once as bare kit labels and switches in a scroll area of the same
// window size (each row its label and, as the page's rows do, its hint, in the page's text
// styles); each step asks the same roles read of the same kind of in-memory transport, decodes
// its answer with the app's decoder, finds the grant and sets that switch's value, and the window
// is painted: the request and the decode are the page's work too, so the baseline does them.
// Medians of several runs; both transports answer on the next turn, as the service would. A step
// that paints nothing fails the run.

#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "admin/capability_list.h"
#include "admin/data/capability_groups.h"
#include "admin/data/roles_queries.h"
#include "admin/grant_control.h"
#include "admin/roles_page.h"

#include "api/client/facade.h"
#include "pages/testing/area_fixture.h"
#include "platform/microtask.h"
#include "platform/testing/run_task.h"
#include "state/testing/fake_transport.h"

#include "kit/controls.h"
#include "kit/foundation/styled_label.h"
#include "state/data/stale_paths.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velto;

namespace {

constexpr int kRuns = 9;
constexpr int kStepsPerRun = 5;
constexpr double kTargetRatio = 1.5;
const char *const kToggled = "tickets.void";

using velto::bench::medianOf;

std::string rolesAnswer(bool granted)
{
    std::string grants
        = granted ? R"({"capability":"tickets.void","limits":{},"source":"role"})" : "";
    return R"([{"id":"r-manager","key":"manager","kind":"branch_manager","name_en":"Branch manager",
        "name_ar":"مدير الفرع","editable":true,"is_system":true,"members":2,"grants":[)"
           + grants + "]}]";
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

// A step's time to painted; a step the window never painted ends the program.
double painted(QWidget *window, const std::function<void()> &act)
{
    const double ms = velto::bench::untilPainted(window, act);
    if (ms < 0) {
        std::fprintf(stderr, "access_roles: the window painted nothing for a step\n");
        std::exit(1);
    }
    return ms;
}

struct PageRun
{
    std::unique_ptr<pages::testing::AreaFixture> fixture;
    std::unique_ptr<QMainWindow> window;
    admin::RolesPage *page = nullptr;
    // Shared with the transport's answer, which outlives the moves of the run.
    std::shared_ptr<bool> granted = std::make_shared<bool>(false);
};

PageRun openPage()
{
    PageRun run;
    run.fixture = std::make_unique<pages::testing::AreaFixture>(
        pages::testing::areaStrings(QStringLiteral("admin")));
    run.fixture->capabilities = QList<QString>{QStringLiteral("staff.roles.manage")};
    run.fixture->routes[QStringLiteral("GET /authz/roles")]
        = [granted = run.granted](const api::ApiRequest &) {
              return state::testing::jsonAnswer(rolesAnswer(*granted));
          };
    run.fixture->answer(QStringLiteral("GET /authz/policy"), "[]");
    run.fixture->start();
    run.window = std::make_unique<QMainWindow>();
    platform::widgets::setProviderContainer(run.window.get(), run.fixture->container.get());
    run.window->resize(1280, 800);
    run.page = new admin::RolesPage(
        *run.fixture->container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/access/roles")));
    run.window->setCentralWidget(run.page);
    run.window->show();
    pages::testing::settle();
    // The capability cards come over later turns.
    admin::RolesPage *page = run.page;
    platform::testing::settleUntil(
        [page] { return page->capabilities() && !page->capabilities()->building(); });
    return run;
}

// The grant flips in the answer; the step ends when the page has painted it.
double pageStepMs(PageRun &run)
{
    kit::DashSwitch *toggle = run.page->grantControl(QString::fromLatin1(kToggled))->grantSwitch();
    *run.granted = !*run.granted;
    return painted(run.window.get(), [&] {
        // In the app the mark comes with the grant write's answer, never outside an event.
        platform::scheduleMicrotask(
            [&] { state::markStale(*run.fixture->container, admin::stale::roles()); });
        platform::runMicrotasks();
        // Bounded: a page that never shows the change fails the run rather than hanging.
        for (int turn = 0; toggle->value() != *run.granted; ++turn) {
            if (turn > 100000) {
                std::fprintf(stderr, "access_roles: the page never showed the changed grant\n");
                std::exit(1);
            }
            QApplication::processEvents();
        }
    });
}

struct PlainRun
{
    std::unique_ptr<QScrollArea> window;
    kit::DashSwitch *toggle = nullptr;
    std::shared_ptr<bool> granted = std::make_shared<bool>(false);
    std::shared_ptr<state::testing::FakeTransport> transport;
    std::unique_ptr<api::DashboardApi> api;
};

// Whether the decoded roles grant the toggled capability to their one role.
bool grantsToggled(const QList<api::RoleView> &roles)
{
    for (const api::GrantView &grant : roles.at(0).grants)
        if (grant.capability == QLatin1String(kToggled))
            return true;
    return false;
}

// The roles read as the baseline asks it: sent, decoded, and its grant shown on the switch.
QCoro::Task<> showRead(const api::DashboardApi &api, kit::DashSwitch *toggle, bool &shown)
{
    const QList<api::RoleView> roles = co_await api.authz().listRoles();
    toggle->setValue(grantsToggled(roles));
    shown = true;
}

// The same rows as bare kit labels and switches, built once.
PlainRun plainRows()
{
    PlainRun run;
    run.transport = std::make_shared<state::testing::FakeTransport>(
        [granted = run.granted](const api::ApiRequest &) {
            return state::testing::jsonAnswer(rolesAnswer(*granted));
        });
    run.api = std::make_unique<api::DashboardApi>(run.transport);
    run.window = std::make_unique<QScrollArea>();
    run.window->resize(1280, 800);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    const design::VeltoColors &colors = design::VeltoColors::of(body);
    for (const admin::CatalogGroup &group : admin::catalogGroups()) {
        column->addWidget(
            kit::styledLabel(group.labelEn, design::DashType::bodyStrong(), colors.text, body));
        for (const state::CapabilityMeta *meta : group.standard) {
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            auto *texts = new QVBoxLayout;
            texts->addWidget(kit::styledLabel(QString::fromStdString(meta->labelEn),
                                              design::DashType::body(), colors.text, row));
            const QString hint = admin::capabilityHint(*meta, QStringLiteral("en"));
            if (!hint.isEmpty())
                texts->addWidget(
                    kit::styledLabel(hint, design::DashType::small(), colors.textMuted, row));
            line->addLayout(texts, 1);
            auto *toggle = new kit::DashSwitch;
            toggle->setOnChanged([](bool) {});
            line->addWidget(toggle);
            column->addWidget(row);
            if (meta->key == kToggled)
                run.toggle = toggle;
        }
    }
    run.window->setWidget(body);
    run.window->setWidgetResizable(true);
    run.window->show();
    QApplication::processEvents();
    return run;
}

double plainStepMs(PlainRun &run)
{
    *run.granted = !*run.granted;
    return painted(run.window.get(), [&] {
        bool shown = false;
        QCoro::Task<> read = showRead(*run.api, run.toggle, shown);
        while (!shown)
            QApplication::processEvents();
    });
}

int shownRows()
{
    int rows = 0;
    for (const admin::CatalogGroup &group : admin::catalogGroups())
        rows += int(group.standard.size());
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    PageRun page = openPage();
    PlainRun plain = plainRows();
    if (!page.page->grantControl(QString::fromLatin1(kToggled)) || !plain.toggle) {
        std::fprintf(stderr, "access_roles: the toggled grant is not shown\n");
        return 1;
    }
    // One step each first, untimed: fonts and caches warmed for both.
    (void)pageStepMs(page);
    (void)plainStepMs(plain);
    std::vector<double> pageMs;
    std::vector<double> plainMs;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> pageSteps;
        std::vector<double> plainSteps;
        for (int step = 0; step < kStepsPerRun; ++step) {
            pageSteps.push_back(pageStepMs(page));
            plainSteps.push_back(plainStepMs(plain));
        }
        pageMs.push_back(medianOf(pageSteps));
        plainMs.push_back(medianOf(plainSteps));
    }
    const double pageMedian = medianOf(pageMs);
    const double plainMedian = medianOf(plainMs);
    const double ratio = pageMedian / plainMedian;
    std::printf(
        "access_roles grant toggle: %d catalogue rows, page %.3f ms, bare kit rows %.3f ms, "
        "ratio %.2f (target <= %.1f), 1-minute load %s\n",
        shownRows(), pageMedian, plainMedian, ratio, kTargetRatio, qPrintable(loadAverage()));
    // A ratio over its target fails the run.
    return ratio <= kTargetRatio ? 0 : 1;
}
