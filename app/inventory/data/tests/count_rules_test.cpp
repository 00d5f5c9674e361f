// The typed count as the row reads it and the lines a count save sends.
#include "inventory/data/count_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::inventory {
namespace {

// The count input once dropped Arabic-Indic digits, and a negative count made the service refuse
// the whole save: both now read here, before anything is sent.
TEST(CountRules, AnEntryMapsArabicDigitsAndRefusesWhatMayNotBeSent)
{
    using Kind = CountEntry::Kind;
    struct Row
    {
        const char *text;
        CountEntry entry;
    };
    for (const Row &row : {
             Row{"", {Kind::Empty, 0}},
             Row{"   ", {Kind::Empty, 0}},
             Row{"٣٫٥", {Kind::Count, 3.5}},
             Row{"۱۲", {Kind::Count, 12}},
             Row{"40", {Kind::Count, 40}},
             Row{"-0", {Kind::Count, 0}},
             Row{"-5", {Kind::Invalid, 0}},
             Row{"−5", {Kind::Invalid, 0}}, // the minus sign reads as "-"
             Row{"-", {Kind::Invalid, 0}},
             Row{".", {Kind::Invalid, 0}},
             Row{"x", {Kind::Invalid, 0}},
             // Read by the quantity grammar: once the 12 before a comma, or 1000 for "1e3".
             Row{"12,50", {Kind::Invalid, 0}},
             Row{"1e3", {Kind::Invalid, 0}},
             Row{"12 kg", {Kind::Invalid, 0}},
             Row{"1,250", {Kind::Count, 1250}},
             Row{"٧٫٥", {Kind::Count, 7.5}},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(readCountEntry(QString::fromUtf8(row.text)), row.entry);
    }
}

TEST(CountRules, ThePayloadSendsCountsClearsSavedLinesAndLeavesInvalidOnesOut)
{
    const QStringList ids{"a", "b", "c", "d", "e"};
    const QHash<QString, QString> texts{{"a", "4"}, {"b", ""}, {"c", ""}, {"d", "-5"}, {"e", "2"}};
    const QHash<QString, QString> reasons{{"a", "spoilage"}, {"e", ""}};
    // "b" is held by the service, "c" is not; "d" is saved but its typed text may not go.
    const QSet<QString> saved{"b", "d"};
    const QList<api::ItemCountInput> lines = buildCountPayload(ids, texts, reasons, saved);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].orgIngredientId, "a");
    EXPECT_EQ(lines[0].countedQty, 4.0);
    EXPECT_EQ(lines[0].varianceReason, QStringLiteral("spoilage"));
    EXPECT_TRUE(lines[0].explicitNulls.isEmpty());
    EXPECT_EQ(lines[1].orgIngredientId, "b");
    EXPECT_EQ(lines[1].countedQty, std::nullopt);
    EXPECT_EQ(lines[2].orgIngredientId, "e");
    EXPECT_EQ(lines[2].explicitNulls, QList<QString>{"variance_reason"});
}

TEST(CountRules, StatusChecksAndBelowZero)
{
    EXPECT_TRUE(isOpenStocktake("draft"));
    EXPECT_TRUE(isOpenStocktake("in_progress"));
    EXPECT_FALSE(isOpenStocktake("finalized"));
    EXPECT_FALSE(needsFirstCount(std::nullopt));
    EXPECT_TRUE(needsFirstCount(QStringList{}));
    EXPECT_TRUE(needsFirstCount(QStringList{"cancelled", "in_progress"}));
    EXPECT_FALSE(needsFirstCount(QStringList{"cancelled", "finalized"}));
    EXPECT_TRUE(isBelowZero(-0.001));
    EXPECT_FALSE(isBelowZero(-0.0));
    EXPECT_FALSE(isBelowZero(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(isBelowZero(-std::numeric_limits<double>::infinity()));
}

} // namespace
} // namespace velto::inventory
