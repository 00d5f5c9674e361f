/*
 * Shows and saves one employee's record in a form dialog, and signs that person's phone out
 * through a second, confirming dialog. The record is loaded into the draft, the dialog's own
 * editors write to that draft, and follow() derives titles, choices and visibility from the draft,
 * the record, the permissions and the watched lists. A save passes prepare(), which may stop it to
 * ask about signing a device out; askSignOut() then starts it again once agreed. saving() turns
 * the draft into the request that savePerson() sends. The revoke button works apart from the draft
 * and sends its own request.
 */
#include "team/employee_dialog.h"

#include "team/data/employee_writes.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/employee_controls.h"

#include "pages/form_choices.h"
#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/declared_dialogs.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// The base spec of both dialogs, which gives them the same field prefix, stale keys and error
// texts. The edit dialog adds its typed phone check to it, the confirmation its success text and
// its save step.
pages::FormHostSpec employeeHost(platform::ProviderContainer &container, QString name)
{
    pages::FormHostSpec spec;
    spec.name = std::move(name);
    spec.fieldPrefix = QStringLiteral("employee");
    spec.stale = stale::employees();
    spec.errorText = teamErrorTextOf(container);
    return spec;
}

// The phone says why it does not read once left, or as typed once whole; the other fields once a
// save was tried.
pages::FormHostSpec employeeEditHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec spec = employeeHost(container, QStringLiteral("employee-dialog"));
    spec.typedChecks = {{employeeKeys::phone, phoneWhole}};
    return spec;
}

kit::DashButton *makeRevokeButton(const state::Translator &t)
{
    auto *revoke = new kit::DashButton(t(QStringLiteral("sulvane.revokePhoneShort")));
    revoke->setObjectName(QStringLiteral("employee-revoke"));
    revoke->setVariant(kit::DashButtonVariant::Outline);
    return revoke;
}

// The frame, with signing the phone out before cancel.
pages::FormDialogSpec employeeFrame(const state::Translator &t, const api::Employee &employee,
                                    kit::DashButton *revoke)
{
    pages::FormDialogSpec frame;
    frame.title = employee.name;
    frame.description = t(employee.userId ? QStringLiteral("staff.employeeDialogLinked")
                                          : QStringLiteral("staff.employeeDialogUnlinked"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.saveKey = QStringLiteral("employee-save");
    frame.leadingActions = {revoke};
    return frame;
}

// The success names the person as the service saved them.
QCoro::Task<pages::FormSaved> savePerson(std::shared_ptr<api::DashboardApi> api, QString id,
                                         api::PutEmployeeRequest body, state::Translator t)
{
    auto request = api->staff().putEmployee(std::move(body), std::move(id));
    const api::Employee saved = co_await std::move(request);
    co_return pages::FormSaved{
        std::nullopt,
        t(QStringLiteral("staff.employeeSaved"), textArgs({{"name", saved.name}})),
        {}};
}

// The reply carries nothing the message needs, so the result stays empty and the success text is
// the one the host spec set beforehand, unlike savePerson(), which waits for the saved name.
QCoro::Task<pages::FormSaved> revokePersonDevice(std::shared_ptr<api::DashboardApi> api, QString id)
{
    co_await api->staff().revokeDevice(std::move(id));
    co_return pages::FormSaved{};
}

// Signing the phone out on its own: a confirmation on the form host.
class RevokePhoneDialog final : public pages::FormDialog
{
public:
    // The form spec is empty because there is nothing to fill in: confirming is the save. host()
    // and frame() are static since they run while the base class is still being constructed,
    // before this object's own part exists.
    RevokePhoneDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      const api::Employee &employee)
        : FormDialog(container, route, state::FormSpec{}, host(container, employee),
                     frame(container.read(state::tProvider), employee))
    {}

private:
    static pages::FormHostSpec host(platform::ProviderContainer &container,
                                    const api::Employee &employee)
    {
        pages::FormHostSpec spec
            = employeeHost(container, QStringLiteral("employee-revoke-dialog"));
        spec.successText = container.read(state::tProvider)(QStringLiteral("sulvane.phoneRevoked"),
                                                            textArgs({{"name", employee.name}}));
        // Keeps a copy of the id alone, because the employee reference belongs to the constructor
        // call and the save runs later. The form's JSON is ignored, as this form has no fields.
        spec.save
            = [id = employee.id](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                  return revokePersonDevice(std::move(api), id);
              };
        return spec;
    }
    static pages::FormDialogSpec frame(const state::Translator &t, const api::Employee &employee)
    {
        pages::FormDialogSpec spec;
        spec.title = t(QStringLiteral("sulvane.revokeTitle"), textArgs({{"name", employee.name}}));
        spec.description = t(QStringLiteral("sulvane.revokeHint"));
        spec.saveLabel = t(QStringLiteral("sulvane.revokePhoneShort"));
        spec.destructive = true;
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        return spec;
    }
};

// Whether a control takes a place in the form: only those hidden on purpose do not, whether the
// dialog is shown yet or not.
bool partOfForm(const QWidget *widget)
{
    // isVisible() would not do here, as it is false for every child until the dialog is on screen.
    // A control never touched by setVisible() counts as hidden in Qt but lacks the explicit flag,
    // so it is part of the form; after setVisible(false) both hold and it is not; after
    // setVisible(true) it is again, even before the dialog shows.
    return !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden());
}

} // namespace

// Makes the revoke button first and delegates, because the same button has to reach both the frame
// handed to the base class and the m_revoke member.
EmployeeDialog::EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                               api::Employee employee, EmployeesFilter list, QWidget *parent)
    : EmployeeDialog(container, route, std::move(employee), std::move(list),
                     makeRevokeButton(container.read(state::tProvider)), parent)
{}

// The base class is initialised before the members, so employeeFrame() still reads a full employee
// here; it is moved into m_record only afterwards. Reading it in a later initialiser would find a
// moved-from value.
EmployeeDialog::EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                               api::Employee employee, EmployeesFilter list,
                               kit::DashButton *revoke, QWidget *parent)
    : FormDialog(container, route, employeeForm(phoneRuleOf(container)),
                 employeeEditHost(container),
                 employeeFrame(container.read(state::tProvider), employee, revoke), parent)
    , m_record(std::move(employee))
    , m_list(std::move(list))
    , m_phoneRule(phoneRuleOf(container))
    , m_revoke(revoke)
{
    load(m_record.toJson());

    buildEditors();
    // The record is read at the click, not now, so the confirmation concerns the copy that
    // follow() took last.
    m_revoke->setAction([this] {
        platform::runDetached(revokeEmployeePhone(this, &m_container, m_record),
                              "revoke the employee's phone");
    });
    // Set only once every editor exists, since follow() uses the branches, the dates, the salary
    // and the revoke button without checking for null. The call after it makes up for the ones
    // skipped until now.
    m_built = true;
    follow();
}

EmployeeDialog::~EmployeeDialog() = default;

// The form's view, with the dialog's own editors in place of the phone, the dates and the salary,
// and the branches as the form's choices.
void EmployeeDialog::buildEditors()
{
    QWidget *box = nullptr; // each editor stands where the view places it
    const state::Translator t = m_container.read(state::tProvider);
    const QDate today = QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate);
    state::FormDraft *draft = &this->draft();
    // Makes the callback that writes a control's value to the draft under the given key. The key
    // is kept as a bare pointer, so it must be a string that lives as long as the control, such as
    // a literal. It also has to name the same field as the setEditor() call beside it, or typing
    // would be stored under another field.
    const auto edit = [draft](const char *key) {
        return [draft, key](const auto &value) { draft->setValue(QLatin1String(key), value); };
    };
    // Ties a date field to the form in both directions: its changes go to the draft, and the form
    // hands values and errors back through the two setters. Those keep the date pointer by value,
    // because the locals captured by reference here are gone once buildEditors() returns.
    const auto dateEditor = [&](const char *key, const char *labelKey) {
        auto *date = new EmployeeDateField(t, t(QLatin1String(labelKey)), box);
        date->setToday(today);
        date->setOnChanged(edit(key));
        form()->setEditor(QLatin1String(key),
                          {date, [date](const QVariant &v) { date->setValue(v.toString()); },
                           [date](const std::optional<QString> &error) { date->setError(error); }});
        return date;
    };

    m_phone = new PhoneField(m_phoneRule, t(QStringLiteral("sulvane.whatsapp")), box);
    m_phone->setOnChanged(edit("phone"));
    form()->setEditor(employeeKeys::phone,
                      {m_phone, [this](const QVariant &v) { m_phone->setPhone(v.toString()); },
                       [this](const std::optional<QString> &error) { m_phone->setError(error); }});
    m_branches = new pages::FormChoices(*form(), employeeKeys::branches, t);
    m_hire = dateEditor("hireDate", "staff.hireDate");
    m_termination = dateEditor("terminationDate", "staff.terminationDate");
    m_salary = new SalaryCalculator(m_container, t(QStringLiteral("staff.baseSalaryEgp")), box);
    m_salary->setHidePast(true);
    // Only the monthly amount reaches the draft. The daily and hourly rates are other ways to
    // enter it and have no field of their own here.
    m_salary->setOnChanged(edit("salary"));
    form()->setEditor(employeeKeys::salary,
                      {m_salary, [this](const QVariant &v) { m_salary->setMonthly(v.toString()); },
                       [this](const std::optional<QString> &error) { m_salary->setError(error); }});

    form()->setPlaceholder(employeeKeys::jobTitle, t(QStringLiteral("staff.jobTitlePlaceholder")));
    form()->setPlaceholder(employeeKeys::employeeCode, QStringLiteral("EMP-001"));
    // These hold numbers and codes that read left to right, also when the interface language runs
    // right to left.
    for (const char *key : {"nationalId", "emergencyPhone", "payAccount"})
        form()->textField(QLatin1String(key))->input()->setTextDirection(Qt::LeftToRight);
    // A touch keyboard offers digits for the national id and a dial pad for the phone.
    form()
        ->textField(employeeKeys::nationalId)
        ->input()
        ->lineEdit()
        ->setInputMethodHints(Qt::ImhDigitsOnly);
    form()
        ->textField(employeeKeys::emergencyPhone)
        ->input()
        ->lineEdit()
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form()
        ->textField(employeeKeys::payAccount)
        ->setDescription(t(QStringLiteral("sulvane.payAccountHint")));
    form()->textField(employeeKeys::notes)->setMultiline(2, 6);
}

std::optional<QString> EmployeeDialog::shownProblem(const QString &key) const
{
    // Once a save was tried, and a refusal of the service under its field.
    return draft().error(key);
}

// Reads back the hint follow() put under the app access switch, so the answer is the text on show
// and not a second derivation from the record.
QString EmployeeDialog::deviceText() const
{
    return form()->switchField(employeeKeys::appAccess)->hint();
}

// The form is asked whether it declares the key before its widget is fetched, so an unknown key
// gives false.
bool EmployeeDialog::showsField(const QString &key) const
{
    const QWidget *widget = form()->declares(key) ? form()->fieldWidget(key) : nullptr;
    return widget && partOfForm(widget);
}

std::vector<QStringList> EmployeeDialog::lines() const
{
    return form()->lines();
}

// Decides both whether the calculator shows and whether saving() passes the salary as editable, so
// the two cannot disagree. A salary in the NotSet state still counts as editable; only Hidden
// rules it out. The permission flag is the one follow() stored last.
bool EmployeeDialog::salaryEditable() const
{
    return m_mayEditPayroll && salaryStateOf(m_record) != SalaryState::Hidden;
}

// Whichever field changed, everything is derived again: status, hire date and pay method each
// steer other controls.
void EmployeeDialog::changed(const QString &)
{
    follow();
}

void EmployeeDialog::stateChanged()
{
    FormDialog::stateChanged();
    follow();
}

// Brings all that depends on the record, the draft, the permissions or the lists up to date. It
// runs after each change, so every step sets a state outright and may be repeated without harm.
void EmployeeDialog::follow()
{
    // Fields report their first values while the dialog is still being built.
    if (!m_built)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    // Both flags are stored before anything below needs them: salaryEditable() reads the payroll
    // one, the revoke button the staff one.
    m_mayEditStaff = authz.can(QStringLiteral("hr.staff.edit"));
    m_mayEditPayroll = authz.canEverywhere(QStringLiteral("hr.payroll.edit"));

    // A newer copy of the record from the list: the form follows it while nothing is unsaved and
    // keeps the typing otherwise, compared from then on with the newer copy.
    const auto list = m_watcher.watch(employeesListProvider(m_list));
    // Without loaded rows, or when the filtered list no longer holds this person, the dialog keeps
    // the record it has.
    if (const auto *rows = list.value()) {
        for (const api::Employee &row : *rows) {
            // An answer reloaded to the same address must not hide a changed record.
            if (row.id != m_record.id || row.toJson() == m_record.toJson())
                continue;
            // The record is replaced before the refill. Should refilling report changed fields and
            // lead back into follow(), the row then equals m_record and is not filled in a second
            // time.
            m_record = row;
            refill(m_record.toJson());
            break;
        }
    }
    const auto branchesState = m_watcher.watch(state::branchesProvider);
    // The value can be missing at two levels, the provider's state and the branches inside it;
    // either way the list is empty until an answer arrives.
    const QList<api::Branch> branches
        = staffBranches(branchesState.value() && *branchesState.value() ? **branchesState.value()
                                                                        : QList<api::Branch>(),
                        m_record.branchIds);
    const auto departments = m_watcher.watch(staffDepartmentsProvider);

    // The frame was given these texts at construction; they are set again because a newer record
    // may carry another name or have gained or lost its user.
    setTitles(m_record.name, t(m_record.userId ? QStringLiteral("staff.employeeDialogLinked")
                                               : QStringLiteral("staff.employeeDialogUnlinked")));
    // The signed-in phone stands under the app access, following the record.
    form()
        ->switchField(employeeKeys::appAccess)
        ->setHint(m_record.deviceModel
                      ? t(QStringLiteral("sulvane.deviceSince"),
                          textArgs({{"model", *m_record.deviceModel},
                                    {"since", m_record.deviceSince ? format.fmtDate(
                                                  state::Instant(*m_record.deviceSince))
                                                                   : QString()}}))
                      : t(QStringLiteral("sulvane.noDevice")));
    m_branches->setOptions(branchChoices(branches));
    // The choice for no department comes first and is there even while the departments are still
    // loading, so the field has at least one option.
    std::vector<kit::DashOption> departmentOptions{
        kit::dashOption(kNoChoice, t(QStringLiteral("staff.noDepartment")))};
    if (const auto *rows = departments.value()) {
        for (const api::Department &department : *rows)
            departmentOptions.push_back(kit::dashOption(department.id, department.name));
    }
    form()->setOptions(employeeKeys::department, std::move(departmentOptions));
    // Follows the status in the draft, so the field appears as soon as the status is picked,
    // before any save. Hiding it changes the view alone; the date in the draft is not cleared
    // here.
    m_termination->setVisible(draft().value(employeeKeys::status) == u"terminated");
    form()->setFieldVisible(employeeKeys::onPayroll, m_mayEditPayroll);
    const bool notSet = salaryStateOf(m_record) == SalaryState::NotSet;
    m_salary->setVisible(salaryEditable());
    // Taken from the draft and not the record, so the calculator follows a hire date that is not
    // saved yet. An empty text becomes no date at all.
    m_salary->setHireDate(draft().value(employeeKeys::hireDate).isEmpty()
                              ? std::nullopt
                              : std::optional<QString>(draft().value(employeeKeys::hireDate)));
    m_salary->setPlaceholder(notSet ? t(QStringLiteral("sulvane.notSet")) : QString());
    m_salary->setNote(notSet ? t(QStringLiteral("sulvane.salaryNotSetHint")) : QString());
    // One field serves two kinds of account: with "bank" it is labelled as the IBAN, with "cash"
    // it is hidden, and with any other method it shows as the wallet number.
    kit::DashTextField *account = form()->textField(employeeKeys::payAccount);
    account->setLabel(t(draft().value(employeeKeys::payMethod) == u"bank"
                            ? QStringLiteral("sulvane.iban")
                            : QStringLiteral("sulvane.walletNumber")));
    account->setVisible(draft().value(employeeKeys::payMethod) != u"cash");

    m_revoke->setVisible(m_mayEditStaff && m_record.deviceModel.has_value());
}

// Answers whether the save may go on now. With a signed-in device and a new number, the first pass
// starts the question and returns false; after a yes, askSignOut() saves again with
// m_signOutAgreed set and this returns true at once. Without a device, or with number and access
// unchanged, nothing is asked. While a question is open m_asking refuses further saves, so a
// second one cannot appear.
bool EmployeeDialog::prepare()
{
    if (m_asking)
        return false;
    // The checks first: a form that fails them shows them and asks nothing.
    if (m_signOutAgreed || !draft().valid())
        return true;
    const bool numberChanged = phoneChanged(draft(), m_record, m_phoneRule);
    if (!m_record.deviceModel || !(numberChanged || accessTurnedOff(draft(), m_record)))
        return true;
    // The question cannot be awaited here, so it runs detached and this save ends; the answer
    // starts a new one.
    platform::runDetached(askSignOut(*m_record.deviceModel, numberChanged),
                          "ask to sign the device out");
    return false;
}

// When the number changed and access was turned off together, the text speaks of the new number.
// The model is taken by value, so the coroutine owns it even if follow() replaces the record.
QCoro::Task<> EmployeeDialog::askSignOut(QString model, bool numberChanged)
{
    // The dialog may be destroyed while the question is open, so this is checked after the wait,
    // before any member is touched.
    QPointer<EmployeeDialog> self(this);
    const state::Translator t = m_container.read(state::tProvider);
    m_asking = true;
    auto *ask = kit::showDashConfirm(
        this, t(QStringLiteral("sulvane.revokeTitle"), textArgs({{"name", m_record.name}})),
        t(numberChanged ? QStringLiteral("sulvane.signOutOnNewNumber")
                        : QStringLiteral("sulvane.signOutOnAccessOff"),
          textArgs({{"model", model}})),
        t(QStringLiteral("sulvane.saveAndSignOut")), t(QStringLiteral("common.cancel")), true);
    const auto answer = co_await kit::dashRouteResult(ask);
    if (!self)
        co_return;
    // Cleared before the answer is looked at, so that after a cancel or a dismissal the next save
    // can ask again.
    m_asking = false;
    if (!answer || !answer->toBool())
        co_return;
    // The consent holds for this one save() call. It is taken back right after, so a later save
    // that would sign the device out asks anew.
    m_signOutAgreed = true;
    save();
    m_signOutAgreed = false;
}

std::optional<pages::FormSave> EmployeeDialog::saving()
{
    // The request is built from the draft at this moment, so typing after the save began does not
    // alter it.
    api::PutEmployeeRequest body
        = employeeBody(draft(), m_phoneRule, salaryEditable(), m_mayEditPayroll);
    // Captures values and not the dialog, so running it does not depend on the dialog being alive.
    // savePerson() gets its own copy of the body, which leaves the captured one whole if the step
    // runs again.
    return pages::FormSave(
        [id = m_record.id, body = std::move(body), t = m_container.read(state::tProvider)](
            std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return savePerson(std::move(api), id, body, t);
        });
}

kit::DashOverlayRoute *showEmployeeDialog(QWidget *context, platform::ProviderContainer &container,
                                          api::Employee employee, EmployeesFilter list)
{
    // The record and the filter are copied into the builder, but the container is held by
    // reference and must outlive the dialog.
    return pages::showFormDialog(
        context,
        [&container, employee, list](kit::DashOverlayRoute *route) {
            return new EmployeeDialog(container, route, employee, list);
        },
        672);
}

// True only when the confirmation closed with a true result; closing it without an answer counts
// as false. The employee is a copy, while the context and the container are bare pointers the
// caller must keep alive.
QCoro::Task<bool> revokeEmployeePhone(QWidget *context, platform::ProviderContainer *container,
                                      api::Employee employee)
{
    auto *route
        = pages::showFormDialog(context, [container, employee](kit::DashOverlayRoute *route) {
              return new RevokePhoneDialog(*container, route, employee);
          });
    const auto answer = co_await kit::dashRouteResult(route);
    co_return answer && answer->toBool();
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kEmployeeDialogOpens("employee-dialog", "/staff/employees",
                                                        "row:employees-table");
// Opened from inside the employee dialog: the last argument is the object name makeRevokeButton()
// sets, and the first is the name in the dialog's host spec. Renaming either there means renaming
// it here.
const velto::pages::DeclaredDialog kRevokePhoneOpens("employee-revoke-dialog", "/staff/employees",
                                                     "row:employees-table", "", "employee-revoke");

} // namespace
