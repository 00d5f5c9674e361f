/*
 * Turns stored customer details into the short texts shown on screen. The functions are pure:
 * words come from the translator or locale passed in, and missing data gives a shorter text, a
 * fallback or none.
 */
#include "customers/data/details.h"

#include "state/format/dash_format.h"
#include "state/format/digits.h"

#include <QDate>

#include <array>

namespace velto::customers {

QString formatAddressLine(const api::CustomerAddress &address, const state::Translator &t)
{
    // A label such as the unit's has words of its own, so the blank filter below could not drop
    // it; a blank number must be caught before translating.
    const auto given
        = [](const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); };
    QStringList parts;
    parts << address.placeName.value_or(QString());
    if (given(address.unitNumber)) {
        state::TranslateOptions options;
        options.args["n"] = address.unitNumber->toStdString();
        parts << t(QStringLiteral("customers.addresses.unit"), options);
    }
    if (given(address.floor)) {
        state::TranslateOptions options;
        options.args["n"] = address.floor->toStdString();
        parts << t(QStringLiteral("customers.addresses.floor"), options);
    }
    parts << address.addressLine.value_or(QString()) << address.landmark.value_or(QString());
    // With place "Home", a blank unit, no floor and landmark " Park ", this keeps "Home" and
    // "Park" and gives "Home · Park".
    QStringList kept;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(QStringLiteral(" · "));
}

QString addressChannel(const state::Translator &t, const QString &channel)
{
    // The key is built at run time, so a channel without a string shows its own word.
    const QString key = QStringLiteral("customers.addresses.channel.") + channel;
    return state::textOr(t, key, channel);
}

std::optional<QString> formatBirthday(std::optional<qint64> month, std::optional<qint64> day,
                                      const QString &locale)
{
    // Month 2 with day 30 passes: 29 days after 1 February 2024 is 1 March, written "1 March" in
    // English.
    if (!month || !day || *month < 1 || *month > 12 || *day <= 0)
        return std::nullopt;
    // Large days roll over like the calendar would; a year's worth is plenty to keep it bounded.
    const QDate date = QDate(2024, int(*month), 1).addDays(std::min<qint64>(*day, 100000) - 1);
    static const std::array<const char *, 12> english
        = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
    // Taken from the rolled date, not from the month argument: month 12 with day 32 lands on 1
    // January, index 0.
    const int index = date.month() - 1;
    if (locale.startsWith(QLatin1String("ar"))) {
        // A month's name reads no zone, so the format needs no time rules.
        const state::DashFormat arabic(locale, std::string(), nullptr);
        return state::arabicIndicDigits(QString::number(date.day())) + QLatin1Char(' ')
               + arabic.monthName(date.month());
    }
    return QString::number(date.day()) + QLatin1Char(' ')
           + QString::fromLatin1(english[std::size_t(index)]);
}

QString orderReference(const api::CustomerOrder &order)
{
    // Only an absent reference falls back to the id; a present but empty one is returned as it is.
    if (order.orderRef)
        return *order.orderRef;
    return order.id.left(8);
}

} // namespace velto::customers
