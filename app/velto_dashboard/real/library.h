// The native library on the way in: loaded on a side thread once asked for and taken by the
// bridge once loaded. Boot asks at once when the first page needs it, else once that page has
// painted: the load holds the loader's lock for tens of milliseconds, and the UI thread's first use
// of a thread-local (regular expressions, provider reads) takes that lock. The signed-out sign-in
// page needs nothing of it; what does waits for it: without blocking through arrival() (the core's
// open, a signed-in session, the demo service's setup), or, for a rule asked before it is in, by
// taking it at once.
#pragma once

#include "bridge_client/bridge_runtime.h"
#include "velto_dashboard/real/held_ports.h"

#include <QFuture>

#include <QCoroTask>

#include <atomic>
#include <memory>

namespace velto::app {

class LibraryArrival : public std::enable_shared_from_this<LibraryArrival>
{
public:
    // Nothing is loaded before load(); a bridge that has taken the library already (a retried
    // boot) has it arrived at once.
    static std::shared_ptr<LibraryArrival>
    create(std::shared_ptr<bridge_client::DashboardBridge> bridge,
           bridge_client::BridgeInitOptions options);

    // Starts loading the library on the side thread, once.
    void load();
    [[nodiscard]] bool loadAsked() const { return m_asked->isOpen(); }

    // Settled once the bridge has taken the library, or failed with the bridge's refusal.
    [[nodiscard]] const std::shared_ptr<CoreOpening> &arrival() const { return m_arrival; }

    // Waits on the event loop until load() is asked and the side thread's load is done, then
    // takes the library. Throws the refusal.
    QCoro::Task<> take();
    // Takes the library now, waiting for the side thread's load if it still runs (tens of
    // milliseconds at most, once), or loading it here when none was asked. Throws the refusal.
    // Those waiting on arrival() resume on the next turn of the event loop, not inside the caller.
    // Asked on another thread (the demo service's handlers), the library is taken on the
    // application's, where arrival()'s waiters are, and the caller waits for that; it throws
    // std::runtime_error instead when the application quits first.
    void takeNow();

    LibraryArrival(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                   bridge_client::BridgeInitOptions options);

private:
    // Runs the bridge's initialisation once the load has been tried; false when it was refused.
    bool initialise();
    void takeNowOnAppThread();

    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
    bridge_client::BridgeInitOptions m_options;
    QFuture<void> m_loading;
    // Opened by load().
    std::shared_ptr<CoreOpening> m_asked = std::make_shared<CoreOpening>();
    std::shared_ptr<CoreOpening> m_arrival = std::make_shared<CoreOpening>();
    std::exception_ptr m_refusal;
    std::shared_ptr<std::atomic<bool>> m_appQuitting = std::make_shared<std::atomic<bool>>(false);
};

} // namespace velto::app
