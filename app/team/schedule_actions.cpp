// The schedule's actions: publishing a week, posting and cancelling open shifts, deciding
// suggestions and holidays; each runs once at a time, and marks the staff reads stale once taken.
#include "team/schedule_page.h"

#include "team/data/schedule_panels.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QPointer>

namespace velto::team {

namespace {

// Awaits one action and reports how it ended. On success the staff reads are marked stale before
// the toast; an exception skips the marking and becomes an error toast. Both paths then reach
// done(), which is what frees the key taken in run(). The container is a raw pointer that the
// failure path reads after the wait, so it has to outlive the request, while the view may go at
// any time.
QCoro::Task<> runScheduleAction(QPointer<ScheduleView> view, platform::ProviderContainer *container,
                                std::function<QCoro::Task<>()> action, QString successKey,
                                std::function<void()> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        co_await action();
        staffStale();
        // A view destroyed during the wait leaves the QPointer null. Only the toast is dropped
        // then; the staff reads have already been marked.
        if (view)
            kit::DashToast::success(view, t(successKey));
    } catch (...) {
        const auto error = std::current_exception();
        if (view)
            kit::DashToast::error(view,
                                  teamErrorText(error, t, container->read(state::formatProvider)));
    }
    done();
}

} // namespace

// The key decides what counts as the same action: different keys run side by side. A key is held
// until its action has ended, well or badly, so a failed action can be tried again.
void ScheduleView::run(const QString &key, std::function<QCoro::Task<>()> action,
                       const QString &successKey)
{
    // A press whose action is still under way sends nothing more.
    if (m_inFlight.contains(key))
        return;
    // The key goes in before the task is made, because a QCoro task starts running at once: if an
    // action ended without suspending, the callback would come first and a key added after it
    // would stay for good. apply() comes second so that it already sees the key.
    m_inFlight.insert(key);
    apply();
    QPointer<ScheduleView> self(this);
    platform::runDetached(runScheduleAction(self, &m_container, std::move(action), successKey,
                                            [self, key] {
                                                // The view may have been destroyed during the
                                                // request, and m_inFlight with it, so there is
                                                // nothing left to release.
                                                if (!self)
                                                    return;
                                                self->m_inFlight.remove(key);
                                                self->apply();
                                            }),
                          "change the schedule");
}

// Without a resolved branch no dialog opens. The fixed key allows one publish at a time for the
// whole view: while one week is being published, confirming another sends nothing.
void ScheduleView::publish()
{
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    // Copied so that the week named in the dialog's title is the week sent, even if m_week changes
    // while the dialog is open. The branch is captured by value for the same reason.
    const QString week = m_week;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    pages::confirmThen(
        this,
        t(QStringLiteral("sulvane.publishTitle"),
          textArgs({{"from", format.fmtDate(state::readDateText(week))}})),
        t(QStringLiteral("sulvane.publishHint")), t(QStringLiteral("sulvane.publish")),
        t(QStringLiteral("common.cancel")), false, [this, branchId = *resolved, week] {
            auto *container = &m_container;
            run(
                QStringLiteral("publish"),
                [container, branchId, week]() -> QCoro::Task<> {
                    // There is no co_await in this lambda, so it is an ordinary function that
                    // passes on the task from publish(); runScheduleAction() does the waiting.
                    api::PublishWeek body;
                    body.branchId = branchId;
                    body.weekStart = week;
                    return container->read(state::apiProvider)->staff().publish(body);
                },
                QStringLiteral("sulvane.published"));
        });
}

void ScheduleView::postOpen(const QString &date, const api::WorkShiftBrief &shift)
{
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    const auto roster = m_container.read(scheduleRosterProvider(weekKey(*resolved, m_week)));
    // A roster without a value counts as unpublished. This picks only the wording of the success
    // toast, before the request is sent; the request is the same either way.
    const bool published = roster.value() && roster.value()->publishedWeeks.contains(m_week);
    auto *container = &m_container;
    // Keyed by date and not by shift: while one post for a date is under way, a second shift
    // posted for that date is dropped, but a post for another date goes through.
    run(
        QStringLiteral("open|") + date,
        [container, branchId = *resolved, date, shiftId = shift.id]() -> QCoro::Task<> {
            api::PostOpenShift body;
            body.branchId = branchId;
            body.onDate = date;
            body.workShiftId = shiftId;
            // Awaiting and discarding the result turns the call into the plain Task<> that run()
            // expects. The inner coroutine captures nothing and takes parameters instead, because
            // parameters are copied into the coroutine frame while captures last only as long as
            // the lambda object.
            return [](platform::ProviderContainer *c, api::PostOpenShift request) -> QCoro::Task<> {
                (void)co_await c->read(state::apiProvider)->staff().postOpenShift(request);
            }(container, body);
        },
        published ? QStringLiteral("sulvane.openPosted")
                  : QStringLiteral("sulvane.openPostedUnpublished"));
}

// A claimed shift is confirmed with a message naming the claimer, an unclaimed one with the
// general hint. The request carries only the shift's id, so no branch is resolved here.
void ScheduleView::cancelOpen(const api::OpenShift &shift)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString message = shift.claimedByName ? t(QStringLiteral("sulvane.cancelOpenClaimed"),
                                                    textArgs({{"name", *shift.claimedByName}}))
                                                : t(QStringLiteral("sulvane.cancelOpenHint"));
    pages::confirmThen(
        this,
        t(QStringLiteral("sulvane.cancelOpenTitle"),
          textArgs({{"shift", shift.shiftName},
                    {"date", format.fmtDate(state::readDateText(shift.onDate))}})),
        message, t(QStringLiteral("sulvane.cancelOpen")), t(QStringLiteral("common.cancel")), true,
        [this, id = shift.id] {
            auto *container = &m_container;
            // The prefix is the one postOpen() uses, but the shift's id follows it instead of a
            // date, so cancelling one open shift does not hold up cancelling another.
            run(
                QStringLiteral("open|") + id,
                [container, id]() -> QCoro::Task<> {
                    return container->read(state::apiProvider)->staff().cancelOpenShift(id);
                },
                QStringLiteral("sulvane.openCancelled"));
        });
}

// Only an acceptance whose id starts with kPatternSuggestionPrefix passes through the dialog.
// Rejecting that same suggestion, or accepting one with a different kind of id, is sent straight
// away.
void ScheduleView::decide(const api::Suggestion &suggestion, bool accept)
{
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    QPointer<ScheduleView> self(this);
    // On the dialog's path this runs after decide() has returned, so it holds copies and a guarded
    // pointer. The key is taken by run() inside it, which means an open dialog does not yet count
    // as an action under way.
    const auto send = [self, branchId = *resolved, id = suggestion.id, accept] {
        if (!self)
            return;
        auto *container = &self->m_container;
        self->run(
            QStringLiteral("g|") + id,
            [container, branchId, id, accept]() -> QCoro::Task<> {
                api::DecideSuggestion body;
                body.accept = accept;
                body.branchId = branchId;
                body.id = id;
                return container->read(state::apiProvider)->staff().decideSuggestion(body);
            },
            accept ? QStringLiteral("sulvane.suggestionAccepted")
                   : QStringLiteral("sulvane.suggestionRejected"));
    };
    // Accepting a recurring pattern changes every coming week: asked first.
    if (!accept || !suggestion.id.startsWith(QLatin1String(kPatternSuggestionPrefix))) {
        send();
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    auto *route = kit::showDashConfirm(
        this,
        t(QStringLiteral("sulvane.patternTitle"), textArgs({{"name", suggestion.employeeName}})),
        t(QStringLiteral("sulvane.patternHint")), t(QStringLiteral("sulvane.accept")),
        t(QStringLiteral("common.cancel")));
    // An empty result and a false one are treated alike: nothing is sent and the suggestion stays
    // undecided.
    route->onFinished([send](const std::optional<QVariant> &result) {
        if (result && result->toBool())
            send();
    });
}

// The key is the holiday's date without the decision, so an opposite decision on that date is also
// dropped while the first is under way. A decision other than "holiday" is sent as given and
// reported with the dismissed text.
void ScheduleView::decideHoliday(const api::HolidayView &holiday, const QString &decision)
{
    auto *container = &m_container;
    run(
        QStringLiteral("h|") + holiday.onDate,
        [container, date = holiday.onDate, decision]() -> QCoro::Task<> {
            api::HolidayDecision body;
            body.decision = decision;
            return [](platform::ProviderContainer *c, api::HolidayDecision request,
                      QString onDate) -> QCoro::Task<> {
                (void)co_await c->read(state::apiProvider)->staff().decideHoliday(request, onDate);
            }(container, body, date);
        },
        decision == QStringLiteral("holiday") ? QStringLiteral("sulvane.holidaySet")
                                              : QStringLiteral("sulvane.holidayDismissed"));
}

} // namespace velto::team
