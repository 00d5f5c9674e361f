// The wording of a loyalty member's ledger: each entry's label, tone class, actor and signed
// amount, which entries another undoes, and a balance with its unit.
#pragma once

#include "api/client/loyalty.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QSet>
#include <QString>

namespace velto::selling {

enum class LedgerTone { Earn, Spend, Reversal, Gift, Manual };

// The ledger the service sends is capped; at this many entries the section says so.
inline constexpr int kLedgerCap = 200;

[[nodiscard]] QString ledgerLabel(const api::LedgerEntry &entry, const state::Translator &t);
[[nodiscard]] LedgerTone ledgerTone(const api::LedgerEntry &entry);
[[nodiscard]] QString ledgerActor(const api::LedgerEntry &entry, const state::Translator &t);
// "+n", "0" or "−n" (U+2212).
[[nodiscard]] QString signedAmount(qint64 value);
// The non-empty ids that other entries reverse.
[[nodiscard]] QSet<QString> reversedIds(const QList<api::LedgerEntry> &entries);
// The number, a space and the mode's unit for it.
[[nodiscard]] QString loyaltyAmount(const state::Translator &t, const QString &mode, qint64 value,
                                    const state::DashFormat &format);
// "/orders?order=<id>": where the loyalty pages open an order.
[[nodiscard]] QString ledgerOrderLink(const QString &orderId);

} // namespace velto::selling
