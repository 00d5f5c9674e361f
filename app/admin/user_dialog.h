// The user dialog: creates an account in the organisation or edits one, with the role the
// signed-in person may hand out and the credentials that role needs. The users page opens it
// from its address ("?edit="); the onboarding's team step opens it to add an account.
#pragma once

#include "api/client/users.h"

#include "platform/widgets/providers.h"
#include "kit/buttons.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::admin {

class UserDialog : public QWidget
{
public:
    UserDialog(platform::ProviderContainer &container, std::optional<api::UserPublic> user,
               kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~UserDialog() override;

    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] kit::DashButton *generatePinButton() const { return m_generate; }
    void submit();
    void generatePin();
    void finish(const std::exception_ptr &failure);
    void pinSuggested(const QString &pin, const std::exception_ptr &failure);

private:
    void apply();
    void applyRole();

    platform::ProviderContainer &m_container;
    std::optional<api::UserPublic> m_user;
    QPointer<kit::DashOverlayRoute> m_route;
    // A platform user creating an account picks its organisation.
    bool m_showOrg = false;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
    kit::DashButton *m_generate = nullptr;
    bool m_platform = false;
    std::optional<QString> m_orgId;
};

// Opens the dialog for the user to edit, or none for a new account; the route's result is true
// after a save.
kit::DashOverlayRoute *showUserDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::UserPublic> user);

} // namespace velto::admin
