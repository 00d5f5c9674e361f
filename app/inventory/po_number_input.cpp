#include "inventory/po_number_input.h"

#include "inventory/data/count_rules.h"

namespace velto::inventory {

PoNumberInput::PoNumberInput(const QString &value, const state::Translator &t, QWidget *parent)
    : kit::DashTextInput(value, parent)
{
    setTextDirection(Qt::LeftToRight);
    setMaxLength(24);
    setCharacterFilter(poNumberChar, t(QStringLiteral("common.forms.digitsOnly")));
}

} // namespace velto::inventory
