/*
 * Describes how a booking looks as a table row and which actions its menu offers. listColumns()
 * returns column descriptions whose functions the table calls later: text gives the plain value,
 * createCell builds an empty cell with a layout, and bindCell fills it for one booking. Those
 * functions read the format and translator from the container when called, and late and due marks
 * are judged against the page's m_now. rowMenu() builds its entries from the booking's status and
 * m_canEdit, and each tap leads back to a method of the page.
 */
#include "bookings/page.h"

#include "pages/list_page.h"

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
#include "selling/people.h"
#include "selling/phone_rule.h"
#include "selling/status.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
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
#include "design/icons.h"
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

// The guest's first line: the name and its marks, as tall as a pill.
constexpr int kGuestLine = 24;

// A cell of lines, one under the other at the start.
QWidget *lineStack(QWidget *parent, int spacing)
{
    // The cell leaves here with a layout and no lines; the bind functions count on cell->layout()
    // being there.
    auto *cell = new QWidget(parent);
    auto *lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    lines->setAlignment(Qt::AlignVCenter);
    return cell;
}

// The muted text colour, from the row's context when it brings colours of its own, otherwise from
// the theme at the cell.
QColor mutedOf(QWidget *cell, const kit::DashCellContext &context)
{
    return (context.colors ? *context.colors : design::VeltoTheme::of(cell).colors()).textMuted;
}

// The guest's phone, left to right in either language, then the notes on what room is left.
QWidget *contactLine(const api::BookingView &booking, const selling::PhoneRule &rule,
                     const QColor &muted, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *icon = new design::VeltoIcon(QStringLiteral("phone"), 12, line);
    icon->setColor(muted);
    row->addWidget(icon);
    auto *phone = selling::phoneText(rule, booking.guestPhone, false, line);
    phone->setObjectName(QStringLiteral("booking-phone"));
    // The monospaced face is brought to the small style's size, so the phone matches the notes
    // beside it.
    phone->setTextStyle(design::DashType::mono().withSize(design::DashType::small().size));
    phone->setColor(muted);
    row->addWidget(phone);
    // simplified() turns line breaks and runs of spaces into single spaces, so "window\n  seat"
    // becomes "window seat" and fits one line. Notes made of blanks alone become empty and are
    // left out.
    const QString notes = booking.notes.value_or(QString()).simplified();
    if (!notes.isEmpty()) {
        row->addSpacing(4);
        auto *text = new design::VeltoClippedText(QStringLiteral("· ") + notes, line);
        text->setObjectName(QStringLiteral("booking-notes"));
        text->setTextStyle(design::DashType::small());
        text->setColor(muted);
        // The tooltip keeps the notes as written, line breaks included. The optional surely holds
        // a value here, since the non-empty text came from it.
        text->setToolTip(*booking.notes);
        // Stretch 1 gives the notes the width the phone leaves, and what does not fit is clipped.
        row->addWidget(text, 1);
    } else {
        // With no notes, the stretch takes up the free width and keeps icon and phone at the
        // start.
        row->addStretch(1);
    }
    return line;
}

} // namespace

// The table's columns: time, guest with its marks, party, tables and status.
std::vector<pages::ListColumn<api::BookingView>>
BookingsPage::listColumns(const state::Translator &t)
{
    using Column = pages::ListColumn<api::BookingView>;
    // These read the container at each call instead of keeping t, so a cell bound after a change
    // of language or format shows the new one; the column labels stay as built. Both hold a bare
    // this, so the columns must not be used after the page is gone.
    const auto format = [this] { return m_container.read(state::formatProvider); };
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<Column> columns;
    Column time;
    time.key = QStringLiteral("time");
    time.label = t(QStringLiteral("bookings.time"));
    // Gives the start time alone; the end time appears only in the drawn cell.
    time.text = [format](const api::BookingView &booking) {
        return format().fmtTime(state::Instant(booking.startsAt));
    };
    time.numeric = true;
    time.align = kit::DashAlign::Start;
    time.minWidth = 120;
    time.createCell = [](QWidget *parent) { return lineStack(parent, 0); };
    time.bindCell = [format, tr](QWidget *cell, const api::BookingView &booking,
                                 const kit::DashCellContext &context) {
        // A cell can be bound again for another booking: without this, the new lines would be
        // added under the old ones. The layout stays in place and is used again below.
        kit::dashClearCell(cell);
        // One format serves both times, so start and end are written alike.
        const state::DashFormat shown = format();
        auto *starts = new design::VeltoClippedText(
            kit::dashFigure(shown.fmtTime(state::Instant(booking.startsAt))), cell);
        starts->setTextStyle(design::DashType::monoMedium());
        cell->layout()->addWidget(starts);
        // The end time goes into the translated phrase as its "time" argument, so each language
        // places it where it belongs: a booking until 21:30 passes the figure for 21:30.
        state::TranslateOptions until;
        until.args["time"]
            = kit::dashFigure(shown.fmtTime(state::Instant(booking.endsAt))).toStdString();
        auto *ends
            = new design::VeltoClippedText(tr()(QStringLiteral("bookings.until"), until), cell);
        ends->setObjectName(QStringLiteral("booking-until"));
        ends->setTextStyle(design::DashType::small());
        ends->setColor(mutedOf(cell, context));
        cell->layout()->addWidget(ends);
    };
    columns.push_back(time);
    Column guest;
    guest.key = QStringLiteral("guest");
    guest.label = t(QStringLiteral("bookings.guest"));
    guest.text = [](const api::BookingView &booking) { return booking.guestName; };
    guest.flex = 3;
    guest.minWidth = 240;
    guest.phoneRole = kit::DashPhoneRole::Title;
    guest.createCell = [](QWidget *parent) { return lineStack(parent, 2); };
    // Holds this as well, for m_now and the customer sheet, both looked up when the cell is bound.
    guest.bindCell = [this, tr](QWidget *cell, const api::BookingView &booking,
                                const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        const state::Translator shown = tr();
        auto *marks = new QWidget(cell);
        auto *marksRow = new QHBoxLayout(marks);
        marksRow->setContentsMargins(0, 0, 0, 0);
        marksRow->setSpacing(8);
        auto *link
            = new selling::CustomerLink(booking.guestName, booking.customerId,
                                        selling::customerSheetControl(this, m_container), marks);
        // Two lines share the row: the link takes the line's height, the row stays the target.
        if (link->button())
            link->button()->setMinimumHeight(0);
        marksRow->addWidget(link);
        // Bookings whose source is "public" carry the online badge; other sources get no mark.
        if (booking.source == QLatin1String("public"))
            marksRow->addWidget(new kit::DashBadge(shown(QStringLiteral("bookings.online")),
                                                   design::DashTone::Neutral, marks));
        // Late is asked first, so a booking that is both late and held shows the late pill alone.
        // Both tests use m_now, so the marks are as fresh as the last bind and do not move on by
        // themselves.
        if (isLateBooking(booking, m_now)) {
            auto *late = new kit::DashStatusPill(shown(QStringLiteral("bookings.late")),
                                                 design::DashTone::Warning, marks);
            late->setObjectName(QStringLiteral("booking-late"));
            marksRow->addWidget(late);
        } else if (isHeldBooking(booking, m_now)) {
            auto *due = new kit::DashStatusPill(shown(QStringLiteral("bookings.dueNow")),
                                                design::DashTone::Warning, marks);
            due->setIcon(QStringLiteral("calendar-clock"));
            marksRow->addWidget(due);
        }
        marksRow->addStretch(1);
        // A fixed height keeps rows with and without pills equally tall, so a mark that appears
        // later does not shift the lines.
        marks->setFixedHeight(kGuestLine);
        cell->layout()->addWidget(marks);
        cell->layout()->addWidget(
            contactLine(booking, selling::phoneRuleOf(m_container), mutedOf(cell, context), cell));
    };
    columns.push_back(guest);
    // Has text alone, with no createCell or bindCell of its own.
    Column party;
    party.key = QStringLiteral("party");
    party.label = t(QStringLiteral("bookings.party"));
    party.text = [](const api::BookingView &booking) { return QString::number(booking.partySize); };
    party.numeric = true;
    party.minWidth = 80;
    columns.push_back(party);
    Column tables;
    tables.key = QStringLiteral("tables");
    tables.label = t(QStringLiteral("bookings.tables"));
    // Written the same way whether or not a table is missing; the warning pill belongs to the
    // drawn cell.
    tables.text
        = [tr](const api::BookingView &booking) { return bookingTablesText(tr(), booking); };
    tables.flex = 2;
    tables.minWidth = 120;
    tables.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    tables.bindCell
        = [tr](QWidget *cell, const api::BookingView &booking, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              const state::Translator shown = tr();
              // needsTable wins over the tables' text: the pill replaces it, even if the booking
              // already lists some tables.
              if (booking.needsTable) {
                  auto *pill = new kit::DashStatusPill(shown(QStringLiteral("bookings.needsTable")),
                                                       design::DashTone::Warning, cell);
                  pill->setObjectName(QStringLiteral("booking-needs-table"));
                  cell->layout()->addWidget(pill);
              } else {
                  cell->layout()->addWidget(
                      new design::VeltoClippedText(bookingTablesText(shown, booking), cell));
              }
              // The cast relies on createCell above having given the cell a QHBoxLayout; another
              // kind of layout there would break it. The stretch keeps the pill or text at the
              // start.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(tables);
    Column status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.text = [tr](const api::BookingView &booking) {
        return selling::bookingStatusLabel(tr(), booking.status);
    };
    status.minWidth = 120;
    // guest was pushed as a copy, so its createCell is still set here. Moving guest into the
    // vector would leave this column without one.
    status.createCell = guest.createCell;
    status.bindCell
        = [tr](QWidget *cell, const api::BookingView &booking, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              cell->layout()->addWidget(selling::bookingStatusPill(tr(), booking.status, cell));
              // This cell comes from lineStack, whose QVBoxLayout is a QBoxLayout too, so here the
              // stretch falls below the pill, not beside it.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(status);
    return columns;
}

// A row's menu, offering what the booking's status allows. Each entry keeps the booking it was
// made for: the rows may be replaced while the menu is open.
std::vector<kit::DashMenuItem> BookingsPage::rowMenu(const api::BookingView &booking)
{
    const state::Translator tr = m_container.read(state::tProvider);
    std::vector<kit::DashMenuItem> items;
    // The entries may be tapped after the page has been destroyed; the guarded pointer then turns
    // the tap into nothing.
    QPointer<BookingsPage> self(this);
    // run is a pointer to a page method taking a booking. openDialog takes an optional instead,
    // and the booking converts to one in the call, so the same helper serves both kinds.
    const auto item = [&](const char *key, const char *icon, auto run) {
        kit::DashMenuItem entry;
        entry.label = tr(QString::fromLatin1(key));
        entry.icon = QString::fromLatin1(icon);
        // Captures copies only: tr and the booking parameter may be gone by the time of the tap.
        entry.onTap = [self, booking, run] {
            if (self)
                (self->*run)(booking);
        };
        return entry;
    };
    const bool mayEdit = m_canEdit;
    if (mayEdit && isActiveBooking(booking)) {
        auto edit = item("common.edit", "pencil", &BookingsPage::openDialog);
        // Warms the dialog when the user shows intent, ahead of the tap that opens it.
        edit.onIntent = [self, booking] {
            if (self)
                self->warmDialog(booking);
        };
        items.push_back(edit);
    }
    // Seating and no-show belong to a confirmed booking, completing to a seated one, so a menu
    // never offers both sets.
    if (mayEdit && booking.status == QLatin1String("confirmed")) {
        items.push_back(item("bookings.seat", "armchair", &BookingsPage::seat));
        items.push_back(item("bookings.noShow", "user-x", &BookingsPage::noShow));
    }
    if (mayEdit && booking.status == QLatin1String("seated"))
        items.push_back(item("bookings.complete", "check", &BookingsPage::complete));
    // Cancel stands last, set apart by a separator and marked destructive. An active confirmed
    // booking thus gives edit, seat, no-show, separator and cancel.
    if (mayEdit && isActiveBooking(booking)) {
        items.push_back(kit::DashMenuItem::separator());
        auto cancelItem = item("bookings.cancelBooking", "x-circle", &BookingsPage::cancel);
        cancelItem.destructive = true;
        items.push_back(cancelItem);
    } else {
        // Without the edit right, each branch above is skipped and this disabled status line is
        // the whole menu, so the menu is never empty.
        kit::DashMenuItem shown;
        shown.label = selling::bookingStatusLabel(tr, booking.status);
        shown.enabled = false;
        items.push_back(shown);
    }
    return items;
}

} // namespace velto::bookings
