// The core's slots for the running realtime stream, its sink and the local-network mesh.
#include "core/session/core.h"

#include "base/async_sync.h"

namespace velto::core {

// Replacing the source does not cancel the one held before; only stop_realtime() cancels.
void Core::set_realtime_task(std::shared_ptr<base::CancelSource> task)
{
    std::lock_guard g(realtime_lock_);
    realtime_task_ = std::move(task);
}

void Core::set_realtime_sink(std::shared_ptr<LanCloudSink> sink)
{
    std::lock_guard g(realtime_sink_lock_);
    realtime_sink_ = std::move(sink);
}

// Hands out a shared copy, so the caller's sink stays alive if the slot is replaced meanwhile.
std::shared_ptr<LanCloudSink> Core::realtime_sink() const
{
    std::lock_guard g(realtime_sink_lock_);
    return realtime_sink_;
}

void Core::set_lan_mesh(std::shared_ptr<LanPeerMesh> mesh)
{
    std::lock_guard g(lan_slot_lock_);
    lan_slot_ = std::move(mesh);
}

std::shared_ptr<LanPeerMesh> Core::lan_mesh() const
{
    std::lock_guard g(lan_slot_lock_);
    return lan_slot_;
}

bool Core::realtime_running() const
{
    std::lock_guard g(realtime_lock_);
    // Tells whether the slot is filled; the source itself is not asked whether it was cancelled.
    return realtime_task_ != nullptr;
}

void Core::stop_realtime()
{
    std::shared_ptr<base::CancelSource> task;
    {
        std::lock_guard g(realtime_lock_);
        // Emptied under the lock but cancelled after it, so whatever cancel() sets off can take
        // realtime_lock_ again, and of two concurrent stops only one gets the source.
        task.swap(realtime_task_);
    }
    if (task)
        task->cancel();
}

} // namespace velto::core
