// Two inner tabs of the profitability view: the prices that would bring each item up to the
// margin target (with the pricing page a press away), and the decisions taken on the ledger's
// signals with who took them and what they did to the item's sales and margin.
#pragma once

#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashDataTable;
} // namespace velto::kit

namespace velto::reports {

class FinRepricingTab : public QWidget
{
public:
    FinRepricingTab(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator, QString branchId,
                    QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    kit::DashDataTable *m_table = nullptr;
    QString m_signature;
};

class FinDecisionsTab : public QWidget
{
public:
    FinDecisionsTab(platform::ProviderContainer &container, QString orgId,
                    std::optional<QString> branchId, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashDataTable *m_table = nullptr;
};

// A before and an after figure with an arrow between; the after one coloured by the change.
class FinBeforeAfter : public QWidget
{
public:
    FinBeforeAfter(std::optional<double> before, std::optional<double> after,
                   const std::function<QString(double)> &write, QWidget *parent = nullptr);
    [[nodiscard]] const QString &afterText() const { return m_after; }
    // -1 down, 0 none or unknown, 1 up.
    [[nodiscard]] int direction() const { return m_direction; }

private:
    QString m_after;
    int m_direction = 0;
};

} // namespace velto::reports
