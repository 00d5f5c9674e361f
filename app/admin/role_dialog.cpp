#include "admin/role_dialog.h"

#include "admin/data/admin_errors.h"
#include "admin/data/role_form.h"
#include "admin/data/roles_queries.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

QCoro::Task<> sendRole(QPointer<RoleDialog> dialog, platform::ProviderContainer *container,
                       std::optional<QString> roleId, boost::json::object body)
{
    std::optional<api::RoleView> saved;
    std::exception_ptr failure;
    try {
        if (roleId)
            saved = co_await renameRole(*container, *roleId,
                                        state::requestOf<api::RenameRoleRequest>(body));
        else
            saved = co_await createRole(*container, state::requestOf<api::CreateRoleRequest>(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog)
        dialog->finish(failure, saved);
}

} // namespace

RoleDialog::RoleDialog(platform::ProviderContainer &container, std::optional<api::RoleView> role,
                       SavedFn onSaved, kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_role(std::move(role))
    , m_onSaved(std::move(onSaved))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(roleForm(!m_role),
                                                 container.read(state::tProvider)))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("role-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_role)
        m_draft->load(m_role->toJson());
    else
        m_draft->loadNew();
    m_kind = m_draft->text(QStringLiteral("kind"));
    pages::DialogFrameSpec spec;
    spec.title = t(m_role ? QStringLiteral("access.renameRole") : QStringLiteral("access.newRole"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("role-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("role"));
    if (kit::DashTextField *english = m_form->textField(QStringLiteral("name_en")))
        english->input()->setTextDirection(Qt::LeftToRight);
    if (kit::DashTextField *arabic = m_form->textField(QStringLiteral("name_ar")))
        arabic->input()->setTextDirection(Qt::RightToLeft);
    m_form->setOnSubmit([this] { submit(); });
    m_form->setOnChanged([this](const QString &key) {
        if (key == QLatin1String("kind"))
            kindChosen();
        m_submit->setLoading(m_draft->submitting());
    });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    apply();
}

RoleDialog::~RoleDialog() = default;

void RoleDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto roles = m_watcher.watch(accessRolesProvider);
    m_roles = roles.value() ? *roles.value() : QList<api::RoleView>();
    if (m_role) {
        // A reload refreshes names the user has not touched.
        for (const api::RoleView &listed : m_roles) {
            if (listed.id == m_role->id)
                m_draft->load(listed.toJson());
        }
        return;
    }
    std::vector<kit::DashOption> copies{
        kit::dashOption(QStringLiteral("none"), t(QStringLiteral("access.copyDefaults")))};
    for (const api::RoleView &listed : m_roles) {
        if (listed.kind == m_kind)
            copies.push_back(kit::dashOption(listed.id, roleName(listed, t.language())));
    }
    m_form->setOptions(QStringLiteral("copy_from"), std::move(copies));
}

void RoleDialog::kindChosen()
{
    const QString kind = m_draft->text(QStringLiteral("kind"));
    if (kind == m_kind)
        return;
    m_kind = kind;
    // A role copied from must behave like the new role: another kind's goes back to the defaults.
    const QString copy = m_draft->text(QStringLiteral("copy_from"));
    for (const api::RoleView &listed : m_roles) {
        if (listed.id == copy && listed.kind != kind)
            m_draft->assign(QStringLiteral("copy_from"), QStringLiteral("none"));
    }
    apply();
}

void RoleDialog::submit()
{
    if (!m_form->submit())
        return;
    m_submit->setLoading(true);
    sendRole(QPointer<RoleDialog>(this), &m_container,
             m_role ? std::optional<QString>(m_role->id) : std::nullopt, m_draft->body());
}

void RoleDialog::finish(const std::exception_ptr &failure,
                        const std::optional<api::RoleView> &saved)
{
    m_submit->setLoading(false);
    if (failure) {
        if (!m_draft->submitFailed(failure))
            kit::DashToast::error(this, orgErrorWords(failure, m_container.read(state::tProvider)));
        return;
    }
    m_draft->submitSucceeded();
    const SavedFn onSaved = m_onSaved;
    if (m_route)
        m_route->pop();
    if (onSaved && saved)
        onSaved(*saved);
}

kit::DashOverlayRoute *showRoleDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::RoleView> role,
                                      RoleDialog::SavedFn onSaved)
{
    return kit::showDashDialog(context, [&container, role, onSaved](kit::DashOverlayRoute *route) {
        return new RoleDialog(container, role, onSaved, route);
    });
}

} // namespace velto::admin
