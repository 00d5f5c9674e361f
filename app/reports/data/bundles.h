// What the bundles report reads and works out: the report of one kind (combos or deals) and a
// combo's mix for the scope's branch (absent for all) and business days, a rate as it comes over
// the wire, the strip's margin over the totals, and the workbook sheet of the answer on screen.
#pragma once

#include "reports/data/financial.h"

#include "api/client/reports_staff.h"
#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <boost/json/value.hpp>

#include <QList>
#include <QString>

#include <optional>

namespace velto::reports {

struct BundlesKey
{
    std::optional<QString> branchId;
    QString from;
    QString kind;
    QString to;
    bool operator==(const BundlesKey &) const = default;
};

struct ComboMixKey
{
    std::optional<QString> branchId;
    QString comboId;
    QString from;
    QString to;
    bool operator==(const ComboMixKey &) const = default;
};

inline const QString kBundlesPath = QStringLiteral("/reports/bundles");
[[nodiscard]] QString comboMixPath(const QString &comboId);

extern const platform::Family<FinFuture<api::BundlesReport>, BundlesKey> bundlesReportProvider;
extern const platform::Family<FinFuture<api::ComboMix>, ComboMixKey> comboMixProvider;

// A rate read as a fraction: a finite number as it is, a text in plain decimal notation ("23%"
// and "1,5" are not); none for anything else.
[[nodiscard]] std::optional<double> rateOfWire(const boost::json::value &value);
[[nodiscard]] std::optional<double> rateOfWire(const std::optional<QString> &text);
// "—" when the rate does not read.
[[nodiscard]] QString fmtRateWire(const state::DashFormat &format,
                                  const std::optional<QString> &text);

// The margin over the totals; none without totals, without revenue, or when any row's cost is
// only a lower bound.
[[nodiscard]] std::optional<double>
bundlesStripMargin(const std::optional<api::BundlesTotals> &totals,
                   const QList<api::BundlesRow> &rows);

// The row's name in the language: the Arabic one when there is one and the language is Arabic.
[[nodiscard]] QString bundleName(const QString &name, const boost::json::object &translations,
                                 const QString &language);

// A business date's pick share: the count over the slot's total, 0 for a total of 0.
[[nodiscard]] double mixShare(qint64 count, qint64 total);
// The picks by count, highest first; equal counts keep the answer's order.
[[nodiscard]] QList<api::MixPick> mixSortedPicks(QList<api::MixPick> picks);

// "Velto-Bundles-Combos" or "Velto-Bundles-Deals"; the exporter adds the branch and the period.
[[nodiscard]] QString bundlesFileStem(const QString &kind);
// The one sheet: every row of the answer, with a totals row.
[[nodiscard]] state::ExcelSheet bundlesExportSheet(const state::Translator &t,
                                                   const state::DashFormat &format,
                                                   const QString &kind, const QString &from,
                                                   const QString &to, QList<api::BundlesRow> rows);

} // namespace velto::reports

template<> struct std::hash<velto::reports::BundlesKey>
{
    std::size_t operator()(const velto::reports::BundlesKey &key) const noexcept;
};
template<> struct std::hash<velto::reports::ComboMixKey>
{
    std::size_t operator()(const velto::reports::ComboMixKey &key) const noexcept;
};
