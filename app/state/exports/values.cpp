/*
 * Reads one loosely typed export value as a JSON number, a text, a truth value or an instant. Each
 * reading first asks which type the variant holds and answers directly where it can. Numbers and
 * dates otherwise go through exportLooseText and parse what it gives, so a change to that text
 * also changes what they read. Truth is judged from the held type alone.
 */
#include "state/exports/values.h"

#include "state/i18n/strings.h"

#include <cmath>
#include <limits>

namespace velto::state {

namespace {

// Doubles beyond 2^53 are not whole numbers we can trust as integers.
constexpr double kExportSafeInteger = 9007199254740992.0;

boost::json::value exportNumberValue(double number)
{
    // 12.0 becomes the integer 12 and 12.5 stays real. NaN fails the first test and an infinity
    // the second, so the cast stays in range.
    if (number == std::trunc(number) && std::fabs(number) <= kExportSafeInteger)
        return static_cast<std::int64_t>(number);
    return number;
}

} // namespace

boost::json::value exportLooseNumber(const ExportValue &value)
{
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto *real = std::get_if<double>(&value))
        return std::isnan(*real) ? boost::json::value(std::int64_t(0)) : boost::json::value(*real);
    if (const auto *flag = std::get_if<bool>(&value))
        return std::int64_t(*flag ? 1 : 0);
    // An empty value, a text or an instant is left here. An instant's ISO text does not parse as a
    // number, so it ends as 0.
    const QString text = exportLooseText(value).trimmed();
    if (text.isEmpty())
        return std::int64_t(0);
    bool ok = false;
    const double number = text.toDouble(&ok);
    // Infinity has no JSON form; an unreadable text is 0 by the same rule as any other.
    if (!ok || !std::isfinite(number))
        return std::int64_t(0);
    return exportNumberValue(number);
}

QString exportLooseText(const ExportValue &value)
{
    return std::visit(
        [](const auto &item) -> QString {
            using Item = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Item, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Item, bool>)
                return item ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<Item, std::int64_t>)
                return QString::number(item);
            else if constexpr (std::is_same_v<Item, double>)
                return jsNumberString(item);
            else if constexpr (std::is_same_v<Item, QString>)
                return item;
            else
                return isoString(item);
        },
        value);
}

bool exportTruthy(const ExportValue &value)
{
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer != 0;
    if (const auto *real = std::get_if<double>(&value))
        return *real != 0 && !std::isnan(*real);
    // Only emptiness counts, so the texts "0" and "false" are true.
    if (const auto *text = std::get_if<QString>(&value))
        return !text->isEmpty();
    // An instant is true; a value holding nothing is false.
    return !std::holds_alternative<std::monostate>(value);
}

std::optional<Instant> exportDateOf(const ExportValue &value)
{
    if (const auto *instant = std::get_if<Instant>(&value))
        return *instant;
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    try {
        // A number is read from its digits: the integer 2024 is parsed as the text "2024", not
        // taken as a count of milliseconds.
        return parseJsDate(DateValue{exportLooseText(value).toStdString()});
    } catch (const std::exception &) {
        // A date out of range reads as no date, like any other unreadable value.
        return std::nullopt;
    }
}

} // namespace velto::state
