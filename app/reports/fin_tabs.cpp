#include "reports/fin_tabs.h"

#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/layout_empty.h"

#include "kit/chart_hbars.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/select.h"
#include "kit/table.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// What every chart card shows before and beside its chart: a skeleton for a first load, the
// error with a retry once it failed for good, or the empty text.
template<typename T>
QWidget *finChartState(const platform::AsyncValue<T> &value, bool empty, const state::Translator &t,
                       std::function<void()> retry)
{
    if (state::awaitingFirst(value))
        return new kit::DashSkeleton(std::nullopt, 220);
    if (state::failedFirst(value))
        return new kit::DashErrorState(state::requestErrorText(value.error(), t), std::move(retry),
                                       value.isLoading());
    if (empty)
        return new kit::DashEmptyState(t(QStringLiteral("reports.noData")), {},
                                       QStringLiteral("bar-chart-3"));
    return nullptr;
}

template<typename T> QList<T> rowsOf(const platform::AsyncValue<QList<T>> &value)
{
    return value.value() ? *value.value() : QList<T>();
}

} // namespace

void finWarmRevenue(state::DashPrefetcher &prefetcher, const state::Scope &scope,
                    const QString &gran)
{
    if (gran == u"peak_hours")
        prefetcher.warm(finPeakHoursProvider(finSalesRange(scope)));
    else if (gran == u"peak_days")
        prefetcher.warm(finPeakDaysProvider(finSalesRange(scope)));
    else
        prefetcher.warm(finSeriesProvider(finSeriesKey(scope, gran)));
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
    apply();
}

void FinChannelTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const FinRangeKey key = finSalesRange(scope);
    const auto value = m_watcher.watch(finChannelsProvider(key));
    const auto rows = std::make_shared<const QList<api::ChannelBreakdownRow>>(rowsOf(value));
    platform::ProviderContainer *container = &m_container;
    const auto retry = [container, key] { container->invalidate(finChannelsProvider(key)); };

    QString signature = t.language() + QString::number(state::awaitingFirst(value))
                        + QString::number(state::failedFirst(value))
                        + QString::number(value.isLoading());
    for (const api::ChannelBreakdownRow &row : *rows)
        signature += u'|' + row.channel + u':' + QString::number(row.revenue.value());
    if (signature != m_chartSignature) {
        m_chartSignature = signature;
        emptyLayout(m_chartBox);
        QWidget *state = finChartState(value, rows->isEmpty(), t, retry);
        if (!state) {
            auto *chart = new kit::OpsHBarChart;
            chart->setObjectName(QStringLiteral("fin-channel-chart"));
            QStringList labels;
            std::vector<double> values;
            for (const api::ChannelBreakdownRow &row : *rows) {
                labels << channelLabel(t, row.channel);
                values.push_back(state::moneyMeasure(row.revenue));
            }
            chart->setData(labels, values, kit::dashSeriesColor(this, 0));
            chart->setAxisLabel(
                [format](double v) { return format.fmtMoneyCompact(state::Piastres::nearest(v)); });
            chart->setTooltip(
                [format, rows](int row) { return format.fmtMoney(rows->at(row).revenue); });
            state = chart;
        }
        m_chartBox->addWidget(state);
    }

    const auto at = [rows](int row) -> const api::ChannelBreakdownRow & { return rows->at(row); };
    kit::DashColumn channel;
    channel.key = QStringLiteral("channel");
    channel.label = t(QStringLiteral("reports.channel.channel"));
    channel.flex = 2;
    channel.phoneRole = kit::DashPhoneRole::Title;
    channel.value = [at, t](int row) { return channelLabel(t, at(row).channel); };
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
    kit::DashColumn aov;
    aov.key = QStringLiteral("aov");
    aov.label = t(QStringLiteral("reports.channel.avgOrder"));
    aov.numeric = true;
    aov.value = [at, format](int row) { return format.fmtMoney(at(row).avgOrderValue); };
    // The old columns read the old rows: nothing is shown between the two.
    m_table->setRows(0, {});
    m_table->setColumns({channel, orders, revenue, aov});
    m_table->setLoading(state::awaitingFirst(value));
    if (state::failedFirst(value))
        m_table->setError(state::requestErrorText(value.error(), t), retry, value.isLoading());
    else
        m_table->setError(std::nullopt);
    m_table->setRows(int(rows->size()), [at](int row) { return QVariant(at(row).channel); });
}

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
    for (const QString &option : finGranularities())
        options.push_back(
            kit::dashOption(option, t(QStringLiteral("reports.revenue.granularity.") + option)));
    m_granularity = new kit::DashSegmentedControl(std::move(options));
    m_granularity->setObjectName(QStringLiteral("fin-granularity"));
    m_granularity->setValue(m_gran);
    m_granularity->setOnChanged([this](const QVariant &value) { choose(value.toString()); });
    m_granularity->setOnIntent([this](const QVariant &value) {
        state::DashPrefetcher prefetcher(m_container);
        finWarmRevenue(prefetcher, m_container.read(state::currentScopeProvider), value.toString());
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_granularity);
    row->addStretch(1);
    column->addLayout(row);
    const char *names[] = {"fin-revenue-card", "fin-orders-card", "fin-discounts-card"};
    for (const char *name : names) {
        auto *card = new kit::DashChartCard(QString());
        card->setObjectName(QString::fromLatin1(name));
        auto *host = new QWidget;
        auto *box = new QVBoxLayout(host);
        box->setContentsMargins(0, 0, 0, 0);
        card->setChart(host);
        column->addWidget(card);
        m_cards.push_back(box);
        m_cardWidgets.push_back(card);
    }
    column->addStretch(1);
    apply();
}

void FinRevenueTab::choose(const QString &gran)
{
    const QString next = finGranularity(gran);
    if (next == m_gran)
        return;
    m_gran = next;
    m_granularity->setValue(m_gran);
    if (m_onGran)
        m_onGran(m_gran);
    apply();
}

void FinRevenueTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    platform::ProviderContainer *container = &m_container;
    FinRevenuePoints points;
    bool waiting = false, failed = false, loading = false;
    std::exception_ptr error;
    std::function<void()> retry;
    const auto take = [&](const auto &value) {
        waiting = state::awaitingFirst(value);
        failed = state::failedFirst(value);
        loading = value.isLoading();
        if (failed)
            error = value.error();
    };
    QString scale;
    if (m_gran == u"peak_hours" || m_gran == u"peak_days") {
        const bool hours = m_gran == u"peak_hours";
        scale = hours ? QStringLiteral("ByHour") : QStringLiteral("ByWeekday");
        const FinRangeKey key = finSalesRange(scope);
        if (hours) {
            const auto value = m_watcher.watch(finPeakHoursProvider(key));
            take(value);
            retry = [container, key] { container->invalidate(finPeakHoursProvider(key)); };
            for (const api::PeakHourPoint &point : rowsOf(value)) {
                points.labels << format.fmtHour(int(((point.hour % 24) + 24) % 24));
                points.revenue.push_back(state::moneyMeasure(point.avgRevenuePerDay));
                points.orders.push_back(point.avgOrdersPerDay);
                points.discounts.push_back(state::moneyMeasure(point.discount));
            }
        } else {
            static const char *days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
            const auto value = m_watcher.watch(finPeakDaysProvider(key));
            take(value);
            retry = [container, key] { container->invalidate(finPeakDaysProvider(key)); };
            for (const api::PeakDayPoint &point : rowsOf(value)) {
                points.labels << t(QStringLiteral("reports.revenue.days.")
                                   + QLatin1String(days[((point.dayOfWeek % 7) + 7) % 7]));
                points.revenue.push_back(state::moneyMeasure(point.avgRevenuePerDay));
                points.orders.push_back(point.avgOrdersPerDay);
                points.discounts.push_back(state::moneyMeasure(point.discount));
            }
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
            points.labels << wall.fmtPeriodNamed(*point.period.wallClock, m_gran);
            points.revenue.push_back(state::moneyMeasure(point.revenue));
            points.orders.push_back(double(point.orders));
            points.discounts.push_back(state::moneyMeasure(point.discount));
        }
    }
    const QString signature = t.language() + m_gran + QString::number(waiting)
                              + QString::number(failed) + QString::number(loading)
                              + points.labels.join(u'|');
    const bool same = signature == m_signature && points.revenue == m_points.revenue
                      && points.orders == m_points.orders && points.discounts == m_points.discounts;
    m_points = std::move(points);
    if (same)
        return;
    m_signature = signature;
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
    const QString titles[] = {QString::fromLatin1(keys[0]), QString::fromLatin1(keys[1]),
                              QString::fromLatin1(keys[2])};
    const std::vector<double> *series[]
        = {&m_points.revenue, &m_points.orders, &m_points.discounts};
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        QVBoxLayout *box = m_cards[i];
        m_cardWidgets[i]->setTitle(t(titles[i]));
        emptyLayout(box);
        QWidget *shown = nullptr;
        if (waiting) {
            shown = new kit::DashSkeleton(std::nullopt, 220);
        } else if (failed) {
            shown = new kit::DashErrorState(state::requestErrorText(error, t), retry, loading);
        } else if (m_points.labels.isEmpty()) {
            shown = new kit::DashEmptyState(t(QStringLiteral("reports.noData")), {},
                                            QStringLiteral("bar-chart-3"));
        } else {
            auto *chart = new kit::DashLineChart;
            chart->setLayoutDirection(Qt::LeftToRight);
            chart->setObjectName(i == 0 ? QStringLiteral("fin-revenue-chart")
                                        : (i == 1 ? QStringLiteral("fin-orders-chart")
                                                  : QStringLiteral("fin-discounts-chart")));
            const bool money = i != 1;
            chart->setData(m_points.labels,
                           {kit::DashSeries{t(titles[i]), *series[i],
                                            kit::dashSeriesColor(this, int(i == 0 ? 0 : i + 1))}});
            chart->setAxisFormat([format, money](double v) {
                return money ? format.fmtMoneyCompact(state::Piastres::nearest(v))
                             : format.fmtNumber(v);
            });
            chart->setTipFormat([format, money](double v) {
                return money ? format.fmtMoney(state::Piastres::nearest(v))
                             : format.fmtNumber(v, {0, 1});
            });
            shown = chart;
        }
        box->addWidget(shown);
    }
}

} // namespace velto::reports
