// A quantity or amount field of the purchasing dialogs: digits of either script and either
// separator, no sign, figures left to right.
#pragma once

#include "kit/fields.h"
#include "state/i18n/strings.h"

namespace velto::inventory {

class PoNumberInput : public kit::DashTextInput
{
public:
    // `t` words the note that says why a typed key was refused.
    PoNumberInput(const QString &value, const state::Translator &t, QWidget *parent = nullptr);
};

} // namespace velto::inventory
