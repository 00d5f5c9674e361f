// The order behind a staff drink. Rows of the staff drinks report open it through the order-sheet
// opener the orders area registers; without one the report shows its own read-only sheet in a
// side panel: the order's header and status, who served it and how it was paid, its lines with
// each staff line's money, and its totals with the cost of goods and the gross profit.
#pragma once

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace velto::design {
struct VeltoTextStyle;
} // namespace velto::design

namespace velto::kit {
class DashOverlayRoute;
class DashSurface;
} // namespace velto::kit

namespace velto::reports {

// A plain-text label that wraps, in the muted colour when asked: what the till and the service
// typed is never markup.
[[nodiscard]] QLabel *staffPlain(const QString &text, const design::VeltoTextStyle &style,
                                 bool muted = false);

// The fallback sheet: rebuilt from the order's read; it changes nothing.
class StaffDrinkOrderSheet : public QWidget
{
public:
    StaffDrinkOrderSheet(platform::ProviderContainer &container, QString orderId,
                         kit::DashOverlayRoute *route = nullptr, QWidget *parent = nullptr);

    [[nodiscard]] const QString &orderId() const { return m_orderId; }
    [[nodiscard]] kit::DashSurface *surface() const;

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_orderId;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QPointer<kit::DashSurface> m_surface;
};

// Opens the order: through the registered order-sheet opener, else in a side panel 448 wide;
// `closed` runs once the opened sheet closes.
void showStaffDrinkOrderSheet(QWidget *context, const QString &orderId,
                              std::function<void()> closed = {});
// Fetches the order ahead of the click, through the opener when there is one.
void warmStaffDrinkOrder(QWidget *context, const QString &orderId);

} // namespace velto::reports
