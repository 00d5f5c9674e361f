/*
 * Builds a one-sheet workbook configuration in which each column pairs a translated heading with a
 * function that reads its cell from a count. The rows are the caller's list in the caller's order,
 * with no filtering or sorting here.
 */
#include "inventory/data/count_export.h"

#include "inventory/data/counts_data.h"

#include "state/format/dash_format.h"

namespace velto::inventory {

namespace {

// An empty text is treated like an absent one, so both give the fallback: the missing-text mark
// for the starter's name, a blank for the note.
state::ExportValue textOr(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

} // namespace

state::ExcelConfig countsWorkbook(const state::Translator &t, const QList<api::Stocktake> &closed)
{
    using Column = state::ExcelColumn<api::Stocktake>;
    using Type = state::ExcelColumnType;
    const QString title = t(QStringLiteral("inventory.stocktakes.title"));
    state::ExcelSheetData<api::Stocktake> sheet{title, title};
    sheet.columns = {
        Column{t(QStringLiteral("inventory.stocktakes.started")),
               [](const api::Stocktake &row) -> state::ExportValue {
                   return state::Instant(row.startedAt);
               },
               Type::DateTime, 20},
        Column{t(QStringLiteral("inventory.transfers.by")),
               [](const api::Stocktake &row) {
                   return textOr(row.startedByName, state::kMissingText);
               },
               Type::Text, 20},
        Column{t(QStringLiteral("inventory.stocktakes.scope")),
               [t](const api::Stocktake &row) -> state::ExportValue {
                   // The translator is captured by copy because the column functions leave in the
                   // returned configuration and may run after the caller's reference has gone.
                   return stocktakeScopeLabel(t, row);
               },
               Type::Text, 16},
        Column{t(QStringLiteral("inventory.stocktakes.status")),
               [t](const api::Stocktake &row) -> state::ExportValue {
                   return stocktakeStatusLabel(t, row.status);
               },
               Type::Text, 14},
        Column{t(QStringLiteral("inventory.stocktakes.finalized")),
               [](const api::Stocktake &row) -> state::ExportValue {
                   // A count with no finalised time gives an empty value instead of a date. The
                   // declared return type is what lets the two returns differ in type.
                   if (!row.finalizedAt)
                       return std::monostate{};
                   return state::Instant(*row.finalizedAt);
               },
               Type::DateTime, 20},
        Column{t(QStringLiteral("inventory.transfers.note")),
               [](const api::Stocktake &row) { return textOr(row.note, QString()); }, Type::Text,
               30},
    };
    sheet.rows = closed;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Stocktakes");
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

} // namespace velto::inventory
