// The typed-number grammar: one text read by every kind, and each kind's filter against its
// reader.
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
    std::optional<double> value;
    NumberRefusal refusal;
};

Read readAs(NumberKind kind, const QString &text)
{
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
    return {};
}

bool typableAs(NumberKind kind, const QString &text)
{
    switch (kind) {
    case NumberKind::Money:
        return typableAmount(text, AmountRules{});
    case NumberKind::FineCost:
        return typableFineCost(text);
    case NumberKind::Percent:
        return typablePercent(text);
    case NumberKind::Whole:
        return typableWhole(text);
    case NumberKind::Quantity:
        return typableQuantity(text);
    case NumberKind::Minutes:
        return typableMinutes(text);
    }
    return false;
}

constexpr NumberKind kKinds[] = {NumberKind::Money, NumberKind::FineCost, NumberKind::Percent,
                                 NumberKind::Whole, NumberKind::Quantity, NumberKind::Minutes};

// A cell of the table: a value, or a refusal.
using Cell = std::variant<double, NumberRefusal>;

TEST(NumberKinds, EveryKindReadsTheSameTypingTheSameWay)
{
    struct Row
    {
        QString text;
        // Money, fine cost, percent, whole, quantity, minutes.
        Cell cells[6];
    };
    const QString nines(400, u'9');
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
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE((row.text.left(20) + QStringLiteral(" as kind ") + QString::number(k))
                             .toStdString());
            const Read read = readAs(kKinds[k], row.text);
            if (const double *value = std::get_if<double>(&row.cells[k])) {
                EXPECT_EQ(read.refusal, R::None);
                EXPECT_EQ(read.value, *value);
            } else {
                EXPECT_EQ(read.refusal, std::get<NumberRefusal>(row.cells[k]));
                EXPECT_FALSE(read.value);
            }
        }
    }
}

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
        ASSERT_TRUE(cost.ok());
        EXPECT_DOUBLE_EQ(*cost.value, row.piastres);
        EXPECT_FALSE(std::signbit(*cost.value));
    }
}

TEST(NumberKinds, AFieldHoldsOnlyWhatItsKindCouldStillRead)
{
    struct Row
    {
        QString text;
        // Money, fine cost, percent, whole, quantity, minutes.
        bool typable[6];
    };
    const Row rows[] = {
        // Partial texts on the way to a number. None of these kinds reads a minus: typed, it is
        // dropped (and the field says why).
        {QStringLiteral("-"), {false, false, false, false, false, false}},
        {QStringLiteral("-5"), {false, false, false, false, false, false}},
        {QStringLiteral("12."), {true, true, true, false, true, false}},
        {QStringLiteral("1,25"), {true, true, true, true, true, true}},
        {QStringLiteral("٣٫"), {true, true, true, false, true, false}},
        // One decimal too many for the kind.
        {QStringLiteral("1.234"), {true, true, false, false, true, false}},
        {QStringLiteral("1.2345"), {true, true, false, false, true, false}},
        // Never a number, whatever follows.
        {QStringLiteral("12,555abc-"), {false, false, false, false, false, false}},
        {QStringLiteral("1e"), {false, false, false, false, false, false}},
        {QStringLiteral("1.2."), {false, false, false, false, false, false}},
        {QStringLiteral("1.2,"), {false, false, false, false, false, false}},
        {QStringLiteral("5-"), {false, false, false, false, false, false}},
    };
    for (const Row &row : rows) {
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(
                (row.text + QStringLiteral(" as kind ") + QString::number(k)).toStdString());
            EXPECT_EQ(typableAs(kKinds[k], row.text), row.typable[k]);
        }
    }
    // A whole text the filter refuses never reads as a value of the kind.
    for (const Row &row : rows) {
        for (int k = 0; k < 6; ++k) {
            if (!row.typable[k]) {
                EXPECT_FALSE(readAs(kKinds[k], row.text).value) << row.text.toStdString();
            }
        }
    }
}

// What a field says when its filter drops a keystroke or a paste: the reason the same scan gives,
// in words of the field's own (a paste is the whole text it would make, refused whole).
TEST(NumberKinds, ADroppedKeystrokeOrPasteHasItsReason)
{
    struct Row
    {
        const char *name;
        QString typed;
        NumberRules rules;
        NumberRefusal refusal;
        const char *key;
    };
    const NumberRules money{false, true, 2, 1e13};
    const Row rows[] = {
        {"a minus where none is read", QStringLiteral("-5"), money, R::Negative,
         "common.forms.cantBeNegative"},
        {"a minus where one is read", QStringLiteral("-5"), signedRules(), R::None, ""},
        {"a letter in a number", QStringLiteral("12a"), money, R::NotANumber,
         "common.forms.digitsOnly"},
        // Pasted whole: never shortened into another number.
        {"a paste in scientific notation", QStringLiteral("1e3"), signedRules(), R::NotANumber,
         "common.forms.digitsOnly"},
        {"a second point", QStringLiteral("1.2.3"), money, R::NotANumber,
         "common.forms.digitsOnly"},
        {"a decimal too many", QStringLiteral("1.234"), money, R::TooManyDecimals,
         "common.forms.fewerDecimals"},
        {"a point in a whole number", QStringLiteral("3."), wholeRules(), R::NotWhole,
         "common.forms.wholeNumber"},
        {"a comma before any digit", QStringLiteral(",5"), money, R::CommaDecimal,
         "common.forms.commaDecimal"},
        // Still on the way to a number: the comma stays, refused with its reason once read.
        {"a comma being typed", QStringLiteral("12,5"), money, R::None, ""},
        {"Arabic-Indic digits", QString::fromUtf8("١٢٫٥"), money, R::None, ""},
        {"nothing yet", QString(), money, R::None, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(typingRefusal(row.typed, row.rules), row.refusal);
        EXPECT_STREQ(typingRefusalKey(typingRefusal(row.typed, row.rules)), row.key);
        EXPECT_EQ(typableNumber(row.typed, row.rules), row.refusal == R::None);
    }
    // The money kind gives the same reasons through its own rules.
    EXPECT_EQ(amountTypingRefusal(QStringLiteral("-5"), AmountRules{}), R::Negative);
    AmountRules signedMoney;
    signedMoney.allowNegative = true;
    EXPECT_EQ(amountTypingRefusal(QStringLiteral("-5"), signedMoney), R::None);
}

} // namespace
} // namespace velto::state
