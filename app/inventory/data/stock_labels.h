// The words of the stock service's enumerations: a purchase order's status, a waste's reason and
// where it was recorded, a stock movement's type. An unknown value shows as the service sent it.
#pragma once

#include <QString>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::inventory {

[[nodiscard]] QString poStatusLabel(const state::Translator &t, const QString &status);
[[nodiscard]] QString wasteReasonLabel(const state::Translator &t, const QString &reason);
[[nodiscard]] QString wasteSourceLabel(const state::Translator &t, const QString &source);
[[nodiscard]] QString movementTypeLabel(const state::Translator &t, const QString &type);

} // namespace velto::inventory
