// The user dialog: creates an account in the organisation or edits one, with the role the
// signed-in person may hand out and the credentials that role needs. The users page opens it
// from its address ("?edit="); the onboarding's team step opens it to add an account.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/users.h"

#include <optional>

namespace velto::admin {

class UserDialog : public pages::FormDialog
{
public:
    UserDialog(platform::ProviderContainer &container, std::optional<api::UserPublic> user,
               kit::DashOverlayRoute *route);

    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    [[nodiscard]] kit::DashButton *generatePinButton() const;
    void submit() { save(); }
    void generatePin();

protected:
    void follow() override;
    bool prepare() override;

private:
    std::optional<api::UserPublic> m_user;
    // A platform user creating an account picks its organisation.
    bool m_showOrg = false;
    std::optional<QString> m_orgId;
};

// Opens the dialog for the user to edit, or none for a new account; the route's result is true
// after a save.
kit::DashOverlayRoute *showUserDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::UserPublic> user);

} // namespace velto::admin
