// Small texts the selling pages share: a booking status, a table's stay and a loyalty unit.
#pragma once

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace velto::selling {

// The key's text with named values put in.
[[nodiscard]] QString translateWith(const state::Translator &t, const QString &key,
                                    std::initializer_list<std::pair<const char *, QString>> args);

// "bookings.status.<status>", else the word with its first "_" as a space.
[[nodiscard]] QString bookingStatusLabel(const state::Translator &t, const QString &status);
// The elapsed-time text of the minutes, "—" for none.
[[nodiscard]] QString fmtStay(const state::DashFormat &format, qint64 minutes);
// "loyalty.unitOrders" for a visits programme, else "loyalty.unitPoints", in the plural form for
// the count; without a count, the language's "other" form (the unit named on its own).
[[nodiscard]] QString loyaltyUnitLabel(const state::Translator &t, const QString &mode,
                                       std::optional<qint64> count = std::nullopt);

} // namespace velto::selling
