#include "velto_dashboard/real/library.h"

#include "bridge_client/bridge_api.h"
#include "bridge_client/preload.h"
#include "velto_dashboard/real/boot_marks.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace velto::app {

std::shared_ptr<LibraryArrival>
LibraryArrival::create(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                       bridge_client::BridgeInitOptions options)
{
    auto arrival = std::make_shared<LibraryArrival>(std::move(bridge), std::move(options));
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit,
                         [quitting = arrival->m_appQuitting] { *quitting = true; });
    if (arrival->m_bridge->isInitialized()) {
        arrival->m_asked->opened();
        arrival->m_arrival->opened();
    }
    return arrival;
}

LibraryArrival::LibraryArrival(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                               bridge_client::BridgeInitOptions options)
    : m_bridge(std::move(bridge))
    , m_options(std::move(options))
{}

void LibraryArrival::load()
{
    if (m_asked->isOpen())
        return;
    if (!m_bridge->isInitialized())
        m_loading = bridge_client::preloadNativeLibrary(m_options);
    m_asked->opened();
}

bool LibraryArrival::initialise()
{
    if (m_refusal)
        return false;
    if (m_bridge->isInitialized())
        return true;
    bootMark("library mapped");
    try {
        m_bridge->init(m_options);
    } catch (...) {
        m_refusal = std::current_exception();
    }
    // The bridge holds the library now, or it was refused and is unloaded as before.
    bridge_client::releaseNativePreload();
    if (m_refusal)
        return false;
    bootMark("library loaded");
    // The first zone lookup reads the whole zone database; the first page of a session makes
    // many, so it is read on a side thread meanwhile.
    std::thread([weak = std::weak_ptr(m_bridge)] {
        try {
            if (auto warming = weak.lock())
                (void)bridge_client::rules::localParts(*warming, QStringLiteral("Africa/Cairo"), 0);
        } catch (...) {
            // Only a warm-up: the pages' own lookups report any failure.
        }
    }).detach();
    return true;
}

QCoro::Task<> LibraryArrival::take()
{
    auto self = shared_from_this();
    // A rule may have taken the library (or found it refused) before anyone asked for the load.
    if (!self->m_bridge->isInitialized() && !self->m_refusal) {
        co_await self->m_asked->ready();
        if (!self->m_bridge->isInitialized() && !self->m_refusal) {
            QFuture<void> loading = self->m_loading;
            co_await loading;
        }
    }
    if (!self->m_arrival->isOpen() && !self->m_arrival->hasFailed()) {
        if (self->initialise())
            self->m_arrival->opened();
        else
            self->m_arrival->failed(self->m_refusal);
    }
    co_await self->m_arrival->ready();
}

void LibraryArrival::takeNowOnAppThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    auto taken = std::make_shared<std::promise<void>>();
    std::future<void> done = taken->get_future();
    QMetaObject::invokeMethod(
        app,
        [self = shared_from_this(), taken] {
            try {
                self->takeNow();
                taken->set_value();
            } catch (...) {
                taken->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    // Not a blocking call: an application quitting (its demo service waiting for this thread)
    // would never run it.
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (*m_appQuitting)
            throw std::runtime_error("The app quit before the native library was taken");
    }
    done.get();
}

void LibraryArrival::takeNow()
{
    if (QCoreApplication *app = QCoreApplication::instance();
        app && QThread::currentThread() != app->thread()) {
        takeNowOnAppThread();
        return;
    }
    if (!m_bridge->isInitialized() && !m_refusal) {
        // Without a load under way the bridge's initialisation loads the library itself.
        if (m_asked->isOpen())
            m_loading.waitForFinished();
        (void)initialise();
        // Settled on the next turn: the caller may be in the middle of building a page.
        QTimer::singleShot(0, [arrival = m_arrival, refusal = m_refusal] {
            if (refusal)
                arrival->failed(refusal);
            else
                arrival->opened();
        });
    }
    if (m_refusal)
        std::rethrow_exception(m_refusal);
}

} // namespace velto::app
