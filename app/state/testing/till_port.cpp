/*
 * Answers till questions from the arguments alone; the one thing the methods share is the calls
 * counter. For reconciliation, reconcileRefusal chooses which methods are judged and in what
 * order, review judges one, and the first failing verdict becomes the refusal. An empty optional
 * means different things here: from phoneCanonical no usable number, from reconcileRefusal nothing
 * to refuse.
 */
#include "state/testing/till_port.h"
#include "state/format/digits.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace velto::state::testing {

namespace {

// Counts all characters of the raw text, spaces and punctuation included, not just digits.
constexpr qsizetype kMostPhoneCharacters = 32;

__extension__ typedef __int128 TillWide;

// Balances and costs cross the bridge as 32-bit counts from 0.
qint64 asCount(qint64 value)
{
    return std::clamp<qint64>(value, 0, std::numeric_limits<std::int32_t>::max());
}

// Unreviewed and Acceptable both let a method pass; the other three each refuse it.
enum class Review { Unreviewed, Acceptable, AmountRequired, NoteRequired, Unrecognised };

// The first input naming the method (trimmed) decides.
Review review(const std::vector<ReconcileInput> &inputs, const QString &method)
{
    // Only the input's name is trimmed here; method is compared as it stands.
    const auto deciding = std::find_if(inputs.begin(), inputs.end(), [&](const auto &input) {
        return input.method.trimmed() == method;
    });
    if (deciding == inputs.end())
        return Review::Unreviewed;
    const QString status = deciding->status.trimmed();
    if (status == QLatin1String("checked"))
        return Review::Acceptable;
    if (status != QLatin1String("disagreed"))
        return Review::Unrecognised;
    // The amount is asked for before the note, so a disagreed line lacking both reports the
    // amount.
    if (!deciding->declaredAmount)
        return Review::AmountRequired;
    if (!deciding->note || deciding->note->trimmed().isEmpty())
        return Review::NoteRequired;
    return Review::Acceptable;
}

} // namespace

// Drops all but the digits, writes them as ASCII and brings the number to country-code form. "010
// 1234 5678" becomes 01012345678, then 201012345678.
std::optional<QString> LocalTillPort::phoneCanonical(const QString &raw)
{
    ++calls;
    QString digits;
    qsizetype characters = 0;
    // Going through UCS-4 makes a surrogate pair count as one character toward the limit.
    for (const char32_t c : QStringView(raw).toUcs4()) {
        if (++characters > kMostPhoneCharacters)
            return std::nullopt;
        // Every digit is in the BMP: a character past it is no digit.
        if (const int digit = c <= 0xFFFF ? state::digitValue(QChar(char16_t(c))) : -1; digit >= 0)
            digits += QChar(char16_t(u'0' + digit));
    }
    QString candidate;
    // The order of these tests matters: 00 must come before the single 0, or 0020... would turn
    // into 20020....
    if (digits.startsWith(QLatin1String("00")))
        candidate = digits.mid(2);
    else if (digits.startsWith(QLatin1String("20")))
        candidate = digits;
    else if (digits.startsWith(QLatin1Char('0')))
        candidate = QStringLiteral("20") + digits.mid(1);
    else if (digits.size() == 10 && digits.startsWith(QLatin1Char('1')))
        candidate = QStringLiteral("20") + digits;
    else
        candidate = digits;
    if (candidate.size() < 10 || candidate.size() > 15)
        return std::nullopt;
    // A number with one of these mobile prefixes must have exactly 12 digits, a tighter rule than
    // the 10 to 15 above.
    for (const char *mobile : {"2010", "2011", "2012", "2015"}) {
        if (candidate.startsWith(QLatin1String(mobile)) && candidate.size() != 12)
            return std::nullopt;
    }
    return candidate;
}

// Balance 23 at cost 10 gives 2 rewards ready, progress 3 and 7 to go. A cost of 0 skips the
// division and shows the whole balance as progress.
LoyaltyCard LocalTillPort::loyaltyCard(qint64 balance, qint64 rewardCost)
{
    ++calls;
    balance = asCount(balance);
    rewardCost = asCount(rewardCost);
    LoyaltyCard card;
    if (rewardCost > 0) {
        card.rewardsReady = balance / rewardCost;
        card.progressToNext = balance % rewardCost;
    } else {
        card.progressToNext = balance;
    }
    // The floor matters when the cost is 0, where the difference would be minus the balance.
    card.toNextReward = std::max<qint64>(rewardCost - card.progressToNext, 0);
    card.canRedeem = card.rewardsReady != 0;
    return card;
}

// Rounds to the nearest whole, halves upward: 25 over 2 orders is (50 + 2) / 4 = 13, and -25 over
// 2 is -48 / 4 = -12.
qint64 LocalTillPort::averageTicket(qint64 total, qint64 orders)
{
    ++calls;
    if (orders < 1)
        return 0;
    // floor((2 × total + orders) ÷ (2 × orders)), in 128 bits so that no total overflows.
    const TillWide numerator = TillWide(total) * 2 + orders;
    const TillWide denominator = TillWide(orders) * 2;
    TillWide quotient = numerator / denominator;
    // Division truncates toward zero, so an inexact negative quotient steps down to the floor: -7
    // over 3 is -11 / 6, cut to -1 and lowered to -2.
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return qint64(quotient);
}

std::optional<ReconcileRefusal>
LocalTillPort::reconcileRefusal(const std::vector<ReconcileTotal> &totals, std::int32_t,
                                std::int32_t, const std::optional<QString> &,
                                const std::vector<ReconcileInput> &inputs)
{
    ++calls;
    // The cash line is always acceptable: a difference only marks it disagreed. Then the
    // non-cash totals in order, then the methods only the inputs name, in the order first named.
    std::vector<QString> methods;
    for (const auto &total : totals) {
        if (!total.isCash)
            methods.push_back(total.method);
    }
    // With no cash total, inputs named "cash" are still left out of the review.
    QString cashMethod = QStringLiteral("cash");
    if (const auto cash = std::find_if(totals.begin(), totals.end(),
                                       [](const auto &total) { return total.isCash; });
        cash != totals.end())
        cashMethod = cash->method;
    for (const auto &input : inputs) {
        const QString method = input.method.trimmed();
        // Skips blank names, cash and methods already listed, so each method the inputs add is
        // listed once.
        if (method.isEmpty() || method == cashMethod
            || std::find(methods.begin(), methods.end(), method) != methods.end())
            continue;
        methods.push_back(method);
    }
    for (const QString &method : methods) {
        switch (review(inputs, method)) {
        case Review::Unreviewed:
        case Review::Acceptable:
            break;
        case Review::AmountRequired:
            return ReconcileRefusal{QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED"), method};
        case Review::NoteRequired:
            return ReconcileRefusal{QStringLiteral("RECONCILIATION_NOTE_REQUIRED"), method};
        case Review::Unrecognised:
            // A status that is neither checked nor disagreed refuses with the method but no code.
            return ReconcileRefusal{std::nullopt, method};
        }
    }
    return std::nullopt;
}

} // namespace velto::state::testing
