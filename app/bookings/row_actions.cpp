/*
 * Sends a booking's status change to the service and tells the user how it went. Seat and complete
 * start act() directly, while no-show and cancel pass through confirmThen(), which starts it after
 * a yes. act() runs detached, so the widget may vanish during the call: it is held by a guarded
 * pointer and checked before each toast, while the container must outlive the call.
 */
#include "bookings/row_actions.h"

#include "bookings/data/bookings_queries.h"
#include "platform/future.h"
#include "selling/data/labels.h"

#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::bookings {

namespace {

// One row action: the call, then the bookings marked stale once the service took it.
QCoro::Task<> act(QPointer<QWidget> context, platform::ProviderContainer *container,
                  QString message, QString bookingId, QString action)
{
    // The translator and the stale marker are taken before the first wait, so act() does not read
    // the container again afterwards. Its parameters are values because a reference could dangle
    // once the caller has returned.
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker bookingsStale(*container, stale::bookings());
    try {
        const auto &api = container->read(state::apiProvider)->bookings();
        // The last branch has no test: any word other than "seat", "complete" or "noShow" cancels
        // the booking, so a new action needs its own branch above it.
        if (action == QLatin1String("seat"))
            (void)co_await api.seatBooking(bookingId);
        else if (action == QLatin1String("complete"))
            (void)co_await api.completeBooking(bookingId);
        else if (action == QLatin1String("noShow"))
            (void)co_await api.noShowBooking(bookingId);
        else
            (void)co_await api.cancelBooking(bookingId);
    } catch (...) {
        if (context)
            kit::DashToast::error(context, state::requestErrorText(std::current_exception(), t));
        // A refused call leaves the bookings unmarked, since nothing was confirmed as changed.
        co_return;
    }
    // Done before the widget is checked, so other readers of the bookings learn of the change even
    // when the page has closed.
    bookingsStale();
    if (context)
        kit::DashToast::success(context, t(message));
}

} // namespace

BookingRowActions::BookingRowActions(platform::ProviderContainer &container, QWidget *context)
    : m_container(container)
    , m_context(context)
{}

void BookingRowActions::seat(const api::BookingView &booking) const
{
    platform::runDetached(act(m_context, &m_container, QStringLiteral("bookings.seated"),
                              booking.id, QStringLiteral("seat")),
                          "change the booking");
}

void BookingRowActions::complete(const api::BookingView &booking) const
{
    platform::runDetached(act(m_context, &m_container, QStringLiteral("bookings.completed"),
                              booking.id, QStringLiteral("complete")),
                          "change the booking");
}

void BookingRowActions::noShow(const api::BookingView &booking) const
{
    confirmThen(booking, "bookings.noShowTitle", "bookings.noShowBody", "bookings.noShow",
                "bookings.noShowDone", "noShow");
}

void BookingRowActions::cancel(const api::BookingView &booking) const
{
    confirmThen(booking, "bookings.cancelTitle", "bookings.cancelBody", "bookings.cancelBooking",
                "bookings.cancelled", "cancel");
}

void BookingRowActions::confirmThen(const api::BookingView &booking, const char *title,
                                    const char *body, const char *button, const char *done,
                                    const char *action) const
{
    // Without the widget there is nowhere to ask, so the action is dropped.
    if (!m_context)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    auto *confirm = kit::showDashConfirm(
        m_context,
        selling::translateWith(t, QString::fromLatin1(title), {{"name", booking.guestName}}),
        t(QString::fromLatin1(body)), t(QString::fromLatin1(button)), {}, true);
    // The callback gets copies and not this, so it can still run after the BookingRowActions
    // object is gone. Of the booking, only the id is kept.
    QPointer<QWidget> context = m_context;
    platform::ProviderContainer *container = &m_container;
    confirm->onFinished([context, container, id = booking.id, message = QString::fromLatin1(done),
                         what
                         = QString::fromLatin1(action)](const std::optional<QVariant> &result) {
        // A dismissed question gives no result and a refusal gives false; both end here with no
        // call made.
        if (result && result->toBool() && context)
            platform::runDetached(act(context, container, message, id, what), "change the booking");
    });
}

} // namespace velto::bookings
