/*
 * Drives the employees page against canned HTTP answers and checks what it shows, what it requests
 * and how it reports failures. A shared harness registers the routes, starts the provider
 * container and then places the page in a real window; tests change routes or counters on it and
 * act through the page. Requests are counted afterwards, so a test can tell a cached answer from a
 * new read. Much of the work is asynchronous, which is why actions are followed by settle() before
 * anything is checked.
 */
#include "team/data/employees_queries.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/employees_page.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "state/format/dash_format.h"
#include "state/ports/till.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"
#include "state/testing/till_port.h"

#include <QFontMetricsF>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// The tests rely on this order: row 0 is e1, row 1 is e2. The two records are opposites: e1 is
// active with a device, role, phone, salary and one known branch beside an unknown one, while e2
// is terminated and lacks all of these. Changing a field here can move expectations in several
// tests.
const char *kEmployees = R"([
 {"id":"e1","org_id":"o1","name":"Mona Adel","job_title":"Barista","kind":"app",
  "employment_status":"active","branch_ids":["b1","gone"],"phone":"201012345678",
  "app_access":true,"device_model":"Galaxy A54","device_since":"2026-04-01T09:00:00Z",
  "role":"teller","department_id":"d1","department_name":"Bar","salary_set":true,
  "base_salary_piastres":520000,"pay_method":"cash","on_payroll":true,"advance_within_cap":false,"cant_work_days":[],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"e2","org_id":"o1","name":"Karim Said","kind":"manual","employment_status":"terminated",
  "branch_ids":["gone"],"app_access":false,"salary_set":false,"pay_method":"cash",
  "on_payroll":false,"advance_within_cap":false,"cant_work_days":[],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}
])";

const char *kDepartments = R"([
 {"id":"d1","org_id":"o1","name":"Bar","employee_count":1,
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// Only b1 exists, so the id "gone" in the employee records matches no branch.
const char *kBranches
    = R"([{"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z"}])";

const QList<QString> kOwner{QStringLiteral("hr.staff.create"), QStringLiteral("hr.staff.edit"),
                            QStringLiteral("hr.staff.delete"), QStringLiteral("hr.payroll.edit")};

// Use it in this order: construct, replace any routes the test needs, then call open(). The page
// pointer is null until open() has run.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    EmployeesPage *page = nullptr;
    // Number of coming employee list requests that fail with a 500; each failure takes one off,
    // and at 0 the canned list is served again.
    int employeeFailures = 0;

    explicit Harness(QList<QString> caps, const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        // The counter is read on each request, not when the route is registered, so a test can
        // load the page normally and make a later read fail.
        routes[QStringLiteral("GET /staff/employees")] = [this](const api::ApiRequest &) {
            if (employeeFailures > 0) {
                --employeeFailures;
                throw api::ApiException(500, std::nullopt, QStringLiteral("boom"));
            }
            return state::testing::jsonAnswer(kEmployees);
        };
        answer(QStringLiteral("GET /staff/departments"), kDepartments);
        answer(QStringLiteral("GET /branches"), kBranches);
        start(language);
        // Set on the window rather than the page, which inherits the direction as a child widget;
        // the first test checks that it arrives.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // The WhatsApp column groups a number by the till's phone rule, as the app's port does.
    std::vector<platform::Override> areaOverrides() const override
    {
        return {state::tillPortProvider.overrideWithValue(
            std::shared_ptr<state::TillPort>(std::make_shared<state::testing::LocalTillPort>()))};
    }
    void open()
    {
        // The window takes ownership of the page through setCentralWidget, so the raw pointer is
        // only a view of it. A test that wants a second page deletes the first and calls open()
        // again; the container, and the state held in it, carries over.
        page = new EmployeesPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                 QStringLiteral("/staff/employees")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Employee list requests so far, oldest first. Filtered reads are counted too, as the path is
    // matched without its query.
    [[nodiscard]] std::vector<api::ApiRequest> lists() const
    {
        return sent(QStringLiteral("GET"), QStringLiteral("/staff/employees"));
    }
    // Gives the column's plain value, which can differ from the painted pieces: the phone is bare
    // digits here but grouped on screen. A hidden or unknown column yields a marker text, so the
    // comparison fails readably.
    [[nodiscard]] QString cell(int row, const QString &key) const
    {
        for (const kit::DashColumn *column : page->table()->visibleColumns()) {
            if (column->key == key)
                return column->value(row);
        }
        return QStringLiteral("<no column>");
    }
    template<typename W> [[nodiscard]] W *find(const QString &name) const
    {
        return window.findChild<W *>(name);
    }
    // The dialog must already be open under the window, so settle after the action that raises it.
    // A failed assertion here leaves only this helper, and the calling test runs on.
    void confirm()
    {
        auto *dialog = window.findChild<kit::DashConfirmDialog *>();
        ASSERT_NE(dialog, nullptr);
        static_cast<kit::DashButton *>(dialog->confirmButton())->activate();
        settle();
    }
    // A window that has no toast layer counts as zero toasts.
    [[nodiscard]] std::size_t toasts() const
    {
        auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false);
        return layer ? layer->entries().size() : 0;
    }
};

TEST(EmployeesPage, ListsEmployeesWithTheirCellsInBothLanguages)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(kOwner, language);
        h.open();
        // Fatal on a mismatch, because the checks below index rows 0 and 1.
        ASSERT_EQ(h.page->table()->processed().size(), 2u);
        EXPECT_EQ(h.cell(0, QStringLiteral("name")), QStringLiteral("Mona Adel"));
        // A branch the scope does not know is left out; with none known the cell is a dash.
        EXPECT_EQ(h.cell(0, QStringLiteral("branches")), QStringLiteral("Heliopolis"));
        EXPECT_EQ(h.cell(1, QStringLiteral("branches")), QStringLiteral("—"));
        EXPECT_EQ(h.cell(0, QStringLiteral("phone")), QStringLiteral("201012345678"));
        EXPECT_EQ(h.cell(1, QStringLiteral("role")), QStringLiteral("—"));
        EXPECT_TRUE(h.page->salaryShown());
        // The status is a painted pill, the name over the job title.
        for (const kit::DashColumn *column : h.page->table()->visibleColumns()) {
            if (column->key == QStringLiteral("status")) {
                ASSERT_TRUE(column->pieces);
                const kit::DashCellPieces status = column->pieces(0);
                ASSERT_EQ(status.pieces.size(), 1u);
                EXPECT_EQ(status.pieces[0].kind, kit::DashCellPiece::Kind::Pill);
                EXPECT_EQ(status.pieces[0].tone, design::DashTone::Success);
            }
            // The number is grouped as every page shows one (it read "+201012345678").
            if (column->key == QStringLiteral("phone")) {
                ASSERT_TRUE(column->pieces);
                const kit::DashCellPieces phone = column->pieces(0);
                ASSERT_EQ(phone.pieces.size(), 1u);
                EXPECT_EQ(phone.pieces[0].text, state::ltr(QStringLiteral("+20 101 234 5678")));
            }
            if (column->key == QStringLiteral("name")) {
                ASSERT_TRUE(column->pieces);
                const kit::DashCellPieces name = column->pieces(0);
                ASSERT_EQ(name.pieces.size(), 2u);
                EXPECT_EQ(name.pieces[0].text, QStringLiteral("Mona Adel"));
                EXPECT_TRUE(name.stacked);
            }
        }
        EXPECT_EQ(h.page->layoutDirection(),
                  language == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        // A column at its narrowest still shows its whole heading.
        const QFontMetricsF header(design::DashType::tableHeader().font());
        // A column with a fixed width is judged by it, any other by its minimum. The heading is
        // measured in upper case with the lg spacing added on both sides.
        for (const kit::DashColumn *column : h.page->table()->visibleColumns()) {
            EXPECT_GE(column->width.value_or(column->minWidth),
                      header.horizontalAdvance(column->label.toUpper())
                          + 2 * design::VeltoSpace::lg)
                << column->key.toStdString();
        }
    }
}

// The request count tells the story: 1 after opening, 2 after choosing active, still 2 after the
// shared provider is read, 3 after choosing a department. The last request carries both filters,
// so picking a department does not reset the status.
TEST(EmployeesPage, ActiveOfAllDepartmentsSharesTheActiveReadAndADepartmentFiltersTheList)
{
    Harness h(kOwner);
    h.open();
    ASSERT_EQ(h.lists().size(), 1u);
    EXPECT_EQ(queryValue(h.lists()[0], QStringLiteral("employment_status")), QString());

    h.page->setStatus(QStringLiteral("active"));
    settle();
    ASSERT_EQ(h.lists().size(), 2u);
    EXPECT_EQ(queryValue(h.lists()[1], QStringLiteral("employment_status")),
              QStringLiteral("active"));
    // Any other page's active employees come from the same answer, without another request.
    (void)h.container->read(staffActiveEmployeesProvider);
    settle();
    EXPECT_EQ(h.lists().size(), 2u);

    h.page->setDepartment(QStringLiteral("d1"));
    settle();
    ASSERT_EQ(h.lists().size(), 3u);
    EXPECT_EQ(queryValue(h.lists()[2], QStringLiteral("department_id")), QStringLiteral("d1"));
    EXPECT_EQ(queryValue(h.lists()[2], QStringLiteral("employment_status")),
              QStringLiteral("active"));
}

TEST(EmployeesPage, RowActionsFollowTheCapabilitiesAndTheRecord)
{
    // One capability set with the buttons expected for it. Holding only hr.staff.edit is enough to
    // revoke a device but not to end an employment.
    struct Row
    {
        const char *name;
        QList<QString> caps;
        bool revokeE1;
        bool endE1;
        bool endE2;
        bool salary;
    };
    const Row rows[] = {
        {"owner", kOwner, true, true, false, true},
        // The service sent a salary, so the column shows without the payroll capability.
        {"editor", {QStringLiteral("hr.staff.edit")}, true, false, false, true},
        {"reader", {}, false, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h(row.caps);
        h.open();
        // Button object names join the icon and the employee id, so a null lookup means the row
        // does not offer that action.
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("employee-smartphone-e1")) != nullptr,
                  row.revokeE1);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("employee-user-x-e1")) != nullptr, row.endE1);
        // A terminated employee has no end action, and one without a device no revoke.
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("employee-user-x-e2")) != nullptr, row.endE2);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("employee-smartphone-e2")), nullptr);
        EXPECT_EQ(h.page->salaryShown(), row.salary);
    }
}

TEST(EmployeesPage, EndingAnEmploymentDeletesAndReloadsOrShowsTheRefusal)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        Harness h(kOwner);
        h.routes[QStringLiteral("DELETE /staff/employees/e1")] =
            [refused](const api::ApiRequest &) {
                if (refused)
                    throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("no"));
                return state::testing::jsonAnswer("{}");
            };
        h.open();
        // Created after the first load, so the marks compared below belong to the end action.
        const state::testing::StaleLog log(*h.container);
        // This only raises the confirmation; the DELETE goes out once confirm() presses its
        // button.
        h.page->endEmploymentOf(*h.page->shownRow(0));
        settle();
        h.confirm();
        EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/employees/e1")).size(),
                  1u);
        // Only an accepted end marks the employee reads stale.
        EXPECT_EQ(log.marksOf(QStringLiteral("/staff/employees")), refused ? 0 : 1);
        // Fatal because the next check takes the front entry, which an empty list does not have.
        ASSERT_EQ(h.toasts(), 1u);
        EXPECT_EQ(kit::DashToastLayer::of(&h.window, false)->entries().front()->kind,
                  refused ? kit::DashToastKind::Error : kit::DashToastKind::Success);
    }
}

// The chosen department outlives the page because both pages share one container. The second page
// finds d1 missing from the department list and falls back to no department.
TEST(EmployeesPage, ARemovedRememberedDepartmentIsDropped)
{
    Harness h(kOwner);
    h.open();
    h.page->setDepartment(QStringLiteral("d1"));
    settle();
    EXPECT_EQ(h.page->filter().departmentId, QStringLiteral("d1"));
    delete h.page;
    // The new answer has to be in place before the invalidation, which makes the provider fetch
    // again instead of reusing the list that still holds d1.
    h.answer(QStringLiteral("GET /staff/departments"), "[]");
    h.container->invalidate(staffDepartmentsProvider);
    h.open();
    EXPECT_EQ(h.page->filter().departmentId, std::nullopt);
}

// The limit is inclusive: 29 seconds reload nothing, 29 + 1 = 30 reload both lists once. The early
// return at 29 does not restart the wait, or the second one would count as a single second.
TEST(EmployeesPage, ComingBackReloadsOnlyAfterHalfAMinute)
{
    Harness h(kOwner);
    h.open();
    const std::size_t lists = h.lists().size();
    const std::size_t departments
        = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/departments")).size();
    h.clock->advance(std::chrono::seconds(29));
    h.page->resumed();
    settle();
    EXPECT_EQ(h.lists().size(), lists);
    h.clock->advance(std::chrono::seconds(1));
    h.page->resumed();
    settle();
    EXPECT_EQ(h.lists().size(), lists + 1);
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/departments")).size(),
              departments + 1);
}

TEST(EmployeesPage, AFailedRefreshKeepsTheRowsAndShowsOneToast)
{
    Harness h(kOwner);
    h.open();
    // Set after open(), so the first load succeeds and the refresh is the request that fails. The
    // two rows checked below are therefore those of the earlier answer.
    h.employeeFailures = 1;
    h.page->refreshButton()->activate();
    settle();
    EXPECT_EQ(h.page->table()->processed().size(), 2u);
    EXPECT_EQ(h.toasts(), 1u);
}

} // namespace
} // namespace velto::team
