// The typed-number grammar: one text read by every kind.
#include "state/format/amount_text.h"
#include "state/format/number_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <variant>

namespace velto::state {
namespace {

using R = NumberRefusal;

// What a kind makes of a text: its value as a double (piastres for money and fine costs), or
// its refusal.
struct Read
{
    // Empty whenever the text was refused; the tables expect a value only together with the
    // refusal None.
    std::optional<double> value;
    NumberRefusal refusal;
};

// Sends the text to the reader of one kind and brings the answer into one shape, so that a single
// table can hold all six kinds. Money needs its own case because its reader keeps the number in
// piastres, where the others keep it in value. Fine costs are read here with the reader's default
// rules.
Read readAs(NumberKind kind, const QString &text)
{
    // Generic, because the readers return typed values of different number types. The cast to
    // double makes them comparable, and an empty value stays empty rather than turning into 0.
    const auto of = [](const auto &typed) {
        return Read{typed.value ? std::optional<double>(double(*typed.value)) : std::nullopt,
                    typed.refusal};
    };
    switch (kind) {
    case NumberKind::Money: {
        const TypedAmount amount = readAmount(text);
        return Read{amount.piastres ? std::optional<double>(double(*amount.piastres))
                                    : std::nullopt,
                    amount.refusal};
    }
    case NumberKind::FineCost:
        return of(readFineCost(text));
    case NumberKind::Percent:
        return of(readPercent(text));
    case NumberKind::Whole:
        return of(readWhole(text));
    case NumberKind::Quantity:
        return of(readQuantity(text));
    case NumberKind::Minutes:
        return of(readMinutes(text));
    }
    // No kind in kKinds comes here, as each has its own case above.
    return {};
}

// The order must match the columns of Row::cells in the table below, as one index walks both:
// kKinds[2] is Percent, and cells[2] is the percent answer.
constexpr NumberKind kKinds[] = {NumberKind::Money, NumberKind::FineCost, NumberKind::Percent,
                                 NumberKind::Whole, NumberKind::Quantity, NumberKind::Minutes};

// A cell of the table: a value, or a refusal.
using Cell = std::variant<double, NumberRefusal>;

// Reads each text as all six kinds. Kinds may differ in limits and in whether they take a
// fraction, but not in how they understand the typing: a text that is no number for one is no
// number for the others.
TEST(NumberKinds, EveryKindReadsTheSameTypingTheSameWay)
{
    struct Row
    {
        // A QString, not a char pointer, so that the null text and the built run of nines can
        // stand in the same table as the literals.
        QString text;
        // Money, fine cost, percent, whole, quantity, minutes.
        Cell cells[6];
    };
    // 400 digits is past the largest double, about 1.8e308, so this row checks that such typing is
    // refused as too large and does not come back as infinity.
    const QString nines(400, u'9');
    // A comma followed by a full group of three digits separates thousands: "1,250.50" is 1250.5,
    // so 125050 piastres, too large for a percent and not whole for minutes. With one or two
    // digits after it, as in "1,2" or "12,50", the comma is taken for a decimal one and refused by
    // every kind.
    const Row rows[] = {
        {QStringLiteral("12,50"),
         {R::CommaDecimal, R::CommaDecimal, R::CommaDecimal, R::CommaDecimal, R::CommaDecimal,
          R::CommaDecimal}},
        {QStringLiteral("1,250.50"),
         {125050.0, 125050.0, R::TooLarge, R::NotWhole, 1250.5, R::NotWhole}},
        {QStringLiteral("1,2"),
         {R::CommaDecimal, R::CommaDecimal, R::CommaDecimal, R::CommaDecimal, R::CommaDecimal,
          R::CommaDecimal}},
        {QStringLiteral("-5"),
         {R::Negative, R::Negative, R::Negative, R::Negative, R::Negative, R::Negative}},
        {QStringLiteral("-30"),
         {R::Negative, R::Negative, R::Negative, R::Negative, R::Negative, R::Negative}},
        {QString::fromUtf8("-٥"),
         {R::Negative, R::Negative, R::Negative, R::Negative, R::Negative, R::Negative}},
        {QStringLiteral("2.5"), {250.0, 250.0, 2.5, R::NotWhole, 2.5, R::NotWhole}},
        // Pasted with white space: around the figure it is read past, inside it refused.
        {QStringLiteral("  12 \t"), {1200.0, 1200.0, 12.0, 12.0, 12.0, 12.0}},
        {QStringLiteral("1 250"),
         {R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber,
          R::NotANumber}},
        {QStringLiteral("1e3"),
         {R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber,
          R::NotANumber}},
        {QStringLiteral("٧٠"), {7000.0, 7000.0, 70.0, 70.0, 70.0, 70.0}},
        {QStringLiteral("١٬٢٥٠٫٥"),
         {125050.0, 125050.0, R::TooLarge, R::NotWhole, 1250.5, R::NotWhole}},
        {QStringLiteral("۱۲"), {1200.0, 1200.0, 12.0, 12.0, 12.0, 12.0}},
        {QStringLiteral("12,555abc-"),
         {R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber, R::NotANumber,
          R::NotANumber}},
        {QString(), {R::Blank, R::Blank, R::Blank, R::Blank, R::Blank, R::Blank}},
        {nines, {R::TooLarge, R::TooLarge, R::TooLarge, R::TooLarge, R::TooLarge, R::TooLarge}},
    };
    for (const Row &row : rows) {
        // The bound is the length of both kKinds and Row::cells, so a new kind has to grow all
        // three together.
        for (int k = 0; k < 6; ++k) {
            // Any kind read by its name answers what its own reader does (money and fine costs
            // in pounds).
            if (kKinds[k] != NumberKind::Money && kKinds[k] != NumberKind::FineCost) {
                // readAsKind takes its limits from the caller, so each kind gets its own rules.
                // Quantity can be the last branch without a test because money and fine costs were
                // ruled out above.
                const NumberRules rules = kKinds[k] == NumberKind::Percent   ? percentRules()
                                          : kKinds[k] == NumberKind::Whole   ? wholeRules()
                                          : kKinds[k] == NumberKind::Minutes ? minutesRules()
                                                                             : quantityRules();
                const TypedValue<double> named = readAsKind(kKinds[k], row.text, rules);
                EXPECT_EQ(named.refusal, readAs(kKinds[k], row.text).refusal);
                EXPECT_EQ(named.value, readAs(kKinds[k], row.text).value);
            }
            // Cut to 20 characters so that a failure on the row of 400 nines stays readable.
            SCOPED_TRACE((row.text.left(20) + QStringLiteral(" as kind ") + QString::number(k))
                             .toStdString());
            const Read read = readAs(kKinds[k], row.text);
            // The type held by the cell decides the check: a double asks for that value with no
            // refusal, a NumberRefusal asks for that refusal with no value.
            if (const double *value = std::get_if<double>(&row.cells[k])) {
                EXPECT_EQ(read.refusal, R::None);
                // Compares the optional itself with the number, so a missing value fails the check
                // instead of being dereferenced.
                EXPECT_EQ(read.value, *value);
            } else {
                EXPECT_EQ(read.refusal, std::get<NumberRefusal>(row.cells[k]));
                EXPECT_FALSE(read.value);
            }
        }
    }
}

// The message depends on the kind as well as the refusal: NotANumber reads "notAnAmount" for money
// but "notANumber" for a percent.
TEST(NumberKinds, EachRefusalHasItsReason)
{
    // The decimal comma says what to type instead, in every kind.
    for (const NumberKind kind : kKinds)
        EXPECT_STREQ(numberRefusalKey(kind, R::CommaDecimal), "common.forms.commaDecimal");
    EXPECT_STREQ(numberRefusalKey(NumberKind::Quantity, R::Blank), "common.forms.enterQuantity");
    EXPECT_STREQ(numberRefusalKey(NumberKind::Money, R::NotANumber), "common.forms.notAnAmount");
    EXPECT_STREQ(numberRefusalKey(NumberKind::Percent, R::NotANumber), "common.forms.notANumber");
    EXPECT_STREQ(numberRefusalKey(NumberKind::Minutes, R::NotWhole), "common.forms.wholeNumber");
}

TEST(NumberKinds, FineCostsRoundTheDecimalTextNotItsBinaryProduct)
{
    struct Row
    {
        const char *text;
        int decimals;
        double piastres;
    };
    const Row rows[] = {
        {"12.3456", 2, 1234.56},
        {"12.345", 2, 1234.5},
        // 2.00025 × 10000 is 20002.4999… in binary: the decimal text's half rounds up.
        {"2.00025", 2, 200.03},
        {"0.000049", 4, 0.0049},
        {"0.29", 4, 29},
        {"-0", 2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const TypedValue<double> cost
            = readFineCost(QString::fromUtf8(row.text), FineCostRules{row.decimals});
        // An assertion, not an expectation, since the next lines dereference the value and must
        // not run without one.
        ASSERT_TRUE(cost.ok());
        EXPECT_DOUBLE_EQ(*cost.value, row.piastres);
        // Negative zero compares equal to zero, so the check above cannot see it. For the "-0" row
        // this one makes sure that the minus sign is neither refused nor kept.
        EXPECT_FALSE(std::signbit(*cost.value));
    }
}

} // namespace
} // namespace velto::state
