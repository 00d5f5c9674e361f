#include "platform/widgets/providers.h"

#include "platform/microtask.h"
#include "platform/widgets/turn_clock.h"

#include <QPointer>
#include <QTimerEvent>
#include <QVariant>

namespace velto::platform::widgets {

namespace {

constexpr const char *kContainerProperty = "veltoProviderContainer";

} // namespace

void setProviderContainer(QWidget *root, ProviderContainer *container)
{
    root->setProperty(kContainerProperty,
                      QVariant::fromValue(reinterpret_cast<quintptr>(container)));
}

ProviderContainer &containerOf(const QWidget *widget)
{
    for (const QWidget *current = widget; current != nullptr; current = current->parentWidget()) {
        const auto value = current->property(kContainerProperty);
        if (value.isValid() && value.value<quintptr>() != 0)
            return *reinterpret_cast<ProviderContainer *>(value.value<quintptr>());
    }
    throw std::logic_error("Cannot find the provider container: no ancestor of the widget has one");
}

ProviderWatcher::ProviderWatcher(QWidget *owner, ProviderContainer &container,
                                 std::function<void()> update)
    : QObject(owner)
    , m_container(&container)
    , m_update(std::move(update))
{}

ProviderWatcher::ProviderWatcher(QWidget *owner, std::function<void()> update)
    : ProviderWatcher(owner, containerOf(owner), std::move(update))
{}

ProviderWatcher::~ProviderWatcher() = default;

void ProviderWatcher::clear()
{
    m_watched.clear();
    m_listens.clear();
}

void ProviderWatcher::track(const std::shared_ptr<const ProviderDefBase> &definition)
{
    const auto &key = definition->key();
    auto found = m_watched.find(key);
    if (found == m_watched.end()) {
        auto subscription = m_container->listenTo(
            m_container->elementFor(definition),
            [this](const void *, const void *) { scheduleUpdate(); },
            ListenOptions{false, [this](const std::exception_ptr &) { scheduleUpdate(); }});
        found = m_watched.emplace(key, Watched{std::move(subscription), m_pass}).first;
    }
    found->second.pass = m_pass;
}

void ProviderWatcher::scheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    // Once the microtasks of this run have settled: several changes in one run give one update,
    // in the run that brought them rather than a turn later, and none after the widget (and
    // with it this watcher) is gone.
    platform::scheduleAfterMicrotasks([self = QPointer<ProviderWatcher>(this)] {
        if (self)
            self->dueUpdate();
    });
}

void ProviderWatcher::dueUpdate()
{
    // A turn that has already run half a frame (painted one, say) ends before the update: the
    // update waits for the next turn once, rather than the two in one run. So does a second
    // update asked within the run of the first, which a change it causes asks.
    const std::uint64_t run = platform::microtaskRun();
    if (TurnClock::elapsed() > kUpdateTurnShare || m_updatedInRun == run) {
        m_nextTurn.start(0, this);
        return;
    }
    m_updatedInRun = run;
    runUpdate();
}

void ProviderWatcher::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_nextTurn.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_nextTurn.stop();
    runUpdate();
}

void ProviderWatcher::runUpdate()
{
    m_updatePending = false;
    if (!m_update)
        return;
    const auto pass = ++m_pass;
    const QPointer<ProviderWatcher> alive(this);
    m_update();
    if (!alive)
        return; // the update closed the widget
    // What this update did not watch is no longer a reason to update.
    std::erase_if(m_watched, [pass](const auto &entry) { return entry.second.pass != pass; });
}

} // namespace velto::platform::widgets
