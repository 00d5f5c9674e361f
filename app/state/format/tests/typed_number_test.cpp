// The texts stored numbers and costs are written back into fields with, read back by the grammar.
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::state {
namespace {

TEST(TypedNumber, StoredFiguresGoBackIntoFieldsAsTheyRead)
{
    EXPECT_EQ(costFieldText(1234.5), QStringLiteral("12.345"));
    EXPECT_EQ(costFieldText(123456), QStringLiteral("1234.56"));
    EXPECT_EQ(costFieldText(1200), QStringLiteral("12"));
    EXPECT_EQ(costFieldText(std::nullopt), QString());
    EXPECT_EQ(numberFieldText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(numberFieldText(3.0), QStringLiteral("3"));
    EXPECT_EQ(numberFieldText(std::nullopt), QString());
    // What a field shows reads back to what was stored.
    EXPECT_EQ(readFineCost(costFieldText(1234.56)).value, 1234.56);
}

} // namespace
} // namespace velto::state
