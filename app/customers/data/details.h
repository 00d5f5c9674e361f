// How the customer sheet writes a customer's details: an address on one line, its channel, a
// birthday without its year, and digits in Arabic-Indic form.
#pragma once

#include "api/client/customers.h"
#include "state/i18n/strings.h"

#include <QString>

#include <optional>

namespace velto::customers {

// Place, unit, floor, address line and landmark, trimmed, the empty ones dropped, joined by " · ".
[[nodiscard]] QString formatAddressLine(const api::CustomerAddress &address,
                                        const state::Translator &t);
// "customers.addresses.channel.<channel>", else the channel word itself.
[[nodiscard]] QString addressChannel(const state::Translator &t, const QString &channel);
// The day and the month's name in the language (a day past the month's end rolls into the next
// month of a leap year); none without a month 1 to 12 and a day above 0.
[[nodiscard]] std::optional<QString>
formatBirthday(std::optional<qint64> month, std::optional<qint64> day, const QString &locale);
// An order's reference: its own, else the id when it has at most 8 characters, else its first 8.
[[nodiscard]] QString orderReference(const api::CustomerOrder &order);

} // namespace velto::customers
