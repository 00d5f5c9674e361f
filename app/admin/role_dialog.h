// The role dialog: creates a role (two names, the kind it behaves like, the role it copies) or
// renames one. Names are checked at their fields; a refused save shows under its field or in a
// toast and keeps what was typed.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/authz.h"

#include <functional>
#include <optional>

namespace velto::admin {

class RoleDialog : public pages::FormDialog
{
public:
    using SavedFn = std::function<void(const api::RoleView &)>;

    RoleDialog(platform::ProviderContainer &container, std::optional<api::RoleView> role,
               SavedFn onSaved, kit::DashOverlayRoute *route);

    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    void submit() { save(); }

protected:
    void follow() override;
    void changed(const QString &key) override;

private:
    std::optional<api::RoleView> m_role;
    QList<api::RoleView> m_roles;
    QString m_kind;
};

// Opens the dialog for the role to rename, or none to create one.
kit::DashOverlayRoute *showRoleDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::RoleView> role,
                                      RoleDialog::SavedFn onSaved);

} // namespace velto::admin
