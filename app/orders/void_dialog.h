// The void order dialog: a reason, a note (required for "other") and whether the order's stock
// goes back. The page's draft survives a cancelled dialog and is reset after a successful void.
#pragma once

#include "platform/provider_container.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::orders {

struct VoidDraft
{
    QString reason = QStringLiteral("customer_request");
    QString note;
    bool restoreInventory = true;
};

inline const QStringList kVoidReasons
    = {QStringLiteral("customer_request"), QStringLiteral("wrong_order"),
       QStringLiteral("quality_issue"), QStringLiteral("other")};

class VoidOrderDialog : public QWidget
{
public:
    VoidOrderDialog(platform::ProviderContainer &container, std::shared_ptr<VoidDraft> draft,
                    QString orderId, QString orderLabel, kit::DashOverlayRoute *route,
                    QWidget *parent = nullptr);

    [[nodiscard]] bool noteMissing() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    // The key every try of this dialog's void carries.
    [[nodiscard]] const QString &idempotencyKey() const { return m_key; }
    void submit();
    // A failed try: the dialog takes presses again.
    void clearBusy();

    [[nodiscard]] kit::DashSelectField *reasonField() const { return m_reason; }
    [[nodiscard]] kit::DashTextField *noteField() const { return m_note; }
    [[nodiscard]] kit::DashSwitchField *restoreField() const { return m_restore; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }

private:
    void refresh();

    platform::ProviderContainer &m_container;
    std::shared_ptr<VoidDraft> m_draft;
    QString m_orderId;
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_key;
    bool m_busy = false;
    kit::DashSelectField *m_reason = nullptr;
    kit::DashTextField *m_note = nullptr;
    kit::DashSwitchField *m_restore = nullptr;
    kit::DashButton *m_submit = nullptr;
    kit::DashButton *m_cancel = nullptr;
};

// Shows the dialog for one order; the result is the route of the dialog.
kit::DashOverlayRoute *showVoidDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::shared_ptr<VoidDraft> draft, const QString &orderId,
                                      const QString &orderLabel);

} // namespace velto::orders
