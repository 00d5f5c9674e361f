// A quantity or amount field of the purchasing dialogs: digits of either script and either
// separator, no sign, figures left to right.
#pragma once

#include "kit/fields.h"

namespace velto::inventory {

class PoNumberInput : public kit::DashTextInput
{
public:
    explicit PoNumberInput(const QString &value = {}, QWidget *parent = nullptr);
};

} // namespace velto::inventory
