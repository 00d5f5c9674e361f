/*
 * Fetches the bundles report and a combo's mix through keyed providers, and turns the answers into
 * figures for the screen and the workbook. Each key supplies the request's arguments and is also
 * what its provider is looked up by, so its equality and the hashes at the end must agree. Rates
 * that arrive as text go through one parser, so a rate shown as a dash on screen is also one the
 * sheet cannot fill in. The remaining functions are pure calculations on an answer already loaded.
 */
#include "reports/data/bundles.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include "reports/data/foundations.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::reports {

namespace {

QCoro::Task<api::BundlesReport> loadBundles(platform::Ref ref, BundlesKey key)
{
    const auto api = state::serviceRead(ref, kBundlesPath);
    return api->reports().bundlesReport(key.from, key.to, key.kind, key.branchId);
}

QCoro::Task<api::ComboMix> loadMix(platform::Ref ref, ComboMixKey key)
{
    // The path carries the combo's id, so each combo's mix is read under its own path, while the
    // report above uses one path for both kinds.
    const auto api = state::serviceRead(ref, comboMixPath(key.comboId));
    return api->reports().comboMix(key.comboId, key.from, key.to, key.branchId);
}

// Turns NaN and the infinities into none, so callers test only for presence.
std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString comboMixPath(const QString &comboId)
{
    return QStringLiteral("/reports/bundles/combos/") + comboId + QStringLiteral("/mix");
}

const platform::Family<FinFuture<api::BundlesReport>, BundlesKey> bundlesReportProvider{
    "bundlesReportProvider", loadBundles, platform::kAutoDispose};
const platform::Family<FinFuture<api::ComboMix>, ComboMixKey> comboMixProvider{
    "comboMixProvider", loadMix, platform::kAutoDispose};

std::optional<double> rateOfWire(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Plain decimal notation only: no percent sign, no grouping, nothing else.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || !decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A text can fit the pattern and still be out of range: "1e999" overflows a double and gives
    // none.
    return ok ? finite(value) : std::nullopt;
}

std::optional<double> rateOfWire(const boost::json::value &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number())
        return finite(value.to_number<double>());
    // Texts follow the same rules as the other overload: "0.25" gives 0.25 and "25%" gives none.
    if (value.is_string()) {
        const boost::json::string &text = value.as_string();
        return rateOfWire(
            std::optional<QString>(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }
    // Neither word fits the decimal pattern, so a boolean gives none, as objects and arrays do
    // below.
    if (value.is_bool())
        return rateOfWire(std::optional<QString>(value.as_bool() ? QStringLiteral("true")
                                                                 : QStringLiteral("false")));
    return std::nullopt;
}

QString fmtRateWire(const state::DashFormat &format, const std::optional<QString> &text)
{
    const std::optional<double> rate = rateOfWire(text);
    // The test is for presence, not value, so a rate of "0" is formatted as a percentage and does
    // not become a dash.
    return rate ? format.fmtPercent(*rate) : QStringLiteral("—");
}

std::optional<double> bundlesStripMargin(const std::optional<api::BundlesTotals> &totals,
                                         const QList<api::BundlesRow> &rows)
{
    // Revenue must be above zero because it is the divisor below; a negative total gives none as
    // well.
    if (!totals || !totals->revenue.isPositive())
        return std::nullopt;
    // One such row is enough, since its understated cost is part of the total and would make the
    // margin look too high. With no rows the check passes and the totals decide alone.
    if (std::any_of(rows.begin(), rows.end(),
                    [](const api::BundlesRow &row) { return row.costMissing; }))
        return std::nullopt;
    // An overflowing subtraction gives none. The margin may be negative, when cost exceeds
    // revenue; revenue 1000 and cost 750 leave 250 to set against 1000.
    const auto margin = state::Piastres::checkedSub(totals->revenue, totals->cost);
    if (!margin)
        return std::nullopt;
    return state::moneyRatio(*margin, totals->revenue);
}

QString bundleName(const QString &name, const boost::json::object &translations,
                   const QString &language)
{
    // Only the prefix is compared, so "ar-EG" counts as Arabic too. An "ar" entry that is absent,
    // not a string or empty falls through to the plain name.
    if (language.startsWith(QLatin1String("ar")))
        if (const boost::json::value *ar = translations.if_contains("ar");
            ar && ar->is_string() && !ar->as_string().empty())
            return QString::fromUtf8(ar->as_string().data(), qsizetype(ar->as_string().size()));
    return name;
}

double mixShare(qint64 count, qint64 total)
{
    // Both counts become doubles before dividing: 1 of 4 gives 0.25, where integer division would
    // give 0.
    return total == 0 ? 0.0 : double(count) / double(total);
}

QList<api::MixPick> mixSortedPicks(QList<api::MixPick> picks)
{
    // The comparison must stay strict, as the sort requires; counts 2, 5, 2 become 5, 2, 2 with
    // the two equal picks in their first order.
    std::stable_sort(picks.begin(), picks.end(), [](const api::MixPick &a, const api::MixPick &b) {
        return a.count > b.count;
    });
    return picks;
}

QString bundlesFileStem(const QString &kind)
{
    return QStringLiteral("Velto-Bundles-")
           + (kind == u"deal" ? QStringLiteral("Deals") : QStringLiteral("Combos"));
}

state::ExcelSheet bundlesExportSheet(const state::Translator &t, const state::DashFormat &format,
                                     const QString &kind, const QString &from, const QString &to,
                                     QList<api::BundlesRow> rows)
{
    using Row = api::BundlesRow;
    using state::ExcelColumnType;
    using state::ExportValue;
    // Any kind other than "deal" is treated as combos, the same rule as in the file stem, so sheet
    // and file name match.
    const bool combos = kind != u"deal";
    const QString language = t.language();
    const auto key = [&t](const char *rest) {
        return t(QStringLiteral("reports.bundles.") + QLatin1String(rest));
    };
    // The returned function holds the member pointer by value, because the sheet keeps it after
    // this call and its locals are gone. The name column copies the language for the same reason.
    const auto integer = [](qint64 Row::*field) {
        return [field](const Row &row) -> ExportValue { return std::int64_t(row.*field); };
    };
    const auto money = [](state::Piastres Row::*field) {
        return [field](const Row &row) -> ExportValue { return (row.*field).value(); };
    };
    QList<state::ExcelColumn<Row>> columns = {
        {key(combos ? "col.combo" : "col.deal"),
         [language](const Row &r) -> ExportValue {
             return bundleName(r.name, r.nameTranslations, language);
         },
         ExcelColumnType::Text, 30},
        {key(combos ? "col.sold" : "col.applied"), integer(&Row::sold), ExcelColumnType::Integer,
         10, true},
        {key("col.orders"), integer(&Row::orders), ExcelColumnType::Integer, 10},
        {key("col.revenue"), money(&Row::revenue), ExcelColumnType::Money, 16, true},
        {key("col.listValue"), money(&Row::listValue), ExcelColumnType::Money, 16, true},
        {key("col.saving"), money(&Row::saving), ExcelColumnType::Money, 16, true},
        // A cost with a part unknown is only a lower bound, as on the screen, and so is a total
        // it takes part in.
        {key("col.cost"), money(&Row::cost), ExcelColumnType::Money, 16, true,
         [](const Row &r) { return r.costMissing; }},
        {key("col.margin"),
         [](const Row &r) -> ExportValue {
             // A missing cost blanks the margin even when the answer carries a readable rate. The
             // cell is then empty, not zero; otherwise it holds the fraction itself, such as 0.25.
             const std::optional<double> rate = r.costMissing ? std::nullopt : rateOfWire(r.margin);
             if (!rate)
                 return std::monostate{};
             return *rate;
         },
         ExcelColumnType::Percent, 10},
    };
    state::TranslateOptions period;
    period.args["from"] = boost::json::string(fmtBusinessDate(format, from).toStdString());
    period.args["to"] = boost::json::string(fmtBusinessDate(format, to).toStdString());
    state::ExcelSheetData<Row> data;
    data.name = key(combos ? "combos" : "deals");
    data.title = key("title");
    data.subtitle = t(QStringLiteral("reports.bundles.period"), period);
    data.columns = std::move(columns);
    data.rows = std::move(rows);
    data.totals = true;
    return state::ExcelSheet(std::move(data));
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::BundlesKey>::operator()(
    const velto::reports::BundlesKey &key) const noexcept
{
    // An absent branch and an empty one are unequal keys but both give an empty text here, so
    // presence is hashed separately to tell them apart.
    return velto::state::hashKey(key.branchId.has_value(), key.branchId.value_or(QString()),
                                 key.from, key.kind, key.to);
}

std::size_t std::hash<velto::reports::ComboMixKey>::operator()(
    const velto::reports::ComboMixKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId.has_value(), key.branchId.value_or(QString()),
                                 key.comboId, key.from, key.to);
}
