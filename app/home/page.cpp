/*
 * Builds the dashboard behind "/" in two layers: an outer widget that decides between an error
 * card, a request to pick an organisation and the page, and the page that feeds its cards. Both
 * hold a watcher whose callback is their update(), so a changed provider runs the whole update
 * again, and the code there compares with what already stands before it rebuilds. The outer widget
 * creates and deletes the page; the page passes scope and data down to the cards and then settles
 * the layout with arrange().
 */
#include "home/page.h"
#include "pages/read_mark.h"

#include "home/card_widgets.h"
#include "home/cards.h"
#include "home/watch.h"
#include "home/widgets.h"

#include "design/tokens/colors.h"
#include "kit/display.h"
#include "kit/page.h"
#include "pages/first_frame.h"
#include "pages/paced_timer.h"
#include "platform/widgets/turn_clock.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/ports/till.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::home {

using pages::readMarkText;

namespace {

constexpr std::chrono::milliseconds kRevealStep{60};
// The page's build holds the thread about half a frame; begun this far into a run (the sign-in's
// answer and the frame's build before it in the same run), it took the run past two thirds of one.
constexpr std::chrono::milliseconds kBuildRoom{2};

} // namespace

// The order of the tests matters: "pos" shows the page even beside "sulvane", and a list with
// neither, an empty one included, shows it too.
bool homeShown(bool loaded, bool failed, const QList<QString> &modules)
{
    if (!loaded || failed)
        return false;
    if (modules.contains(QStringLiteral("pos")))
        return true;
    return !modules.contains(QStringLiteral("sulvane"));
}

HomePage::HomePage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("HomePage"));
    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);

    m_nudge = new HomeKeepBuildingCard(container, body);
    m_nudge->hide();
    m_column->addWidget(m_nudge);

    auto *kpiBlock = new QWidget;
    m_kpiColumn = new QVBoxLayout(kpiBlock);
    m_kpiColumn->setContentsMargins(0, 0, 0, 0);
    m_kpiColumn->setSpacing(16);
    m_kpis = new HomeKpiStrip(kpiBlock);
    m_kpiColumn->addWidget(m_kpis);
    m_column->addWidget(new HomeReveal(kpiBlock, 0, kRevealStep, body));

    // The reveals start without a parent; arrange(), reached through the update() below, puts them
    // into m_pair. m_pair itself stays in the column, so swapping its content does not move the
    // section.
    m_trend = new HomeRevenueTrendCard(container);
    m_payments = new HomePaymentMixCard(container);
    m_trendReveal = new HomeReveal(m_trend, 0, kRevealStep);
    m_paymentReveal = new HomeReveal(m_payments, 1, kRevealStep);
    m_pair = new QWidget(body);
    auto *pairLayout = new QVBoxLayout(m_pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_pair);

    m_branches = new HomeBranchPerformanceCard(container, body);
    m_column->addWidget(m_branches);
    m_margin = new HomeMarginWatchCard(container, body);
    m_column->addWidget(m_margin);
    m_delivery = new HomeDeliverySection(container, body);
    m_column->addWidget(m_delivery);
    m_column->addStretch(1);

    m_subtitle = new QWidget;
    auto *subtitleLayout = new QVBoxLayout(m_subtitle);
    subtitleLayout->setContentsMargins(0, 0, 0, 0);

    kit::DashPageHeaderSpec header;
    header.title = greeting();
    header.subtitleWidget = m_subtitle;
    m_scaffold
        = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Filled in the page's first turn, the strip (its figures fitted at sizes whose fonts load
    // then) stood with the shell and the page's build between the sign-in and the first frame.
    m_firstFrame = new pages::FirstFrame(this, [this] { update(); });
    // Has to come last: update() dereferences the cards, the scaffold and m_firstFrame.
    update();
}

// Uses read(), which leaves no subscription; update() watches the translator and the session so
// that a change in either refreshes the greeting.
QString HomePage::greeting() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto session = m_container.read(state::currentSessionProvider);
    if (session && !session->user.name.isEmpty()) {
        state::TranslateOptions options;
        options.args["name"] = session->user.name.toStdString();
        return t(QStringLiteral("dashboard.greetingName"), options);
    }
    return t(QStringLiteral("dashboard.greeting"));
}

void HomePage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::currentSessionProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const HomeData data = watchHomeData(m_watcher, scope);

    applyGreeting();
    // Made again only when it reads otherwise or the theme changed its colours: each answer
    // updates the page, and a new line relaid the header out.
    const QColor muted = design::VeltoColors::of(m_subtitle).textMuted;
    if (!m_scopeLine
        || static_cast<HomeScopeLine *>(m_scopeLine.data())->texts()
               != HomeScopeLine::textsFor(data, t)
        || muted != m_scopeColor) {
        // deleteLater() leaves the old line to the event loop while the pointer moves to the new
        // one. The cast above holds because nothing but a HomeScopeLine is stored in m_scopeLine.
        if (m_scopeLine)
            m_scopeLine->deleteLater();
        m_scopeLine = new HomeScopeLine(data, t, m_subtitle);
        m_subtitle->layout()->addWidget(m_scopeLine);
        m_scopeColor = muted;
    }

    if (const auto progress = HomeKeepBuildingCard::visible(m_watcher)) {
        m_nudge->setProgress(*progress);
        m_nudge->show();
    } else {
        m_nudge->hide();
        m_nudge->setBody(nullptr);
    }

    // Until the first frame has passed the strip is given no data and no saved note; the
    // FirstFrame callback then runs update() again and fills it. The other cards are fed from the
    // start.
    const bool framed = m_firstFrame->passed();
    if (framed)
        m_kpis->setData(data, t,
                        [till = m_container.read(state::tillPortProvider)](state::Piastres revenue,
                                                                           qint64 orders) {
                            return state::Piastres(till->averageTicket(revenue.value(), orders));
                        });
    // The tills card belongs to one branch. Going from b1 to b2 passes through both blocks,
    // deleting the old card and making a new one; going to no branch stops after the first. The
    // pointer is raw, so it is cleared by hand.
    if (!scope.branchId || (m_tills && m_tills->branchId() != *scope.branchId)) {
        delete m_tills;
        m_tills = nullptr;
    }
    if (scope.branchId && !m_tills) {
        m_tills = new HomeOpenTillsCard(m_container, *scope.branchId);
        m_kpiColumn->addWidget(m_tills);
    }
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const QString retry = t(QStringLiteral("common.retry"));
    // The scope is captured by value because the retry runs later, after this call has returned.
    // Both reads are refreshed since the strip's figures can come from either; a scope without a
    // key skips that one.
    const auto retryStrip = [&container = m_container, scope] {
        if (const auto key = HomeKeys::branchRange(scope))
            container.invalidate(homeBranchSalesProvider(*key));
        if (const auto key = HomeKeys::orgRange(scope))
            container.invalidate(homeComparisonProvider(*key));
    };
    if (framed)
        m_kpis->setSavedNote(readMarkText(data.kpiSavedAt(), t, format), retry, retryStrip);
    m_trend->setScope(scope);
    m_payments->setSavedNote(readMarkText(data.kpiSavedAt(), t, format), retry, retryStrip);
    m_payments->setData(data);
    m_branches->setSavedNote(readMarkText(data.branchesSavedAt(), t, format), retry,
                             [&container = m_container, scope] {
                                 if (const auto key = HomeKeys::orgRange(scope))
                                     container.invalidate(homeComparisonProvider(*key));
                             });
    m_branches->setData(data);
    m_margin->setScope(scope);
    m_delivery->setScope(scope);
    arrange();
}

bool HomePage::holding() const
{
    return m_trend->holding() || m_payments->holding() || m_branches->holding()
           || m_margin->holding() || m_delivery->holding();
}

void HomePage::applyGreeting()
{
    // The scaffold builds its header when first shown.
    if (auto *header = m_scaffold->header(); header && header->titleLabel())
        header->titleLabel()->setText(greeting());
}

void HomePage::arrange()
{
    // The window's width decides, not the page's own, so a 1100 pixel window is wide even when the
    // page inside it has less than 1024.
    const QWidget *top = window();
    const bool wide = (top ? top->width() : width()) >= kHomeWideFrom;
    // Resizes that stay on one side of the limit end here. m_arranged lets the first call through,
    // when m_wide still has its default.
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // Detached first because deleting m_pairContent destroys its children, and the two reveals
    // would go with it.
    m_trendReveal->setParent(nullptr);
    m_paymentReveal->setParent(nullptr);
    delete m_pairContent;
    if (wide) {
        m_pairContent = new HomeEqualRow({m_trendReveal, m_paymentReveal}, {2, 1}, 16, m_pair);
    } else {
        m_pairContent = new QWidget(m_pair);
        auto *stack = new QVBoxLayout(m_pairContent);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(24);
        stack->addWidget(m_trendReveal);
        stack->addWidget(m_paymentReveal);
    }
    m_pair->layout()->addWidget(m_pairContent);
    // setParent() hides a widget, so both need an explicit show() after the move.
    m_trendReveal->show();
    m_paymentReveal->show();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyGreeting();
    // Set on show because the window can differ from the one the constructor saw. The filter
    // catches window resizes that leave the page's own size alone, and installing it again on a
    // later show does not double it. When the page is itself the window, resizeEvent() covers it.
    if (QWidget *top = window(); top && top != this)
        top->installEventFilter(this);
    arrange();
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    // A window watched earlier is ignored once the page sits in another one, and the event is
    // passed on either way.
    if (event->type() == QEvent::Resize && watched == window())
        arrange();
    return QWidget::eventFilter(watched, event);
}

HomeRoute::HomeRoute(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("HomeRoute"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_buildLater = new QTimer(this);
    m_buildLater->setSingleShot(true);
    m_buildLater->setInterval(pages::kRestPause);
    // After the rest it is built even if the loop stayed busy.
    pages::pacedOn(m_buildLater, this, [this] {
        // m_rested lifts the elapsed-time test for this one update and is cleared after it, so a
        // page built later is measured again.
        m_rested = true;
        update();
        m_rested = false;
    });
    update();
}

void HomeRoute::update()
{
    const auto orgId = m_watcher.watch(state::orgIdProvider);
    bool show = true;
    QString failure;
    if (orgId) {
        const state::OrgModulesState modules = m_watcher.watch(state::orgModulesProvider);
        show = homeShown(modules.loaded, modules.error != nullptr, modules.modules);
        if (modules.error) {
            const state::Translator t = m_watcher.watch(state::tProvider);
            // What the service said (busy until a time, an answer this version cannot read)
            // follows the card's own words, so the user knows whether to wait or to update.
            failure = t(QStringLiteral("dashboard.modulesFailed")) + QLatin1Char(' ')
                      + state::requestErrorText(modules.error, t);
        }
    }
    // The sidebar hides what the modules gate; the page says why and asks again on retry.
    if (failure != m_modulesErrorShown) {
        // Compared by text, so repeated updates leave a standing card alone, while a new message
        // or language replaces it. An empty text removes the card.
        m_modulesErrorShown = failure;
        delete m_modulesError;
        if (!failure.isEmpty()) {
            const state::Translator t = m_container.read(state::tProvider);
            auto &container = m_container;
            auto *error = new kit::DashErrorState(
                failure, [&container] { container.invalidate(state::orgModulesQueryProvider); },
                false, false, this, QString(), t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("home-modules-error"));
            m_layout->addWidget(error);
            m_modulesError = error;
        }
    }
    // Without an organisation every figure would read zero: the page asks for one instead.
    const QString language = m_watcher.watch(state::tProvider).language();
    const bool pick = !orgId;
    // The text is fixed when the card is made, so a change of language means a new card.
    if (pick && (!m_pickOrg || m_pickOrgLanguage != language)) {
        delete m_pickOrg;
        auto *empty = new kit::DashEmptyState(
            m_container.read(state::tProvider)(QStringLiteral("dashboard.pickOrg")), QString(),
            QStringLiteral("building-2"), nullptr, false, this);
        empty->setObjectName(QStringLiteral("home-pick-org"));
        m_layout->addWidget(empty);
        m_pickOrg = empty;
        m_pickOrgLanguage = language;
    } else if (!pick) {
        delete m_pickOrg;
    }
    show = show && !pick;
    // With the page standing and still wanted, neither branch runs and it keeps its state. For a
    // new page, a run 5 ms old is past the 2 ms of room and leaves the build to the timer; one 1
    // ms old builds at once.
    if (show && !m_page) {
        // A run of zero is the turn clock not started: built at once.
        if (!m_rested && platform::widgets::TurnClock::runElapsed() > kBuildRoom) {
            // A running timer is not restarted, so further updates cannot keep pushing the build
            // back.
            if (!m_buildLater->isActive())
                m_buildLater->start();
            return;
        }
        m_page = new HomePage(m_container, this);
        m_layout->addWidget(m_page);
    } else if (!show) {
        // Drops a build still waiting. The QPointer clears itself on delete, so the next update
        // that wants the page builds a fresh one.
        m_buildLater->stop();
        delete m_page;
    }
}

} // namespace velto::home
