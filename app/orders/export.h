// The export panel that fetches the period's orders in one request and writes the orders
// workbook (orders/data/workbook.h).
#pragma once

#include "orders/data/orders_queries.h"
#include "orders/data/workbook.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <set>

class QLabel;
class QGridLayout;

namespace velto::kit {
class DashButton;
class DashCheckbox;
class DashOverlayRoute;
class DashPressable;
class DashSurface;
class DashTextField;
} // namespace velto::kit

namespace velto::orders {

// Holds the choices for one export: the filters and list key handed over at construction, and the
// preset, grains and file name that the setters take. The const accessors let a caller inspect the
// panel without reaching into its widgets.
class OrdersExportSheet : public QWidget
{
public:
    // The container is kept by reference and must outlive the panel. The filters and the list key
    // are taken by value, so changing the page's filters afterwards does not alter the copies held
    // here.
    OrdersExportSheet(platform::ProviderContainer &container, OrdersExportFilters filters,
                      OrdersListKey listKey, kit::DashOverlayRoute *route,
                      QWidget *parent = nullptr);
    void pick(const QString &presetId);
    void setGrains(std::set<ExportGrain> grains);
    void setFileName(const QString &name);
    void setCustomizeOpen(bool open);
    void runExport();
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] kit::DashButton *runButton() const { return m_run; }
    [[nodiscard]] QString defaultFileName() const;
    [[nodiscard]] const OrdersExportFilters &filters() const { return m_filters; }
    [[nodiscard]] qint64 rowEstimate() const;
    // Null once the route has been destroyed, so test the result before using it.
    [[nodiscard]] kit::DashOverlayRoute *route() const { return m_route; }
    [[nodiscard]] const QString &preset() const { return m_preset; }
    [[nodiscard]] const std::set<ExportGrain> &grains() const { return m_grains; }
    [[nodiscard]] bool customizeOpen() const { return m_customizeOpen; }
    // The branch name from the latest branch record, empty without one.
    [[nodiscard]] QString branchName() const { return m_branchName; }
    // Cleared by the export task.
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void placeCards();
    // While busy the panel cannot be dismissed by Escape or a tap outside it.
    void guardDismissal(bool busy);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    OrdersExportFilters m_filters;
    OrdersListKey m_listKey;
    // The panel does not own its route: the guarded pointer turns null when the route is destroyed
    // instead of dangling.
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_preset = QStringLiteral("accountant_daily");
    // A set keeps each grain once and in a fixed order, whatever order they were added in. It
    // begins with Order alone.
    std::set<ExportGrain> m_grains{ExportGrain::Order};
    QString m_fileName;
    bool m_busy = false;
    bool m_customizeOpen = false;
    QString m_branchName;
    qint64 m_estimateCount = 0;
    bool m_guarding = false;
    // The widget pointers from here down start as null and must not be dereferenced before they
    // are assigned.
    kit::DashButton *m_run = nullptr;
    kit::DashButton *m_cancel = nullptr;
    kit::DashButton *m_customize = nullptr;
    kit::DashSurface *m_surface = nullptr;
    kit::DashTextField *m_name = nullptr;
    QLabel *m_estimate = nullptr;
    QWidget *m_grainsBox = nullptr;
    QWidget *m_lockedHint = nullptr;
    QGridLayout *m_presetGrid = nullptr;
    std::vector<kit::DashPressable *> m_presetCards;
    // Pairs each checkbox with its grain, so a box can be matched to an entry of m_grains without
    // relying on its position.
    std::vector<std::pair<ExportGrain, kit::DashCheckbox *>> m_grainBoxes;
    QLabel *m_snapshotBranch = nullptr;
    QLabel *m_snapshotDate = nullptr;
    QLabel *m_snapshotPayment = nullptr;
    QLabel *m_snapshotStatus = nullptr;
};

// OrdersPage calls this with filters.branchId set and both period bounds already written as local
// time with their offset.
kit::DashOverlayRoute *showOrdersExport(QWidget *context, platform::ProviderContainer &container,
                                        const OrdersExportFilters &filters,
                                        const OrdersListKey &listKey);

} // namespace velto::orders
