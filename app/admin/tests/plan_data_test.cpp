// The branch plan builder's reads and words against the demo service and the admin area's real
// string tables: the plan and its versions with their refreshes, a save's answer written without
// a fetch, the saved plan in the user's language, a loaded older version, and the one set of
// words about pieces, links, presets, routing modes and findings in both languages.
#include "admin/data/devices_queries.h"
#include "admin/data/plan_queries.h"
#include "admin/data/plan_words.h"

#include "pages/testing/area_fixture.h"

#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/branch_plan/presence.h"
#include "state/branch_plan/wire.h"
#include "state/i18n/key_audit.h"
#include "state/i18n/providers.h"

#include <QRegularExpression>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace plan_data_tests {

using pages::testing::settle;

struct PlanHarness : pages::testing::AreaFixture
{
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());

    PlanHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{QStringLiteral("branches.edit")};
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = mock::SeedIds::heliopolis();
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    [[nodiscard]] state::Translator t() const { return container->read(state::tProvider); }
    [[nodiscard]] api::BranchPlanView plan() const
    {
        return platform::testing::runTask(
            platform::readFuture(*container, branchPlanProvider(mock::SeedIds::heliopolis())));
    }
    [[nodiscard]] std::size_t gets(const char *path) const
    {
        return sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    }
};

TEST(PlanQueriesTest, ThePlanAndItsVersionsRefreshByTheirOwnPaths)
{
    PlanHarness h;
    h.start();
    const QString branch = mock::SeedIds::heliopolis();
    const auto keepPlan
        = h.container->listen(branchPlanProvider(branch), [](const auto *, const auto &) {});
    const auto keepVersions
        = h.container->listen(planVersionsProvider(branch), [](const auto *, const auto &) {});
    settle();
    EXPECT_EQ(h.plan().version, 2);
    const QList<api::PlanVersionView> versions = platform::testing::runTask(
        platform::readFuture(*h.container, planVersionsProvider(branch)));
    ASSERT_EQ(versions.size(), 2);
    ASSERT_EQ(h.gets("/branch-plan"), 1U);
    ASSERT_EQ(h.gets("/branch-plan/versions"), 1U);

    // A save marks the versions and the kitchen: the plan itself is not fetched again.
    state::markStale(*h.container, stale::planSaved());
    settle();
    EXPECT_EQ(h.gets("/branch-plan"), 1U);
    EXPECT_EQ(h.gets("/branch-plan/versions"), 2U);
    // The plan path reaches both.
    state::markStale(*h.container, {QStringLiteral("/branch-plan")});
    settle();
    EXPECT_EQ(h.gets("/branch-plan"), 2U);
    EXPECT_EQ(h.gets("/branch-plan/versions"), 3U);

    // A save's answer becomes the value without a request.
    api::BranchPlanView answer = h.plan();
    answer.version = 7;
    h.container->notifier(branchPlanProvider(branch)).write(answer);
    EXPECT_EQ(h.container->read(branchPlanProvider(branch)).requireValue().version, 7);
    settle();
    EXPECT_EQ(h.gets("/branch-plan"), 2U);
    EXPECT_EQ(stale::setupCode(), (state::StalePaths{QStringLiteral("/devices")}));
}

TEST(PlanQueriesTest, TheSavedPlanSpeaksTheUsersLanguageAndReleasesUnknownDevices)
{
    PlanHarness h;
    h.start(QStringLiteral("ar"));
    api::BranchPlanView view = h.plan();
    const state::PlanPtr plan = savedPlanOf(view, h.t());
    // The seed's "Receipt printer" is the service's English default; "Bar printer" is the bar
    // section's own printer.
    EXPECT_EQ(plan->printers[0].name, h.t()(QStringLiteral("builder.kind.receiptPrinter")));
    EXPECT_EQ(plan->printers[1].name, sectionPrinterName(h.t(), QStringLiteral("Bar")));
    EXPECT_NE(plan->printers[1].name, QStringLiteral("Bar printer"));
    EXPECT_TRUE(plan->devices[0].deviceId.has_value());

    // A slot bound to a device the branch no longer lists comes back unbound.
    view.devices.removeIf([&](const api::PlanRegisteredDevice &device) {
        return device.id == *plan->devices[0].deviceId;
    });
    const state::PlanPtr released = savedPlanOf(view, h.t());
    EXPECT_FALSE(released->devices[0].deviceId.has_value());
    EXPECT_TRUE(released->devices[1].deviceId.has_value());
}

TEST(PlanQueriesTest, AnOlderVersionLosesWhatTheBranchNoLongerHas)
{
    PlanHarness h;
    h.start();
    api::BranchPlanView view = h.plan();
    const QList<api::PlanVersionView> versions = platform::testing::runTask(
        platform::readFuture(*h.container, planVersionsProvider(mock::SeedIds::heliopolis())));
    const api::PlanVersionView &first
        = versions.back().version == 1 ? versions.back() : versions.front();
    ASSERT_EQ(first.version, 1);
    const state::PlanPtr kept = versionPlanOf(first, view);
    ASSERT_EQ(kept->sections.size(), 2);
    const QList<QString> barCategories = kept->sections[0].categoryIds;
    ASSERT_EQ(barCategories.size(), 0); // this harness's branch has no menu
    const state::PlanPtr stored = state::sharePlan(state::fromWire(first.plan));
    ASSERT_EQ(stored->sections[0].categoryIds.size(), 2);
    // Names as stored: an older version is not renamed.
    EXPECT_EQ(kept->printers[0].name, QStringLiteral("Receipt printer"));

    // The branch still has the bar's second category and the kitchen's.
    const QString dropped = stored->sections[0].categoryIds[0];
    for (const QString &id :
         {stored->sections[0].categoryIds[1], stored->sections[1].categoryIds[0]}) {
        api::PlanCategory category;
        category.id = id;
        view.categories.append(category);
    }
    EXPECT_TRUE(kept->devices[0].deviceId.has_value());
    view.devices.clear();
    const state::PlanPtr cleaned = versionPlanOf(first, view);
    EXPECT_EQ(cleaned->sections[0].categoryIds, QList<QString>{stored->sections[0].categoryIds[1]});
    EXPECT_FALSE(cleaned->sections[0].categoryIds.contains(dropped));
    EXPECT_EQ(cleaned->sections[1].categoryIds, stored->sections[1].categoryIds);
    EXPECT_FALSE(cleaned->devices[0].deviceId.has_value());
}

// The builder's slot label and the devices page's kind label once shared a name with different
// rules, so one could stand for the other: "kds" is a registered kitchen screen on the devices
// page and, as a slot kind the builder does not know, a till in the builder.
TEST(PlanWordsTest, KdsIsTheDevicesKindTextThereAndATillSlotHere)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PlanHarness h;
        h.start(QString::fromLatin1(language));
        const state::Translator t = h.t();
        EXPECT_EQ(deviceKindLabel(t, QStringLiteral("kds")),
                  t(QStringLiteral("devices.kinds.kds")));
        EXPECT_EQ(slotKindLabel(t, QStringLiteral("kds")), t(QStringLiteral("builder.kind.pos")));
        EXPECT_NE(slotKindLabel(t, QStringLiteral("kds")),
                  deviceKindLabel(t, QStringLiteral("kds")));
        EXPECT_EQ(slotKindLabel(t, QStringLiteral("kitchen")),
                  t(QStringLiteral("builder.kind.kitchen")));
        EXPECT_EQ(slotKindLabel(t, QStringLiteral("waiter")),
                  t(QStringLiteral("builder.kind.waiter")));
    }
}

TEST(PlanWordsTest, LabelsFallBackToTheValueOutsideTheirSets)
{
    PlanHarness h;
    h.start();
    const state::Translator t = h.t();
    const struct
    {
        QString shown;
        const char *expected;
    } rows[] = {
        {connectionLabel(t, QStringLiteral("usb")), "USB"},
        {connectionLabel(t, QStringLiteral("serial")), "serial"},
        {routingText(t, QStringLiteral("kds")), "Kitchen screens"},
        {routingText(t, QStringLiteral("later")), "later"},
        {printerRoleLabel(t, QStringLiteral("receipt")), "Receipt printer"},
        {printerRoleLabel(t, QStringLiteral("label")), "Kitchen printer"},
        {linkLabel(t, state::LinkKind::Host), "Plugged into"},
        {setupLabel(t, state::Setup::TillScreen).title, "Till and kitchen screen"},
        {setupLabel(t, state::Setup::TillScreen).body, "Orders show on a screen in the kitchen."},
        {sectionPrinterName(t, QStringLiteral("Grill")), "Grill printer"},
        {setupNames(t).till, "Till 1"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.shown, QString::fromUtf8(row.expected));
}

TEST(PlanWordsTest, CategoryNamesTakeTheirArabicTranslationOnlyWhenItIsText)
{
    const struct
    {
        const char *name;
        const char *translations;
        const char *language;
        const char *shown;
    } rows[] = {
        {"arabic text", R"({"ar":"مشروبات"})", "ar", "مشروبات"},
        {"an empty arabic text", R"({"ar":""})", "ar", ""},
        {"english asks for the name", R"({"ar":"مشروبات"})", "en", "Drinks"},
        {"a number", R"({"ar":7})", "ar", "Drinks"},
        {"not an object", R"(["مشروبات"])", "ar", "Drinks"},
        {"null", "null", "ar", "Drinks"},
        {"no arabic", R"({"fr":"Boissons"})", "ar", "Drinks"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        api::PlanCategory category;
        category.name = QStringLiteral("Drinks");
        category.nameTranslations = boost::json::parse(row.translations);
        EXPECT_EQ(categoryDisplayName(category, QString::fromLatin1(row.language)),
                  QString::fromUtf8(row.shown));
    }
}

TEST(PlanWordsTest, EveryFindingReadsInBothLanguagesNamingItsPiece)
{
    using state::ProblemCode;
    state::BuilderPlan plan;
    plan.printers
        = {{QStringLiteral("p"), QStringLiteral("receipt"), QStringLiteral("  "),
            QStringLiteral("network"), std::nullopt, std::nullopt, 9100, 80, std::nullopt, 0, 0}};
    plan.devices = {{QStringLiteral("t"), QStringLiteral("pos"), QStringLiteral(" Front till "),
                     std::nullopt, std::nullopt, 0, 0}};
    const state::PieceRef printer{state::PieceKind::Printer, QStringLiteral("p")};
    const state::PieceRef till{state::PieceKind::Device, QStringLiteral("t")};
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PlanHarness h;
        h.start(QString::fromLatin1(language));
        const state::Translator t = h.t();
        const QString unnamed = t(QStringLiteral("builder.unnamed"));
        // A printer named only with spaces is unnamed; a till's name is trimmed.
        EXPECT_TRUE(
            problemText(t, plan, {ProblemCode::PrinterNoAddress, true, printer}).contains(unnamed));
        state::TranslateOptions named;
        named.args["name"] = "Front till";
        EXPECT_EQ(problemText(t, plan, {ProblemCode::PosNoReceiptPrinter, false, till}),
                  t(QStringLiteral("builder.problem.posNoReceipt"), named));
        // No finding leaves a raw key or an unfilled placeholder.
        for (int code = 0; code <= int(ProblemCode::NoPos); ++code) {
            const QString text = problemText(t, plan, {ProblemCode(code), true, till});
            EXPECT_FALSE(text.startsWith(QStringLiteral("builder."))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("{{"))) << text.toStdString();
        }
    }
    // Every builder key both languages hold, with the same placeholders.
    PlanHarness h;
    std::set<QString> keys;
    for (const auto &[key, text] : *h.strings->table(QStringLiteral("en"))) {
        if (key.startsWith(QStringLiteral("builder.")))
            keys.insert(QString(key).remove(QRegularExpression(QStringLiteral("_(one|other)$"))));
    }
    ASSERT_FALSE(keys.empty()); // the tables loaded
    const std::vector<QString> faults = state::auditTextKeys(*h.strings, keys);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front().toStdString());
}

} // namespace plan_data_tests
} // namespace velto::admin
