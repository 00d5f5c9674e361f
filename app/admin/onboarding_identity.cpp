#include "admin/onboarding_identity.h"

#include "admin/data/onboarding_steps.h"
#include "admin/onboarding_refresh.h"

#include "api/client/facade.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "pages/form_view.h"
#include "pages/image_pick.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace velto::admin {

namespace {

QCoro::Task<> runOnbLogoUpload(platform::ProviderContainer *container, QString orgId,
                               kit::DashPickedFile file,
                               std::function<void(std::optional<QString>, std::exception_ptr)> done)
{
    const OnbRefreshers refresh = onbRefreshers(*container, orgId);
    const auto session = container->read(state::currentSessionProvider);
    const bool superAdmin = session && session->user.role == QLatin1String("super_admin");
    std::optional<QString> logo;
    try {
        api::UploadLogoMultipart body;
        body.file = api::ApiFilePart{QStringLiteral("logo"), file.name, file.bytes, file.mimeType};
        const auto api = container->read(state::apiProvider);
        const api::Org org = co_await api->orgs().uploadOrgLogo(orgId, std::move(body));
        logo = org.logoUrl;
        if (logo && !logo->isEmpty() && superAdmin)
            co_await container->notifier(state::selectedOrgProvider).select(orgId, logo);
        refresh.org();
        refresh.status();
    } catch (...) {
        done(std::nullopt, std::current_exception());
        co_return;
    }
    done(logo && !logo->isEmpty() ? logo : std::nullopt, nullptr);
}

QCoro::Task<> runOnbIdentitySave(QPointer<OnbIdentityStep> step,
                                 platform::ProviderContainer *container, QString orgId,
                                 api::UpdateOrgRequest update)
{
    const OnbRefreshers refresh = onbRefreshers(*container, orgId);
    try {
        const auto api = container->read(state::apiProvider);
        (void)co_await api->orgs().updateOrg(orgId, std::move(update));
        refresh.org();
        if (step) {
            try {
                (void)co_await platform::readFuture(*container, onbOrgProvider(orgId));
            } catch (...) {
                // The saved values stand; the read is tried again by whoever shows them.
            }
        }
        refresh.status();
    } catch (...) {
        if (step)
            step->form()->failed(std::current_exception());
        if (step)
            step->saved(false);
        co_return;
    }
    if (step)
        step->saved(true);
}

} // namespace

OnbIdentityStep::OnbIdentityStep(platform::ProviderContainer &container, QString orgId,
                                 std::function<void()> completed, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_completed(std::move(completed))
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("onb-identity"));
    const state::Translator t = m_watcher.watch(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    m_draft = std::make_unique<state::FormDraft>(onbIdentityForm(), t);
    m_draft->load(onbIdentityRecord(nullptr));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kit::DashSaveBar::reservedHeight() + 24);
    column->setSpacing(20);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(16);
    m_uploader = new kit::DashImageUploader(this);
    m_uploader->setObjectName(QStringLiteral("onb-logo"));
    m_uploader->setSquare(true);
    m_uploader->setHint(t(QStringLiteral("onboarding.steps.org_profile.logoHint")));
    m_uploader->setOnPick(pages::imagePicker(container, m_uploader));
    m_uploader->setOnUpload(
        [container = &m_container,
         orgId = m_orgId](kit::DashPickedFile file,
                          std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            (void)runOnbLogoUpload(container, orgId, std::move(file), std::move(done));
        });
    logoRow->addWidget(m_uploader, 0, Qt::AlignTop);
    QLabel *copy = kit::styledLabel(t(QStringLiteral("onboarding.steps.org_profile.logoCopy")),
                                    design::DashType::body(), c.textMuted, this);
    copy->setWordWrap(true);
    logoRow->addWidget(copy, 1);
    column->addLayout(logoRow);

    m_form = new pages::FormView(*m_draft, t, QStringLiteral("onb-org"), this);
    m_form->setOnChanged([this](const QString &) { refreshBar(); });
    m_form->setOnSubmit([this] { save(); });
    column->addWidget(m_form);
    column->addStretch(1);

    m_bar = new kit::DashSaveBar(
        this,
        {t(QStringLiteral("common.forms.unsaved")), t(QStringLiteral("common.forms.notSavedYet")),
         t(QStringLiteral("common.forms.allSaved")), t(QStringLiteral("common.forms.discard")),
         t(QStringLiteral("onboarding.steps.org_profile.save"))},
        [this] {
            m_draft->reset();
            refreshBar();
        },
        [this] { save(); }, kit::DashSaveBarStyle::Status);
    m_bar->setObjectName(QStringLiteral("onb-org-save"));
    update();
    refreshBar();
}

OnbIdentityStep::~OnbIdentityStep()
{
    delete m_bar;
}

kit::DashSaveBar *OnbIdentityStep::saveBar() const
{
    return m_bar;
}

void OnbIdentityStep::update()
{
    const auto org = m_watcher.watch(onbOrgProvider(m_orgId));
    if (const api::Org *loaded = org.value()) {
        m_draft->loadKeepingEdits(onbIdentityRecord(loaded));
        m_uploader->setImageUrl(loaded->logoUrl.value_or(QString()));
    }
    refreshBar();
}

void OnbIdentityStep::save()
{
    if (!m_form->submit())
        return;
    refreshBar();
    (void)runOnbIdentitySave(this, &m_container, m_orgId,
                             onbIdentityUpdate(m_draft->value(onboardingKeys::name),
                                               m_draft->value(onboardingKeys::currency_code)));
}

void OnbIdentityStep::saved(bool ok)
{
    if (ok) {
        // The typing stays: the step shows what was saved.
        m_draft->submitSucceeded(m_draft->body());
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::success(this, t(QStringLiteral("onboarding.steps.org_profile.saved")));
    }
    refreshBar();
    if (ok && m_completed)
        m_completed();
}

void OnbIdentityStep::refreshBar()
{
    // A wizard step is always there to be saved: its save moves the wizard on. Untouched, its
    // values are the café's own, which "Not saved yet" would deny: the bar asks to check them.
    if (!m_bar)
        return;
    const bool busy = m_draft->dirty() || m_draft->submitting();
    m_bar->setState(true, m_draft->dirty(), m_draft->submitting(),
                    busy ? std::nullopt
                         : std::optional<QString>(m_container.read(state::tProvider)(
                             QStringLiteral("onboarding.steps.org_profile.checkThenSave"))));
}

} // namespace velto::admin
