// Name order of the offers lists: the folded form first, then the names themselves.
#include "state/format/names.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

TEST(NamesTest, FoldsCaseAccentsMarksAndAlefForms)
{
    const struct
    {
        const char16_t *name;
        const char16_t *folded;
    } rows[] = {
        {u"Café Crème", u"cafe creme"},
        {u"ÑOÑO", u"nono"},
        {u"أحمد", u"احمد"},
        {u"إسبريسو", u"اسبريسو"},
        {u"آيس", u"ايس"},
        {u"ٱلقهوة", u"القهوة"},
        {u"قَهْوَة", u"قهوة"}, // short vowels and sukun dropped
        {u"Latte", u"latte"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(foldName(QStringView(row.name)), QString::fromUtf16(row.folded))
            << QString::fromUtf16(row.name).toStdString();
}

TEST(NamesTest, OrdersByFoldedFormThenByTheNames)
{
    // Equal folded forms fall back to the names, so the order is total and stable.
    EXPECT_LT(compareNames(u"Cafe", u"Café"), 0);
    EXPECT_GT(compareNames(u"Café", u"Cafe"), 0);
    EXPECT_LT(compareNames(u"Cafe", u"cafe"), 0);
    EXPECT_EQ(compareNames(u"Latte", u"Latte"), 0);
    // The fold decides before the case does: "apple" < "Banana" although 'B' < 'a'.
    EXPECT_LT(compareNames(u"apple", u"Banana"), 0);
    EXPECT_LT(compareNames(u"أرز", u"ب"), 0);
}

} // namespace
} // namespace velto::state
