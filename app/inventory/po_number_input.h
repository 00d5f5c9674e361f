// The figure fields of the purchasing and transfer dialogs' lines.
#pragma once

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "state/format/number_kinds.h"
#include "state/i18n/strings.h"

namespace velto::inventory {

// A figure typed into a line of a dialog, read by its kind's grammar as it is typed: a character
// the grammar cannot read is refused with its reason under the field, never dropped unsaid; a
// minus or a decimal comma stays and is refused, so a figure is never saved other than typed.
// Blank is no refusal here: the dialog says what a blank line means.
class PoNumberField : public kit::DashFormField
{
public:
    // `saysWhy`: the field shows why its whole text is refused; a dialog that names each reason
    // in one line under its row marks the field itself instead.
    PoNumberField(state::NumberKind kind, state::Translator t, const QString &value,
                  QWidget *parent = nullptr, bool saysWhy = true);

    [[nodiscard]] kit::DashTextInput *input() const { return m_input; }
    [[nodiscard]] QString text() const;
    // The owner's text; no change is reported.
    void setText(const QString &text);
    void setOnTyped(std::function<void(const QString &)> onTyped);
    // Drawn in the error state whatever the field says itself.
    void setMarked(bool marked);
    // Why the text is refused as a whole; none when it reads or is blank.
    [[nodiscard]] std::optional<QString> reason() const;

private:
    void typed(const QString &text);

    state::NumberKind m_kind;
    state::Translator m_t;
    bool m_saysWhy;
    bool m_marked = false;
    kit::DashTextInput *m_input;
    QString m_kept;
    std::function<void(const QString &)> m_onTyped;
};

} // namespace velto::inventory
