// The bookings page's list of its day: the filter above a table of bookings (time, guest with
// its marks, party, tables, status), each row's menu of what its status allows, and the empty
// state of a day without bookings or of a filter that hides them all. It holds the list, the
// rows it shows and which empty state stands; the page keeps the day and the view.
#pragma once

#include "bookings/data/bookings_queries.h"

#include "api/client/reservations.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto::pages {
template<typename Row> struct ListColumn;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::kit {
struct DashMenuItem;
class DashDataTable;
} // namespace velto::kit

namespace velto::state {
class Translator;
class DashMemo;
} // namespace velto::state

namespace velto::bookings {

class BookingRowActions;

class BookingDayList
{
public:
    using OpenBooking = std::function<void(const std::optional<api::BookingView> &booking)>;

    struct Hooks
    {
        // A booking's dialog, or none: a new booking; `warm` reads ahead what it shows.
        OpenBooking open;
        OpenBooking warm;
        // The day the list reads, none until a branch is picked.
        std::function<std::optional<BookingDayKey>()> dayKey;
        // The filter changed: the page remembers it and applies again.
        std::function<void()> changed;
    };

    // `owner` is the page: the guest's customer sheet and the row menus stand on it.
    BookingDayList(platform::ProviderContainer &container,
                   platform::widgets::ProviderWatcher &watcher,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   const BookingRowActions &actions, QWidget *owner, Hooks hooks);
    ~BookingDayList();
    BookingDayList(const BookingDayList &) = delete;
    BookingDayList &operator=(const BookingDayList &) = delete;

    [[nodiscard]] QWidget *box() const { return m_box; }
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] QString filter() const;
    void setFilter(const QString &filter);
    // The rows shown, under the filter.
    [[nodiscard]] const QList<api::BookingView> &shown() const { return m_shown; }

    [[nodiscard]] QVariantMap remembered() const;
    void restore(const state::DashMemo &memo);

    // Follows the day whichever view shows, with the rights and the time the late and due marks
    // are judged at.
    void show(const QList<api::BookingView> &day, bool canCreate, bool canEdit,
              const api::ApiDateTime &now);

private:
    using List = pages::ListPage<api::BookingView, BookingDayKey, QList<api::BookingView>>;

    std::vector<pages::ListColumn<api::BookingView>> columns(const state::Translator &t);
    std::vector<kit::DashMenuItem> rowMenu(const api::BookingView &booking);
    void showEmpty(bool emptyDay);

    platform::ProviderContainer &m_container;
    const BookingRowActions &m_actions;
    QPointer<QWidget> m_owner;
    Hooks m_hooks;
    std::unique_ptr<List> m_list;
    QWidget *m_box = nullptr;
    QList<api::BookingView> m_shown;
    api::ApiDateTime m_now;
    bool m_canCreate = false;
    bool m_canEdit = false;
    // Which empty state the table shows: none on the day (and whether it offers a new booking),
    // or none under the filter.
    std::optional<std::pair<bool, bool>> m_emptyShown;
};

} // namespace velto::bookings
