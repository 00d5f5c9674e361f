// Two tabs of the financial report: revenue over time (by hour, weekday, day or month; revenue,
// orders and discounts) and sales by channel (a chart and a table of orders, revenue and the
// average order).
#pragma once

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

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
} // namespace velto::kit

namespace velto::reports {

// Warms the one read the granularity shows.
void finWarmRevenue(state::DashPrefetcher &prefetcher, const state::Scope &scope,
                    const QString &gran);

// What a revenue chart draws: a label and three figures per point, in the answer's order.
struct FinRevenuePoints
{
    QStringList labels;
    std::vector<double> revenue;
    std::vector<double> orders;
    std::vector<double> discounts;
};

class FinChannelTab : public QWidget
{
public:
    explicit FinChannelTab(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }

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
    QString m_signature;
};

} // namespace velto::reports
