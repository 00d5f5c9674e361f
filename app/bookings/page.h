// The bookings page: one day of the branch's bookings — the day bar, the day's figures, the
// bookings waiting for a table, and the bookings as a filtered list with row actions or as a
// timeline by table. Until a branch is picked it asks for one.
#pragma once

#include "bookings/data/bookings_queries.h"
#include "bookings/data/day.h"

#include "api/client/reservations.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velto::pages {
template<typename Row> struct ListColumn;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::kit {
struct DashMenuItem;
class DashDataTable;
class DashSegmentedControl;
class DashButton;
class DashDateField;
class DashExportButton;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
class Translator;
struct DashMemo;
} // namespace velto::state

namespace velto::bookings {

class BookingDayFigures;
class BookingDayTimeline;
class BookingRowActions;
class BookingsTimeline;
class TimelineView;

class BookingsPage : public QWidget
{
public:
    // `date` and `booking` come from the address ("?date=…&booking=…").
    BookingsPage(platform::ProviderContainer &container,
                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 std::optional<QString> date, std::optional<QString> booking,
                 QWidget *parent = nullptr);
    ~BookingsPage() override;

    [[nodiscard]] const QString &date() const { return m_date; }
    [[nodiscard]] const QString &view() const { return m_view; }
    [[nodiscard]] QString filter() const;
    [[nodiscard]] QString today() const;
    [[nodiscard]] std::optional<BookingDayKey> dayKey() const;
    // The rows the list shows, under its filter.
    [[nodiscard]] const QList<api::BookingView> &shown() const { return m_shown; }
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] BookingsTimeline *timeline() const { return m_timeline; }
    [[nodiscard]] TimelineView *timelineView() const { return m_timelineView; }

    void setDate(const QString &date);
    void setView(const QString &view);
    void setFilter(const QString &filter);
    void seat(const api::BookingView &booking);
    void complete(const api::BookingView &booking);
    void noShow(const api::BookingView &booking);
    void cancel(const api::BookingView &booking);
    void exportDay();
    // The booking dialog on the scope's branch and the page's day; none: a new booking.
    void openDialog(const std::optional<api::BookingView> &booking);
    void warmDialog(const std::optional<api::BookingView> &booking);
    [[nodiscard]] bool exporting() const { return m_exporting; }

private:
    using List = pages::ListPage<api::BookingView, BookingDayKey, QList<api::BookingView>>;

    void apply();
    QWidget *buildHeader(const state::Translator &t);
    QWidget *buildList(const state::Translator &t);
    std::vector<pages::ListColumn<api::BookingView>> listColumns(const state::Translator &t);
    std::vector<kit::DashMenuItem> rowMenu(const api::BookingView &booking);
    void buildDayBar(QVBoxLayout *layout);
    void applyList(const QList<api::BookingView> &day);
    void followLink(const platform::AsyncValue<QList<api::BookingView>> &day);
    void changed();
    void restore(const state::DashMemo &memo);
    void refetchDay();

    platform::ProviderContainer &m_container;
    std::unique_ptr<BookingRowActions> m_actions;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    std::optional<QString> m_linkedDate;
    std::optional<QString> m_linkedBooking;
    std::optional<QString> m_followed;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_date;
    QString m_view = QStringLiteral("list");
    api::ApiDateTime m_now;
    std::optional<QString> m_branch;
    std::unique_ptr<List> m_list;
    QList<api::BookingView> m_shown;

    QWidget *m_gate = nullptr;
    QWidget *m_content = nullptr;
    kit::DashButton *m_today = nullptr;
    kit::DashDateField *m_dateField = nullptr;
    kit::DashSegmentedControl *m_viewSwitch = nullptr;
    QWidget *m_onlineOff = nullptr;
    std::unique_ptr<BookingDayFigures> m_figures;
    std::unique_ptr<BookingDayTimeline> m_dayTimeline;
    QWidget *m_listBox = nullptr;
    // Which empty state the table shows: none on the day (and whether it offers a new booking),
    // or none under the filter.
    std::optional<std::pair<bool, bool>> m_emptyShown;
    QWidget *m_timelineBox = nullptr;
    BookingsTimeline *m_timeline = nullptr;
    TimelineView *m_timelineView = nullptr;
    QTimer *m_refresh = nullptr;
    kit::DashExportButton *m_export = nullptr;
    kit::DashButton *m_create = nullptr;
    kit::DashButton *m_settings = nullptr;
    bool m_exporting = false;
    bool m_canCreate = false;
    bool m_canEdit = false;
};

} // namespace velto::bookings
