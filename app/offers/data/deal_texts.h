// What the deals page and dialog say about a deal: the list order, the rule and the pool in
// words, and the text of a failed deal request (the service's field named by its label).
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/menu_options.h"
#include "state/format/piastres.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::offers {

// By sort, then by compareNames of the names.
[[nodiscard]] QList<api::DealRule> sortedDeals(QList<api::DealRule> deals);
// An n-for-price rule's price of none is one that does not read, shown as "—".
[[nodiscard]] QString dealRuleText(const state::Translator &t, const state::DashFormat &format,
                                   std::optional<double> getPercent, std::optional<double> getQty,
                                   const QString &kind, std::optional<state::Piastres> price,
                                   double qty);
[[nodiscard]] QString poolText(const state::Translator &t, const QList<api::DealPoolEntry> &entries,
                               const MenuOptions &options);
[[nodiscard]] QString dealErrorText(const std::exception_ptr &error, const state::Translator &t);

} // namespace velto::offers
