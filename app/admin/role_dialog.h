// The role dialog: creates a role (two names, the kind it behaves like, the role it copies) or
// renames one. Names are checked at their fields; a refused save shows under its field or in a
// toast and keeps what was typed.
#pragma once

#include "api/client/authz.h"

#include "platform/widgets/providers.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::admin {

class RoleDialog : public QWidget
{
public:
    using SavedFn = std::function<void(const api::RoleView &)>;

    RoleDialog(platform::ProviderContainer &container, std::optional<api::RoleView> role,
               SavedFn onSaved, kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~RoleDialog() override;

    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    void submit();
    void finish(const std::exception_ptr &failure, const std::optional<api::RoleView> &saved);

private:
    void apply();
    void kindChosen();

    platform::ProviderContainer &m_container;
    std::optional<api::RoleView> m_role;
    SavedFn m_onSaved;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
    QList<api::RoleView> m_roles;
    QString m_kind;
};

// Opens the dialog for the role to rename, or none to create one.
kit::DashOverlayRoute *showRoleDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::RoleView> role,
                                      RoleDialog::SavedFn onSaved);

} // namespace velto::admin
