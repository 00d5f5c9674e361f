// The same figure typed in each digit set must read the same through every reader that takes
// typed digits: a digit set one reader folds and another refuses makes a field that takes a
// Persian keyboard's figure in one page and not in the next.
#include "inventory/data/count_rules.h"
#include "kit/table_sort.h"
#include "kit/time.h"
#include "state/forms/form_spec.h"
#include "team/data/rules_form.h"

#include <gtest/gtest.h>

namespace {

using namespace velto;

struct DigitSet
{
    const char *name;
    char16_t zero;
};

QString inSet(const DigitSet &set, const char *ascii)
{
    QString out = QString::fromLatin1(ascii);
    for (QChar &c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(set.zero + (c.unicode() - u'0')));
    return out;
}

TEST(TypedDigitsTest, EveryReaderTakesEachDigitSetAlike)
{
    const DigitSet sets[] = {{"ASCII", u'0'}, {"Arabic-Indic", 0x0660}, {"Persian", 0x06F0}};
    const state::FormField *wholeRule = team::rulesForm().field(QStringLiteral("period_start_day"));
    ASSERT_NE(wholeRule, nullptr);
    for (const DigitSet &set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(kit::DashTime::parse(inSet(set, "09:30")), QStringLiteral("09:30"));
        EXPECT_EQ(kit::dashFigureValue(inSet(set, "1,234.5")), 1234.5);
        const inventory::CountEntry count = inventory::readCountEntry(inSet(set, "12.5"));
        EXPECT_EQ(count.kind, inventory::CountEntry::Kind::Count);
        EXPECT_DOUBLE_EQ(count.count, 12.5);
        EXPECT_EQ(wholeRule->readFigure(inSet(set, "25")).value, 25);
        EXPECT_EQ(team::typedNumber(inSet(set, "1.5")), 1.5);
    }
    // A letter is no digit in any set.
    EXPECT_FALSE(wholeRule->readFigure(QStringLiteral("2a")).ok());
}

} // namespace
