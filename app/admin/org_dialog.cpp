/*
 * Edits one organisation in a form dialog, with the logo sent apart from the rest of the record.
 * The constructor builds the fields, loads the record and then runs follow(), which feeds in the
 * time zones and, for a platform session, a fresher copy of the record from the organisations
 * list. saving() freezes the draft into a body for sendOrg(). The logo's writes run sendOrgLogo()
 * or removeOrgLogo(), and both finish in syncPickedLogo(). The container is held by pointer or
 * reference throughout, so it must outlive the dialog and its writes.
 */
#include "admin/org_dialog.h"

#include "admin/admin_form_host.h"
#include "pages/declared_dialogs.h"

#include "admin/data/admin_errors.h"
#include "admin/data/branches_queries.h"
#include "admin/data/org_form.h"
#include "admin/data/orgs_queries.h"
#include "admin/org_form_editors.h"

#include "pages/form_image.h"
#include "pages/form_view.h"

#include "kit/select.h"
#include "kit/uploader.h"
#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/forms/social_links.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/request.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// The app's chosen organisation keeps the logo it shows in step with this one's.
QCoro::Task<> syncPickedLogo(platform::ProviderContainer *container, QString orgId,
                             std::optional<QString> logo)
{
    // With no organisation chosen, or a different one, nothing is selected: a select() here would
    // switch the app to the edited organisation.
    const auto picked = container->read(state::selectedOrgProvider);
    if (!picked || picked->id != orgId)
        co_return;
    co_await container->notifier(state::selectedOrgProvider).select(orgId, logo);
}

// The parameters are values because the coroutine still needs them after it suspends, when a
// caller's reference might already be gone.
QCoro::Task<pages::FormSaved> sendOrgLogo(platform::ProviderContainer *container,
                                          std::shared_ptr<api::DashboardApi> api, QString orgId,
                                          kit::DashPickedFile file)
{
    api::UploadLogoMultipart body;
    body.file.filename = file.name;
    body.file.bytes = file.bytes;
    // The type is the file name's, whatever the picker guessed.
    body.file.contentType = api::contentTypeForFileName(file.name);
    const api::Org saved = co_await api->orgs().uploadOrgLogo(orgId, std::move(body));
    // The logo's address exists only in the server's answer, so the chosen organisation can be
    // updated only after the upload.
    co_await syncPickedLogo(container, orgId, saved.logoUrl);
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

QCoro::Task<pages::FormSaved> removeOrgLogo(platform::ProviderContainer *container,
                                            std::shared_ptr<api::DashboardApi> api, QString orgId,
                                            QString toast)
{
    (void)co_await api->orgs().updateOrg(orgId, logoRemovalRequest());
    // The answer to the removal is not read; an empty logo is passed on directly. For the same
    // reason the result carries a toast but no record.
    co_await syncPickedLogo(container, orgId, std::nullopt);
    pages::FormSaved done;
    done.toast = std::move(toast);
    co_return done;
}

// The logo goes up or away the moment it is picked or removed, apart from the save.
pages::FormImageWrites logoWrites(platform::ProviderContainer &container, const QString &orgId)
{
    platform::ProviderContainer *held = &container;
    pages::FormImageWrites writes;
    // The file is copied into the send step, since the reference given here need not last until
    // the request runs. The JSON object handed to that step goes unused: the upload builds its own
    // multipart body.
    writes.upload = [held, orgId](const kit::DashPickedFile &file) {
        pages::FieldWrite write;
        write.sent = pages::pickedFileSent(file);
        write.stale = stale::orgs();
        write.send
            = [held, orgId, file](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                  return sendOrgLogo(held, std::move(api), orgId, file);
              };
        return write;
    };
    writes.remove = [held, orgId] {
        pages::FieldWrite write;
        write.sent = logoRemovalRequest().toJson();
        write.stale = stale::orgs();
        // The toast is translated when the removal is asked for, so it keeps that moment's
        // language even if the answer arrives after a switch.
        write.send
            = [held, orgId,
               toast = held->read(state::tProvider)(QStringLiteral("orgs.editor.logoRemoved"))](
                  std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                  return removeOrgLogo(held, std::move(api), orgId, toast);
              };
        return write;
    };
    return writes;
}

// Turns the frozen JSON body into the typed request and hands back the server's version of the
// record, not the one typed, together with the finished toast.
QCoro::Task<pages::FormSaved> sendOrg(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                      boost::json::object body, QString toast)
{
    const auto request = state::requestOf<api::UpdateOrgRequest>(body);
    const api::Org saved = co_await api->orgs().updateOrg(orgId, request);
    pages::FormSaved done;
    done.record = saved.toJson();
    done.toast = std::move(toast);
    co_return done;
}

pages::FormHostSpec orgHost(platform::ProviderContainer &container, QPointer<QWidget> opener)
{
    return adminFormHost(container, std::move(opener), QStringLiteral("org-dialog"),
                         QStringLiteral("org"), stale::orgs());
}

// A free function, like orgHost(), because both results are needed as arguments to the base
// constructor, before any member of the dialog exists.
pages::FormDialogSpec orgFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("orgs.editor.editTitle"));
    frame.description = t(QStringLiteral("orgs.editor.editDescription"));
    frame.saveLabel = t(QStringLiteral("common.save"));
    frame.saveKey = QStringLiteral("org-save");
    return frame;
}

} // namespace

// The argument is moved into m_org only after the base is built; from then on the body must read
// m_org and not org, which has been emptied.
OrgDialog::OrgDialog(platform::ProviderContainer &container, api::Org org,
                     kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, orgEditForm(signedInAsPlatform(container)),
                 orgHost(container, std::move(opener)), orgFrame(container.read(state::tProvider)))
    , m_org(std::move(org))
    , m_platform(signedInAsPlatform(container))
{
    const state::Translator t = container.read(state::tProvider);
    m_logo = new pages::FormImage(*this, container, orgKeys::logo, logoWrites(container, m_org.id));
    // Only a platform operator sees and sends the modules; the rule holds for everyone.
    orgModulesChoices(*form(), t);
    form()->setFieldVisible(orgKeys::modules, m_platform);
    std::vector<QWidget *> links;
    for (const auto &platform : state::socialPlatforms()) {
        // Taking the field out of the form's own layout lets the section below place it. The order
        // of socialPlatforms() is kept and decides which fields end up side by side.
        QWidget *field = form()->takeField(orgSocialKey(platform.key));
        field->setObjectName(QStringLiteral("org-social-") + QString::fromLatin1(platform.key));
        links.push_back(field);
    }
    column()->addWidget(new OrgSocialSection(t, links));
    // Loading comes after the fields are in place and before follow(), which reads the time zone
    // out of the draft.
    load(m_org.toJson());
    OrgDialog::follow();
}

// Brings in what can change while the dialog is open. The constructor calls it by its qualified
// name, as the base constructor could not have reached this override.
void OrgDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    const auto zones = m_watcher.watch(branchTimezonesProvider);
    // The draft's current zone is passed along with the list, which may not have loaded yet.
    form()->setOptions(orgKeys::timezone,
                       timezoneOptions(draft().value(orgKeys::timezone), zones.value()));

    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    // Other sessions stop here, so the platform's list of organisations is watched only for a
    // platform user.
    if (!session || !session->isPlatform())
        return;
    const auto list = m_watcher.watch(platformOrgsProvider(session->user.id));
    const QList<api::Org> *orgs = list.value();
    if (!orgs)
        return;
    for (const api::Org &fresher : *orgs) {
        // The whole record is compared as JSON, so a change to any field in it counts as fresher,
        // while an identical copy causes no refill.
        if (fresher.id != m_org.id || fresher.toJson() == m_org.toJson())
            continue;
        // Once the user has typed, m_org stays at the copy the edits began from, and its social
        // links are what saving() hands to orgUpdateBody().
        if (!touched())
            m_org = fresher;
        refill(fresher.toJson());
        return;
    }
}

// Returns a save that captures copies and not the dialog, so it can finish after the dialog has
// closed. It sends the body built here and ignores the JSON object it is called with.
std::optional<pages::FormSave> OrgDialog::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    // Fixed at the press: the platform role and the values of this moment.
    boost::json::object body
        = orgUpdateBody(draft(), signedInAsPlatform(m_container), m_org.socialLinks);
    // Named: a platform user edits one of many organisations.
    state::TranslateOptions named;
    // Trimmed for the toast, so a draft of "  Blue Cup " is announced as "Blue Cup".
    named.args["name"] = draft().value(orgKeys::name).trimmed().toStdString();
    return pages::FormSave([id = m_org.id, body = std::move(body),
                            toast = t(QStringLiteral("orgs.editor.updatedToast"), named)](
                               std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendOrg(std::move(api), id, body, toast);
    });
}

kit::DashImageUploader *OrgDialog::uploader() const
{
    return m_logo->uploader();
}

kit::DashOverlayRoute *showOrgDialog(QWidget *context, platform::ProviderContainer &container,
                                     const api::Org &org)
{
    // A guarded pointer: it turns null if the opening widget is destroyed while the dialog is up.
    // The organisation is copied into the builder for a similar reason, as the caller's reference
    // may end first.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context, [&container, org, opener](kit::DashOverlayRoute *route) {
        return new OrgDialog(container, org, route, opener);
    });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kOrgEditorOpens("org-dialog", "/orgs", "row:orgs-table",
                                                   "platform");

} // namespace
