#include "admin/onboarding_identity.h"

#include "admin/admin_form_host.h"
#include "admin/data/onboarding_steps.h"

#include "api/client/facade.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/uploader.h"
#include "pages/form_image.h"
#include "pages/form_view.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace velto::admin {

namespace {

// Every read of the organisation's record follows its path, and so does its onboarding status:
// the wizard's, the scope's and the shell's brand read it again, and the steps move.
state::StalePaths onbOrgStale(const QString &orgId)
{
    return {QStringLiteral("/orgs/") + orgId};
}

QString bodyText(const boost::json::object &body, const QString &key)
{
    const boost::json::value *value = body.if_contains(key.toStdString());
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

QCoro::Task<pages::FormSaved> sendOnbIdentity(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                              boost::json::object body)
{
    (void)co_await api->orgs().updateOrg(
        orgId, onbIdentityUpdate(bodyText(body, onboardingKeys::name.name()),
                                 bodyText(body, onboardingKeys::currency_code.name())));
    // No record: the step keeps showing what the owner typed.
    co_return pages::FormSaved{};
}

QCoro::Task<pages::FormSaved> sendOnbLogo(platform::ProviderContainer *container, bool superAdmin,
                                          std::shared_ptr<api::DashboardApi> api, QString orgId,
                                          kit::DashPickedFile file)
{
    api::UploadLogoMultipart body;
    body.file = api::ApiFilePart{QStringLiteral("logo"), file.name, file.bytes, file.mimeType};
    const api::Org saved = co_await api->orgs().uploadOrgLogo(orgId, std::move(body));
    // A platform user's stored choice of organisation carries the logo it shows.
    if (superAdmin && saved.logoUrl && !saved.logoUrl->isEmpty())
        co_await container->notifier(state::selectedOrgProvider).select(orgId, saved.logoUrl);
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

// The logo goes up the moment it is picked; the step offers no removal. Its type comes from the
// transport's one extension table, where a ".gif" is an image (the picker offers PNG, JPEG, WebP).
pages::FormImageWrites onbLogoWrites(platform::ProviderContainer &container, const QString &orgId)
{
    platform::ProviderContainer *held = &container;
    pages::FormImageWrites writes;
    writes.upload = [held, orgId](const kit::DashPickedFile &file) {
        const bool superAdmin = signedInAsPlatform(*held);
        pages::FieldWrite write;
        write.sent = pages::pickedFileSent(file);
        write.stale = onbOrgStale(orgId);
        write.send = [held, superAdmin, orgId, file](std::shared_ptr<api::DashboardApi> api,
                                                     boost::json::object) {
            return sendOnbLogo(held, superAdmin, std::move(api), orgId, file);
        };
        return write;
    };
    return writes;
}

pages::FormHostSpec onbIdentityHost(const QString &orgId, const state::Translator &t)
{
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("onb-identity");
    spec.fieldPrefix = QStringLiteral("onb-org");
    spec.stale = onbOrgStale(orgId);
    spec.successText = t(QStringLiteral("onboarding.steps.org_profile.saved"));
    spec.save = [orgId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendOnbIdentity(std::move(api), orgId, std::move(body));
    };
    return spec;
}

// The service takes a new name or currency from the platform's operator only: anyone else sees
// them as they stand and has nothing to save (the bar shows only while something is edited).
pages::FormPageSpec onbIdentityPage(const state::Translator &t, bool editable)
{
    pages::FormPageSpec page;
    if (!editable)
        return page;
    page.texts.save = t(QStringLiteral("onboarding.steps.org_profile.save"));
    page.style = kit::DashSaveBarStyle::Status;
    // Untouched, its values are the café's own, which "Not saved yet" would deny.
    page.stepPrompt = t(QStringLiteral("onboarding.steps.org_profile.checkThenSave"));
    return page;
}

// A value shown under its field's label, in place of the field's input.
pages::FormEditor onbValueEditor(const state::FormField &field, const state::Translator &t,
                                 const design::VeltoColors &c)
{
    auto *frame = new kit::DashFormField;
    frame->setLabel(t(field.labelKey));
    QLabel *value = kit::plainTextLabel(QString(), design::DashType::bodyMedium(), c.text, frame);
    value->setObjectName(QStringLiteral("onb-org-") + field.key + QStringLiteral("-value"));
    frame->setInput(value, [](bool) {});
    pages::FormEditor editor;
    editor.widget = frame;
    editor.show = [value](const QVariant &shown) {
        const QString text = shown.toString();
        // A dash keeps the line while the organisation loads.
        value->setText(text.isEmpty() ? QStringLiteral("—") : text);
    };
    editor.showError = [](const std::optional<QString> &) {};
    return editor;
}

} // namespace

OnbIdentityStep::OnbIdentityStep(platform::ProviderContainer &container, QString orgId,
                                 std::function<void()> completed, QWidget *parent)
    : FormPage(
        container, onbIdentityForm(), onbIdentityHost(orgId, container.read(state::tProvider)),
        onbIdentityPage(container.read(state::tProvider), signedInAsPlatform(container)), parent)
    , m_orgId(std::move(orgId))
    , m_completed(std::move(completed))
    , m_editable(signedInAsPlatform(container))
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    column()->setSpacing(20);
    saveBar()->setObjectName(QStringLiteral("onb-org-save"));

    m_logo = new pages::FormImage(*this, container, onboardingKeys::logo,
                                  onbLogoWrites(container, m_orgId));
    kit::DashImageUploader *logo = m_logo->uploader();
    logo->setObjectName(QStringLiteral("onb-logo"));
    logo->setSquare(true);
    // Previewed by the kit's own image view, which reads web and "data:" addresses alike; a
    // picture that fails shows the kit's image glyph there, not the preview's store glyph.
    QWidget *field = form()->takeField(onboardingKeys::logo);
    if (auto *frame = qobject_cast<kit::DashFormField *>(field))
        frame->setBare(true); // the copy beside it says what it is
    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(16);
    logoRow->addWidget(field, 0, Qt::AlignTop);
    QLabel *copy = kit::styledLabel(t(QStringLiteral("onboarding.steps.org_profile.logoCopy")),
                                    design::DashType::body(), c.textMuted, this);
    copy->setWordWrap(true);
    logoRow->addWidget(copy, 1);
    column()->insertLayout(0, logoRow);
    if (!m_editable) {
        for (const state::FormKey<QString> *key :
             {&onboardingKeys::name, &onboardingKeys::currency_code})
            if (const state::FormField *declared = onbIdentityForm().field(key->name()))
                form()->setEditor(*key, onbValueEditor(*declared, t, c));
        QLabel *note = kit::wrappedStyledLabel(
            t(QStringLiteral("onboarding.steps.org_profile.changedBySupport")),
            design::DashType::small(), c.textMuted, QStringLiteral("onb-org-support-note"), this);
        // Under the values, above the column's closing stretch.
        column()->insertWidget(column()->count() - 1, note);
    }
    load(onbIdentityRecord(nullptr));
    OnbIdentityStep::follow();
}

OnbIdentityStep::~OnbIdentityStep() = default;

kit::DashImageUploader *OnbIdentityStep::uploader() const
{
    return m_logo->uploader();
}

void OnbIdentityStep::follow()
{
    const auto org = m_watcher.watch(onbOrgProvider(m_orgId));
    if (const api::Org *loaded = org.value())
        load(onbIdentityRecord(loaded));
}

int OnbIdentityStep::logoSide(int width)
{
    return std::clamp(int(std::lround(width * 0.45)), 96, 200);
}

void OnbIdentityStep::resizeEvent(QResizeEvent *event)
{
    FormPage::resizeEvent(event);
    m_logo->uploader()->setBoxWidth(logoSide(width()));
}

void OnbIdentityStep::finished(const QString &toast)
{
    FormPage::finished(toast);
    // Moving on deletes this step: the call runs from a copy.
    if (const std::function<void()> completed = m_completed)
        completed();
}

} // namespace velto::admin
