// The bookings page: one day of the branch's bookings — the day bar, the day's figures, the
// bookings waiting for a table, and the bookings as a filtered list with row actions or as a
// timeline by table. Until a branch is picked it asks for one.
#pragma once

#include "bookings/data/bookings_queries.h"
#include "bookings/data/day.h"

#include "api/client/reservations.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::kit {
class DashDataTable;
class DashSegmentedControl;
class DashButton;
class DashDateField;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
class Translator;
struct DashMemo;
} // namespace velto::state

namespace velto::pages {
class ListExport;
} // namespace velto::pages

namespace velto::bookings {

class BookingDayFigures;
class BookingDayList;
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
    [[nodiscard]] const QList<api::BookingView> &shown() const;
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
    // The booking dialog on the scope's branch and the page's day; none: a new booking.
    void openDialog(const std::optional<api::BookingView> &booking);
    void warmDialog(const std::optional<api::BookingView> &booking);
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    // The export's run: the day's bookings of the branch, as filtered.
    [[nodiscard]] QCoro::Task<> exportDay();
    void apply();
    QWidget *buildHeader(const state::Translator &t);
    void buildDayBar(QVBoxLayout *layout);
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

    QWidget *m_gate = nullptr;
    QWidget *m_content = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    kit::DashButton *m_today = nullptr;
    kit::DashDateField *m_dateField = nullptr;
    kit::DashSegmentedControl *m_viewSwitch = nullptr;
    QWidget *m_onlineOff = nullptr;
    std::unique_ptr<BookingDayFigures> m_figures;
    std::unique_ptr<BookingDayList> m_dayList;
    std::unique_ptr<BookingDayTimeline> m_dayTimeline;
    QWidget *m_timelineBox = nullptr;
    BookingsTimeline *m_timeline = nullptr;
    TimelineView *m_timelineView = nullptr;
    QTimer *m_refresh = nullptr;
    pages::ListExport *m_export = nullptr;
    kit::DashButton *m_create = nullptr;
    kit::DashButton *m_settings = nullptr;
    bool m_canCreate = false;
    bool m_canEdit = false;
};

} // namespace velto::bookings
