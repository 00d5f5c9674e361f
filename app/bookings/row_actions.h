// A booking's row actions on the bookings page: seat, complete, no-show and cancel (the last two
// asked first), each told in a toast, the bookings marked stale once the service took it. They
// hold only the container and the widget the toasts and questions stand on.
#pragma once

#include "api/client/bookings.h"
#include "api/client/reservations.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

namespace velto::bookings {

class BookingRowActions
{
public:
    BookingRowActions(platform::ProviderContainer &container, QWidget *context);

    void seat(const api::BookingView &booking) const;
    void complete(const api::BookingView &booking) const;
    void noShow(const api::BookingView &booking) const;
    void cancel(const api::BookingView &booking) const;

private:
    // Asks the question, then runs the action once confirmed.
    void confirmThen(const api::BookingView &booking, const char *title, const char *body,
                     const char *button, const char *done, const char *action) const;

    platform::ProviderContainer &m_container;
    QPointer<QWidget> m_context;
};

} // namespace velto::bookings
