/*
 * Runs one round of microtasks, Qt events and deferred deletions, letting waiting tasks move on.
 */
#include "dashboard_core/testing/testing_run_task.h"

#include "platform/platform_microtask.h"

#include <QCoreApplication>

namespace velto::core::fakes {

void settleOnce()
{
    platform::runMicrotasks();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() alone can leave deleteLater() objects alive when no event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velto::core::fakes
