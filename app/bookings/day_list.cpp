/*
 * Shows one day's bookings as a filtered table with a menu on each row and an empty state. The
 * constructor describes columns, filter and row behaviour to a generic list page, whose callbacks
 * come back here for the day key, the rows and the menus. On each show() the rights and the time
 * are stored first, then the empty state is chosen, then the list is applied and its rows are
 * copied for shown(). Cells and menus read those stored members when they are made, so that order
 * matters. Opening, reading ahead and filter changes leave through the hooks, status changes
 * through the row actions.
 */
#include "bookings/day_list.h"

#include "bookings/row_actions.h"

#include "pages/list_page.h"
#include "selling/customer_link.h"
#include "selling/data/labels.h"
#include "selling/people.h"
#include "selling/phone_rule.h"
#include "selling/status.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::bookings {

namespace {

// The guest's first line: the name and its marks, as tall as a pill.
constexpr int kGuestLine = 24;

// A cell of lines, one under the other at the start.
QWidget *lineStack(QWidget *parent, int spacing)
{
    auto *cell = new QWidget(parent);
    auto *lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    lines->setAlignment(Qt::AlignVCenter);
    return cell;
}

// Takes the colours handed with the cell where there are any, and otherwise those of the theme the
// cell stands in.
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
    phone->setTextStyle(design::DashType::mono().withSize(design::DashType::small().size));
    phone->setColor(muted);
    row->addWidget(phone);
    // simplified() turns line breaks and runs of spaces into single spaces, so the notes fit one
    // line. Notes of blanks alone become empty and add no label.
    const QString notes = booking.notes.value_or(QString()).simplified();
    if (!notes.isEmpty()) {
        row->addSpacing(4);
        auto *text = new design::VeltoClippedText(QStringLiteral("· ") + notes, line);
        text->setObjectName(QStringLiteral("booking-notes"));
        text->setTextStyle(design::DashType::small());
        text->setColor(muted);
        // The tooltip gives the notes as they were written, line breaks included. Reading the
        // optional is allowed here because a non-empty `notes` can only come from a set value.
        text->setToolTip(*booking.notes);
        row->addWidget(text, 1);
    } else {
        // Without notes nothing else stretches, so this empty space holds the icon and the phone
        // at the start of the line.
        row->addStretch(1);
    }
    return line;
}

} // namespace

// The table's columns: time, guest with its marks, party, tables and status.
std::vector<pages::ListColumn<api::BookingView>> BookingDayList::columns(const state::Translator &t)
{
    using Column = pages::ListColumn<api::BookingView>;
    // Both are read from the container at each call, not once here, so a cell bound after a change
    // of language or format shows the new one. They capture `this`, which holds as long as the
    // list that keeps the columns, since this object owns it.
    const auto format = [this] { return m_container.read(state::formatProvider); };
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<Column> columns;
    Column time;
    time.key = QStringLiteral("time");
    time.label = t(QStringLiteral("bookings.time"));
    time.text = [format](const api::BookingView &booking) {
        return format().fmtTime(state::Instant(booking.startsAt));
    };
    time.numeric = true;
    time.align = kit::DashAlign::Start;
    time.minWidth = 120;
    time.createCell = [](QWidget *parent) { return lineStack(parent, 0); };
    time.bindCell = [format, tr](QWidget *cell, const api::BookingView &booking,
                                 const kit::DashCellContext &context) {
        // createCell gives the cell its layout and bindCell fills it. Binding adds widgets to that
        // layout, so what an earlier booking left must go first, or its lines would stay beside
        // the new ones.
        kit::dashClearCell(cell);
        const state::DashFormat shown = format();
        auto *starts = new design::VeltoClippedText(
            kit::dashFigure(shown.fmtTime(state::Instant(booking.startsAt))), cell);
        starts->setTextStyle(design::DashType::monoMedium());
        cell->layout()->addWidget(starts);
        // The end time goes into the translated sentence as an argument, so each language can put
        // it where its grammar needs it.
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
                                        selling::customerSheetControl(m_owner, m_container), marks);
        // Two lines share the row: the link takes the line's height, the row stays the target.
        if (link->button())
            link->button()->setMinimumHeight(0);
        marksRow->addWidget(link);
        // The online badge depends on the source alone, so it can stand next to a late or due
        // mark.
        if (booking.source == QLatin1String("public"))
            marksRow->addWidget(new kit::DashBadge(shown(QStringLiteral("bookings.online")),
                                                   design::DashTone::Neutral, marks));
        // Late is asked before due, so a booking that meets both tests carries the late pill only.
        // Both are judged at m_now, the time given to the last show(), so all rows are measured
        // against the same moment.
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
        // The height is fixed whether or not there are marks, so a row with a pill is no taller
        // than one with the name alone.
        marks->setFixedHeight(kGuestLine);
        cell->layout()->addWidget(marks);
        cell->layout()->addWidget(
            contactLine(booking, selling::phoneRuleOf(m_container), mutedOf(cell, context), cell));
    };
    columns.push_back(guest);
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
    // A booking that needs a table shows the warning pill in place of its table names, while the
    // column's plain text above still comes from bookingTablesText.
    tables.bindCell
        = [tr](QWidget *cell, const api::BookingView &booking, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              const state::Translator shown = tr();
              if (booking.needsTable) {
                  auto *pill = new kit::DashStatusPill(shown(QStringLiteral("bookings.needsTable")),
                                                       design::DashTone::Warning, cell);
                  pill->setObjectName(QStringLiteral("booking-needs-table"));
                  cell->layout()->addWidget(pill);
              } else {
                  cell->layout()->addWidget(
                      new design::VeltoClippedText(bookingTablesText(shown, booking), cell));
              }
              // QWidget::layout() returns a plain QLayout, which has no addStretch. The cast holds
              // because createCell above gives the cell a QHBoxLayout; a new kind of layout there
              // must still be a QBoxLayout.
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
    // Reuses the guest column's stack of lines. push_back copied `guest`, so the local one is
    // still whole here, and its QVBoxLayout suits the QBoxLayout cast in bindCell below.
    status.createCell = guest.createCell;
    status.bindCell
        = [tr](QWidget *cell, const api::BookingView &booking, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              cell->layout()->addWidget(selling::bookingStatusPill(tr(), booking.status, cell));
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(status);
    return columns;
}

// A row's menu, offering what the booking's status allows. Each entry keeps the booking it was
// made for: the rows may be replaced while the menu is open.
std::vector<kit::DashMenuItem> BookingDayList::rowMenu(const api::BookingView &booking)
{
    const state::Translator tr = m_container.read(state::tProvider);
    std::vector<kit::DashMenuItem> items;
    // The page (and the list with it) may be gone by the time an entry is pressed.
    const QPointer<QWidget> owner = m_owner;
    // Wraps each action in a check of the owner, so an entry pressed after the page is gone does
    // nothing. `run` is moved into the entry, which then depends on nothing local to this
    // function.
    const auto item = [&](const char *key, const char *icon, std::function<void()> run) {
        kit::DashMenuItem entry;
        entry.label = tr(QString::fromLatin1(key));
        entry.icon = QString::fromLatin1(icon);
        entry.onTap = [owner, run = std::move(run)] {
            if (owner)
                run();
        };
        return entry;
    };
    // The entries take the address of the actions and copies of the two hooks instead of `this`.
    // The owner check runs before any of them is used. The right to edit is taken as it stands
    // when the menu is made.
    const BookingRowActions *actions = &m_actions;
    const OpenBooking open = m_hooks.open;
    const OpenBooking warm = m_hooks.warm;
    const bool mayEdit = m_canEdit;
    // With the right to edit, a confirmed booking gets edit, seat, no-show, a separator and
    // cancel; a seated one gets edit, complete, a separator and cancel.
    if (mayEdit && isActiveBooking(booking)) {
        auto edit = item("common.edit", "pencil", [open, booking] { open(booking); });
        // item() guards only onTap, so the intent handler needs its own check of the owner.
        edit.onIntent = [owner, warm, booking] {
            if (owner)
                warm(booking);
        };
        items.push_back(edit);
    }
    if (mayEdit && booking.status == QLatin1String("confirmed")) {
        items.push_back(
            item("bookings.seat", "armchair", [actions, booking] { actions->seat(booking); }));
        items.push_back(
            item("bookings.noShow", "user-x", [actions, booking] { actions->noShow(booking); }));
    }
    if (mayEdit && booking.status == QLatin1String("seated"))
        items.push_back(
            item("bookings.complete", "check", [actions, booking] { actions->complete(booking); }));
    if (mayEdit && isActiveBooking(booking)) {
        items.push_back(kit::DashMenuItem::separator());
        auto cancelItem = item("bookings.cancelBooking", "x-circle",
                               [actions, booking] { actions->cancel(booking); });
        cancelItem.destructive = true;
        items.push_back(cancelItem);
    } else {
        // Without the right to edit, or when the booking is no longer active, the entries above
        // are all skipped. One disabled entry naming the status stands in, so the menu is never
        // empty.
        kit::DashMenuItem shown;
        shown.label = selling::bookingStatusLabel(tr, booking.status);
        shown.enabled = false;
        items.push_back(shown);
    }
    return items;
}

namespace {

// The field is declared, read and set under this one key. The active filter is held as an unset
// value, so kListActive serves as the name given for "nothing chosen".
const QString kListFilter = QStringLiteral("filter");
const QString kListActive = QStringLiteral("active");

} // namespace

// The page's memory keeps the filter with the day and the view, so the list keeps no memory of
// its own (it is not started).
BookingDayList::BookingDayList(platform::ProviderContainer &container,
                               platform::widgets::ProviderWatcher &watcher,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               const BookingRowActions &actions, QWidget *owner, Hooks hooks)
    : m_container(container)
    , m_actions(actions)
    , m_owner(owner)
    , m_hooks(std::move(hooks))
{
    const state::Translator t = container.read(state::tProvider);
    pages::ListField filterField;
    filterField.key = kListFilter;
    filterField.asSegments = true;
    // Unset is the default, the active bookings.
    filterField.allLabel = bookingFilterLabel(t, kListActive);
    // The active filter is already offered as the field's unset choice, so it is left out here;
    // otherwise it would appear twice.
    for (const QString &key : bookingFilters())
        if (key != kListActive)
            filterField.choices.push_back({key, bookingFilterLabel(t, key)});
    filterField.objectName = QStringLiteral("bookings-filter");

    List::Spec spec;
    spec.name = QStringLiteral("bookings");
    spec.fields = {filterField};
    spec.columns = columns(t);
    spec.provider = &bookingDayProvider;
    // The key ignores the filters and the page number. Choosing another filter therefore keeps to
    // the same day's answer, and only the rows below are narrowed differently.
    spec.key = [this](const pages::ListFilters &, int) { return m_hooks.dayKey(); };
    // filter() goes through m_list, so this may run only once the list has been made and stored.
    spec.rows = [this](const QList<api::BookingView> &day) {
        const QList<api::BookingView> rows = filterBookings(day, filter());
        return std::vector<api::BookingView>(rows.begin(), rows.end());
    };
    // The id identifies a row, as two bookings may share a guest name or a time.
    spec.rowKey = [](const api::BookingView &booking) { return QVariant(booking.id); };
    spec.rowLabel = [](const api::BookingView &booking) { return booking.guestName; };
    // Only a confirmed or seated booking opens for editing; other rows do nothing when pressed.
    spec.onRowTap = [this](const api::BookingView &booking) {
        if (isActiveBooking(booking))
            m_hooks.open(booking);
    };
    // Follows the same condition as the press, so nothing is read ahead for a row that would not
    // open.
    spec.onRowIntent = [this](const api::BookingView &booking) {
        if (isActiveBooking(booking))
            m_hooks.warm(booking);
    };
    spec.rowMenu = [this](const api::BookingView &booking) { return rowMenu(booking); };
    spec.rowName = QStringLiteral("booking");
    spec.emptyTitle = t(QStringLiteral("bookings.emptyDay"));
    spec.emptyBody = t(QStringLiteral("bookings.emptyHint"));
    spec.emptyIcon = QStringLiteral("calendar-clock");
    spec.emptyName = QStringLiteral("bookings-empty");
    spec.pageSize = 50;
    spec.hideColumnMenu = true;
    // Records the empty state described just above: an empty day without a button. A first show()
    // of an empty day without the right to create then has nothing to rebuild, while with that
    // right the pair becomes (true, true) and the button is added.
    m_emptyShown = std::pair(true, false);
    m_list = std::make_unique<List>(container, watcher, std::move(navigator), std::move(spec),
                                    [this] { m_hooks.changed(); });

    // The box is made without a parent and this class does not delete it; it belongs to the widget
    // it is placed in.
    m_box = new QWidget;
    auto *listLayout = new QVBoxLayout(m_box);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    listLayout->addWidget(m_list->filterBar());
    listLayout->addWidget(m_list->table(), 1);
}

// Defined here and not in the header, where ListPage is only declared: destroying the unique_ptr
// needs the complete type.
BookingDayList::~BookingDayList() = default;

kit::DashDataTable *BookingDayList::table() const
{
    return m_list->table();
}

QString BookingDayList::filter() const
{
    // An unset value reads as the active filter, so callers get a name in either case. setFilter
    // is the other half: given "active" it stores nothing, and this returns "active" again.
    return m_list->filters().value(kListFilter).value_or(kListActive);
}

void BookingDayList::setFilter(const QString &filter)
{
    // A name outside the known filters is ignored and the current filter stays, so no value is
    // stored that the filter bar has no choice for.
    if (!bookingFilters().contains(filter))
        return;
    m_list->set(kListFilter, filter == kListActive ? std::nullopt : std::optional<QString>(filter));
}

QVariantMap BookingDayList::remembered() const
{
    return m_list->remembered();
}

void BookingDayList::restore(const state::DashMemo &memo)
{
    m_list->restore(memo);
}

void BookingDayList::show(const QList<api::BookingView> &day, bool canCreate, bool canEdit,
                          const api::ApiDateTime &now)
{
    // Set before anything below: showEmpty needs m_canCreate, and cells and menus read m_now and
    // m_canEdit. `day` itself only decides the empty state, as the rows come from the list's own
    // provider and key.
    m_canCreate = canCreate;
    m_canEdit = canEdit;
    m_now = now;
    showEmpty(day.isEmpty());
    m_list->apply();
    // Copied after apply(), so shown() gives the rows under the current filter and not those of
    // the day before.
    const std::vector<api::BookingView> &rows = m_list->rows();
    m_shown = QList<api::BookingView>(rows.begin(), rows.end());
}

// Made again only when which empty state stands changed.
void BookingDayList::showEmpty(bool emptyDay)
{
    // The second value is true only for an empty day, so three states are possible. When a day has
    // bookings, a change in the right to create leaves the pair at (false, false) and nothing is
    // rebuilt.
    const std::pair shown(emptyDay, emptyDay && m_canCreate);
    if (m_emptyShown == shown)
        return;
    m_emptyShown = shown;
    const state::Translator t = m_container.read(state::tProvider);
    // Stays null when the day has bookings hidden by the filter, or when creating is not allowed;
    // the empty state is then made without a button.
    kit::DashButton *create = nullptr;
    if (shown.second) {
        create = new kit::DashButton(t(QStringLiteral("bookings.new")));
        create->setObjectName(QStringLiteral("bookings-empty-new"));
        create->setIcon(QStringLiteral("plus"));
        create->setVariant(kit::DashButtonVariant::Primary);
        // std::nullopt stands for a new booking, where a row passes its own.
        create->setAction([this] { m_hooks.open(std::nullopt); });
        create->setOnIntent([this] { m_hooks.warm(std::nullopt); });
    }
    auto *empty = new kit::DashEmptyState(
        t(emptyDay ? QStringLiteral("bookings.emptyDay") : QStringLiteral("bookings.emptyFilter")),
        emptyDay ? t(QStringLiteral("bookings.emptyHint")) : QString(),
        QStringLiteral("calendar-clock"), create);
    empty->setObjectName(QStringLiteral("bookings-empty"));
    m_list->table()->setEmpty(empty);
}

} // namespace velto::bookings
