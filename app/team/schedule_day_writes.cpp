// The day editor's writes on the host: a day's shifts, its times, back to the pattern and moving a
// shift to another person, declared once as the host's writes, each pressed change sending the
// part of one; the day-off confirmation; and the labour limits each answer warns of.
#include "team/schedule_day_editor.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "api/exception.h"

#include "pages/declared_dialogs.h"

#include "kit/overlays.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include <QCoroTask>
#include <QPointer>

namespace velto::team {

namespace {

using DayWarnings = QList<api::LabourWarning>;

// The kind is glued to the key, so a kind "x" looks up "sulvane.warn_x"; the bare kind is handed
// along as the text to use in its place.
QString limitKindText(const state::Translator &t, const api::LabourWarning &warning)
{
    return state::textOr(t, QStringLiteral("sulvane.warn_") + warning.kind, warning.kind);
}

// What one answer says: its success text, then one warning a labour limit it names, shown
// where the dialog was while that window stands.
pages::FormSaved daySaved(platform::ProviderContainer *container, QPointer<QWidget> shown,
                          const QString &successKey, DayWarnings warnings)
{
    // Read once when the answer is in, and copied into the callback below, so the success text and
    // its warnings speak one language.
    const state::Translator t = container->read(state::tProvider);
    pages::FormSaved saved;
    saved.toast = t(successKey);
    // With no warnings `after` stays empty, which is why sendDayChange tests it before calling it.
    if (!warnings.isEmpty())
        saved.after = [shown, t, warnings = std::move(warnings)] {
            // The callback runs later than this function, and the window may have been destroyed
            // by then; the QPointer is null in that case and nothing is told.
            if (!shown)
                return;
            for (const api::LabourWarning &warning : warnings)
                kit::DashToast::warning(
                    shown.data(),
                    t(QStringLiteral("sulvane.limitWarning"),
                      textArgs({{"limit", limitKindText(t, warning)},
                                {"minutes", fmtHours(t.language(), int(warning.minutes))},
                                {"cap", fmtHours(t.language(), int(warning.limitMinutes))}})));
        };
    return saved;
}

// The parameters of these write coroutines are taken by value: the coroutine frame keeps them
// alive over the co_await, when the caller's own copies may be gone.
QCoro::Task<pages::FormSaved> putDayWrite(platform::ProviderContainer *container,
                                          QPointer<QWidget> shown,
                                          std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body)
{
    api::PutDayRequest request = state::requestOf<api::PutDayRequest>(body);
    // A block keeps the work shift's times by sending both as null.
    for (api::DayBlock &block : request.shifts)
        block.explicitNulls = {QStringLiteral("start_time"), QStringLiteral("end_time")};
    // Nothing is caught here: a failed call leaves as an exception, for whoever awaits the write
    // to turn into a message.
    const api::DayView view = co_await api->staff().putDay(request);
    co_return daySaved(container, shown, QStringLiteral("sulvane.dayChanged"), view.warnings);
}

QCoro::Task<pages::FormSaved> putTimesWrite(platform::ProviderContainer *container,
                                            QPointer<QWidget> shown,
                                            std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body)
{
    const auto request = state::requestOf<api::PutTimesRequest>(body);
    const api::DayView view = co_await api->staff().putTimes(request);
    // The same request serves two presses, told apart by the start time: saveTimes() fills it and
    // gets "timesSaved", resetTimes() leaves it out and gets "timesReset".
    co_return daySaved(container, shown,
                       request.startTime ? QStringLiteral("sulvane.timesSaved")
                                         : QStringLiteral("sulvane.timesReset"),
                       view.warnings);
}

QCoro::Task<pages::FormSaved> resetDayWrite(platform::ProviderContainer *container,
                                            QPointer<QWidget> shown,
                                            std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body)
{
    // This body is the object backToPattern() nests under "reset_day", with the same three member
    // names; at() throws when one is missing, so both places must change together. `where` refers
    // into `body`, which the coroutine frame owns.
    const boost::json::object &where = body.at("reset_day").as_object();
    const auto text = [&where](const char *member) {
        const boost::json::string &value = where.at(member).as_string();
        // The length is passed along, so the text is taken as UTF-8 bytes of a known size and
        // copied into the QString.
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    };
    const api::DayView view
        = co_await api->staff().resetDay(text("branch_id"), text("employee_id"), text("on_date"));
    co_return daySaved(container, shown, QStringLiteral("sulvane.backToPatternDone"),
                       view.warnings);
}

QCoro::Task<pages::FormSaved> moveWrite(platform::ProviderContainer *container,
                                        QPointer<QWidget> shown,
                                        std::shared_ptr<api::DashboardApi> api,
                                        boost::json::object body)
{
    const api::MoveView view
        = co_await api->staff().moveShift(state::requestOf<api::MoveShiftRequest>(body));
    // The receiving person's day carries the warnings worth telling.
    co_return daySaved(container, shown, QStringLiteral("sulvane.shiftMoved"), view.to.warnings);
}

// A refusal of the service names the input the change came from, so the host shows it there.
[[noreturn]] void refusedUnder(const std::exception_ptr &failure, const QString &field,
                               const QString &text)
{
    // Null when the failure is something other than an answer of the service, such as an exception
    // thrown on the way.
    const api::ApiException *answer = api::apiExceptionOf(failure);
    // Only a 4xx that belongs to an input is rewritten. A 409 for the add select goes on below; a
    // 503, a 408 or a 429 says nothing about the input and is thrown on unchanged, as is a change
    // with no field, such as remove().
    if (!answer || field.isEmpty() || answer->status() < 400 || answer->status() >= 500
        || answer->status() == 408 || answer->status() == 429)
        std::rethrow_exception(failure);
    // Works on a copy of the details, so whatever else the service put there is kept; operator[]
    // adds a null "vars" when there is none, which the check below turns into an object.
    boost::json::object details = answer->details().value_or(boost::json::object());
    boost::json::value &vars = details["vars"];
    if (!vars.is_object())
        vars = boost::json::object();
    // `vars` is a reference into `details`, so the field has to be written before `details` is
    // moved into the new exception.
    vars.as_object()["field"] = field.toStdString();
    // Status and code stay those of the answer, with a code of its own only where the answer had
    // none; the message becomes the text already worked out for the user.
    throw api::ApiException(answer->status(),
                            answer->code().value_or(QStringLiteral("day_change_refused")), text,
                            std::move(details));
}

// Wraps one of the day's writes with what belongs to the pressed change: where a refusal stands,
// and whether the dialog stays open.
QCoro::Task<pages::FormSaved> sendDayChange(pages::FormSave writes,
                                            std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object part, QString field, bool stays,
                                            std::function<QString(const std::exception_ptr &)> text,
                                            std::function<void()> went)
{
    pages::FormSaved saved;
    std::exception_ptr failure;
    try {
        saved = co_await writes(std::move(api), std::move(part));
    } catch (...) {
        // The exception_ptr keeps the exception alive past the handler, so that refusedUnder can
        // still inspect it and rethrow it.
        failure = std::current_exception();
    }
    // refusedUnder never returns, so everything below runs on success alone.
    if (failure)
        refusedUnder(failure, field, text(failure));
    saved.stays = stays;
    // For a change that stays, the editor is brought up to date first and the warnings are told
    // after it. The old callback is moved into the new one before the assignment replaces it, and
    // may be empty.
    if (stays)
        saved.after = [went = std::move(went), told = std::move(saved.after)] {
            went();
            if (told)
                told();
        };
    co_return saved;
}

} // namespace

pages::FormSave dayWrites(platform::ProviderContainer *container, QPointer<QWidget> shown)
{
    // Adapts the four-argument writes above to the two arguments the host passes. The container is
    // held as a plain pointer, so it has to outlive every write made here; `shown` may go at any
    // time.
    const auto write = [container, shown](auto send) {
        return [container, shown, send](std::shared_ptr<api::DashboardApi> api,
                                        boost::json::object body) {
            return send(container, shown, std::move(api), std::move(body));
        };
    };
    std::vector<pages::FormWrite> writes;
    // Each entry pairs body keys with the write that handles them; a press must send a part
    // holding the keys of one entry, as the methods below do.
    writes.push_back({{QStringLiteral("shifts")}, write(putDayWrite)});
    writes.push_back(
        {{QStringLiteral("start_time"), QStringLiteral("end_time")}, write(putTimesWrite)});
    writes.push_back({{QStringLiteral("reset_day")}, write(resetDayWrite)});
    writes.push_back({{QStringLiteral("to_employee_id")}, write(moveWrite)});
    return pages::severalWrites(std::move(writes));
}

void ScheduleDayEditor::send(Change change)
{
    // One change at a time: a press while another is on its way is dropped, not queued.
    if (busy())
        return;
    // Another change is another submission, which a refusal of the last one does not hold back;
    // the same change again is a retry under the same key.
    if (change.part != m_lastPart) {
        // Reached when the JSON differs from the last one sent. Pressing add twice for the same
        // shift on an unchanged day gives equal parts and skips this; picking another shift does
        // not.
        newSubmission();
        editedBeside();
    }
    // Copied before the move below empties `change`.
    m_lastPart = change.part;
    m_change = std::move(change);
    // m_change must be set by now, since saving() builds the write from it.
    save();
}

std::optional<pages::FormSave> ScheduleDayEditor::saving()
{
    // Before the first press there is nothing to send.
    if (!m_change)
        return std::nullopt;
    // The answer can arrive after the dialog is destroyed, so the callback holds a QPointer and
    // not `this`.
    QPointer<ScheduleDayEditor> self(this);
    const auto went = [self] {
        if (self)
            self->changeWent();
    };
    // The change is copied into the write, so a later press can't alter one under way. The body
    // the host passes is ignored: what is sent is the pressed part, not the form's inputs.
    return pages::FormSave([writes = m_writes, change = *m_change,
                            text = teamErrorTextOf(m_container),
                            went](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendDayChange(writes, std::move(api), change.part, change.field, change.stays, text,
                             went);
    });
}

void ScheduleDayEditor::add()
{
    const auto shift = picked();
    if (busy() || !shift || !currentAddClashes().isEmpty())
        return;
    // The request carries the whole day, not the addition: with A and B on the day and C picked,
    // it sends A, B and C. Leaving out the kept blocks would take those shifts off.
    QList<api::DayBlock> blocks = keptBlocks(m_day.shifts);
    blocks.append(plainBlock(shift->id));
    send({putDayRequest(m_weekKey.branchId, m_day, std::move(blocks)).toJson(),
          dayKeys::add.name()});
}

void ScheduleDayEditor::remove(const QString &workShiftId)
{
    if (busy())
        return;
    // Sends the day without this shift, so removing A from A and B sends B alone. No input stands
    // for a removal, hence the empty field.
    send({putDayRequest(m_weekKey.branchId, m_day, keptBlocks(m_day.shifts, workShiftId)).toJson(),
          QString()});
}

namespace {

// The day off asked first: the day's shifts come off for the date, then both dialogs close.
pages::FormDialogSpec dayOffFrame(const state::Translator &t, const QString &title,
                                  const QStringList &names, bool published)
{
    state::TranslateOptions shifts
        = textArgs({{"shifts", names.join(t(QStringLiteral("common.listSeparator")))}});
    // The count picks the plural form of the hint, while the joined names fill its text: two
    // shifts give both names and a count of 2.
    shifts.count = int(names.size());
    QString message = t(QStringLiteral("sulvaneOps.dayOffHint"), shifts);
    if (published)
        message += QLatin1Char(' ') + t(QStringLiteral("sulvaneOps.toldPublished"));
    pages::FormDialogSpec frame;
    frame.title = title;
    frame.description = message;
    frame.saveLabel = t(QStringLiteral("sulvane.dayOff"));
    frame.saveKey = QStringLiteral("day-off-confirm");
    frame.destructive = true;
    return frame;
}

} // namespace

void ScheduleDayEditor::dayOff()
{
    if (busy())
        return;
    // An empty list of blocks is what makes the date a day off.
    const api::PutDayRequest request = putDayRequest(m_weekKey.branchId, m_day, {});
    if (m_day.shifts.isEmpty()) {
        // Nothing would be lost, so this goes out as an ordinary change of the editor, without a
        // question.
        send({request.toJson(), QString()});
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    QStringList names;
    for (const api::RosterShift &shift : m_day.shifts)
        names.append(shift.shiftName);
    pages::FormHostSpec host;
    host.name = QStringLiteral("day-off-dialog");
    host.stale = stale::staff();
    host.errorText = teamErrorTextOf(m_container);
    host.toastFallback = window();
    // The confirmation sends the request as it stood when it was opened. Its form has no inputs,
    // so the body the host passes is ignored here too. Warnings are shown on the window, which is
    // still there when both dialogs have closed.
    host.save = [writes = dayWrites(&m_container, window()), body = request.toJson()](
                    std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return writes(std::move(api), body);
    };
    const QString title
        = t(QStringLiteral("sulvaneOps.dayOffTitle"),
            textArgs({{"name", state::isolate(m_person.name)}, {"date", titleDate()}}));
    platform::ProviderContainer *container = &m_container;
    auto *confirm = pages::showFormDialog(
        this, [container, host = std::move(host),
               frame = dayOffFrame(t, title, names, published())](kit::DashOverlayRoute *route) {
            return new pages::FormDialog(*container, route, state::FormSpec{}, host, frame);
        });
    // Once the day is off the editor has nothing left to show.
    QPointer<ScheduleDayEditor> self(this);
    // Cancelling leaves no result or a false one, and the editor stays open as it was; only a true
    // result closes it. The editor may itself be gone by then.
    confirm->onFinished([self](const std::optional<QVariant> &result) {
        if (!result || !result->toBool() || !self)
            return;
        self->ended();
        if (self->route())
            self->route()->pop(true);
    });
}

void ScheduleDayEditor::backToPattern()
{
    // A day that already follows the pattern has nothing to reset.
    if (busy() || !setByDate())
        return;
    boost::json::object where;
    where["branch_id"] = m_weekKey.branchId.toStdString();
    where["employee_id"] = m_person.employeeId.toStdString();
    where["on_date"] = m_date.toStdString();
    boost::json::object part;
    // The wrapper key is what dayWrites() lists for resetDayWrite, which unpacks the three texts
    // again.
    part["reset_day"] = std::move(where);
    send({std::move(part), QString()});
}

void ScheduleDayEditor::saveTimes()
{
    if (busy() || !timesReady())
        return;
    // timesReady() has to imply a shift in m_timesFor, as it is dereferenced here. The last
    // argument keeps the dialog open, and a refusal stands under the start input.
    send({putTimesRequest(m_day, *m_timesFor, kit::DashTime::toHHMM(startText()),
                          kit::DashTime::toHHMM(endText()))
              .toJson(),
          dayKeys::start.name(), true});
}

void ScheduleDayEditor::resetTimes()
{
    if (busy() || !m_timesFor)
        return;
    // Leaving out both times gives the shift its usual ones back for this date; the typed times
    // play no part, so timesReady() is not asked.
    send({putTimesRequest(m_day, *m_timesFor, std::nullopt, std::nullopt).toJson(),
          dayKeys::start.name(), true});
}

void ScheduleDayEditor::move()
{
    // Needs a shift being moved, a receiver, and no overlap with what the receiver already works.
    const std::optional<QString> to = moveTo();
    if (busy() || !m_moving || !to || !currentMoveClashes().isEmpty())
        return;
    api::MoveShiftRequest request;
    request.employeeId = m_person.employeeId;
    request.onDate = m_date;
    request.toEmployeeId = *to;
    request.workShiftId = *m_moving;
    // A refusal stands under the select of the receiving person; `stays` keeps its default of
    // false, so success closes the dialog.
    send({request.toJson(), dayKeys::giveTo.name()});
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs: a day that holds shifts, then its editor's
// "day off".
const velto::pages::DeclaredDialog kDayOffOpens("day-off-dialog", "/staff/schedule",
                                                "cell:schedule-people-days", {}, "day-off");

} // namespace
