/*
 * Builds the dialog that creates one employee and keeps its fields in step with the draft and with
 * the data it watches. The constructor gives the form host a declared form, its checks and its
 * frame, then swaps in the dialog's own editors, moves the fields into the column and runs
 * follow() once at the end. Editors write to the draft, and follow() works back from the draft to
 * hints, visibility, options and the missing line. For a save, prepare() fixes whether pay is
 * sent, and saving() turns the draft into a request that a coroutine sends to the service.
 */
#include "team/add_employee_dialog.h"

#include "team/data/money_text.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/employee_controls.h"

#include "pages/form_choices.h"
#include "pages/form_view.h"
#include "platform/provider_async.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/modules/linkable_users.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "pages/declared_dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::team {

namespace {

// Window width from which the job title and the hire date share a line; resizeEvent() and follow()
// both compare against it, so the two agree.
constexpr int kWideForm = 640;

// The success names the person as the service recorded them.
QCoro::Task<pages::FormSaved> saveNewEmployee(std::shared_ptr<api::DashboardApi> api,
                                              api::CreateEmployeeRequest body, state::Translator t,
                                              QString addedKey)
{
    // The parameters are taken by value and so live in the coroutine frame while the call is
    // suspended. If the call throws, the exception leaves through the await and no success text is
    // made.
    auto request = api->staff().createEmployee(body);
    const api::Employee created = co_await std::move(request);
    co_return pages::FormSaved{std::nullopt, t(addedKey, textArgs({{"name", created.name}})), {}};
}

// Someone already signing in to the staff app with the phone, by the active employees the team
// pages share (one read, not one a keystroke); the service still has the last word at the save.
QCoro::Task<std::optional<QString>> phoneTakenReason(platform::ProviderContainer *container,
                                                     PhoneRule rule, QString phone)
{
    // Both the typed phone and the employees' phones go through the same rule, so two spellings
    // match when the rule turns them into one value. Stopping here when there is no value matters:
    // two empty optionals compare equal, so a half-typed phone would otherwise match an employee
    // whose phone the rule cannot read.
    const std::optional<QString> wanted = rule(phone);
    if (!wanted)
        co_return std::nullopt;
    const std::optional<StaffEmployees> employees
        = co_await platform::readFuture(*container, staffActiveEmployeesProvider);
    // Either layer may be empty, the awaited result or the list inside it. Both cases raise no
    // objection, so a failed read does not block the form.
    if (!employees || !*employees)
        co_return std::nullopt;
    // An employee with the same phone but no app access does not count as a clash. The first match
    // ends the search and gives its name to the message.
    for (const api::Employee &employee : **employees)
        if (employee.appAccess && employee.phone && rule(*employee.phone) == wanted)
            co_return container->read(state::tProvider)(QStringLiteral("sulvane.phoneTaken"),
                                                        textArgs({{"name", employee.name}}));
    co_return std::nullopt;
}

// The fields judged as they are left, or as typed once no more typing can mend them: a phone of
// all its digits, a salary with a letter or a decimal too many, a pick.
std::vector<pages::FormTypedCheck> addEmployeeChecks(platform::ProviderContainer &container)
{
    const PhoneRule rule = phoneRuleOf(container);
    // A pick is complete the moment it is made, so there is nothing to wait for.
    const auto picked = [](const QVariant &) { return true; };
    // True means that further typing cannot repair the text. With 12a the letter is enough,
    // whatever readAmount() says; a refusal other than too many decimals or too large waits until
    // the field is left.
    const auto salaryWhole = [](const QVariant &value) {
        const QString text = value.toString();
        const state::NumberRefusal refusal = state::readAmount(text, kPayAmount).refusal;
        return refusal == state::NumberRefusal::TooManyDecimals
               || refusal == state::NumberRefusal::TooLarge
               || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    };
    // The phone check keeps this bare pointer and uses it later, while the rule is copied into it.
    // The container therefore has to outlive the form that holds the checks.
    platform::ProviderContainer *held = &container;
    // An entry with just a key, such as the name or the job title, has no as-typed test and is
    // judged when the field is left. The phone alone adds a check that waits for data.
    return {
        {employeeKeys::user, picked},
        {employeeKeys::name},
        {employeeKeys::phone, phoneWhole,
         [held, rule](QVariant value) { return phoneTakenReason(held, rule, value.toString()); },
         needsPhone},
        {employeeKeys::branches, picked},
        {employeeKeys::jobTitle},
        {employeeKeys::salary, salaryWhole},
    };
}

pages::FormHostSpec addEmployeeHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec spec;
    // The same name is declared for the walk over the dialogs at the end of this file.
    spec.name = QStringLiteral("add-employee-dialog");
    spec.fieldPrefix = QStringLiteral("employee");
    spec.stale = stale::staff();
    spec.errorText = teamErrorTextOf(container);
    spec.typedChecks = addEmployeeChecks(container);
    return spec;
}

pages::FormDialogSpec addEmployeeFrame(const state::Translator &t, const QString &title)
{
    pages::FormDialogSpec frame;
    // Opened for an account, the opening page names the dialog in its own words.
    frame.title = title.isEmpty() ? t(QStringLiteral("sulvane.addEmployee")) : title;
    // Copied once the title is settled, so the button reads like the heading even when the caller
    // passed its own title.
    frame.saveLabel = frame.title;
    frame.saveKey = QStringLiteral("employee-save");
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.spacing = 12;
    return frame;
}

} // namespace

// The base class is built before the members, so it gets a phone rule of its own from the
// container; m_phoneRule does not exist yet at that point.
AddEmployeeDialog::AddEmployeeDialog(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, std::optional<QString> userId,
                                     QString title, QWidget *parent)
    : FormDialog(container, route, newEmployeeForm(phoneRuleOf(container)),
                 addEmployeeHost(container),
                 addEmployeeFrame(container.read(state::tProvider), title), parent)
    , m_openedFor(std::move(userId))
    , m_phoneRule(phoneRuleOf(container))
{
    // Opened for a user, the form starts linked to them: nothing the person has to keep.
    if (m_openedFor)
        load(boost::json::object{{"kind", "linked"}, {"user_id", m_openedFor->toStdString()}});

    // Created empty, because its text depends on the kind and is set by follow().
    m_hint = teamNote(QString(), false, this);
    m_hint->setObjectName(QStringLiteral("employee-kind-hint"));
    // The kind's hint stands under the title, above the fields.
    column()->insertWidget(column()->indexOf(form()), m_hint);
    // The order of these calls matters. buildEditors() sets the editors and decides whether m_kind
    // exists, which place() tests, and the widgets land in the column in the order of the calls.
    buildEditors(this);
    place(this, column());
    buildPay(this, column());
    m_missing = teamNote(QString(), true, this);
    m_missing->setObjectName(QStringLiteral("employee-missing"));
    m_missing->setAccessibleDescription(QStringLiteral("live"));
    column()->addWidget(m_missing);

    // The linked user's phone fills an empty phone as soon as the list arrives.
    m_watcher.listen(
        state::staffLinkableUsersProvider, [this](const auto *, const auto &) { fillPhone(); },
        platform::ListenOptions::firingImmediately());
    // Until here follow() returns at once, since it uses widgets such as m_missing that are null
    // for part of the build. Having skipped those earlier calls, the dialog needs this one run by
    // hand to show its first state.
    m_built = true;
    follow();
}

AddEmployeeDialog::~AddEmployeeDialog() = default;

// The form's view, with the dialog's own editors in place of the phone, the hire date and the
// salary, and the branches as the form's choices.
void AddEmployeeDialog::buildEditors(QWidget *body)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::FormDraft *draft = &this->draft();
    // Makes the callback that writes an editor's value into the draft. It keeps the key as a bare
    // pointer, so pass string literals, not temporary text; the draft is held by pointer too and
    // must outlive the editors.
    const auto edit = [draft](const char *key) {
        return [draft, key](const auto &value) { draft->setValue(QLatin1String(key), value); };
    };

    m_phone = new PhoneField(m_phoneRule, t(QStringLiteral("sulvane.whatsapp")), body);
    m_phone->setOnChanged(edit("phone"));
    // An editor is given as a widget, a setter that brings the draft's value into it, and a setter
    // for its error. Together with the change callback above, this carries the value both ways.
    form()->setEditor(employeeKeys::phone,
                      {m_phone, [this](const QVariant &v) { m_phone->setPhone(v.toString()); },
                       [this](const std::optional<QString> &error) { m_phone->setError(error); }});
    // Its options are not known yet; follow() supplies them from the watched branches.
    m_branches = new pages::FormChoices(*form(), employeeKeys::branches, t);
    m_hire = new EmployeeDateField(t, t(QStringLiteral("staff.hireDate")), body);
    // The same source of today's date serves as the fallback in follow() when the hire date is
    // empty, so the picker and the salary calculator agree on the day.
    m_hire->setToday(QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate));
    m_hire->setOnChanged(edit("hireDate"));
    // The empty last slot means that this editor is given no way to show an error.
    form()->setEditor(employeeKeys::hireDate,
                      {m_hire, [this](const QVariant &v) { m_hire->setValue(v.toString()); }, {}});
    m_salary = new SalaryCalculator(m_container, t(QStringLiteral("sulvane.salaryEgp")), body);
    m_salary->setOnChanged(edit("salary"));
    form()->setEditor(employeeKeys::salary,
                      {m_salary, [this](const QVariant &v) { m_salary->setMonthly(v.toString()); },
                       [this](const std::optional<QString> &error) { m_salary->setError(error); }});
    // A dialog opened for a user has its kind fixed as linked, so no switch is made and m_kind
    // stays null. Code that uses m_kind has to test it first.
    if (!m_openedFor) {
        m_kind = new kit::DashSegmentedControl(
            {kit::dashOption(QStringLiteral("app"), t(QStringLiteral("sulvane.kind_app"))),
             kit::dashOption(QStringLiteral("manual"), t(QStringLiteral("sulvane.kind_manual"))),
             kit::dashOption(QStringLiteral("linked"), t(QStringLiteral("sulvane.kind_linked")))});
        m_kind->setLabel(t(QStringLiteral("sulvane.employeeKind")));
        m_kind->setExpand(true);
        m_kind->setOnChanged([this](const QVariant &kind) { setKind(kind.toString()); });
        auto *kindField = new kit::DashFormField(body);
        kindField->setLabel(t(QStringLiteral("sulvane.employeeKind")));
        kindField->setInput(m_kind, [](bool) {});
        // No value setter is needed here, because follow() puts the draft's kind on the control
        // itself.
        form()->setEditor(employeeKeys::kind, {kindField, {}, {}});
    }
    form()
        ->selectField(employeeKeys::user)
        ->select()
        ->setPlaceholder(t(QStringLiteral("sulvane.pickUser")));
    // When the dialog was opened for a user, the pick is shown but cannot be changed.
    form()->setFieldEnabled(employeeKeys::user, !m_openedFor);
    form()
        ->selectField(employeeKeys::gender)
        ->select()
        ->setPlaceholder(t(QStringLiteral("sulvane.notSet")));
}

// The fields in the dialog's own order: the kind, the user, the name, the phone, the app access
// and the branches, then the job title beside the hire date.
void AddEmployeeDialog::place(QWidget *body, QVBoxLayout *column)
{
    // Takes a field out of the form's own layout, gives it a new parent and name, and returns it
    // for the caller to place. The form still addresses it by key afterwards, as follow() does for
    // visibility.
    const auto take = [this, body](const char *key, const char *name) {
        QWidget *widget = form()->takeField(QLatin1String(key));
        widget->setParent(body);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    if (m_kind) {
        column->addWidget(take("kind", "employee-kind-field"));
        m_kind->setObjectName(QStringLiteral("employee-kind"));
    } else {
        // The form declares a kind field even when there is no switch. It is taken out and hidden
        // so that it does not show up among the form's own fields.
        take("kind", "employee-kind-field")->hide();
    }
    column->addWidget(take("user", "employee-user"));
    column->addWidget(take("name", "employee-name"));
    column->addWidget(take("phone", "employee-phone"));
    column->addWidget(take("appAccess", "employee-app-access"), 0, Qt::AlignLeading);
    column->addWidget(take("branches", "employee-branches"));
    // A QBoxLayout rather than a fixed row, because its direction is switched between side by side
    // and stacked as the window changes width.
    m_jobLine = new QBoxLayout(QBoxLayout::LeftToRight);
    m_jobLine->setSpacing(12);
    m_jobLine->addWidget(take("jobTitle", "employee-job-title"), 1, Qt::AlignTop);
    m_jobLine->addWidget(take("hireDate", "employee-hire-date"), 1, Qt::AlignTop);
    column->addLayout(m_jobLine);
}

// The salary (or a note for those who may not see pay) and the gender.
void AddEmployeeDialog::buildPay(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    QWidget *salary = form()->takeField(employeeKeys::salary);
    salary->setParent(body);
    column->addWidget(salary);
    // The note is built alongside the salary field, and follow() shows one of the two. If the
    // right to edit pay changes while the dialog is open, they swap without a rebuild.
    m_noPay = new QWidget(body);
    m_noPay->setObjectName(QStringLiteral("employee-salary-no-access"));
    // Without this a plain QWidget does not paint the window colour set in the palette below, and
    // the note would have no tinted background.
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
    QWidget *gender = form()->takeField(employeeKeys::gender);
    gender->setParent(body);
    gender->setObjectName(QStringLiteral("employee-gender"));
    column->addWidget(gender);
}

std::optional<QString> AddEmployeeDialog::shownProblem(const QString &key) const
{
    return draft().error(key);
}

QString AddEmployeeDialog::missingText() const
{
    // isHidden() reflects what follow() asked for with setVisible(), unlike isVisible(), which is
    // also false while a parent is not on screen.
    return m_missing->isHidden() ? QString() : m_missing->text();
}

void AddEmployeeDialog::assign(const QString &key, const QVariant &value)
{
    fill(key, value);
}

void AddEmployeeDialog::changed(const QString &key)
{
    // Picking a user is the one change that needs extra work: it may bring a phone along.
    if (key == employeeKeys::user)
        fillPhone();
}

void AddEmployeeDialog::stateChanged()
{
    FormDialog::stateChanged();
    follow();
}

void AddEmployeeDialog::resizeEvent(QResizeEvent *event)
{
    FormDialog::resizeEvent(event);
    // It is the top-level window that is measured, not the dialog: inside a window 1000 wide, a
    // dialog of 448 still gets one line. At 640 the two fields stand side by side, at 639 they
    // stack.
    m_jobLine->setDirection(window()->width() >= kWideForm ? QBoxLayout::LeftToRight
                                                           : QBoxLayout::TopToBottom);
}

void AddEmployeeDialog::setKind(const QString &kind)
{
    // Just the draft is written. The switch, the hint and the visible fields are derived from it
    // in follow().
    draft().setValue(employeeKeys::kind, kind);
}

// Runs when the list of users arrives and when a user is picked, because either may come first.
// Without a list or a matching user it does nothing, and a phone already in the draft is kept.
void AddEmployeeDialog::fillPhone()
{
    const auto users = m_container.read(state::staffLinkableUsersProvider);
    if (!users.value())
        return;
    const QString userId = draft().value(employeeKeys::user);
    for (const api::LinkableUser &user : *users.value()) {
        if (user.userId != userId)
            continue;
        if (user.phone && !user.phone->isEmpty() && draft().value(employeeKeys::phone).isEmpty())
            fill(employeeKeys::phone, *user.phone);
        return;
    }
}

void AddEmployeeDialog::follow()
{
    // Fields report their first values while the form is still being built.
    if (!m_built)
        return;
    // Watched rather than read, so that a change of language, rights, branches or users brings the
    // dialog back through here.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_mayEditPay = authz.canEverywhere(QStringLiteral("hr.payroll.edit"));
    const auto branchesState = m_watcher.watch(state::branchesProvider);
    // With no branches loaded the list is empty, and the single-branch fill below is skipped. Once
    // that fill has put a branch in the draft its condition no longer holds, so running follow()
    // again does not repeat it.
    const QList<api::Branch> branches
        = staffBranches(branchesState.value() && *branchesState.value() ? **branchesState.value()
                                                                        : QList<api::Branch>(),
                        {});
    // The only branch cannot stay unticked.
    if (branches.size() == 1 && state::textsOf(draft().value(employeeKeys::branches)).isEmpty())
        fill(employeeKeys::branches, state::textListValue({branches.front().id}).toList());
    const auto users = m_watcher.watch(state::staffLinkableUsersProvider);
    // The kind decides which fields show. For linked, the user and the app access appear and the
    // name is hidden; for app and manual it is the other way round.
    const QString kind = draft().value(employeeKeys::kind);
    const bool linked = kind == u"linked";

    // The key is put together from the kind, so manual reads sulvane.kindHint_manual. A new kind
    // needs a text under such a key.
    m_hint->setText(t(QStringLiteral("sulvane.kindHint_") + kind));
    if (m_kind)
        m_kind->setValue(kind);

    std::vector<kit::DashOption> options;
    if (const auto *list = users.value()) {
        for (const api::LinkableUser &user : *list) {
            // A role with no translation is shown by its raw code, so an unfamiliar role still
            // gives a readable option.
            const QString roleKey = QStringLiteral("roles.") + user.role;
            options.push_back(
                kit::dashOption(user.userId, user.name + QStringLiteral(" · ")
                                                 + (t.exists(roleKey) ? t(roleKey) : user.role)));
        }
    }
    kit::DashSelectField *user = form()->selectField(employeeKeys::user);
    form()->setOptions(employeeKeys::user, std::move(options));
    // An error is shown just when there is no list at all; a list that is still held wins over a
    // later failure. The last branch clears the text left by an earlier state.
    if (!users.value() && users.hasError())
        user->setDescription(
            teamErrorText(users.error(), t, m_container.read(state::formatProvider)));
    else if (!m_openedFor && users.value() && users.value()->isEmpty())
        user->setDescription(t(QStringLiteral("sulvane.noLinkable")));
    else
        user->setDescription(QString());
    form()->setFieldVisible(employeeKeys::user, linked);

    form()->setFieldVisible(employeeKeys::name, !linked);
    m_phone->setHint(kind == u"manual" ? t(QStringLiteral("sulvane.phoneOptional")) : QString());
    form()->setFieldVisible(employeeKeys::appAccess, linked);
    m_branches->setOptions(branchChoices(branches));
    m_jobLine->setDirection(window()->width() >= kWideForm ? QBoxLayout::LeftToRight
                                                           : QBoxLayout::TopToBottom);
    const QString hireDate = draft().value(employeeKeys::hireDate);
    const QString salary = draft().value(employeeKeys::salary);
    m_salary->setVisible(m_mayEditPay);
    m_noPay->setVisible(!m_mayEditPay);
    // The calculator gets a date in both cases: an empty hire date counts as today.
    m_salary->setHireDate(hireDate.isEmpty() ? teamTodayIsoOf(m_container) : hireDate);
    m_salary->setNote(salary.trimmed().isEmpty() ? t(QStringLiteral("sulvane.salaryEmptyHint"))
                                                 : QString());

    const QStringList missing = newEmployeeMissing(draft(), m_phoneRule, t);
    m_missing->setText(
        t(QStringLiteral("sulvane.addNeeds"),
          textArgs({{"what", missing.join(t(QStringLiteral("common.listSeparator")))}})));
    // The line is hidden while a save is running, even if something is missing.
    m_missing->setVisible(!missing.isEmpty() && !busy());
    // Has to follow setVisible(), since it reads the hidden state just set. A hidden line is
    // reported as empty text.
    m_missingSaid.said(m_missing, m_missing->isHidden() ? QString() : m_missing->text());
}

// saving() reads the flag set here, so this has to run before it. The return value does not depend
// on the draft.
bool AddEmployeeDialog::prepare()
{
    // What the form lets through is the one who may edit pay's, asked now.
    m_sendPay = m_mayEditPay;
    return true;
}

std::optional<pages::FormSave> AddEmployeeDialog::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    // The request is built from the draft now, so edits made after this point do not reach the
    // save under way.
    api::CreateEmployeeRequest body = newEmployeeBody(draft(), m_phoneRule, m_sendPay);
    // Chosen before the body is moved into the callable below; reading appAccess after the move
    // would rely on a moved-from object.
    QString added = body.appAccess ? QStringLiteral("sulvane.employeeAdded")
                                   : QStringLiteral("sulvane.employeeAddedNoApp");
    return pages::FormSave([body = std::move(body), t, added = std::move(added)](
                               std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        // The body is copied, not moved, so the callable keeps its own and can be called again.
        return saveNewEmployee(std::move(api), body, t, added);
    });
}

kit::DashOverlayRoute *showAddEmployeeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             std::optional<QString> userId, QString title)
{
    // The container is captured by reference and must outlive the callable; the user and the title
    // are copied into it.
    return pages::showFormDialog(
        context,
        [&container, userId, title](kit::DashOverlayRoute *route) {
            return new AddEmployeeDialog(container, route, userId, title);
        },
        448);
}

void warmAddEmployee(platform::ProviderContainer &container)
{
    state::DashPrefetcher prefetcher(container);
    prefetcher.warm(state::staffLinkableUsersProvider);
    // The same right as in follow(): those who would see the note instead of the calculator do not
    // load its settings.
    if (container.read(state::authzProvider).canEverywhere(QStringLiteral("hr.payroll.edit")))
        prefetcher.warm(staffAttendanceSettingsProvider);
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAddEmployeeOpens("add-employee-dialog", "/staff/team",
                                                     "board-add-employee");

} // namespace
