/*
 * Carries out what a user asks of one booking or of the shown day. The four status changes pass
 * straight to m_actions, which runs them apart from the page, so these methods return before the
 * service has answered. Export and the dialog use the page's current day, and the dialog also
 * depends on the rights and branch that apply() follows.
 */
#include "bookings/page.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/dialog.h"
#include "bookings/export.h"
#include "bookings/notice.h"
#include "bookings/row_actions.h"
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

QCoro::Task<> BookingsPage::exportDay()
{
    // Offered only once a branch is chosen.
    return exportBookingDay(QPointer<QWidget>(this), &m_container, m_branch.value_or(QString()),
                            m_date, filter());
}

void BookingsPage::seat(const api::BookingView &booking)
{
    m_actions->seat(booking);
}

void BookingsPage::complete(const api::BookingView &booking)
{
    m_actions->complete(booking);
}

// Returns with a question on screen: nothing goes to the service until the user confirms, as with
// cancel, whereas seat and complete start their call at once.
void BookingsPage::noShow(const api::BookingView &booking)
{
    m_actions->noShow(booking);
}

void BookingsPage::cancel(const api::BookingView &booking)
{
    m_actions->cancel(booking);
}

void BookingsPage::openDialog(const std::optional<api::BookingView> &booking)
{
    // Every way in (a row, a block, a link, the new button) asks the same rights.
    if (!(booking ? m_canEdit : m_canCreate))
        return;
    // The branch is read from the container at this moment, not taken from m_branch, and without
    // one no dialog opens.
    if (const auto branch = m_container.read(selling::sellBranchIdProvider))
        showBookingDialog(this, m_container, booking, *branch, m_date);
}

void BookingsPage::warmDialog(const std::optional<api::BookingView> &booking)
{
    // Asks no rights itself: rowMenu attaches it to the edit entry, which is made only while
    // m_canEdit holds.
    if (const auto branch = m_container.read(selling::sellBranchIdProvider))
        warmBookingDialog(m_container, booking, *branch, m_date);
}

} // namespace velto::bookings
