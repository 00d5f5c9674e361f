/*
 * Reads the inventory reports of a branch or a whole organisation, and lays their rows out as
 * sheets for export. A scope becomes a key, or none when its id is missing. The key selects a
 * provider entry, whose loader calls the branch or the organisation endpoint by the key's org
 * flag. The sheet builders start no reads: they work on rows handed to them. Reason and unit codes
 * are turned into words through the translator on the way out.
 */
#include "reports/data/inventory.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

namespace velto::reports {

namespace {

// Row picks the report at compile time and key.org picks the endpoint at run time. The report text
// only goes into the path given to serviceRead, so a caller must pass the text that belongs to its
// Row. There is no co_await here: the bounds are parsed as soon as this is called, and the task of
// the api call is handed back as it is.
template<typename Row, bool Consumption>
QCoro::Task<QList<Row>> loadPeriodRows(platform::Ref ref, InvPeriodKey key, const char *report)
{
    const auto api = state::serviceRead(ref, invPath(key.id, key.org, QLatin1String(report)));
    const auto from = state::periodInstant(key.from);
    const auto to = state::periodInstant(key.to);
    // Only the matching case is compiled, which is needed because the calls return lists of
    // different row types. Any other Row falls to the waste calls, so a new report needs its own
    // case before the last one.
    if constexpr (std::is_same_v<Row, api::ConsumptionRow>)
        return key.org ? api->reports().orgConsumption(key.id, from, to)
                       : api->reports().branchConsumption(key.id, from, to);
    else if constexpr (std::is_same_v<Row, api::ShrinkageRow>)
        return key.org ? api->reports().orgShrinkage(key.id, from, to)
                       : api->reports().branchShrinkage(key.id, from, to);
    else
        return key.org ? api->reports().orgWasteReport(key.id, from, to)
                       : api->reports().branchWasteReport(key.id, from, to);
}

QCoro::Task<QList<api::ConsumptionRow>> loadConsumption(platform::Ref ref, InvPeriodKey key)
{
    return loadPeriodRows<api::ConsumptionRow, true>(std::move(ref), std::move(key), "consumption");
}

QCoro::Task<QList<api::ShrinkageRow>> loadShrinkage(platform::Ref ref, InvPeriodKey key)
{
    return loadPeriodRows<api::ShrinkageRow, false>(std::move(ref), std::move(key), "shrinkage");
}

QCoro::Task<QList<api::WasteReportRow>> loadWaste(platform::Ref ref, InvPeriodKey key)
{
    return loadPeriodRows<api::WasteReportRow, false>(std::move(ref), std::move(key),
                                                      "waste-report");
}

// The answer is one report object and not a list of rows, so it cannot go through loadPeriodRows.
QCoro::Task<api::PoLeadTimeReport> loadLeadTime(platform::Ref ref, InvPeriodKey key)
{
    const auto api
        = state::serviceRead(ref, invPath(key.id, key.org, QStringLiteral("po-lead-time")));
    const auto from = state::periodInstant(key.from);
    const auto to = state::periodInstant(key.to);
    return key.org ? api->reports().orgPoLeadTime(key.id, from, to)
                   : api->reports().branchPoLeadTime(key.id, from, to);
}

// Low stock has no period: the key holds just the id and the org flag, and no bounds are sent.
QCoro::Task<QList<api::LowStockRow>> loadLowStock(platform::Ref ref, InvLowStockKey key)
{
    const auto api = state::serviceRead(ref, invPath(key.id, key.org, QStringLiteral("low-stock")));
    return key.org ? api->reports().orgLowStock(key.id) : api->reports().branchLowStock(key.id);
}

// An empty code stays empty instead of looking up the bare prefix. A code without a text comes
// back as the code itself.
QString reasonWords(const state::Translator &t, const QString &prefix, const QString &code)
{
    const QString key = prefix + code;
    return code.isEmpty() ? code : state::textOr(t, key, code);
}

} // namespace

// The id follows the requested scope alone, with no fallback. With organisation o1 and no branch
// chosen, Org gives a key for o1 with org true, while Branch gives none. An empty id counts as
// missing.
std::optional<InvPeriodKey> invKey(const state::Scope &scope, InventoryScope of)
{
    const bool org = of == InventoryScope::Org;
    const std::optional<QString> id = org ? scope.orgId : scope.branchId;
    if (!id || id->isEmpty())
        return std::nullopt;
    // Filled by position: from, id and to are all text, so two of them swapped would still
    // compile.
    return InvPeriodKey{scope.range.from(), *id, org, scope.range.to()};
}

// Unlike invKey, this picks the scope itself: a chosen branch wins, and the organisation is used
// when the branch id is missing or empty. None is left only when neither has an id.
std::optional<InvLowStockKey> lowStockKey(const state::Scope &scope)
{
    if (scope.branchId && !scope.branchId->isEmpty())
        return InvLowStockKey{*scope.branchId, false};
    if (scope.orgId && !scope.orgId->isEmpty())
        return InvLowStockKey{*scope.orgId, true};
    return std::nullopt;
}

// For id b1, org false and report low-stock this gives /reports/branches/b1/low-stock.
QString invPath(const QString &id, bool org, const QString &report)
{
    return (org ? QStringLiteral("/reports/orgs/") : QStringLiteral("/reports/branches/")) + id
           + u'/' + report;
}

// Entries are told apart by the whole key, so another period, id or org flag is a separate read.
const platform::Family<FinFuture<QList<api::ConsumptionRow>>, InvPeriodKey> invConsumptionProvider{
    "invConsumptionProvider", loadConsumption, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::ShrinkageRow>>, InvPeriodKey> invShrinkageProvider{
    "invShrinkageProvider", loadShrinkage, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::WasteReportRow>>, InvPeriodKey> invWasteProvider{
    "invWasteProvider", loadWaste, platform::kAutoDispose};
const platform::Family<FinFuture<api::PoLeadTimeReport>, InvPeriodKey> invLeadTimeProvider{
    "invLeadTimeProvider", loadLeadTime, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::LowStockRow>>, InvLowStockKey> invLowStockProvider{
    "invLowStockProvider", loadLowStock, platform::kAutoDispose};

namespace {

// Shared by invQty and invQtyNumber, so a quantity has the same decimals with and without its
// unit: at most three.
state::NumberOptions invQtyOptions()
{
    state::NumberOptions options;
    options.maxDp = 3;
    return options;
}

} // namespace

QString invQty(const state::DashFormat &format, const state::Translator &t, const QString &unit,
               double value)
{
    return state::quantityText(format, t, value, unit, invQtyOptions());
}

QString invQtyNumber(const state::DashFormat &format, double value)
{
    return format.fmtNumber(value, invQtyOptions());
}

// The code "unexplained" is shown with the words of "other", so it has to be caught before the
// lookup, which would search for a text under its own name.
QString invShrinkageReason(const state::Translator &t, const QString &code)
{
    if (code == u"unexplained")
        return t(QStringLiteral("inventory.varianceReasons.other"));
    // The words the counts are given in, from the core file the inventory pages read too.
    return reasonWords(t, QStringLiteral("inventory.varianceReasons."), code);
}

QString invWasteReason(const state::Translator &t, const QString &code)
{
    return reasonWords(t, QStringLiteral("inventory.waste.reasons."), code);
}

// Each tab has its own row type, so its columns are built in its own case and then passed to the
// shared sheet lambda. Only the answer of the requested tab is read; the others may be empty.
state::ExcelSheet inventoryExportSheet(const state::Translator &t, InvPeriodTab tab,
                                       InventoryScope of, const InvSheetAnswers &answers)
{
    using state::ExcelColumnType;
    using state::ExportValue;
    const auto h = [&t](const char *key) { return t(QString::fromLatin1(key)); };
    const QString ingredient = h("reports.inventory.ingredient");
    const QString qty = h("reports.inventory.report.qty");
    const QString unit = h("reports.inventory.report.unit");
    const QString reason = h("reports.inventory.report.reason");
    // The translator is captured by value because the cell functions go into the returned sheet
    // and may run after this call has ended. The h lambda can hold a reference, as it is used only
    // while the sheet is being built.
    const auto unitOf
        = [t](const QString &code) -> ExportValue { return state::unitLabel(t, code); };
    // The row type is taken from the rows, so the columns passed along must be made for that same
    // type. One heading serves as both the name and the title.
    const auto sheet = [&](const char *labelKey, auto columns, auto rows) {
        using Row = typename decltype(rows)::value_type;
        state::ExcelSheetData<Row> data;
        data.name = data.title = h(labelKey);
        data.subtitle = h(of == InventoryScope::Branch ? "reports.inventory.branch"
                                                       : "reports.inventory.org");
        data.columns = std::move(columns);
        data.rows = std::move(rows);
        return state::ExcelSheet(std::move(data));
    };
    switch (tab) {
    case InvPeriodTab::Consumption: {
        using Row = api::ConsumptionRow;
        // Quantities go out as plain numbers, not as invQty text, and the unit has its own column,
        // so the cells can still be summed or sorted.
        QList<state::ExcelColumn<Row>> columns = {
            {ingredient, [](const Row &r) -> ExportValue { return r.ingredientName; },
             ExcelColumnType::Text, 28},
            {qty, [](const Row &r) -> ExportValue { return r.consumedQty; },
             ExcelColumnType::Number, 14},
            {unit, [unitOf](const Row &r) { return unitOf(r.unit); }, ExcelColumnType::Text, 10},
            {h("reports.inventory.report.consumedValue"),
             [](const Row &r) { return state::moneyCell(r.consumedValue); }, ExcelColumnType::Money,
             16},
        };
        return sheet("reports.inventory.consumption", std::move(columns), answers.consumption);
    }
    case InvPeriodTab::Shrinkage: {
        using Row = api::ShrinkageRow;
        // The reason passes through invShrinkageReason, so the sheet uses the same words as that
        // function gives elsewhere, including "other" for unexplained losses.
        QList<state::ExcelColumn<Row>> columns = {
            {ingredient, [](const Row &r) -> ExportValue { return r.ingredientName; },
             ExcelColumnType::Text, 28},
            {reason, [t](const Row &r) -> ExportValue { return invShrinkageReason(t, r.reason); },
             ExcelColumnType::Text, 18},
            {qty, [](const Row &r) -> ExportValue { return r.shrinkageQty; },
             ExcelColumnType::Number, 14},
            {unit, [unitOf](const Row &r) { return unitOf(r.unit); }, ExcelColumnType::Text, 10},
            {h("reports.inventory.report.value"),
             [](const Row &r) { return state::moneyCell(r.shrinkageValue); },
             ExcelColumnType::Money, 14},
        };
        return sheet("reports.inventory.shrinkage", std::move(columns), answers.shrinkage);
    }
    case InvPeriodTab::Waste: {
        using Row = api::WasteReportRow;
        QList<state::ExcelColumn<Row>> columns = {
            {ingredient, [](const Row &r) -> ExportValue { return r.ingredientName; },
             ExcelColumnType::Text, 28},
            {reason, [t](const Row &r) -> ExportValue { return invWasteReason(t, r.reason); },
             ExcelColumnType::Text, 18},
            {qty, [](const Row &r) -> ExportValue { return r.wasteQty; }, ExcelColumnType::Number,
             14},
            {unit, [unitOf](const Row &r) { return unitOf(r.unit); }, ExcelColumnType::Text, 10},
            {h("reports.inventory.report.wasteValue"),
             [](const Row &r) { return state::moneyCell(r.wasteValue); }, ExcelColumnType::Money,
             14},
        };
        return sheet("reports.inventory.wasteReport", std::move(columns), answers.waste);
    }
    // Leaves the switch for the lead time sheet below, which also gives the function a return on
    // every path.
    case InvPeriodTab::LeadTime:
        break;
    }
    using Row = api::PoLeadTimeRow;
    // These rows are per supplier, with no ingredient or unit. The order count is cast to a 64-bit
    // integer so that the cell value is built from one definite number type.
    QList<state::ExcelColumn<Row>> columns = {
        {h("reports.inventory.supplier"),
         [](const Row &r) -> ExportValue { return r.supplierName; }, ExcelColumnType::Text, 28},
        {h("reports.inventory.report.ordersReceived"),
         [](const Row &r) -> ExportValue { return std::int64_t(r.ordersReceived); },
         ExcelColumnType::Number, 14},
        {h("reports.inventory.report.avgLeadDays"),
         [](const Row &r) -> ExportValue { return r.avgLeadTimeDays; }, ExcelColumnType::Number,
         18},
    };
    // The report may be absent; the sheet then has its headings and no rows.
    return sheet("reports.inventory.poLeadTime", std::move(columns),
                 answers.leadTime ? answers.leadTime->bySupplier : QList<Row>());
}

// Columns are appended one at a time because their order is the sheet's order and one of them is
// conditional: seven columns for the whole organisation, six for a branch.
state::ExcelSheet lowStockExportSheet(const state::Translator &t,
                                      const QList<api::LowStockRow> &rows, bool orgWide)
{
    using Row = api::LowStockRow;
    using state::ExcelColumnType;
    using state::ExportValue;
    const auto h = [&t](const char *key) { return t(QString::fromLatin1(key)); };
    QList<state::ExcelColumn<Row>> columns;
    columns.append({h("reports.inventory.report.name"),
                    [](const Row &r) -> ExportValue { return r.ingredientName; },
                    ExcelColumnType::Text, 26});
    // Rows of several branches can name the same ingredient, so the branch is shown beside it.
    // Within one branch the column would repeat a single name.
    if (orgWide)
        columns.append({h("reports.inventory.report.branchName"),
                        [](const Row &r) -> ExportValue { return r.branchName; },
                        ExcelColumnType::Text, 20});
    columns.append({h("reports.inventory.report.onHand"),
                    [](const Row &r) -> ExportValue { return r.onHand; }, ExcelColumnType::Number,
                    14});
    // The reorder point shown is the row's parMin.
    columns.append({h("reports.inventory.report.reorderPoint"),
                    [](const Row &r) -> ExportValue { return r.parMin; }, ExcelColumnType::Number,
                    16});
    columns.append({h("reports.inventory.report.suggested"),
                    [](const Row &r) -> ExportValue { return r.suggestedQty; },
                    ExcelColumnType::Number, 14});
    columns.append({h("reports.inventory.report.unit"),
                    [t](const Row &r) -> ExportValue { return state::unitLabel(t, r.unit); },
                    ExcelColumnType::Text, 10});
    // A row without a supplier gives an empty cell.
    columns.append({h("reports.inventory.report.supplier"),
                    [](const Row &r) -> ExportValue { return r.supplierName.value_or(QString()); },
                    ExcelColumnType::Text, 20});
    state::ExcelSheetData<Row> data;
    data.name = data.title = h("reports.inventory.lowStock");
    data.columns = std::move(columns);
    data.rows = rows;
    return state::ExcelSheet(std::move(data));
}

} // namespace velto::reports

// Covers the four fields the key is built from, so the same id read for a branch and for an
// organisation hashes as different input. Equal keys must hash alike: mix in nothing here that the
// key's equality ignores.
std::size_t std::hash<velto::reports::InvPeriodKey>::operator()(
    const velto::reports::InvPeriodKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.id, key.org, key.to);
}

// The org flag is part of the hash here too, as it decides which endpoint the id belongs to.
std::size_t std::hash<velto::reports::InvLowStockKey>::operator()(
    const velto::reports::InvLowStockKey &key) const noexcept
{
    return velto::state::hashKey(key.id, key.org);
}
