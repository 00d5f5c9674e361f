/*
 * Opens two form dialogs, one that files a staff request and one that cancels an existing request.
 * Each hands a form spec, a host spec and a frame spec to FormDialog and supplies the call to send
 * from saving(). For a new request the draft is read into a NewRequestForm, and that form drives
 * the field checks, the showing of dates and times, and the body that is sent. The employees, the
 * session user and the permissions come in through follow(), which refills the employee options
 * and the hidden self_pay flag.
 */
#include "team/requests_dialogs.h"

#include "team/data/approvals_data.h"
#include "team/data/employees_queries.h"
#include "team/data/requests_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "kit/select.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "pages/declared_dialogs.h"

namespace velto::team {

namespace {

namespace requestKeys {
// Several of these key strings are written out again as literals in the spec's blocks and
// sideBySide lists and in the requestProblem calls, so a rename has to be made there too.
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> employee{"employee"};
inline constexpr state::FormKey<bool> half_day{"half_day"};
inline constexpr state::FormKey<QString> leave_half{"leave_half"};
inline constexpr state::FormKey<QString> pay{"pay"};
// A flag kept in the draft, not a question: the field stays hidden, follow() fills it and
// payAsked() reads it.
inline constexpr state::FormKey<bool> self_pay{"self_pay"};
inline constexpr state::FormKey<QString> title{"title"};
inline constexpr state::FormKey<QString> on_date{"on_date"};
inline constexpr state::FormKey<QString> end_date{"end_date"};
inline constexpr state::FormKey<QString> from_time{"from_time"};
inline constexpr state::FormKey<QString> to_time{"to_time"};
inline constexpr state::FormKey<QString> reason{"reason"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace requestKeys

constexpr int kRequestDialogWidth = 448;

// Reads the draft into the plain form that the checks, the span and time rules and the request
// body work from. It is built afresh on each call, so a rule sees the values of the draft it was
// given.
NewRequestForm newRequestFormOf(const state::FormDraft &draft)
{
    NewRequestForm form;
    form.kind = draft.value(requestKeys::kind);
    const QString employee = draft.value(requestKeys::employee);
    // Without a picked person employeeId is left untouched, rather than set to an empty id.
    if (!employee.isEmpty())
        form.employeeId = employee;
    form.onDate = draft.value(requestKeys::on_date);
    form.endDate = draft.value(requestKeys::end_date);
    form.fromTime = draft.value(requestKeys::from_time);
    form.toTime = draft.value(requestKeys::to_time);
    form.halfDay = draft.value(requestKeys::half_day);
    form.leaveHalf = draft.value(requestKeys::leave_half);
    form.pay = draft.value(requestKeys::pay);
    form.title = draft.value(requestKeys::title);
    form.reason = draft.value(requestKeys::reason);
    return form;
}

// The field's refusal from the whole form's checks.
state::FieldCheckFunction requestProblem(const char *key)
{
    // The key is copied into a QString, so the check holds no pointer to the caller's text. The
    // whole form is checked and one key's entry is taken from the result, so a rule for one field
    // may depend on the others.
    return [key = QString::fromLatin1(key)](
               const QVariant &, const state::FormDraft &draft) -> std::optional<QString> {
        const QMap<QString, QString> problems = newRequestProblems(newRequestFormOf(draft));
        if (!problems.contains(key))
            return std::nullopt;
        return problems.value(key);
    };
}

bool isLeaveKind(const state::FormDraft &draft)
{
    return draft.value(requestKeys::kind) == u"leave";
}

// The pay question shows for a leave the signed-in user files for themselves with the right to
// approve it at once.
bool payAsked(const state::FormDraft &draft)
{
    return isLeaveKind(draft) && draft.value(requestKeys::self_pay);
}

// Describes the fields, their start values and the conditions under which they count. showFields()
// shows a field by that same condition, so a condition changed here also changes what is on
// screen.
state::FormSpec newRequestFormSpec(const QString &today)
{
    const auto kinds = [] {
        std::vector<state::FieldOption> options;
        // The kinds that can be filed here. The inbox also filters by correction, which this
        // dialog does not offer. The second part of requestKindMeta serves as the option's text
        // key.
        for (const char *kind : {"leave", "late_arrival", "early_departure", "excuse", "mission"})
            options.push_back(state::fieldOption(
                QString::fromLatin1(kind), requestKindMeta(QString::fromLatin1(kind)).second));
        return options;
    };
    state::FormSpec spec;
    spec.fields = {
        state::selectField(requestKeys::kind, QStringLiteral("staff.kind"), kinds())
            .startingAt(QStringLiteral("late_arrival")),
        state::providerSelectField(requestKeys::employee, QStringLiteral("staff.employee"))
            .required()
            .placeholder(QStringLiteral("staff.pickEmployee")),
        state::switchField(requestKeys::half_day, QStringLiteral("staff.halfDayToggle"))
            .countingWhile(isLeaveKind),
        state::selectField(
            requestKeys::leave_half, QStringLiteral("staff.halfDayToggle"),
            {state::fieldOption(QStringLiteral("first"), QStringLiteral("staff.firstHalf")),
             state::fieldOption(QStringLiteral("second"), QStringLiteral("staff.secondHalf"))})
            .startingAt(QStringLiteral("first"))
            .segmented()
            .countingWhile([](const state::FormDraft &draft) {
                // Both tests are needed: half_day may still be true from an earlier choice of
                // leave when the kind is switched to, say, a mission, and the half must not be
                // asked then.
                return isLeaveKind(draft) && draft.value(requestKeys::half_day);
            }),
        state::selectField(
            requestKeys::pay, QStringLiteral("staff.leavePayQuestion"),
            {state::fieldOption(QStringLiteral("paid"), QStringLiteral("staff.paid")),
             state::fieldOption(QStringLiteral("unpaid"), QStringLiteral("staff.unpaid"))})
            .segmented()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Pay is given no start value, so the user has to choose between paid and unpaid;
                // an empty value is refused.
                if (value.toString().isEmpty())
                    return QStringLiteral("staff.payChoiceNeeded");
                return std::nullopt;
            })
            .countingWhile(payAsked),
        state::switchField(requestKeys::self_pay, QStringLiteral("staff.leavePayQuestion")),
        state::textField(requestKeys::title, QStringLiteral("staff.missionTitleOptional"))
            .untrimmed()
            .check(requestProblem("title"))
            .countingWhile([](const state::FormDraft &draft) {
                return draft.value(requestKeys::kind) == u"mission";
            }),
        state::dateField(requestKeys::on_date, QStringLiteral("staff.date"))
            .startingAt(today)
            .labelFollows([](const state::FormDraft &draft) {
                // A span has a start and an end, so its first date is labelled as the start; a
                // single day keeps the plain label.
                return newRequestFormOf(draft).isSpan() ? QStringLiteral("staff.from")
                                                        : QStringLiteral("staff.date");
            }),
        state::dateField(requestKeys::end_date, QStringLiteral("staff.to"))
            .startingAt(today)
            .check(requestProblem("end_date"))
            .countingWhile(
                [](const state::FormDraft &draft) { return newRequestFormOf(draft).isSpan(); }),
        state::timeField(requestKeys::from_time, QStringLiteral("staff.windowFrom"))
            .startingAt(QStringLiteral("12:00"))
            .check(requestProblem("from_time"))
            .labelFollows([](const state::FormDraft &draft) {
                // Only the label follows the kind; the time is stored under from_time in either
                // case.
                return draft.value(requestKeys::kind) == u"early_departure"
                           ? QStringLiteral("staff.leavingAt")
                           : QStringLiteral("staff.windowFrom");
            })
            .countingWhile(
                [](const state::FormDraft &draft) { return newRequestFormOf(draft).needsFrom(); }),
        state::timeField(requestKeys::to_time, QStringLiteral("staff.windowTo"))
            .startingAt(QStringLiteral("14:00"))
            .check(requestProblem("to_time"))
            .labelFollows([](const state::FormDraft &draft) {
                return draft.value(requestKeys::kind) == u"late_arrival"
                           ? QStringLiteral("staff.arrivingBy")
                           : QStringLiteral("staff.windowTo");
            })
            // An excuse ends before midnight: said before the user tries to run past it.
            .hintFollows([](const state::FormDraft &draft) {
                return draft.value(requestKeys::kind) == u"excuse"
                           ? QStringLiteral("staff.excuseMidnightHint")
                           : QString();
            })
            .countingWhile(
                [](const state::FormDraft &draft) { return newRequestFormOf(draft).needsTo(); }),
        state::textField(requestKeys::reason, QStringLiteral("staff.reason"))
            .untrimmed()
            .check(requestProblem("reason"))
            .lines(2, 4),
    };
    for (state::FormField &field : spec.fields)
        field.sent = false; // the body is the request's own (newRequestBody)
    // A leave's own questions stand together in a bordered box, gone for the other kinds.
    spec.blocks
        = {{QStringLiteral("new-request-leave"),
            {QStringLiteral("half_day"), QStringLiteral("leave_half"), QStringLiteral("pay")},
            12}};
    // The dates share one row and the times another. The names have to match the field keys above.
    spec.sideBySide = {{{QStringLiteral("on_date"), QStringLiteral("end_date")}},
                       {{QStringLiteral("from_time"), QStringLiteral("to_time")}}};
    return spec;
}

// Sends the request and picks the success text from the status in the answer: approved gives
// filedApproved, any other status gives filed. The parameters are taken by value, so they live in
// the coroutine across the co_await and do not depend on the caller. A failed call is not caught
// here and leaves through the task.
QCoro::Task<pages::FormSaved> createNewRequest(std::shared_ptr<api::DashboardApi> api,
                                               api::CreateStaffRequest body, QString filed,
                                               QString filedApproved)
{
    auto call = api->staff().createRequestAdmin(std::move(body));
    const api::StaffRequest created = co_await std::move(call);
    co_return pages::FormSaved{
        std::nullopt, created.status == u"approved" ? filedApproved : filed, {}};
}

// Shared by both dialogs. The cancel dialog passes its success text, while the new-request dialog
// passes an empty one, because its text depends on the answer and comes back in FormSaved.
pages::FormHostSpec newRequestHost(platform::ProviderContainer &container, QString name,
                                   QString success)
{
    pages::FormHostSpec spec;
    spec.name = std::move(name);
    spec.stale = stale::staff();
    spec.successText = std::move(success);
    // The lambda keeps the container's address, so the container has to outlive the spec.
    // Translator and format are read when a failure is put into words, so the text is in the
    // language of that moment.
    platform::ProviderContainer *held = &container;
    spec.errorText = [held](const std::exception_ptr &failure) {
        return approvalsErrorText(failure, held->read(state::tProvider),
                                  held->read(state::formatProvider));
    };
    return spec;
}

// Frames both dialogs: the cancel dialog passes its own save label and sets destructive, the
// new-request dialog passes an empty label and leaves it off.
pages::FormDialogSpec newRequestFrame(const QString &title, const QString &hint,
                                      const QString &save, bool destructive)
{
    pages::FormDialogSpec spec;
    spec.title = title;
    spec.hint = hint;
    spec.saveLabel = save;
    spec.destructive = destructive;
    spec.cancelVariant = kit::DashButtonVariant::Ghost;
    spec.spacing = 12;
    return spec;
}

// Files a request for a picked employee. Edits come in through changed(), which keeps the end
// date, the self_pay flag and the shown fields in step, while stateChanged() decides whether the
// save button can be pressed.
class NewRequestDialog final : public pages::FormDialog
{
public:
    NewRequestDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(container, route, newRequestFormSpec(teamTodayIsoOf(container)),
                     newRequestHost(container, QStringLiteral("new-request"), {}),
                     newRequestFrame(
                         container.read(state::tProvider)(QStringLiteral("staff.newRequest")),
                         container.read(state::tProvider)(QStringLiteral("staff.newRequestHint")),
                         {}, false))
    {
        // The base constructor cannot reach this class's overrides, so their first pass is made
        // here. self_pay is hidden once, as showFields() skips it. follow() then fills the options
        // and the flag that the showing of the pay question depends on, and stateChanged() comes
        // last to set the save button for a draft that may have no employee yet.
        form()->setFieldVisible(requestKeys::self_pay, false);
        NewRequestDialog::follow();
        showFields();
        NewRequestDialog::stateChanged();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        // The body is built now and copied into the save function, so a later edit of the draft
        // does not change what is sent. payAsked() goes along, so that newRequestBody can tell an
        // asked pay question from one that was not shown. The form's own json object is taken
        // below and left unused.
        api::CreateStaffRequest body = newRequestBody(newRequestFormOf(draft()), payAsked(draft()));
        return pages::FormSave([body, filed = t(QStringLiteral("staff.requestFiled")),
                                approved = t(QStringLiteral("staff.requestFiledApproved"))](
                                   std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return createNewRequest(std::move(api), body, filed, approved);
        });
    }

    void changed(const QString &key) override
    {
        if (key == requestKeys::on_date) {
            // The end follows the start until it is picked, and is pulled along past it.
            const QString start = draft().value(requestKeys::on_date);
            const QString end = draft().value(requestKeys::end_date);
            // ISO dates compare as text in date order. With an end picked on the 10th, moving the
            // start to the 12th pulls the end to the 12th, while moving it to the 8th leaves the
            // end alone. An end the user has not picked is set to the start in both cases.
            if (!userSet(requestKeys::end_date) || end.isEmpty() || end < start)
                fill(requestKeys::end_date, start);
        }
        // Another person may or may not be the signed-in user, so self_pay is worked out again.
        if (key == requestKeys::employee || key == requestKeys::kind)
            follow();
        // Run after any edit, since one field can decide whether others count: the kind decides on
        // the leave questions, the half_day switch on the half.
        showFields();
    }

    // Nothing to file until a person is picked.
    void stateChanged() override
    {
        FormDialog::stateChanged();
        // Set after the base has run, so this is the state the button is left in: pressable only
        // while nothing is being saved and a person is picked.
        saveButton()->setPressEnabled(!busy() && !draft().value(requestKeys::employee).isEmpty());
    }

private:
    // Refills the employee options and works out self_pay from the active employees, the session
    // user and the permissions. Until the list has a value the options are empty and self_pay is
    // false, so no pay question is asked.
    void follow() override
    {
        const auto employees = m_watcher.watch(
            employeesListProvider(EmployeesFilter{std::nullopt, QStringLiteral("active")}));
        const std::optional<QString> userId = m_watcher.watch(state::sessionUserIdProvider);
        const state::Authz authz = m_watcher.watch(state::authzProvider);
        std::vector<kit::DashOption> options;
        bool self = false;
        const QString picked = draft().value(requestKeys::employee);
        if (employees.value()) {
            for (const api::Employee &employee : *employees.value()) {
                options.push_back(kit::dashOption(employee.id, employee.name));
                // The row must be the picked one, a user must be signed in and the row must carry
                // that user's id. An employee without a userId does not match, so filing for them
                // does not count as filing for oneself.
                if (employee.id == picked && userId && employee.userId == *userId)
                    self = true;
            }
        }
        form()->setOptions(requestKeys::employee, std::move(options));
        // Both parts are needed. A user with the right who files a late arrival for themselves has
        // self_pay true, yet payAsked() stays false because the kind is not leave.
        fill(requestKeys::self_pay, self && authz.can(QStringLiteral("hr.requests.self_approve")));
        showFields();
    }

    void showFields()
    {
        const state::FormSpec &spec = draft().spec();
        for (const state::FormField &field : spec.fields) {
            // self_pay has no condition, so without this skip the next line would show it.
            if (field.key == requestKeys::self_pay)
                continue;
            // A field without a condition is shown. For a leave with half_day off, the half_day
            // switch is shown and leave_half is not.
            form()->setFieldVisible(field.key, !field.counts || field.counts(draft()));
        }
    }
};

// Cancels one request, with a note whose need is decided by cancelNoteProblem. Of the request only
// the id is kept in the dialog; the hint text and the note check are made from it during
// construction.
class CancelRequestDialog final : public pages::FormDialog
{
public:
    CancelRequestDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        const api::StaffRequest &request, bool mine)
        : FormDialog(
            container, route, cancelForm(mine, request.status),
            newRequestHost(
                container, QStringLiteral("cancel-request"),
                container.read(state::tProvider)(QStringLiteral("staff.requestCancelled"))),
            newRequestFrame(
                container.read(state::tProvider)(QStringLiteral("staff.cancelRequestTitle")),
                state::isolate(request.employeeName.value_or(QString())) + QStringLiteral(" · ")
                    + describeWindow(request, container.read(state::tProvider),
                                     container.read(state::formatProvider)),
                container.read(state::tProvider)(QStringLiteral("staff.cancelRequest")), true))
        , m_id(request.id)
    {}

protected:
    std::optional<pages::FormSave> saving() override
    {
        return pages::FormSave(
            [id = m_id](std::shared_ptr<api::DashboardApi> api,
                        boost::json::object body) -> QCoro::Task<pages::FormSaved> {
                // The form's body carries the note. The status is added before the object is
                // turned into a typed RequestDecision, as the decision needs both.
                body["status"] = "cancelled";
                auto call
                    = api->staff().decideRequest(state::requestOf<api::RequestDecision>(body), id);
                (void)co_await std::move(call);
                co_return pages::FormSaved{};
            });
    }

private:
    static state::FormSpec cancelForm(bool mine, QString status)
    {
        state::FormSpec spec;
        // An empty note goes out as null, not as empty text. The check works with copies of mine
        // and of the status the request had when the dialog was made.
        spec.fields
            = {state::textField(requestKeys::note, QStringLiteral("staff.cancelNote"))
                   .emptyAs(state::EmptyAs::Null)
                   .check([mine, status](const QVariant &value,
                                         const state::FormDraft &) -> std::optional<QString> {
                       return cancelNoteProblem(value.toString(), mine, status);
                   })};
        return spec;
    }

    QString m_id;
};

} // namespace

kit::DashOverlayRoute *showNewRequestDialog(QWidget *context,
                                            platform::ProviderContainer &container)
{
    return pages::showFormDialog(
        context,
        [&container](kit::DashOverlayRoute *route) {
            return new NewRequestDialog(container, route);
        },
        kRequestDialogWidth);
}

// The request is copied into the factory, so the caller's object need not outlive this call. The
// container is held by reference and has to.
kit::DashOverlayRoute *showCancelRequestDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const api::StaffRequest &request, bool mine)
{
    return pages::showFormDialog(
        context,
        [&container, request, mine](kit::DashOverlayRoute *route) {
            return new CancelRequestDialog(container, route, request, mine);
        },
        kRequestDialogWidth);
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCancelRequestOpens("cancel-request", "/staff/requests",
                                                       "requests-cancel");
// The first argument repeats the name given to newRequestHost, and the last the object name of the
// inbox's button. A rename on one side has to be made on the other.
const velto::pages::DeclaredDialog kNewRequestOpens("new-request", "/staff/requests",
                                                    "requests-new");

} // namespace
