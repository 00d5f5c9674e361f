// The payroll page of a money dialog's tests: the area fixture with an approved October, the
// page in a window, and the dialogs and toasts it shows.
#pragma once

#include "pages/form_dialog.h"
#include "team/payroll_page.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/gateways/files.h"
#include "state/i18n/providers.h"
#include "state/testing/gateways.h"
#include "state/testing/session_gateway.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <string>

namespace velto::team {

using pages::testing::bodyOf;
using pages::testing::settle;

// The rights a money test signs in with. The harness assigns them before start(), so the page is
// built with them in place.
inline const QList<QString> kMoneyOwner{
    QStringLiteral("hr.payroll.read"), QStringLiteral("hr.payroll.run"),
    QStringLiteral("hr.adjustments.create"), QStringLiteral("hr.deductions.create"),
    QStringLiteral("hr.advances.decide")};

// Builds one payslip by plain concatenation, so id and name must not hold quotes or backslashes.
// The net doubles as the base salary and the extras are zero, which keeps the figures in
// agreement: 600000 stands for 6,000.00. A null method leaves paid_method out, which differs from
// passing the string "none".
inline std::string moneySlip(const char *id, const char *name, qint64 net, const char *method)
{
    // The first literal is wrapped in std::string because two character pointers cannot be added.
    return std::string(R"({"employee_id":")") + id + R"(","employee_name":")" + name
           + R"(","overtime_piastres":0,"overtime_minutes":0,"bonuses_piastres":0,)"
           + R"("deductions_piastres":0,"advance_installment_piastres":0,"net_piastres":)"
           + std::to_string(net) + R"(,"carry_out_piastres":0,"breakdown":{})"
           + (method ? std::string(R"(,"paid_method":")") + method + "\"" : std::string())
           + R"(,"id":"s-)" + id + R"(","org_id":"o1","payroll_period_id":"oct",)"
           + R"("base_salary_piastres":)" + std::to_string(net)
           + R"(,"worked_days":30,"absent_days":0,"leave_days":0,"late_minutes":0,"generated_at":"2026-06-01T00:00:00Z"})";
}

// October, approved ("generated"), with its stored payslips.
inline std::string moneyApproved(const std::string &slips, int paid)
{
    // slips is a comma-joined list without brackets. paid is not derived from it, so the caller
    // keeps the two in step, and the totals stay at 1200000 for two people whatever slips holds.
    // The dates are those of May 2026 in spite of the name, and tests of file names and proposed
    // months go by the dates.
    return R"({"period":{"id":"oct","org_id":"o1","name":"October","status":"generated",
        "start_date":"2026-05-01","end_date":"2026-05-31","employee_count":2,
        "total_net_piastres":1200000,"created_at":"2026-05-01T00:00:00Z",
        "updated_at":"2026-05-01T00:00:00Z"},
        "history":[],"preview":[],"unsettled":[],"paid_count":)"
           + std::to_string(paid) + R"(,"missing_salary_count":0,
        "totals":{"advances_piastres":0,"deductions_piastres":0,"net_piastres":1200000,"people":2,
        "base_piastres":1200000,"bonuses_piastres":0,"carry_out_piastres":0,"overtime_piastres":0},
        "payslips":[)"
           + slips + "]}";
}

// Builds one employee on the payroll with a salary set. method is the usual way of paying that the
// mark-paid dialog starts from. userId ties the record to an account; null leaves the field out,
// as for a person without one.
inline std::string moneyEmployee(const char *id, const char *name, const char *method,
                                 const char *userId = nullptr)
{
    // The fragment brings its own trailing comma, so the JSON stays valid with or without it.
    const std::string user = userId ? std::string(R"("user_id":")") + userId + R"(",)" : "";
    return std::string(R"({"id":")") + id + R"(","org_id":"o1",)" + user + R"("name":")" + name
           + R"(","employment_status":"active","pay_method":")" + method
           + R"(","kind":"manual","branch_ids":["b1"],"created_at":"2026-01-01T00:00:00Z",)"
           + R"("updated_at":"2026-01-01T00:00:00Z","advance_within_cap":true,)"
           + R"("app_access":false,"cant_work_days":[],"on_payroll":true,"salary_set":true})";
}

// Shows the payroll page in a window over canned answers. The constructor settles before it
// returns, so a test starts with the first reads done. To change what the page knows later,
// replace an answer, mark the read stale and settle again.
struct MoneyHarness : pages::testing::AreaFixture
{
    // As a member of the derived struct it is destroyed before the AreaFixture base, so the page
    // goes before the container it reads from.
    QMainWindow window;
    // Borrowed from the window, which owns it. Null if no PayrollBody bears the name once the page
    // has settled.
    PayrollBody *body = nullptr;
    // Shared with the provider override below, so a test can look at what the page saved.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();

    // `self`: the signed-in user's id, when a test needs one.
    explicit MoneyHarness(const std::string &current, const std::string &employees = "[]",
                          std::optional<QString> self = std::nullopt)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = kMoneyOwner;
        answer(QStringLiteral("GET /staff/payroll/current"), current);
        answer(QStringLiteral("GET /staff/employees"), employees);
        answer(QStringLiteral("GET /staff/adjustments"), "[]");
        // The answer to a reopening. It does not alter the canned current period, which still says
        // generated when it is read again.
        answer(QStringLiteral("PATCH /staff/payroll/periods/oct/status"),
               R"({"id":"oct","org_id":"o1","name":"October","status":"draft",
               "start_date":"2026-05-01","end_date":"2026-05-31","employee_count":2,
               "total_net_piastres":0,"created_at":"2026-05-01T00:00:00Z",
               "updated_at":"2026-05-01T00:00:00Z"})");
        // The override takes the interface pointer, while files keeps the concrete type so that
        // its saved list can be reached.
        std::vector<platform::Override> extra{state::fileGatewayProvider.overrideWithValue(
            std::shared_ptr<state::FileGateway>(files))};
        if (self) {
            auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
            gateway->restored
                = state::testing::makeSession(*self, QStringLiteral("owner"), QStringLiteral("o1"));
            extra.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
        }
        start(QStringLiteral("en"), std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        window.setCentralWidget(payrollPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/payroll")),
            &window));
        window.show();
        settle();
        // Looked up after settle(), once the first answers are in.
        body = dynamic_cast<PayrollBody *>(
            window.findChild<QWidget *>(QStringLiteral("payroll-body")));
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Null when nothing bears the name and also when the widget is no FormDialog; tests read null
    // as not open.
    [[nodiscard]] pages::FormDialog *dialog(const QString &name) const
    {
        return dynamic_cast<pages::FormDialog *>(find<QWidget>(name));
    }
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> titles;
        // A window without a toast layer counts as one without toasts. The const_cast is there
        // because this method is const and the lookup needs a plain pointer.
        if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false))
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        return titles;
    }
    [[nodiscard]] QString text(const QString &key) const
    {
        return container->read(state::tProvider)(key);
    }
};

// Replaces a field's text by real key events, so the line edit's own handling runs, which
// draft().setValue() bypasses. Selecting all first makes the first key overwrite the old value; an
// empty text would press no key and leave that value standing. The key must name a text field of
// the dialog, as nothing here checks for null.
inline void typeInto(pages::FormDialog *dialog, const QString &key, const QString &text)
{
    QLineEdit *line = dialog->form()->textField(key)->input()->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

} // namespace velto::team
