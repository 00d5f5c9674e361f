/*
 * Reads an amount typed in pounds into whole piastres, or gives one reason for refusing it.
 * readAmount passes the text through scanNumber, parses the plain digits that come back, then
 * scales them with checkedPiastres; the first step to fail decides the refusal.
 */
#include "state/format/amount_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velto::state {

namespace {

NumberRules moneyGrammar(const AmountRules &rules)
{
    // The rules' limit is in piastres and the grammar's in pounds: 125050 becomes 1250.5.
    return NumberRules{rules.allowNegative, rules.allowZero, rules.maxDecimals,
                       double(rules.limit) / 100};
}

} // namespace

TypedAmount readAmount(const QString &text, const AmountRules &rules)
{
    TypedAmount out;
    const auto plain = scanNumber(text, moneyGrammar(rules), out.refusal);
    if (!plain)
        return out;
    const auto refuse = [&out](AmountRefusal why) {
        out.refusal = why;
        return out;
    };
    const std::string ascii = plain->ascii();
    double pounds = 0;
    const char *end = ascii.data() + ascii.size();
    const auto result = std::from_chars(ascii.data(), end, pounds);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(pounds))
        return refuse(AmountRefusal::TooLarge);
    // Rounding can make a zero, as 0.004 pounds is 0.4 piastres, so the zero test has to follow
    // this step.
    const auto piastres = checkedPiastres(pounds, rules.limit);
    if (!piastres)
        return refuse(AmountRefusal::TooLarge);
    // "-0" reads as 0, which a field may refuse.
    if (*piastres == 0 && !rules.allowZero)
        return refuse(AmountRefusal::Zero);
    out.piastres = *piastres;
    out.refusal = AmountRefusal::None;
    return out;
}

std::optional<double> readFinePiastres(const QString &text, int piastreDecimals)
{
    return readFineCost(text, FineCostRules{piastreDecimals}).value;
}

const char *amountRefusalKey(AmountRefusal refusal)
{
    return numberRefusalKey(NumberKind::Money, refusal);
}

} // namespace velto::state
