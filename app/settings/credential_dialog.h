// Issuing a partner credential for one branch: its label and branch on a declared form, and the
// username made from the label and a random suffix. The hand-off passphrase is drawn before
// anything is sent, so a credential is never issued that could not be handed off.
#pragma once

#include "api/client/integrations.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::settings {

// The issued credential with the passphrase drawn for its hand-off.
struct IssuedCredential
{
    api::CredentialWithSecret credential;
    QString passphrase;
};

class CredentialDialog : public QWidget
{
public:
    CredentialDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     std::function<void(IssuedCredential)> issued, QWidget *parent = nullptr);

    [[nodiscard]] QString username() const;
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] state::FormDraft &draft() { return *m_draft; }
    void regenerate();
    void submit();

private:
    void showUsername();
    void applyBranches();

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    std::function<void(IssuedCredential)> m_issued;
    std::unique_ptr<state::FormDraft> m_draft;
    pages::FormView *m_form = nullptr;
    QLabel *m_username = nullptr;
    QString m_suffix;
    platform::widgets::ProviderWatcher m_watcher;
};

kit::DashOverlayRoute *showCredentialDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            std::function<void(IssuedCredential)> issued);

} // namespace velto::settings
