// The waste log's rules: the report by reason and its total, where a waste came from, and when it
// reached the service too late to be on time.
#include "inventory/data/waste_log.h"

#include "api/codec.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::inventory {
namespace waste_log_tests {

// An absent value means the cost is not known and stays apart from 0, which is a known cost of
// nothing. The report keeps that difference in its totals.
api::WasteReportRow reportRow(const char *reason, std::optional<qint64> value)
{
    api::WasteReportRow row;
    row.reason = QString::fromLatin1(reason);
    row.wasteValue = api::optionalPiastres(value);
    return row;
}

// The parsed result is read without a check, so the text must be a complete instant such as the
// ones used below.
api::ApiDateTime at(const char *iso)
{
    return *api::parseApiDateTime(iso);
}

// In the first case expired adds up to 1000 + 500 = 1500 and comes after theft with 2000. Spoiled
// has no value, so it counts as 0 and comes last, and the total is 3500. Where two reasons both
// come to 0, the one seen first in the rows stays first, whether or not its value was known.
TEST(WasteLog, TheReportByReasonSortsByValueAndKeepsFirstSeenOrderOnTies)
{
    struct Case
    {
        const char *name;
        QList<api::WasteReportRow> rows;
        // Each entry holds the reason, its sum and whether a value was known. The last tells the
        // two zeros of the tie apart: false for the row without a value, true for the row that
        // holds 0.
        QList<WasteReasonTotal> expected;
        // No value here means that the sum does not fit, not that there was nothing to add: a
        // period without rows totals 0.
        std::optional<api::Piastres> total;
    };
    const auto money = [](qint64 piastres) { return std::optional(api::Piastres(piastres)); };
    // One more than this no longer fits, so rows of this value and of 1 are the smallest overflow.
    // Signed overflow is undefined in C++, so a sum has to be checked before it is made and cannot
    // be left to wrap.
    const qint64 most = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {"values summed per reason",
         {reportRow("expired", 1000), reportRow("spoiled", std::nullopt), reportRow("expired", 500),
          reportRow("theft", 2000)},
         {{QStringLiteral("theft"), money(2000), true},
          {QStringLiteral("expired"), money(1500), true},
          {QStringLiteral("spoiled"), money(0), false}},
         money(3500)},
        {"an unknown and a zero tie",
         {reportRow("other", std::nullopt), reportRow("damaged", 0)},
         {{QStringLiteral("other"), money(0), false}, {QStringLiteral("damaged"), money(0), true}},
         money(0)},
        // A reason whose sum passes 64 bits says so, and comes first; so does the period's total.
        {"a sum past 64 bits",
         {reportRow("theft", 100), reportRow("expired", most), reportRow("expired", 1)},
         {{QStringLiteral("expired"), std::nullopt, true},
          {QStringLiteral("theft"), money(100), true}},
         std::nullopt},
        {"nothing", {}, {}, money(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wasteByReason(c.rows), c.expected);
        EXPECT_EQ(wasteTotal(c.rows), c.total);
    }
}

// The limit itself is on time: 10:05:00.000 for a waste of 10:00 gives nothing, and one
// millisecond later is late. The distance counts in both directions, so a waste received ten
// minutes before it happened is late too. Without an occurrence there is nothing to measure from.
TEST(WasteLog, AWasteIsLateOnlyMoreThanFiveMinutesFromWhenItHappened)
{
    struct Case
    {
        const char *name;
        std::optional<api::ApiDateTime> occurred;
        std::optional<api::ApiDateTime> received;
        // When late, this is the instant the waste was received, not the length of the delay.
        std::optional<api::ApiDateTime> late;
    };
    // Differs from every received time in the table, so a result of 10:20 can only come from the
    // fallback. It is twenty minutes after the waste of that case, and so late.
    const api::ApiDateTime created = at("2026-05-12T10:20:00Z");
    const Case cases[] = {
        {"five minutes after", at("2026-05-12T10:00:00Z"), at("2026-05-12T10:05:00Z"),
         std::nullopt},
        {"a millisecond more", at("2026-05-12T10:00:00Z"), at("2026-05-12T10:05:00.001Z"),
         at("2026-05-12T10:05:00.001Z")},
        {"received before it happened", at("2026-05-12T10:10:00Z"), at("2026-05-12T10:00:00Z"),
         at("2026-05-12T10:00:00Z")},
        {"no occurrence", std::nullopt, at("2026-05-12T11:00:00Z"), std::nullopt},
        // Without a received time the record's creation stands for it.
        {"no received time", at("2026-05-12T10:00:00Z"), std::nullopt, created},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wasteReceivedLate(created, c.occurred, c.received), c.late);
    }
}

TEST(WasteLog, TheSourceIsTheDeclaredOneElseTheDocumentsElseTheDashboard)
{
    struct Case
    {
        std::optional<QString> sourceType;
        std::optional<QString> declared;
        const char *source;
    };
    // "kiosk" is not a source that may be declared: beside an order it gives way to "order", and
    // alone it ends as "dashboard". A document type outside the known ones, such as "till", ends
    // there too.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("pos"), "pos"},
        {QStringLiteral("order"), QStringLiteral("kiosk"), "order"},
        {QStringLiteral("refund"), std::nullopt, "refund"},
        {std::nullopt, QStringLiteral("kiosk"), "dashboard"},
        {QStringLiteral("till"), std::nullopt, "dashboard"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wasteSource(c.sourceType, c.declared), QString::fromLatin1(c.source));
}

// The log's sheet names each row's unit, reason and source in the sheet's words, a value the
// words lack as the service sent it, and a row without a reason says so.
TEST(WasteLog, TheWorkbookNamesEachUnitReasonAndSourceInItsWords)
{
    // Only these four words exist, so "crate", "spilled" and "dashboard" must come out as they
    // are. The unit "l" has no entry either, yet it is shown as "L".
    const auto strings = std::make_shared<state::Strings>(state::StringTables{
        {QStringLiteral("en"),
         {{QStringLiteral("units.ml"), QStringLiteral("millilitres")},
          {QStringLiteral("inventory.waste.reasons.expired"), QStringLiteral("Expired")},
          {QStringLiteral("inventory.waste.sources.pos"), QStringLiteral("Till")},
          {QStringLiteral("inventory.waste.sources.refund"), QStringLiteral("Refund")}}}});
    const state::Translator t(strings, QStringLiteral("en"));
    struct Case
    {
        const char *unit;
        std::optional<QString> reason;
        std::optional<QString> sourceType;
        std::optional<QString> declared;
        QString unitShown;
        QString reasonShown;
        QString sourceShown;
    };
    // A reason that is absent and one that is an empty text must both give the missing mark. A row
    // with neither a document nor a declared source is still given one, the dashboard.
    const Case cases[] = {
        {"ml", QStringLiteral("expired"), std::nullopt, QStringLiteral("pos"),
         QStringLiteral("millilitres"), QStringLiteral("Expired"), QStringLiteral("Till")},
        {"crate", QStringLiteral("spilled"), QStringLiteral("refund"), std::nullopt,
         QStringLiteral("crate"), QStringLiteral("spilled"), QStringLiteral("Refund")},
        {"ml", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("millilitres"),
         state::kMissingText, QStringLiteral("dashboard")},
        {"l", QString(), std::nullopt, QStringLiteral("pos"), QStringLiteral("L"),
         state::kMissingText, QStringLiteral("Till")},
        {"crate", QStringLiteral("expired"), std::nullopt, std::nullopt, QStringLiteral("crate"),
         QStringLiteral("Expired"), QStringLiteral("dashboard")},
    };
    // The rows keep the order of the cases, because the checks below compare row n with case n.
    QList<api::StockMovement> rows;
    for (const Case &c : cases) {
        api::StockMovement m;
        m.unit = QString::fromLatin1(c.unit);
        m.reason = c.reason;
        m.sourceType = c.sourceType;
        m.wasteSource = c.declared;
        rows.append(m);
    }
    const state::ExcelConfig config = wasteWorkbook(t, std::move(rows), {});
    const QList<state::ExportRow> cells = config.sheets.at(0).rawRows();
    // Stops the test when rows are missing or added, so that the indexing below stays within both
    // lists. The cast makes both sides signed.
    ASSERT_EQ(cells.size(), qsizetype(std::size(cases)));
    for (qsizetype n = 0; n < cells.size(); ++n) {
        SCOPED_TRACE(n);
        // 4, 6 and 10 are the zero-based columns of the unit, the reason and the source. A column
        // added ahead of one of them moves it, and these numbers must follow.
        EXPECT_EQ(cells[n].at(4), state::ExportValue(cases[n].unitShown));
        EXPECT_EQ(cells[n].at(6), state::ExportValue(cases[n].reasonShown));
        EXPECT_EQ(cells[n].at(10), state::ExportValue(cases[n].sourceShown));
    }
}

} // namespace waste_log_tests
} // namespace velto::inventory
