#include "team/attendance_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/stats.h"
#include "kit/table.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"

#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

struct AttendanceHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    AttendancePage *page = nullptr;
    bool failSummary = false;

    AttendanceHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.attendance.read")};
        answer(QStringLiteral("GET /staff/employees"), "[]");
        answer(
            QStringLiteral("GET /staff/attendance"),
            R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1","employee_name":"Mona",)"
            R"("business_date":"2026-05-10","created_at":"2026-05-10T05:00:00Z",)"
            R"("updated_at":"2026-05-10T05:00:00Z","early_leave_minutes":0,"is_manual":false,)"
            R"("late_minutes":0,"overtime_minutes":0,"status":"present","tracking_off":false,)"
            R"("worked_minutes":480,"check_in_at":"2026-05-10T05:00:00Z"}])");
        routes[QStringLiteral("GET /staff/attendance/summary")]
            = [this](const api::ApiRequest &) -> api::ApiResponse {
            if (failSummary)
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            return state::testing::jsonAnswer(
                R"([{"employee_id":"e1","employee_name":"Mona","present_days":4,"late_days":1,)"
                R"("absent_days":2,"half_days":0,"leave_days":0,"total_overtime_minutes":95,)"
                R"("total_late_minutes":0,"total_worked_minutes":0},)"
                R"({"employee_id":"e2","employee_name":"Omar","present_days":3,"late_days":0,)"
                R"("absent_days":1,"half_days":0,"leave_days":0,"total_overtime_minutes":0,)"
                R"("total_late_minutes":0,"total_worked_minutes":0}])");
        };
    }
    void open()
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        auto *host = new QWidget;
        window.setCentralWidget(host);
        page = new AttendancePage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/attendance")),
            host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QStringList cardTexts() const
    {
        QStringList texts;
        for (const kit::DashStatCard *card : window.findChildren<kit::DashStatCard *>()) {
            const kit::DashStatCardSpec &spec = card->spec();
            texts.append(spec.valueText ? *spec.valueText
                                        : QString::number(spec.value.value_or(-1)));
        }
        return texts;
    }
};

TEST(AttendancePage, TheLastSevenDaysOfTheBranchUnderTheirTotals)
{
    AttendanceHarness h;
    h.open();
    const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance"));
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("from")), QStringLiteral("2026-05-06"));
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("to")), QStringLiteral("2026-05-12"));
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_TRUE(queryValue(reads.back(), QStringLiteral("status")).isEmpty());
    EXPECT_EQ(h.page->table()->processed().size(), 1u);
    const QString overtime = h.cardTexts().value(3);
    EXPECT_EQ(h.cardTexts().mid(0, 3),
              (QStringList{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(overtime, QStringLiteral("1h 35m"));

    h.page->setPeriod(QStringLiteral("2026-05-01"), QStringLiteral("2026-05-03"));
    settle();
    const auto later = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance/summary"));
    EXPECT_EQ(queryValue(later.back(), QStringLiteral("from")), QStringLiteral("2026-05-01"));
}

TEST(AttendancePage, TotalsThatCannotLoadShowADash)
{
    AttendanceHarness h;
    h.failSummary = true;
    h.open();
    settle(200);
    for (const QString &text : h.cardTexts())
        EXPECT_EQ(text, QStringLiteral(u"—"));
}

} // namespace
} // namespace velto::team
