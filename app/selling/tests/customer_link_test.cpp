/*
 * Checks when a customer's name becomes a pressable link and what pressing it does. A harness
 * overrides the sheet opener with one that records its calls; the test then builds a link per case
 * and reads the records. Intent must warm the customer and activation must open it read-only.
 */
#include "selling/customer_link.h"

#include "shell/customer_sheet_opener.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"

#include <gtest/gtest.h>

namespace velto::selling {
namespace {

// The sheet as the customers area opens it, recording what it was asked.
struct LinkHarness : pages::testing::AreaFixture
{
    QWidget page;
    std::vector<std::pair<QString, bool>> opened; // id, read-only
    std::vector<QString> warmed;

    // The capabilities and the overrides have to be ready before start(), which comes last here.
    // With withSheet false no opener is overridden, which stands for an app that has no customer
    // sheet.
    explicit LinkHarness(QList<QString> caps, bool withSheet = true)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = std::move(caps);
        std::vector<platform::Override> extra;
        if (withSheet) {
            shell::CustomerSheetOpener opener;
            // The lambdas write into this harness, so it has to outlive the container's use of the
            // opener.
            opener.open
                = [this](QWidget *, const QString &id, bool readOnly, std::optional<QString>,
                         std::function<void()>) { opened.emplace_back(id, readOnly); };
            opener.warm = [this](QWidget *, const QString &id, std::optional<QString>) {
                warmed.push_back(id);
            };
            extra.push_back(shell::customerSheetOpenerProvider.overrideWithValue(opener));
        }
        start(QStringLiteral("en"), std::move(extra));
    }
};

TEST(CustomerLinks, ALinkOnlyWithAnIdAndTheRightToViewCustomers)
{
    const QList<QString> viewer{QStringLiteral("customers.view")};
    struct Case
    {
        const char *name;
        QList<QString> caps;
        bool withSheet;
        std::optional<QString> id;
        bool link;
    };
    // The first row meets all the conditions and each later row breaks just one, so a failure
    // points at a single condition. A missing id and an empty one are separate rows.
    const Case cases[] = {
        {"viewer with an id", viewer, true, QStringLiteral("c1"), true},
        {"no id", viewer, true, std::nullopt, false},
        {"an empty id", viewer, true, QString(), false},
        {"no right to view", {QStringLiteral("orders.view")}, true, QStringLiteral("c1"), false},
        {"no customer sheet in the app", viewer, false, QStringLiteral("c1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case starts with empty records, so the counts below belong to this
        // link alone.
        LinkHarness harness(c.caps, c.withSheet);
        const CustomerLinkControl control = customerSheetControl(&harness.page, *harness.container);
        CustomerLink link(QStringLiteral("Mona"), c.id, control);
        EXPECT_EQ(link.isLink(), c.link);
        if (!link.isLink()) {
            // Plain text: nothing to press, nothing opened.
            EXPECT_FALSE(link.button());
            EXPECT_TRUE(harness.opened.empty());
            continue;
        }
        EXPECT_EQ(link.button()->accessibleName(), QStringLiteral("Mona"));
        EXPECT_GE(link.button()->minimumHeight(), 44);
        link.button()->fireIntent();
        EXPECT_EQ(harness.warmed, std::vector<QString>{QStringLiteral("c1")});
        link.button()->activate();
        // Opened read-only, without waiting on the sheet.
        ASSERT_EQ(harness.opened.size(), 1u);
        // The true is the read-only flag.
        EXPECT_EQ(harness.opened.front(), std::make_pair(QStringLiteral("c1"), true));
    }
}

} // namespace
} // namespace velto::selling
