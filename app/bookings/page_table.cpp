#include "bookings/page.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/dialog.h"
#include "bookings/export.h"
#include "bookings/notice.h"
#include "bookings/settings_dialog.h"

#include "bookings/timeline.h"
#include "selling/cell_grid.h"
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

// The table's columns: time, guest with its marks, party, tables and status.
void BookingsPage::buildColumns(const state::Translator &t)
{
    // The columns read the rows shown; the table repaints when they change.
    const auto format = [this] { return m_container.read(state::formatProvider); };
    std::vector<kit::DashColumn> columns;
    kit::DashColumn time;
    time.key = QStringLiteral("time");
    time.label = t(QStringLiteral("bookings.time"));
    time.value = [this, format](int row) {
        return format().fmtTime(state::Instant(m_rows[row].startsAt));
    };
    time.numeric = true;
    time.align = kit::DashAlign::Start;
    time.minWidth = 120;
    columns.push_back(time);
    kit::DashColumn guest;
    guest.key = QStringLiteral("guest");
    guest.label = t(QStringLiteral("bookings.guest"));
    guest.value = [this](int row) { return m_rows[row].guestName; };
    guest.flex = 3;
    guest.minWidth = 240;
    guest.phoneRole = kit::DashPhoneRole::Title;
    guest.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(8);
        return cell;
    };
    guest.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        const api::BookingView &booking = m_rows[row];
        const state::Translator tr = m_container.read(state::tProvider);
        cell->layout()->addWidget(
            new selling::CustomerLink(booking.guestName, booking.customerId,
                                      selling::customerSheetControl(this, m_container), cell));
        if (booking.source == QLatin1String("public"))
            cell->layout()->addWidget(new kit::DashBadge(tr(QStringLiteral("bookings.online")),
                                                         design::DashTone::Neutral, cell));
        if (isLateBooking(booking, m_now)) {
            auto *late = new kit::DashStatusPill(tr(QStringLiteral("bookings.late")),
                                                 design::DashTone::Warning, cell);
            late->setObjectName(QStringLiteral("booking-late"));
            cell->layout()->addWidget(late);
        } else if (isHeldBooking(booking, m_now)) {
            auto *due = new kit::DashStatusPill(tr(QStringLiteral("bookings.dueNow")),
                                                design::DashTone::Warning, cell);
            due->setIcon(QStringLiteral("calendar-clock"));
            cell->layout()->addWidget(due);
        }
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(guest);
    kit::DashColumn party;
    party.key = QStringLiteral("party");
    party.label = t(QStringLiteral("bookings.party"));
    party.value = [this](int row) { return QString::number(m_rows[row].partySize); };
    party.numeric = true;
    party.minWidth = 80;
    columns.push_back(party);
    kit::DashColumn tables;
    tables.key = QStringLiteral("tables");
    tables.label = t(QStringLiteral("bookings.tables"));
    tables.value = [this](int row) {
        return bookingTablesText(m_container.read(state::tProvider), m_rows[row]);
    };
    tables.flex = 2;
    tables.minWidth = 120;
    columns.push_back(tables);
    kit::DashColumn status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.value = [this](int row) {
        return selling::bookingStatusLabel(m_container.read(state::tProvider), m_rows[row].status);
    };
    status.minWidth = 120;
    status.createCell = guest.createCell;
    status.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        cell->layout()->addWidget(selling::bookingStatusPill(m_container.read(state::tProvider),
                                                             m_rows[row].status, cell));
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(status);
    m_table->setColumns(std::move(columns));
}

// Each row's actions menu, offering what the booking's status allows.
void BookingsPage::buildRowMenu()
{
    m_table->setActionsCell(
        [](QWidget *parent) {
            auto *cell = new QWidget(parent);
            auto *cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            auto *more
                = new kit::DashIconButton(QStringLiteral("more-horizontal"), QString(), cell);
            more->setObjectName(QStringLiteral("booking-actions"));
            more->setVariant(kit::DashButtonVariant::Ghost);
            more->setIconSizePx(16);
            auto *menu = new kit::DashMenu(more, {});
            menu->setObjectName(QStringLiteral("booking-actions-menu"));
            menu->setWidth(224);
            menu->setAlign(kit::DashPopoverAlign::End);
            more->setAction([menu] { menu->controller()->toggle(); });
            cellLayout->addWidget(more, 0, Qt::AlignCenter);
            return cell;
        },
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            const api::BookingView booking = m_rows[row];
            const state::Translator tr = m_container.read(state::tProvider);
            auto *more = cell->findChild<kit::DashIconButton *>(QStringLiteral("booking-actions"));
            more->setAccessibleName(tr(QStringLiteral("common.actions")));
            cell->setObjectName(QStringLiteral("booking-actions-") + booking.id);
            auto *menu = more->findChild<kit::DashMenu *>(QStringLiteral("booking-actions-menu"));
            std::vector<kit::DashMenuItem> items;
            QPointer<BookingsPage> self(this);
            const auto item = [&](const char *key, const char *icon, auto run) {
                kit::DashMenuItem entry;
                entry.label = tr(QString::fromLatin1(key));
                entry.icon = QString::fromLatin1(icon);
                entry.onTap = [self, booking, run] {
                    if (self)
                        (self->*run)(booking);
                };
                return entry;
            };
            if (isActiveBooking(booking)) {
                auto edit = item("common.edit", "pencil", &BookingsPage::openDialog);
                edit.onIntent = [self, booking] {
                    if (self)
                        self->warmDialog(booking);
                };
                items.push_back(edit);
            }
            if (booking.status == QLatin1String("confirmed")) {
                items.push_back(item("bookings.seat", "armchair", &BookingsPage::seat));
                items.push_back(item("bookings.noShow", "user-x", &BookingsPage::noShow));
            }
            if (booking.status == QLatin1String("seated"))
                items.push_back(item("bookings.complete", "check", &BookingsPage::complete));
            if (isActiveBooking(booking)) {
                items.push_back(kit::DashMenuItem::separator());
                auto cancelItem = item("bookings.cancelBooking", "x-circle", &BookingsPage::cancel);
                cancelItem.destructive = true;
                items.push_back(cancelItem);
            } else {
                kit::DashMenuItem shown;
                shown.label = selling::bookingStatusLabel(tr, booking.status);
                shown.enabled = false;
                items.push_back(shown);
            }
            menu->setItems(std::move(items));
        },
        60);
}

} // namespace velto::bookings
