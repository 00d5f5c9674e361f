/*
 * Builds the form dialog that creates a role or renames one, and turns its body into the matching
 * request. The constructor gives the base a form, a host (how to save, how to word errors) and a
 * frame, then loads the role being renamed and runs follow(). From then on follow() takes in the
 * watched words and roles, while changed() keeps the roles on offer for copying in step with the
 * chosen kind. Whether a role was passed in decides between the two uses throughout.
 */
#include "admin/role_dialog.h"

#include "admin/data/admin_errors.h"
#include "admin/data/role_form.h"
#include "admin/data/roles_queries.h"

#include "pages/form_view.h"

#include "kit/select.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>

namespace velto::admin {

namespace {

// The arguments come by value because they must live in the coroutine's own frame across the wait.
QCoro::Task<pages::FormSaved> saveRole(std::shared_ptr<api::DashboardApi> api,
                                       std::optional<QString> roleId, boost::json::object body,
                                       RoleDialog::SavedFn onSaved)
{
    api::RoleView saved;
    if (roleId)
        saved = co_await api->authz().renameRole(*roleId,
                                                 state::requestOf<api::RenameRoleRequest>(body));
    else
        saved = co_await api->authz().createRole(state::requestOf<api::CreateRoleRequest>(body));
    // The page chooses the saved role once the dialog has closed.
    co_return pages::FormSaved{saved.toJson(), {}, [onSaved, saved] {
                                   // The closure holds copies of the callback and the saved role,
                                   // since it runs after this coroutine has ended. Calling an
                                   // empty std::function would throw, hence the test.
                                   if (onSaved)
                                       onSaved(saved);
                               }};
}

pages::FormHostSpec roleHost(platform::ProviderContainer &container,
                             const std::optional<api::RoleView> &role, RoleDialog::SavedFn onSaved)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("role-dialog");
    host.fieldPrefix = QStringLiteral("role");
    host.stale = stale::roles();
    platform::ProviderContainer *held = &container;
    // The words are read when a save fails, so they follow the language of that moment. The
    // container is held by pointer and must outlive the dialog.
    host.errorText = [held](const std::exception_ptr &failure) {
        return adminErrorText(failure, held->read(state::tProvider));
    };
    host.save = [id = role ? std::optional<QString>(role->id) : std::nullopt,
                 onSaved = std::move(onSaved)](std::shared_ptr<api::DashboardApi> api,
                                               boost::json::object body) {
        // The callback is copied, not moved: a save that was refused can be tried again and needs
        // it once more.
        return saveRole(std::move(api), id, std::move(body), onSaved);
    };
    return host;
}

pages::FormDialogSpec roleFrame(const state::Translator &t, bool renaming)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(renaming ? QStringLiteral("access.renameRole") : QStringLiteral("access.newRole"));
    frame.saveKey = QStringLiteral("role-submit");
    return frame;
}

} // namespace

// The base is built before m_role, so the role is still whole when the form, host and frame read
// it; it is moved from last.
RoleDialog::RoleDialog(platform::ProviderContainer &container, std::optional<api::RoleView> role,
                       SavedFn onSaved, kit::DashOverlayRoute *route)
    : FormDialog(container, route, roleForm(!role), roleHost(container, role, std::move(onSaved)),
                 roleFrame(container.read(state::tProvider), role.has_value()))
    , m_role(std::move(role))
{
    if (m_role)
        load(m_role->toJson());
    // Set before follow(), which filters the roles to copy by this kind.
    m_kind = draft().value(roleKeys::kind);
    RoleDialog::follow();
}

void RoleDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto roles = m_watcher.watch(accessRolesProvider);
    m_roles = roles.value() ? *roles.value() : QList<api::RoleView>();
    if (m_role) {
        // A reload refreshes names the user has not touched.
        for (const api::RoleView &listed : m_roles) {
            if (listed.id == m_role->id)
                refill(listed.toJson());
        }
        return;
    }
    std::vector<kit::DashOption> copies{
        kit::dashOption(QStringLiteral("none"), t(QStringLiteral("access.copyDefaults")))};
    for (const api::RoleView &listed : m_roles) {
        if (listed.kind == m_kind)
            copies.push_back(kit::dashOption(listed.id, roleName(listed, t.language())));
    }
    form()->setOptions(roleKeys::copy_from, std::move(copies));
}

void RoleDialog::changed(const QString &key)
{
    if (key != roleKeys::kind)
        return;
    const QString kind = draft().value(roleKeys::kind);
    if (kind == m_kind)
        return;
    m_kind = kind;
    // A role copied from must behave like the new role: another kind's goes back to the defaults.
    const QString copy = draft().value(roleKeys::copy_from);
    // m_roles still holds the roles behind the current options. If the copied role is of the old
    // kind, the field returns to "none" before follow() takes that role off the list.
    for (const api::RoleView &listed : m_roles) {
        if (listed.id == copy && listed.kind != kind)
            fill(roleKeys::copy_from, QStringLiteral("none"));
    }
    follow();
}

kit::DashOverlayRoute *showRoleDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::RoleView> role,
                                      RoleDialog::SavedFn onSaved)
{
    return pages::showFormDialog(context,
                                 [&container, role, onSaved](kit::DashOverlayRoute *route) {
                                     return new RoleDialog(container, role, onSaved, route);
                                 });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kRoleDialogOpens("role-dialog", "/access/roles", "roles-new");

} // namespace
