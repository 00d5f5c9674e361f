// The loyalty part of the customer sheet for a member: the balances in figures, the actions the
// user may take (adjust, the wallet pass object, leave) and the member's ledger.
#pragma once

#include "customers/data/people_queries.h"
#include "selling/order_opener.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velto::customers {

struct MemberSectionOptions
{
    std::optional<QString> branchId; // preselected for adjustments
    bool readOnly = false;
    selling::OrderOpen openOrder;
    std::function<void()> onLeft;
};

[[nodiscard]] QWidget *memberSection(QWidget *context, platform::ProviderContainer &container,
                                     const api::MemberDetail &detail,
                                     const MemberSectionOptions &options);
// The ledger rows in the order received; the empty state without entries.
[[nodiscard]] QWidget *ledgerList(QWidget *context, platform::ProviderContainer &container,
                                  const QList<api::LedgerEntry> &entries,
                                  const selling::OrderOpen &openOrder);

} // namespace velto::customers
