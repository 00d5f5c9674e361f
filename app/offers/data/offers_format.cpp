/*
 * Reads typed counts, pounds, rates and times into values and turns stored values back into
 * display text. Typed counts and amounts go through the shared number readers, and this code adds
 * the rules for blank and whole values on top. Both rate readers end in one strict decimal parser,
 * whether the rate came as a JSON string or as plain text. The window summary is built from the
 * weekday and time helpers here, with labels from the translator. Text that does not read mostly
 * becomes nullopt rather than a default, so callers must handle the empty case.
 */
#include "offers/data/offers_format.h"

#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/strings.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace velto::offers {

namespace json = boost::json;

namespace {

// A surcharge may lower a price; the checks of each form say where that is refused.
constexpr state::AmountRules kOffersAmount{true, true, std::nullopt, state::kMaxPiastres};
// Signed so the slot can say a negative count is out of its range; a point reads ("1.0" is 1) and
// a count with a fraction is refused after the reading, as out of the slot's range.
constexpr state::NumberRules kPickCount{true, true, std::nullopt, 999'999'999};

// A rate the service sends as decimal text ("0.4200", "1E-7"); nothing else reads.
std::optional<double> wireDecimal(const QString &text)
{
    // The pattern is needed beside from_chars, which would also take words such as "inf" and
    // "nan". It lets through "5.", ".5" and "1E-7", but not "0,42".
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    const std::string ascii = text.toStdString();
    double value = 0;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over. The pattern
    // requires a digit, so the text has a first character to look at.
    const char *begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    const char *end = ascii.data() + ascii.size();
    const auto read = std::from_chars(begin, end, value);
    // A text can fit the pattern and still not fit a double: "1e999" is reported as out of range
    // and gives nullopt.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> grammarRefusal(state::NumberKind kind, state::NumberRefusal refusal)
{
    switch (refusal) {
    case state::NumberRefusal::NotANumber:
    case state::NumberRefusal::CommaDecimal:
    case state::NumberRefusal::TooManyDecimals:
    case state::NumberRefusal::NotWhole:
        return QString::fromLatin1(state::numberRefusalKey(kind, refusal));
    default:
        return std::nullopt;
    }
}

state::TypedValue<std::int64_t> readPickCount(const QString &text)
{
    // Blank is settled before the number reader sees it, and comes back exactly as a typed 0
    // would.
    if (text.trimmed().isEmpty()) {
        state::TypedValue<std::int64_t> zero;
        zero.value = 0;
        zero.refusal = state::NumberRefusal::None;
        return zero;
    }
    const state::TypedValue<double> read = state::readNumber(text, kPickCount);
    state::TypedValue<std::int64_t> count;
    count.refusal = read.refusal;
    if (!read.ok())
        return count;
    // The reader allows a fraction so that "1.0" gets this far. For "1.5" the truncated value is
    // 1, the two differ, and the count is refused as not whole with its value left unset.
    if (*read.value != std::trunc(*read.value)) {
        count.refusal = state::NumberRefusal::NotWhole;
        return count;
    }
    count.value = static_cast<std::int64_t>(*read.value);
    return count;
}

bool isWhole(double value)
{
    // The finite test is needed because truncating infinity gives infinity, which would compare
    // equal.
    return std::isfinite(value) && value == std::trunc(value);
}

TypedMoney moneyIn(const QString &text)
{
    const state::TypedAmount amount = state::readAmount(text, kOffersAmount);
    TypedMoney out;
    // Blank is carried apart from the amount, since both a blank and an unreadable text come
    // without piastres.
    out.blank = amount.blank();
    out.piastres = amount.amount();
    return out;
}

QString moneyOut(std::optional<api::Piastres> amount)
{
    if (!amount)
        return {};
    return state::egpText(*amount);
}

std::optional<double> rateOf(const json::value *value)
{
    if (!value)
        return std::nullopt;
    // Covers the integer kinds of JSON number as well as doubles, so a rate sent as 1 reads as
    // 1.0.
    if (value->is_number()) {
        const double rate = value->to_number<double>();
        return std::isfinite(rate) ? std::optional(rate) : std::nullopt;
    }
    if (value->is_string()) {
        const json::string &text = value->get_string();
        return rateOf(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return std::nullopt;
}

std::optional<double> rateOf(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return wireDecimal(text->trimmed());
}

QString fmtRate(const state::DashFormat &format, std::optional<double> rate)
{
    return rate ? format.fmtPercent(*rate) : QStringLiteral("—");
}

std::optional<QString> arabicOf(const json::value *translations)
{
    if (!translations)
        return std::nullopt;
    const QString ar = state::arOf(*translations);
    return ar.isEmpty() ? std::nullopt : std::optional(ar);
}

json::object arabicTranslations(const QString &arabic)
{
    json::object out;
    const QString trimmed = arabic.trimmed();
    if (!trimmed.isEmpty())
        out["ar"] = json::string(trimmed.toStdString());
    return out;
}

std::optional<QString> hhmm(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Anchored at the start only, so "9:05:00" yields 9 and 05 and the seconds are ignored. "9:5"
    // does not match, as minutes need two digits.
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
    const QRegularExpressionMatch match = time.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // The pattern limits the digits, not the values: "24:00" and "10:75" match it and are turned
    // away here.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Only the hour needs padding; the minutes are already two digits and go in as captured.
    // "9:05" becomes "09:05".
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(match.captured(2));
}

QString weekdaysLabel(const state::Translator &t, qint64 mask)
{
    // Only the exact mask of all seven bits, 1 + 2 + 4 + ... + 64 = 127, takes the short label.
    // Otherwise bits 0 to 6 are named in order: 65 is 64 + 1, so Sunday and Saturday. A mask of 0
    // gives an empty text.
    if (mask == 127)
        return t(QStringLiteral("combos.windows.everyDay"));
    static const char *const days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    QStringList names;
    for (int bit = 0; bit < 7; ++bit) {
        if (mask & (qint64{1} << bit))
            names.push_back(t(QStringLiteral("combos.windows.day.") + QLatin1String(days[bit])));
    }
    return names.join(t(QStringLiteral("combos.listSeparator")));
}

QString windowSummary(const state::Translator &t, const state::DashFormat &format,
                      const api::SaleWindow &window,
                      const std::function<QString(const QString &)> &branchName)
{
    // A day as every other date reads; one that does not read stays as the service sent it.
    const auto day = [&format](const std::optional<QString> &text) {
        // An open end of the date range shows as an ellipsis.
        if (!text)
            return QStringLiteral("…");
        const auto instant = state::readDateText(*text);
        return instant ? format.fmtDate(instant) : state::ltr(*text);
    };
    // A window without a mask counts as running every day.
    QStringList parts{weekdaysLabel(t, window.weekdays.value_or(127))};
    const QString starts = window.startsAt.value_or(QString());
    const QString ends = window.endsAt.value_or(QString());
    // The hours appear only when both times are present; a window with neither gets no hours part.
    if (!starts.isEmpty() && !ends.isEmpty()) {
        state::TranslateOptions options;
        options.args = {{"from", hhmm(starts).value_or(QString()).toStdString()},
                        {"to", hhmm(ends).value_or(QString()).toStdString()}};
        parts.push_back(t(QStringLiteral("combos.windows.hoursRange"), options));
    }
    // One date is enough for this part, unlike the hours, because a missing one has its own sign.
    if (window.validFrom || window.validTo) {
        state::TranslateOptions options;
        options.args = {{"from", day(window.validFrom).toStdString()},
                        {"to", day(window.validTo).toStdString()}};
        parts.push_back(t(QStringLiteral("combos.windows.datesRange"), options));
    }
    if (!window.branchId) {
        parts.push_back(t(QStringLiteral("combos.windows.allBranches")));
    } else {
        // Calling an empty std::function throws, so a caller without a lookup gets the dash, as
        // does a branch whose name comes back empty.
        const QString name = branchName ? branchName(*window.branchId) : QString();
        parts.push_back(name.isEmpty() ? QStringLiteral("—") : name);
    }
    return parts.join(kWindowPartGap);
}

} // namespace velto::offers
