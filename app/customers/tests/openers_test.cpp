#include "customers/openers.h"

#include "pages/testing/area_fixture.h"

#include "platform/widgets/providers.h"
#include "state/testing/fake_transport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

// The warm-up reads what the sheet will show for who opens it: the customer for a viewer of
// customers, else the member at the branch for one who may only see members, else nothing.
TEST(CustomerOpeners, WarmingReadsWhatTheUserWillSee)
{
    struct Case
    {
        const char *name;
        QList<QString> caps;
        int customerReads;
        int memberReads;
    };
    const Case cases[] = {
        {"viewer", {QStringLiteral("customers.view"), QStringLiteral("loyalty.read")}, 1, 0},
        {"members only", {QStringLiteral("loyalty.read")}, 0, 1},
        {"neither", {QStringLiteral("orders.view")}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.capabilities = c.caps;
        fixture.answer(QStringLiteral("GET /customers/c1"), "{}");
        fixture.answer(QStringLiteral("GET /loyalty/members/c1"), "{}");
        fixture.start();
        QWidget page;
        platform::widgets::setProviderContainer(&page, fixture.container.get());
        warmCustomer(&page, QStringLiteral("c1"), QStringLiteral("b1"));
        pages::testing::settle();
        EXPECT_EQ(fixture.transport->count(QStringLiteral("GET"), QStringLiteral("/customers/c1")),
                  c.customerReads);
        const auto members
            = fixture.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members/c1"));
        ASSERT_EQ(int(members.size()), c.memberReads);
        if (!members.empty()) {
            EXPECT_EQ(pages::testing::queryValue(members.front(), QStringLiteral("branch_id")),
                      QStringLiteral("b1"));
        }
    }
}

} // namespace
} // namespace velto::customers
