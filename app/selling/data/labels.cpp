#include "selling/data/labels.h"

#include <algorithm>
#include <limits>

namespace velto::selling {

QString translateWith(const state::Translator &t, const QString &key,
                      std::initializer_list<std::pair<const char *, QString>> args)
{
    state::TranslateOptions options;
    for (const auto &[name, value] : args)
        options.args[name] = value.toStdString();
    return t(key, options);
}

QString bookingStatusLabel(const state::Translator &t, const QString &status)
{
    const QString key = QStringLiteral("bookings.status.") + status;
    if (t.exists(key))
        return t(key);
    QString words = status;
    const qsizetype underscore = words.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        words[underscore] = QLatin1Char(' ');
    return words;
}

QString fmtStay(const state::DashFormat &format, qint64 minutes)
{
    if (minutes <= 0)
        return QStringLiteral("—");
    // Minutes past what milliseconds can hold are no stay anyone sat through.
    constexpr qint64 kMaxMinutes = std::numeric_limits<std::int64_t>::max() / 60000;
    return format.fmtElapsedMs(std::min(minutes, kMaxMinutes) * 60000);
}

QString loyaltyUnitLabel(const state::Translator &t, const QString &mode,
                         std::optional<qint64> count)
{
    const QString key = mode == QStringLiteral("visits") ? QStringLiteral("loyalty.unitOrders")
                                                         : QStringLiteral("loyalty.unitPoints");
    // Without a count the unit is named on its own: the "other" form, which every language has
    // (a stand-in count of 2 took Arabic's dual).
    if (!count)
        return t(key + QStringLiteral("_other"));
    state::TranslateOptions options;
    options.count = double(*count);
    options.args["count"] = *count;
    return t(key, options);
}

} // namespace velto::selling
