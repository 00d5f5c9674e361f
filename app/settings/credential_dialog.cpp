#include "settings/credential_dialog.h"

#include "pages/declared_dialogs.h"
#include "settings/data/integrations.h"
#include "settings/handoff/credentials.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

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

// A taken username is tried once more under a new suffix: another body, under a key of its own.
// `retryUsername` draws the new suffix and answers the username made of the label and it.
QCoro::Task<pages::FormSaved> issueFromBody(platform::ProviderContainer *container,
                                            std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body, QString passphrase,
                                            std::function<void(IssuedCredential)> issued,
                                            std::function<QString(QString)> retryUsername)
{
    api::CreateCredentialRequest request = state::requestOf<api::CreateCredentialRequest>(body);
    const QString name = request.name;
    // Named, not a temporary of the awaited call: GCC 12 destroys such a temporary twice.
    std::function<QString()> retry = [retryUsername, name] { return retryUsername(name); };
    api::CredentialWithSecret credential = co_await issueCredential(
        *container, std::move(api), std::move(request), std::move(retry));
    co_return pages::FormSaved{
        std::nullopt, {}, [issued, credential = std::move(credential), passphrase]() mutable {
            issued(IssuedCredential{std::move(credential), std::move(passphrase)});
        }};
}

pages::FormHostSpec credentialHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("credential-dialog");
    host.fieldPrefix = QStringLiteral("integrations");
    return host;
}

pages::FormDialogSpec credentialFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("settings.integrations.newTitle"));
    frame.description = t(QStringLiteral("settings.integrations.newHint"));
    frame.saveLabel = t(QStringLiteral("settings.integrations.issue"));
    frame.saveKey = QStringLiteral("credential-issue");
    return frame;
}

} // namespace

CredentialDialog::CredentialDialog(platform::ProviderContainer &container,
                                   kit::DashOverlayRoute *route,
                                   std::function<void(IssuedCredential)> issued)
    : FormDialog(container, route, credentialForm(), credentialHost(),
                 credentialFrame(container.read(state::tProvider)))
    , m_issued(std::move(issued))
    , m_suffix(newSuffix(container.read(handoff::secureRandomProvider)))
{
    const state::Translator t = container.read(state::tProvider);
    setLayoutDirection(t.textDirection());
    // The username is shown as it will be sent, with a way to draw another suffix, in a field's
    // frame like the others: its label, its help and a refusal (taken twice over) under it.
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *field = new kit::DashFormField;
    field->setObjectName(QStringLiteral("credential-username-field"));
    field->setLabel(t(QStringLiteral("settings.integrations.username")));
    field->setDescription(t(QStringLiteral("settings.integrations.usernameHint")));
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Read-only: the text stands in a field's frame, monospace at the small size.
    auto *frame = new kit::DashFieldShell(box);
    frame->setObjectName(QStringLiteral("credential-username-frame"));
    QLabel *shown = kit::styledLabel(
        {}, design::DashType::mono().withSize(design::DashType::small().size), c.text, frame);
    shown->setObjectName(QStringLiteral("credential-username"));
    shown->setTextFormat(Qt::PlainText);
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frame->setContent(shown);
    row->addWidget(frame, 1);
    auto *again = new kit::DashIconButton(
        QStringLiteral("refresh-cw"), t(QStringLiteral("settings.integrations.regenerate")), box);
    again->setObjectName(QStringLiteral("credential-regenerate"));
    again->setVariant(kit::DashButtonVariant::Outline);
    again->setAction([this] { regenerate(); });
    row->addWidget(again);
    field->setInput(box, [frame](bool invalid) { frame->setInvalid(invalid); });
    QPointer<QLabel> label(shown);
    QPointer<kit::DashFormField> framed(field);
    pages::FormEditor editor;
    editor.widget = field;
    editor.show = [label](const QVariant &value) {
        if (label)
            label->setText(value.toString());
    };
    editor.showError = [framed](const std::optional<QString> &error) {
        if (framed)
            framed->setErrorText(error);
    };
    form()->setEditor(integrationKeys::username, std::move(editor));
    changed(QStringLiteral("name"));
    CredentialDialog::follow();
}

void CredentialDialog::focusLabelOnShow()
{
    if (kit::DashTextField *label = form()->textField(QStringLiteral("name")))
        label->input()->setAutofocus(true);
}

QString CredentialDialog::username() const
{
    return handoff::buildUsername(draft().value(integrationKeys::name), m_suffix);
}

void CredentialDialog::regenerate()
{
    m_suffix = newSuffix(m_container.read(handoff::secureRandomProvider));
    fill(integrationKeys::username, username());
}

void CredentialDialog::changed(const QString &key)
{
    if (key != integrationKeys::username)
        fill(integrationKeys::username, username());
}

void CredentialDialog::follow()
{
    const auto branches = m_watcher.watch(state::branchesProvider);
    std::vector<kit::DashOption> options;
    if (const state::BranchList *list = branches.value(); list && *list) {
        for (const api::Branch &branch : **list) {
            if (branch.isActive && !(branch.kind == std::string_view("warehouse")))
                options.push_back(kit::dashOption(branch.id, branch.name));
        }
    }
    form()->setOptions(integrationKeys::branch_id, std::move(options));
}

// The hand-off passphrase is drawn before anything is sent: a credential is never issued that
// could not be handed off.
bool CredentialDialog::prepare()
{
    try {
        m_passphrase = handoff::generatePassphrase(m_container.read(handoff::secureRandomProvider));
    } catch (const handoff::InsecureRandomError &) {
        kit::DashToast::error(this, m_container.read(state::tProvider)(QStringLiteral(
                                        "settings.integrations.handoff.noSecureRandom")));
        return false;
    }
    return true;
}

std::optional<pages::FormSave> CredentialDialog::saving()
{
    // A taken username is tried under a new suffix, which the dialog then shows as it was sent.
    std::function<QString(QString)> retry
        = [self = QPointer(this),
           random = m_container.read(handoff::secureRandomProvider)](const QString &name) {
              // Without a source the retry fails rather than send a username with no suffix.
              const QString suffix = handoff::randomUsernameSuffix(random);
              if (self) {
                  self->m_suffix = suffix;
                  self->fill(integrationKeys::username, self->username());
              }
              return handoff::buildUsername(name, suffix);
          };
    return pages::FormSave([container = &m_container, passphrase = m_passphrase, issued = m_issued,
                            retry = std::move(retry)](std::shared_ptr<api::DashboardApi> api,
                                                      boost::json::object body) {
        return issueFromBody(container, std::move(api), std::move(body), passphrase, issued, retry);
    });
}

kit::DashOverlayRoute *showCredentialDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            std::function<void(IssuedCredential)> issued)
{
    return pages::showFormDialog(
        context,
        [&container, issued = std::move(issued), context](kit::DashOverlayRoute *route) {
            auto *dialog = new CredentialDialog(container, route, issued);
            // A phone keeps its keyboard down until the label is tapped.
            if (!kit::DashBreakpoints::isPhone(context))
                dialog->focusLabelOnShow();
            return dialog;
        },
        480);
}

} // namespace velto::settings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCredentialOpens("credential-dialog", "/settings/integrations",
                                                    "integrations-issue", "platform-org");

} // namespace
