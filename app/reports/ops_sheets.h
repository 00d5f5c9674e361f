// The operations report's own sheets of a sitting's guest and of one order, shown when the app has
// no customers area's sheet to open: the guest's figures, contact details, consent and recent
// orders, and from there one order's lines, totals, payment and teller, each in a side panel.
// Both only read.
#pragma once

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velto::kit {
class DashOverlayRoute;
class DashSurface;
} // namespace velto::kit

namespace velto::reports {

// The panels' width.
inline constexpr int kOpsSheetWidth = 672;

class OpsCustomerSheet : public QWidget
{
public:
    OpsCustomerSheet(platform::ProviderContainer &container, QString customerId,
                     kit::DashOverlayRoute *route = nullptr, QWidget *parent = nullptr);

    [[nodiscard]] const QString &customerId() const { return m_customerId; }
    [[nodiscard]] kit::DashSurface *surface() const;

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_customerId;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QPointer<kit::DashSurface> m_surface;
};

class OpsOrderSheet : public QWidget
{
public:
    OpsOrderSheet(platform::ProviderContainer &container, QString orderId,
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

// Opens the guest's sheet, or one order's, in a side panel of their own.
kit::DashOverlayRoute *showOpsCustomerSheet(QWidget *context, const QString &customerId);
kit::DashOverlayRoute *showOpsOrderSheet(QWidget *context, const QString &orderId);
// Reads the guest ahead of a press.
void warmOpsCustomer(QWidget *context, const QString &customerId);

} // namespace velto::reports
