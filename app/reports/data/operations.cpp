/*
 * Loads the operations report's figures through auto-disposed provider families and shapes them
 * for the screen and for Excel sheets. A key made from the scope picks the read; its loader hands
 * the request path to serviceRead, gets a client back and returns that client's task, turning the
 * key's text period ends into instants where the read has a period. The shaping functions keep no
 * state and start no read: they work on the rows, language or translator they are given. Sheets
 * are built title first, then columns, then rows, and are wrapped last.
 */
#include "reports/data/operations.h"

#include "state/format/dash_format.h"
#include "state/format/time_zones.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/reports.h"

#include <cmath>

namespace velto::reports {

namespace {

// No separator is added after the id, so rest has to bring its own leading slash: id b1 with
// "/sales" gives "/reports/branches/b1/sales".
QString opsBranchPath(const QString &id, const char *rest)
{
    return QStringLiteral("/reports/branches/") + id + QLatin1String(rest);
}

// Not a coroutine itself: it returns the client's task, so the period ends are converted before
// the client is called. An absent exclude stays absent, which keeps "nothing excluded" apart from
// an empty text.
QCoro::Task<api::BranchSalesReport> loadOpsSales(platform::Ref ref, OpsSalesKey key)
{
    const auto api = state::serviceRead(ref, opsBranchPath(key.id, "/sales"));
    return api->reports().branchSales(key.id, state::periodInstant(key.from),
                                      state::periodInstant(key.to), key.exclude);
}

// The trailing 50 is fixed here and is not part of FinRangeKey, so a caller cannot vary it through
// the provider; making it variable needs a key that carries it.
QCoro::Task<QList<api::CombinedItemSalesRow>> loadOpsItems(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, opsBranchPath(key.id, "/items-combined"));
    return api->reports().branchCombinedItemSales(key.id, state::periodInstant(key.from),
                                                  state::periodInstant(key.to), 50);
}

QCoro::Task<QList<api::AddonSalesRow>> loadOpsAddons(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, opsBranchPath(key.id, "/addons"));
    return api->reports().branchAddonSales(key.id, state::periodInstant(key.from),
                                           state::periodInstant(key.to), 20);
}

QCoro::Task<QList<api::TellerStats>> loadOpsTellers(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, opsBranchPath(key.id, "/tellers"));
    return api->reports().branchTellerStats(key.id, state::periodInstant(key.from),
                                            state::periodInstant(key.to), 50);
}

// Returns the whole report where the teller read returns a list, because the waiters sheet also
// needs the attributed and total order counts.
QCoro::Task<api::WaiterStatsReport> loadOpsWaiters(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, opsBranchPath(key.id, "/waiters"));
    return api->reports().branchWaiterStats(key.id, state::periodInstant(key.from),
                                            state::periodInstant(key.to));
}

// key.id is an organisation here, though the branch reads use the same FinRangeKey. The compiler
// cannot tell the two ids apart, so take the key from opsOrgRange.
QCoro::Task<api::OrgComparisonReport> loadOpsBranches(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/orgs/") + key.id
                                                 + QStringLiteral("/comparison"));
    return api->reports().orgBranchComparison(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

// The organisation id alone is the key, since no period goes into this read: a change of the
// report's dates leaves the key as it was.
QCoro::Task<QList<api::MenuItem>> loadOpsMenuItems(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/menu-items"));
    return api->menu().listMenuItems(orgId);
}

// Null, which if_contains gives for a missing key, and any value that is not a string both become
// an empty QString, so callers test isEmpty() once. The size is passed along because the text is
// taken by length, not up to a terminator.
QString jsonText(const boost::json::value *value)
{
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
}

} // namespace

// The fields are filled by position, in the struct's order exclude, from, id, to. The last three
// are all QString, so swapping two of them would still compile and would ask for the wrong data.
OpsSalesKey opsSalesKey(const state::Scope &scope, const std::optional<QString> &exclude)
{
    return {exclude, scope.range.from(), finBranchOrAll(scope), scope.range.to()};
}

// Without an organisation there is no key at all, rather than one with an empty id, so the caller
// has to decide what to show before it can use opsBranchesProvider.
std::optional<FinRangeKey> opsOrgRange(const state::Scope &scope)
{
    if (!scope.orgId)
        return std::nullopt;
    return FinRangeKey{scope.range.from(), *scope.orgId, scope.range.to()};
}

// Sales has a key type of its own because the excluded items change its answer. The other range
// reads use FinRangeKey, so an exclusion never reaches them.
const platform::Family<FinFuture<api::BranchSalesReport>, OpsSalesKey> opsSalesProvider{
    "opsSalesProvider", loadOpsSales, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::CombinedItemSalesRow>>, FinRangeKey> opsItemsProvider{
    "opsItemsProvider", loadOpsItems, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::AddonSalesRow>>, FinRangeKey> opsAddonsProvider{
    "opsAddonsProvider", loadOpsAddons, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::TellerStats>>, FinRangeKey> opsTellersProvider{
    "opsTellersProvider", loadOpsTellers, platform::kAutoDispose};
const platform::Family<FinFuture<api::WaiterStatsReport>, FinRangeKey> opsWaitersProvider{
    "opsWaitersProvider", loadOpsWaiters, platform::kAutoDispose};
const platform::Family<FinFuture<api::OrgComparisonReport>, FinRangeKey> opsBranchesProvider{
    "opsBranchesProvider", loadOpsBranches, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::MenuItem>>, QString> opsMenuItemsProvider{
    "opsMenuItemsProvider", loadOpsMenuItems, platform::kAutoDispose};

// Anything but a JSON object gives no slices. For example {"cash": 1200.9, "card": 3000, "other":
// -5, "note": "7"} gives card 3000, then cash 1200: the negative amount and the text are dropped
// and the fraction is cut, not rounded.
std::vector<std::pair<QString, qint64>> opsPaymentSlices(const api::JsonValue &byMethod)
{
    std::vector<std::pair<QString, qint64>> slices;
    if (!byMethod.is_object())
        return slices;
    for (const auto &entry : byMethod.as_object()) {
        if (!entry.value().is_number())
            continue;
        // to_number fails on a value that is not a number, hence the check before it; as a double
        // it takes signed, unsigned and floating values alike.
        const double amount = entry.value().to_number<double>();
        // NaN is not <= 0, so the comparison alone would let it through, and neither NaN nor an
        // infinity can be converted to qint64 below.
        if (!std::isfinite(amount) || amount <= 0)
            continue;
        slices.emplace_back(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())),
                            qint64(std::trunc(amount)));
    }
    // Stable, so methods with equal amounts keep the order they have in the object and the slices
    // do not trade places between two draws of the same answer.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return slices;
}

// The language has to be exactly "ar"; for any other the translations are not looked at.
QString translatedName(const QString &name, const api::JsonObject &translations,
                       const QString &language)
{
    if (language != u"ar")
        return name;
    // A missing, non-text or empty Arabic entry arrives here as empty text, so all three fall back
    // to the base name.
    const QString arabic = jsonText(translations.if_contains("ar"));
    return arabic.isEmpty() ? name : arabic;
}

// Takes the looser wire value, which may be null or of another kind. The check has to come before
// as_object(), which throws on anything that is not an object.
QString translatedName(const QString &name, const api::JsonValue &translations,
                       const QString &language)
{
    if (!translations.is_object())
        return name;
    return translatedName(name, translations.as_object(), language);
}

// The dash stands in before translation, so a category with no base name but with an Arabic one
// still shows the Arabic name in Arabic.
std::vector<std::pair<QString, state::Piastres>>
opsTopCategories(const QList<api::CategorySales> &categories, const QString &language)
{
    std::vector<std::pair<QString, state::Piastres>> out;
    for (const api::CategorySales &category : categories) {
        const QString name = category.categoryName.value_or(QStringLiteral("—"));
        out.emplace_back(translatedName(name, category.categoryNameTranslations, language),
                         category.revenue);
    }
    // Sorting comes before the cut, otherwise the ten kept would be the first ten received and not
    // the largest. On a tie at tenth place the category received earlier stays.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    // The guard matters: resize on a shorter list would pad it to ten with blank entries.
    if (out.size() > 10)
        out.resize(10);
    return out;
}

// Minutes are rounded half up to a whole number before being split into hours, so "60m" cannot
// appear: 59.6 becomes 60 and reads "1h", 0.5 reads "1m" and 0.4 reads "—".
QString fmtDwell(double minutes, bool arabic)
{
    const qint64 m = qint64(std::floor(minutes + 0.5));
    if (!std::isfinite(minutes) || m < 1)
        return QStringLiteral("—");
    // English sets the letter right after the number, Arabic puts a space between them; both parts
    // of an hour and minute text go through here, so they stay alike.
    const auto unit = [arabic](const QString &number, char english, const char16_t *ar) {
        return arabic ? number + QLatin1Char(' ') + QString::fromUtf16(ar)
                      : number + QLatin1Char(english);
    };
    // 125 minutes give h = 2 and r = 5, hence "2h 05m". Minutes are padded to two digits only
    // beside an hour, so 5 alone stays "5m", and 120 drops its zero minutes and reads "2h".
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    QString text;
    if (m < 60)
        text = unit(QString::number(m), 'm', u"د");
    else if (r == 0)
        text = unit(QString::number(h), 'h', u"س");
    else
        text = unit(QString::number(h), 'h', u"س") + QLatin1Char(' ')
               + unit(QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0')), 'm', u"د");
    return arabic ? state::rtl(text) : text;
}

namespace {

using Type = state::ExcelColumnType;

// Starts a sheet with its translated title and totals switched on; the caller still has to set
// columns and rows. titleKey is a translation key, not the text itself.
template<typename Row>
state::ExcelSheetData<Row> opsSheet(const state::Translator &t, const char *titleKey)
{
    const QString title = t(QString::fromLatin1(titleKey));
    state::ExcelSheetData<Row> data{title, title};
    data.totals = true;
    return data;
}

// qint64 is long long, while std::int64_t is plain long on some platforms. The cast names the
// exact type, so ExportValue's constructor is chosen the same way everywhere.
state::ExportValue whole(qint64 value)
{
    return state::ExportValue(std::int64_t(value));
}

// The amount goes out as the count that Piastres holds; nothing is divided here.
state::ExportValue whole(state::Piastres amount)
{
    return state::ExportValue(amount.value());
}

} // namespace

// The lists are taken by value and moved into the sheets, so a caller that is done with its rows
// can move them in and avoid a copy. The items sheet comes first, the add-ons second.
QList<state::ExcelSheet> opsItemsSheets(const state::Translator &t,
                                        QList<api::CombinedItemSalesRow> items,
                                        QList<api::AddonSalesRow> addons)
{
    // The name columns capture this by value because their functions leave with the returned
    // sheets, after this local is gone.
    const QString language = t.language();
    auto itemSheet = opsSheet<api::CombinedItemSalesRow>(t, "reports.operations.items.title");
    // In each sheet here the closing true is set on columns whose figures add up, such as counts
    // and revenue, and left off averages and rates, where a sum would mean nothing.
    itemSheet.columns = {
        {t(QStringLiteral("reports.operations.name")),
         [language](const api::CombinedItemSalesRow &row) {
             return state::ExportValue(
                 translatedName(row.itemName, row.itemNameTranslations, language));
         },
         Type::Text, 32},
        {t(QStringLiteral("reports.operations.items.totalSold")),
         [](const api::CombinedItemSalesRow &row) { return whole(row.totalQty); }, Type::Number, 14,
         true},
    };
    itemSheet.rows = std::move(items);
    auto addonSheet = opsSheet<api::AddonSalesRow>(t, "reports.operations.items.addons");
    addonSheet.columns = {
        {t(QStringLiteral("reports.operations.name")),
         [language](const api::AddonSalesRow &row) {
             return state::ExportValue(
                 translatedName(row.addonName, row.addonNameTranslations, language));
         },
         Type::Text, 32},
        {t(QStringLiteral("reports.operations.sold")),
         [](const api::AddonSalesRow &row) { return whole(row.quantitySold); }, Type::Number, 14,
         true},
        {t(QStringLiteral("reports.operations.revenue")),
         [](const api::AddonSalesRow &row) { return whole(row.revenue); }, Type::Money, 16, true},
    };
    addonSheet.rows = std::move(addons);
    // Wrapping hides the row type, which lets sheets of different rows share one list. It moves
    // the data out, so columns and rows must be set by now.
    return {state::ExcelSheet(std::move(itemSheet)), state::ExcelSheet(std::move(addonSheet))};
}

// The average order value is taken from the row as received and not worked out again from revenue
// and orders.
state::ExcelSheet opsTellersSheet(const state::Translator &t, QList<api::TellerStats> rows)
{
    using Row = api::TellerStats;
    auto sheet = opsSheet<Row>(t, "reports.operations.tellers.details");
    sheet.columns = {
        {t(QStringLiteral("reports.operations.tellers.teller")),
         [](const Row &row) { return state::ExportValue(row.tellerName); }, Type::Text, 26},
        {t(QStringLiteral("reports.operations.orders")),
         [](const Row &row) { return whole(row.orders); }, Type::Integer, 12, true},
        {t(QStringLiteral("reports.operations.revenue")),
         [](const Row &row) { return whole(row.revenue); }, Type::Money, 16, true},
        {t(QStringLiteral("reports.operations.aov")),
         [](const Row &row) { return whole(row.avgOrderValue); }, Type::Money, 14},
        {t(QStringLiteral("reports.operations.voided")),
         [](const Row &row) { return whole(row.voided); }, Type::Integer, 12, true},
        {t(QStringLiteral("reports.operations.tellers.tills")),
         [](const Row &row) { return whole(row.shifts); }, Type::Integer, 12, true},
    };
    sheet.rows = std::move(rows);
    return state::ExcelSheet(std::move(sheet));
}

// Takes the report and not just its rows, since the subtitle states how many of all orders are
// attributed to a waiter.
state::ExcelSheet opsWaitersSheet(const state::Translator &t, const api::WaiterStatsReport &report)
{
    using Row = api::WaiterStats;
    auto sheet = opsSheet<Row>(t, "reports.operations.waiters.details");
    // The counts as they are, where the screen formats them.
    state::TranslateOptions coverage;
    coverage.args["attributed"] = QString::number(report.attributedOrders).toStdString();
    coverage.args["total"] = QString::number(report.totalOrders).toStdString();
    sheet.subtitle = t(QStringLiteral("reports.operations.waiters.coverage"), coverage);
    sheet.columns = {
        {t(QStringLiteral("reports.operations.waiters.waiter")),
         [](const Row &row) { return state::ExportValue(row.waiterName); }, Type::Text, 26},
        {t(QStringLiteral("reports.operations.orders")),
         [](const Row &row) { return whole(row.orders); }, Type::Integer, 12, true},
        {t(QStringLiteral("reports.operations.revenue")),
         [](const Row &row) { return whole(row.revenue); }, Type::Money, 16, true},
        {t(QStringLiteral("reports.operations.aov")),
         [](const Row &row) { return whole(row.avgOrderValue); }, Type::Money, 14},
        {t(QStringLiteral("reports.operations.itemsSold")),
         [](const Row &row) { return whole(row.lineItems); }, Type::Integer, 14, true},
        {t(QStringLiteral("reports.operations.waiters.itemsPerOrder")),
         [](const Row &row) { return state::ExportValue(row.avgItemsPerOrder); }, Type::Number, 14},
        {t(QStringLiteral("reports.operations.voided")),
         [](const Row &row) { return whole(row.voided); }, Type::Integer, 12, true},
    };
    // Copied, not moved: the report is const and stays with the caller.
    sheet.rows = report.waiters;
    return state::ExcelSheet(std::move(sheet));
}

state::ExcelSheet opsBranchesSheet(const state::Translator &t, QList<api::BranchComparison> rows)
{
    using Row = api::BranchComparison;
    auto sheet = opsSheet<Row>(t, "reports.operations.branches.details");
    // The void rate arrives in percent and is divided by 100, because a percent cell holds a
    // fraction: 12.5 is written as 0.125 and shows as 12.5%.
    sheet.columns = {
        {t(QStringLiteral("reports.operations.branches.branch")),
         [](const Row &row) { return state::ExportValue(row.branchName); }, Type::Text, 26},
        {t(QStringLiteral("reports.operations.orders")),
         [](const Row &row) { return whole(row.totalOrders); }, Type::Integer, 12, true},
        {t(QStringLiteral("reports.operations.revenue")),
         [](const Row &row) { return whole(row.totalRevenue); }, Type::Money, 16, true},
        {t(QStringLiteral("reports.operations.aov")),
         [](const Row &row) { return whole(row.avgOrderValue); }, Type::Money, 14},
        {t(QStringLiteral("reports.operations.branches.voidRate")),
         [](const Row &row) { return state::ExportValue(row.voidRatePct / 100.0); }, Type::Percent,
         12},
    };
    sheet.rows = std::move(rows);
    return state::ExcelSheet(std::move(sheet));
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::OpsSalesKey>::operator()(
    const velto::reports::OpsSalesKey &key) const noexcept
{
    // An absent exclude and an empty one both give empty text, so has_value() is hashed too and
    // tells them apart, as operator== does. A new field in the key joins operator== by itself but
    // has to be added here by hand.
    return velto::state::hashKey(key.exclude.value_or(QString()), key.exclude.has_value(), key.from,
                                 key.id, key.to);
}
