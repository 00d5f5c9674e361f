/*
 * Runs the onboarding page, from loading the status to the way home after completion. The
 * constructor queues build, which lays out the fixed top part; from then on update does the rest,
 * and it runs again whenever a watched provider or the page's own state changes. It picks one body
 * (refusal, load error, skeleton or content) and feeds the same status to the panel, the mirror
 * and the navigator. Moves between steps pass through moveTo, which may ask about unsaved typing
 * first. Completing runs in a detached coroutine, whose result comes back through completed or
 * completionFailed.
 */
#include "admin/onboarding_page.h"

#include "admin/data/admin_errors.h"
#include "admin/onboarding_celebration.h"
#include "admin/onboarding_identity.h"
#include "admin/onboarding_navigator.h"
#include "admin/onboarding_panel.h"
#include "admin/onboarding_preview.h"
#include "admin/onboarding_refresh.h"

#include "api/client/facade.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/decorative.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/read_mark.h"
#include "platform/async_value.h"
#include "platform/future.h"
#include "platform/provider_container.h"
#include "shell/access_panels.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/scope/state.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>

namespace velto::admin {

namespace {

// The page may be destroyed while the request is under way, so it is held by a QPointer and tested
// after the await. The container is a plain pointer and has to outlive the request. A failure
// returns before onboarding is marked as skipped, so it changes nothing beyond the page itself.
QCoro::Task<> runOnbComplete(QPointer<OnboardingPage> page, platform::ProviderContainer *container,
                             QString orgId)
{
    api::OnboardingStatus status;
    try {
        const auto api = container->read(state::apiProvider);
        status = co_await api->orgs().completeOnboarding(orgId);
    } catch (...) {
        if (page)
            page->completionFailed(std::current_exception());
        co_return;
    }
    // The router stops sending the user here at once, page or no page.
    container->notifier(state::onboardingSkippedProvider).skip();
    container->invalidate(state::onboardingCompletedProvider);
    if (page)
        page->completed(status);
}

// The identity step's typing goes with the step: the user is asked first, as on leaving the page.
QCoro::Task<> askThenMove(QPointer<OnboardingPage> page, std::function<QCoro::Task<bool>()> ask,
                          OnbStep step)
{
    // The page can go away while the question is open, hence the test after the await. Passing
    // true for asked keeps moveTo from putting the same question again.
    const bool leave = co_await ask();
    if (leave && page)
        page->moveTo(step, true);
}

QWidget *onboardingTopBar(const state::Translator &t, platform::ProviderContainer &container,
                          std::function<void()> skip, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("onb-top-bar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *mark = new QWidget(bar);
    mark->setFixedSize(40, 40);
    mark->setAttribute(Qt::WA_StyledBackground);
    mark->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;")
                            .arg(design::withAlpha(c.accent, 0.12).name(QColor::HexArgb)));
    auto *markLayout = new QVBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    auto *sparkles = new kit::DashIcon(QStringLiteral("sparkles"), 20, mark);
    sparkles->setColor(c.accent);
    markLayout->addWidget(sparkles, 0, Qt::AlignCenter);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = kit::styledLabel(t(QStringLiteral("onboarding.title")),
                                     design::DashType::paneTitle(), c.text, bar);
    title->setObjectName(QStringLiteral("onb-title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    texts->addWidget(title);
    QLabel *subtitle = kit::styledLabel(t(QStringLiteral("onboarding.subtitle")),
                                        design::DashType::body(), c.textMuted, bar);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto *skipButton = new kit::DashButton(t(QStringLiteral("onboarding.skip")), bar);
    skipButton->setObjectName(QStringLiteral("onb-skip"));
    skipButton->setVariant(kit::DashButtonVariant::Ghost);
    skipButton->setAction(std::move(skip));
    // Captures the container's address rather than anything of the page, so the container must
    // outlive the button.
    skipButton->setOnIntent(
        [home = &container] { shell::prefetchRoute(*home, QStringLiteral("/")); });
    row->addWidget(skipButton, 0, Qt::AlignTop);
    return bar;
}

QWidget *onboardingLoading(bool wide, const state::Translator &t, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("onb-loading"));
    box->setAccessibleName(t(QStringLiteral("onboarding.loading")));
    QBoxLayout *layout = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                              : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    // Uses the same widths, spacing and stretch factors as arrange, so the columns keep their
    // places when the content arrives. In a row of 1088, 220 and two gaps of 24 leave 820, which
    // 100:105 splits into 400 and 420.
    if (wide) {
        layout->addWidget(kit::dashSkeleton(220, 384, 16, box), 0, Qt::AlignTop);
        layout->addWidget(kit::dashSkeleton(std::nullopt, 384, 16, box), 100, Qt::AlignTop);
        layout->addWidget(kit::dashSkeleton(std::nullopt, 384, 16, box), 105, Qt::AlignTop);
    } else {
        layout->addWidget(kit::dashSkeleton(std::nullopt, 384, 16, box));
        layout->addWidget(kit::dashSkeleton(std::nullopt, 384, 16, box));
    }
    return box;
}

QWidget *onboardingLoadError(const state::Translator &t, std::function<void()> retry,
                             QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("onb-load-error"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border and background on the box itself; a bare rule would pass
    // down to the label and the button inside it.
    box->setStyleSheet(QStringLiteral("#onb-load-error{background:%1;border:1px solid %2;"
                                      "border-radius:16px;}")
                           .arg(c.dangerSoft.name(QColor::HexArgb),
                                design::withAlpha(c.danger, 0.3).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto *glyph = new kit::DashIcon(QStringLiteral("alert-circle"), 24, box);
    glyph->setColor(c.danger);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    QLabel *text = kit::styledLabel(t(QStringLiteral("onboarding.loadError")),
                                    design::DashType::bodyStrong(), c.danger, box);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *refresh = new kit::DashButton(t(QStringLiteral("common.refresh")), box);
    refresh->setObjectName(QStringLiteral("onb-retry"));
    refresh->setVariant(kit::DashButtonVariant::Outline);
    refresh->setButtonSize(kit::DashButtonSize::Compact);
    refresh->setAction(std::move(retry));
    column->addWidget(refresh, 0, Qt::AlignHCenter);
    box->setAccessibleName(text->text());
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(box, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
    return box;
}

} // namespace

OnbProgressBar::OnbProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("onb-progress"));
    setFixedHeight(8);
    // The readiness line above it says the figure.
    kit::dashDecorative(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
}

// Turns a percentage into a fraction, so 45 gives 0.45 and 150 is held at 1.0. The first value is
// placed without animation, and later ones move from whatever is shown at that moment, even in the
// middle of a run. A repeated value returns early and leaves a running animation alone.
void OnbProgressBar::setReadiness(int readiness)
{
    const double fraction = std::clamp(readiness / 100.0, 0.0, 1.0);
    if (m_target == fraction)
        return;
    const bool first = !m_target;
    m_target = fraction;
    const auto duration = design::DashMotion::of(std::chrono::milliseconds(700));
    onbMoveTo(*m_animation, m_shown, fraction, first ? std::chrono::milliseconds(0) : duration,
              *this);
}

// The bar grows from the start edge: at a width of 200 and 0.25 shown, it covers 0 to 50, or 150
// to 200 in right-to-left layout.
QRectF OnbProgressBar::fillRect() const
{
    const double w = width() * m_shown;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return {rtl ? width() - w : 0.0, 0.0, w, double(height())};
}

void OnbProgressBar::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(track, c.surfaceMuted);
    // A fill narrower than the bar's height gets smaller corners than the track, so without the
    // clip it would stick out at the rounded end.
    painter.setClipPath(track);
    QPainterPath fill;
    fill.addRoundedRect(fillRect(), height() / 2.0, height() / 2.0);
    painter.fillPath(fill, c.accent);
}

OnboardingPage::OnboardingPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_pageNavigator(std::move(navigator))
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("onboarding-page"));
    m_leave.setSingleShot(true);
    m_leave.setInterval(kLeaveMs);
    connect(&m_leave, &QTimer::timeout, this, [this] { m_pageNavigator->go(QStringLiteral("/")); });
    // Built on the next turn: a page can be made while the window paints (a link followed from
    // a paint), which must not gain widgets under it.
    QMetaObject::invokeMethod(
        this, [this] { build(); }, Qt::QueuedConnection);
    // The route's veil fades it in. Its own entrance held a picture in which the page's content
    // stayed faint while the scroll bar faded in over it, a strip standing alone until the end.
}

// Lays out what stays for the page's whole life, with the stretch last so that showBody can insert
// above it. Until this has run, m_column is null, which update and resizeEvent take as a sign to
// do nothing.
void OnboardingPage::build()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("onb-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Made without a parent because setWidget hands it over to the scroll area.
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(24, 24, 24, 32);
    m_page = new QWidget(holder);
    m_page->setMaximumWidth(1152);
    centre->addWidget(m_page);
    scroll->setWidget(holder);
    m_column = new QVBoxLayout(m_page);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);
    m_column->addWidget(onboardingTopBar(
        t, m_container, [this] { skip(); }, m_page));
    // Over the readiness, the counts and the preview: a status kept from an earlier answer.
    m_readMark = new pages::ReadMarkLine(
        m_container,
        [this]() -> std::vector<pages::ShownRead> {
            const auto orgId = m_container.read(state::orgIdProvider);
            // Once completed, the page draws from the completion's answer.
            if (!orgId || m_completed)
                return {};
            return {state::onboardingStatusProvider(*orgId)};
        },
        m_page);
    m_column->addWidget(m_readMark);

    // The labels and the bar share this parent because update hides and shows the whole block
    // through the bar's parentWidget.
    auto *progress = new QWidget(m_page);
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    m_readyLabel
        = kit::styledLabel(QString(), design::DashType::smallMedium(), c.textMuted, progress);
    m_readyLabel->setObjectName(QStringLiteral("onb-ready"));
    line->addWidget(m_readyLabel, 1);
    m_cheerLabel = kit::styledLabel(QString(), design::DashType::smallMedium(), c.accent, progress);
    m_cheerLabel->setObjectName(QStringLiteral("onb-cheer"));
    line->addWidget(m_cheerLabel);
    progressColumn->addLayout(line);
    m_bar = new OnbProgressBar(progress);
    progressColumn->addWidget(m_bar);
    m_column->addWidget(progress);
    m_column->addStretch(1);
    // Earlier calls returned at once for want of a column, so this one puts up the first body.
    update();
}

OnboardingPage::~OnboardingPage()
{
    // Leaving cancels the way home.
    m_leave.stop();
}

OnbStepPanel *OnboardingPage::panel() const
{
    return m_panel;
}

OnbStepNavigator *OnboardingPage::navigator() const
{
    return m_navigator;
}

OnbDashboardMirror *OnboardingPage::mirror() const
{
    return m_mirror;
}

OnbCelebration *OnboardingPage::celebration() const
{
    return m_celebration;
}

QString OnboardingPage::readinessText() const
{
    return m_readyLabel ? m_readyLabel->text() : QString();
}

QString OnboardingPage::cheerText() const
{
    return m_cheerLabel ? m_cheerLabel->text() : QString();
}

void OnboardingPage::goTo(int position)
{
    moveTo(onbStepAt(position));
}

// Choosing a step sets m_selected, which from then on outranks the automatic choice in update.
// With unsaved typing in the identity step the move is put off: askThenMove calls back with asked
// set once the user agrees, and a refusal leaves everything as it was. Choosing the step already
// open asks nothing.
void OnboardingPage::moveTo(OnbStep step, bool asked)
{
    if (!asked && step != m_current && identityUnsaved()) {
        platform::runDetached(askThenMove(this, pages::leavingQuestion(this, m_container), step),
                              "ask before leaving the step");
        return;
    }
    m_selected = step;
    update();
}

// Looks at the body the panel holds now: for another step the cast gives null, and before the
// content exists there is no panel, so both answer false.
bool OnboardingPage::identityUnsaved() const
{
    const auto *identity
        = m_panel ? dynamic_cast<const OnbIdentityStep *>(m_panel->body()) : nullptr;
    return identity && identity->unsaved();
}

// The mark is set before the route changes, so that it already stands when the router looks at the
// new route.
void OnboardingPage::skip()
{
    m_container.notifier(state::onboardingSkippedProvider).skip();
    m_pageNavigator->go(QStringLiteral("/"));
}

// m_finishing is set before the request starts, so a second press during the wait returns here. It
// is cleared on failure alone; after a success it stays set and completing cannot run twice.
void OnboardingPage::finish()
{
    const auto orgId = m_container.read(state::orgIdProvider);
    if (!orgId || m_finishing)
        return;
    m_finishing = true;
    update();
    platform::runDetached(runOnbComplete(this, &m_container, *orgId), "complete the onboarding");
}

// m_completed comes first, because the read mark's callback and update both look at it: the
// callback then reports no read, and update draws from this answer instead of the watched one. The
// timer started last leads home after kLeaveMs.
void OnboardingPage::completed(const api::OnboardingStatus &status)
{
    m_completed = status;
    m_celebrating = true;
    // The completion's answer is the service's own: no mark of an earlier one stands over it.
    m_readMark->refresh();
    update();
    m_celebration = new OnbCelebration(this);
    m_leave.start();
}

void OnboardingPage::completionFailed(const std::exception_ptr &failure)
{
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashToast::error(this, state::requestErrorText(failure, t));
    // Cleared before update, which passes it to the panel, so that finishing can be tried again.
    m_finishing = false;
    update();
}

// Only crossing kWideWidth matters; other resizes are left to the layouts. Before build there is
// nothing to rearrange, and build ends with an update that reads the width itself.
void OnboardingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_column)
        return;
    // Rebuilt after the event: a resize can come while the window paints, which must not lose
    // the widgets it is painting.
    if ((width() >= kWideWidth) != m_wide)
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
}

// Refusal, error and skeleton are thrown away when replaced, while the content is merely hidden,
// so its panel and whatever was typed there survive a spell of another body.
void OnboardingPage::showBody(QWidget *body)
{
    if (m_body && m_body != m_content)
        delete m_body;
    else if (m_body)
        m_body->hide();
    m_body = body;
    // Before the stretch at the end.
    m_column->insertWidget(m_column->count() - 1, body);
    body->show();
}

// Hides QWidget::update, so a call on the page rebuilds its state rather than scheduling a
// repaint. It can run often: m_bodyKind remembers which body stands, and a body is replaced only
// when that kind changes. The branches go from refusal through error and loading to content, and
// the first three return early.
void OnboardingPage::update()
{
    if (!m_column)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_wide = width() >= kWideWidth;
    const auto orgId = m_watcher.watch(state::orgIdProvider);
    platform::AsyncValue<api::OnboardingStatus> read;
    if (orgId)
        read = m_watcher.watch(state::onboardingStatusProvider(*orgId));
    // Once the completion has answered, it outranks the watched read for the readiness, the steps
    // and canComplete.
    const api::OnboardingStatus *status = m_completed ? &*m_completed : read.value();
    const int readiness = readyPercent(status);
    state::TranslateOptions pct;
    pct.args["pct"] = readiness;
    m_readyLabel->setText(t(QStringLiteral("onboarding.readyPct"), pct));
    m_cheerLabel->setText(t(onbCheerKey(readiness)));
    m_bar->setReadiness(readiness);

    // Waits until neither a retry nor a load is running, so a refusal does not show while an
    // answer may still come. Errors other than a 403 go on to the checks below.
    if (orgId && read.hasError() && !read.isRetrying() && !read.isLoading() && !m_completed) {
        // A refusal is not a failed load: asking again would be refused again.
        const api::ApiException *failure = api::apiExceptionOf(read.error());
        if (failure && failure->status() == 403) {
            if (m_bodyKind != QLatin1String("refused")) {
                m_bodyKind = QStringLiteral("refused");
                // No readiness to show, and the top bar already carries the title.
                m_bar->parentWidget()->hide();
                showBody(shell::createRestricted(QString(), adminErrorText(read.error(), t), t,
                                                 m_page, shell::RestrictedAt::Pane));
            }
            return;
        }
    }
    // A status held from an earlier answer stays, marked above it as every kept figure is (one
    // way for them all): the error block stands for a status that never loaded.
    if (orgId && state::failedFirst(read) && !read.isLoading() && !m_completed) {
        // A refusal may have hidden this block earlier, so the other branches bring it back.
        m_bar->parentWidget()->show();
        if (m_bodyKind != QLatin1String("error")) {
            m_bodyKind = QStringLiteral("error");
            // The retry captures the container and the id by value and needs nothing from the
            // page. Invalidating the watched provider is what leads to a new load.
            platform::ProviderContainer *home = &m_container;
            const QString id = *orgId;
            showBody(onboardingLoadError(
                t, [home, id] { home->invalidate(state::onboardingStatusProvider(id)); }, m_page));
        }
        return;
    }
    m_bar->parentWidget()->show();
    if (!orgId || !status) {
        // The width is part of the kind, so crossing the threshold while loading replaces the
        // skeleton with the one for the new layout.
        const QString kind = m_wide ? QStringLiteral("loading-wide") : QStringLiteral("loading");
        if (m_bodyKind != kind) {
            m_bodyKind = kind;
            showBody(onboardingLoading(m_wide, t, m_page));
        }
        return;
    }
    ensureContent(*orgId);
    if (m_bodyKind != QLatin1String("content")) {
        m_bodyKind = QStringLiteral("content");
        showBody(m_content);
    }
    const OnbStepMap steps = stepsByKey(status);
    // Typing in the identity holds its step: a status moved by a logo just taken does not drop it.
    m_current
        = m_selected.value_or(identityUnsaved() ? OnbStep::orgProfile : firstIncomplete(steps));
    const bool canComplete = status->canComplete;
    m_panel->setState(m_current, steps, canComplete, m_finishing);
    m_mirror->setSteps(steps, status->recipeCoverage);
    m_navigator->setState(steps, m_current, canComplete);
    arrange();
}

// The panel, the mirror and the warming callback are all tied to one organisation's id, so another
// id means building them anew. For the same id the existing widgets stay and are just given new
// state.
void OnboardingPage::ensureContent(const QString &orgId)
{
    if (m_content && m_contentOrg == orgId)
        return;
    // The old content is about to be deleted, so showBody must not find it as the body to hide.
    if (m_body == m_content)
        m_body = nullptr;
    delete m_content;
    m_contentOrg = orgId;
    // The new content has no layout yet. With the old value kept, arrange would return early at an
    // unchanged width and leave it without one.
    m_arrangedWide.reset();
    m_content = new QWidget(m_page);
    m_content->setObjectName(QStringLiteral("onb-content"));
    OnbStepPanel::Callbacks callbacks;
    // Reads m_current when pressed, not when built, so the neighbour is counted from the step then
    // open.
    callbacks.back = [this] { goTo(onbPosition(m_current) - 1); };
    callbacks.next = [this] { goTo(onbPosition(m_current) + 1); };
    callbacks.finish = [this] { finish(); };
    m_panel = new OnbStepPanel(m_container, orgId, std::move(callbacks), m_content);
    m_panelCard = new kit::DashCard(m_panel, m_content);
    m_panelCard->setObjectName(QStringLiteral("onb-panel-card"));
    m_mirror = new OnbDashboardMirror(m_container, orgId, m_content);
    platform::ProviderContainer *home = &m_container;
    m_navigator = new OnbStepNavigator(
        [this](OnbStep step) { moveTo(step); },
        [home, orgId](OnbStep step) { warmOnbStep(*home, orgId, onbPosition(step)); }, m_content);
    // The same 220 that OnbStepButton::sizeHint works with; changing one without the other would
    // give the rows the wrong height.
    m_navigator->setFixedWidth(220);
}

// Runs on each content update but works only when the width class differs from the last one laid
// out, or none has been yet. The old layout has to be deleted first, since a widget accepts only
// one; deleting it leaves the navigator, card and mirror alive to be placed again.
void OnboardingPage::arrange()
{
    if (m_arrangedWide == m_wide)
        return;
    m_arrangedWide = m_wide;
    delete m_content->layout();
    QBoxLayout *layout = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout(m_content))
                                : static_cast<QBoxLayout *>(new QVBoxLayout(m_content));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    if (m_wide) {
        layout->addWidget(m_navigator, 0, Qt::AlignTop);
        layout->addWidget(m_panelCard, 100, Qt::AlignTop);
        layout->addWidget(m_mirror, 105, Qt::AlignTop);
        m_navigator->show();
    } else {
        // The navigator is left out of the narrow layout, so it must be hidden or it would stay
        // where it last stood, over the column. The wide branch shows it again.
        m_navigator->hide();
        layout->addWidget(m_panelCard);
        layout->addWidget(m_mirror);
    }
}

} // namespace velto::admin
