// One error toast for a failed refresh of data a team page already shows: a burst of failures of
// one kind keeps one toast on screen, the newest; a failure of the other kind gets its own.
#pragma once

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace velto::team {

// Shows the toast for the error on the context's window, through the app's translator and format.
void showStaffRefreshFailure(QWidget *context, const std::exception_ptr &error);

// Listens to the page's read as long as the page lives: a refresh that failed while a value is
// still shown, and no retry is under way, shows the toast once per error.
template<typename P>
void listenStaffRefreshFailure(platform::widgets::ProviderWatcher &watcher, QWidget *page,
                               const P &provider)
{
    watcher.listen(provider,
                   [page = QPointer<QWidget>(page)](const auto *previous, const auto &next) {
                       if (!next.hasError() || !next.hasValue() || next.isRetrying())
                           return;
                       if (previous && previous->hasError() && previous->error() == next.error())
                           return;
                       if (page)
                           showStaffRefreshFailure(page, next.error());
                   });
}

} // namespace velto::team
