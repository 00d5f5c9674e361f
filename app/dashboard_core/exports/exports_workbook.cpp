/*
 * Two helpers for naming things in a spreadsheet: one drops the characters a tab name may not hold
 * and shortens the rest, the other turns a zero-based column index into letters.
 */
#include "dashboard_core/exports/exports_workbook.h"

namespace velto::core {

QString cleanSheetName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar character : name) {
        switch (character.unicode()) {
        case u':':
        case u'\\':
        case u'/':
        case u'?':
        case u'*':
        case u'[':
        case u']':
            continue;
        default:
            cleaned.append(character);
        }
    }
    // The writer refuses tab names longer than 31 UTF-16 units.
    if (cleaned.size() > 31)
        cleaned.truncate(31);
    // A name made only of dropped characters comes out empty.
    return cleaned;
}

QString excelColumnLetters(int index)
{
    QString letters;
    int n = index;
    while (true) {
        letters.prepend(QChar(u'A' + n % 26));
        if (n / 26 < 1)
            break;
        // The letters have no zero digit, hence the minus 1. Index 26 gives "A", then 26 / 26 - 1
        // = 0 gives another "A": "AA". Index 701 gives "Z", then 25, again "Z": "ZZ".
        n = n / 26 - 1;
    }
    return letters;
}

} // namespace velto::core
