/*
 * Checks the conversion of reconciliation lines to report rows together with the JSON form of
 * those lines. The tests build a line as JSON text, read it through the record codec and then
 * convert it or write it back, so a failure in reading shows up in the conversion tests too. They
 * cover the folding of absent and null, the order of rows and label calls, a label function that
 * throws, and the round trip.
 */
#include "till/report_rows.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velto::till {
namespace {

// A failed read is recorded with its text, and the test carries on with a default line instead of
// dereferencing an empty result.
TillReconciliationLine read_line(std::string_view text)
{
    auto line = base::json::read_text<TillReconciliationLine>(text);
    EXPECT_TRUE(line.has_value()) << text;
    return line ? *line : TillReconciliationLine{};
}

// The method is pasted in without JSON escaping, so it must hold no quotes or backslashes. The
// optionals are whole members, already quoted and separated by commas.
std::string line_text(std::string_view method, std::string_view optionals)
{
    std::string text = R"({"method":")" + std::string(method)
                       + R"(","status":"checked","reconciled_at":"2026-03-01T09:30:00+02:00",)"
                         R"("current_system_total":9,"order_count":2,"system_total":-250,)"
                         R"("changed_after_close":false,"is_cash":true)";
    // The comma is added only when a member follows, as JSON allows none before the closing brace.
    if (!optionals.empty())
        text += "," + std::string(optionals);
    return text + "}";
}

TEST(TillReportRows, OptionalMembersFoldAbsentAndNull)
{
    struct Row
    {
        const char *name;
        const char *optionals;
        std::optional<int64_t> declared;
        std::optional<std::string> note;
    };
    // The same base line is used for each row, so the declared amount and the note are all that
    // differ.
    const Row rows[] = {
        {"both absent", "", std::nullopt, std::nullopt},
        {"both null", R"("declared_amount":null,"note":null)", std::nullopt, std::nullopt},
        // Zero and the empty text are values, not "nothing".
        {"zero and empty", R"("declared_amount":0,"note":"")", 0, std::string()},
        {"negative kept", R"("declared_amount":-250,"note":"short")", -250, std::string("short")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<TillReconciliationLine> lines{
            read_line(line_text("cash", row.optionals))};
        const auto out = reconciliation_rows_from_lines(
            lines, [](std::string_view m) { return std::string(m); });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].declared_amount, row.declared);
        EXPECT_EQ(out[0].note, row.note);
        EXPECT_EQ(out[0].system_total, -250);
        // The two flags land in their own members.
        EXPECT_TRUE(out[0].is_cash);
        EXPECT_FALSE(out[0].changed_after_close);
    }
}

TEST(TillReportRows, OrderDuplicatesAndLabelCalls)
{
    std::vector<TillReconciliationLine> lines{read_line(line_text(" Card ", "")),
                                              read_line(line_text("cash", "")),
                                              read_line(line_text(" Card ", ""))};
    // Gives the middle line flags opposite to its neighbours' (changed true, cash false), so
    // swapped or carried-over flags would show.
    lines[1].changed_after_close = true;
    lines[1].is_cash = false;
    std::vector<std::string> asked;
    const auto rows = reconciliation_rows_from_lines(lines, [&](std::string_view method) {
        asked.emplace_back(method);
        return "label:" + std::string(method);
    });
    ASSERT_EQ(rows.size(), 3u);
    // The label function sees each key exactly as stored, once per line.
    EXPECT_EQ(asked, (std::vector<std::string>{" Card ", "cash", " Card "}));
    EXPECT_EQ(rows[0].method, " Card ");
    EXPECT_EQ(rows[0].label, "label: Card ");
    EXPECT_EQ(rows[1].method, "cash");
    EXPECT_TRUE(rows[1].changed_after_close);
    EXPECT_FALSE(rows[1].is_cash);
    // Two equal lines give two equal rows; a repeated method is neither merged nor dropped.
    EXPECT_EQ(rows[2], rows[0]);

    int calls = 0;
    // The counter would catch a label call made before the check for an empty list.
    EXPECT_TRUE(reconciliation_rows_from_lines({}, [&](std::string_view) {
                    ++calls;
                    return std::string();
                }).empty());
    EXPECT_EQ(calls, 0);
}

TEST(TillReportRows, ThrowingLabelLeavesInputAlone)
{
    const std::vector<TillReconciliationLine> lines{read_line(line_text("cash", R"("note":"n")"))};
    // A copy taken before the call is compared afterwards, to show that the exception leaves the
    // lines unchanged.
    const auto before = lines;
    EXPECT_THROW(
        (void)reconciliation_rows_from_lines(
            lines, [](std::string_view) -> std::string { throw std::runtime_error("no label"); }),
        std::runtime_error);
    EXPECT_EQ(lines, before);
}

TEST(TillReportRows, LineWritesBackItsThreeStates)
{
    // Absent members stay out, null ones are written as null.
    const std::string text
        = line_text("cash", R"("note":null,"declared_amount":7,"reconciled_by":null)");
    // One line holds all three states: the note and reconciled_by are null, the declared amount
    // has a value, and payment_method_id is absent.
    const auto line = read_line(text);
    EXPECT_TRUE(line.note.is_null());
    EXPECT_TRUE(line.payment_method_id.is_absent());
    const std::string written = base::json::write_text(line);
    EXPECT_NE(written.find(R"("note":null)"), std::string::npos);
    EXPECT_NE(written.find(R"("reconciled_by":null)"), std::string::npos);
    EXPECT_EQ(written.find("payment_method_id"), std::string::npos);
    // The written text need not match the input, whose members were in another order, so the
    // comparison is made after reading it again. The refusal below uses 4294967296, which is 2^32
    // and would wrap to 0 in 32 bits.
    EXPECT_EQ(read_line(written), line);
    // A declared amount past 32 bits is refused, not wrapped.
    EXPECT_FALSE(base::json::read_text<TillReconciliationLine>(
                     line_text("cash", R"("declared_amount":4294967296)"))
                     .has_value());
}

} // namespace
} // namespace velto::till
