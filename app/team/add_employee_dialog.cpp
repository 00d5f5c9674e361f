#include "team/add_employee_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/employee_controls.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/modules/linkable_users.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

constexpr int kWideForm = 640;

QCoro::Task<> aeSave(QPointer<AddEmployeeDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                     platform::ProviderContainer *container, api::CreateEmployeeRequest body,
                     std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        const auto api = container->read(state::apiProvider);
        auto request = api->staff().createEmployee(body);
        (void)co_await std::move(request);
        staffStale();
        pages::dialogSucceeded(dialog.data(), route,
                               t(body.appAccess ? QStringLiteral("sulvane.employeeAdded")
                                                : QStringLiteral("sulvane.employeeAddedNoApp")));
    } catch (...) {
        pages::dialogFailed(dialog.data(),
                            attendanceErrorText(std::current_exception(), t,
                                                container->read(state::formatProvider)),
                            failed);
    }
}

} // namespace

AddEmployeeDialog::AddEmployeeDialog(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, std::optional<QString> userId,
                                     QString title, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_openedFor(std::move(userId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("add-employee-dialog"));
    const state::Translator t = container.read(state::tProvider);
    auto till = container.read(state::tillPortProvider);
    m_phoneRule = [till](const QString &raw) { return till->phoneCanonical(raw); };
    if (m_openedFor) {
        m_values.kind = QStringLiteral("linked");
        m_values.userId = *m_openedFor;
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    if (!m_openedFor) {
        auto *kindField = new kit::DashFormField(body);
        kindField->setLabel(t(QStringLiteral("sulvane.employeeKind")));
        m_kind = new kit::DashSegmentedControl(
            {kit::dashOption(QStringLiteral("app"), t(QStringLiteral("sulvane.kind_app"))),
             kit::dashOption(QStringLiteral("manual"), t(QStringLiteral("sulvane.kind_manual"))),
             kit::dashOption(QStringLiteral("linked"), t(QStringLiteral("sulvane.kind_linked")))},
            kindField);
        m_kind->setObjectName(QStringLiteral("employee-kind"));
        m_kind->setLabel(t(QStringLiteral("sulvane.employeeKind")));
        m_kind->setExpand(true);
        m_kind->setOnChanged([this](const QVariant &kind) { setKind(kind.toString()); });
        kindField->setInput(m_kind, [](bool) {});
        column->addWidget(kindField);
    }

    m_user = new kit::DashSelectField({}, t(QStringLiteral("sulvane.veltoUser")), body);
    m_user->setObjectName(QStringLiteral("employee-user"));
    m_user->select()->setPlaceholder(t(QStringLiteral("sulvane.pickUser")));
    m_user->select()->setSelectEnabled(!m_openedFor);
    m_user->select()->setOnChanged([this](const QVariant &id) {
        edit(QStringLiteral("user"), [&](NewEmployeeValues &v) { v.userId = id.toString(); });
        fillPhone();
    });
    column->addWidget(m_user);

    m_name = new kit::DashTextField(body);
    m_name->setObjectName(QStringLiteral("employee-name"));
    m_name->setLabel(t(QStringLiteral("staff.name")));
    m_name->setOnChanged([this](const QString &text) {
        edit(QStringLiteral("name"), [&](NewEmployeeValues &v) { v.name = text; });
    });
    column->addWidget(m_name);

    m_phone = new PhoneField(m_phoneRule, t, t(QStringLiteral("sulvane.whatsapp")), body);
    m_phone->setObjectName(QStringLiteral("employee-phone"));
    m_phone->setOnChanged([this](const QString &text) {
        edit(QStringLiteral("phone"), [&](NewEmployeeValues &v) { v.phone = text; });
    });
    column->addWidget(m_phone);

    m_access
        = new kit::DashCheckboxField(t(QStringLiteral("sulvane.appAccessLabel")), QString(), body);
    m_access->setObjectName(QStringLiteral("employee-app-access"));
    m_access->setOnChanged([this](bool on) {
        edit(QStringLiteral("appAccess"), [&](NewEmployeeValues &v) { v.appAccess = on; });
    });
    column->addWidget(m_access, 0, Qt::AlignLeading);

    m_branches = new BranchChecklist(t(QStringLiteral("sulvane.branches")), body);
    m_branches->setOnChanged([this](const QStringList &ids) {
        edit(QStringLiteral("branches"), [&](NewEmployeeValues &v) { v.branchIds = ids; });
    });
    column->addWidget(m_branches);

    m_jobLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_jobLine->setSpacing(12);
    m_job = new kit::DashTextField(body);
    m_job->setObjectName(QStringLiteral("employee-job-title"));
    m_job->setLabel(t(QStringLiteral("sulvane.jobTitle")));
    m_job->setOnChanged([this](const QString &text) {
        edit(QStringLiteral("jobTitle"), [&](NewEmployeeValues &v) { v.jobTitle = text; });
    });
    m_jobLine->addWidget(m_job, 1, Qt::AlignTop);
    m_hire = new EmployeeDateField(t, t(QStringLiteral("staff.hireDate")), body);
    m_hire->setObjectName(QStringLiteral("employee-hire-date"));
    m_hire->setToday(QDate::fromString(teamTodayIsoOf(container), Qt::ISODate));
    m_hire->setOnChanged([this](const QString &date) {
        edit(QStringLiteral("hireDate"), [&](NewEmployeeValues &v) { v.hireDate = date; });
    });
    m_jobLine->addWidget(m_hire, 1, Qt::AlignTop);
    column->addLayout(m_jobLine);

    buildPay(body, column);

    m_missing = teamNote(QString(), true, body);
    m_missing->setObjectName(QStringLiteral("employee-missing"));
    m_missing->setAccessibleDescription(QStringLiteral("live"));
    column->addWidget(m_missing);

    pages::DialogFrameSpec frame;
    // Opened for an account, the opening page names the dialog in its own words.
    frame.title = title.isEmpty() ? t(QStringLiteral("sulvane.addEmployee")) : title;
    frame.body = body;
    frame.cancelLabel = t(QStringLiteral("common.cancel"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.submitLabel = frame.title;
    frame.submitKey = QStringLiteral("employee-save");
    frame.onSubmit = [this] { save(); };
    m_save = pages::buildDialogFrame(this, route, std::move(frame)).submit;
    m_hint = teamNote(QString(), false, this);
    m_hint->setObjectName(QStringLiteral("employee-kind-hint"));
    // The kind's hint stands under the title, inside the surface's body.
    column->insertWidget(0, m_hint);

    // The linked user's phone fills an empty phone as soon as the list arrives.
    m_watcher.listen(
        state::staffLinkableUsersProvider, [this](const auto *, const auto &) { fillPhone(); },
        platform::ListenOptions::firingImmediately());
    apply();
}

// The salary (or a note for those who may not see pay) and the gender.
void AddEmployeeDialog::buildPay(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_salary = new SalaryCalculator(m_container, t(QStringLiteral("sulvane.salaryEgp")), body);
    m_salary->setOnChanged([this](const QString &text) {
        edit(QStringLiteral("salary"), [&](NewEmployeeValues &v) { v.salary = text; });
    });
    column->addWidget(m_salary);
    m_noPay = new QWidget(body);
    m_noPay->setObjectName(QStringLiteral("employee-salary-no-access"));
    m_noPay->setAutoFillBackground(true);
    {
        QPalette palette = m_noPay->palette();
        palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().surfaceMuted);
        m_noPay->setPalette(palette);
        auto *inner = new QVBoxLayout(m_noPay);
        inner->setContentsMargins(12, 10, 12, 10);
        inner->addWidget(teamNote(t(QStringLiteral("sulvane.salaryNoAccessHint")), false, m_noPay));
    }
    column->addWidget(m_noPay);

    m_gender = new kit::DashSelectField(
        {kit::dashOption(QStringLiteral("m"), t(QStringLiteral("sulvane.gender_m"))),
         kit::dashOption(QStringLiteral("f"), t(QStringLiteral("sulvane.gender_f")))},
        t(QStringLiteral("sulvane.gender")), body);
    m_gender->setObjectName(QStringLiteral("employee-gender"));
    m_gender->select()->setPlaceholder(t(QStringLiteral("sulvane.notSet")));
    m_gender->select()->setOnChanged([this](const QVariant &gender) {
        edit(QStringLiteral("gender"), [&](NewEmployeeValues &v) { v.gender = gender.toString(); });
    });
    column->addWidget(m_gender);
}

std::optional<QString> AddEmployeeDialog::shownProblem(const QString &key) const
{
    if (!m_values.touched.contains(key))
        return std::nullopt;
    return problemOf(m_problems, key);
}

QString AddEmployeeDialog::missingText() const
{
    return m_missing->isHidden() ? QString() : m_missing->text();
}

void AddEmployeeDialog::edit(const QString &key,
                             const std::function<void(NewEmployeeValues &)> &change)
{
    change(m_values);
    m_values.touched.insert(key);
    apply();
}

void AddEmployeeDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_jobLine->setDirection(window()->width() >= kWideForm ? QBoxLayout::LeftToRight
                                                           : QBoxLayout::TopToBottom);
}

void AddEmployeeDialog::setKind(const QString &kind)
{
    m_values.kind = kind;
    apply();
}

void AddEmployeeDialog::fillPhone()
{
    const auto users = m_container.read(state::staffLinkableUsersProvider);
    if (!users.value())
        return;
    for (const api::LinkableUser &user : *users.value()) {
        if (user.userId != m_values.userId)
            continue;
        if (user.phone && !user.phone->isEmpty() && m_values.phone.isEmpty()) {
            m_values.phone = *user.phone;
            apply();
        }
        return;
    }
}

void AddEmployeeDialog::apply()
{
    // Fields report their first values while the form is still being built.
    if (!m_save)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_mayEditPay = authz.canEverywhere(QStringLiteral("hr.payroll.edit"));
    const auto branchesState = m_watcher.watch(state::branchesProvider);
    const QList<api::Branch> branches = branchesState.value() && *branchesState.value()
                                            ? **branchesState.value()
                                            : QList<api::Branch>();
    // The only branch cannot stay unticked.
    if (branches.size() == 1 && m_values.branchIds.isEmpty()) {
        m_values.branchIds = {branches.front().id};
        m_values.touched.insert(QStringLiteral("branches"));
    }
    const auto users = m_watcher.watch(state::staffLinkableUsersProvider);
    m_problems = newEmployeeProblems(m_values, m_phoneRule, t);
    const bool linked = m_values.kind == u"linked";

    m_hint->setText(t(QStringLiteral("sulvane.kindHint_") + m_values.kind));
    if (m_kind)
        m_kind->setValue(m_values.kind);

    std::vector<kit::DashOption> options;
    if (const auto *list = users.value()) {
        for (const api::LinkableUser &user : *list) {
            const QString roleKey = QStringLiteral("roles.") + user.role;
            options.push_back(
                kit::dashOption(user.userId, user.name + QStringLiteral(" · ")
                                                 + (t.exists(roleKey) ? t(roleKey) : user.role)));
        }
    }
    m_user->select()->setOptions(std::move(options));
    m_user->select()->setValue(m_values.userId.isEmpty() ? QVariant() : QVariant(m_values.userId));
    if (!users.value() && users.hasError())
        m_user->setDescription(
            attendanceErrorText(users.error(), t, m_container.read(state::formatProvider)));
    else if (!m_openedFor && users.value() && users.value()->isEmpty())
        m_user->setDescription(t(QStringLiteral("sulvane.noLinkable")));
    else
        m_user->setDescription(QString());
    m_user->setErrorText(shownProblem(QStringLiteral("user")));
    m_user->setVisible(linked);

    m_name->setValue(m_values.name);
    m_name->setErrorText(shownProblem(QStringLiteral("name")));
    m_name->setVisible(!linked);
    m_phone->setPhone(m_values.phone);
    m_phone->setError(shownProblem(QStringLiteral("phone")));
    m_phone->setHint(m_values.kind == u"manual" ? t(QStringLiteral("sulvane.phoneOptional"))
                                                : QString());
    m_access->setValue(m_values.appAccess);
    m_access->setVisible(linked);
    m_branches->setBranches(branches);
    m_branches->setTicked(m_values.branchIds);
    m_branches->setError(shownProblem(QStringLiteral("branches")));
    m_job->setValue(m_values.jobTitle);
    m_job->setErrorText(shownProblem(QStringLiteral("jobTitle")));
    m_jobLine->setDirection(window()->width() >= kWideForm ? QBoxLayout::LeftToRight
                                                           : QBoxLayout::TopToBottom);
    m_hire->setValue(m_values.hireDate);
    m_salary->setVisible(m_mayEditPay);
    m_noPay->setVisible(!m_mayEditPay);
    m_salary->setMonthly(m_values.salary);
    m_salary->setHireDate(m_values.hireDate.isEmpty() ? teamTodayIsoOf(m_container)
                                                      : m_values.hireDate);
    m_salary->setError(shownProblem(QStringLiteral("salary")));
    m_salary->setNote(m_values.salary.trimmed().isEmpty()
                          ? t(QStringLiteral("sulvane.salaryEmptyHint"))
                          : QString());
    m_gender->select()->setValue(m_values.gender.isEmpty() ? QVariant()
                                                           : QVariant(m_values.gender));

    const QStringList missing = newEmployeeMissing(m_values, m_phoneRule, t);
    m_missing->setText(
        t(QStringLiteral("sulvane.addNeeds"),
          textArgs({{"what", missing.join(t(QStringLiteral("common.listSeparator")))}})));
    m_missing->setVisible(!missing.isEmpty() && !m_saving);
    m_save->setLoading(m_saving);
    m_save->setPressEnabled(!m_saving && m_problems.isEmpty());
}

void AddEmployeeDialog::save()
{
    if (m_saving)
        return;
    const bool mayEditPay = m_mayEditPay;
    m_problems = newEmployeeProblems(m_values, m_phoneRule, m_container.read(state::tProvider));
    if (!m_problems.isEmpty())
        return;
    m_saving = true;
    apply();
    QPointer<AddEmployeeDialog> self(this);
    (void)aeSave(self, QPointer<kit::DashOverlayRoute>(m_route), &m_container,
                 newEmployeeBody(m_values, m_phoneRule, mayEditPay), [self] {
                     if (!self)
                         return;
                     self->m_saving = false;
                     self->apply();
                 });
}

kit::DashOverlayRoute *showAddEmployeeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             std::optional<QString> userId, QString title)
{
    return kit::showDashDialog(
        context,
        [&container, userId, title](kit::DashOverlayRoute *route) {
            return new AddEmployeeDialog(container, route, userId, title);
        },
        true, 448);
}

void warmAddEmployee(platform::ProviderContainer &container)
{
    state::DashPrefetcher prefetcher(container);
    prefetcher.warm(state::staffLinkableUsersProvider);
    if (container.read(state::authzProvider).canEverywhere(QStringLiteral("hr.payroll.edit")))
        prefetcher.warm(staffAttendanceSettingsProvider);
}

} // namespace velto::team
