// When a page fetches its reads again as the app comes back to the front: once they are 30 seconds
// old, counted from the first value the page saw or the last load that completed.
#pragma once

#include <QMetaObject>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace velto::pages {

class ResumeClock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // `onResume` runs each time the app becomes active again, while `page` stands.
    ResumeClock(QWidget *page, std::function<void()> onResume);
    ~ResumeClock();
    ResumeClock(const ResumeClock &) = delete;
    ResumeClock &operator=(const ResumeClock &) = delete;

    // The page's main read as it stands at `now`.
    void seen(bool hasValue, bool loading, TimePoint now);
    // Whether the reads are old enough at `now` to fetch again; when they are, they count as
    // fetched now.
    [[nodiscard]] bool due(TimePoint now);

private:
    QMetaObject::Connection m_connection;
    std::optional<TimePoint> m_loadedAt;
    bool m_loading = false;
};

} // namespace velto::pages
