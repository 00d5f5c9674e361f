// What the inventory reports read and how they word it: the keys of a period report (the scope's
// branch or its organisation) and of low stock (the branch when one is chosen), the realtime path
// of a report, the five reads, a stock quantity in its unit, the reasons of a loss, and the sheets
// the tabs export from the answer on screen.
// Their words are the reports area's own (reports.inventory.*), not the inventory area's
// inventory.reports.* and inventory.today.*: an area reads only its own keys and the core's.
#pragma once

#include "reports/data/financial.h"
#include "reports/data/foundations.h"

#include "api/client/reports_inventory.h"
#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::state {
struct Scope;
} // namespace velto::state

namespace velto::reports {

// A period report: the branch's (org false) or the organisation's, over the scope's period ends.
struct InvPeriodKey
{
    QString from;
    QString id;
    bool org = false;
    QString to;
    bool operator==(const InvPeriodKey &) const = default;
};

// Low stock has no period.
struct InvLowStockKey
{
    QString id;
    bool org = false;
    bool operator==(const InvLowStockKey &) const = default;
};

} // namespace velto::reports

template<> struct std::hash<velto::reports::InvPeriodKey>
{
    std::size_t operator()(const velto::reports::InvPeriodKey &key) const noexcept;
};
template<> struct std::hash<velto::reports::InvLowStockKey>
{
    std::size_t operator()(const velto::reports::InvLowStockKey &key) const noexcept;
};

namespace velto::reports {

// None when the id the scope needs is missing: the branch for a branch report, even with an
// organisation chosen.
[[nodiscard]] std::optional<InvPeriodKey> invKey(const state::Scope &scope, InventoryScope of);
// The branch whenever one is chosen, else the organisation; none without either.
[[nodiscard]] std::optional<InvLowStockKey> lowStockKey(const state::Scope &scope);
// "/reports/orgs/<id>/<report>" or "/reports/branches/<id>/<report>", the id unencoded.
[[nodiscard]] QString invPath(const QString &id, bool org, const QString &report);

extern const platform::Family<FinFuture<QList<api::ConsumptionRow>>, InvPeriodKey>
    invConsumptionProvider;
extern const platform::Family<FinFuture<QList<api::ShrinkageRow>>, InvPeriodKey>
    invShrinkageProvider;
extern const platform::Family<FinFuture<QList<api::WasteReportRow>>, InvPeriodKey> invWasteProvider;
extern const platform::Family<FinFuture<api::PoLeadTimeReport>, InvPeriodKey> invLeadTimeProvider;
extern const platform::Family<FinFuture<QList<api::LowStockRow>>, InvLowStockKey>
    invLowStockProvider;

// The number in the format's digits (at most three decimals), a space, and the unit's label.
[[nodiscard]] QString invQty(const state::DashFormat &format, const state::Translator &t,
                             const QString &unit, double value);
// The number alone, as invQty writes it, for a figure shown beside its unit's word.
[[nodiscard]] QString invQtyNumber(const state::DashFormat &format, double value);

// "unexplained" is worded as "other"; a code without words shows as it came.
[[nodiscard]] QString invShrinkageReason(const state::Translator &t, const QString &code);
[[nodiscard]] QString invWasteReason(const state::Translator &t, const QString &code);

// The tabs of the inventory report that read a period of the chosen scope, each declared once.
enum class InvPeriodTab { Consumption, Shrinkage, Waste, LeadTime };

// The answers on screen that a period tab's sheet is made from; a tab reads its own.
struct InvSheetAnswers
{
    QList<api::ConsumptionRow> consumption;
    QList<api::ShrinkageRow> shrinkage;
    QList<api::WasteReportRow> waste;
    std::optional<api::PoLeadTimeReport> leadTime;
};

// The sheet of a period tab, titled by the tab, with every loaded row; money in minor units.
[[nodiscard]] state::ExcelSheet inventoryExportSheet(const state::Translator &t, InvPeriodTab tab,
                                                     InventoryScope of,
                                                     const InvSheetAnswers &answers);
// The low-stock sheet; the branch column only organisation-wide.
[[nodiscard]] state::ExcelSheet
lowStockExportSheet(const state::Translator &t, const QList<api::LowStockRow> &rows, bool orgWide);

} // namespace velto::reports
