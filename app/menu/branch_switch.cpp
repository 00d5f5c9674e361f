/*
 * Runs the caller's write when the switch is flipped and reports the outcome in a toast. A flip
 * goes through change(), which locks the switch and starts runSwitch detached; its callback,
 * finish(), unlocks it after success and failure alike. The write can outlast the widget, so
 * everything that touches the widget afterwards first checks that it still exists.
 */
#include "menu/branch_switch.h"

#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/controls.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace velto::menu {

namespace {

// The arguments are taken by value because the coroutine's frame must own them across the await.
QCoro::Task<> runSwitch(QPointer<BranchSwitch> self, std::weak_ptr<bool> alive,
                        platform::ProviderContainer *container, BranchSwitch::Write write, bool on,
                        std::function<void()> done)
{
    // Read before the await, so nothing after the write needs the container.
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await write(*container, on);
        if (self && alive.lock())
            kit::DashToast::success(self, t(QStringLiteral("common.savedChanges")));
    } catch (...) {
        if (self && alive.lock())
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
    }
    // done holds a bare pointer to the switch, so it may run only behind this check.
    if (self && alive.lock())
        done();
}

} // namespace

BranchSwitch::BranchSwitch(platform::ProviderContainer &container, bool available, Write write,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_available(available)
    , m_write(std::move(write))
{
    const state::Translator t = container.read(state::tProvider);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(t(QStringLiteral("menu.overrides.available")));
    label->setFont(design::DashType::small().font());
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    label->setPalette(muted);
    row->addWidget(label, 1);
    m_toggle = new kit::DashSwitch;
    m_toggle->setLabel(t(QStringLiteral("menu.overrides.available")));
    m_toggle->setValue(available);
    // Set after the initial value, so filling the switch in cannot start a write.
    m_toggle->setOnChanged([this](bool on) { change(on); });
    row->addWidget(m_toggle);
}

BranchSwitch::~BranchSwitch()
{
    // Fails the coroutine's lock() from here on, while the QPointer is cleared only later, in the
    // base destructor.
    m_alive.reset();
}

void BranchSwitch::change(bool on)
{
    if (m_busy)
        return;
    // Set before the toggle is touched, so a change() arriving from setValue would return at once.
    m_busy = true;
    // The switch shows the stored value; the reload after the write brings the new one.
    m_toggle->setValue(m_available);
    m_toggle->setControlEnabled(false);
    platform::runDetached(runSwitch(QPointer<BranchSwitch>(this), m_alive, &m_container, m_write,
                                    on, [this] { finish(); }),
                          "switch the branch");
}

void BranchSwitch::finish()
{
    m_busy = false;
    m_toggle->setControlEnabled(true);
}

} // namespace velto::menu
