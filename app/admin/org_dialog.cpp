#include "admin/org_dialog.h"

#include "admin/admin_form_host.h"
#include "pages/declared_dialogs.h"

#include "admin/data/admin_errors.h"
#include "admin/data/branches_queries.h"
#include "admin/data/org_form.h"
#include "admin/data/orgs_queries.h"
#include "admin/org_form_editors.h"

#include "pages/form_view.h"
#include "pages/image_pick.h"

#include "kit/select.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "platform/future.h"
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
    const auto picked = container->read(state::selectedOrgProvider);
    if (!picked || picked->id != orgId)
        co_return;
    co_await container->notifier(state::selectedOrgProvider).select(orgId, logo);
}

QCoro::Task<> sendOrgLogo(platform::ProviderContainer *container, QString orgId,
                          kit::DashPickedFile file,
                          std::function<void(std::optional<QString>, std::exception_ptr)> done)
{
    const state::Translator t = container->read(state::tProvider);
    state::StaleMarker stale(*container, stale::orgs());
    std::optional<QString> logo;
    try {
        api::UploadLogoMultipart body;
        body.file.filename = file.name;
        body.file.bytes = file.bytes;
        // The type is the file name's, whatever the picker guessed.
        body.file.contentType = api::contentTypeForFileName(file.name);
        const api::Org saved = co_await container->read(state::apiProvider)
                                   ->orgs()
                                   .uploadOrgLogo(orgId, std::move(body));
        logo = saved.logoUrl;
    } catch (...) {
        done(std::nullopt,
             std::make_exception_ptr(OrgFailure(adminErrorText(std::current_exception(), t))));
        co_return;
    }
    stale();
    co_await syncPickedLogo(container, orgId, logo);
    done(logo, nullptr);
}

QCoro::Task<> removeOrgLogo(QPointer<QWidget> dialog, platform::ProviderContainer *container,
                            QString orgId, std::function<void(std::exception_ptr)> done)
{
    const state::Translator t = container->read(state::tProvider);
    state::StaleMarker stale(*container, stale::orgs());
    try {
        (void)co_await container->read(state::apiProvider)
            ->orgs()
            .updateOrg(orgId, logoRemovalRequest());
    } catch (...) {
        done(std::make_exception_ptr(OrgFailure(adminErrorText(std::current_exception(), t))));
        co_return;
    }
    stale();
    co_await syncPickedLogo(container, orgId, std::nullopt);
    done(nullptr);
    if (dialog)
        kit::DashToast::success(dialog, t(QStringLiteral("orgs.editor.logoRemoved")));
}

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

OrgDialog::OrgDialog(platform::ProviderContainer &container, api::Org org,
                     kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, orgEditForm(signedInAsPlatform(container)),
                 orgHost(container, std::move(opener)), orgFrame(container.read(state::tProvider)))
    , m_org(std::move(org))
    , m_platform(signedInAsPlatform(container))
{
    const state::Translator t = container.read(state::tProvider);
    m_logo = new kit::DashImageUploader;
    m_logo->setObjectName(QStringLiteral("org-logo"));
    m_logo->setAccessibleName(t(QStringLiteral("orgs.editor.logo")));
    m_logo->setHint(t(QStringLiteral("orgs.editor.logoHint")));
    m_logo->setOnPick(pages::imagePicker(m_container, this));
    m_logo->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            upload(file, std::move(done));
        });
    m_logo->setOnRemove(
        [this](std::function<void(std::exception_ptr)> done) { removeLogo(std::move(done)); });
    m_logo->setImageUrl(m_org.logoUrl.value_or(QString()));
    pages::FormEditor editor;
    editor.widget = m_logo;
    form()->setEditor(orgKeys::logo, std::move(editor));
    // Only a platform operator sees and sends the modules; the rule holds for everyone.
    form()->setEditor(orgKeys::modules, orgModulesEditor(t, true, [this](QStringList modules) {
                          (void)draft().setValue(orgKeys::modules,
                                                 state::textListValue(modules).toList());
                      }));
    form()->setFieldVisible(orgKeys::modules, m_platform);
    std::vector<QWidget *> links;
    for (const auto &platform : state::socialPlatforms()) {
        QWidget *field = form()->takeField(orgSocialKey(platform.key));
        field->setObjectName(QStringLiteral("org-social-") + QString::fromLatin1(platform.key));
        orgPutLabelIcon(field, QString::fromLatin1(platform.icon));
        links.push_back(field);
    }
    column()->addWidget(new OrgSocialSection(t, links));
    load(m_org.toJson());
    OrgDialog::follow();
}

void OrgDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    const auto zones = m_watcher.watch(branchTimezonesProvider);
    form()->setOptions(orgKeys::timezone,
                       timezoneOptions(draft().value(orgKeys::timezone), zones.value()));

    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    if (!session || !session->isPlatform())
        return;
    const auto list = m_watcher.watch(platformOrgsProvider(session->user.id));
    const QList<api::Org> *orgs = list.value();
    if (!orgs)
        return;
    for (const api::Org &fresher : *orgs) {
        if (fresher.id != m_org.id || fresher.toJson() == m_org.toJson())
            continue;
        if (!touched())
            m_org = fresher;
        refill(fresher.toJson());
        if (m_logo && !m_logo->uploading() && !m_logo->removing())
            m_logo->setImageUrl(fresher.logoUrl.value_or(QString()));
        return;
    }
}

std::optional<pages::FormSave> OrgDialog::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    // Fixed at the press: the platform role and the values of this moment.
    boost::json::object body
        = orgUpdateBody(draft(), signedInAsPlatform(m_container), m_org.socialLinks);
    // Named: a platform user edits one of many organisations.
    state::TranslateOptions named;
    named.args["name"] = draft().value(orgKeys::name).trimmed().toStdString();
    return pages::FormSave([id = m_org.id, body = std::move(body),
                            toast = t(QStringLiteral("orgs.editor.updatedToast"), named)](
                               std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendOrg(std::move(api), id, body, toast);
    });
}

void OrgDialog::upload(const kit::DashPickedFile &file,
                       std::function<void(std::optional<QString>, std::exception_ptr)> done)
{
    platform::runDetached(sendOrgLogo(&m_container, m_org.id, file, std::move(done)),
                          "upload the logo");
}

void OrgDialog::removeLogo(std::function<void(std::exception_ptr)> done)
{
    platform::runDetached(
        removeOrgLogo(QPointer<QWidget>(this), &m_container, m_org.id, std::move(done)),
        "remove the logo");
}

kit::DashOverlayRoute *showOrgDialog(QWidget *context, platform::ProviderContainer &container,
                                     const api::Org &org)
{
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
