/*
 * Turns the reserved and common size labels into translated words and hands other labels back.
 */
#include "state/format/size_names.h"

namespace velto::state {

QString sizeName(const Translator &t, const QString &label)
{
    // Compared exactly, before trimming and case folding, so "One_Size" is not taken for the
    // reserved label.
    if (label == QLatin1String("one_size"))
        return t(QStringLiteral("sizes.oneSize"));
    static const struct
    {
        QLatin1String name;
        QLatin1String key;
    } common[] = {
        {QLatin1String("Small"), QLatin1String("sizes.small")},
        {QLatin1String("Regular"), QLatin1String("sizes.regular")},
        {QLatin1String("Medium"), QLatin1String("sizes.medium")},
        {QLatin1String("Large"), QLatin1String("sizes.large")},
        {QLatin1String("Single"), QLatin1String("sizes.single")},
        {QLatin1String("Double"), QLatin1String("sizes.double")},
    };
    const QString trimmed = label.trimmed();
    for (const auto &size : common)
        if (trimmed.compare(size.name, Qt::CaseInsensitive) == 0)
            return t(size.key);
    // The untrimmed label goes back: " Family " keeps its spaces, while " small " is translated.
    return label;
}

} // namespace velto::state
