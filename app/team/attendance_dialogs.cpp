/*
 * Builds the two form dialogs that correct a stored attendance record and add one by hand. Each
 * pairs a form spec with a small shared object: the dialog's follow() refills that object from the
 * watched data, and the spec's checks read it through a shared pointer, so they judge the draft
 * against current data. saving() then turns the draft's local dates and times into instants in the
 * dialog's zone and returns a call with a finished request body. Members left without a value are
 * named in explicitNulls. Each constructor ends by calling follow(), which needs the members and
 * labels set up first.
 */
#include "team/attendance_dialogs.h"

#include "team/data/approvals_queries.h"
#include "team/data/attendance_data.h"
#include "team/data/covered_by.h"
#include "team/data/setup_data.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/time.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "pages/declared_dialogs.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

namespace {

namespace attendanceKeys {
// The four time keys are also reached by text: joinedDateTime(), the fills and the side-by-side
// pairs build or spell "in_date", "in_time", "out_date" and "out_time". A renamed key has to be
// changed there too, and the compiler will not point it out.
inline constexpr state::FormKey<QString> in_date{"in_date"};
inline constexpr state::FormKey<QString> in_time{"in_time"};
inline constexpr state::FormKey<QString> out_date{"out_date"};
inline constexpr state::FormKey<QString> out_time{"out_time"};
inline constexpr state::FormKey<QString> status{"status"};
inline constexpr state::FormKey<QString> reason{"reason"};
inline constexpr state::FormKey<QString> employee{"employee"};
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<QString> date{"date"};
inline constexpr state::FormKey<QString> shift{"shift"};
} // namespace attendanceKeys

// Width of both dialogs, the add dialog as well as the correction.
constexpr int kCorrectDialogWidth = 512;

// The stored values in the same text form as the draft gives them, so that "changed" is a plain
// string comparison. The dialog writes it in follow(); the form's checks and saving() read it.
struct CorrectionBaseline
{
    // Date in characters 0 to 9, a separator, then the time from character 11; empty when the
    // record has no such punch.
    QString in;
    QString out;
    QString status;
};

// side is "in" or "out" and becomes the prefix of both field names: "in" reads in_date and
// in_time.
QString joinedDateTime(const state::FormDraft &draft, const char *side)
{
    const QString prefix = QString::fromLatin1(side);
    return joinDateTime(draft.text(prefix + QStringLiteral("_date")),
                        draft.text(prefix + QStringLiteral("_time")));
}

// The baseline is still empty while the spec is built. The checks therefore keep the pointer and
// read through it when they run, by which time follow() has filled it.
state::FormSpec correctAttendanceForm(std::shared_ptr<CorrectionBaseline> baseline)
{
    std::vector<state::FieldOption> statuses;
    // The code is both the option's value and the end of its label key: "half_day" is labelled by
    // "staff.att_half_day".
    for (const char *code : {"present", "late", "half_day", "absent", "on_leave"})
        statuses.push_back(state::fieldOption(QString::fromLatin1(code),
                                              QStringLiteral("staff.att_") + QLatin1String(code)));
    // A stored punch cannot be emptied here: an empty time means "unchanged" to the service.
    const auto kept = [baseline](const char *side) {
        // The check keeps the bare pointer, not a copy of the text, so side must outlive the form;
        // the string literals passed below do.
        return [baseline, side](const QVariant &,
                                const state::FormDraft &draft) -> std::optional<QString> {
            const QString stored
                = QString::fromLatin1(side) == u"in" ? baseline->in : baseline->out;
            // Only a punch that was stored is held to this. A record without a check-out can be
            // corrected with the check-out left empty.
            if (!stored.isEmpty() && joinedDateTime(draft, side).isEmpty())
                return QStringLiteral("staff.storedTimeStays");
            return std::nullopt;
        };
    };
    state::FormSpec spec;
    spec.fields = {
        state::dateField(attendanceKeys::in_date, QStringLiteral("staff.checkIn")),
        state::timeField(attendanceKeys::in_time, QStringLiteral("staff.checkInTime"))
            .check(kept("in")),
        state::dateField(attendanceKeys::out_date, QStringLiteral("staff.checkOut")),
        state::timeField(attendanceKeys::out_time, QStringLiteral("staff.checkOutTime"))
            .check([kept](const QVariant &value,
                          const state::FormDraft &draft) -> std::optional<QString> {
                // The emptied punch is tested first, so a cleared check-out gets its own message
                // before the two times are compared. The comparison is tied to the check-out time
                // field alone, which keeps the message from showing twice.
                if (auto refusal = kept("out")(value, draft))
                    return refusal;
                if (!outAfterIn(joinedDateTime(draft, "in"), joinedDateTime(draft, "out")))
                    return QStringLiteral("staff.outBeforeIn");
                return std::nullopt;
            }),
        state::selectField(attendanceKeys::status, QStringLiteral("staff.attendanceStatus"),
                           statuses),
        state::textField(attendanceKeys::reason, QStringLiteral("staff.reason"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // A reason of spaces alone counts as empty, in line with the trimming in saving().
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("staff.reasonRequired");
                return std::nullopt;
            })
            .placeholder(QStringLiteral("staff.correctionReason")),
    };
    for (state::FormField &field : spec.fields)
        field.sent = false; // the correction's body is built from the baseline
    spec.sideBySide = {{{QStringLiteral("in_date"), QStringLiteral("in_time")}},
                       {{QStringLiteral("out_date"), QStringLiteral("out_time")}}};
    return spec;
}

// Corrects one record. Until the first edit it keeps step with the page's list; from then on the
// baseline stands still, and only what differs from it is sent as a new value.
class AttendanceCorrectDialog final : public pages::FormDialog
{
public:
    // The base is initialised before the members, so the form and the frame read baseline and
    // record first and the moves into the members come after. Moving either one in the base's
    // arguments would leave the member empty.
    AttendanceCorrectDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                            api::AttendanceRecord record, AttendanceFilter listKey,
                            std::string zone, std::shared_ptr<CorrectionBaseline> baseline)
        : FormDialog(container, route, correctAttendanceForm(baseline), host(container),
                     frame(container, record))
        , m_record(std::move(record))
        , m_listKey(std::move(listKey))
        , m_zone(std::move(zone))
        , m_baseline(std::move(baseline))
    {
        setObjectName(QStringLiteral("attendance-correct"));
        // Fills the baseline and the fields before the dialog is used. It has to be called here,
        // because a base constructor cannot reach this class's override.
        AttendanceCorrectDialog::follow();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        auto &rules = *m_container.read(state::timePortProvider);
        api::CorrectRecordRequest body;
        // Sends a side only if its text differs from the baseline. With a stored check-in of 09:05
        // edited to 09:00 and the check-out untouched, check_in_at carries the new instant and
        // "check_out_at" goes into explicitNulls, which leaves the stored check-out unchanged.
        const auto side = [&](const char *name, const QString &stored,
                              std::optional<api::ApiDateTime> &member, const char *wire) {
            const QString now = joinedDateTime(draft(), name);
            if (now != stored)
                member = fromZonedInput(rules, now, m_zone);
            // Tests the member rather than the comparison, so a text that converts to no instant
            // is also named as null instead of being left out of the body unmentioned.
            if (!member)
                body.explicitNulls.append(QString::fromLatin1(wire));
        };
        side("in", m_baseline->in, body.checkInAt, "check_in_at");
        side("out", m_baseline->out, body.checkOutAt, "check_out_at");
        body.reason = draft().value(attendanceKeys::reason).trimmed();
        // The same rule as for the times: an unchanged status goes as an explicit null.
        const QString status = draft().value(attendanceKeys::status);
        if (status != m_baseline->status)
            body.status = status;
        else
            body.explicitNulls.append(QStringLiteral("status"));
        // The body and id are copied into the call, so it does not read the draft or the dialog.
        // The form's own JSON object is ignored, because every field was marked as not sent.
        return pages::FormSave(
            [body, id = m_record.id](std::shared_ptr<api::DashboardApi> api,
                                     boost::json::object) -> QCoro::Task<pages::FormSaved> {
                // The answer's content is not used. A failure thrown by the call is not caught
                // here and passes on to whoever awaits the save.
                auto call = api->staff().correctRecord(body, id);
                (void)co_await std::move(call);
                co_return pages::FormSaved{};
            });
    }

private:
    // Static, as is frame(), because both run in the base's initialiser, before this object's
    // members exist.
    static pages::FormHostSpec host(platform::ProviderContainer &container)
    {
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("attendance-correct");
        spec.stale = state::StalePaths{QStringLiteral("/staff/attendance")};
        spec.successText
            = container.read(state::tProvider)(QStringLiteral("staff.recordCorrected"));
        spec.errorText = teamErrorTextOf(container);
        return spec;
    }

    static pages::FormDialogSpec frame(platform::ProviderContainer &container,
                                       const api::AttendanceRecord &record)
    {
        pages::FormDialogSpec spec;
        spec.title = container.read(state::tProvider)(QStringLiteral("staff.correctRecord"));
        // A record without an employee name still gets a hint, with an empty name ahead of the
        // separator and the business date.
        spec.hint = state::isolate(record.employeeName.value_or(QString())) + QStringLiteral(" · ")
                    + record.businessDate;
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        spec.spacing = 12;
        return spec;
    }

    // The record as the page's list now has it, until the first edit.
    void follow() override
    {
        // Watched before the early return below, so every run asks for the list, also once the
        // user has edited.
        const auto list = m_watcher.watch(attendanceListProvider(m_listKey));
        // Falls back to the record the dialog was opened with while the list has no value, or when
        // the list no longer holds that id.
        api::AttendanceRecord fresh = m_record;
        if (list.value()) {
            for (const api::AttendanceRecord &r : *list.value()) {
                if (r.id == m_record.id)
                    fresh = r;
            }
        }
        // After an edit neither the fields nor the baseline may move: a refresh would overwrite
        // what was typed, and saving() would compare the draft with values the user never saw.
        if (touched())
            return;
        auto &rules = *m_container.read(state::timePortProvider);
        // Baseline and fields come from the same stamp. If the joined fields did not give back
        // exactly this text, an untouched time would count as changed and be sent.
        m_baseline->in = toZonedInput(rules, fresh.checkInAt, m_zone);
        m_baseline->out = toZonedInput(rules, fresh.checkOutAt, m_zone);
        m_baseline->status = fresh.status;
        // Splits a stamp into its date and its time, skipping the separator at index 10 and
        // anything after the minutes. An empty stamp gives two empty strings and so clears both
        // fields.
        const auto put = [this](const char *side, const QString &stamp) {
            const QString prefix = QString::fromLatin1(side);
            fill(prefix + QStringLiteral("_date"), stamp.left(10));
            fill(prefix + QStringLiteral("_time"), stamp.mid(11, 5));
        };
        put("in", m_baseline->in);
        put("out", m_baseline->out);
        fill(attendanceKeys::status, fresh.status);
    }

    api::AttendanceRecord m_record;
    // Has to be the filter the page's list is read with; with another one the dialog would follow
    // a different read.
    AttendanceFilter m_listKey;
    // Used in both directions, from instant to field and back, so the two conversions agree.
    std::string m_zone;
    // Shared with the form's checks: change what it points to, never the pointer, or the checks go
    // on reading the old object.
    std::shared_ptr<CorrectionBaseline> m_baseline;
};

// What the add dialog's checks read besides the draft: the people it offers and the page's
// branch, kept current by the dialog.
struct AddAttendancePeople
{
    // When set it wins for every employee, with no test that the employee belongs to it.
    std::optional<QString> fixedBranch;
    // Emptied and refilled on each follow(), so pointers into it do not last beyond that call.
    QList<api::Employee> employees;

    // Settles the branch in order: the page's branch, then the employee's only branch, then the
    // picked one. An employee with branches A and B and nothing picked gives none, as does an
    // employee with no branch at all.
    [[nodiscard]] std::optional<QString> branchOf(const state::FormDraft &draft) const
    {
        if (fixedBranch)
            return fixedBranch;
        const QString id = draft.value(attendanceKeys::employee);
        for (const api::Employee &employee : employees) {
            if (employee.id != id)
                continue;
            if (employee.branchIds.size() == 1)
                return employee.branchIds.front();
            // The pick is held against the chosen employee's own branches, so one left over from a
            // previously chosen employee is not used.
            const QString picked = draft.value(attendanceKeys::branch);
            if (!picked.isEmpty() && employee.branchIds.contains(picked))
                return picked;
        }
        return std::nullopt;
    }
};

state::FormSpec addAttendanceForm(std::shared_ptr<const AddAttendancePeople> people,
                                  const QString &today)
{
    // "__derived__" stands for no status chosen; saving() turns it into an explicit null and never
    // sends the text itself.
    std::vector<state::FieldOption> statuses{
        state::fieldOption(QStringLiteral("__derived__"), QStringLiteral("records.derived"))};
    for (const char *code : {"present", "late", "half_day", "absent", "on_leave"})
        statuses.push_back(state::fieldOption(QString::fromLatin1(code),
                                              QStringLiteral("staff.att_") + QLatin1String(code)));
    // Makes a check that refuses blank text. message is kept as a bare pointer, so it must be a
    // literal or outlive the form.
    const auto needs = [](const char *message) {
        return
            [message](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QString::fromLatin1(message);
                return std::nullopt;
            };
    };
    // Half a time (a day without its hour) is no time: it is asked for rather than dropped.
    const auto whole = [](const char *side) {
        return [side](const QVariant &, const state::FormDraft &draft) -> std::optional<QString> {
            const QString prefix = QString::fromLatin1(side);
            const bool day = !draft.text(prefix + QStringLiteral("_date")).isEmpty();
            const bool time = !draft.text(prefix + QStringLiteral("_time")).isEmpty();
            // Refuses exactly one half: a day without a time, or a time without a day. Both empty
            // passes, as a record may be added with no punch on that side.
            if (day != time)
                return QStringLiteral("records.timeUnreadable");
            return std::nullopt;
        };
    };
    state::FormSpec spec;
    spec.fields = {
        state::providerSelectField(attendanceKeys::employee, QStringLiteral("staff.employee"))
            .check(needs("records.pickEmployee"))
            .placeholder(QStringLiteral("records.pickEmployee")),
        state::providerSelectField(attendanceKeys::branch, QStringLiteral("sulvane.branch"))
            .check([people](const QVariant &,
                            const state::FormDraft &draft) -> std::optional<QString> {
                // Asks branchOf() and not the field's value, so a page branch or an employee's
                // only branch passes although the field stays empty.
                if (!people->branchOf(draft))
                    return QStringLiteral("sulvane.pickBranch");
                return std::nullopt;
            })
            .placeholder(QStringLiteral("sulvane.pickBranch")),
        state::dateField(attendanceKeys::date, QStringLiteral("staff.date"))
            .startingAt(today)
            .check(needs("records.pickDate")),
        state::selectField(attendanceKeys::status, QStringLiteral("staff.attendanceStatus"),
                           statuses)
            .startingAt(QStringLiteral("__derived__")),
        state::providerSelectField(attendanceKeys::shift, QStringLiteral("staff.workShift"))
            .startingAt(QStringLiteral("__none__")),
        state::dateField(attendanceKeys::in_date, QStringLiteral("staff.checkIn")),
        state::timeField(attendanceKeys::in_time, QStringLiteral("records.checkInTime"))
            .check(whole("in")),
        state::dateField(attendanceKeys::out_date, QStringLiteral("staff.checkOut")),
        state::timeField(attendanceKeys::out_time, QStringLiteral("records.checkOutTime"))
            .check([whole](const QVariant &value,
                           const state::FormDraft &draft) -> std::optional<QString> {
                // The half-filled side is reported first, so the order of the two times is judged
                // only when the check-out is whole or wholly empty.
                if (auto half = whole("out")(value, draft))
                    return half;
                if (!outAfterIn(joinedDateTime(draft, "in"), joinedDateTime(draft, "out")))
                    return QStringLiteral("staff.outBeforeIn");
                return std::nullopt;
            }),
        state::textField(attendanceKeys::reason, QStringLiteral("staff.reason"))
            .maxLength(500)
            .check(needs("staff.reasonRequired"))
            .placeholder(QStringLiteral("records.reasonPlaceholder")),
    };
    for (state::FormField &field : spec.fields)
        field.sent = false; // the record's body is built from the branch's zone
    spec.sideBySide = {{{QStringLiteral("date"), QStringLiteral("status")}},
                       {{QStringLiteral("in_date"), QStringLiteral("in_time")}},
                       {{QStringLiteral("out_date"), QStringLiteral("out_time")}}};
    return spec;
}

// Adds a record by hand. Every change of a field runs follow(), which works out the branch, the
// zone, the options on offer and whether saving is blocked; saving() relies on the zone and branch
// settled there.
class AttendanceAddDialog final : public pages::FormDialog
{
public:
    AttendanceAddDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        std::optional<QString> branchId,
                        std::shared_ptr<AddAttendancePeople> people)
        : FormDialog(container, route, addAttendanceForm(people, teamTodayIsoOf(container)),
                     host(container), frame(container))
        , m_people(std::move(people))
    {
        setObjectName(QStringLiteral("attendance-add"));
        // Check-in and check-out open on the branch's business day, as the Date field starts.
        form()->setToday(QDate::fromString(teamTodayIsoOf(container), Qt::ISODate));
        // Set after the form was built, which works because the checks share this object, but
        // before follow(), which decides on the branch picker from it.
        m_people->fixedBranch = std::move(branchId);
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        // Makes a hidden note line; it gets its parent when it is inserted into the column below.
        // The explicit hide() matters, as otherwise the label would appear together with the
        // dialog.
        const auto note = [&](const char *name, bool error) {
            auto *label = new QLabel;
            label->setObjectName(QString::fromLatin1(name));
            label->setWordWrap(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, error ? c.danger : c.textMuted);
            label->setPalette(palette);
            label->hide();
            return label;
        };
        m_zoneLine = note("attendance-add-zone", false);
        m_covered = note("attendance-add-covered", false);
        m_closed = note("attendance-add-closed", false);
        m_branchError = note("attendance-add-branch-error", true);
        // This is the position of the form itself; the offsets 1 to 4 put the notes directly under
        // it in a fixed order.
        const int reasonAt = column()->indexOf(form());
        column()->insertWidget(reasonAt + 1, m_zoneLine);
        column()->insertWidget(reasonAt + 2, m_covered);
        column()->insertWidget(reasonAt + 3, m_closed);
        column()->insertWidget(reasonAt + 4, m_branchError);
        // Comes last because follow() writes to all the labels made above.
        AttendanceAddDialog::follow();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        auto &rules = *m_container.read(state::timePortProvider);
        api::ManualRecordRequest body;
        // The same function the branch check asks, so the branch that was checked is the one sent.
        body.branchId = m_people->branchOf(draft()).value_or(QString());
        body.businessDate = draft().value(attendanceKeys::date);
        body.employeeId = draft().value(attendanceKeys::employee);
        body.reason = draft().value(attendanceKeys::reason).trimmed();
        const auto side
            = [&](const char *name, std::optional<api::ApiDateTime> &member, const char *wire) {
                  // The typed time is read in the zone follow() chose, so the branch decides the
                  // instant: 09:00 at two hours ahead of UTC is 07:00 UTC. A side left empty is
                  // named as null.
                  member = fromZonedInput(rules, joinedDateTime(draft(), name), m_zone);
                  if (!member)
                      body.explicitNulls.append(QString::fromLatin1(wire));
              };
        side("in", body.checkInAt, "check_in_at");
        side("out", body.checkOutAt, "check_out_at");
        const QString status = draft().value(attendanceKeys::status);
        if (status.isEmpty() || status == u"__derived__")
            body.explicitNulls.append(QStringLiteral("status"));
        else
            body.status = status;
        // Empty and "__none__" both mean an unscheduled record, sent as an explicit null.
        const QString shift = draft().value(attendanceKeys::shift);
        if (shift.isEmpty() || shift == u"__none__")
            body.explicitNulls.append(QStringLiteral("work_shift_id"));
        else
            body.workShiftId = shift;
        return pages::FormSave([body](std::shared_ptr<api::DashboardApi> api,
                                      boost::json::object) -> QCoro::Task<pages::FormSaved> {
            auto call = api->staff().createManualRecord(body);
            (void)co_await std::move(call);
            co_return pages::FormSaved{};
        });
    }

    // The field's name is ignored, since the employee, branch, date, shift and check-in can each
    // alter the result and follow() works everything out anew.
    void changed(const QString &) override { follow(); }

    void stateChanged() override
    {
        // The base runs first so that the button state set at the end of this method is the one
        // that stands.
        FormDialog::stateChanged();
        // The label made last in the constructor serves as the sign that all of them exist.
        if (!m_branchError)
            return;
        const std::optional<QString> branchError = draft().error(attendanceKeys::branch);
        m_branchError->setText(branchError.value_or(QString()));
        // With the picker hidden, the branch field cannot show its own error, so this line does.
        // An employee with no branch is such a case: there is nothing to pick, yet the check
        // refuses.
        m_branchError->setVisible(branchError && !m_picker);
        saveButton()->setPressEnabled(!busy() && !m_blocked);
    }

    // The people, shifts and branches as loaded, and the days from the chosen one on: who
    // covers the shift, and whether its month is closed.
    void follow() override
    {
        // A change that arrives while the constructor is still at work finds no labels to write
        // to; the constructor's own call at its end catches up.
        if (!m_zoneLine)
            return;
        const state::Translator t = m_container.read(state::tProvider);
        const auto employees = m_watcher.watch(staffActiveEmployeesProvider);
        const auto shifts = m_watcher.watch(staffWorkShiftsProvider);
        const auto branches = m_watcher.watch(state::branchesProvider);
        // Cleared first, so the list is empty rather than out of date while the employees have no
        // value. The value is wrapped in further optional layers, and each one has to be present
        // before the list is read.
        m_people->employees.clear();
        if (employees.value() && *employees.value() && **employees.value())
            m_people->employees = ***employees.value();
        std::vector<kit::DashOption> people;
        // Points into m_people->employees, so the list must not be changed for the rest of this
        // method.
        const api::Employee *chosen = nullptr;
        for (const api::Employee &employee : m_people->employees) {
            people.push_back(kit::dashOption(employee.id, employee.name));
            if (employee.id == draft().value(attendanceKeys::employee))
                chosen = &employee;
        }
        form()->setOptions(attendanceKeys::employee, std::move(people));

        const QList<api::Branch> known
            = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();
        // The picker appears only where there is a real choice: no page branch and an employee
        // with at least two branches. A single branch is taken without asking.
        m_picker = !m_people->fixedBranch && chosen && chosen->branchIds.size() >= 2;
        std::vector<kit::DashOption> picks;
        if (chosen) {
            for (const QString &id : chosen->branchIds) {
                // The id stands in as the name while the branches are not loaded or do not include
                // it.
                QString name = id;
                for (const api::Branch &branch : known) {
                    if (branch.id == id)
                        name = branch.name;
                }
                picks.push_back(kit::dashOption(id, name));
            }
        }
        form()->setOptions(attendanceKeys::branch, std::move(picks));
        form()->setFieldVisible(attendanceKeys::branch, m_picker);

        const std::optional<QString> branch = m_people->branchOf(draft());
        // Starts again from the general zone on each run, so that a change of employee does not
        // leave the former branch's zone in place. A branch with a blank timezone keeps the
        // general one.
        m_zone = m_container.read(state::formatProvider).timezone();
        for (const api::Branch &b : known) {
            if (branch && b.id == *branch && !b.timezone.trimmed().isEmpty())
                m_zone = b.timezone.toStdString();
        }
        std::vector<kit::DashOption> shiftOptions{
            kit::dashOption(QStringLiteral("__none__"), t(QStringLiteral("records.unscheduled")))};
        if (shifts.value() && *shifts.value() && **shifts.value()) {
            for (const api::WorkShift &shift : ***shifts.value()) {
                // A shift without a branch is offered to everyone; one with a branch only when
                // that branch is settled and equal. Before an employee gives a branch, just the
                // branchless shifts are listed.
                if (!shift.branchId || (branch && *shift.branchId == *branch))
                    shiftOptions.push_back(kit::dashOption(shift.id, shift.name));
            }
        }
        form()->setOptions(attendanceKeys::shift, std::move(shiftOptions));
        m_zoneLine->setText(t(QStringLiteral("records.timesInZone"),
                              textArgs({{"tz", QString::fromStdString(m_zone)}})));
        m_zoneLine->show();

        const QString date = draft().value(attendanceKeys::date);
        QList<api::AttendanceRecord> records;
        // Without a date there is nothing to read, and the empty record list leaves the day
        // neither closed nor covered.
        if (!date.isEmpty()) {
            AttendanceFilter days;
            days.from = date;
            // warmAttendanceAdd() asks for the same span from today. The two must stay equal, or
            // the warmed read is not the one used here.
            days.to = addDays(date, 40);
            const auto list = m_watcher.watch(attendanceListProvider(days));
            if (list.value())
                records = *list.value();
        }
        bool closed = false;
        // One record on or after the date that is marked as in a closed month is enough; a missing
        // mark counts as open. The dates are compared as ISO text, which sorts in date order.
        for (const api::AttendanceRecord &record : records)
            closed = closed || (record.monthClosed.value_or(false) && record.businessDate >= date);
        const QString employee = draft().value(attendanceKeys::employee);
        const QString shift = draft().value(attendanceKeys::shift);
        std::optional<QString> coverer;
        // Cover is looked up only for a named shift, so an unscheduled record never shows a
        // coverer.
        if (!employee.isEmpty() && !date.isEmpty() && !shift.isEmpty() && shift != u"__none__")
            coverer = coveredBy(records, employee, date, std::optional<QString>(shift));
        m_covered->setText(coverer ? t(QStringLiteral("records.coveredByHint"),
                                       textArgs({{"name", state::isolate(*coverer)}}))
                                   : QString());
        m_covered->setVisible(coverer.has_value());
        m_closed->setText(t(QStringLiteral("records.dayMonthClosed")));
        m_closed->setVisible(closed);
        // A closed month blocks saving outright. Cover blocks it only once a check-in is entered:
        // the covered employee can still be recorded as absent with no punches, but not as having
        // checked in.
        m_blocked = closed || (coverer && !joinedDateTime(draft(), "in").isEmpty());
        // m_picker and m_blocked have just been set, and the branch error line and the save button
        // depend on them.
        stateChanged();
    }

private:
    static pages::FormHostSpec host(platform::ProviderContainer &container)
    {
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("attendance-add");
        spec.stale = state::StalePaths{QStringLiteral("/staff/attendance")};
        spec.successText = container.read(state::tProvider)(QStringLiteral("records.recordAdded"));
        spec.errorText = teamErrorTextOf(container);
        return spec;
    }

    static pages::FormDialogSpec frame(platform::ProviderContainer &container)
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormDialogSpec spec;
        spec.title = t(QStringLiteral("records.addRecord"));
        spec.description = t(QStringLiteral("records.addRecordHint"));
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        spec.spacing = 12;
        return spec;
    }

    // Shared with the form's checks and refilled in place, so that they see the employees now
    // loaded.
    std::shared_ptr<AddAttendancePeople> m_people;
    std::string m_zone;
    bool m_picker = false;
    // Kept apart from the form's field errors: it stops the save button even when every field
    // passes its check.
    bool m_blocked = false;
    // The four labels stay null until the constructor makes them, and the early returns in
    // follow() and stateChanged() depend on that.
    QLabel *m_zoneLine = nullptr;
    QLabel *m_covered = nullptr;
    QLabel *m_closed = nullptr;
    QLabel *m_branchError = nullptr;
};

} // namespace

// The record, filter and zone are copied into the builder, but the container is held by reference
// and must outlive the dialog. Each dialog gets its own baseline, so two openings never share one.
kit::DashOverlayRoute *showAttendanceCorrectDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::AttendanceRecord &record,
                                                   const AttendanceFilter &listKey,
                                                   const std::string &zone)
{
    return pages::showFormDialog(
        context,
        [&container, record, listKey, zone](kit::DashOverlayRoute *route) {
            return new AttendanceCorrectDialog(container, route, record, listKey, zone,
                                               std::make_shared<CorrectionBaseline>());
        },
        kCorrectDialogWidth);
}

// With no branchId the dialog works out the branch from the employee; with one, the branch is
// fixed and no picker is shown.
kit::DashOverlayRoute *showAttendanceAddDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const std::optional<QString> &branchId)
{
    return pages::showFormDialog(
        context,
        [&container, branchId](kit::DashOverlayRoute *route) {
            return new AttendanceAddDialog(container, route, branchId,
                                           std::make_shared<AddAttendancePeople>());
        },
        kCorrectDialogWidth);
}

// Asks ahead for the employees, the shifts and the attendance days that the add dialog watches
// when it opens.
void warmAttendanceAdd(platform::ProviderContainer &container)
{
    state::DashPrefetcher(container).warm(staffActiveEmployeesProvider);
    state::DashPrefetcher(container).warm(staffWorkShiftsProvider);
    AttendanceFilter days;
    // The form's date starts at this same day, so the filter equals the dialog's first one until
    // the user picks another date.
    days.from = teamTodayIsoOf(container);
    days.to = addDays(days.from, 40);
    state::DashPrefetcher(container).warm(attendanceListProvider(days));
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAttendanceAddOpens("attendance-add", "/staff/attendance",
                                                       "attendance-add-record");
// The first name is also the dialog's object name and its form name, so a rename has to take in
// all three.
const velto::pages::DeclaredDialog kAttendanceCorrectOpens("attendance-correct",
                                                           "/staff/attendance",
                                                           "attendance-actions*", "",
                                                           "attendance-menu-correct");

} // namespace
