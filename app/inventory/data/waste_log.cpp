/*
 * Turns a branch's waste into totals by reason and an export workbook. A WasteRangeKey made from
 * the scope feeds the report provider, whose rows go to wasteByReason and wasteTotal for the
 * figures. The export takes a second path: fetchWholeWasteLog reads every movement of the branch,
 * wasteInPeriod cuts that list to the same kind of key, and wasteWorkbook lays out the rest beside
 * reason totals that its caller has already worked out. The small readers of one movement (source,
 * lateness, time, item) supply the cells of the log sheet. Apart from the two reads, the functions
 * work only on what they are given.
 */
#include "inventory/data/waste_log.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/stock_labels.h"

#include "state/format/dash_format.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/client/reports.h"
#include "api/codec.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

// Covers the same three fields the key's defaulted equality compares, so equal keys land on the
// same hash. A field added to the key belongs here too, or keys that differ only in it will all
// collide.
std::size_t std::hash<velto::inventory::WasteRangeKey>::operator()(
    const velto::inventory::WasteRangeKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.id, key.to);
}

namespace velto::inventory {

namespace {

QCoro::Task<QList<api::WasteReportRow>> loadWasteReport(platform::Ref ref, WasteRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/waste-report"));
    const std::optional<api::ApiDateTime> from = api::parseApiDateTime(key.from.toStdString());
    const std::optional<api::ApiDateTime> to = api::parseApiDateTime(key.to.toStdString());
    return api->reports().branchWasteReport(key.id, from.value_or(api::ApiDateTime{}),
                                            to.value_or(api::ApiDateTime{}));
}

// An empty text counts as missing, the same as none at all, so the caller's fallback covers both.
state::ExportValue wasteTextOr(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::WasteReportRow>>, WasteRangeKey>
    wasteReportProvider{"wasteReportProvider", loadWasteReport, platform::kAutoDispose};

// Without a chosen branch the id falls back to the nil id, so the key is complete whatever the
// scope holds.
WasteRangeKey wasteRange(const state::Scope &scope)
{
    return {scope.range.from(), scope.branchId.value_or(QString::fromLatin1(kNoBranchId)),
            scope.range.to()};
}

// Rows worth 500 and none for "expired" and none for "theft" give expired 500 with hasValue set,
// then theft 0 with hasValue unset. That flag is what tells a reason nobody priced from one whose
// known values sum to zero.
QList<WasteReasonTotal> wasteByReason(const QList<api::WasteReportRow> &rows)
{
    QList<WasteReasonTotal> out;
    for (const api::WasteReportRow &row : rows) {
        auto found = std::find_if(out.begin(), out.end(), [&](const WasteReasonTotal &entry) {
            return entry.reason == row.reason;
        });
        if (found == out.end()) {
            out.append({row.reason, state::Piastres(), false});
            // The append may move the list's storage and leave the old iterator dangling, so it is
            // taken again from the end, where the new entry sits.
            found = out.end() - 1;
        }
        if (row.wasteValue) {
            // Once the sum has overflowed it stays none: later rows skip the addition rather than
            // start again from zero, yet still set hasValue.
            if (found->value)
                found->value = state::Piastres::checkedAdd(*found->value, *row.wasteValue);
            found->hasValue = true;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const WasteReasonTotal &a, const WasteReasonTotal &b) {
                         // Two known sums compare by size, and a none goes before any known one.
                         // Two nones are equal in both directions, which keeps the ordering valid
                         // for the sort and leaves them in first-seen order.
                         return a.value && b.value ? *a.value > *b.value : !a.value && b.value;
                     });
    return out;
}

// Starts from zero, so an empty list or one without any known value totals zero and not none. None
// is left to mean overflow alone.
std::optional<state::Piastres> wasteTotal(const QList<api::WasteReportRow> &rows)
{
    std::optional<state::Piastres> total = state::Piastres();
    for (const api::WasteReportRow &row : rows) {
        if (row.wasteValue)
            total = state::Piastres::checkedAdd(*total, *row.wasteValue);
        // Leaving at the first overflow also protects the addition above, which dereferences the
        // total without testing it.
        if (!total)
            break;
    }
    return total;
}

// The declared source is returned only when it is one of the four words, so callers can rely on
// the result being one of them. A declared "kiosk" with source type "order" gives "order"; with no
// source type it gives "dashboard", because an empty optional equals neither word.
QString wasteSource(const std::optional<QString> &sourceType,
                    const std::optional<QString> &wasteSource)
{
    if (wasteSource
        && (*wasteSource == u"pos" || *wasteSource == u"order" || *wasteSource == u"refund"
            || *wasteSource == u"dashboard"))
        return *wasteSource;
    if (sourceType == QStringLiteral("refund"))
        return QStringLiteral("refund");
    if (sourceType == QStringLiteral("order"))
        return QStringLiteral("order");
    return QStringLiteral("dashboard");
}

std::optional<api::ApiDateTime> wasteReceivedLate(api::ApiDateTime createdAt,
                                                  const std::optional<api::ApiDateTime> &occurredAt,
                                                  const std::optional<api::ApiDateTime> &receivedAt)
{
    if (!occurredAt)
        return std::nullopt;
    const api::ApiDateTime received = receivedAt.value_or(createdAt);
    // The gap is taken without its sign, so an occurrence stamped after the receipt counts as
    // well. Occurred 10:00 and received 10:05:00 is exactly 300,000 ms and on time; received
    // 10:05:01 or 09:50 is returned as late.
    const auto apart = received > *occurredAt ? received - *occurredAt : *occurredAt - received;
    if (apart > std::chrono::milliseconds(300'000))
        return received;
    return std::nullopt;
}

api::ApiDateTime wasteWhen(const api::StockMovement &movement)
{
    return movement.occurredAt.value_or(movement.createdAt);
}

// True also guarantees that wasteSubjectName holds a value, which wasteItemText relies on when it
// dereferences it.
bool wasteFromItem(const api::StockMovement &movement)
{
    return movement.wasteSubjectKind == QStringLiteral("menu_item")
           && !movement.wasteSubjectName.value_or(QString()).isEmpty();
}

QCoro::Task<QList<api::StockMovement>> fetchWholeWasteLog(api::ApiTransportPtr transport,
                                                          QString branchKey,
                                                          state::ExportGatherWatch watch)
{
    std::shared_ptr<api::DashboardApi> api = state::apiWithHeaders(std::move(transport));
    // The fetch owns what it uses: a share of the API object and its own copy of the branch key. A
    // coroutine lambda reads its captures from the lambda object itself, so that object has to
    // stay alive while a page is pending, hence the move into fetchAllPages.
    state::ExportPageFetch<api::StockMovement> page
        = [api, branchKey](int offset,
                           int limit) -> QCoro::Task<state::ExportPage<api::StockMovement>> {
        QList<api::StockMovement> items
            = co_await api->inventory().listWaste(branchKey, qint64(limit), qint64(offset));
        co_return state::ExportPage<api::StockMovement>{std::move(items), std::nullopt};
    };
    co_return co_await state::fetchAllPages<api::StockMovement>(std::move(page), std::move(watch));
}

// Both ends are inclusive, and a bound that does not parse leaves its side open. The test uses the
// recorded time while the sheet's date column shows wasteWhen, so a waste that happened at 23:50
// and was recorded at 00:10 belongs to the later day's period but is dated 23:50.
QList<api::StockMovement> wasteInPeriod(QList<api::StockMovement> rows, const WasteRangeKey &range)
{
    const std::optional<api::ApiDateTime> from = api::parseApiDateTime(range.from.toStdString());
    const std::optional<api::ApiDateTime> to = api::parseApiDateTime(range.to.toStdString());
    rows.removeIf([&](const api::StockMovement &m) {
        return (from && m.createdAt < *from) || (to && m.createdAt > *to);
    });
    return rows;
}

QString wasteItemText(const api::StockMovement &movement)
{
    if (!wasteFromItem(movement))
        return {};
    // Binding to a const reference keeps the temporary returned by value_or alive until the
    // function ends.
    const QString &size = movement.wasteSizeLabel.value_or(QString());
    return size.isEmpty()
               ? *movement.wasteSubjectName
               : *movement.wasteSubjectName + QStringLiteral(" (") + size + QLatin1Char(')');
}

namespace {

// The sheet's words for the units and reasons its rows hold and for the four sources, each
// looked up once rather than once a row: a log repeats a handful of them thousands of times.
struct WasteWords
{
    QHash<QString, QString> units;
    QHash<QString, QString> reasons;
    QHash<QString, QString> sources;
};

std::shared_ptr<const WasteWords> wasteWords(const state::Translator &t,
                                             const QList<api::StockMovement> &rows)
{
    auto words = std::make_shared<WasteWords>();
    for (const QString &source : {QStringLiteral("pos"), QStringLiteral("order"),
                                  QStringLiteral("refund"), QStringLiteral("dashboard")})
        words->sources.insert(source, wasteSourceLabel(t, source));
    for (const api::StockMovement &m : rows) {
        if (!words->units.contains(m.unit))
            words->units.insert(m.unit, unitLabel(t, m.unit));
        // The same test guards the reason cell, so any reason that cell looks up has been entered
        // here. Changing one without the other would give blank cells.
        if (m.reason && !m.reason->isEmpty() && !words->reasons.contains(*m.reason))
            words->reasons.insert(*m.reason, wasteReasonLabel(t, *m.reason));
    }
    return words;
}

// The cell functions run after this function has returned, so those needing words capture the
// shared pointer by value and keep the tables alive. A missing reason or recorder shows the
// missing-text mark, while a missing approver, device or order number leaves the cell blank.
QList<state::ExcelColumn<api::StockMovement>>
wasteLogColumns(const state::Translator &t, std::shared_ptr<const WasteWords> words)
{
    using Column = state::ExcelColumn<api::StockMovement>;
    using Type = state::ExcelColumnType;
    using Row = api::StockMovement;
    return {
        Column{t(QStringLiteral("common.date")),
               [](const Row &m) -> state::ExportValue { return state::Instant(wasteWhen(m)); },
               Type::DateTime, 20},
        Column{t(QStringLiteral("inventory.waste.receivedColumn")),
               [](const Row &m) -> state::ExportValue {
                   const auto late = wasteReceivedLate(m.createdAt, m.occurredAt, m.receivedAt);
                   if (!late)
                       return std::monostate{};
                   return state::Instant(*late);
               },
               Type::DateTime, 20},
        Column{t(QStringLiteral("inventory.waste.ingredient")),
               [](const Row &m) -> state::ExportValue { return m.ingredientName; }, Type::Text, 28},
        // A waste is stored below zero; the sheet shows how much went, never a negative zero.
        Column{t(QStringLiteral("inventory.waste.quantity")),
               [](const Row &m) -> state::ExportValue { return std::fabs(m.quantity) + 0.0; },
               Type::Number, 14},
        Column{t(QStringLiteral("inventory.waste.unit")),
               [words](const Row &m) -> state::ExportValue { return words->units.value(m.unit); },
               Type::Text, 10},
        // What the waste cost, so that the period's total and its reasons add up from the rows.
        Column{
            t(QStringLiteral("inventory.waste.valueColumn")),
            [](const Row &m) -> state::ExportValue { return state::moneyCell(m.wasteValueMinor); },
            Type::Money, 16, true},
        Column{t(QStringLiteral("inventory.waste.reason")),
               [words](const Row &m) -> state::ExportValue {
                   return m.reason && !m.reason->isEmpty() ? words->reasons.value(*m.reason)
                                                           : state::kMissingText;
               },
               Type::Text, 18},
        Column{t(QStringLiteral("inventory.waste.by")),
               [](const Row &m) { return wasteTextOr(m.createdByName, state::kMissingText); },
               Type::Text, 18},
        Column{t(QStringLiteral("inventory.waste.approvedByColumn")),
               [](const Row &m) { return wasteTextOr(m.approvedByName, QString()); }, Type::Text,
               18},
        Column{t(QStringLiteral("inventory.waste.item")),
               [](const Row &m) -> state::ExportValue { return wasteItemText(m); }, Type::Text, 26},
        Column{t(QStringLiteral("inventory.waste.source")),
               [words](const Row &m) -> state::ExportValue {
                   // The lookup finds an entry for any row, as wasteSource returns only the four
                   // words that wasteWords puts in the table.
                   return words->sources.value(wasteSource(m.sourceType, m.wasteSource));
               },
               Type::Text, 14},
        Column{t(QStringLiteral("inventory.waste.deviceColumn")),
               [](const Row &m) { return wasteTextOr(m.deviceName, QString()); }, Type::Text, 12},
        Column{t(QStringLiteral("inventory.waste.orderColumn")),
               [](const Row &m) { return wasteTextOr(m.orderDisplayNumber, QString()); },
               Type::Text, 16},
    };
}

} // namespace

// The reason totals are printed as handed in and not recomputed from the rows, so the two sheets
// agree only when the caller derives both from the same branch and period.
state::ExcelConfig wasteWorkbook(const state::Translator &t, QList<api::StockMovement> rows,
                                 QList<WasteReasonTotal> reasons)
{
    const QString title = t(QStringLiteral("inventory.waste.title"));
    state::ExcelSheetData<api::StockMovement> log{title, title};
    // The words are collected from the rows here, before the next statement moves the rows into
    // the sheet.
    log.columns = wasteLogColumns(t, wasteWords(t, rows));
    log.rows = std::move(rows);
    log.totals = true;
    // The page's card, figure for figure: a reason without a known value is left empty.
    using Reason = WasteReasonTotal;
    const QString byReason = t(QStringLiteral("inventory.waste.byReason"));
    state::ExcelSheetData<Reason> reasonSheet{byReason, title};
    reasonSheet.subtitle = byReason;
    reasonSheet.columns = {
        state::ExcelColumn<Reason>{t(QStringLiteral("inventory.waste.reason")),
                                   [t](const Reason &r) -> state::ExportValue {
                                       return state::textOr(
                                           t, QStringLiteral("inventory.waste.reasons.") + r.reason,
                                           r.reason);
                                   },
                                   state::ExcelColumnType::Text, 28},
        state::ExcelColumn<Reason>{t(QStringLiteral("inventory.waste.valueColumn")),
                                   [](const Reason &r) -> state::ExportValue {
                                       // The value of an unpriced reason is a plain zero, so
                                       // without this test it would print as a real amount of
                                       // nothing.
                                       if (!r.hasValue)
                                           return std::monostate{};
                                       return state::moneyCell(r.value);
                                   },
                                   state::ExcelColumnType::Money, 18, true},
    };
    reasonSheet.rows = std::move(reasons);
    reasonSheet.totals = true;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Waste");
    config.sheets = {state::ExcelSheet(std::move(log)), state::ExcelSheet(std::move(reasonSheet))};
    return config;
}

} // namespace velto::inventory
