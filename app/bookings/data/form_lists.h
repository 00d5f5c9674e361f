// A list of texts in a declared form (the ticked tables, the blackout dates): a list of
// sub-forms of one "id" member, read from and sent as a JSON list of texts in the user's order.
#pragma once

#include "state/forms/form_spec.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace velto::bookings {

[[nodiscard]] state::FormField textListField(QString key, QString labelKey, QString wire);
[[nodiscard]] QStringList textsOf(const QVariant &value);
[[nodiscard]] QVariant textListValue(const QStringList &texts);

} // namespace velto::bookings
