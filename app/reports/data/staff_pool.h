// What the staff drinks report reads and how it words a drink: the keys of its three reads (the
// branch and the business dates of the period, the pool on its last day), the reads, a drink's
// item text and its money, the stat cards a row holds at a window width, and the order behind a
// drink with the staff money of its lines, for the report's own order sheet.
#pragma once

#include "reports/data/financial.h"

#include "api/client/orders.h"
#include "api/client/staff_pool.h"
#include "state/blocks/order_lines.h"
#include "state/format/dash_format.h"
#include "state/scope/state.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::reports {

struct StaffRangeKey
{
    QString branchId;
    QString from;
    QString to;
    bool operator==(const StaffRangeKey &) const = default;
};

struct StaffDayKey
{
    QString branchId;
    QString date;
    bool operator==(const StaffDayKey &) const = default;
};

// None without a branch, or while the period's ends do not read.
[[nodiscard]] std::optional<StaffRangeKey> staffRangeKeyOf(const state::Scope &scope,
                                                           const state::DashFormat &format);

extern const platform::Family<FinFuture<api::StaffPoolToday>, StaffDayKey> staffPoolTodayProvider;
extern const platform::Family<FinFuture<QList<api::StaffDrink>>, StaffRangeKey> staffDrinksProvider;
extern const platform::Family<FinFuture<api::StaffDrinksSummary>, StaffRangeKey>
    staffDrinksSummaryProvider;

// One order by its id, as the report's own order sheets read it (the staff drinks' and the
// operations report's): apart from the orders area's own read of it.
extern const platform::Family<FinFuture<api::OrderFull>, QString> staffDrinkOrderProvider;

// The line's staff money, or none when it is no staff drink: one the pool gave something free,
// or one that names a staff drink record (even by an empty id).
[[nodiscard]] std::optional<state::StaffDrinkLine> staffDrinkLine(state::CatalogPort &rules,
                                                                  const api::OrderItemFull &line);

// "Latte · Large × 2": the size when there is one, in the page's language, the quantity from two.
[[nodiscard]] QString staffDrinkItemText(const api::StaffDrink &drink, const state::Translator &t);

// Unpriced: no comp. Priced: the comp, the extras (maybe none), and the till's own figure only
// when it differs from the service's.
struct StaffDrinkMoney
{
    bool priced = false;
    state::Piastres compMinor;
    std::optional<state::Piastres> extrasMinor;
    std::optional<state::Piastres> reportedCompMinor;
    bool operator==(const StaffDrinkMoney &) const = default;
};
[[nodiscard]] StaffDrinkMoney staffDrinkMoney(const api::StaffDrink &drink);

// Four cards a row from 1280 of window, two from 640, else one.
[[nodiscard]] int staffStatColumns(int windowWidth);

} // namespace velto::reports

template<> struct std::hash<velto::reports::StaffRangeKey>
{
    std::size_t operator()(const velto::reports::StaffRangeKey &key) const noexcept;
};
template<> struct std::hash<velto::reports::StaffDayKey>
{
    std::size_t operator()(const velto::reports::StaffDayKey &key) const noexcept;
};
