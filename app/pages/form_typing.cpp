// What a declared figure field takes as it is typed, and why it dropped what it did not take:
// both from the grammar the draft reads the field with.
#include "pages/form_view.h"

#include "state/format/amount_text.h"
#include "state/format/number_kinds.h"

namespace velto::pages {

using state::FieldKind;

std::function<bool(const QString &)> typingFilter(const state::FormField &field)
{
    if (field.accepts || field.kind == FieldKind::Text)
        return field.accepts;
    // The filter of the grammar the draft reads the field with.
    if (field.kind == FieldKind::Money)
        return [rules = field.amount](const QString &typed) {
            return state::typableAmount(typed, rules);
        };
    return [](const QString &typed) { return state::typableNumber(typed, state::signedRules()); };
}

QString typingRefusalText(const state::FormField &field, const QString &typed,
                          const state::Translator &t)
{
    const state::NumberRefusal why = field.kind == FieldKind::Money
                                         ? state::amountTypingRefusal(typed, field.amount)
                                         : state::typingRefusal(typed, state::signedRules());
    const char *key = field.accepts
                          ? (field.typingReason ? field.typingReason(typed) : "")
                          : state::typingRefusalKey(why, field.kind == FieldKind::Money
                                                             ? state::NumberKind::Money
                                                             : state::NumberKind::Quantity);
    return t(QString::fromLatin1(*key ? key : "common.forms.notANumber"));
}

} // namespace velto::pages
