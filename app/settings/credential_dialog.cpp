#include "settings/credential_dialog.h"

#include "settings/data/integrations.h"
#include "settings/handoff/credentials.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

QString newSuffix(const handoff::SecureRandomFill &random)
{
    try {
        return handoff::randomUsernameSuffix(random);
    } catch (const handoff::InsecureRandomError &) {
        return {};
    }
}

QCoro::Task<> runIssue(QPointer<CredentialDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                       platform::ProviderContainer *container, api::CreateCredentialRequest request,
                       QString passphrase, std::function<void(IssuedCredential)> issued)
{
    const state::Translator t = container->read(state::tProvider);
    const auto random = container->read(handoff::secureRandomProvider);
    const QString name = request.name;
    // Named, not a temporary of the awaited call: GCC 12 destroys such a temporary twice.
    std::function<QString()> retry
        = [random, name] { return handoff::buildUsername(name, newSuffix(random)); };
    api::CredentialWithSecret credential;
    try {
        credential = co_await issueCredential(*container, std::move(request), std::move(retry));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (dialog)
            (void)dialog->form()->failed(failure);
        co_return;
    }
    if (dialog)
        dialog->draft().submitSucceeded();
    issued(IssuedCredential{std::move(credential), std::move(passphrase)});
    if (route)
        route->pop();
}

} // namespace

CredentialDialog::CredentialDialog(platform::ProviderContainer &container,
                                   kit::DashOverlayRoute *route,
                                   std::function<void(IssuedCredential)> issued, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_issued(std::move(issued))
    , m_watcher(this, container, [this] { applyBranches(); })
{
    setObjectName(QStringLiteral("credential-dialog"));
    const state::Translator t = container.read(state::tProvider);
    setLayoutDirection(t.textDirection());
    m_suffix = newSuffix(container.read(handoff::secureRandomProvider));
    m_draft = std::make_unique<state::FormDraft>(credentialForm(), t);
    m_draft->loadNew();

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("settings.integrations.newTitle"));
    spec.description = t(QStringLiteral("settings.integrations.newHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("settings.integrations.issue"));
    spec.submitKey = QStringLiteral("credential-issue");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("integrations"));
    m_form->setPlaceholder(QStringLiteral("name"),
                           t(QStringLiteral("settings.integrations.labelPlaceholder")));
    m_form->setDescription(QStringLiteral("name"),
                           t(QStringLiteral("settings.integrations.labelHint")));
    m_form->setDescription(QStringLiteral("branch_id"),
                           t(QStringLiteral("settings.integrations.branchHint")));
    m_form->setOnChanged([this](const QString &) { showUsername(); });
    m_form->setOnSubmit([this] { submit(); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);

    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    frame.column->addWidget(kit::styledLabel(t(QStringLiteral("settings.integrations.username")),
                                             design::DashType::bodyMedium(), c.text, this));
    auto *row = new QHBoxLayout;
    m_username = kit::styledLabel({}, design::DashType::mono(), c.text, this);
    m_username->setObjectName(QStringLiteral("credential-username"));
    m_username->setTextFormat(Qt::PlainText);
    m_username->setLayoutDirection(Qt::LeftToRight);
    m_username->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_username, 1);
    auto *again = new kit::DashIconButton(
        QStringLiteral("refresh-cw"), t(QStringLiteral("settings.integrations.regenerate")), this);
    again->setObjectName(QStringLiteral("credential-regenerate"));
    again->setVariant(kit::DashButtonVariant::Outline);
    again->setAction([this] { regenerate(); });
    row->addWidget(again);
    frame.column->addLayout(row);
    frame.column->addWidget(
        kit::styledLabel(t(QStringLiteral("settings.integrations.usernameHint")),
                         design::DashType::small(), c.textMuted, this));
    showUsername();
    applyBranches();
}

QString CredentialDialog::username() const
{
    return handoff::buildUsername(m_draft->text(QStringLiteral("name")), m_suffix);
}

void CredentialDialog::regenerate()
{
    m_suffix = newSuffix(m_container.read(handoff::secureRandomProvider));
    showUsername();
}

void CredentialDialog::showUsername()
{
    m_username->setText(username());
}

void CredentialDialog::applyBranches()
{
    const auto branches = m_watcher.watch(state::branchesProvider);
    std::vector<kit::DashOption> options;
    if (const state::BranchList *list = branches.value(); list && *list) {
        for (const api::Branch &branch : **list) {
            if (branch.isActive && !(branch.kind == std::string_view("warehouse")))
                options.push_back(kit::dashOption(branch.id, branch.name));
        }
    }
    if (m_form)
        m_form->setOptions(QStringLiteral("branch_id"), std::move(options));
}

void CredentialDialog::submit()
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_draft->submitting())
        return;
    QString passphrase;
    try {
        passphrase = handoff::generatePassphrase(m_container.read(handoff::secureRandomProvider));
    } catch (const handoff::InsecureRandomError &) {
        kit::DashToast::error(this,
                              t(QStringLiteral("settings.integrations.handoff.noSecureRandom")));
        return;
    }
    if (!m_form->submit())
        return;
    api::CreateCredentialRequest request;
    request.name = m_draft->text(QStringLiteral("name")).trimmed();
    request.branchId = m_draft->value(QStringLiteral("branch_id")).toString();
    request.username = username();
    (void)runIssue(this, m_route, &m_container, std::move(request), std::move(passphrase),
                   m_issued);
}

kit::DashOverlayRoute *showCredentialDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            std::function<void(IssuedCredential)> issued)
{
    return kit::showDashDialog(
        context,
        [&container, issued = std::move(issued)](kit::DashOverlayRoute *route) {
            return new CredentialDialog(container, route, issued);
        },
        true, 480);
}

} // namespace velto::settings
