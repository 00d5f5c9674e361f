// The financial report's three stock tabs, each for the scope's branch or the whole organisation:
// the stock's value by ingredient category, the spend by supplier over the period, and the
// ingredients whose price keeps rising with a cheaper supplier where one is known.
#pragma once

#include "reports/data/fin_sheets.h"

#include "reports/data/foundations.h"

#include "pages/read_mark.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QWidget>

class QVBoxLayout;

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashDataTable;
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::reports {

// What a stock tab shows for a scope (the valuation also its catalogue).
[[nodiscard]] std::vector<pages::ShownRead>
finInventoryReads(const state::Scope &scope, FinStock tab, InventoryScope inventory);

class FinValuationTab : public QWidget
{
public:
    FinValuationTab(platform::ProviderContainer &container, InventoryScope inventory,
                    QWidget *parent = nullptr);
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    // The category card, its loading card, the empty state or the error, by object name.
    [[nodiscard]] QWidget *body() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void boundStrip();

    platform::ProviderContainer &m_container;
    InventoryScope m_inventory;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    kit::DashLedgerStrip *m_strip = nullptr;
    QWidget *m_body = nullptr;
    QString m_signature;
};

// The supplier spend (spend) or the material cost trend.
class FinStockTable : public QWidget
{
public:
    FinStockTable(platform::ProviderContainer &container, InventoryScope inventory, bool spend,
                  QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    void retry();

private:
    void apply();

    platform::ProviderContainer &m_container;
    InventoryScope m_inventory;
    bool m_spend;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashDataTable *m_table = nullptr;
};

} // namespace velto::reports
