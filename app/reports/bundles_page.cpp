/*
 * Shows the combos and the deals as two tabs, each a strip of totals over a table, with a dialog
 * for what was picked in a combo, and exports the rows. bundlesKeyOf turns the current scope into
 * the key of the reads, so page, view and row warm-up ask for the same data. Each widget's apply()
 * runs from its constructor and again when something it watched changes; the table and the dialog
 * are rebuilt only when a fingerprint string differs. The page keeps its own share of the rows,
 * which its apply() fills and runExport() reads.
 */
#include "reports/bundles_page.h"

#include "reports/data/bundles.h"
#include "reports/data/foundations.h"
#include "reports/fin_export.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_column.h"

#include "platform/future.h"
#include "state/authz/authz.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace velto::reports {

namespace {

using api::BundlesRow;
using BundleRows = std::shared_ptr<const QList<BundlesRow>>;

// Wraps a finished config in the task type the export calls take; there is nothing to await. The
// config comes by value so that the coroutine's frame owns it. Were the calling lambda a coroutine
// itself, its captures would live in the lambda object and could be gone before the task ends.
QCoro::Task<state::ExcelConfig> bundlesConfig(state::ExcelConfig config)
{
    co_return config;
}

QString bundlesMoney(const state::DashFormat &format, state::Piastres amount)
{
    return kit::dashFigure(format.fmtMoney(amount));
}

// The two overloads let bundlesFigure sort counts and money alike, the compiler choosing by the
// field's type. Sorting goes by the number, not the shown text, where "1,000" would come before
// "9".
double bundlesSortValue(qint64 count)
{
    return double(count);
}

double bundlesSortValue(state::Piastres amount)
{
    return state::moneyMeasure(amount);
}

// Makes a figure column from a pointer to a row's field: the text and the sort key both read that
// field, so they cannot come from different ones. The closures share ownership of the rows, so a
// column still held after the view has moved on to a new list reads its own list.
template<typename Figure>
kit::DashColumn bundlesFigure(const char *key, const QString &label, const BundleRows &rows,
                              Figure BundlesRow::*field, std::function<QString(Figure)> text,
                              double minWidth)
{
    kit::DashColumn column = kit::dashColumn(
        {.key = key,
         .heading = label,
         .value = [rows, field, text](int row) { return text(rows->at(row).*field); },
         .figure = true,
         .width = {.least = minWidth}});
    column.sortKey = [rows, field](int row) {
        return kit::DashSortKey(bundlesSortValue(rows->at(row).*field));
    };
    return column;
}

std::vector<kit::DashColumn> bundlesColumns(const state::Translator &t,
                                            const state::DashFormat &format, const QString &kind,
                                            const BundleRows &rows)
{
    // Any kind but `deal` is treated as combos, here and in the view's headings, empty text and
    // row taps.
    const bool combos = kind != u"deal";
    const auto col = [&t](const char *key) {
        return t(QStringLiteral("reports.bundles.col.") + QLatin1String(key));
    };
    // Spelled out as std::function, not `auto`: bundlesFigure deduces its Figure from this
    // parameter too, and deduction does not look through a lambda's type.
    const std::function<QString(qint64)> number
        = [format](qint64 v) -> QString { return kit::dashFigure(format.fmtNumber(double(v))); };
    const std::function<QString(state::Piastres)> money
        = [format](state::Piastres v) { return bundlesMoney(format, v); };
    const QString language = t.language();
    std::vector<kit::DashColumn> columns;
    columns.push_back(kit::dashColumn({.key = QStringLiteral("name"),
                                       .heading = col(combos ? "combo" : "deal"),
                                       .value =
                                           [rows, language](int row) {
                                               const BundlesRow &at = rows->at(row);
                                               return bundleName(at.name, at.nameTranslations,
                                                                 language);
                                           },
                                       // Beside the sidebar at 1280 its flex share cut "Buy 2
                                       // coffees, get a cookie free" while the counts beside it
                                       // had room to spare.
                                       .width = {.least = 160, .flex = 2, .growTo = 288},
                                       .overflow = kit::DashOverflow::Grow,
                                       .phone = kit::DashPhoneRole::Title}));
    // A combo is sold while a deal is applied, so only the heading differs; both read the same
    // `sold` field.
    columns.push_back(bundlesFigure("sold", col(combos ? "sold" : "applied"), rows,
                                    &BundlesRow::sold, number, 80));
    columns.push_back(
        bundlesFigure("orders", col("orders"), rows, &BundlesRow::orders, number, 80));
    // Gives way after the list value, which has 1. As with every use of back() here, this line
    // must stay right behind the push it adjusts.
    columns.back().giveWay = 2;
    columns.push_back(
        bundlesFigure("revenue", col("revenue"), rows, &BundlesRow::revenue, money, 144));
    columns.push_back(
        bundlesFigure("list", col("listValue"), rows, &BundlesRow::listValue, money, 144));
    // Revenue less saving tells the list value: it gives way first in a narrow window.
    columns.back().giveWay = 1;
    columns.push_back(
        bundlesFigure("saving", col("saving"), rows, &BundlesRow::saving, money, 144));
    // A cost missing for some part is only a lower bound.
    columns.push_back(bundlesFigure("cost", col("cost"), rows, &BundlesRow::cost, money, 152));
    // Replaces only the text made by bundlesFigure. The sort key stays the raw cost, so a row
    // shown as "≥ 40" sorts as 40, among the exact costs.
    columns.back().value = [rows, money, format](int row) {
        const BundlesRow &at = rows->at(row);
        if (!at.costMissing)
            return money(at.cost);
        // Outside Arabic the sign and the whole amount, currency included, can share one
        // left-to-right run.
        if (!format.isArabic())
            return kit::ltr(QStringLiteral("≥ ") + format.fmtMoney(at.cost));
        // The sign joins the figure's left-to-right run, so it is not mirrored to "≤", and the
        // currency follows it as on every other row; the whole run in one reversed the two.
        state::MoneyOptions bare;
        bare.currency = false;
        return kit::ltr(QStringLiteral("≥ ") + format.fmtMoney(at.cost, bare)) + QLatin1Char(' ')
               + format.currencyLabel();
    };
    columns.push_back(
        kit::dashColumn({.key = QStringLiteral("margin"),
                         .heading = col("margin"),
                         .value =
                             [rows, format](int row) {
                                 const BundlesRow &at = rows->at(row);
                                 // With a part's cost unknown the margin would be too high, so
                                 // none is shown, even if the row carries one.
                                 if (at.costMissing)
                                     return QStringLiteral("—");
                                 const QString text = fmtRateWire(format, at.margin);
                                 // A dash for a missing rate is passed on as it is; only a real
                                 // rate gets the figure's wrapping.
                                 return text == u"—" ? text : kit::dashFigure(text);
                             },
                         .figure = true,
                         .width = {.least = 80},
                         .sort = [rows](int row) -> kit::DashSortKey {
                             // Follows the text's rule: a row whose cost is incomplete, or whose
                             // margin gives no rate, has an empty sort key instead of a zero,
                             // which would rank it among the real margins.
                             const BundlesRow &at = rows->at(row);
                             const std::optional<double> rate
                                 = at.costMissing ? std::nullopt : rateOfWire(at.margin);
                             return rate ? kit::DashSortKey(*rate) : kit::DashSortKey();
                         }}));
    return columns;
}

// Builds the four totals above the table. Without totals the three plain figures fall back to 0,
// and `loading` marks each entry so the strip can tell a first read from a real zero.
std::vector<kit::DashLedgerItem> bundlesStrip(const state::Translator &t,
                                              const state::DashFormat &format, const QString &kind,
                                              const std::optional<api::BundlesTotals> &totals,
                                              const QList<BundlesRow> &rows, bool loading)
{
    const auto item = [loading](const char *id, QString label, double value,
                                kit::DashStatFormat shape, const char *icon) {
        kit::DashLedgerItem entry;
        entry.id = QString::fromLatin1(id);
        entry.label = std::move(label);
        entry.value = value;
        entry.format = shape;
        entry.icon = QString::fromLatin1(icon);
        entry.loading = loading;
        return entry;
    };
    const auto col = [&t](const char *key) {
        return t(QStringLiteral("reports.bundles.col.") + QLatin1String(key));
    };
    std::vector<kit::DashLedgerItem> items;
    items.push_back(item("sold", col(kind == u"deal" ? "applied" : "sold"),
                         totals ? double(totals->sold) : 0.0, kit::DashStatFormat::Number,
                         "layers"));
    items.push_back(item("revenue", col("revenue"),
                         totals ? state::moneyMeasure(totals->revenue) : 0.0,
                         kit::DashStatFormat::Money, "coins"));
    items.push_back(item("saving", col("saving"),
                         totals ? state::moneyMeasure(totals->saving) : 0.0,
                         kit::DashStatFormat::Money, "tag"));
    kit::DashLedgerItem margin
        = item("margin", col("margin"), 0.0, kit::DashStatFormat::Percent, "trending-up");
    // The margin goes in as ready text with its value cleared, because a rate that cannot be told
    // has to read as a dash, and the number 0.0 given to item() would read as a margin of nothing.
    const std::optional<double> rate = bundlesStripMargin(totals, rows);
    margin.value = std::nullopt;
    margin.valueText = rate ? kit::dashFigure(format.fmtPercent(*rate)) : QStringLiteral("—");
    items.push_back(std::move(margin));
    return items;
}

// A line of the mix, 6 above and below, the item taking 5 parts of the width and each figure 2.
QHBoxLayout *mixLine(QWidget *line)
{
    // Given the widget as its parent, the layout is installed on it and owned by it; the caller
    // only adds to the row.
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    return row;
}

// One slot of the combo: its name, a header line, then a line per pick in the order mixSortedPicks
// gives. The section has no parent yet; the layout it is added to takes it over.
QWidget *mixSlotSection(const state::Translator &t, const state::DashFormat &format,
                        const QString &language, const api::MixSlot &slot)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("bundles-mix-slot"));
    // Set first, since the visible heading below reads its text back from here. The slot's
    // translations are optional, unlike a pick's, so a missing set becomes an empty object.
    section->setAccessibleName(
        bundleName(slot.name, slot.nameTranslations.value_or(boost::json::object()), language));
    const QColor muted = design::VeltoColors::of(section).textMuted;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *heading
        = kit::plainStyledLabel(section->accessibleName(), design::DashType::bodyStrong());
    heading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(heading);
    column->addSpacing(8);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("bundles-mix-head"));
    QHBoxLayout *headRow = mixLine(head);
    // In the order of the cells below: the item, then the three entries of `figures`. A change to
    // one list needs the same change in the other.
    const char *heads[] = {"mixItem", "mixCount", "mixShare", "mixExtra"};
    for (int c = 0; c < 4; ++c) {
        QLabel *label = kit::wrappedStyledLabel(
            t(QStringLiteral("reports.bundles.") + QLatin1String(heads[c])).toUpper(),
            design::DashType::tableHeader(), muted);
        label->setAlignment((c == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        // The same 5 and 2 as in the pick lines, 11 parts in all (5 + 3 × 2), so that the headings
        // stand over their figures although each line has a layout of its own.
        headRow->addWidget(label, c == 0 ? 5 : 2);
    }
    column->addWidget(head);
    // Summed before any line is built, as each share is of the whole slot. Picks counted 3 and 1
    // give a total of 4, and mixShare is asked for (3, 4) and (1, 4).
    qint64 total = 0;
    for (const api::MixPick &pick : slot.picks)
        total += pick.count;
    for (const api::MixPick &pick : mixSortedPicks(slot.picks)) {
        // Every pick has a hairline above it; the header has none.
        column->addWidget(new design::VeltoHairline);
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("bundles-mix-pick"));
        QHBoxLayout *lineRow = mixLine(line);
        auto *name = new QWidget;
        auto *nameRow = new QHBoxLayout(name);
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(0);
        nameRow->addWidget(kit::plainStyledLabel(
            bundleName(pick.name, pick.nameTranslations, language), design::DashType::body()));
        // A pick without a size, or with an empty one, gets no separator dot either.
        if (pick.sizeLabel && !pick.sizeLabel->isEmpty()) {
            QLabel *size
                = kit::plainStyledLabel(QStringLiteral(" · ") + state::sizeName(t, *pick.sizeLabel),
                                        design::DashType::body());
            size->setObjectName(QStringLiteral("bundles-mix-size"));
            kit::styleLabel(size, design::DashType::body(), muted);
            nameRow->addWidget(size);
        }
        // Takes up the spare width, so the size stays next to the name and does not drift towards
        // the figures.
        nameRow->addStretch(1);
        lineRow->addWidget(name, 5);
        // A surcharge of zero or less shows a dash, so the column stands out only where guests
        // paid extra.
        const QString figures[]
            = {kit::dashFigure(format.fmtNumber(double(pick.count))),
               kit::dashFigure(format.fmtPercent(mixShare(pick.count, total))),
               !pick.surchargeTotal.isPositive() ? QStringLiteral("—")
                                                 : bundlesMoney(format, pick.surchargeTotal)};
        for (const QString &text : figures) {
            QLabel *figure = kit::plainStyledLabel(text, design::DashType::mono());
            figure->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            lineRow->addWidget(figure, 2);
        }
        column->addWidget(line);
    }
    return section;
}

} // namespace

// The scope is read, not watched, so a caller that has to follow it watches currentScopeProvider
// itself, as both BundlesView::apply and BundlesReportPage::apply do. Callers must be ready for no
// key.
std::optional<BundlesKey> bundlesKeyOf(platform::ProviderContainer &container, const QString &kind)
{
    const state::Scope scope = container.read(state::currentScopeProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    try {
        // Filled by position, with the kind between the first and the last day.
        return BundlesKey{scope.branchId, localDateParam(format, scope.range.from()), kind,
                          localDateParam(format, scope.range.to())};
    } catch (const std::invalid_argument &) {
        // A range that localDateParam rejects as an invalid argument becomes "no key"; other
        // exceptions pass through to the caller.
        return std::nullopt;
    }
}

shell::DashRoute bundlesReportRoute()
{
    return pages::pageRoute<BundlesReportPage>(kBundlesPath);
}

// Shows one kind for its whole life; the other tab gets a view of its own. The strip and the table
// are made in the initializer list and laid out before apply() runs, since it fills both.
BundlesView::BundlesView(platform::ProviderContainer &container, QString kind, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_kind(std::move(kind))
    , m_watcher(this, container, [this] { apply(); })
    , m_strip(new kit::DashLedgerStrip({}))
    , m_table(new kit::DashDataTable)
{
    setObjectName(QStringLiteral("bundles-view"));
    m_table->setObjectName(QStringLiteral("bundles-table"));
    m_table->setPageSize(10);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(24);
    box->addWidget(m_strip);
    box->addWidget(m_table, 1);
    // Only combos have a mix to open, so a deal's rows get neither the tap nor the warm-up.
    if (m_kind != u"deal") {
        m_table->setOnRowTap([this](int row) { openMix(row); });
        m_table->setOnRowIntent([this](int row) {
            // Starts the read the dialog would make, so a tap that follows may find it done. The
            // key is worked out at the moment of intent, so it follows the scope of that moment,
            // and the row is checked because there may be no rows yet or fewer than the index asks
            // for.
            const std::optional<BundlesKey> key = bundlesKeyOf(m_container, m_kind);
            if (!m_rows || row < 0 || row >= m_rows->size() || !key)
                return;
            state::DashPrefetcher(m_container)
                .warm(comboMixProvider(
                    ComboMixKey{key->branchId, m_rows->at(row).id, key->from, key->to}));
        });
    }
    apply();
}

// Runs on each change of the language, the format, the scope or the report. The strip and the
// loading and error states are set each time; the table's columns and rows only when the
// fingerprint below changes.
void BundlesView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    (void)m_watcher.watch(state::currentScopeProvider);
    const std::optional<BundlesKey> key = bundlesKeyOf(m_container, m_kind);
    // With no key there is nothing to ask for, and the strip and the table stay as they are.
    if (!key)
        return;
    const auto value = m_watcher.watch(bundlesReportProvider(*key));
    // Points into `value`, so it is good only while that local lives; what has to last is copied
    // out below.
    const api::BundlesReport *report = value.value() ? &*value.value() : nullptr;
    const bool awaiting = state::awaitingFirst(value);
    const QList<BundlesRow> rows = report ? report->rows : QList<BundlesRow>();
    const std::optional<api::BundlesTotals> totals
        = report ? std::optional<api::BundlesTotals>(report->totals) : std::nullopt;
    m_strip->setItems(bundlesStrip(t, format, m_kind, totals, rows, awaiting));
    // Language, address of the row data and row count: "en|0|0" before any report, "en|4096|2" for
    // two rows at address 4096. Copies of a QList share their data, so an unchanged report keeps
    // its address, and as m_rows holds on to the data, a new list cannot turn up at the same
    // place.
    const QString builtFor
        = t.language() + u'|'
          + QString::number(quintptr(report ? report->rows.constData() : nullptr)) + u'|'
          + QString::number(rows.size());
    if (builtFor != m_builtFor) {
        m_builtFor = builtFor;
        m_rows = std::make_shared<const QList<BundlesRow>>(rows);
        // Emptied before the columns change. Going from 12 rows to 3, the new columns could
        // otherwise be asked for row 11 of a list that ends at 2.
        m_table->setRows(0, {});
        const bool deals = m_kind == u"deal";
        m_table->setEmpty(new kit::DashEmptyState(
            t(deals ? QStringLiteral("reports.bundles.emptyDeals")
                    : QStringLiteral("reports.bundles.emptyCombos")),
            t(QStringLiteral("reports.bundles.emptyHint")), QStringLiteral("layers")));
        m_table->setColumns(bundlesColumns(t, format, m_kind, m_rows));
        // The row closure holds the list itself rather than reading m_rows, so its indexes keep
        // matching the count given with it.
        const BundleRows shown = m_rows;
        m_table->setRows(int(shown->size()), [shown](int row) {
            // Identifies a row by what it is, not by where it stands: kind `combo` with id `7`
            // gives `combo:7`.
            return QVariant(shown->at(row).kind + u':' + shown->at(row).id);
        });
    }
    // A failed first read is not shown as loading, so that its error can be seen.
    m_table->setLoading(awaiting && !finFailed(value));
    if (finFailed(value)) {
        platform::ProviderContainer *container = &m_container;
        // The retry takes a copy of the key that failed, so it refreshes that read even if the
        // scope has moved on by the time it is pressed.
        const BundlesKey failed = *key;
        m_table->setError(
            state::requestErrorText(value.error(), t),
            [container, failed] { container->invalidate(bundlesReportProvider(failed)); },
            value.isLoading());
    } else {
        // Clears an earlier failure; without it the message would stay after a retry that worked.
        m_table->setError(std::nullopt, {}, false);
    }
}

void BundlesView::openMix(int row)
{
    // The index comes from the table, so it is checked against the current list before use.
    if (m_kind == u"deal" || !m_rows || row < 0 || row >= m_rows->size())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const BundlesRow &at = m_rows->at(row);
    // Name and id are copied out of the row, because the list may be replaced while the dialog is
    // open. The dialog belongs to the window and can outlast this view, so its builder captures
    // the container and not `this`.
    const QString name = bundleName(at.name, at.nameTranslations, t.language());
    const QString comboId = at.id;
    platform::ProviderContainer *container = &m_container;
    (void)kit::showDashDialog(
        window(),
        [container, name, comboId](kit::DashOverlayRoute *) -> QWidget * {
            return new BundlesMixView(*container, name, comboId);
        },
        true, 576);
}

// Keeps the combo's id and name, not its row. The box layout has to be in place before apply(),
// which fetches it back through layout().
BundlesMixView::BundlesMixView(platform::ProviderContainer &container, QString name,
                               QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_name(std::move(name))
    , m_comboId(std::move(comboId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("bundles-mix"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(8);
    apply();
}

void BundlesMixView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // The kind only completes the key: the mix is asked for by branch, combo and days, so none of
    // it reaches ComboMixKey.
    const std::optional<BundlesKey> report = bundlesKeyOf(m_container, QStringLiteral("combo"));
    if (!report)
        return;
    const ComboMixKey key{report->branchId, m_comboId, report->from, report->to};
    const auto value = m_watcher.watch(comboMixProvider(key));
    // Tells the states of the read apart: "en|1|0|0" while it first loads, "en|0|1|0" once the mix
    // is there. A call that finds the same string leaves the widgets, and the scroll position with
    // them, alone.
    const QString builtFor = t.language() + u'|' + QString::number(value.isLoading()) + u'|'
                             + QString::number(value.hasValue()) + u'|'
                             + QString::number(finFailed(value));
    if (builtFor == m_builtFor)
        return;
    m_builtFor = builtFor;
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // Later, not now: the dialog may still hold events for what it showed before.
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *shown = item->widget()) {
            // Hidden at once, as the widget stays a child of this view until the event loop
            // deletes it and would be drawn together with the new content.
            shown->hide();
            shown->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
    state::TranslateOptions named;
    named.args["name"] = boost::json::string(m_name.toStdString());
    QLabel *title = kit::plainStyledLabel(t(QStringLiteral("reports.bundles.mixTitle"), named),
                                          design::DashType::pageTitle());
    title->setWordWrap(true);
    box->addWidget(title);
    QLabel *hint = kit::plainStyledLabel(t(QStringLiteral("reports.bundles.mixHint")),
                                         design::DashType::small());
    hint->setWordWrap(true);
    box->addWidget(hint);
    // From here one of four endings: the failure, placeholders while there is no value, a note for
    // a combo with no slots, or the sections. Title and hint stand above each of them.
    if (finFailed(value)) {
        platform::ProviderContainer *container = &m_container;
        // The service's reason under the default title: a bare title told nothing of why.
        box->addWidget(new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(comboMixProvider(key)); }, value.isLoading()));
        return;
    }
    if (!value.value()) {
        for (int i = 0; i < 4; ++i)
            box->addWidget(new kit::DashSkeleton(std::nullopt, 32));
        return;
    }
    const api::ComboMix &mix = *value.value();
    if (mix.slots_.isEmpty()) {
        box->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("reports.bundles.mixEmpty")),
                                               design::DashType::body(),
                                               design::VeltoColors::of(this).textMuted));
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *sections = new QVBoxLayout(body);
    sections->setContentsMargins(0, 8, 0, 0);
    sections->setSpacing(20);
    const QString language = t.language();
    for (const api::MixSlot &slot : mix.slots_)
        sections->addWidget(mixSlotSection(t, format, language, slot));
    // Leaves spare height below the last section instead of spreading it between them.
    sections->addStretch(1);
    scroll->setWidget(body);
    // The only stretching entry, so the title and the hint keep their height and stay put while
    // the sections scroll.
    box->addWidget(scroll, 1);
}

// Describes the two tabs to a ReportPage, which then calls back through the closures for views,
// reads and exports. They capture `this`, and the ReportPage is a child of this page.
BundlesReportPage::BundlesReportPage(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator>,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("bundles-page"));
    using Tabs = state::tabs::ReportsBundles;
    // The combos and the deals: one report of either kind (the tab's name), exported as shown.
    // The kind is the report scaffold's tab strip, remembered as every report's tab is, rather
    // than a switch of its own under the header.
    const auto kind = [this](const state::DashTabId &tab) {
        // The tab is captured by copy, since the parameter is gone once `kind` returns. The queued
        // apply() waits for the event loop, by which time m_report is assigned even if the view
        // was asked for during the ReportPage's construction; with `this` as its context, it is
        // dropped if the page goes first.
        return pages::ReportTab{
            .view = [this, tab]() -> QWidget * {
                // The export follows the kind shown, however the tab was chosen.
                QMetaObject::invokeMethod(
                    this, [this] { apply(); }, Qt::QueuedConnection);
                return new BundlesView(m_container, tab.name());
            },
            .reads = [this, tab]() -> std::vector<pages::ShownRead> {
                // The same key as BundlesView uses, so this names the very read the tab shows;
                // with no key there is none to name.
                if (const std::optional<BundlesKey> key = bundlesKeyOf(m_container, tab.name()))
                    return {bundlesReportProvider(*key)};
                return {};
            },
            .exportNow = [this]() -> std::optional<pages::ReportExport> {
                // m_hasRows is read when the export is asked about, so it tells what the latest
                // apply() found.
                return pages::ReportExport{QStringLiteral("bundles-export"), m_hasRows,
                                           QStringLiteral("bundles")};
            },
            .run
            = [this](bool excel, std::function<void()> done) { runExport(excel, std::move(done)); },
        };
    };
    pages::ReportSpec spec
        = pages::reportSpec<Tabs>({.combo = kind(Tabs::combo), .deal = kind(Tabs::deal)});
    spec.titleKey = QStringLiteral("reports.bundles.title");
    spec.subtitleKey = QStringLiteral("reports.bundles.subtitle");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("bundles");
    spec.memoryKey = QStringLiteral("reports.bundles");
    spec.needs = QStringLiteral("reports.bundles");
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
    // Comes last because it needs m_report for the shown tab and the export button.
    apply();
}

BundlesReportPage::~BundlesReportPage() = default;

void BundlesReportPage::apply()
{
    // Nothing of the report is read for a user the gate keeps out.
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    (void)m_watcher.watch(state::currentScopeProvider);
    // Also stops while the report or its shown tab does not exist yet, as the checks below need
    // both. Marking no rows here keeps exportNow from offering an export.
    if (!authz.loaded() || !authz.can(QStringLiteral("reports.bundles")) || !m_report
        || m_report->shownTab().isNull()) {
        m_hasRows = false;
        return;
    }
    const std::optional<BundlesKey> key = bundlesKeyOf(m_container, m_report->shownTab().name());
    if (!key)
        return;
    const auto value = m_watcher.watch(bundlesReportProvider(*key));
    // Shares the rows with the read's value instead of copying them one by one. While the report
    // has no value this is an empty list, not null.
    m_rows = std::make_shared<const QList<BundlesRow>>(value.value() ? value.value()->rows
                                                                     : QList<BundlesRow>());
    m_hasRows = !m_rows->isEmpty();
    // The report may have no export button at this point, hence the test; a button made later gets
    // its state from exportNow or the next apply().
    if (kit::DashExportButton *button = m_report->exportButton())
        button->setExportEnabled(m_hasRows);
}

state::DashTabId BundlesReportPage::shownTab() const
{
    return m_report->shownTab();
}

kit::DashTabStrip *BundlesReportPage::tabs() const
{
    return m_report->tabs();
}

kit::DashExportButton *BundlesReportPage::exportButton() const
{
    return m_report->exportButton();
}

QWidget *BundlesReportPage::tabView() const
{
    return m_report->tabView();
}

void BundlesReportPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
    // Brings the rows and the export button to the new kind at once; the call queued by the tab's
    // view comes only with the next turn of the loop.
    apply();
}

// Goes through the ReportPage, whose spec holds the `run` closure that leads to the two-argument
// form below.
void BundlesReportPage::runExport(bool excel)
{
    m_report->runExport(excel);
}

// Exports the rows of the last apply() without a new read. `done` may be empty, so it is tested
// before it is called here.
void BundlesReportPage::runExport(bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString kind = m_report->shownTab().name();
    const std::optional<BundlesKey> key = bundlesKeyOf(m_container, kind);
    QList<BundlesRow> rows = m_rows ? *m_rows : QList<BundlesRow>();
    // No valid days, so no file; `done` is still called, or a caller waiting on it would never
    // hear back.
    if (!key) {
        if (done)
            done();
        return;
    }
    state::ExcelConfig config;
    config.filePrefix = bundlesFileStem(kind);
    config.cover
        = state::branchCover(m_container, key->branchId, state::ExportDays{key->from, key->to});
    config.sheets = {bundlesExportSheet(t, format, kind, key->from, key->to, std::move(rows))};
    // Holds the config by value because the detached task can ask for the sheets after this
    // function has returned.
    FinSheets sheets = [config] { return bundlesConfig(config); };
    platform::ProviderContainer *container = &m_container;
    // Turns null if the page is destroyed while the export is still running, which a plain pointer
    // would not.
    QPointer<QWidget> page(this);
    if (!excel) {
        // For CSV `done` is called as soon as the task is under way, whereas the Excel export
        // takes `done` along with it.
        platform::runDetached(finCsv(page, container, std::move(sheets)), "bundles csv");
        if (done)
            done();
        return;
    }
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "bundles excel");
}

} // namespace velto::reports
