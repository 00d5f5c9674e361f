/*
 * Turns minute counts into short texts in English or Arabic, and converts between loose JSON, Qt
 * and translation texts. The duration functions share no state: each takes the size of the count,
 * splits it by 60 or hands it to the formatter, then deals with the sign. They differ in spacing,
 * units and what they do with a negative count, so one can't stand in for another.
 */
#include "team/data/team_format.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <boost/json/value.hpp>

#include <cmath>
#include <cstdlib>

namespace velto::team {

QString stringValue(const boost::json::value *value)
{
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// Widening to long long before taking the absolute value keeps the lowest int from overflowing.
// For -90 the magnitude is 90, h is 1 and r is 30, giving "1h 30m" with the minus put in front; 0
// gives "0m".
QString fmtHours(const QString &language, int minutes)
{
    const bool arabic = language == u"ar";
    const QString hourUnit = arabic ? QStringLiteral(u"س") : QStringLiteral("h");
    const QString minuteUnit = arabic ? QStringLiteral(u"د") : QStringLiteral("m");
    const QString gap = arabic ? QStringLiteral(" ") : QString();
    const long long magnitude = std::llabs(static_cast<long long>(minutes));
    const long long h = magnitude / 60;
    const long long r = magnitude % 60;
    QString text;
    if (h == 0)
        text = QString::number(r) + gap + minuteUnit;
    else if (r == 0)
        text = QString::number(h) + gap + hourUnit;
    else
        text = QString::number(h) + gap + hourUnit + QLatin1Char(' ') + QString::number(r) + gap
               + minuteUnit;
    if (minutes < 0)
        text.prepend(state::kMinusSign);
    return arabic ? QChar(0x2067) + text + QChar(0x2069) : text;
}

QString fmtMinutes(const state::DashFormat &format, int minutes)
{
    const std::int64_t magnitude = std::llabs(static_cast<long long>(minutes));
    QString text = format.fmtElapsedMs(magnitude * 60'000);
    if (minutes >= 0)
        return text;
    // Arabic text begins with an isolate mark, so the minus goes in at index 1 to stay inside it.
    if (format.locale().startsWith(QLatin1String("ar")) && !text.isEmpty())
        return text.left(1) + state::kMinusSign + text.mid(1);
    return state::kMinusSign + text;
}

QString formatSpan(double minutes, const QString &language)
{
    // Rounding comes before the split, so 59.6 becomes 60 and reads "1 h", not "60 min".
    const long long whole = std::max(0LL, std::llround(minutes));
    const long long h = whole / 60;
    const long long r = whole % 60;
    const bool arabic = language == u"ar";
    const QString hourUnit = arabic ? QStringLiteral(u"س") : QStringLiteral("h");
    const QString minuteUnit = arabic ? QStringLiteral(u"د") : QStringLiteral("min");
    if (h == 0)
        return QString::number(r) + QLatin1Char(' ') + minuteUnit;
    if (r == 0)
        return QString::number(h) + QLatin1Char(' ') + hourUnit;
    return QString::number(h) + QLatin1Char(' ') + hourUnit + QLatin1Char(' ') + QString::number(r)
           + QLatin1Char(' ') + minuteUnit;
}

state::TranslateOptions textArgs(std::initializer_list<std::pair<const char *, QString>> args)
{
    state::TranslateOptions options;
    // A name given twice keeps its last value.
    for (const auto &[name, value] : args)
        options.args[name] = value.toStdString();
    return options;
}

} // namespace velto::team
