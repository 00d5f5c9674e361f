#include "admin/builder/builder_page.h"

#include "kit/display.h"
#include "kit/page.h"
#include "pages/form_page.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QVBoxLayout>

namespace velto::admin {

BranchSetupPage::BranchSetupPage(platform::ProviderContainer &container, BuilderMaker maker,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_maker(std::move(maker))
    , m_watcher(this, container, [this] { apply(); })
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("branch-setup-page"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_shown = container.read(state::currentScopeProvider).branchId;
    m_seen = m_shown;
    show(m_shown);
    apply();
}

BranchSetupPage::~BranchSetupPage()
{
    // The builder reports to the page while it goes: it goes while the page still stands.
    m_builder = nullptr;
    delete m_shownWidget;
}

void BranchSetupPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    if (branchId == m_seen)
        return;
    m_seen = branchId;
    if (branchId == m_shown || m_asking)
        return;
    if (!dirty()) {
        show(branchId);
        return;
    }
    platform::runDetached(switchTo(QPointer(this)), "switch the branch being set up");
}

QCoro::Task<> BranchSetupPage::switchTo(QPointer<BranchSetupPage> self)
{
    self->m_asking = true;
    const bool leave = co_await self->confirmLeave();
    if (!self)
        co_return;
    self->m_asking = false;
    if (leave) {
        // The edits went with the answer. The page then shows what the scope holds: a branch
        // chosen while the question was open wins, and a scope left without one asks for one.
        self->show(self->m_seen);
        co_return;
    }
    // Back to the branch whose edits remain; that change comes back here and is passed over.
    platform::ProviderContainer &container = self->m_container;
    self->m_seen = self->m_shown;
    platform::runDetached(container.notifier(state::scopeProvider).setBranch(self->m_shown),
                          "change the branch");
}

bool BranchSetupPage::dirty() const
{
    return m_builder && m_builder->leaveGuard()->dirty();
}

QCoro::Task<bool> BranchSetupPage::confirmLeave()
{
    // The builder's own leave question; it may go while asking, the page with it.
    const QPointer<pages::FormPage> builder = m_builder;
    if (!builder)
        co_return true;
    co_return co_await builder->confirmLeave();
}

void BranchSetupPage::show(std::optional<QString> branchId)
{
    m_shown = std::move(branchId);
    if (m_shownWidget) {
        m_column->removeWidget(m_shownWidget);
        m_shownWidget->hide();
        m_shownWidget->setParent(nullptr);
        m_shownWidget->deleteLater();
    }
    m_builder = nullptr;
    if (!m_shown) {
        const state::Translator t = m_container.read(state::tProvider);
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("builder.pickBranch")), {},
                                              QStringLiteral("network"));
        empty->setObjectName(QStringLiteral("bb-pick-branch"));
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("builder.title"));
        m_shownWidget = new kit::DashPageScaffold(std::move(header), empty,
                                                  kit::DashPageWidth::Full, false, this);
    } else {
        m_builder = m_maker(*m_shown, nullptr);
        m_shownWidget = m_builder;
    }
    m_column->addWidget(m_shownWidget);
}

} // namespace velto::admin
