/*
 * Creates an account, or edits one, through a form dialog. The constructor hands the base dialog a
 * form, a host that saves and words the errors, and a frame of titles; whether a user was passed
 * in decides between editing and creating. follow() fills in what depends on the session and the
 * language, and prepare() tells whether there is an organisation to create into. saveUser() sends
 * the form's body and turns the answer into a toast. The container is held by reference or
 * pointer, so it must outlive the dialog.
 */
#include "admin/user_dialog.h"

#include "admin/admin_form_host.h"
#include "admin/data/admin_errors.h"
#include "admin/data/roles_queries.h"
#include "admin/data/user_form.h"
#include "admin/data/users_queries.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/select.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>

namespace velto::admin {

namespace {

// The parameters are taken by value because the coroutine suspends at co_await, and a reference
// could dangle by the time it resumes. With an id the body goes out as an update, without one as a
// create, whose answer wraps the account in a user field.
QCoro::Task<pages::FormSaved> saveUser(std::shared_ptr<api::DashboardApi> api,
                                       std::optional<QString> userId, boost::json::object body,
                                       state::Translator t)
{
    api::UserPublic saved;
    if (userId)
        saved = co_await api->users().updateUser(*userId,
                                                 state::requestOf<api::UpdateUserRequest>(body));
    else
        saved = (co_await api->users().createUser(state::requestOf<api::CreateUserRequest>(body)))
                    .user;
    // Named by the answer: a patch holds only the fields changed, maybe not the name.
    pages::FormSaved done;
    state::TranslateOptions named;
    named.args["name"] = saved.name.toStdString();
    done.toast
        = t(userId ? QStringLiteral("users.updatedToast") : QStringLiteral("users.createdToast"),
            named);
    co_return done;
}

// The organisation a new account goes to: the record's own when editing, else the scope's.
std::optional<QString> accountOrgOf(platform::ProviderContainer &container,
                                    const std::optional<api::UserPublic> &user)
{
    // An edited user who has no organisation falls through to the scope's as well, and the result
    // is empty when the scope has none.
    return user && user->orgId ? user->orgId : container.read(state::orgIdProvider);
}

// The branch a branch manager's new account joins: the one the scope shows, else the manager's
// own. The service shows a branch manager only the people of their branches, so an account made
// in none was created out of their sight.
std::optional<QString> accountBranchOf(platform::ProviderContainer &container,
                                       const std::optional<api::UserPublic> &user)
{
    const state::SessionValue session = container.read(state::currentSessionProvider);
    if (user || !session || session->user.role != QLatin1String("branch_manager"))
        return std::nullopt;
    // With the scope on branch B, a manager whose own branch is A creates the account in B; with
    // no branch in the scope it goes to A.
    if (auto branch = container.read(state::currentScopeProvider).branchId)
        return branch;
    return session->user.branchId;
}

pages::FormHostSpec userHost(platform::ProviderContainer &container,
                             const std::optional<api::UserPublic> &user)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("user-dialog");
    host.fieldPrefix = QStringLiteral("user");
    host.stale = userWriteStale();
    platform::ProviderContainer *held = &container;
    // The translator is read when a failure is worded, so the text follows the language of that
    // moment, while the save toast keeps the translator passed in below.
    host.errorText = [held](const std::exception_ptr &failure) {
        return adminErrorText(failure, held->read(state::tProvider));
    };
    // The id is copied because user is a reference that may be gone when the save runs; an empty
    // id makes saveUser() create.
    host.save = [id = user ? std::optional<QString>(user->id) : std::nullopt,
                 t](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveUser(std::move(api), id, std::move(body), t);
    };
    return host;
}

pages::FormDialogSpec userFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("users.editTitle") : QStringLiteral("users.newTitle"));
    frame.description = t(QStringLiteral("users.subtitle"));
    frame.saveLabel
        = t(editing ? QStringLiteral("common.saveChanges") : QStringLiteral("common.create"));
    frame.saveKey = QStringLiteral("user-submit");
    return frame;
}

} // namespace

// The base is built first and reads the parameter, which is moved into m_user only afterwards. The
// two members after it read m_user, so they rely on m_user being declared before them in the
// class.
UserDialog::UserDialog(platform::ProviderContainer &container, std::optional<api::UserPublic> user,
                       kit::DashOverlayRoute *route)
    : FormDialog(container, route,
                 userForm(!user, !user && signedInAsPlatform(container),
                          accountOrgOf(container, user), accountBranchOf(container, user)),
                 userHost(container, user),
                 userFrame(container.read(state::tProvider), user.has_value()))
    , m_user(std::move(user))
    , m_showOrg(!m_user && signedInAsPlatform(container))
    , m_orgId(accountOrgOf(container, m_user))
{
    if (m_user)
        load(m_user->toJson());
    if (m_showOrg && m_orgId)
        fill(userKeys::org_id, *m_orgId);
    form()->setOnAction(QStringLiteral("generate-pin"), [this] { generatePin(); });
    // The first run, made here so that the role select has its options from the start. It is named
    // with its class because a virtual call inside a constructor stops at this class anyway.
    UserDialog::follow();
}

kit::DashButton *UserDialog::generatePinButton() const
{
    return form()->actionButton(QStringLiteral("generate-pin"));
}

void UserDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    const bool platform = session && session->isPlatform();
    QStringList roles = roleOptionsFor(
        platform ? std::optional<QString>(QStringLiteral("super_admin"))
                 : (session ? std::optional<QString>(session->user.role) : std::nullopt));
    // The service refuses a change of one's own role and deactivating oneself: both show what
    // they hold and stay as they are.
    const bool self = m_user && session && session->user.id == m_user->id;
    // A role the person may not hand out is missing from the options, so their own is put in
    // front; the disabled select can then still show what they hold.
    if (self && !roles.contains(m_user->role.value()))
        roles.prepend(m_user->role.value());
    std::vector<kit::DashOption> options;
    for (const QString &role : roles)
        options.push_back(kit::dashOption(role, roleLabel(role, t)));
    form()->setOptions(userKeys::role, std::move(options));
    form()->setFieldEnabled(userKeys::role, !self);
    form()->setFieldEnabled(userKeys::is_active, !self);
    if (m_showOrg) {
        std::vector<kit::DashOption> orgs;
        // The list is null until it has a value, and the select gets no organisations until then.
        if (const auto *list = m_watcher.watch(orgsListProvider).value()) {
            for (const api::Org &org : *list)
                orgs.push_back(kit::dashOption(org.id, org.name));
        }
        form()->setOptions(userKeys::org_id, std::move(orgs));
    }
}

// Without an organisation there is nowhere to create the account.
bool UserDialog::prepare()
{
    return m_user || m_orgId || (m_showOrg && !draft().value(userKeys::org_id).isEmpty());
}

void UserDialog::generatePin()
{
    // The read captures the container and not this dialog, so suggestPin() needs nothing of the
    // dialog's own.
    platform::ProviderContainer *container = &m_container;
    fillFromRead(userKeys::pin.name(), [container] { return suggestPin(*container); });
}

kit::DashOverlayRoute *showUserDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::UserPublic> user)
{
    return pages::showFormDialog(context, [&container, user](kit::DashOverlayRoute *route) {
        return new UserDialog(container, user, route);
    });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kUserDialogOpens("user-dialog", "/access/users", "users-new");

} // namespace
