// Two tabs of the financial report: revenue over time (by hour, weekday, day or month; revenue,
// orders and discounts) and sales by channel (a chart and a table of orders, revenue and the
// average order).
#pragma once

#include "api/client/reports_sales.h"
#include "pages/read_mark.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashChartCard;
class DashDataTable;
class DashSegmentedControl;
class FinChart;
struct DashTipRow;
using FinTipRow = DashTipRow;
} // namespace velto::kit

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::reports {

// The one read the granularity shows.
[[nodiscard]] std::vector<pages::ShownRead> finRevenueReads(const state::Scope &scope,
                                                            const QString &gran);

// What a revenue chart draws: a label and three figures per point, in the answer's order.
struct FinRevenuePoints
{
    QStringList labels;
    std::vector<double> revenue;
    std::vector<double> orders;
    std::vector<double> discounts;
};

// An hour or a weekday of the peak answers, labelled.
struct FinPeakRow
{
    qint64 addons = 0;
    double avgOrders = 0;
    state::Piastres avgRevenue;
    state::Piastres discount;
    QString label;
    qint64 lineItems = 0;
    qint64 orders = 0;
    double ordersPct = 0;
    state::Piastres revenue;
    double revenuePct = 0;
};

// A day or month's tooltip: its revenue, each payment method's part (largest first), its
// orders, items and add-ons.
[[nodiscard]] std::vector<kit::FinTipRow> finRevenueTip(const state::Translator &t,
                                                        const state::DashFormat &format,
                                                        const design::VeltoColors &colors,
                                                        const api::TimeseriesPoint &point);
// An hour or weekday's tooltip: the average a day, its share, the period's total, orders, items
// and add-ons; of revenue, or of orders.
[[nodiscard]] std::vector<kit::FinTipRow> finPeakTip(const state::Translator &t,
                                                     const state::DashFormat &format,
                                                     const FinPeakRow &row, bool revenue);

class FinChannelTab : public QWidget
{
public:
    explicit FinChannelTab(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    // The chart, or none while its card shows a state.
    [[nodiscard]] kit::FinChart *chart() const;

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_chartBox = nullptr;
    kit::DashDataTable *m_table = nullptr;
    QString m_chartSignature;
};

class FinRevenueTab : public QWidget
{
public:
    FinRevenueTab(platform::ProviderContainer &container, QString gran,
                  std::function<void(const QString &)> onGran, QWidget *parent = nullptr);
    [[nodiscard]] const FinRevenuePoints &points() const { return m_points; }
    [[nodiscard]] kit::DashSegmentedControl *granularity() const { return m_granularity; }
    // The revenue, orders and discounts cards.
    [[nodiscard]] const std::vector<kit::DashChartCard *> &cards() const { return m_cardWidgets; }
    // The chart of card `card`, or none while the card shows a state.
    [[nodiscard]] kit::FinChart *chart(int card) const;
    void choose(const QString &gran);

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_gran;
    std::function<void(const QString &)> m_onGran;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashSegmentedControl *m_granularity = nullptr;
    std::vector<QVBoxLayout *> m_cards;
    std::vector<kit::DashChartCard *> m_cardWidgets;
    FinRevenuePoints m_points;
    QList<api::TimeseriesPoint> m_series;
    std::vector<FinPeakRow> m_peaks;
    QString m_signature;
};

} // namespace velto::reports
