/*
 * Turns a failed refresh into an error toast per kind of failure. The kind gives an id, the id
 * finds the toast last shown for it in a process-wide map, and a recent one is dismissed before
 * the new one takes its entry.
 */
#include "team/refresh_toast.h"

#include "team/data/team_errors.h"

#include "api/exception.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHash>

#include <chrono>
#include <utility>

namespace velto::team {

namespace {

struct ShownRefreshToast
{
    kit::DashToastHandle handle;
    std::chrono::system_clock::time_point shownAt;
};

// Lives as long as the app; entries are replaced, never removed.
QHash<QString, ShownRefreshToast> &shownRefreshToasts()
{
    static QHash<QString, ShownRefreshToast> shown;
    return shown;
}

QString refreshToastId(const std::exception_ptr &error)
{
    if (const api::ApiException *failure = api::apiExceptionOf(error)) {
        // Status 429 is a kind of its own; other failures, also those that are not an
        // ApiException, share the second id.
        if (failure->status() == 429)
            return QStringLiteral("sulvane-refresh-429");
    }
    return QStringLiteral("sulvane-refresh-failed");
}

} // namespace

void showStaffRefreshFailure(QWidget *context, const std::exception_ptr &error)
{
    auto &container = platform::widgets::containerOf(context);
    const auto now = container.read(platform::clockProvider)->now();
    const QString id = refreshToastId(error);
    auto &shown = shownRefreshToasts();
    if (const auto previous = shown.constFind(id); previous != shown.constEnd()) {
        // After a toast at second 10, a failure at second 13 dismisses it first; one at second 14
        // does not, as the gap must be under four seconds.
        if (now - previous->shownAt < std::chrono::seconds(4)) {
            kit::DashToastHandle handle = previous->handle;
            handle.dismiss();
        }
    }
    const QString text = teamErrorText(error, container.read(state::tProvider),
                                       container.read(state::formatProvider));
    shown.insert(id, ShownRefreshToast{kit::DashToast::error(context, text), now});
}

} // namespace velto::team
