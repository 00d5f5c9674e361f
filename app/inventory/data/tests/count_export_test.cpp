// The workbook of a branch's closed counts.
#include "inventory/data/count_export.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

api::Stocktake count(const char *id, const char *status, std::optional<QString> by,
                     std::optional<QString> note)
{
    api::Stocktake out;
    out.id = QString::fromLatin1(id);
    out.status = QString::fromLatin1(status);
    out.startedByName = std::move(by);
    out.note = std::move(note);
    return out;
}

TEST(CountExport, OneSheetOfTheClosedCountsWithTheirMissingTextsShownAsTheListShowsThem)
{
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    const state::ExcelConfig config
        = countsWorkbook(t, {count("a", "finalized", QStringLiteral("Karim"), std::nullopt),
                             count("b", "cancelled", std::nullopt, QStringLiteral("Short"))});
    EXPECT_EQ(config.filePrefix, QStringLiteral("Velto-Stocktakes"));
    ASSERT_EQ(config.sheets.size(), 1);
    const state::ExcelSheet &sheet = config.sheets.front();
    ASSERT_EQ(sheet.columns().size(), 6);
    const QList<state::ExportRow> rows = sheet.rawRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows[0][1]), QStringLiteral("Karim"));
    // No starter reads "—"; no note is an empty cell's text; no finalise time is no value.
    EXPECT_EQ(std::get<QString>(rows[1][1]), QStringLiteral("—"));
    EXPECT_EQ(std::get<QString>(rows[0][5]), QString());
    EXPECT_EQ(std::get<QString>(rows[1][5]), QStringLiteral("Short"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][4]));
    // A status the strings lack shows as it came.
    EXPECT_EQ(std::get<QString>(rows[1][3]), QStringLiteral("cancelled"));
}

} // namespace
} // namespace velto::inventory
