/*
 * Builds the export sheets of the financial report. Each builder fills an ExcelSheetData with
 * titles, columns and rows, then moves it into an ExcelSheet; a column is a heading, a function
 * that reads one cell from a row, a type and a width. Headings are translated while the sheet is
 * built, whereas cell functions that need words capture the translator by value and so do not
 * depend on the caller's reference. finInventorySheet chooses among three layouts by tab, and the
 * small text helpers keep codes readable when no translation exists.
 */
#include "reports/data/fin_sheets.h"

#include "reports/data/financial.h"

#include "state/format/size_names.h"

#include <QLocale>

#include <cmath>

namespace velto::reports {

// 12.25 becomes 122.5, rounds to 123 and gives 12.3; -12.25 gives -12.3.
double finRoundOne(double value)
{
    return std::round(value * 10.0) / 10.0;
}

// The code is both the tail of the key and the fallback text, so a channel without a translation
// still gets a readable cell.
QString channelLabel(const state::Translator &t, const QString &channel)
{
    const QString key = QStringLiteral("channels.") + channel;
    return state::textOr(t, key, channel);
}

// Writes the rows in the order given and filters nothing itself; the caller passes the list
// already narrowed. It takes the list by value so that it can be moved into the sheet.
state::ExcelSheet finLedgerSheet(const state::Translator &t, QList<api::MarginLedgerRow> rows)
{
    using Row = api::MarginLedgerRow;
    using Type = state::ExcelColumnType;
    const QString title = t(QStringLiteral("reports.profitability.title"));
    state::ExcelSheetData<Row> data{title, title};
    data.columns = {
        {t(QStringLiteral("reports.columns.item")),
         [](const Row &row) { return state::ExportValue(row.itemName); }, Type::Text, 28},
        // The size and the signals in words, as the page has them.
        {t(QStringLiteral("reports.columns.size")),
         [t](const Row &row) { return state::ExportValue(state::sizeName(t, row.sizeLabel)); },
         Type::Text, 12},
        {t(QStringLiteral("reports.columns.class")),
         [t](const Row &row) {
             // A row without a class gets an empty text cell; a class without a translation shows
             // its code.
             if (!row.class_)
                 return state::ExportValue(QString());
             const QString key = QStringLiteral("reports.class.") + *row.class_;
             return state::ExportValue(state::textOr(t, key, *row.class_));
         },
         Type::Text, 12},
        // A count sold is whole: written as an integer, never with two decimals.
        {t(QStringLiteral("reports.columns.sold")),
         [](const Row &row) { return state::ExportValue(std::int64_t(row.quantitySold)); },
         Type::Integer, 10},
        {t(QStringLiteral("reports.columns.revenue")),
         [](const Row &row) { return state::moneyCell(row.revenue); }, Type::Money, 14},
        {t(QStringLiteral("reports.columns.cost")),
         [](const Row &row) { return state::moneyCell(row.cost); }, Type::Money, 14},
        {t(QStringLiteral("reports.columns.margin")),
         [](const Row &row) { return state::moneyCell(row.margin); }, Type::Money, 14},
        {t(QStringLiteral("reports.columns.marginPct")),
         [](const Row &row) {
             // A missing percentage is written as no value, not as 0, which would read as an item
             // that earns nothing. A present one is rounded: 33.333 is written as 33.3.
             return row.marginPct ? state::ExportValue(finRoundOne(*row.marginPct))
                                  : state::ExportValue(std::monostate{});
         },
         Type::Number, 10},
        {t(QStringLiteral("reports.columns.flags")),
         [t](const Row &row) {
             // The separator is translated too, so the list follows the language. A row without
             // flags gives an empty text, and a kind unknown to finSignalLabel appears as its
             // code.
             QStringList labels;
             for (const api::Signal &signal : row.flags)
                 labels << finSignalLabel(t, signal.kind);
             return state::ExportValue(labels.join(t(QStringLiteral("common.listSeparator"))));
         },
         Type::Text, 30},
    };
    // The last use of `rows`: the list is moved from here on.
    data.rows = std::move(rows);
    return state::ExcelSheet(std::move(data));
}

// The closing `true` on orders and revenue marks the columns that the totals row sums. An average
// cannot be summed: 2 orders averaging 50 and 8 averaging 100 would show 150, while the average of
// all ten is 90.
state::ExcelSheet finChannelSheet(const state::Translator &t, QList<api::ChannelBreakdownRow> rows)
{
    using Row = api::ChannelBreakdownRow;
    using Type = state::ExcelColumnType;
    const QString title = t(QStringLiteral("reports.financial.tabs.channel"));
    state::ExcelSheetData<Row> data{title, title};
    data.columns = {
        {t(QStringLiteral("reports.channel.channel")),
         [t](const Row &row) { return state::ExportValue(channelLabel(t, row.channel)); },
         Type::Text, 20},
        {t(QStringLiteral("reports.channel.orders")),
         [](const Row &row) { return state::ExportValue(std::int64_t(row.orders)); }, Type::Integer,
         12, true},
        {t(QStringLiteral("reports.channel.revenue")),
         [](const Row &row) { return state::moneyCell(row.revenue); }, Type::Money, 16, true},
        {t(QStringLiteral("reports.channel.avgOrder")),
         [](const Row &row) { return state::moneyCell(row.avgOrderValue); }, Type::Money, 14},
    };
    data.rows = std::move(rows);
    // Turns the totals row on; the ledger and stock sheets leave this member at its default.
    data.totals = true;
    return state::ExcelSheet(std::move(data));
}

// The plus is put on unconditionally, so `pct` has to be a rise and not negative. The number is
// written with the fewest digits that keep its value and with a decimal point in any language;
// unlike finStreakText it is not rounded, so 8.25 gives "+8.25%".
QString finRiseText(double pct)
{
    return u'+' + QString::number(pct, 'g', QLocale::FloatingPointShortest) + u'%';
}

namespace {

// The subtitle names the scope the rows were read for. The rise is a text column because
// finRiseText adds a sign and a percent mark, so it is no longer a number to the sheet.
state::ExcelSheet finTrendSheet(const state::Translator &t, const QString &subtitle,
                                QList<api::MaterialCostTrendRow> rows)
{
    using Type = state::ExcelColumnType;
    using Row = api::MaterialCostTrendRow;
    const QString title = t(QStringLiteral("reports.financial.tabs.materialCostTrend"));
    state::ExcelSheetData<Row> data{title, title, subtitle};
    data.columns = {
        {t(QStringLiteral("reports.inventory.ingredient")),
         [](const Row &row) { return state::ExportValue(row.ingredientName); }, Type::Text, 26},
        {t(QStringLiteral("reports.inventory.supplier")),
         [](const Row &row) { return state::ExportValue(row.currentSupplierName); }, Type::Text,
         22},
        {t(QStringLiteral("reports.inventory.currentCost")),
         [](const Row &row) { return state::moneyCell(row.currentCost); }, Type::Money, 14},
        {t(QStringLiteral("reports.inventory.priceStreak")),
         [](const Row &row) { return state::ExportValue(finRiseText(row.pctIncrease)); },
         Type::Text, 14},
        {t(QStringLiteral("reports.inventory.suggestion")),
         [](const Row &row) {
             // Without a cheaper supplier the cell holds an empty text.
             return state::ExportValue(row.cheaperSupplierName.value_or(QString()));
         },
         Type::Text, 22},
    };
    data.rows = std::move(rows);
    return state::ExcelSheet(std::move(data));
}

} // namespace

// `tab` decides which list of `rows` is read; the other two are ignored, so a caller may leave
// them empty.
state::ExcelSheet finInventorySheet(const state::Translator &t, bool isBranch, FinStock tab,
                                    FinInventoryRows rows)
{
    using Type = state::ExcelColumnType;
    const QString subtitle = t(isBranch ? QStringLiteral("reports.inventory.branch")
                                        : QStringLiteral("reports.inventory.org"));
    // There is no default branch, so a compiler that checks enum switches can point out a tab
    // added to FinStock but not handled here.
    switch (tab) {
    case FinStock::Valuation: {
        using Row = FinCategoryTotal;
        const QString title = t(QStringLiteral("reports.financial.tabs.valuation"));
        state::ExcelSheetData<Row> data{title, title, subtitle};
        data.columns = {
            {t(QStringLiteral("reports.inventory.byCategory")),
             [](const Row &row) { return state::ExportValue(row.category); }, Type::Text, 24},
            {t(QStringLiteral("reports.inventory.totalValue")),
             [](const Row &row) { return state::moneyCell(row.total); }, Type::Money, 16},
        };
        // The totals come as a std::vector and the sheet holds a QList, so they are copied across
        // by range; the lists of the other two tabs are moved.
        data.rows = QList<Row>(rows.byCategory.begin(), rows.byCategory.end());
        return state::ExcelSheet(std::move(data));
    }
    case FinStock::SupplierSpend: {
        using Row = api::SupplierSpendRow;
        const QString title = t(QStringLiteral("reports.financial.tabs.supplierSpend"));
        state::ExcelSheetData<Row> data{title, title, subtitle};
        data.columns = {
            {t(QStringLiteral("reports.inventory.supplier")),
             [](const Row &row) { return state::ExportValue(row.supplierName); }, Type::Text, 28},
            {t(QStringLiteral("reports.inventory.orders")),
             [](const Row &row) { return state::ExportValue(std::int64_t(row.orders)); },
             Type::Number, 12},
            {t(QStringLiteral("reports.inventory.totalSpend")),
             [](const Row &row) { return state::moneyCell(row.totalSpend); }, Type::Money, 16},
        };
        data.rows = std::move(rows.spend);
        return state::ExcelSheet(std::move(data));
    }
    case FinStock::MaterialCostTrend:
        return finTrendSheet(t, subtitle, std::move(rows.trend));
    }
    // Reached only by a value outside the enumerators: it gives the trend headings without rows,
    // so that each path returns a sheet.
    return finTrendSheet(t, subtitle, {});
}

} // namespace velto::reports
