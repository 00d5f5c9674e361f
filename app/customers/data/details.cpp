#include "customers/data/details.h"

#include <QDate>

#include <array>

namespace velto::customers {

QString formatAddressLine(const api::CustomerAddress &address, const state::Translator &t)
{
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
    QStringList kept;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(QStringLiteral(" · "));
}

QString addressChannel(const state::Translator &t, const QString &channel)
{
    const QString key = QStringLiteral("customers.addresses.channel.") + channel;
    return t.exists(key) ? t(key) : channel;
}

std::optional<QString> formatBirthday(std::optional<qint64> month, std::optional<qint64> day,
                                      const QString &locale)
{
    if (!month || !day || *month < 1 || *month > 12 || *day <= 0)
        return std::nullopt;
    // Large days roll over like the calendar would; a year's worth is plenty to keep it bounded.
    const QDate date = QDate(2024, int(*month), 1).addDays(std::min<qint64>(*day, 100000) - 1);
    static const std::array<const char *, 12> english
        = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
    static const std::array<const char16_t *, 12> arabic
        = {u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
           u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
    const int index = date.month() - 1;
    if (locale.startsWith(QLatin1String("ar")))
        return arabicIndic(QString::number(date.day())) + QLatin1Char(' ')
               + QString::fromUtf16(arabic[std::size_t(index)]);
    return QString::number(date.day()) + QLatin1Char(' ')
           + QString::fromLatin1(english[std::size_t(index)]);
}

QString arabicIndic(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            c = QChar(char16_t(c.unicode() + 1584));
    return out;
}

QString orderReference(const api::CustomerOrder &order)
{
    if (order.orderRef)
        return *order.orderRef;
    return order.id.left(8);
}

} // namespace velto::customers
