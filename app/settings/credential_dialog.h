// Issuing a partner credential for one branch: its label and branch on a declared form, and the
// username made from the label and a random suffix. The hand-off passphrase is drawn before
// anything is sent, so a credential is never issued that could not be handed off.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/integrations.h"
#include "platform/provider_container.h"

#include <functional>

namespace velto::settings {

// The issued credential with the passphrase drawn for its hand-off.
struct IssuedCredential
{
    api::CredentialWithSecret credential;
    QString passphrase;
};

class CredentialDialog : public pages::FormDialog
{
public:
    CredentialDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     std::function<void(IssuedCredential)> issued);

    [[nodiscard]] QString username() const;
    void regenerate();
    // The label takes the focus when the dialog shows.
    void focusLabelOnShow();
    void submit() { save(); }

protected:
    void follow() override;
    void changed(const QString &key) override;
    bool prepare() override;
    std::optional<pages::FormSave> saving() override;

private:
    std::function<void(IssuedCredential)> m_issued;
    QString m_suffix;
    QString m_passphrase; // drawn for the save under way
};

kit::DashOverlayRoute *showCredentialDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            std::function<void(IssuedCredential)> issued);

} // namespace velto::settings
