/*
 * Shows an organisation's integration credentials and starts issuing, rotating and revoking them.
 * update() runs again when a watched provider changes: it folds access, organisation and language
 * into a shape, rebuilds the content when that shape differs, and then fills counts and rows from
 * the credentials read. Issuing and rotating both end in handOff(), which opens the dialog with
 * the archive. Rotating and revoking run as coroutines that may outlive the page, so they hold it
 * through a QPointer and look at it again after each wait.
 */
#include "settings/integrations_page.h"

#include "settings/credential_dialog.h"
#include "settings/handoff/credentials.h"
#include "settings/handoff_dialog.h"
#include "settings/setup_refusal.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

// The credential is taken by value and lives in the coroutine, so the row it came from may be
// replaced meanwhile.
QCoro::Task<> runRevoke(QPointer<IntegrationsPage> page, platform::ProviderContainer *container,
                        api::CredentialSummary credential)
{
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = credential.name.toStdString();
    const auto answer = co_await kit::dashRouteResult(
        kit::showDashConfirm(page, t(QStringLiteral("settings.integrations.revokeTitle")),
                             t(QStringLiteral("settings.integrations.revokeHint"), named),
                             t(QStringLiteral("settings.integrations.revoke")), {}, true));
    // Closing the question without an answer counts as a no, and a page that is gone stops the
    // request.
    if (!page || !answer || !answer->toBool())
        co_return;
    // Once sent, the request is no longer tied to the page; if the page goes, just the toast is
    // left out.
    try {
        co_await revokeCredential(*container, credential.id);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("settings.integrations.revoked")));
}

QCoro::Task<> runRotate(QPointer<IntegrationsPage> page, platform::ProviderContainer *container,
                        api::CredentialSummary credential)
{
    const state::Translator t = container->read(state::tProvider);
    // The passphrase first: a rotated password that cannot be handed off would be lost.
    QString passphrase;
    try {
        passphrase = handoff::generatePassphrase(container->read(handoff::secureRandomProvider));
    } catch (const handoff::InsecureRandomError &) {
        if (page)
            kit::DashToast::error(
                page, t(QStringLiteral("settings.integrations.handoff.noSecureRandom")));
        co_return;
    }
    state::TranslateOptions named;
    named.args["name"] = credential.name.toStdString();
    const auto answer = co_await kit::dashRouteResult(
        kit::showDashConfirm(page, t(QStringLiteral("settings.integrations.rotateTitle")),
                             t(QStringLiteral("settings.integrations.rotateHint"), named),
                             t(QStringLiteral("settings.integrations.rotate")), {}, true));
    // Up to here nothing was changed on the credential; a refusal just drops the drawn passphrase.
    if (!page || !answer || !answer->toBool())
        co_return;
    api::CredentialWithSecret rotated;
    try {
        rotated = co_await rotateCredential(*container, credential.id);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        page->handOff(std::move(rotated), handoff::HandoffMode::Rotated, passphrase);
}

} // namespace

IntegrationsPage::IntegrationsPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("integrations-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the page: the credentials' counts and rows kept from an earlier answer once read
    // again in vain.
    platform::ProviderContainer &container = m_watcher.container();
    m_outer->addWidget(
        new pages::ReadMarkLine(container, [&container]() -> std::vector<pages::ShownRead> {
            if (const std::optional<QString> org = container.read(state::orgIdProvider))
                return {integrationCredentialsProvider(*org)};
            return {};
        }));
    // Both callbacks look at the members when called, not now. The flag for "new" is true only
    // with m_manage set, and update() calls sync() once the list has been taken over.
    m_edit = pages::editDialogPanel(
        this, m_navigator,
        [this](const QString &value) {
            return pages::listedRecordOf(value, m_listed,
                                         m_manage && value == QLatin1String("new"));
        },
        [this](const QString &) { return openIssue(); });
    // Comes last, because update() uses both m_outer and m_edit.
    update();
}

IntegrationsPage::~IntegrationsPage() = default;

kit::DashOverlayRoute *IntegrationsPage::openIssue()
{
    // The answer may come after the page is gone, hence the weak pointer. The passphrase travels
    // with the credential, since the archive is built under it.
    QPointer<IntegrationsPage> self(this);
    return showCredentialDialog(this, m_watcher.container(), [self](IssuedCredential issued) {
        if (self)
            self->handOff(std::move(issued.credential), handoff::HandoffMode::Created,
                          std::move(issued.passphrase));
    });
}

void IntegrationsPage::handOff(api::CredentialWithSecret credential, handoff::HandoffMode mode,
                               QString passphrase)
{
    (void)showHandoffDialog(this, m_watcher.container(), std::move(credential), mode,
                            std::move(passphrase));
}

// The coroutine takes a copy of the credential: the reference may point into m_rows, which
// update() can refill while the question is open.
void IntegrationsPage::rotate(const api::CredentialSummary &credential)
{
    platform::runDetached(runRotate(this, &m_watcher.container(), credential),
                          "rotate the credential");
}

void IntegrationsPage::revoke(const api::CredentialSummary &credential)
{
    platform::runDetached(runRevoke(this, &m_watcher.container(), credential),
                          "revoke the credential");
}

void IntegrationsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    setLayoutDirection(t.textDirection());
    // Names what the widgets depend on. With organisation o1, platform rights and language en it
    // becomes "list:o1+en"; a new answer for the credentials does not change it, so the widgets
    // stay and just their values are renewed.
    QString shape;
    // Rights come before the organisation: until they are loaded, nobody is told that access is
    // restricted.
    if (!authz.loaded())
        shape = QStringLiteral("waiting");
    else if (!authz.can(QStringLiteral("integrations.read")))
        shape = QStringLiteral("restricted");
    else if (!orgId)
        shape = QStringLiteral("pick-org");
    else
        shape = QStringLiteral("list:") + *orgId + (authz.platform() ? "+" : "");
    // Titles and labels are set when the content is built, so another language must rebuild it.
    // The suffix is why the checks below use startsWith.
    shape += t.language();
    m_manage = authz.loaded() && authz.platform();
    if (m_built != shape) {
        m_built = shape;
        delete m_content;
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("settings.integrations.title"));
        QWidget *body = nullptr;
        if (shape.startsWith(QLatin1String("restricted"))) {
            m_content = new SetupRefusalPane(
                {header.title, t(QStringLiteral("common.restrictedTitle")),
                 t(QStringLiteral("common.restrictedBody")), QStringLiteral("lock"),
                 QStringLiteral("integrations-restricted")},
                this);
            m_outer->addWidget(m_content);
            // Drops the earlier list, so m_edit cannot find a record from it.
            m_listed.reset();
            return;
        }
        if (shape.startsWith(QLatin1String("pick-org"))) {
            body = new kit::DashEmptyState(t(QStringLiteral("settings.integrations.pickOrg")), {},
                                           QStringLiteral("plug"), nullptr, true);
            body->setObjectName(QStringLiteral("integrations-pick-org"));
        } else if (shape.startsWith(QLatin1String("waiting"))) {
            body = new QWidget;
        }
        if (body) {
            m_content = new kit::DashPageScaffold(std::move(header), body,
                                                  kit::DashPageWidth::Reading, false, this);
            m_outer->addWidget(m_content);
            m_listed.reset();
            return;
        }
        build(t, m_manage);
    }
    // An unchanged shape skips the block above, so this is also reached with a pane that has no
    // table.
    if (!orgId || !m_table)
        return;
    const auto value = m_watcher.watch(integrationCredentialsProvider(*orgId));
    // Both flags are about a read with no value at all. A reload, or a failed reload, with earlier
    // rows sets neither, so those rows stay.
    const bool awaiting = value.isLoading() && !value.hasValue() && !value.hasError();
    const bool failedFirst = value.hasError() && !value.hasValue() && !value.isLoading();
    if (const auto *rows = value.value()) {
        // m_listed tells an empty list from an unknown one; m_rows is empty in both cases.
        m_listed = *rows;
        m_rows.assign(rows->begin(), rows->end());
    } else {
        m_listed.reset();
        m_rows.clear();
    }
    // Active means no revocation time: 5 rows with 2 revoked give the stats 5, 3 and 2.
    const int active = int(std::count_if(
        m_rows.begin(), m_rows.end(), [](const auto &row) { return !row.revokedAt.has_value(); }));
    // Hidden after a failed first read, where the zeros would pass for real counts.
    m_statRow->setVisible(!failedFirst);
    showStats(t, {int(m_rows.size()), active, int(m_rows.size()) - active}, awaiting);
    showRows(t);
    m_table->setLoading(awaiting);
    const QString orgKey = *orgId;
    m_table->setError(failedFirst ? std::optional(state::requestErrorText(value.error(), t))
                                  : std::nullopt,
                      [this, orgKey] {
                          // The retry asks for the organisation the error was shown for, kept by
                          // value because orgId ends with this call.
                          m_watcher.container().invalidate(integrationCredentialsProvider(orgKey));
                      });
    // Runs after m_listed is set, since the panel looks its record up there.
    m_edit->sync();
}

} // namespace velto::settings
