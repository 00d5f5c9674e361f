#include "team/employee_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/employee_writes.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/employee_controls.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::team {

namespace {

constexpr int kTwoColumns = 640;

QCoro::Task<> edSave(QPointer<EmployeeDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                     platform::ProviderContainer *container, QString id,
                     api::PutEmployeeRequest body, std::optional<QString> confirmModel,
                     bool numberChanged, std::function<void()> started,
                     std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    if (confirmModel) {
        auto *ask = kit::showDashConfirm(
            dialog, t(QStringLiteral("sulvane.revokeTitle"), textArgs({{"name", body.name}})),
            t(numberChanged ? QStringLiteral("sulvane.signOutOnNewNumber")
                            : QStringLiteral("sulvane.signOutOnAccessOff"),
              textArgs({{"model", *confirmModel}})),
            t(QStringLiteral("sulvane.saveAndSignOut")), t(QStringLiteral("common.cancel")), true);
        const auto answer = co_await kit::dashRouteResult(ask);
        if (!dialog || !answer || !answer->toBool())
            co_return;
    }
    started();
    try {
        co_await putEmployee(*container, id, std::move(body));
        pages::dialogSucceeded(dialog.data(), route, t(QStringLiteral("staff.employeeSaved")));
    } catch (...) {
        pages::dialogFailed(dialog.data(),
                            attendanceErrorText(std::current_exception(), t,
                                                container->read(state::formatProvider)),
                            failed);
    }
}

// Whether a control takes a place in the form: only those hidden on purpose do not, whether the
// dialog is shown yet or not.
bool partOfForm(const QWidget *widget)
{
    return !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden());
}

kit::DashTextField *edText(QWidget *parent, const char *name, const QString &label)
{
    auto *field = new kit::DashTextField(parent);
    field->setObjectName(QStringLiteral("employee-") + QString::fromLatin1(name));
    field->setLabel(label);
    return field;
}

} // namespace

EmployeeDialog::EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                               api::Employee employee, EmployeesFilter list, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_record(std::move(employee))
    , m_list(std::move(list))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("employee-dialog"));
    const state::Translator t = container.read(state::tProvider);
    auto till = container.read(state::tillPortProvider);
    m_phoneRule = [till](const QString &raw) { return till->phoneCanonical(raw); };
    m_values = EmployeeValues::of(m_record);
    const QDate today = QDate::fromString(teamTodayIsoOf(container), Qt::ISODate);

    m_gridBox = new QWidget;
    m_grid = new QGridLayout(m_gridBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    QWidget *box = m_gridBox;

    m_name = edText(box, "name", t(QStringLiteral("staff.name")));
    m_name->setOnChanged([this](const QString &text) { edit([&](auto &v) { v.name = text; }); });
    m_phone = new PhoneField(m_phoneRule, t, t(QStringLiteral("sulvane.whatsapp")), box);
    m_phone->setObjectName(QStringLiteral("employee-phone"));
    m_phone->setOnChanged([this](const QString &text) { edit([&](auto &v) { v.phone = text; }); });
    // The box with the signed-in phone under it, which follows the record.
    auto *accessBox = new QWidget(box);
    accessBox->setObjectName(QStringLiteral("employee-app-access"));
    auto *accessColumn = new QVBoxLayout(accessBox);
    accessColumn->setContentsMargins(0, 0, 0, 0);
    accessColumn->setSpacing(2);
    m_access = new kit::DashCheckboxField(t(QStringLiteral("sulvane.appAccessLabel")), QString(),
                                          accessBox);
    m_access->setOnChanged([this](bool on) { edit([&](auto &v) { v.appAccess = on; }); });
    accessColumn->addWidget(m_access, 0, Qt::AlignLeading);
    m_device = teamNote(QString(), true, accessBox);
    m_device->setObjectName(QStringLiteral("employee-device"));
    accessColumn->addWidget(m_device);
    m_branches = new BranchChecklist(t(QStringLiteral("sulvane.branches")), box);
    m_branches->setOnChanged(
        [this](const QStringList &ids) { edit([&](auto &v) { v.branchIds = ids; }); });
    m_job = edText(box, "job-title", t(QStringLiteral("staff.jobTitle")));
    m_job->setPlaceholder(t(QStringLiteral("staff.jobTitlePlaceholder")));
    m_job->setOnChanged([this](const QString &text) { edit([&](auto &v) { v.jobTitle = text; }); });
    m_code = edText(box, "code", t(QStringLiteral("staff.employeeCode")));
    m_code->setPlaceholder(QStringLiteral("EMP-001"));
    m_code->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.employeeCode = text; }); });
    m_department = new kit::DashSelectField({}, t(QStringLiteral("staff.department")), box);
    m_department->setObjectName(QStringLiteral("employee-department"));
    m_department->select()->setOnChanged(
        [this](const QVariant &id) { edit([&](auto &v) { v.departmentId = id.toString(); }); });
    m_hire = new EmployeeDateField(t, t(QStringLiteral("staff.hireDate")), box);
    m_hire->setObjectName(QStringLiteral("employee-hire-date"));
    m_hire->setToday(today);
    m_hire->setOnChanged(
        [this](const QString &date) { edit([&](auto &v) { v.hireDate = date; }); });
    m_status = new kit::DashSelectField(
        {kit::dashOption(QStringLiteral("active"), t(QStringLiteral("staff.statusActive"))),
         kit::dashOption(QStringLiteral("suspended"), t(QStringLiteral("staff.statusSuspended"))),
         kit::dashOption(QStringLiteral("terminated"),
                         t(QStringLiteral("staff.statusTerminated")))},
        t(QStringLiteral("staff.employmentStatus")), box);
    m_status->setObjectName(QStringLiteral("employee-status"));
    m_status->setDescription(t(QStringLiteral("staff.suspendedCannotClockIn")));
    m_status->select()->setOnChanged(
        [this](const QVariant &status) { edit([&](auto &v) { v.status = status.toString(); }); });
    m_termination = new EmployeeDateField(t, t(QStringLiteral("staff.terminationDate")), box);
    m_termination->setObjectName(QStringLiteral("employee-termination-date"));
    m_termination->setToday(today);
    m_termination->setOnChanged(
        [this](const QString &date) { edit([&](auto &v) { v.terminationDate = date; }); });
    buildPay(box);
    m_nationalId = edText(box, "national-id", t(QStringLiteral("staff.nationalId")));
    m_nationalId->input()->setTextDirection(Qt::LeftToRight);
    m_nationalId->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.nationalId = text; }); });
    m_emergencyName = edText(box, "emergency-name", t(QStringLiteral("staff.emergencyName")));
    m_emergencyName->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.emergencyName = text; }); });
    m_emergencyPhone = edText(box, "emergency-phone", t(QStringLiteral("staff.emergencyPhone")));
    m_emergencyPhone->input()->setTextDirection(Qt::LeftToRight);
    m_emergencyPhone->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.emergencyPhone = text; }); });
    m_notes = edText(box, "notes", t(QStringLiteral("staff.notes")));
    m_notes->setMultiline(2, 6);
    m_notes->setOnChanged([this](const QString &text) { edit([&](auto &v) { v.notes = text; }); });

    m_controls = {
        {QStringLiteral("name"), m_name, true},
        {QStringLiteral("phone"), m_phone, true},
        {QStringLiteral("appAccess"), m_access->parentWidget(), false},
        {QStringLiteral("branches"), m_branches, false},
        {QStringLiteral("jobTitle"), m_job, true},
        {QStringLiteral("employeeCode"), m_code, true},
        {QStringLiteral("department"), m_department, true},
        {QStringLiteral("hireDate"), m_hire, true},
        {QStringLiteral("status"), m_status, true},
        {QStringLiteral("terminationDate"), m_termination, true},
        {QStringLiteral("onPayroll"), m_onPayroll, false},
        {QStringLiteral("salary"), m_salary, false},
        {QStringLiteral("gender"), m_gender, true},
        {QStringLiteral("payMethod"), m_payMethod, true},
        {QStringLiteral("payAccount"), m_payAccount, true},
        {QStringLiteral("nationalId"), m_nationalId, true},
        {QStringLiteral("emergencyName"), m_emergencyName, true},
        {QStringLiteral("emergencyPhone"), m_emergencyPhone, true},
        {QStringLiteral("notes"), m_notes, false},
    };

    m_revoke = new kit::DashButton(t(QStringLiteral("sulvane.revokePhoneShort")));
    m_revoke->setObjectName(QStringLiteral("employee-revoke"));
    m_revoke->setVariant(kit::DashButtonVariant::Outline);
    m_revoke->setAction([this] { (void)revokeEmployeePhone(this, &m_container, m_record); });
    pages::DialogFrameSpec frame;
    frame.title = m_record.name;
    frame.description = t(m_record.userId ? QStringLiteral("staff.employeeDialogLinked")
                                          : QStringLiteral("staff.employeeDialogUnlinked"));
    frame.body = m_gridBox;
    frame.leadingActions = {m_revoke};
    frame.cancelLabel = t(QStringLiteral("common.cancel"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.submitLabel = t(QStringLiteral("common.save"));
    frame.submitKey = QStringLiteral("employee-save");
    frame.onSubmit = [this] { save(); };
    m_save = pages::buildDialogFrame(this, route, std::move(frame)).submit;
    seed();
    apply();
}

// The payroll switch, salary, gender and how the pay goes.
void EmployeeDialog::buildPay(QWidget *box)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_onPayroll = new kit::DashCheckboxField(t(QStringLiteral("sulvane.onPayroll")),
                                             t(QStringLiteral("sulvane.onPayrollHint")), box);
    m_onPayroll->setObjectName(QStringLiteral("employee-on-payroll"));
    m_onPayroll->setOnChanged([this](bool on) { edit([&](auto &v) { v.onPayroll = on; }); });
    m_salary = new SalaryCalculator(m_container, t(QStringLiteral("staff.baseSalaryEgp")), box);
    m_salary->setHidePast(true);
    m_salary->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.salary = text; }); });
    m_gender = new kit::DashSelectField(
        {kit::dashOption(kNoChoice, t(QStringLiteral("sulvane.notSet"))),
         kit::dashOption(QStringLiteral("f"), t(QStringLiteral("sulvane.gender_f"))),
         kit::dashOption(QStringLiteral("m"), t(QStringLiteral("sulvane.gender_m")))},
        t(QStringLiteral("sulvane.gender")), box);
    m_gender->setObjectName(QStringLiteral("employee-gender"));
    m_gender->setDescription(t(QStringLiteral("sulvane.genderSuggestHint")));
    m_gender->select()->setOnChanged(
        [this](const QVariant &gender) { edit([&](auto &v) { v.gender = gender.toString(); }); });
    m_payMethod = new kit::DashSelectField(
        {kit::dashOption(QStringLiteral("cash"), t(QStringLiteral("sulvane.pay_cash"))),
         kit::dashOption(QStringLiteral("bank"), t(QStringLiteral("sulvane.pay_bank"))),
         kit::dashOption(QStringLiteral("wallet"), t(QStringLiteral("sulvane.pay_wallet")))},
        t(QStringLiteral("sulvane.payMethod")), box);
    m_payMethod->setObjectName(QStringLiteral("employee-pay-method"));
    m_payMethod->select()->setOnChanged([this](const QVariant &method) {
        edit([&](auto &v) { v.payMethod = method.toString(); });
    });
    m_payAccount = edText(box, "pay-account", QString());
    m_payAccount->setDescription(t(QStringLiteral("sulvane.payAccountHint")));
    m_payAccount->input()->setTextDirection(Qt::LeftToRight);
    m_payAccount->setOnChanged(
        [this](const QString &text) { edit([&](auto &v) { v.payAccount = text; }); });
}

std::optional<QString> EmployeeDialog::shownProblem(const QString &key) const
{
    if (!m_submitted)
        return std::nullopt;
    return problemOf(m_problems, key);
}

QString EmployeeDialog::deviceText() const
{
    return m_device->text();
}

bool EmployeeDialog::showsField(const QString &key) const
{
    for (const Control &control : m_controls) {
        if (control.key == key)
            return partOfForm(control.widget);
    }
    return false;
}

std::vector<QStringList> EmployeeDialog::lines() const
{
    return m_lines;
}

void EmployeeDialog::edit(const std::function<void(EmployeeValues &)> &change)
{
    change(m_values);
    m_dirty = true;
    apply();
}

bool EmployeeDialog::salaryEditable() const
{
    return m_mayEditPayroll && salaryStateOf(m_record) != SalaryState::Hidden;
}

void EmployeeDialog::seed()
{
    m_values = EmployeeValues::of(m_record);
    m_name->setValue(m_values.name);
    m_phone->setPhone(m_values.phone);
    m_job->setValue(m_values.jobTitle);
    m_code->setValue(m_values.employeeCode);
    m_payAccount->setValue(m_values.payAccount);
    m_nationalId->setValue(m_values.nationalId);
    m_emergencyName->setValue(m_values.emergencyName);
    m_emergencyPhone->setValue(m_values.emergencyPhone);
    m_notes->setValue(m_values.notes);
}

void EmployeeDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void EmployeeDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built before it had a window: the screen's width is known only now.
    arrange();
}

void EmployeeDialog::apply()
{
    if (!m_save)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_mayEditStaff = authz.can(QStringLiteral("hr.staff.edit"));
    m_mayEditPayroll = authz.canEverywhere(QStringLiteral("hr.payroll.edit"));

    // A newer copy of the record from the list: the form follows it until something is typed.
    const auto list = m_watcher.watch(employeesListProvider(m_list));
    if (const auto *rows = list.value()) {
        for (const api::Employee &row : *rows) {
            // An answer reloaded to the same address must not hide a changed record.
            if (row.id != m_record.id || row.toJson() == m_record.toJson())
                continue;
            m_record = row;
            if (!m_dirty)
                seed();
            break;
        }
    }
    const auto branchesState = m_watcher.watch(state::branchesProvider);
    const QList<api::Branch> branches = branchesState.value() && *branchesState.value()
                                            ? **branchesState.value()
                                            : QList<api::Branch>();
    const auto departments = m_watcher.watch(staffDepartmentsProvider);
    m_problems = employeeProblems(m_values, m_phoneRule, t);

    m_name->setErrorText(shownProblem(QStringLiteral("name")));
    m_phone->setPhone(m_values.phone);
    m_phone->setError(shownProblem(QStringLiteral("phone")));
    m_access->setValue(m_values.appAccess);
    m_device->setText(m_record.deviceModel
                          ? t(QStringLiteral("sulvane.deviceSince"),
                              textArgs({{"model", *m_record.deviceModel},
                                        {"since", m_record.deviceSince ? format.fmtDate(
                                                      state::Instant(*m_record.deviceSince))
                                                                       : QString()}}))
                          : t(QStringLiteral("sulvane.noDevice")));
    m_branches->setBranches(branches);
    m_branches->setTicked(m_values.branchIds);
    m_branches->setError(shownProblem(QStringLiteral("branches")));
    m_job->setErrorText(shownProblem(QStringLiteral("jobTitle")));
    m_code->setErrorText(shownProblem(QStringLiteral("employeeCode")));
    std::vector<kit::DashOption> departmentOptions{
        kit::dashOption(kNoChoice, t(QStringLiteral("staff.noDepartment")))};
    if (const auto *rows = departments.value()) {
        for (const api::Department &department : *rows)
            departmentOptions.push_back(kit::dashOption(department.id, department.name));
    }
    m_department->select()->setOptions(std::move(departmentOptions));
    m_department->select()->setValue(m_values.departmentId);
    m_hire->setValue(m_values.hireDate);
    m_status->select()->setValue(m_values.status);
    m_termination->setValue(m_values.terminationDate);
    m_termination->setError(shownProblem(QStringLiteral("terminationDate")));
    m_termination->setVisible(m_values.status == u"terminated");
    m_onPayroll->setValue(m_values.onPayroll);
    m_onPayroll->setVisible(m_mayEditPayroll);
    const bool notSet = salaryStateOf(m_record) == SalaryState::NotSet;
    m_salary->setVisible(salaryEditable());
    m_salary->setMonthly(m_values.salary);
    m_salary->setHireDate(m_values.hireDate.isEmpty() ? std::nullopt
                                                      : std::optional<QString>(m_values.hireDate));
    m_salary->setPlaceholder(notSet ? t(QStringLiteral("sulvane.notSet")) : QString());
    m_salary->setNote(notSet ? t(QStringLiteral("sulvane.salaryNotSetHint")) : QString());
    m_salary->setError(shownProblem(QStringLiteral("salary")));
    m_gender->select()->setValue(m_values.gender);
    m_payMethod->select()->setValue(m_values.payMethod);
    m_payAccount->setLabel(t(m_values.payMethod == u"bank"
                                 ? QStringLiteral("sulvane.iban")
                                 : QStringLiteral("sulvane.walletNumber")));
    m_payAccount->setVisible(m_values.payMethod != u"cash");
    m_payAccount->setErrorText(shownProblem(QStringLiteral("payAccount")));
    m_nationalId->setErrorText(shownProblem(QStringLiteral("nationalId")));
    m_emergencyName->setErrorText(shownProblem(QStringLiteral("emergencyName")));
    m_emergencyPhone->setErrorText(shownProblem(QStringLiteral("emergencyPhone")));
    m_notes->setErrorText(shownProblem(QStringLiteral("notes")));

    m_revoke->setVisible(m_mayEditStaff && m_record.deviceModel.has_value());
    m_save->setLoading(m_busy);
    m_save->setPressEnabled(!m_busy);
    arrange();
}

void EmployeeDialog::arrange()
{
    if (!m_grid)
        return;
    const bool two = window()->width() >= kTwoColumns;
    std::vector<QStringList> lines;
    std::vector<std::vector<const Control *>> rows;
    const Control *pending = nullptr;
    const auto flush = [&] {
        if (pending) {
            lines.push_back({pending->key});
            rows.push_back({pending});
            pending = nullptr;
        }
    };
    for (const Control &control : m_controls) {
        if (!partOfForm(control.widget))
            continue;
        if (!two || !control.half) {
            flush();
            lines.push_back({control.key});
            rows.push_back({&control});
        } else if (pending) {
            lines.push_back({pending->key, control.key});
            rows.push_back({pending, &control});
            pending = nullptr;
        } else {
            pending = &control;
        }
    }
    flush();
    if (lines == m_lines)
        return;
    m_lines = lines;
    for (const Control &control : m_controls)
        m_grid->removeWidget(control.widget);
    for (int row = 0; row < int(rows.size()); ++row) {
        const auto &line = rows[std::size_t(row)];
        // A half-width control alone keeps the start half; a full-width one spans both.
        if (line.size() == 1 && !(two && line.front()->half))
            m_grid->addWidget(line.front()->widget, row, 0, 1, 2, Qt::AlignTop);
        else
            for (int column = 0; column < int(line.size()); ++column)
                m_grid->addWidget(line[std::size_t(column)]->widget, row, column, Qt::AlignTop);
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, two ? 1 : 0);
}

void EmployeeDialog::save()
{
    if (m_busy)
        return;
    m_submitted = true;
    apply();
    if (!m_problems.isEmpty())
        return;
    const bool numberChanged = phoneChanged(m_values, m_record, m_phoneRule);
    const std::optional<QString> confirmModel
        = m_record.deviceModel && (numberChanged || accessTurnedOff(m_values, m_record))
              ? m_record.deviceModel
              : std::nullopt;
    QPointer<EmployeeDialog> self(this);
    (void)edSave(
        self, QPointer<kit::DashOverlayRoute>(m_route), &m_container, m_record.id,
        employeeBody(m_values, m_phoneRule, salaryEditable(), m_mayEditPayroll), confirmModel,
        numberChanged,
        [self] {
            if (!self)
                return;
            self->m_busy = true;
            self->apply();
        },
        [self] {
            if (!self)
                return;
            self->m_busy = false;
            self->apply();
        });
}

kit::DashOverlayRoute *showEmployeeDialog(QWidget *context, platform::ProviderContainer &container,
                                          api::Employee employee, EmployeesFilter list)
{
    return kit::showDashDialog(
        context,
        [&container, employee, list](kit::DashOverlayRoute *route) {
            return new EmployeeDialog(container, route, employee, list);
        },
        true, 672);
}

QCoro::Task<bool> revokeEmployeePhone(QWidget *context, platform::ProviderContainer *container,
                                      api::Employee employee)
{
    QPointer<QWidget> guard(context);
    const state::Translator t = container->read(state::tProvider);
    auto *ask = kit::showDashConfirm(
        context, t(QStringLiteral("sulvane.revokeTitle"), textArgs({{"name", employee.name}})),
        t(QStringLiteral("sulvane.revokeHint")), t(QStringLiteral("sulvane.revokePhoneShort")),
        t(QStringLiteral("common.cancel")), true);
    const auto answer = co_await kit::dashRouteResult(ask);
    if (!guard || !answer || !answer->toBool())
        co_return false;
    try {
        co_await revokeEmployeeDevice(*container, employee.id);
        if (guard)
            kit::DashToast::success(guard, t(QStringLiteral("sulvane.phoneRevoked")));
        co_return true;
    } catch (...) {
        const auto error = std::current_exception();
        if (guard)
            kit::DashToast::error(
                guard, attendanceErrorText(error, t, container->read(state::formatProvider)));
        co_return false;
    }
}

} // namespace velto::team
