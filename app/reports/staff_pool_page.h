// The staff drinks report at "/reports/staff-pool": behind the report gate, for the branch the
// shell picked, the pool on the period's last business day (allowance, used, remaining, over) and
// every staff drink of the period with its summary; a drink rung on a till opens its order
// through the orders area's sheet, or the report's own when no area registered one. It has no
// tabs, filters or export of its own.
#pragma once

#include "api/client/staff_pool.h"
#include "kit/live_region.h"
#include "kit/table.h"
#include "shell/area.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QGridLayout;

namespace velto::kit {
class DashDataTable;
} // namespace velto::kit

namespace velto::reports {

[[nodiscard]] shell::DashRoute staffPoolReportRoute();

// The four pool cards, as many a row as the window's width gives.
class StaffStatGrid : public QWidget
{
public:
    StaffStatGrid(const state::Translator &t, const state::DashFormat &format,
                  const api::StaffPoolToday &pool, QWidget *parent = nullptr);
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    state::Translator m_t;
    state::DashFormat m_format;
    api::StaffPoolToday m_pool;
    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};

class StaffPoolReportPage : public QWidget
{
public:
    StaffPoolReportPage(platform::ProviderContainer &container,
                        std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);
    ~StaffPoolReportPage() override;

    // Skeleton, error, pick-branch, switched-off or the pool day; null behind the gate.
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    // Opens the order behind a row of the table, when it has one the user may open.
    void openOrder(int row);

private:
    void apply();
    void applyBody();
    [[nodiscard]] QWidget *poolDay(const api::StaffPoolToday &pool);
    [[nodiscard]] bool mayOpenOrders() const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QString m_bodyShape;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_bodyHost;
    QPointer<QWidget> m_body;
    QPointer<kit::DashDataTable> m_table;
    std::shared_ptr<const QList<api::StaffDrink>> m_drinks;
    kit::DashLiveRegion m_summaryRegion;
};

} // namespace velto::reports
