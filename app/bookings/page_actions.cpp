#include "bookings/page.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/dialog.h"
#include "bookings/export.h"
#include "bookings/notice.h"
#include "bookings/settings_dialog.h"

#include "bookings/timeline.h"
#include "kit/equal_row.h"
#include "selling/customer_link.h"
#include "selling/data/branch.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/status.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::bookings {

namespace {

// One row action: the call, then the bookings marked stale once the service took it.
QCoro::Task<> act(QPointer<BookingsPage> page, platform::ProviderContainer *container,
                  QString message, QString bookingId, QString action)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker bookingsStale(*container, stale::bookings());
    try {
        const auto &api = container->read(state::apiProvider)->bookings();
        if (action == QLatin1String("seat"))
            (void)co_await api.seatBooking(bookingId);
        else if (action == QLatin1String("complete"))
            (void)co_await api.completeBooking(bookingId);
        else if (action == QLatin1String("noShow"))
            (void)co_await api.noShowBooking(bookingId);
        else
            (void)co_await api.cancelBooking(bookingId);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    bookingsStale();
    if (page)
        kit::DashToast::success(page, t(message));
}

} // namespace

void BookingsPage::exportDay()
{
    if (m_exporting || !m_branch)
        return;
    m_exporting = true;
    apply();
    QPointer<BookingsPage> self(this);
    auto task
        = exportBookingDay(QPointer<QWidget>(this), &m_container, *m_branch, m_date, filter());
    QCoro::connect(std::move(task), this, [self] {
        if (!self)
            return;
        self->m_exporting = false;
        self->apply();
    });
}

void BookingsPage::seat(const api::BookingView &booking)
{
    act(QPointer<BookingsPage>(this), &m_container, QStringLiteral("bookings.seated"), booking.id,
        QStringLiteral("seat"));
}

void BookingsPage::complete(const api::BookingView &booking)
{
    act(QPointer<BookingsPage>(this), &m_container, QStringLiteral("bookings.completed"),
        booking.id, QStringLiteral("complete"));
}

void BookingsPage::noShow(const api::BookingView &booking)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *confirm = kit::showDashConfirm(
        this,
        selling::translateWith(t, QStringLiteral("bookings.noShowTitle"),
                               {{"name", booking.guestName}}),
        t(QStringLiteral("bookings.noShowBody")), t(QStringLiteral("bookings.noShow")), {}, true);
    QPointer<BookingsPage> self(this);
    const QString id = booking.id;
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            act(self, &self->m_container, QStringLiteral("bookings.noShowDone"), id,
                QStringLiteral("noShow"));
    });
}

void BookingsPage::cancel(const api::BookingView &booking)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *confirm
        = kit::showDashConfirm(this,
                               selling::translateWith(t, QStringLiteral("bookings.cancelTitle"),
                                                      {{"name", booking.guestName}}),
                               t(QStringLiteral("bookings.cancelBody")),
                               t(QStringLiteral("bookings.cancelBooking")), {}, true);
    QPointer<BookingsPage> self(this);
    const QString id = booking.id;
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            act(self, &self->m_container, QStringLiteral("bookings.cancelled"), id,
                QStringLiteral("cancel"));
    });
}

void BookingsPage::openDialog(const std::optional<api::BookingView> &booking)
{
    // Every way in (a row, a block, a link, the new button) asks the same rights.
    if (!(booking ? m_canEdit : m_canCreate))
        return;
    if (const auto branch = m_container.read(selling::sellBranchIdProvider))
        showBookingDialog(this, m_container, booking, *branch, m_date);
}

void BookingsPage::warmDialog(const std::optional<api::BookingView> &booking)
{
    if (const auto branch = m_container.read(selling::sellBranchIdProvider))
        warmBookingDialog(m_container, booking, *branch, m_date);
}

} // namespace velto::bookings
