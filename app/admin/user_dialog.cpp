#include "admin/user_dialog.h"

#include "admin/data/admin_errors.h"
#include "admin/data/user_form.h"
#include "admin/data/users_queries.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

bool isPlatformSession(platform::ProviderContainer &container)
{
    const state::SessionValue session = container.read(state::currentSessionProvider);
    return session && session->isPlatform();
}

QCoro::Task<> sendUser(QPointer<UserDialog> dialog, platform::ProviderContainer *container,
                       std::optional<QString> userId, boost::json::object body)
{
    std::exception_ptr failure;
    try {
        if (userId)
            co_await updateUser(*container, *userId,
                                state::requestOf<api::UpdateUserRequest>(body));
        else
            co_await createUser(*container, state::requestOf<api::CreateUserRequest>(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog)
        dialog->finish(failure);
}

QCoro::Task<> askPin(QPointer<UserDialog> dialog, platform::ProviderContainer *container)
{
    QString pin;
    std::exception_ptr failure;
    try {
        pin = co_await suggestPin(*container);
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog)
        dialog->pinSuggested(pin, failure);
}

} // namespace

UserDialog::UserDialog(platform::ProviderContainer &container,
                       std::optional<api::UserPublic> user, kit::DashOverlayRoute *route,
                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_user(std::move(user))
    , m_route(route)
    , m_showOrg(!m_user && isPlatformSession(container))
    , m_draft(std::make_unique<state::FormDraft>(userForm(!m_user, m_showOrg),
                                                 container.read(state::tProvider)))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("user-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_user)
        m_draft->load(m_user->toJson());
    else
        m_draft->loadNew();
    m_orgId = m_user && m_user->orgId ? m_user->orgId : container.read(state::orgIdProvider);
    if (m_showOrg && m_orgId)
        m_draft->assign(QStringLiteral("org_id"), *m_orgId);
    pages::DialogFrameSpec spec;
    spec.title = t(m_user ? QStringLiteral("users.editTitle") : QStringLiteral("users.newTitle"));
    spec.description = t(QStringLiteral("users.subtitle"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel
        = t(m_user ? QStringLiteral("common.saveChanges") : QStringLiteral("common.create"));
    spec.submitKey = QStringLiteral("user-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("user"));
    m_form->placeSideBySide(
        {QStringLiteral("role"), m_showOrg ? QStringLiteral("org_id") : QStringLiteral("phone")},
        600);
    m_form->placeSideBySide({QStringLiteral("email"), QStringLiteral("password")}, 600);
    for (const char *key : {"phone", "pin", "email"}) {
        if (kit::DashTextField *field = m_form->textField(QString::fromLatin1(key)))
            field->input()->setTextDirection(Qt::LeftToRight);
    }
    if (kit::DashTextField *password = m_form->textField(QStringLiteral("password"))) {
        password->input()->setObscure(true);
        if (m_user)
            password->setPlaceholder(t(QStringLiteral("users.leaveBlank")));
    }
    if (kit::DashTextField *pin = m_form->textField(QStringLiteral("pin"))) {
        pin->input()->setMono(true);
        if (m_user)
            pin->setPlaceholder(QStringLiteral("••••••"));
        m_generate = new kit::DashButton(t(QStringLiteral("users.generatePin")));
        m_generate->setObjectName(QStringLiteral("user-generate-pin"));
        m_generate->setButtonSize(kit::DashButtonSize::Compact);
        m_generate->setAction([this] { generatePin(); });
        pin->input()->setTrailing(m_generate);
    }
    if (m_user)
        m_form->setDescription(QStringLiteral("is_active"), t(QStringLiteral("users.activeHint")));
    m_form->setOnSubmit([this] { submit(); });
    m_form->setOnChanged([this](const QString &key) {
        if (key == QLatin1String("role") || key.isEmpty())
            applyRole();
        m_submit->setLoading(m_draft->submitting());
    });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    apply();
}

UserDialog::~UserDialog() = default;

void UserDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    m_platform = session && session->isPlatform();
    QStringList roles = roleOptionsFor(
        m_platform ? std::optional<QString>(QStringLiteral("super_admin"))
                   : (session ? std::optional<QString>(session->user.role) : std::nullopt));
    // The service refuses a change of one's own role and deactivating oneself: both show what
    // they hold and stay as they are.
    const bool self = m_user && session && session->user.id == m_user->id;
    if (self && !roles.contains(m_user->role.value()))
        roles.prepend(m_user->role.value());
    std::vector<kit::DashOption> options;
    for (const QString &role : roles)
        options.push_back(kit::dashOption(role, roleLabel(role, t)));
    m_form->setOptions(QStringLiteral("role"), std::move(options));
    m_form->setFieldEnabled(QStringLiteral("role"), !self);
    m_form->setFieldEnabled(QStringLiteral("is_active"), !self);
    if (m_showOrg) {
        std::vector<kit::DashOption> orgs;
        if (const auto *list = m_watcher.watch(orgsListProvider).value()) {
            for (const api::Org &org : *list)
                orgs.push_back(kit::dashOption(org.id, org.name));
        }
        m_form->setOptions(QStringLiteral("org_id"), std::move(orgs));
    }
    applyRole();
}

void UserDialog::applyRole()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool till = isTillRole(m_draft->text(QStringLiteral("role")));
    const auto label = [this](const char *key, const QString &text) {
        if (kit::DashTextField *field = m_form->textField(QString::fromLatin1(key)))
            field->setLabel(text);
    };
    label("pin", t(till ? QStringLiteral("users.pin6") : QStringLiteral("users.pinOptional")));
    label("email", t(till ? QStringLiteral("users.emailOptional") : QStringLiteral("auth.email")));
    label("password",
          t(till ? QStringLiteral("users.passwordOptional") : QStringLiteral("auth.password")));
    m_form->setDescription(QStringLiteral("password"),
                           t(till ? QStringLiteral("users.posCredHint2")
                                  : QStringLiteral("users.dashCredHint2")));
}

void UserDialog::submit()
{
    std::optional<QString> org = m_orgId ? m_orgId : m_container.read(state::orgIdProvider);
    if (m_showOrg && !m_draft->text(QStringLiteral("org_id")).isEmpty())
        org = m_draft->text(QStringLiteral("org_id"));
    // Without an organisation there is nowhere to create the account.
    if (!m_user && !org)
        return;
    if (!m_form->submit())
        return;
    boost::json::object body = m_draft->body();
    if (!m_user)
        body["org_id"] = org->toStdString();
    m_submit->setLoading(true);
    sendUser(QPointer<UserDialog>(this), &m_container,
             m_user ? std::optional<QString>(m_user->id) : std::nullopt, std::move(body));
}

void UserDialog::finish(const std::exception_ptr &failure)
{
    m_submit->setLoading(false);
    const state::Translator t = m_container.read(state::tProvider);
    if (failure) {
        if (!m_draft->submitFailed(failure))
            kit::DashToast::error(this, orgErrorWords(failure, t));
        return;
    }
    m_draft->submitSucceeded();
    kit::DashToast::success(this, t(m_user ? QStringLiteral("users.updatedToast")
                                           : QStringLiteral("users.createdToast")));
    if (m_route)
        m_route->pop(true);
}

void UserDialog::generatePin()
{
    if (m_generate->loading())
        return;
    m_generate->setLoading(true);
    askPin(QPointer<UserDialog>(this), &m_container);
}

void UserDialog::pinSuggested(const QString &pin, const std::exception_ptr &failure)
{
    m_generate->setLoading(false);
    if (failure) {
        kit::DashToast::error(this,
                              orgErrorWords(failure, m_container.read(state::tProvider)));
        return;
    }
    m_draft->setValue(QStringLiteral("pin"), pin);
}

kit::DashOverlayRoute *showUserDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::optional<api::UserPublic> user)
{
    return kit::showDashDialog(context, [&container, user](kit::DashOverlayRoute *route) {
        return new UserDialog(container, user, route);
    });
}

} // namespace velto::admin
