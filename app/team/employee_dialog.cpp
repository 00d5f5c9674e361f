#include "team/employee_dialog.h"

#include "team/data/employee_writes.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/employee_controls.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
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
                     bool numberChanged, std::function<bool()> started,
                     std::function<void(std::exception_ptr)> failed)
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
        if (!dialog || !answer || !answer->toBool()) {
            if (dialog)
                failed(nullptr);
            co_return;
        }
    }
    // The form's checks and one save at a time.
    if (!started())
        co_return;
    try {
        co_await putEmployee(*container, id, std::move(body));
        pages::dialogSucceeded(dialog.data(), route, t(QStringLiteral("staff.employeeSaved")));
    } catch (...) {
        if (dialog)
            failed(std::current_exception());
    }
}

// Whether a control takes a place in the form: only those hidden on purpose do not, whether the
// dialog is shown yet or not.
bool partOfForm(const QWidget *widget)
{
    return !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden());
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
    m_draft = std::make_unique<state::FormDraft>(employeeForm(m_phoneRule), t);
    m_draft->load(m_record.toJson());

    m_gridBox = new QWidget;
    m_grid = new QGridLayout(m_gridBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    buildEditors(m_gridBox);
    // Every field in the dialog's own grid, under the names it always had.
    const std::pair<const char *, const char *> names[] = {
        {"name", "employee-name"},
        {"phone", "employee-phone"},
        {"appAccess", "employee-app-access"},
        {"branches", "employee-branches"},
        {"jobTitle", "employee-job-title"},
        {"employeeCode", "employee-code"},
        {"department", "employee-department"},
        {"hireDate", "employee-hire-date"},
        {"status", "employee-status"},
        {"terminationDate", "employee-termination-date"},
        {"onPayroll", "employee-on-payroll"},
        {"salary", "employee-salary"},
        {"gender", "employee-gender"},
        {"payMethod", "employee-pay-method"},
        {"payAccount", "employee-pay-account"},
        {"nationalId", "employee-national-id"},
        {"emergencyName", "employee-emergency-name"},
        {"emergencyPhone", "employee-emergency-phone"},
        {"notes", "employee-notes"},
    };
    const QStringList full{QStringLiteral("appAccess"), QStringLiteral("branches"),
                           QStringLiteral("onPayroll"), QStringLiteral("salary"),
                           QStringLiteral("notes")};
    for (const auto &[key, name] : names) {
        QWidget *widget = m_view->takeField(QLatin1String(key));
        widget->setParent(m_gridBox);
        widget->setObjectName(QLatin1String(name));
        m_controls.push_back({QLatin1String(key), widget, !full.contains(QLatin1String(key))});
    }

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
    m_view->guardLeaving(route);
    apply();
}

EmployeeDialog::~EmployeeDialog() = default;

// The form's view, with the dialog's own editors in place of the phone, the app access with the
// signed-in phone under it, the branches, the dates, the payroll switch and the salary.
void EmployeeDialog::buildEditors(QWidget *box)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QDate today = QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate);
    m_view = new pages::FormView(*m_draft, t, QStringLiteral("employee"), this);
    m_view->hide();
    state::FormDraft *draft = m_draft.get();
    const auto edit = [draft](const char *key) {
        return [draft, key](const auto &value) { draft->setValue(QLatin1String(key), value); };
    };
    const auto dateEditor = [&](const char *key, const char *labelKey) {
        auto *date = new EmployeeDateField(t, t(QLatin1String(labelKey)), box);
        date->setToday(today);
        date->setOnChanged(edit(key));
        m_view->setEditor(QLatin1String(key),
                          {date, [date](const QVariant &v) { date->setValue(v.toString()); }, {}});
        return date;
    };

    m_phone = new PhoneField(m_phoneRule, t, t(QStringLiteral("sulvane.whatsapp")), box);
    m_phone->setOnChanged(edit("phone"));
    m_view->setEditor(
        QStringLiteral("phone"),
        {m_phone, [this](const QVariant &v) { m_phone->setPhone(v.toString()); }, {}});
    // The box with the signed-in phone under it, which follows the record.
    auto *accessBox = new QWidget(box);
    auto *accessColumn = new QVBoxLayout(accessBox);
    accessColumn->setContentsMargins(0, 0, 0, 0);
    accessColumn->setSpacing(2);
    m_access = new kit::DashCheckboxField(t(QStringLiteral("sulvane.appAccessLabel")), QString(),
                                          accessBox);
    m_access->setOnChanged(edit("appAccess"));
    accessColumn->addWidget(m_access, 0, Qt::AlignLeading);
    m_device = teamNote(QString(), true, accessBox);
    m_device->setObjectName(QStringLiteral("employee-device"));
    accessColumn->addWidget(m_device);
    m_view->setEditor(
        QStringLiteral("appAccess"),
        {accessBox, [this](const QVariant &v) { m_access->setValue(v.toBool()); }, {}});
    m_branches = new BranchChecklist(t(QStringLiteral("sulvane.branches")), box);
    m_branches->setOnChanged([draft](const QStringList &ids) {
        draft->setValue(QStringLiteral("branches"), state::textListValue(ids));
    });
    m_view->setEditor(
        QStringLiteral("branches"),
        {m_branches, [this](const QVariant &v) { m_branches->setTicked(state::textsOf(v)); }, {}});
    m_hire = dateEditor("hireDate", "staff.hireDate");
    m_termination = dateEditor("terminationDate", "staff.terminationDate");
    m_onPayroll = new kit::DashCheckboxField(t(QStringLiteral("sulvane.onPayroll")),
                                             t(QStringLiteral("sulvane.onPayrollHint")), box);
    m_onPayroll->setOnChanged(edit("onPayroll"));
    m_view->setEditor(
        QStringLiteral("onPayroll"),
        {m_onPayroll, [this](const QVariant &v) { m_onPayroll->setValue(v.toBool()); }, {}});
    m_salary = new SalaryCalculator(m_container, t(QStringLiteral("staff.baseSalaryEgp")), box);
    m_salary->setHidePast(true);
    m_salary->setOnChanged(edit("salary"));
    m_view->setEditor(
        QStringLiteral("salary"),
        {m_salary, [this](const QVariant &v) { m_salary->setMonthly(v.toString()); }, {}});

    m_view->setPlaceholder(QStringLiteral("jobTitle"),
                           t(QStringLiteral("staff.jobTitlePlaceholder")));
    m_view->setPlaceholder(QStringLiteral("employeeCode"), QStringLiteral("EMP-001"));
    for (const char *key : {"nationalId", "emergencyPhone", "payAccount"})
        m_view->textField(QLatin1String(key))->input()->setTextDirection(Qt::LeftToRight);
    m_view->textField(QStringLiteral("payAccount"))
        ->setDescription(t(QStringLiteral("sulvane.payAccountHint")));
    m_view->textField(QStringLiteral("notes"))->setMultiline(2, 6);
    m_view->setOnChanged([this](const QString &) { apply(); });
    m_view->setOnSubmit([this] { save(); });
}

bool EmployeeDialog::busy() const
{
    return m_draft->submitting();
}

bool EmployeeDialog::dirty() const
{
    return m_draft->dirty();
}

std::optional<QString> EmployeeDialog::shownProblem(const QString &key) const
{
    // Once a save was tried, and a refusal of the service under its field.
    return m_draft->error(key);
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

bool EmployeeDialog::salaryEditable() const
{
    return m_mayEditPayroll && salaryStateOf(m_record) != SalaryState::Hidden;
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

    // A newer copy of the record from the list: the form follows it while nothing is unsaved and
    // keeps the typing otherwise, compared from then on with the newer copy.
    const auto list = m_watcher.watch(employeesListProvider(m_list));
    if (const auto *rows = list.value()) {
        for (const api::Employee &row : *rows) {
            // An answer reloaded to the same address must not hide a changed record.
            if (row.id != m_record.id || row.toJson() == m_record.toJson())
                continue;
            m_record = row;
            if (!m_draft->dirty() && !m_draft->submitting())
                m_draft->reset();
            m_draft->load(m_record.toJson());
            break;
        }
    }
    const auto branchesState = m_watcher.watch(state::branchesProvider);
    const QList<api::Branch> branches = branchesState.value() && *branchesState.value()
                                            ? **branchesState.value()
                                            : QList<api::Branch>();
    const auto departments = m_watcher.watch(staffDepartmentsProvider);
    const auto text = [this](const char *key) { return m_draft->text(QLatin1String(key)); };

    m_phone->setError(shownProblem(QStringLiteral("phone")));
    m_device->setText(m_record.deviceModel
                          ? t(QStringLiteral("sulvane.deviceSince"),
                              textArgs({{"model", *m_record.deviceModel},
                                        {"since", m_record.deviceSince ? format.fmtDate(
                                                      state::Instant(*m_record.deviceSince))
                                                                       : QString()}}))
                          : t(QStringLiteral("sulvane.noDevice")));
    m_branches->setBranches(branches);
    m_branches->setTicked(state::textsOf(m_draft->value(QStringLiteral("branches"))));
    m_branches->setError(shownProblem(QStringLiteral("branches")));
    std::vector<kit::DashOption> departmentOptions{
        kit::dashOption(kNoChoice, t(QStringLiteral("staff.noDepartment")))};
    if (const auto *rows = departments.value()) {
        for (const api::Department &department : *rows)
            departmentOptions.push_back(kit::dashOption(department.id, department.name));
    }
    m_view->setOptions(QStringLiteral("department"), std::move(departmentOptions));
    m_termination->setError(shownProblem(QStringLiteral("terminationDate")));
    m_termination->setVisible(text("status") == u"terminated");
    m_onPayroll->setVisible(m_mayEditPayroll);
    const bool notSet = salaryStateOf(m_record) == SalaryState::NotSet;
    m_salary->setVisible(salaryEditable());
    m_salary->setHireDate(text("hireDate").isEmpty() ? std::nullopt
                                                     : std::optional<QString>(text("hireDate")));
    m_salary->setPlaceholder(notSet ? t(QStringLiteral("sulvane.notSet")) : QString());
    m_salary->setNote(notSet ? t(QStringLiteral("sulvane.salaryNotSetHint")) : QString());
    m_salary->setError(shownProblem(QStringLiteral("salary")));
    kit::DashTextField *account = m_view->textField(QStringLiteral("payAccount"));
    account->setLabel(t(text("payMethod") == u"bank" ? QStringLiteral("sulvane.iban")
                                                     : QStringLiteral("sulvane.walletNumber")));
    account->setVisible(text("payMethod") != u"cash");

    m_revoke->setVisible(m_mayEditStaff && m_record.deviceModel.has_value());
    m_save->setLoading(busy());
    m_save->setPressEnabled(!busy());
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
    if (busy() || m_asking)
        return;
    // The checks first: a form that fails them shows them and asks nothing.
    if (!m_draft->valid()) {
        m_view->submit();
        return;
    }
    const bool numberChanged = phoneChanged(*m_draft, m_record, m_phoneRule);
    const std::optional<QString> confirmModel
        = m_record.deviceModel && (numberChanged || accessTurnedOff(*m_draft, m_record))
              ? m_record.deviceModel
              : std::nullopt;
    m_asking = confirmModel.has_value();
    QPointer<EmployeeDialog> self(this);
    (void)edSave(
        self, QPointer<kit::DashOverlayRoute>(m_route), &m_container, m_record.id,
        employeeBody(*m_draft, m_phoneRule, salaryEditable(), m_mayEditPayroll), confirmModel,
        numberChanged,
        [self] {
            if (!self)
                return false;
            self->m_asking = false;
            return self->m_view->submit();
        },
        [self](std::exception_ptr failure) {
            if (self)
                self->finishSave(failure);
        });
}

// A refusal naming a field shows under it; any other failure in the toast, the entries kept. A
// sign-out question answered no (no failure) leaves the form as it was.
void EmployeeDialog::finishSave(std::exception_ptr failure)
{
    m_asking = false;
    if (!failure) {
        apply();
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    if (const std::optional<QString> placed = m_draft->submitFailed(failure)) {
        m_view->focusField(*placed);
        apply();
        return;
    }
    QPointer<EmployeeDialog> self(this);
    pages::dialogFailed(this, teamErrorText(failure, t, m_container.read(state::formatProvider)),
                        [self] {
                            if (self)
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
            kit::DashToast::error(guard,
                                  teamErrorText(error, t, container->read(state::formatProvider)));
        co_return false;
    }
}

} // namespace velto::team
