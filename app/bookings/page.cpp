/*
 * Builds the bookings page of one branch and keeps its state: the day in m_date, the view in
 * m_view, and the filter inside the day list. The constructor makes the header, the day bar, the
 * figures, the list and the timeline, then sets up the refresh timer and the remembered state, and
 * ends with apply(). Later changes of day or view go through setDate() and setView() to changed(),
 * which remembers the new state before it calls apply(). The day's bookings are named by dayKey(),
 * made of branch and date, and refetchDay() invalidates that one entry to have it read again.
 */
#include "bookings/page.h"

#include "bookings/day_figures.h"
#include "bookings/day_list.h"
#include "bookings/day_timeline.h"
#include "bookings/row_actions.h"

#include "pages/list_export.h"
#include "pages/read_mark.h"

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
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/page.h"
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
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::bookings {

namespace {

// Goes through the clock provider, so m_now and today() follow the same clock; the cast drops
// anything finer than a microsecond to fit the API's time type.
api::ApiDateTime clockNow(platform::ProviderContainer &container)
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        container.read(platform::clockProvider)->now());
}

QLabel *textLabel(const QString &text, const design::VeltoTextStyle &style)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    return label;
}

// Two groups share a line while both fit, pushed to its two ends (the day and the view switch; the
// title and the actions); on a narrower page the second takes a line of its own instead of being
// squeezed to elided stubs.
class EndsOrLines : public QObject
{
public:
    // Parented to the bar, which therefore frees it; this is why the callers create one with new
    // and keep no pointer.
    EndsOrLines(QWidget *bar, QBoxLayout *row, QWidget *first, QWidget *second)
        : QObject(bar)
        , m_bar(bar)
        , m_row(row)
        , m_first(first)
        , m_second(second)
    {
        bar->installEventFilter(this);
    }

protected:
    // Resize covers a new bar width, LayoutRequest a change in the groups' own size hints at an
    // unchanged width. The event is never swallowed, so the bar still handles it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // The 8 is the spacing both bars give their row, so keep them in step. With hints of 300
        // and 180 the groups need 488: a bar 488 wide keeps one line, one of 487 stacks them.
        const int needed = m_first->sizeHint().width() + 8 + m_second->sizeHint().width();
        const auto direction
            = m_bar->width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_row->direction() != direction)
            m_row->setDirection(direction);
    }

    // None of these is owned here: the row is the bar's layout and both groups are placed in it.
    QWidget *m_bar;
    QBoxLayout *m_row;
    QWidget *m_first;
    QWidget *m_second;
};

// The page's column inside its scroll, padded as the kit's pages are for the window's width.
class PaddedPage : public QWidget
{
protected:
    // The padding depends on the width of the whole window, not of this column, and on whether the
    // page is embedded. The layout test covers a resize that comes before a layout is set.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const kit::DashPagePadding padding
            = kit::dashPagePadding(window()->width(), kit::DashEmbeddedPages::of(this));
        if (layout())
            layout()->setContentsMargins(padding.side, padding.top, padding.side, padding.bottom);
    }
};

} // namespace

// A linked date that isBookingYmd() refuses is dropped here, so the rest of the page can take
// m_linkedDate as valid whenever it is set. The linked booking is kept as given.
BookingsPage::BookingsPage(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           std::optional<QString> date, std::optional<QString> booking,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_actions(std::make_unique<BookingRowActions>(container, this))
    , m_navigator(std::move(navigator))
    , m_linkedDate(isBookingYmd(date) ? date : std::nullopt)
    , m_linkedBooking(std::move(booking))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("bookings-page"));
    const state::Translator t = container.read(state::tProvider);
    m_now = clockNow(container);
    // A starting day only: restore() chooses again once there is a remembered state to weigh
    // against the link.
    m_date = m_linkedDate.value_or(today());

    // One scroll for the whole page, header included, with its bar at the window's edge and the
    // page's padding inside it, as the other list pages.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bookings-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new PaddedPage;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(16);
    pageLayout->addWidget(buildHeader(t));

    // The gate and the content holder share the column with the same stretch; a hidden one takes
    // no room, so the other can fill the page.
    m_gate = selling::branchRequiredState(t, QStringLiteral("bookings.pickBranch"),
                                          QStringLiteral("calendar-clock"));
    pageLayout->addWidget(m_gate, 1);

    auto *holder = new QWidget;
    m_content = holder;
    pageLayout->addWidget(holder, 1);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(
        textLabel(t(QStringLiteral("bookings.description")), design::DashType::body()));
    buildDayBar(layout);
    // The day's figures and timeline kept from an earlier answer; the list marks its own rows.
    m_readMark = new pages::ReadMarkLine(m_container, [this]() -> std::vector<pages::ShownRead> {
        if (!m_branch)
            return {};
        // The reads are listed from the current branch, view and date each time the callback runs.
        // Settings and floor tables count in both views, the day's bookings only in the timeline.
        std::vector<pages::ShownRead> reads{bookingSettingsProvider(*m_branch),
                                            selling::floorTablesProvider(*m_branch)};
        if (m_view == QLatin1String("timeline"))
            reads.emplace_back(bookingDayProvider({*m_branch, m_date}));
        return reads;
    });
    layout->addWidget(m_readMark);

    auto *offBody
        = textLabel(t(QStringLiteral("bookings.onlineOffBody")), design::DashType::body());
    QPalette offPalette = offBody->palette();
    offPalette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    offBody->setPalette(offPalette);
    m_onlineOff = new BookingNotice(QStringLiteral("calendar-clock"),
                                    t(QStringLiteral("bookings.onlineOffTitle")), offBody,
                                    design::DashTone::Neutral);
    m_onlineOff->setObjectName(QStringLiteral("bookings-online-off"));
    // Hidden from the start, so it takes no room in the column until it is shown.
    m_onlineOff->hide();
    layout->addWidget(m_onlineOff);

    // The figures, the list and the timeline get the same pair of callbacks: one opens a booking's
    // dialog, the other warms it beforehand. They never need to know the page itself for that.
    m_figures = std::make_unique<BookingDayFigures>(
        m_container, layout, [this](const api::BookingView &booking) { openDialog(booking); },
        [this](const api::BookingView &booking) { warmDialog(booking); });

    // Must exist before m_memory and the final apply(): the remembered state is saved from and
    // restored into this list. Its last hook is changed(), which lets a change inside the list be
    // remembered and applied like one of the page's own.
    m_dayList = std::make_unique<BookingDayList>(
        m_container, m_watcher, m_navigator, *m_actions, this,
        BookingDayList::Hooks{
            [this](const std::optional<api::BookingView> &booking) { openDialog(booking); },
            [this](const std::optional<api::BookingView> &booking) { warmDialog(booking); },
            [this] { return dayKey(); }, [this] { changed(); }});
    layout->addWidget(m_dayList->box(), 1);

    // Up and down the page's scroll moves the timeline; its hour header follows the page's top.
    m_dayTimeline = std::make_unique<BookingDayTimeline>(
        m_container, [this] { refetchDay(); },
        [this](const api::BookingView &booking) { openDialog(booking); },
        [this](const api::BookingView &booking) { warmDialog(booking); });
    // The view is borrowed from m_dayTimeline and kept under two members, as the view and as the
    // plain box in the layout; m_timeline is the timeline inside it.
    TimelineView *timeline = m_dayTimeline->view();
    m_timelineView = timeline;
    m_timeline = timeline->timeline();
    m_timelineBox = timeline;
    layout->addWidget(m_timelineBox);
    // Below a short timeline the page's room stays empty.
    layout->addStretch(0);
    // A scroll moves the timeline without changing its data, so it is asked to repaint to put the
    // hour header in its new place. With m_timeline as the context, the connection ends with it.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_timeline,
            [timeline = m_timeline] { timeline->update(); });
    // Done after the column has its layout, which QScrollArea expects when it takes a widget.
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    m_refresh = new QTimer(this);
    // Every 30 seconds. The timer keeps running while the page is hidden but its ticks do nothing
    // then, so a page shown again catches up at the next tick, within 30 seconds.
    m_refresh->setInterval(30000);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        // The time moves on before the refetch, so whatever the new answer redraws is measured
        // against the new now.
        m_now = clockNow(m_container);
        refetchDay();
    });
    m_refresh->start();
    // Back in front the day may have moved on while the app was away: read it again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this, was = qGuiApp->applicationState()](Qt::ApplicationState state) mutable {
                // Only a step into the active state counts. The closure carries the previous state
                // in its own copy, hence the mutable, and updates it on each signal: inactive to
                // active refetches, active to active does not.
                if (state == Qt::ApplicationActive && was != Qt::ApplicationActive)
                    refetchDay();
                was = state;
            });

    // Created after the list, since both callbacks use it. Saving starts from the list's own
    // values and adds the date and view, so those two keys belong to the page and would replace
    // the same keys from the list; restore() reads them back by the same names.
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{QStringLiteral("sell.bookings"),
                                         [this] {
                                             QVariantMap values = m_dayList->remembered();
                                             values.insert(QStringLiteral("date"), m_date);
                                             values.insert(QStringLiteral("view"), m_view);
                                             return values;
                                         },
                                         [this](const state::DashMemo &memo) { restore(memo); }});
    // Last, when every widget and helper it may touch has been made.
    apply();
}

// The title with the export, settings and new booking actions, side by side while they fit.
QWidget *BookingsPage::buildHeader(const state::Translator &t)
{
    auto *headerBar = new QWidget;
    headerBar->setObjectName(QStringLiteral("bookings-header"));
    auto *headerLine = new QBoxLayout(QBoxLayout::LeftToRight, headerBar);
    headerLine->setContentsMargins(0, 0, 0, 0);
    headerLine->setSpacing(8);
    auto *title = textLabel(t(QStringLiteral("bookings.title")), design::DashType::pageTitle());
    title->setObjectName(QStringLiteral("bookings-title"));
    headerLine->addWidget(title, 1);
    auto *actions = new QWidget;
    auto *header = new QHBoxLayout(actions);
    header->setContentsMargins(0, 0, 0, 0);
    auto *settingsButton = new kit::DashButton(t(QStringLiteral("bookings.settings")));
    settingsButton->setObjectName(QStringLiteral("bookings-settings"));
    settingsButton->setIcon(QStringLiteral("settings-2"));
    // The branch is read at the click, not when the button is built, so a later switch of branch
    // is respected; without a branch nothing opens.
    settingsButton->setAction([this] {
        if (const auto branch = m_container.read(selling::sellBranchIdProvider))
            showBookingSettingsDialog(this, m_container, *branch);
    });
    // Warms the same settings entry that the dialog's branch will need, before the click comes.
    settingsButton->setOnIntent([this] {
        if (const auto branch = m_container.read(selling::sellBranchIdProvider))
            state::DashPrefetcher(m_container).warm(bookingSettingsProvider(*branch));
    });
    m_settings = settingsButton;
    m_export = new pages::ListExport(
        this, {QStringLiteral("bookings-export"), [this] { return exportDay(); }, {}});
    header->addWidget(m_export->button(), 0, Qt::AlignTop);
    header->addWidget(settingsButton, 0, Qt::AlignTop);
    auto *create = new kit::DashButton(t(QStringLiteral("bookings.new")));
    create->setObjectName(QStringLiteral("bookings-new"));
    create->setIcon(QStringLiteral("plus"));
    create->setVariant(kit::DashButtonVariant::Primary);
    // No booking is passed for a new one; the list and the timeline call the same function with an
    // existing booking.
    create->setAction([this] { openDialog(std::nullopt); });
    create->setOnIntent([this] { warmDialog(std::nullopt); });
    m_create = create;
    header->addWidget(create, 0, Qt::AlignTop);
    headerLine->addWidget(actions, 0, Qt::AlignLeading | Qt::AlignTop);
    // The title and the actions are the two groups here; on a narrow bar the actions drop below
    // the title.
    new EndsOrLines(headerBar, headerLine, title, actions);
    return headerBar;
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
BookingsPage::~BookingsPage() = default;

// The filter, the table and the shown rows are owned by the day list; this and the next two
// accessors pass them on, so the page has no second copy to keep in step.
QString BookingsPage::filter() const
{
    return m_dayList->filter();
}

kit::DashDataTable *BookingsPage::table() const
{
    return m_dayList->table();
}

const QList<api::BookingView> &BookingsPage::shown() const
{
    return m_dayList->shown();
}

// Worked out from the format's rules and timezone rather than the machine's local date. The clock
// is read on each call instead of using m_now, which can be a refresh behind.
QString BookingsPage::today() const
{
    const state::DashFormat format = m_container.read(state::formatProvider);
    return serviceToday(format.rules(), epochMs(clockNow(m_container)), format.timezone());
}

// Empty while no branch is chosen. Callers take that as nothing to fetch or warm, so they need no
// branch test of their own.
std::optional<BookingDayKey> BookingsPage::dayKey() const
{
    const auto branch = m_container.read(selling::sellBranchIdProvider);
    if (!branch)
        return std::nullopt;
    return BookingDayKey{*branch, m_date};
}

// Sets the members directly: setDate() and setView() would each save and apply a half-restored
// state.
void BookingsPage::restore(const state::DashMemo &memo)
{
    const QVariantMap values = memo.values();
    const QString date = values.value(QStringLiteral("date")).toString();
    // A linked date wins over the remembered one, which wins over today; a remembered value that
    // is not a valid booking date falls through to today.
    m_date = m_linkedDate ? *m_linkedDate : isBookingYmd(date) ? date : today();
    m_view = values.value(QStringLiteral("view")).toString() == QLatin1String("timeline")
                 ? QStringLiteral("timeline")
                 : QStringLiteral("list");
    m_dayList->restore(memo);
}

// m_memory is null until late in the constructor, so a change reported while the page is being
// built is applied but not remembered.
void BookingsPage::changed()
{
    if (m_memory)
        m_memory->rememberNow();
    apply();
}

// Ignores malformed text and the day already chosen, so a date field that reports the current day
// back causes no further save or apply.
void BookingsPage::setDate(const QString &date)
{
    if (!isBookingYmd(date) || date == m_date)
        return;
    m_date = date;
    changed();
}

// Any value but "timeline" becomes "list", so m_view only takes these two words here, as in
// restore().
void BookingsPage::setView(const QString &view)
{
    m_view = view == QLatin1String("timeline") ? view : QStringLiteral("list");
    changed();
}

void BookingsPage::setFilter(const QString &filter)
{
    m_dayList->setFilter(filter);
}

// Drops only the chosen branch and day from the cache; other days already read are left alone. The
// timer, the return to the app and the timeline all refresh through here.
void BookingsPage::refetchDay()
{
    if (const auto key = dayKey())
        m_container.invalidate(bookingDayProvider(*key));
}

void BookingsPage::buildDayBar(QVBoxLayout *layout)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("bookings-day-bar"));
    auto *groups = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(8);
    auto *dateGroup = new QWidget;
    auto *row = new QHBoxLayout(dateGroup);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Computes the day when the pointer shows intent, from m_date at that moment, with the same
    // step the click uses, so the warmed entry is the one then asked for. The buttons copy this
    // closure, as the local one ends with the function.
    const auto warmDay = [this](qint64 days) {
        if (const auto key = dayKey())
            state::DashPrefetcher(m_container)
                .warm(bookingDayProvider({key->branchId, addBookingDays(m_date, days)}));
    };
    auto *previous = new kit::DashIconButton(kit::DashDirectionalIcon::backward(),
                                             t(QStringLiteral("common.previous")));
    previous->setObjectName(QStringLiteral("bookings-prev-day"));
    previous->setAction([this] { setDate(addBookingDays(m_date, -1)); });
    previous->setOnIntent([warmDay] { warmDay(-1); });
    row->addWidget(previous);
    m_dateField = new kit::DashDateField;
    m_dateField->setObjectName(QStringLiteral("bookings-date"));
    m_dateField->setLabel(t(QStringLiteral("bookings.date")));
    m_dateField->setFixedWidth(184);
    // The picked date is turned into the page's text form, and setDate() checks it like any other.
    m_dateField->setOnChanged(
        [this](const QDate &date) { setDate(bookingYmd(date.year(), date.month(), date.day())); });
    row->addWidget(m_dateField);
    auto *next = new kit::DashIconButton(kit::DashDirectionalIcon::forward(),
                                         t(QStringLiteral("common.next")));
    next->setObjectName(QStringLiteral("bookings-next-day"));
    next->setAction([this] { setDate(addBookingDays(m_date, 1)); });
    next->setOnIntent([warmDay] { warmDay(1); });
    row->addWidget(next);
    m_today = new kit::DashButton(t(QStringLiteral("bookings.today")));
    m_today->setObjectName(QStringLiteral("bookings-today"));
    m_today->setVariant(kit::DashButtonVariant::Ghost);
    m_today->setButtonSize(kit::DashButtonSize::Compact);
    // Today is worked out at the click, so a page left open into the next day goes to the new one.
    m_today->setAction([this] { setDate(today()); });
    m_today->setOnIntent([this] {
        if (const auto key = dayKey())
            state::DashPrefetcher(m_container).warm(bookingDayProvider({key->branchId, today()}));
    });
    row->addWidget(m_today);
    groups->addWidget(dateGroup, 0, Qt::AlignLeading);
    groups->addStretch(1);
    // The option values are the very words m_view holds and the remembered state stores; rename
    // them only together with setView() and restore().
    m_viewSwitch = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("list"), t(QStringLiteral("bookings.viewList"))),
         kit::dashOption(QStringLiteral("timeline"), t(QStringLiteral("bookings.viewTimeline")))});
    m_viewSwitch->setObjectName(QStringLiteral("bookings-view"));
    m_viewSwitch->setOnChanged([this](const QVariant &value) { setView(value.toString()); });
    groups->addWidget(m_viewSwitch, 0, Qt::AlignLeading);
    new EndsOrLines(bar, groups, dateGroup, m_viewSwitch);
    layout->addWidget(bar);
}

} // namespace velto::bookings
