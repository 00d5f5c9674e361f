/*
 * Shows the staff directory as a filterable, paged table, and starts adding, importing, editing,
 * signing a phone out and ending employment from it. The constructor describes columns, filters
 * and row handling in one list spec; from then on apply() is the single place where watched data
 * becomes page state. It works out the rights, branch names and salary visibility first and
 * refreshes the table last, because the column callbacks read those members while cells are built.
 * Row buttons start detached coroutines, which hold the page through a guarded pointer since it
 * may close before they finish. When the page is resumed, stale reads are invalidated and the new
 * answers come back through apply().
 */
#include "team/employees_page.h"

#include "team/add_employee_dialog.h"
#include "team/data/employee_writes.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/departments_dialog.h"
#include "team/employee_controls.h"
#include "team/employee_dialog.h"
#include "team/import_people_dialog.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/row_widgets.h"

#include "pages/confirm.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/phone_text.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/modules/linkable_users.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"
#include "platform/future.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <functional>

namespace velto::team {

namespace {

// These keys tie a filter field to its value: employeesFields() declares the field under the key,
// the list spec reads the chosen value back with it, and setStatus() and setDepartment() write
// through it. A different spelling in one place would leave that filter without effect.
const QString kStatus = QStringLiteral("status");
const QString kDepartment = QStringLiteral("department");

using Piece = kit::DashCellPiece;

// With stacked false the pieces belong to one line; true puts them under each other, as the name
// over the job title.
kit::DashCellPieces cellOf(std::vector<Piece> pieces, bool stacked = false)
{
    return {stacked, std::move(pieces)};
}

// A missing value's dash, muted.
kit::DashCellPieces missing()
{
    return cellOf({Piece::line(state::kMissingText, Piece::Look::Quiet)});
}

// Takes the raw status value, not its translation. "terminated" has no case of its own and ends up
// Neutral, together with any status this page does not know.
design::DashTone statusTone(const QString &status)
{
    if (status == u"active")
        return design::DashTone::Success;
    if (status == u"suspended")
        return design::DashTone::Warning;
    return design::DashTone::Neutral;
}

// The three statuses are fixed here, while departments are loaded data, so they come through a
// callback instead of a list copied when the page is built.
std::vector<pages::ListField>
employeesFields(const state::Translator &t,
                std::function<std::vector<pages::ListChoice>()> departments)
{
    pages::ListField status;
    status.key = kStatus;
    status.label = t(QStringLiteral("staff.employmentStatus"));
    status.allLabel = t(QStringLiteral("staff.allStatuses"));
    status.choices = {{QStringLiteral("active"), t(QStringLiteral("staff.statusActive"))},
                      {QStringLiteral("suspended"), t(QStringLiteral("staff.statusSuspended"))},
                      {QStringLiteral("terminated"), t(QStringLiteral("staff.statusTerminated"))}};
    status.width = 136;
    status.objectName = QStringLiteral("employees-status");
    pages::ListField department;
    department.key = kDepartment;
    department.label = t(QStringLiteral("staff.department"));
    department.allLabel = t(QStringLiteral("staff.allDepartments"));
    department.choicesOf = std::move(departments);
    department.width = 136;
    department.objectName = QStringLiteral("employees-department");
    return {status, department};
}

// Runs detached, so nobody is left to receive an exception: every failure of the write is caught
// here and becomes a toast. The id is taken by value because the coroutine outlives the click that
// started it, and the page is tested again after the wait because it may have been closed
// meanwhile. The container is a plain pointer and has to outlive the write.
QCoro::Task<> runEndEmployment(QPointer<QWidget> page, platform::ProviderContainer *container,
                               QString employeeId)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await endEmployment(*container, employeeId);
        if (page)
            kit::DashToast::success(page, t(QStringLiteral("staff.employmentEnded")));
    } catch (...) {
        // The exception is captured first, as teamErrorText() works from an exception pointer and
        // turns it into the message for the user.
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page,
                                  teamErrorText(error, t, container->read(state::formatProvider)));
    }
}

// The base salary, shown while `shown` says the user may see pay.
pages::ListColumn<api::Employee> salaryColumn(platform::ProviderContainer &container,
                                              std::function<bool()> shown)
{
    // The label is translated once, when the column is made. The callbacks go through tr and
    // format instead, which ask the container each time, so a cell built later uses the language
    // and format of that moment. They hold the container by reference, so it must outlive the
    // columns.
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    pages::ListColumn<api::Employee> salary;
    salary.key = QStringLiteral("salary");
    salary.label = t(QStringLiteral("staff.baseSalary"));
    // The salary is dereferenced only in the Set state, so salaryStateOf() must answer Set only
    // for an employee who has a value. Both other states give the same dash as plain text; the
    // drawn cell below tells them apart.
    salary.text = [format](const api::Employee &employee) {
        return salaryStateOf(employee) == SalaryState::Set
                   ? format().fmtMoney(*employee.baseSalaryPiastres)
                   : state::kMissingText;
    };
    salary.minWidth = 196;
    salary.searchable = false;
    salary.shownWhen = std::move(shown);
    salary.pieces = [tr, format](const api::Employee &employee) {
        // A salary nobody has entered is something to act on, so it gets a warning pill with a
        // hint. A hidden one leaves the switch and shows the plain dash, which does not claim that
        // the salary is unset.
        switch (salaryStateOf(employee)) {
        case SalaryState::Set:
            return cellOf(
                {Piece::line(format().fmtMoney(*employee.baseSalaryPiastres), Piece::Look::Mono)});
        case SalaryState::NotSet:
            return cellOf({Piece::pill(tr()(QStringLiteral("sulvane.notSet")),
                                       design::DashTone::Warning, QStringLiteral("circle-alert"),
                                       tr()(QStringLiteral("sulvane.salaryNotSetHint")))});
        case SalaryState::Hidden:
            break;
        }
        return missing();
    };
    return salary;
}

// The name and kind columns.
void addNameColumns(std::vector<pages::ListColumn<api::Employee>> &columns,
                    platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };

    pages::ListColumn<api::Employee> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("staff.name"));
    name.text = [](const api::Employee &employee) { return employee.name; };
    name.flex = 2;
    name.minWidth = 150;
    name.phoneRole = kit::DashPhoneRole::Title;
    // The job title is trimmed before the test, so a title of only spaces counts as none: "  "
    // shows the "no job title" text, while " Cashier " shows "Cashier".
    name.pieces = [tr](const api::Employee &employee) {
        const QString job = employee.jobTitle.value_or(QString()).trimmed();
        return cellOf({Piece::line(employee.name, Piece::Look::Medium),
                       Piece::line(job.isEmpty() ? tr()(QStringLiteral("staff.noJobTitle")) : job,
                                   Piece::Look::Muted)},
                      true);
    };
    columns.push_back(name);

    pages::ListColumn<api::Employee> kind;
    kind.key = QStringLiteral("kind");
    kind.label = t(QStringLiteral("staff.kind"));
    kind.text = [](const api::Employee &employee) { return employee.kind; };
    kind.minWidth = 112;
    // The translation key is put together from the value, so kind "driver" looks up
    // "staff.kind_driver". The raw kind goes along as the fallback for a value that has no
    // translation.
    kind.pieces = [tr](const api::Employee &employee) {
        return cellOf({Piece::badge(
            state::textOr(tr(), QStringLiteral("staff.kind_") + employee.kind, employee.kind),
            design::DashTone::Neutral, false)});
    };
    columns.push_back(kind);
}

// The phone, app access, role, device, department and status columns.
void addPersonColumns(std::vector<pages::ListColumn<api::Employee>> &columns,
                      platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };

    pages::ListColumn<api::Employee> phone;
    phone.key = QStringLiteral("phone");
    phone.label = t(QStringLiteral("sulvane.whatsapp"));
    phone.text = [](const api::Employee &employee) { return employee.phone.value_or(QString()); };
    phone.minWidth = 156;
    // An absent number and an empty one both end as the dash. Only the drawn cell is grouped and
    // forced left to right; the column's text keeps the number as stored.
    phone.pieces = [&container](const api::Employee &employee) {
        const QString number = employee.phone.value_or(QString());
        // Digits and "+" read left to right in both languages, from the start edge; grouped by
        // the one phone rule, as every page shows a number.
        return number.isEmpty()
                   ? missing()
                   : cellOf({Piece::line(
                       state::ltr(state::formatPhoneDisplay(phoneRuleOf(container), number)),
                       Piece::Look::Mono)});
    };
    columns.push_back(phone);

    pages::ListColumn<api::Employee> access;
    access.key = QStringLiteral("app_access");
    access.label = t(QStringLiteral("staff.appAccess"));
    // This column has no pieces of its own, so this text is all it supplies for the cell. Role and
    // department below work the same way.
    access.text = [tr](const api::Employee &employee) {
        return tr()(employee.appAccess ? QStringLiteral("staff.appAccessYes")
                                       : QStringLiteral("staff.appAccessNo"));
    };
    access.minWidth = 112;
    access.searchable = false;
    columns.push_back(access);

    pages::ListColumn<api::Employee> role;
    role.key = QStringLiteral("role");
    role.label = t(QStringLiteral("staff.veltoRole"));
    // Null and empty both mean no role, and the test has to come before the dereference. A role
    // "manager" looks up "roles.manager", with the raw value as the fallback.
    role.text = [tr](const api::Employee &employee) {
        if (!employee.role || employee.role->isEmpty())
            return state::kMissingText;
        return state::textOr(tr(), QStringLiteral("roles.") + *employee.role, *employee.role);
    };
    role.minWidth = 136;
    columns.push_back(role);

    pages::ListColumn<api::Employee> device;
    device.key = QStringLiteral("device");
    device.label = t(QStringLiteral("staff.device"));
    device.text = [](const api::Employee &employee) {
        return employee.deviceModel.value_or(state::kMissingText);
    };
    device.minWidth = 168;
    device.searchable = false;
    // Without a model there is no signed-in phone to show, so the date is not looked at. With a
    // model but no date the cell has a single line; the second line appears only when the date is
    // known.
    device.pieces = [tr, format](const api::Employee &employee) {
        if (!employee.deviceModel)
            return missing();
        std::vector<Piece> lines{Piece::line(*employee.deviceModel)};
        if (employee.deviceSince)
            lines.push_back(Piece::line(
                tr()(QStringLiteral("staff.deviceSince"),
                     textArgs({{"date", format().fmtDate(state::Instant(*employee.deviceSince))}})),
                Piece::Look::Muted));
        return cellOf(std::move(lines), true);
    };
    columns.push_back(device);

    pages::ListColumn<api::Employee> department;
    department.key = QStringLiteral("department");
    department.label = t(QStringLiteral("staff.department"));
    // value_or() turns a null name into an empty one, so the dereference is reached only when a
    // name exists and has text.
    department.text = [](const api::Employee &employee) {
        return employee.departmentName.value_or(QString()).isEmpty() ? state::kMissingText
                                                                     : *employee.departmentName;
    };
    department.minWidth = 136;
    columns.push_back(department);

    pages::ListColumn<api::Employee> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("staff.employmentStatus"));
    status.text = [](const api::Employee &employee) { return employee.employmentStatus; };
    status.minWidth = 112;
    // The tone and the label both come from the raw status. A status without a translation still
    // shows, as its own raw text in the neutral tone.
    status.pieces = [tr](const api::Employee &employee) {
        return cellOf({Piece::pill(
            state::textOr(tr(), QStringLiteral("staff.status_") + employee.employmentStatus,
                          employee.employmentStatus),
            statusTone(employee.employmentStatus))});
    };
    columns.push_back(status);
}

} // namespace

// The order matters: apply() uses the list, the refresh button and the add and import buttons, so
// all of them are made before start() and the first apply() at the end. The watcher gets apply()
// as its callback, which makes every later change of a watched provider take the same path.
EmployeesPage::EmployeesPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("employees-page"));
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<pages::ListColumn<api::Employee>> columns;
    addNameColumns(columns, container);

    pages::ListColumn<api::Employee> branches;
    branches.key = QStringLiteral("branches");
    branches.label = t(QStringLiteral("sulvane.branches"));
    // Names follow the order of the employee's branch ids, and an id that is not among the loaded
    // branches is left out. With ids b2 and b9 and only b2 loaded, the cell shows b2's name alone;
    // with neither loaded it shows the dash. m_branches is filled by apply(), so the cell is only
    // as complete as the last pass.
    branches.text = [this, tr](const api::Employee &employee) {
        QStringList names;
        for (const QString &id : employee.branchIds) {
            for (const api::Branch &branch : m_branches) {
                if (branch.id == id) {
                    names.append(branch.name);
                    break;
                }
            }
        }
        return names.isEmpty() ? state::kMissingText
                               : names.join(tr()(QStringLiteral("common.listSeparator")));
    };
    branches.minWidth = 112;
    branches.searchable = false;
    columns.push_back(branches);
    addPersonColumns(columns, container);

    // Visibility is asked through the member, not fixed here, because it depends on rights and
    // rows that arrive later; apply() settles it before it refreshes the list.
    columns.push_back(salaryColumn(container, [this] { return m_salaryShown; }));

    List::Spec spec;
    spec.name = QStringLiteral("employees");
    // Until the departments have been read there is no value and the choices are empty, so the
    // filter then offers no department. The choice carries the id as its value and the name only
    // as its label, so renaming a department keeps a remembered filter valid.
    spec.fields = employeesFields(t, [this] {
        std::vector<pages::ListChoice> choices;
        const auto departments = m_container.read(staffDepartmentsProvider);
        if (const auto *list = departments.value()) {
            for (const api::Department &department : *list)
                choices.push_back({department.id, department.name});
        }
        return choices;
    });
    spec.memoryKey = QStringLiteral("team.employees");
    spec.columns = std::move(columns);
    spec.provider = &employeesListProvider;
    // The page number is ignored because one answer holds all the employees the filters match. A
    // key is returned in every case, with unset filters passed on as empty values, and filter()
    // depends on that. The department comes before the status, in the order of the struct's
    // fields.
    spec.key = [](const pages::ListFilters &filters, int) -> std::optional<EmployeesFilter> {
        return EmployeesFilter{filters.value(kDepartment), filters.value(kStatus)};
    };
    spec.rows = [](const QList<api::Employee> &answer) {
        return std::vector<api::Employee>(answer.begin(), answer.end());
    };
    spec.errorText = [this](const std::exception_ptr &error, const state::Translator &tr) {
        return teamErrorText(error, tr, m_container.read(state::formatProvider));
    };
    spec.rowKey = [](const api::Employee &employee) { return QVariant(employee.id); };
    spec.rowLabel = [](const api::Employee &employee) { return employee.name; };
    // The right is tested at the tap, so a change of access takes effect without building the
    // table again. The current filter goes along because the dialog follows newer copies of the
    // record from that same list.
    spec.onRowTap = [this](const api::Employee &employee) {
        if (m_access.canEdit)
            showEmployeeDialog(this, m_container, employee, filter());
    };
    // Only someone who may edit payroll everywhere gets the attendance settings fetched ahead; for
    // others the intent costs no request.
    spec.onRowIntent = [this](const api::Employee &) {
        if (m_access.canPayEverywhere)
            state::DashPrefetcher(m_container).warm(staffAttendanceSettingsProvider);
    };
    spec.emptyTitle = t(QStringLiteral("staff.noEmployees"));
    spec.emptyBody = t(QStringLiteral("staff.noEmployeesHint2"));
    spec.emptyIcon = QStringLiteral("user-round");
    spec.emptyName = QStringLiteral("employees-empty");
    spec.pageSize = 10;
    // From here on the spec and its columns belong to the list. The list shares the page's watcher
    // and is handed apply() as its callback, so its changes take the same path as changed data.
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setSearchHint(t(QStringLiteral("staff.searchEmployees")));

    m_refresh = new SulvaneRefreshButton(container);
    m_departments = new kit::DashButton(t(QStringLiteral("staff.departments")));
    m_departments->setObjectName(QStringLiteral("employees-departments"));
    m_departments->setIcon(QStringLiteral("users"));
    m_departments->setAction([this] { showDepartmentsDialog(this, m_container); });
    // Starts loading the departments when the user shows intent, before the press that opens the
    // dialog.
    m_departments->setOnIntent(
        [this] { state::DashPrefetcher(m_container).warm(staffDepartmentsProvider); });

    m_import = new kit::DashButton(t(QStringLiteral("staff.importPeople")));
    m_import->setObjectName(QStringLiteral("employees-import"));
    m_import->setIcon(QStringLiteral("file-spreadsheet"));
    m_import->setAction([this] { showImportPeopleDialog(this, m_container); });
    m_add = new kit::DashButton(t(QStringLiteral("staff.addEmployee")));
    m_add->setObjectName(QStringLiteral("employees-add"));
    m_add->setIcon(QStringLiteral("user-plus"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setAction([this] { showAddEmployeeDialog(this, m_container); });
    m_add->setOnIntent([this] { warmAddEmployee(m_container); });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("employees-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list->table(), 1);

    // The buttons and the filter bar are made without a parent and handed over through this
    // header; the page keeps plain pointers so that apply() can show, hide or mark them busy.
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("staff.employees"));
    header.subtitle = t(QStringLiteral("staff.employeesSubtitle2"));
    header.actions = {m_refresh, m_departments, m_import, m_add};
    header.filters = m_list->filterBar();
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // The departments are one fixed read, so their refresh failures are listened for once here.
    // The employee list depends on the filter, so apply() registers that one for each filter it
    // meets.
    listenStaffRefreshFailure(m_watcher, this, staffDepartmentsProvider);
    m_list->start();
    apply();
}

EmployeesPage::~EmployeesPage() = default;

// The page number passed is arbitrary, since the key ignores it. The dereference is valid only as
// long as the spec's key callback returns a value for every combination of filters.
EmployeesFilter EmployeesPage::filter() const
{
    return *m_list->key(1);
}

kit::DashDataTable *EmployeesPage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *EmployeesPage::filters() const
{
    return m_list->filterBar();
}

// The row stays the list's own, and the pointer is null when there is no such row. Copy the record
// if it has to live beyond the current call, as the row actions do.
const api::Employee *EmployeesPage::shownRow(int row) const
{
    return m_list->row(row);
}

// An empty value removes the filter and shows all statuses, just as setDepartment() without an id
// shows all departments.
void EmployeesPage::setStatus(const std::optional<QString> &status)
{
    m_list->set(kStatus, status);
}

void EmployeesPage::setDepartment(const std::optional<QString> &departmentId)
{
    m_list->set(kDepartment, departmentId);
}

// Runs again whenever something it watches changes, so it must be repeatable: one-time work is
// guarded by remembered state, as the failure listeners and the actions column are. It reads with
// watch, unlike the cell callbacks, because that is what subscribes the page.
void EmployeesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    EmployeesAccess access;
    access.loaded = authz.loaded();
    access.canCreate = authz.can(QStringLiteral("hr.staff.create"));
    access.canEdit = authz.can(QStringLiteral("hr.staff.edit"));
    access.canDelete = authz.can(QStringLiteral("hr.staff.delete"));
    access.canPayEverywhere = authz.canEverywhere(QStringLiteral("hr.payroll.edit"));
    // The rights are replaced as a whole before anything uses them. The row tap, the row intent
    // and the action cells read this member later and so see the latest rights.
    m_access = access;
    m_add->setVisible(access.canCreate);
    m_import->setVisible(access.canCreate);

    // A remembered department that was removed meanwhile goes as soon as the list is known.
    const auto departments = m_watcher.watch(staffDepartmentsProvider);
    // The loading test matters as much as the value: during a refetch the old list is still there,
    // and a department created a moment ago could be missing from it and have its filter dropped
    // by mistake.
    if (const auto *list = departments.value(); list && !departments.isLoading()) {
        if (const auto chosen = m_list->filters().value(kDepartment)) {
            const bool known
                = std::any_of(list->begin(), list->end(),
                              [&](const api::Department &d) { return d.id == *chosen; });
            if (!known) {
                // Clearing the filter changes which list the page needs, so this pass stops before
                // it reads employees for a department that is gone.
                m_list->set(kDepartment, std::nullopt);
                return;
            }
        }
    }
    const auto branches = m_watcher.watch(state::branchesProvider);
    // There are two levels to unwrap: the read may have no answer yet, and the answer itself may
    // be empty. Both give an empty branch list, and the branch cells then show the dash.
    m_branches = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();

    const EmployeesFilter current = filter();
    const auto read = m_watcher.watch(employeesListProvider(current));
    // This function runs many times for the same filter. Without the set, each pass would add
    // another listener and one failed refresh would be reported several times. Going from all
    // employees to the active ones and back registers two listeners, not three.
    if (!m_refreshListened.contains(current)) {
        m_refreshListened.insert(current);
        listenStaffRefreshFailure(m_watcher, this, employeesListProvider(current));
    }
    // Records the state of the read and the present time for resumed(), which asks the same object
    // whether a new fetch is due.
    m_resume.seen(read.hasValue(), read.isLoading(),
                  m_container.read(platform::clockProvider)->now());

    // A user without the payroll right everywhere may still receive some salaries. One row with a
    // value is enough to show the column, and rows without one explain themselves in their cell. A
    // salary of zero counts as a value here.
    bool anySalary = false;
    if (const auto *rows = read.value()) {
        anySalary = std::any_of(rows->begin(), rows->end(), [](const api::Employee &employee) {
            return employee.baseSalaryPiastres.has_value();
        });
    }
    m_salaryShown = m_access.canPayEverywhere || anySalary;
    m_refresh->setBusy(anyFetching(read, departments));

    // The action cells are set up before the list refreshes, so the rows it draws already have the
    // right column.
    applyActions();
    m_list->apply();
}

// Installs or removes the actions column only when the answer to "are there row actions at all"
// changes. Gaining the delete right beside the edit right leaves the column in place, because the
// fill callback checks each right itself whenever it fills a cell.
void EmployeesPage::applyActions()
{
    const bool rowActions = m_access.canEdit || m_access.canDelete;
    if (m_actionsFor != rowActions) {
        m_actionsFor = rowActions;
        if (rowActions) {
            m_list->table()->setActionsCell(
                [](QWidget *parent) {
                    // The first callback makes only the empty cell with its layout; the second
                    // fills it for a given row and may run again on the same cell.
                    auto *cell = new QWidget(parent);
                    auto *layout = new QHBoxLayout(cell);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->setSpacing(6);
                    return cell;
                },
                [this](QWidget *cell, int row, const kit::DashCellContext &) {
                    // Clearing comes first, even before the row is looked up: a refilled cell
                    // would otherwise collect a second set of buttons, and a cell without a row
                    // would keep those of its former employee.
                    kit::dashClearCell(cell);
                    const api::Employee *employee = m_list->row(row);
                    if (!employee)
                        return;
                    const state::Translator t = m_container.read(state::tProvider);
                    const design::VeltoColors &colours = design::VeltoTheme::of(cell).colors();
                    // A button's action runs later, when the page may be gone and the list may
                    // have replaced its rows. That is why the actions hold a guarded page pointer
                    // and their own copy of the record, not the row pointer.
                    QPointer<EmployeesPage> self(this);
                    const auto add = [&](const QString &icon, const QString &label,
                                         bool destructive, std::function<void()> action) {
                        auto *button = new kit::DashIconButton(icon, label, cell);
                        // The icon and the id together make the name unique in the table: the
                        // end-employment button of employee 42 is "employee-user-x-42".
                        button->setObjectName(QStringLiteral("employee-") + icon + QLatin1Char('-')
                                              + employee->id);
                        button->setVariant(kit::DashButtonVariant::Ghost);
                        button->setIconSizePx(16);
                        button->setShowTooltip(true);
                        if (destructive)
                            button->setIconColor(colours.danger);
                        button->setAction(std::move(action));
                        cell->layout()->addWidget(button);
                    };
                    // The cast relies on the horizontal layout made in the first callback. The
                    // leading stretch pushes the buttons to the end edge, so a row with one button
                    // lines up with a row that has two.
                    static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
                    if (m_access.canEdit && employee->deviceModel)
                        add(QStringLiteral("smartphone"),
                            t(QStringLiteral("sulvane.revokePhoneShort")), false,
                            [self, record = *employee] {
                                if (self)
                                    self->revokePhoneOf(record);
                            });
                    // Somebody whose employment has already ended gets no button to end it again;
                    // a suspended employee still does.
                    if (m_access.canDelete && employee->employmentStatus != u"terminated")
                        add(QStringLiteral("user-x"), t(QStringLiteral("staff.endEmployment")),
                            true, [self, record = *employee] {
                                if (self)
                                    self->endEmploymentOf(record);
                            });
                },
                88);
        } else {
            // Empty callbacks and a width of zero take the column away when the user has neither
            // right.
            m_list->table()->setActionsCell({}, {}, 0);
        }
    }
}

// Nothing is written until the user confirms. Only the id is kept for the write; the name serves
// the question alone, so the employee passed in need not outlive this call.
void EmployeesPage::endEmploymentOf(const api::Employee &employee)
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::confirmThen(
        this, t(QStringLiteral("staff.endEmploymentTitle"), textArgs({{"name", employee.name}})),
        t(QStringLiteral("staff.endEmploymentHint")), t(QStringLiteral("staff.endEmployment")),
        t(QStringLiteral("common.cancel")), true, [this, id = employee.id] {
            platform::runDetached(runEndEmployment(QPointer<QWidget>(this), &m_container, id),
                                  "end the employment");
        });
}

// There is no confirmation here because revokeEmployeePhone() asks by itself; wrapping it in
// another would ask the user twice.
void EmployeesPage::revokePhoneOf(const api::Employee &employee)
{
    platform::runDetached(revokeEmployeePhone(this, &m_container, employee),
                          "revoke the employee's phone");
}

void EmployeesPage::resumed()
{
    // Coming back to the page refetches only when the times and states noted by apply() make it
    // due, so quick switching between pages does not reload the directory on every return.
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    const EmployeesFilter current = filter();
    // The active employees of all departments are the shared read's answer.
    if (current.status == QStringLiteral("active") && !current.departmentId)
        m_container.invalidate(staffActiveEmployeesProvider);
    // Only the list for the filter in use is invalidated, not those of filters chosen earlier. The
    // departments go with it because they feed the filter's choices and the check for a removed
    // department.
    m_container.invalidate(employeesListProvider(current));
    m_container.invalidate(staffDepartmentsProvider);
}

} // namespace velto::team
