/*
 * Brings the page's widgets in line with the current branch, rights, day and view. apply() reads
 * the providers through m_watcher, stores branch and rights in members that the other methods use,
 * then hands the day's bookings to the figures, the list and, when chosen, the timeline. It ends
 * with followLink(), which opens the booking named in the address once the right day of the right
 * branch has been answered.
 */
#include "bookings/page.h"

#include "pages/list_export.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/day_figures.h"
#include "bookings/day_list.h"
#include "bookings/day_timeline.h"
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
#include "kit/overlays.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/authz/state.h"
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

void BookingsPage::followLink(const platform::AsyncValue<QList<api::BookingView>> &day)
{
    // m_followed makes a link work once: apply() comes here on each full pass, and without it the
    // dialog would open again with each new answer. A day still loading or failed leaves the link
    // waiting.
    if (!m_linkedBooking || m_followed == m_linkedBooking || !day.value() || day.hasError())
        return;
    // The linked booking is looked for only in the linked day, so a link waits while m_date shows
    // another.
    if (m_linkedDate && *m_linkedDate != m_date)
        return;
    // A link names its branch: until the scope shows that branch, the day answered is another
    // branch's, so the link waits and keeps its address.
    const auto linkedBranch = m_navigator->location().queryValue(QStringLiteral("branchId"));
    if (linkedBranch && linkedBranch != m_branch)
        return;
    // Marked before the timer is set, so another apply() in between cannot queue the same link
    // twice.
    m_followed = m_linkedBooking;
    std::optional<api::BookingView> linked;
    // If the day holds no booking with this id, linked stays empty: the address is still cleared,
    // but no dialog opens.
    for (const api::BookingView &booking : *day.value())
        if (booking.id == *m_linkedBooking)
            linked = booking;
    QPointer<BookingsPage> self(this);
    // Navigation and the dialog wait for the event loop, so they do not start in the middle of
    // apply(), which is still running here.
    QTimer::singleShot(0, this, [self, linked] {
        if (!self)
            return;
        platform::Location location = self->m_navigator->location();
        location = location.withoutQueryKey(QStringLiteral("date"))
                       .withoutQueryKey(QStringLiteral("booking"))
                       .withoutQueryKey(QStringLiteral("branchId"));
        self->m_navigator->go(location.toString());
        if (linked) {
            // The current filter could hide the linked booking, so the list is widened before the
            // dialog opens over it.
            self->setFilter(QStringLiteral("all"));
            self->openDialog(linked);
        }
    });
}

void BookingsPage::apply()
{
    // The format's value is dropped on the next line because the cells read it themselves when
    // bound; that call is there for the watch alone.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_branch = m_watcher.watch(selling::sellBranchIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    // Rights are stored before the early return below, so openDialog() and rowMenu() do not work
    // from old ones when no branch is picked.
    m_canCreate = authz.can(QStringLiteral("bookings.create"));
    m_canEdit = authz.can(QStringLiteral("bookings.edit"));
    m_gate->setVisible(!m_branch);
    m_content->setVisible(m_branch.has_value());
    m_export->button()->setVisible(m_branch.has_value());
    // Only what the user's rights allow: the service refuses the rest.
    m_create->setVisible(m_branch.has_value() && m_canCreate);
    m_settings->setVisible(m_branch.has_value() && m_canEdit);
    // The providers below are keyed by branch, so nothing past this point can run without one.
    if (!m_branch)
        return;
    const auto settings = m_watcher.watch(bookingSettingsProvider(*m_branch));
    const auto tables = m_watcher.watch(selling::floorTablesProvider(*m_branch));
    const auto day = m_watcher.watch(bookingDayProvider({*m_branch, m_date}));
    // Its reads follow the day and the view chosen here.
    m_readMark->refresh();

    const QString todayText = today();
    // A date that does not parse leaves the field at its previous value.
    const auto ymd = parts(m_date);
    if (ymd)
        m_dateField->setValue(QDate(ymd->year, ymd->month, ymd->day));
    if (const auto todayParts = parts(todayText))
        m_dateField->setToday(QDate(todayParts->year, todayParts->month, todayParts->day));
    m_today->setVisible(m_date != todayText);
    m_viewSwitch->setValue(m_view);
    // Shown only when the settings have arrived and say disabled; while they load, the notice
    // stays hidden.
    m_onlineOff->setVisible(settings.value() && !settings.value()->enabled);

    // A day without an answer counts as an empty list, so the figures also get awaitingFirst(day)
    // to tell waiting from a day with no bookings.
    const QList<api::BookingView> all = day.value() ? *day.value() : QList<api::BookingView>();
    // Enabled while the day has a booking, whatever the filter hides.
    m_export->setAvailable(m_branch.has_value() && !all.isEmpty());
    m_figures->show(all, state::awaitingFirst(day), m_canEdit);
    // Any view value other than "timeline" shows the list.
    const bool list = m_view != QLatin1String("timeline");
    m_dayList->box()->setVisible(list);
    m_timelineBox->setVisible(!list);
    // The list follows the day whichever view shows, so its rows and the table's count are
    // never a day behind when the list comes back.
    m_dayList->show(all, m_canCreate, m_canEdit, m_now);
    if (!list)
        m_dayTimeline->show(day, tables, dayWindow(settings.value(), m_date),
                            m_branch.value_or(QString()), m_date, m_now);
    // Comes last, when branch, rights and list already match the day the link is checked against.
    followLink(day);
}

} // namespace velto::bookings
