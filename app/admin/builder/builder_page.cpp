#include "admin/builder/builder_page.h"

#include "kit/display.h"
#include "kit/page.h"
#include "pages/confirm.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QVBoxLayout>

namespace velto::admin {

namespace {

// The shell's question before it leaves the page: the page's own, or yes once the page is gone.
QCoro::Task<bool> leaveAnswer(QPointer<BranchSetupPage> page)
{
    if (!page)
        co_return true;
    co_return co_await page->confirmLeave();
}

} // namespace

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
    m_guard = nullptr;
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
    if (!m_dirty) {
        show(branchId);
        return;
    }
    platform::runDetached(switchTo(QPointer(this), branchId), "switch the branch being set up");
}

QCoro::Task<> BranchSetupPage::switchTo(QPointer<BranchSetupPage> self,
                                        std::optional<QString> branchId)
{
    self->m_asking = true;
    const bool leave = co_await self->confirmLeave();
    if (!self)
        co_return;
    self->m_asking = false;
    if (leave) {
        // The edits go with the old builder; a branch chosen while the question was open wins.
        self->m_dirty = false;
        self->show(self->m_seen.has_value() ? self->m_seen : branchId);
        co_return;
    }
    // Back to the branch whose edits remain; that change comes back here and is passed over.
    platform::ProviderContainer &container = self->m_container;
    self->m_seen = self->m_shown;
    platform::runDetached(container.notifier(state::scopeProvider).setBranch(self->m_shown),
                          "change the branch");
}

QCoro::Task<bool> BranchSetupPage::confirmLeave()
{
    if (!m_dirty)
        co_return true;
    const auto ask = pages::leavingQuestion(this, m_container, QStringLiteral("builder.leaveTitle"),
                                            QStringLiteral("builder.leaveBody"));
    co_return co_await ask();
}

void BranchSetupPage::setDirty(bool dirty)
{
    m_dirty = dirty;
    if (m_guard)
        m_guard->setDirty(dirty);
}

void BranchSetupPage::show(std::optional<QString> branchId)
{
    m_shown = std::move(branchId);
    m_dirty = false;
    if (m_shownWidget) {
        m_column->removeWidget(m_shownWidget);
        m_shownWidget->hide();
        m_shownWidget->setParent(nullptr);
        m_shownWidget->deleteLater();
    }
    m_builder = nullptr;
    m_guard = nullptr;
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
        QPointer<BranchSetupPage> self(this);
        m_builder = m_maker(
            *m_shown,
            [self](bool dirty) {
                if (self)
                    self->setDirty(dirty);
            },
            nullptr);
        m_guard = new shell::DashLeaveGuard(
            m_builder, [self] { return leaveAnswer(self); }, this);
        m_guard->setDirty(m_dirty);
        m_shownWidget = m_guard;
    }
    m_column->addWidget(m_shownWidget);
}

} // namespace velto::admin
