// What the store tells the app without being asked: today, that the file failed its integrity
// check (so queued commands were saved beside it and nothing more is queued into it). The last
// alert is kept, so a listener that comes after the check still hears of it. Any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velto::core {

struct StoreAlert
{
    // The check's outcome as kept in kv "store:integrity".
    std::string text;
    // The saved outbox beside the file; empty when it could not be written.
    std::string export_path;
    bool operator==(const StoreAlert &) const = default;
};

class StoreAlerts
{
public:
    using Listener = std::function<void(const StoreAlert &)>;

    // Keeps the alert and calls the listener with it, on the caller's thread and outside the
    // lock.
    void raise(StoreAlert alert);
    // Installs the one listener, dropping an earlier one, and answers the alert raised before,
    // if any. An alert is either answered here or given to the listener, never both.
    [[nodiscard]] std::optional<StoreAlert> listen(Listener listener);

private:
    std::mutex lock_;
    std::optional<StoreAlert> last_;     // guarded by lock_
    std::shared_ptr<Listener> listener_; // guarded by lock_
};

} // namespace velto::core
