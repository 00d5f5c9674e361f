#include "kit/foundation/number_text.h"

namespace velto::kit {

std::optional<QString> numberTextInput(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t unit = c.unicode();
        if (unit >= u'\u0660' && unit <= u'\u0669')
            out.append(QChar(u'0' + (unit - u'\u0660')));
        else if (unit >= u'\u06F0' && unit <= u'\u06F9')
            out.append(QChar(u'0' + (unit - u'\u06F0')));
        else if ((unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-')
            out.append(c);
        else
            return std::nullopt;
    }
    return out;
}

} // namespace velto::kit
