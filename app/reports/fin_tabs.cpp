/*
 * Builds the revenue and channel tabs out of watched provider values. Each tab's apply() runs once
 * at the end of its constructor and again when a watched value changes: it reads the scope, takes
 * the matching answer, and replaces the content of its chart cards only when a signature of what
 * they show differs from the last one. Charts are made anew rather than updated, so the callbacks
 * they keep hold their own shared copies of the rows. Choosing another granularity goes through
 * choose(), which stores it, tells the owner and then calls apply() itself, as the granularity is
 * not a watched value.
 */
#include "reports/fin_tabs.h"

#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/data/foundations.h"
#include "reports/data/operations.h"
#include "reports/layout_empty.h"

#include "kit/chart_fin.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/entrance.h"
#include "kit/equal_row.h"
#include "kit/foundation/l10n.h"
#include "kit/select.h"
#include "kit/table.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

#include <chrono>

namespace velto::reports {

namespace {

// The states of a chart card, first match wins: a first load's skeleton, the failure with its
// retry, the chart, or the empty text; each as tall as the chart.
struct FinChartState
{
    bool awaiting = false;
    bool failed = false;
    // Set whenever the provider is loading, even with data on show; only the error state makes use
    // of it.
    bool retrying = false;
    // Counts only once the two states before it are ruled out, since an unfinished or failed read
    // has no rows either.
    bool empty = false;
};

// Emptiness comes from the caller, because it can depend on more than the answer: the revenue tab
// first drops points it cannot label.
template<typename T> FinChartState finChartStateOf(const platform::AsyncValue<T> &value, bool empty)
{
    // The values follow the field order of FinChartState; all four are bool, so a swapped pair
    // would still compile.
    return {state::awaitingFirst(value), finFailed(value), value.isLoading(), empty};
}

// Puts a small widget in the middle of a box as tall as a chart, so a card keeps its height when
// it changes state. The box has no parent until the caller adds it to a layout.
QWidget *finCentred(QWidget *inner)
{
    auto *box = new QWidget;
    box->setFixedHeight(kit::FinChart::kHeight);
    auto *line = new QVBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(inner, 0, Qt::AlignCenter);
    return box;
}

// Returns a new widget without a parent, for the caller to put in a layout. The retry is taken by
// value because the error widget keeps it; the chart builder is called at most once and before the
// return, so it may capture the caller's locals by reference.
QWidget *finChartBody(const FinChartState &shown, const state::Translator &t,
                      std::function<void()> retry, const std::function<QWidget *()> &chart)
{
    if (shown.awaiting)
        return new kit::DashSkeleton(std::nullopt, kit::FinChart::kHeight, 8);
    // Tested before emptiness: a failure that left no rows would otherwise read as a period
    // without data.
    if (shown.failed) {
        auto *error = new kit::DashErrorState(QString(), std::move(retry), shown.retrying, false,
                                              nullptr, {}, t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("fin-chart-error"));
        return finCentred(error);
    }
    if (!shown.empty)
        return chart();
    auto *empty = new kit::DashEmptyState(t(QStringLiteral("reports.noData")));
    empty->setObjectName(QStringLiteral("fin-chart-empty"));
    return finCentred(empty);
}

// Gives an empty list while there is no value, so callers can loop without a check. An empty
// result alone therefore does not tell a loading or failed read from an answer with no rows.
template<typename T> QList<T> rowsOf(const platform::AsyncValue<QList<T>> &value)
{
    return value.value() ? *value.value() : QList<T>();
}

// Callers set gap on the row that opens a group and strong on the leading figure.
kit::FinTipRow tipRow(const QString &label, const QString &value, bool gap = false,
                      bool strong = false)
{
    kit::FinTipRow row;
    row.label = label;
    row.value = value;
    row.gap = gap;
    row.strong = strong;
    return row;
}

} // namespace

// Has to name the same providers and keys as FinRevenueTab::apply() watches, or warming would fill
// an entry the tab does not look at. Any name other than the two peak ones is taken as a time
// series.
std::vector<pages::ShownRead> finRevenueReads(const state::Scope &scope, const QString &gran)
{
    if (gran == u"peak_hours")
        return {finPeakHoursProvider(finSalesRange(scope))};
    if (gran == u"peak_days")
        return {finPeakDaysProvider(finSalesRange(scope))};
    return {finSeriesProvider(finSeriesKey(scope, gran))};
}

FinChannelTab::FinChannelTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *chartCard = new kit::DashChartCard(t(QStringLiteral("reports.channel.chartTitle")));
    chartCard->setObjectName(QStringLiteral("fin-channel-chart-card"));
    // The card keeps this host for good; apply() swaps only what lies in its layout.
    auto *chartHost = new QWidget;
    m_chartBox = new QVBoxLayout(chartHost);
    m_chartBox->setContentsMargins(0, 0, 0, 0);
    chartCard->setChart(chartHost);
    column->addWidget(chartCard);
    auto *tableCard = new kit::DashChartCard(t(QStringLiteral("reports.channel.tableTitle")));
    tableCard->setObjectName(QStringLiteral("fin-channel-table-card"));
    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("fin-channel-table"));
    m_table->setPageSize(50);
    m_table->setHideColumnMenu(true);
    m_table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("reports.noData"))));
    tableCard->setChart(m_table);
    column->addWidget(tableCard);
    column->addStretch(1);
    // Comes last, because apply() writes into m_chartBox and m_table.
    apply();
}

// The chart is replaced only when its signature changes, whereas the table gets new columns and
// rows on each run.
void FinChannelTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const FinRangeKey key = finSalesRange(scope);
    const auto value = m_watcher.watch(finChannelsProvider(key));
    // Shared, because the tooltip and the table's columns read the rows long after this call has
    // returned; the last closure to go frees them.
    const auto rows = std::make_shared<const QList<api::ChannelBreakdownRow>>(rowsOf(value));
    platform::ProviderContainer *container = &m_container;
    // Captures the container and the key, not the tab, and invalidates the very entry that is
    // watched above.
    const auto retry = [container, key] { container->invalidate(finChannelsProvider(key)); };

    // Holds the language, the three state flags and then each channel with its revenue: in
    // language en, a loaded answer with 1500 for a channel named web gives en000|web:1500. Orders
    // and averages are left out, as the chart shows neither and the table is refilled anyway.
    QString signature = t.language() + QString::number(state::awaitingFirst(value))
                        + QString::number(finFailed(value)) + QString::number(value.isLoading());
    for (const api::ChannelBreakdownRow &row : *rows)
        signature += u'|' + row.channel + u':' + QString::number(row.revenue.value());
    // An equal signature leaves the present chart widget in place.
    if (signature != m_chartSignature) {
        m_chartSignature = signature;
        emptyLayout(m_chartBox);
        // The builder may capture by reference because finChartBody calls it at once. The
        // callbacks it hands to the chart are called later, so they capture by value.
        QWidget *shown
            = finChartBody(finChartStateOf(value, rows->isEmpty()), t, retry, [&]() -> QWidget * {
                  auto *chart = new kit::FinChart;
                  chart->setObjectName(QStringLiteral("fin-channel-chart"));
                  QStringList labels;
                  std::vector<double> values;
                  for (const api::ChannelBreakdownRow &row : *rows) {
                      labels << channelLabel(t, row.channel);
                      // Plotted as a double; the tooltip goes back to the row for the exact
                      // amount.
                      values.push_back(state::moneyMeasure(row.revenue));
                  }
                  chart->setAxisWidth(64);
                  chart->setMaxBarWidth(72);
                  // An axis mark can fall between two amounts, so it is rounded to the nearest one
                  // before it is formatted.
                  chart->setAxisFormat([format](double v) {
                      return format.fmtMoneyCompact(state::Piastres::nearest(v));
                  });
                  // The index is the point's place in the chart, which equals its place in rows
                  // since labels and values were filled in that order.
                  chart->setTipRows([format, rows, t](int row) {
                      return std::vector<kit::FinTipRow>{
                          tipRow(t(QStringLiteral("reports.revenue.tip.revenue")),
                                 format.fmtMoney(rows->at(row).revenue))};
                  });
                  chart->setData(labels, values);
                  return chart;
              });
        m_chartBox->addWidget(shown);
    }

    // Returns a reference into the shared list. Each column callback copies this lambda, and with
    // it a share of the list, so the reference stays valid while the callback lives.
    const auto at = [rows](int row) -> const api::ChannelBreakdownRow & { return rows->at(row); };
    kit::DashColumn channel;
    channel.key = QStringLiteral("channel");
    channel.label = t(QStringLiteral("reports.channel.channel"));
    channel.flex = 2;
    channel.phoneRole = kit::DashPhoneRole::Title;
    channel.value = [at, t](int row) { return channelLabel(t, at(row).channel); };
    // Goes through the same channelLabel as value above, so the styled cell and the plain text
    // cannot differ.
    channel.pieces = [at, t](int row) {
        return kit::DashCellPieces{.pieces
                                   = {kit::DashCellPiece::line(channelLabel(t, at(row).channel),
                                                               kit::DashCellPiece::Look::Medium)}};
    };
    kit::DashColumn orders;
    orders.key = QStringLiteral("orders");
    orders.label = t(QStringLiteral("reports.channel.orders"));
    orders.numeric = true;
    orders.value = [at, format](int row) { return format.fmtNumber(double(at(row).orders)); };
    kit::DashColumn revenue;
    revenue.key = QStringLiteral("revenue");
    revenue.label = t(QStringLiteral("reports.channel.revenue"));
    revenue.numeric = true;
    revenue.flex = 2;
    revenue.value = [at, format](int row) { return format.fmtMoney(at(row).revenue); };
    revenue.pieces = [at, format](int row) {
        return kit::DashCellPieces{
            .pieces = {kit::DashCellPiece::line(kit::dashFigure(format.fmtMoney(at(row).revenue)),
                                                kit::DashCellPiece::Look::MonoStrong)}};
    };
    kit::DashColumn aov;
    aov.key = QStringLiteral("aov");
    aov.label = t(QStringLiteral("reports.channel.avgOrder"));
    aov.numeric = true;
    aov.value = [at, format](int row) { return format.fmtMoney(at(row).avgOrderValue); };
    // The old columns read the old rows: nothing is shown between the two.
    m_table->setRows(0, {});
    // Set again on each run because the callbacks hold this run's rows, translator and format.
    m_table->setColumns({channel, orders, revenue, aov});
    m_table->setLoading(state::awaitingFirst(value));
    // The table outlives the run, so the else branch has to clear an error that an earlier run
    // left.
    if (finFailed(value))
        m_table->setError(state::requestErrorText(value.error(), t), retry, value.isLoading());
    else
        m_table->setError(std::nullopt);
    // Follows the columns, which by now read the new rows. The value given for a row is the raw
    // channel, which does not change with the language as its label does.
    m_table->setRows(int(rows->size()), [at](int row) { return QVariant(at(row).channel); });
}

// Looked up by name each time instead of kept in a member, because apply() replaces the chart and
// a stored pointer would go stale.
kit::FinChart *FinChannelTab::chart() const
{
    return findChild<kit::FinChart *>(QStringLiteral("fin-channel-chart"));
}

// Always gives the revenue first and the orders, items and add-ons last, with one row per payment
// slice between them: two methods make six rows, none makes four.
std::vector<kit::FinTipRow> finRevenueTip(const state::Translator &t,
                                          const state::DashFormat &format,
                                          const design::VeltoColors &colors,
                                          const api::TimeseriesPoint &point)
{
    std::vector<kit::FinTipRow> rows{tipRow(t(QStringLiteral("reports.revenue.tip.revenue")),
                                            format.fmtMoney(point.revenue), false, true)};
    const auto methods = opsPaymentSlices(point.revenueByMethod);
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const auto &[method, amount] = methods[i];
        // Only the first method is set apart from the revenue above it. Without methods the orders
        // row below still opens its own group.
        kit::FinTipRow row = tipRow(paymentMethodLabel(t, method),
                                    format.fmtMoney(state::Piastres(amount)), i == 0);
        row.dot = kit::finPaymentColor(colors, method, int(i));
        rows.push_back(std::move(row));
    }
    rows.push_back(tipRow(t(QStringLiteral("reports.revenue.tip.orders")),
                          format.fmtNumber(double(point.orders)), true));
    rows.push_back(tipRow(t(QStringLiteral("reports.revenue.tip.itemsSold")),
                          format.fmtNumber(double(point.lineItems))));
    rows.push_back(tipRow(t(QStringLiteral("reports.revenue.tip.addonsSold")),
                          format.fmtNumber(double(point.addons))));
    return rows;
}

// The flag switches the first three rows between revenue and orders; the last three are the same
// for both charts.
std::vector<kit::FinTipRow> finPeakTip(const state::Translator &t, const state::DashFormat &format,
                                       const FinPeakRow &row, bool revenue)
{
    // An average of orders is seldom a whole number, unlike the counts, so it may show one
    // decimal.
    const state::NumberOptions oneDp{0, 1};
    // The shares arrive as percentages while fmtPercent takes a fraction, hence the division: 25
    // is passed on as 0.25.
    return {
        tipRow(t(QStringLiteral("reports.revenue.tip.avgPerDay")),
               revenue ? format.fmtMoney(row.avgRevenue) : format.fmtNumber(row.avgOrders, oneDp),
               false, true),
        tipRow(t(QStringLiteral("reports.revenue.tip.shareOfTotal")),
               format.fmtPercent((revenue ? row.revenuePct : row.ordersPct) / 100)),
        tipRow(t(QStringLiteral("reports.revenue.tip.periodTotal")),
               revenue ? format.fmtMoney(row.revenue) : format.fmtNumber(double(row.orders)), true),
        tipRow(t(QStringLiteral("reports.revenue.tip.orders")),
               format.fmtNumber(double(row.orders)), true),
        tipRow(t(QStringLiteral("reports.revenue.tip.itemsSold")),
               format.fmtNumber(double(row.lineItems))),
        tipRow(t(QStringLiteral("reports.revenue.tip.addonsSold")),
               format.fmtNumber(double(row.addons))),
    };
}

namespace {

// A template because hours and weekdays come as two types whose fields here have the same names.
// What differs, the hour or the day, is turned into the label by the caller.
template<typename Point> FinPeakRow peakRowOf(const Point &point, QString label)
{
    FinPeakRow row;
    row.addons = point.addons;
    row.avgOrders = point.avgOrdersPerDay;
    row.avgRevenue = point.avgRevenuePerDay;
    row.discount = point.discount;
    row.label = std::move(label);
    row.lineItems = point.lineItems;
    row.orders = point.orders;
    row.ordersPct = point.ordersPct;
    row.revenue = point.revenue;
    row.revenuePct = point.revenuePct;
    return row;
}

// The orders and discounts cards side by side from 1024 of window, one above the other below.
int finPairColumns(int window)
{
    return window >= 1024 ? 2 : 1;
}

} // namespace

// The starting granularity passes through finGranularity, as each later choice does. onGran is
// told only of changes made through choose(), not of this first value.
FinRevenueTab::FinRevenueTab(platform::ProviderContainer &container, QString gran,
                             std::function<void(const QString &)> onGran, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_gran(finGranularity(gran))
    , m_onGran(std::move(onGran))
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    std::vector<kit::DashOption> options;
    // The label's key is built from the option's name, so a granularity added to the list needs a
    // string of its own under this prefix.
    for (const QString &option : finGranularities())
        options.push_back(
            kit::dashOption(option, t(QStringLiteral("reports.revenue.granularity.") + option)));
    m_granularity = new kit::DashSegmentedControl(std::move(options));
    m_granularity->setObjectName(QStringLiteral("fin-granularity"));
    m_granularity->setValue(m_gran);
    // Attached after the starting value is set, so that setting it cannot reach choose() before
    // the cards exist.
    m_granularity->setOnChanged([this](const QVariant &value) { choose(value.toString()); });
    // Warms the reads of an option that is not chosen yet, with the scope as it is at that moment;
    // choosing it then finds them under way or done.
    m_granularity->setOnIntent([this](const QVariant &value) {
        for (const pages::ShownRead &read :
             finRevenueReads(m_container.read(state::currentScopeProvider), value.toString()))
            read.warm(m_container);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_granularity);
    row->addStretch(1);
    column->addLayout(row);
    // This order fixes the card indices that apply() and chart() count on: 0 is revenue, 1 orders,
    // 2 discounts.
    const char *names[] = {"fin-revenue-card", "fin-orders-card", "fin-discounts-card"};
    for (const char *name : names) {
        // Starts without a title, because the title depends on the granularity and apply() sets
        // it.
        auto *card = new kit::DashChartCard(QString());
        card->setObjectName(QString::fromLatin1(name));
        auto *host = new QWidget;
        auto *box = new QVBoxLayout(host);
        box->setContentsMargins(0, 0, 0, 0);
        card->setChart(host);
        // m_cards and m_cardWidgets grow together: the same index gives a card's inner layout and
        // the card itself.
        m_cards.push_back(box);
        m_cardWidgets.push_back(card);
    }
    column->addWidget(m_cardWidgets[0]);
    auto *pair = new kit::OpsEqualRow({m_cardWidgets[1], m_cardWidgets[2]}, finPairColumns);
    pair->setObjectName(QStringLiteral("fin-revenue-pair"));
    pair->setGap(16);
    column->addWidget(pair);
    column->addStretch(1);
    // The orders card fades and rises in first, the discounts card 60 ms after it.
    for (int order = 0; order < 2; ++order) {
        kit::DashEntranceMotion motion;
        motion.delay = std::chrono::milliseconds(order * 60);
        motion.offset = 6;
        motion.length = std::chrono::milliseconds(160);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        // The curve rises steeply and then settles slowly. Its last point has to be (1, 1), where
        // an easing curve ends.
        curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1, 1));
        motion.curve = curve;
        motion.drawsLive = true;
        // The offset of one skips the revenue card, which gets no entrance.
        kit::DashEntrance::play(m_cardWidgets[std::size_t(order + 1)], motion);
    }
    // Needs the control and all three cards, so it comes after them.
    apply();
}

kit::FinChart *FinRevenueTab::chart(int card) const
{
    // Tested before the cast, which would turn a negative index into a huge one.
    if (card < 0 || card >= int(m_cardWidgets.size()))
        return nullptr;
    return m_cardWidgets[std::size_t(card)]->findChild<kit::FinChart *>();
}

// Serves both the control's handler and direct calls. The name is normalised before it is
// compared, so two spellings of the present choice would not cause a redraw.
void FinRevenueTab::choose(const QString &gran)
{
    const QString next = finGranularity(gran);
    if (next == m_gran)
        return;
    // Stored before the control and the owner are told, so a call that comes back here with the
    // same value ends at the check above.
    m_gran = next;
    m_granularity->setValue(m_gran);
    // Calling an empty std::function would throw, so an owner that passed none is skipped.
    if (m_onGran)
        m_onGran(m_gran);
    apply();
}

// Works in three steps: collect the labelled points of the chosen granularity, compare them with
// what is drawn, and rebuild the three cards if anything differs. All three cards share the one
// read, and with it one state and one retry.
void FinRevenueTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    platform::ProviderContainer *container = &m_container;
    FinRevenuePoints points;
    QList<api::TimeseriesPoint> series;
    std::vector<FinPeakRow> peaks;
    FinChartState shown;
    std::function<void()> retry;
    // Generic because the three answers have different types. Emptiness is passed as false for now
    // and set once the points are collected.
    const auto take = [&](const auto &value) { shown = finChartStateOf(value, false); };
    const bool peak = m_gran == u"peak_hours" || m_gran == u"peak_days";
    QString scale;
    if (peak) {
        const bool hours = m_gran == u"peak_hours";
        scale = hours ? QStringLiteral("ByHour") : QStringLiteral("ByWeekday");
        const FinRangeKey key = finSalesRange(scope);
        if (hours) {
            const auto value = m_watcher.watch(finPeakHoursProvider(key));
            take(value);
            retry = [container, key] { container->invalidate(finPeakHoursProvider(key)); };
            // The hour is wrapped into 0 to 23 before it is formatted: 25 becomes 1 and -1 becomes
            // 23. Adding 24 is needed because % keeps the sign of a negative number.
            for (const api::PeakHourPoint &point : rowsOf(value))
                peaks.push_back(
                    peakRowOf(point, format.fmtHour(int(((point.hour % 24) + 24) % 24))));
        } else {
            // Day 0 is Sunday. The index is wrapped below as the hours are, so 7 gives sun and -1
            // gives sat, and the lookup stays inside the array.
            static const char *days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
            const auto value = m_watcher.watch(finPeakDaysProvider(key));
            take(value);
            retry = [container, key] { container->invalidate(finPeakDaysProvider(key)); };
            for (const api::PeakDayPoint &point : rowsOf(value))
                peaks.push_back(
                    peakRowOf(point, t(QStringLiteral("reports.revenue.days.")
                                       + QLatin1String(days[((point.dayOfWeek % 7) + 7) % 7]))));
        }
        for (const FinPeakRow &row : peaks) {
            // One label and three figures are added per row, so a point's index is also its row's
            // index in peaks; the tooltips rely on that.
            points.labels << row.label;
            points.revenue.push_back(state::moneyMeasure(row.avgRevenue));
            points.orders.push_back(row.avgOrders);
            // The discounts are the period's total of that hour or weekday, not a day's average.
            points.discounts.push_back(state::moneyMeasure(row.discount));
        }
    } else {
        scale = QStringLiteral("OverTime");
        const FinSeriesKey key = finSeriesKey(scope, m_gran);
        const auto value = m_watcher.watch(finSeriesProvider(key));
        take(value);
        retry = [container, key] { container->invalidate(finSeriesProvider(key)); };
        // A period is the zone's wall clock (its UTC fields are the label), read at the
        // answer's decode; a point whose period did not read is left out.
        const state::DashFormat wall = format.copyWith("UTC");
        for (const api::TimeseriesPoint &point : rowsOf(value)) {
            if (!point.period.wallClock)
                continue;
            // Kept only together with its label. A skipped point enters neither list, so an index
            // into the series still matches the drawn point.
            series.push_back(point);
            points.labels << wall.fmtPeriodNamed(*point.period.wallClock, m_gran);
            points.revenue.push_back(state::moneyMeasure(point.revenue));
            points.orders.push_back(double(point.orders));
            points.discounts.push_back(state::moneyMeasure(point.discount));
        }
    }
    // Judged by the points that were kept: an answer whose periods all failed to read shows the
    // empty text.
    shown.empty = points.labels.isEmpty();
    // The retrying flag is part of it because the error state shows whether a retry is under way.
    QString signature = t.language() + m_gran + QString::number(shown.awaiting)
                        + QString::number(shown.failed) + QString::number(shown.retrying)
                        + points.labels.join(u'|');
    // Adds what only the tooltips show; without it a change in items, add-ons or the split by
    // payment method would leave old tooltips on an unchanged line.
    for (const api::TimeseriesPoint &point : series)
        signature += u'|' + QString::number(point.lineItems) + u':' + QString::number(point.addons)
                     + u':' + QString::fromStdString(boost::json::serialize(point.revenueByMethod));
    for (const FinPeakRow &row : peaks)
        signature += u'|' + QString::number(row.revenue.value()) + u':'
                     + QString::number(row.orders) + u':' + QString::number(row.lineItems) + u':'
                     + QString::number(row.addons) + u':' + QString::number(row.revenuePct) + u':'
                     + QString::number(row.ordersPct);
    // The plotted figures are compared as numbers, not through the text, since QString::number
    // keeps six significant digits of a double: 1234567 and 1234568 would both read 1.23457e+06.
    const bool same = signature == m_signature && points.revenue == m_points.revenue
                      && points.orders == m_points.orders && points.discounts == m_points.discounts;
    // Stored even when nothing is redrawn, and only after the comparison, which needs the former
    // values. The locals are moved from and must not be read below.
    m_points = std::move(points);
    m_series = std::move(series);
    m_peaks = std::move(peaks);
    if (same)
        return;
    m_signature = signature;
    // In each of the three tables the index is the card's: revenue, orders, discounts.
    static const char *const byHour[]
        = {"reports.revenue.revenueByHour", "reports.revenue.ordersByHour",
           "reports.revenue.discountsByHour"};
    static const char *const byWeekday[]
        = {"reports.revenue.revenueByWeekday", "reports.revenue.ordersByWeekday",
           "reports.revenue.discountsByWeekday"};
    static const char *const overTime[]
        = {"reports.revenue.revenueOverTime", "reports.revenue.ordersOverTime",
           "reports.revenue.discountsOverTime"};
    const char *const *keys = scale == u"ByHour"      ? byHour
                              : scale == u"ByWeekday" ? byWeekday
                                                      : overTime;
    // Points into the member, as the local points were moved from.
    const std::vector<double> *values[]
        = {&m_points.revenue, &m_points.orders, &m_points.discounts};
    const char *const chartNames[]
        = {"fin-revenue-chart", "fin-orders-chart", "fin-discounts-chart"};
    // Hours carry a label on every third bar at the closest, so a full day of 24 shows at most 8.
    const int minStep = m_gran == u"peak_hours" ? 3 : 1;
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        QVBoxLayout *box = m_cards[i];
        m_cardWidgets[i]->setTitle(t(QString::fromLatin1(keys[i])));
        emptyLayout(box);
        box->addWidget(finChartBody(shown, t, retry, [&, i]() -> QWidget * {
            auto *chart = new kit::FinChart;
            chart->setObjectName(QString::fromLatin1(chartNames[i]));
            // Card 1 counts orders; the other two show amounts and need the wider axis and the
            // money format.
            const bool money = i != 1;
            // Revenue a line day by day; discounts a line over both series; the rest bars.
            chart->setLine(i == 0 ? m_gran == u"daily" : (i == 2 ? !peak : false));
            // The revenue chart keeps the colour a chart has by default.
            if (i > 0)
                chart->setColor(kit::dashSeriesColor(colors, i == 1 ? 1 : 3));
            chart->setAxisWidth(money ? 64 : 36);
            chart->setMaxBarWidth(56);
            chart->setMinLabelStep(minStep);
            // In the peak views the orders plotted are daily averages, so the axis allows one
            // decimal; over time they are whole counts.
            chart->setAxisFormat([format, money, peak](double v) {
                if (money)
                    return format.fmtMoneyCompact(state::Piastres::nearest(v));
                return format.fmtNumber(v, state::NumberOptions{0, peak ? 1 : 0});
            });
            // Copies for this chart alone. A later apply() may replace the members while a chart
            // is still there, and its tooltips must index the rows it was drawn from.
            const auto series = std::make_shared<const QList<api::TimeseriesPoint>>(m_series);
            const auto peakRows = std::make_shared<const std::vector<FinPeakRow>>(m_peaks);
            const auto discounts = std::make_shared<const std::vector<double>>(m_points.discounts);
            chart->setTipRows([t, format, colors, series, peakRows, discounts, i,
                               peak](int point) -> std::vector<kit::FinTipRow> {
                // Comes before the peak test because discounts have one and the same tooltip for
                // both kinds of data.
                if (i == 2)
                    return {tipRow(t(QStringLiteral("reports.revenue.tip.discounts")),
                                   format.fmtMoney(state::Piastres::nearest(
                                       discounts->at(std::size_t(point)))))};
                if (peak)
                    return finPeakTip(t, format, peakRows->at(std::size_t(point)), i == 0);
                // Reached only for a time series; in a peak view this list is empty and an index
                // into it would be out of range.
                const api::TimeseriesPoint &at = series->at(point);
                if (i == 0)
                    return finRevenueTip(t, format, colors, at);
                return {tipRow(t(QStringLiteral("reports.revenue.tip.orders")),
                               format.fmtNumber(double(at.orders)))};
            });
            chart->setData(m_points.labels, *values[i]);
            return chart;
        }));
    }
}

} // namespace velto::reports
