// The inventory reports' data: which key a scope gives each report, the read's path, a quantity
// in its unit, the words of a loss's reason, and the sheets the tabs export.

#include "reports/data/inventory.h"

#include "state/scope/state.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

state::DashFormat invFormat()
{
    return state::DashFormat(QStringLiteral("en"), "Africa/Cairo",
                             std::make_shared<state::testing::TzTimePort>());
}

// Just the texts the tests compare are given. There is none for the shrinkage reason
// "unexplained", which the code has to send to "other", nor for "gremlins", which has to come back
// unchanged.
state::Translator invTranslator()
{
    return state::Translator(
        std::make_shared<state::Strings>(state::StringTables{
            {QStringLiteral("en"),
             state::StringTable{{"inventory.varianceReasons.other", "Other"},
                                {"inventory.varianceReasons.theft", "Theft"},
                                {"inventory.waste.reasons.expired", "Expired"},
                                {"reports.inventory.consumption", "Consumption"},
                                {"reports.inventory.lowStock", "Low stock"},
                                {"reports.inventory.branch", "This branch"},
                                {"reports.inventory.org", "Whole organisation"}}}}),
        QStringLiteral("en"));
}

// The period is the same for all scopes, so two keys made from them can differ by id and toggle
// but not by dates.
state::Scope invScope(std::optional<QString> org, std::optional<QString> branch)
{
    state::Scope scope;
    scope.orgId = std::move(org);
    scope.branchId = std::move(branch);
    scope.range = state::PeriodRange(QStringLiteral("2026-09-01T00:00:00Z"),
                                     QStringLiteral("2026-09-30T23:59:59Z"));
    return scope;
}

TEST(InventoryData, KeysFollowTheScopeAndTheToggle)
{
    // periodId is what invKey should give for the toggle, lowStockId what lowStockKey should give
    // for the same scope; none means no key, and so no read. lowStockOrg is looked at only when a
    // low stock key is expected, so its value in the last case has no effect.
    const struct
    {
        const char *name;
        std::optional<QString> org, branch;
        InventoryScope of;
        std::optional<QString> periodId;
        std::optional<QString> lowStockId;
        bool lowStockOrg;
    } cases[] = {
        // A branch report needs a branch even with an organisation chosen.
        {"branch toggle, no branch", QStringLiteral("o"), std::nullopt, InventoryScope::Branch,
         std::nullopt, QStringLiteral("o"), true},
        {"branch toggle, branch", QStringLiteral("o"), QStringLiteral("b"), InventoryScope::Branch,
         QStringLiteral("b"), QStringLiteral("b"), false},
        // Low stock takes the branch whatever the toggle says.
        {"org toggle, branch", QStringLiteral("o"), QStringLiteral("b"), InventoryScope::Org,
         QStringLiteral("o"), QStringLiteral("b"), false},
        {"org toggle, nothing", std::nullopt, std::nullopt, InventoryScope::Org, std::nullopt,
         std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const state::Scope scope = invScope(c.org, c.branch);
        const auto key = invKey(scope, c.of);
        // The assertion stops the whole test on a mismatch, so the id below is not taken from an
        // empty optional; the cases after it do not run then.
        ASSERT_EQ(key.has_value(), c.periodId.has_value());
        if (key) {
            EXPECT_EQ(key->id, *c.periodId);
            EXPECT_EQ(key->org, c.of == InventoryScope::Org);
            EXPECT_EQ(key->from, scope.range.from());
            EXPECT_EQ(key->to, scope.range.to());
        }
        // No toggle is passed: the branch is used when there is one, then the organisation, then
        // nothing. That is why the first case has a low stock key but no key for the period
        // reports.
        const auto low = lowStockKey(scope);
        ASSERT_EQ(low.has_value(), c.lowStockId.has_value());
        if (low) {
            EXPECT_EQ(low->id, *c.lowStockId);
            EXPECT_EQ(low->org, c.lowStockOrg);
        }
    }
    // Keys of another toggle are another read.
    const state::Scope both = invScope(QStringLiteral("o"), QStringLiteral("o"));
    // Organisation and branch share the id "o" here, so the org flag alone tells the keys apart.
    // If equality left it out, one toggle could be shown the other's answer.
    EXPECT_NE(invKey(both, InventoryScope::Org), invKey(both, InventoryScope::Branch));
}

TEST(InventoryData, PathsNameTheFormAndTheReport)
{
    // The flag chooses between branches and orgs, and the report's name becomes the last part of
    // the path as given.
    EXPECT_EQ(invPath(QStringLiteral("b1"), false, QStringLiteral("shrinkage")),
              QStringLiteral("/reports/branches/b1/shrinkage"));
    EXPECT_EQ(invPath(QStringLiteral("o1"), true, QStringLiteral("waste-report")),
              QStringLiteral("/reports/orgs/o1/waste-report"));
}

TEST(InventoryData, QuantitiesShowInTheFormatsDigitsWithTheUnitsLabel)
{
    // The units are the core file's words, as the inventory pages show them; Arabic ones read
    // after the number, which alone stays left to right.
    const state::Translator t(
        std::make_shared<state::Strings>(state::StringTables{
            {QStringLiteral("en"), state::StringTable{{"units.l", "L"}, {"units.pcs", "pcs"}}},
            {QStringLiteral("ar"), state::StringTable{{"units.kg", "كجم"}}}}),
        QStringLiteral("ar"));
    // The page is in Arabic but the digits follow the English format. Litres have no Arabic text
    // and fall back to the English "L"; a crate has none in either language and keeps its code.
    // 1234.5678 is rounded to three decimals, and -3 is written with the true minus sign U+2212,
    // not a hyphen. The kilogram case expects the isolate marks U+2066 and U+2069 around the
    // number alone.
    const struct
    {
        const char *unit;
        double value;
        const char *shown;
    } cases[] = {
        {"l", 2.5, "2.5 L"},
        {"kg", 1234.5678, "\u20661,234.568\u2069 كجم"},
        {"pcs", -3, "\u22123 pcs"},
        {"crate", 4, "4 crate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(invQty(invFormat(), t, QString::fromLatin1(c.unit), c.value),
                  QString::fromUtf8(c.shown));
    }
}

TEST(InventoryData, ReasonsShowTheirWordsAndAnUnknownCodeAsItCame)
{
    const state::Translator t = invTranslator();
    // "unexplained" is a known shrinkage code shown with the text of "other"; an unknown code is
    // not sent there but shown as it came.
    EXPECT_EQ(invShrinkageReason(t, QStringLiteral("unexplained")), QStringLiteral("Other"));
    EXPECT_EQ(invShrinkageReason(t, QStringLiteral("theft")), QStringLiteral("Theft"));
    EXPECT_EQ(invShrinkageReason(t, QStringLiteral("gremlins")), QStringLiteral("gremlins"));
    EXPECT_EQ(invWasteReason(t, QStringLiteral("expired")), QStringLiteral("Expired"));
    // A waste "unexplained" is no shrinkage word.
    EXPECT_EQ(invWasteReason(t, QStringLiteral("unexplained")), QStringLiteral("unexplained"));
    // A row without a reason gives an empty text, not a label.
    EXPECT_EQ(invWasteReason(t, QString()), QString());
}

TEST(InventoryData, ASheetHoldsEveryLoadedRowWithMoneyInMinorUnits)
{
    const state::Translator t = invTranslator();
    // One object holds the answers of several tabs, and the tab passed to inventoryExportSheet
    // decides which of them is written.
    InvSheetAnswers answers;
    for (int i = 0; i < 30; ++i) {
        api::ConsumptionRow row;
        row.ingredientName = QStringLiteral("Milk %1").arg(i);
        row.consumedQty = 1.5;
        row.unit = QStringLiteral("l");
        // The second row keeps its value unset, to see below that it becomes an empty cell and not
        // a zero.
        if (i != 1)
            row.consumedValue = api::Piastres(1250 + i);
        answers.consumption.append(row);
    }
    const state::ExcelSheet sheet
        = inventoryExportSheet(t, InvPeriodTab::Consumption, InventoryScope::Org, answers);
    EXPECT_EQ(sheet.name(), QStringLiteral("Consumption"));
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("Whole organisation"));
    ASSERT_EQ(sheet.columns().size(), 4);
    // The column's type marks the figures as money, while the cells hold whole minor units.
    EXPECT_EQ(sheet.columnTypes()[3], state::ExcelColumnType::Money);
    const QList<state::ExportRow> rows = sheet.rawRows();
    // Every row, not one page of 25.
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(std::get<QString>(rows[0][2]), QStringLiteral("L"));
    // Row 0 holds 1250 + 0 as an integer, not 12.50; reading the cell as a double would throw.
    EXPECT_EQ(std::get<std::int64_t>(rows[0][3]), 1250);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][3]));

    api::ShrinkageRow lost;
    lost.reason = QStringLiteral("unexplained");
    answers.shrinkage = {lost};
    const state::ExcelSheet shrinkage
        = inventoryExportSheet(t, InvPeriodTab::Shrinkage, InventoryScope::Branch, answers);
    EXPECT_EQ(shrinkage.subtitle(), QStringLiteral("This branch"));
    // The 30 consumption rows are still in the answers, so a single row shows that the sheet took
    // the shrinkage list alone.
    ASSERT_EQ(shrinkage.rawRows().size(), 1);
    EXPECT_EQ(std::get<QString>(shrinkage.rawRows()[0][1]), QStringLiteral("Other"));
    // No unit code: an empty cell, not a made-up label.
    EXPECT_EQ(std::get<QString>(shrinkage.rawRows()[0][3]), QString());

    // A lead-time sheet without a report has no rows.
    EXPECT_EQ(
        inventoryExportSheet(t, InvPeriodTab::LeadTime, InventoryScope::Org, answers).rowCount(),
        0);
}

// The flag, not the row, decides on the column: the row names a branch in both calls, and the
// sheet has seven columns with the flag and six without.
TEST(InventoryData, TheLowStockSheetHasTheBranchColumnOnlyOrganisationWide)
{
    const state::Translator t = invTranslator();
    api::LowStockRow row;
    row.ingredientName = QStringLiteral("Oat milk");
    row.branchName = QStringLiteral("Maadi");
    row.onHand = -2;
    row.unit = QStringLiteral("l");
    EXPECT_EQ(lowStockExportSheet(t, {row}, true).columns().size(), 7);
    const state::ExcelSheet branch = lowStockExportSheet(t, {row}, false);
    ASSERT_EQ(branch.columns().size(), 6);
    EXPECT_EQ(branch.name(), QStringLiteral("Low stock"));
    // Unlike the period tabs' sheets, this one has no subtitle saying which scope it covers.
    EXPECT_FALSE(branch.subtitle().has_value());
    const state::ExportRow cells = branch.rawRows().at(0);
    // Stock below zero is exported with its sign and not raised to 0. The cell positions here are
    // those of the six-column form.
    EXPECT_DOUBLE_EQ(std::get<double>(cells[1]), -2);
    // No supplier: an empty cell.
    EXPECT_EQ(std::get<QString>(cells[5]), QString());
}

} // namespace
} // namespace velto::reports
