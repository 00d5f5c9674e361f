// The day editor's writes: a day's shifts, its times, a day off, back to the pattern and moving a
// shift to another person; one at a time, each telling the labour limits the service warns of.
#include "team/schedule_day_editor.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/schedule_shift_times.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "kit/overlays.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QPointer>

namespace velto::team {

namespace {

using DeWarnings = QList<api::LabourWarning>;
using DeAction = std::function<QCoro::Task<DeWarnings>(const api::StaffApi &staff)>;

QString deLimitText(const state::Translator &t, const api::LabourWarning &warning)
{
    const QString key = QStringLiteral("sulvane.warn_") + warning.kind;
    return state::textOr(t, key, warning.kind);
}

QCoro::Task<> deRun(QPointer<ScheduleDayEditor> editor, platform::ProviderContainer *container,
                    DeAction action, QString successKey,
                    std::function<void(bool ok, const DeWarnings &warnings)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    const auto api = container->read(state::apiProvider);
    DeWarnings warnings;
    try {
        QCoro::Task<DeWarnings> call = action(api->staff());
        warnings = co_await call;
    } catch (...) {
        const auto error = std::current_exception();
        if (editor)
            kit::DashToast::error(editor, teamErrorText(error, t, format));
        done(false, {});
        co_return;
    }
    // The week's reads run again even when the dialog has gone meanwhile.
    staffStale();
    if (editor) {
        kit::DashToast::success(editor, t(successKey));
        for (const api::LabourWarning &warning : warnings)
            kit::DashToast::warning(
                editor, t(QStringLiteral("sulvane.limitWarning"),
                          textArgs({{"limit", deLimitText(t, warning)},
                                    {"minutes", fmtHours(t.language(), int(warning.minutes))},
                                    {"cap", fmtHours(t.language(), int(warning.limitMinutes))}})));
    }
    done(true, warnings);
}

} // namespace

struct ScheduleDayEditor::Call
{
    DeAction action;
    QString successKey;
    bool close = true;
};

void ScheduleDayEditor::run(Call call)
{
    if (m_busy)
        return;
    m_busy = true;
    refresh();
    QPointer<ScheduleDayEditor> self(this);
    QPointer<kit::DashOverlayRoute> route(m_route);
    const bool close = call.close;
    platform::runDetached(deRun(self, &m_container, std::move(call.action), call.successKey,
                                [self, route, close](bool ok, const DeWarnings &) {
                                    if (!self)
                                        return;
                                    self->m_busy = false;
                                    if (ok) {
                                        self->m_timesFor.reset();
                                        self->m_moving.reset();
                                    }
                                    self->apply();
                                    if (ok && close && route)
                                        route->pop();
                                }),
                          "change the day");
}

namespace {

DeAction dePutDay(api::PutDayRequest request)
{
    return [request](const api::StaffApi &staff) -> QCoro::Task<DeWarnings> {
        const api::DayView view = co_await staff.putDay(request);
        co_return view.warnings;
    };
}

DeAction dePutTimes(api::PutTimesRequest request)
{
    return [request](const api::StaffApi &staff) -> QCoro::Task<DeWarnings> {
        const api::DayView view = co_await staff.putTimes(request);
        co_return view.warnings;
    };
}

} // namespace

void ScheduleDayEditor::add()
{
    const auto shift = picked();
    if (m_busy || !shift || !currentAddClashes().isEmpty())
        return;
    QList<api::DayBlock> blocks = keptBlocks(m_day.shifts);
    blocks.append(plainBlock(shift->id));
    run({dePutDay(putDayRequest(m_weekKey.branchId, m_day, std::move(blocks))),
         QStringLiteral("sulvane.dayChanged")});
}

void ScheduleDayEditor::remove(const QString &workShiftId)
{
    if (m_busy)
        return;
    run({dePutDay(putDayRequest(m_weekKey.branchId, m_day, keptBlocks(m_day.shifts, workShiftId))),
         QStringLiteral("sulvane.dayChanged")});
}

void ScheduleDayEditor::dayOff()
{
    if (m_busy)
        return;
    if (m_day.shifts.isEmpty()) {
        run({dePutDay(putDayRequest(m_weekKey.branchId, m_day, {})),
             QStringLiteral("sulvane.dayChanged")});
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QStringList names;
    for (const api::RosterShift &shift : m_day.shifts)
        names.append(shift.shiftName);
    state::TranslateOptions shifts
        = textArgs({{"shifts", names.join(t(QStringLiteral("common.listSeparator")))}});
    shifts.count = int(names.size());
    QString message = t(QStringLiteral("sulvaneOps.dayOffHint"), shifts);
    if (published())
        message += QLatin1Char(' ') + t(QStringLiteral("sulvaneOps.toldPublished"));
    auto *confirm = kit::showDashConfirm(
        this,
        t(QStringLiteral("sulvaneOps.dayOffTitle"),
          textArgs({{"name", state::isolate(m_person.name)},
                    {"date", format.fmtDate(state::readDateText(m_date))}})),
        message, t(QStringLiteral("sulvane.dayOff")), t(QStringLiteral("common.cancel")));
    QPointer<ScheduleDayEditor> self(this);
    confirm->onFinished([self](const std::optional<QVariant> &result) {
        if (!result || !result->toBool() || !self || self->m_busy)
            return;
        self->run({dePutDay(putDayRequest(self->m_weekKey.branchId, self->m_day, {})),
                   QStringLiteral("sulvane.dayChanged")});
    });
}

void ScheduleDayEditor::backToPattern()
{
    if (m_busy || !setByDate())
        return;
    run({[branch = m_weekKey.branchId, employee = m_person.employeeId,
          date = m_date](const api::StaffApi &staff) -> QCoro::Task<DeWarnings> {
             const api::DayView view = co_await staff.resetDay(branch, employee, date);
             co_return view.warnings;
         },
         QStringLiteral("sulvane.backToPatternDone")});
}

void ScheduleDayEditor::saveTimes()
{
    if (m_busy || !timesReady())
        return;
    run({dePutTimes(putTimesRequest(m_day, *m_timesFor, kit::DashTime::toHHMM(m_startText),
                                    kit::DashTime::toHHMM(m_endText))),
         QStringLiteral("sulvane.timesSaved"), false});
}

void ScheduleDayEditor::resetTimes()
{
    if (m_busy || !m_timesFor)
        return;
    run({dePutTimes(putTimesRequest(m_day, *m_timesFor, std::nullopt, std::nullopt)),
         QStringLiteral("sulvane.timesReset"), false});
}

void ScheduleDayEditor::move()
{
    if (m_busy || !m_moving || !m_moveTo || !currentMoveClashes().isEmpty())
        return;
    api::MoveShiftRequest request;
    request.employeeId = m_person.employeeId;
    request.onDate = m_date;
    request.toEmployeeId = *m_moveTo;
    request.workShiftId = *m_moving;
    // The receiving person's day carries the warnings worth telling.
    run({[request](const api::StaffApi &staff) -> QCoro::Task<DeWarnings> {
             const api::MoveView view = co_await staff.moveShift(request);
             co_return view.to.warnings;
         },
         QStringLiteral("sulvane.shiftMoved")});
}

} // namespace velto::team
