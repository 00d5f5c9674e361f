// The void order dialog, a declared form on the form host: a reason, a note (required for
// "other") and whether the order's stock goes back. The page's draft survives a cancelled dialog
// and is reset after a successful void.
#pragma once

#include "pages/form_dialog.h"

#include "platform/provider_container.h"
#include "state/forms/form_spec.h"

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

// The void's form: the reason (one of kVoidReasons), the note (trimmed, left out when blank,
// required for "other") and whether the stock goes back, starting from the page's draft.
[[nodiscard]] state::FormSpec voidForm(const VoidDraft &draft);

class VoidOrderDialog : public pages::FormDialog
{
public:
    VoidOrderDialog(platform::ProviderContainer &container, std::shared_ptr<VoidDraft> draft,
                    QString orderId, QString orderLabel, kit::DashOverlayRoute *route,
                    QPointer<QWidget> opener = {});

    [[nodiscard]] bool noteMissing() const;

    [[nodiscard]] kit::DashSelectField *reasonField() const;
    [[nodiscard]] kit::DashTextField *noteField() const;
    [[nodiscard]] kit::DashSwitchField *restoreField() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }

protected:
    void changed(const QString &key) override;

private:
    std::shared_ptr<VoidDraft> m_pageDraft;
};

// Shows the dialog for one order; the result is the route of the dialog.
kit::DashOverlayRoute *showVoidDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::shared_ptr<VoidDraft> draft, const QString &orderId,
                                      const QString &orderLabel);

} // namespace velto::orders
