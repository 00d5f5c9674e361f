#include "state/format/email_text.h"

#include <QRegularExpression>

namespace velto::state {

bool isEmailAddress(const QString &text)
{
    // \z: "$" would also match before a final line break.
    static const QRegularExpression pattern(QStringLiteral("\\A[^\\s@]+@[^\\s@]+\\.[^\\s@]+\\z"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

} // namespace velto::state
