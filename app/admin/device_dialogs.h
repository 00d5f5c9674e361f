// The devices page's two dialogs: the device editor (its code, label and whether it is retired)
// and the issue of an enrolment code, which shows the issued code in place of its form and issues
// no second one.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/devices.h"

#include <QPointer>

namespace velto::admin {

class DeviceDialog : public pages::FormDialog
{
public:
    DeviceDialog(platform::ProviderContainer &container, api::Device device,
                 kit::DashOverlayRoute *route, QPointer<QWidget> opener);
    void submit() { save(); }

protected:
    void follow() override;

private:
    api::Device m_device;
};

class IssueCodeDialog : public pages::FormDialog
{
public:
    IssueCodeDialog(platform::ProviderContainer &container, const QString &branchId,
                    kit::DashOverlayRoute *route, QPointer<QWidget> opener);
    void submit() { save(); }
    // The code the service issued, once it has.
    [[nodiscard]] const std::optional<api::ActivationCode> &issued() const { return *m_issued; }

protected:
    void finished(const QString &toast) override;

private:
    using Issued = std::shared_ptr<std::optional<api::ActivationCode>>;
    IssueCodeDialog(platform::ProviderContainer &container, const QString &branchId,
                    kit::DashOverlayRoute *route, QPointer<QWidget> opener, Issued issued);

    // Shared with the save, which fills it even when it ends after the dialog.
    Issued m_issued;
};

kit::DashOverlayRoute *showDeviceDialog(QWidget *context, platform::ProviderContainer &container,
                                        const api::Device &device);
kit::DashOverlayRoute *showIssueCodeDialog(QWidget *context, platform::ProviderContainer &container,
                                           const QString &branchId);

} // namespace velto::admin
