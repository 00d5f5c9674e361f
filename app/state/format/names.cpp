/*
 * Folding walks a lower-cased copy one UTF-16 unit at a time, so the accent table needs lower-case
 * letters only. The comparison folds both names first and looks at the raw texts only on a tie.
 */
#include "state/format/names.h"

namespace velto::state {

namespace {

// The accented Latin letters the fold reduces, each beside its base letter.
constexpr char16_t kAccented[] = u"àáâãäåçèéêëìíîïñòóôõöùúûüýÿ";
constexpr char16_t kBase[] = u"aaaaaaceeeeiiiinooooouuuuyy";
// Equal sizes keep the index shared by both arrays in range; the pairing of the letters is not
// checked.
static_assert(sizeof(kAccented) == sizeof(kBase));

char16_t foldChar(char16_t c)
{
    for (std::size_t i = 0; kAccented[i] != 0; ++i) {
        if (kAccented[i] == c)
            return kBase[i];
    }
    switch (c) {
    case u'\u0622': // آ
    case u'\u0623': // أ
    case u'\u0625': // إ
    case u'\u0671': // ٱ
        return u'\u0627';
    default:
        return c;
    }
}

} // namespace

QString foldName(QStringView name)
{
    const QString lower = name.toString().toLower();
    QString out;
    out.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t unit = c.unicode();
        if (unit >= 0x064B && unit <= 0x0652)
            continue;
        out.append(QChar(foldChar(unit)));
    }
    return out;
}

int compareNames(QStringView a, QStringView b)
{
    const int folded = QString::compare(foldName(a), foldName(b), Qt::CaseSensitive);
    if (folded != 0)
        return folded;
    // Zero comes back only for identical texts.
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

} // namespace velto::state
