#include "admin/builder/builder_editor.h"

#include "admin/builder/builder_page.h"
#include "admin/builder/builder_review.h"
#include "admin/builder/builder_toolbar.h"
#include "admin/builder/canvas/builder_canvas.h"
#include "admin/data/admin_errors.h"

#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"

#include "admin/data/plan_queries.h"
#include "admin/data/plan_words.h"
#include "api/client/facade.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/presence.h"
#include "state/branch_plan/presets.h"
#include "state/branch_plan/wire.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

constexpr int kBuilderWideWidth = 1280;
constexpr int kInspectorWidth = 340;
constexpr int kPresenceTickMs = 60 * 1000;

} // namespace

BranchSetupPage::BranchSetupPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QWidget *parent)
    : BranchSetupPage(
        container,
        [&container, navigator](const QString &branchId, QWidget *host) -> pages::FormPage * {
            return new BranchBuilder(container, navigator, branchId, host);
        },
        parent)
{}

namespace {

pages::FormPageSpec builderPage()
{
    pages::FormPageSpec page;
    page.bar = false;
    page.leaveTitleKey = QStringLiteral("builder.leaveTitle");
    page.leaveBodyKey = QStringLiteral("builder.leaveBody");
    page.leaveLabelKey = QStringLiteral("builder.leave");
    // The way back is the forms' "Keep editing" rather than Cancel: every leave question of the
    // app offers the same one.
    return page;
}

pages::FormHostSpec builderHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("branch-builder");
    return host;
}

} // namespace

BranchBuilder::BranchBuilder(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QString branchId, QWidget *parent)
    : FormPage(container, state::FormSpec{}, builderHost(), builderPage(), parent)
    , m_navigator(std::move(navigator))
    , m_branchId(std::move(branchId))
    , m_clock(new QTimer(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_now = std::chrono::time_point_cast<std::chrono::microseconds>(container.clock()->now());
    m_draftListener = m_draft.addListener([this] { onDraft(); });
    // A pan or zoom of the user's ends the fit's hold on the canvas's size.
    m_viewport.listen([this] {
        if (!m_fitting)
            m_fitHolds = false;
    });
    m_clock->setInterval(kPresenceTickMs);
    connect(m_clock, &QTimer::timeout, this, [this] {
        m_now = std::chrono::time_point_cast<std::chrono::microseconds>(m_container.clock()->now());
        refresh();
    });
    m_clock->start();
    build();
    follow();
}

BranchBuilder::~BranchBuilder()
{
    m_draft.removeListener(m_draftListener);
    m_clock->stop();
    // An open review closes while the builder's members still stand (its close clears them),
    // and the canvas, which borrows the viewport, goes before the viewport does.
    if (QPointer<kit::DashOverlayRoute> route = m_reviewRoute) {
        m_reviewRoute = nullptr;
        route->pop();
    }
    delete m_scaffold;
    m_scaffold = nullptr;
}

state::PlanPtr BranchBuilder::plan() const
{
    return m_draft.plan() ? m_draft.plan() : state::emptyPlan();
}

state::PlanPtr BranchBuilder::savedOf(const api::BranchPlanView &view, const state::Translator &t)
{
    return savedPlanOf(view, t);
}

bool BranchBuilder::editsToLose() const
{
    return m_draft.dirty();
}

void BranchBuilder::discarded()
{
    if (m_draft.dirty())
        m_draft.discard();
}

void BranchBuilder::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_answer = m_watcher.watch(branchPlanProvider(m_branchId));
    if (m_answer.value()
        && (m_answer.value() != m_view.value() || t.language() != m_lastLanguage)) {
        // A failed answer keeps its last value: the view stays on screen. A plan that does not
        // read is a load failure with its retry, never fed.
        state::PlanPtr saved;
        try {
            saved = savedOf(*m_answer.value(), t);
        } catch (...) {
            m_unreadable = std::current_exception();
            refresh();
            return;
        }
        m_unreadable = nullptr;
        m_view = m_answer;
        m_lastLanguage = t.language();
        m_draft.receive(saved, m_view.value()->version);
        // The guard follows the edits the plan holds now.
        stateChanged();
    }
    refresh();
}

void BranchBuilder::onDraft()
{
    stateChanged();
    refresh();
}

void BranchBuilder::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    refresh();
}

void BranchBuilder::select(std::optional<state::PieceRef> ref)
{
    m_selectedLink.reset();
    m_selection.clear();
    if (ref)
        m_selection.insert(ref->key());
    refresh();
}

void BranchBuilder::selectKeys(QSet<QString> keys)
{
    if (!keys.isEmpty())
        m_selectedLink.reset();
    m_selection = std::move(keys);
    refresh();
}

void BranchBuilder::selectLink(std::optional<state::PlanLink> link)
{
    m_selectedLink = std::move(link);
    refresh();
}

void BranchBuilder::remove(const QSet<QString> &asked)
{
    // A copy: the keys may be the selection this empties.
    const QSet<QString> keys = asked;
    if (!m_editing || keys.isEmpty())
        return;
    m_selection.clear();
    m_draft.change([keys](const state::PlanPtr &plan) { return state::removePieces(plan, keys); });
    refresh();
}

void BranchBuilder::removeSelected()
{
    if (m_selectedLink) {
        // Locked is view-only: a link is cut only while editing, as pieces are removed.
        if (!m_editing)
            return;
        const state::PlanLink link = *m_selectedLink;
        m_selectedLink.reset();
        m_draft.change(
            [link](const state::PlanPtr &plan) { return state::removeLink(plan, link); });
        refresh();
        return;
    }
    remove(m_selection);
}

void BranchBuilder::frame()
{
    m_fitting = true;
    m_viewport.fitTo(state::boxesOf(*plan()));
    m_fitting = false;
    m_fitHolds = true;
}

void BranchBuilder::link(const state::PieceRef &from, const state::PieceRef &to)
{
    const state::PlanPtr current = plan();
    if (state::addLink(current, from, to) == current) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::show(this, t(QStringLiteral("builder.cantLink")));
        return;
    }
    m_draft.change(
        [from, to](const state::PlanPtr &plan) { return state::addLink(plan, from, to); });
}

void BranchBuilder::pickSetup(state::Setup setup)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::SetupNames names = setupNames(t);
    QList<QString> categories;
    if (const api::BranchPlanView *current = view())
        for (const api::PlanCategory &category : current->categories)
            categories << category.id;
    m_draft.replace(state::planForSetup(setup, names, categories));
    m_editing = true;
    m_lastFitKey.reset();
    refresh();
}

void BranchBuilder::toItemRouting()
{
    if (m_navigator)
        m_navigator->go(QStringLiteral("/settings/kitchen-routing"));
}

void BranchBuilder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wide and narrow layouts and the header's history label follow the window (the
    // header's signature holds the label's width). The header is not made again on every
    // resize: made again, its actions wait a turn to show, the page's height changes with them,
    // and the page resized again would make them again without end.
    refresh();
}

void BranchBuilder::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool BranchBuilder::eventFilter(QObject *watched, QEvent *event)
{
    // A fitted plan stays fitted while the canvas takes its size (its first sizes, before the
    // page's layout settles, are not its own) and the user has not moved the camera since.
    if (watched == m_canvas && event->type() == QEvent::Resize && m_fitHolds) {
        m_viewport.layout(QSizeF(static_cast<QResizeEvent *>(event)->size()));
        frame();
    }
    // A press anywhere in the canvas area gives the builder the keyboard; the press goes on.
    if (event->type() == QEvent::MouseButtonPress && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

} // namespace velto::admin
