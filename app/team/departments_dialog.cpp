/*
 * Shows the departments in a dialog where one can be added or deleted. Both changes run as form
 * saves: the add line and the delete confirmation start from the same host settings, so they
 * report failures alike and mark the same data stale. The dialog watches language, permissions and
 * the department list, and apply rebuilds the cards when one of the things they depend on has
 * changed. Adding goes from the name draft through save to addDepartment; deleting goes from a
 * card's button through remove to a second dialog and removeDepartment.
 */
#include "team/departments_dialog.h"

#include "pages/declared_dialogs.h"
#include "team/data/employees_queries.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"

#include "pages/form_dialog.h"
#include "pages/form_host.h"
#include "pages/form_view.h"

#include "kit/form_fields.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

namespace departmentKeys {
// One key ties together the field, the draft value, the input lookup and the button's enabled
// state. The refusal rule in departmentForm spells the same name as text, so the two must change
// together.
inline constexpr state::FormKey<QString> name{"name"};
} // namespace departmentKeys

// The parameters are taken by value because a coroutine keeps its own copies across the co_await;
// references could outlive what they point to. The service's answer is dropped, as the list is
// fetched again rather than patched. A failed call throws past the co_return, so no FormSaved is
// produced.
QCoro::Task<pages::FormSaved> addDepartment(std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body)
{
    (void)co_await api->staff().createDepartment(
        state::requestOf<api::UpsertDepartmentRequest>(body));
    co_return pages::FormSaved{};
}

state::FormSpec departmentForm()
{
    state::FormSpec spec;
    spec.fields = {state::textField(departmentKeys::name, QString())
                       .required()
                       .placeholder(QStringLiteral("staff.newDepartment"))};
    // Ties the service's refusal code to the name field and its own message, so a taken name is
    // told where it was typed and not as a general failure.
    spec.refusals = {{QStringLiteral("DEPARTMENT_NAME_TAKEN"), QStringLiteral("name"),
                      QStringLiteral("staff.departmentNameTaken")}};
    return spec;
}

// Settings common to adding and deleting. DepartmentDeleteDialog takes this spec and replaces the
// name, the field prefix and the save, keeping the stale mark and the error text; a change here
// therefore reaches both.
pages::FormHostSpec departmentHost(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("departments-add-line");
    host.fieldPrefix = QStringLiteral("departments");
    host.stale = stale::departments();
    // Translator and format are captured by value because the host calls this long after
    // departmentHost has returned.
    host.errorText = [t, format](const std::exception_ptr &failure) {
        return teamErrorText(failure, t, format);
    };
    host.save = addDepartment;
    return host;
}

} // namespace

// The add line: the name and its button; once added the line is empty again for the next.
class DepartmentAddLine : public pages::FormHost
{
public:
    DepartmentAddLine(platform::ProviderContainer &container, QWidget *parent)
        : FormHost(container, departmentForm(), departmentHost(container), parent)
    {
        const state::Translator t = container.read(state::tProvider);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *field = new QVBoxLayout;
        field->setContentsMargins(0, 0, 0, 0);
        // The form must be built before nameInput is used below, since that looks the field up in
        // the form.
        buildForm(field);
        row->addLayout(field, 1);
        nameInput()->setAccessibleName(t(QStringLiteral("staff.newDepartment")));
        m_add = new kit::DashIconButton(QStringLiteral("plus"),
                                        t(QStringLiteral("staff.addDepartment")), this);
        m_add->setObjectName(QStringLiteral("departments-add"));
        m_add->setVariant(kit::DashButtonVariant::Primary);
        m_add->setShowTooltip(true);
        // The button and DepartmentsDialog::add both end in save, so a rule that must hold for
        // adding belongs in the form or the save, not in the button.
        m_add->setAction([this] { save(); });
        row->addWidget(m_add, 0, Qt::AlignTop);
        // Sets the button's first state, as m_add did not exist during earlier notifications. The
        // qualified name makes plain that this class's version runs, whatever a subclass
        // overrides.
        DepartmentAddLine::stateChanged();
    }

    [[nodiscard]] kit::DashTextInput *nameInput() const
    {
        return form()->textField(departmentKeys::name)->input();
    }
    [[nodiscard]] kit::DashIconButton *addButton() const { return m_add; }

protected:
    void stateChanged() override
    {
        // The host may report a state before the constructor has created the button; m_add is null
        // until then.
        if (!m_add)
            return;
        // Spaces alone do not count as a name, so "  " leaves the button disabled. It is disabled
        // during a save too, which keeps a second press from sending the same name again.
        m_add->setPressEnabled(!busy() && !draft().value(departmentKeys::name).trimmed().isEmpty());
        m_add->setLoading(busy());
    }
    // Nothing here dismisses the route: the dialog stays open and the draft starts over for the
    // next name. The argument is not needed.
    void finished(const QString &) override
    {
        draft().loadNew();
        discard();
    }

private:
    kit::DashIconButton *m_add = nullptr;
};

namespace {

// The id is taken by value for the same reason as in addDepartment: the coroutine may resume after
// the caller's string is gone.
QCoro::Task<pages::FormSaved> removeDepartment(std::shared_ptr<api::DashboardApi> api, QString id)
{
    co_await api->staff().deleteDepartment(id);
    co_return pages::FormSaved{};
}

// Deleting asks first: a confirmation on the form host, which tells the refusal and marks the
// list stale once the service took it.
class DepartmentDeleteDialog final : public pages::FormDialog
{
public:
    DepartmentDeleteDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                           const api::Department &department)
        : FormDialog(container, route, state::FormSpec{}, host(container, department),
                     frame(container, department))
    {}

private:
    // Static, like frame, because both run while the base class is still being constructed and no
    // member can be used yet.
    static pages::FormHostSpec host(platform::ProviderContainer &container,
                                    const api::Department &department)
    {
        pages::FormHostSpec host = departmentHost(container);
        host.name = QStringLiteral("department-delete-dialog");
        // The confirmation has an empty FormSpec, so there are no fields for a prefix to name.
        host.fieldPrefix.clear();
        host.successText = container.read(state::tProvider)(
            QStringLiteral("staff.departmentDeleted"), textArgs({{"name", department.name}}));
        // The id is copied out because the department reference need not live until the user
        // confirms. The lambda is not a coroutine itself: it passes the id on as a parameter, so
        // the running task does not depend on the lambda's captures. The form body is ignored,
        // having no fields.
        host.save
            = [id = department.id](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                  return removeDepartment(std::move(api), id);
              };
        return host;
    }
    static pages::FormDialogSpec frame(platform::ProviderContainer &container,
                                       const api::Department &department)
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormDialogSpec spec;
        spec.title = t(QStringLiteral("staff.deleteDepartmentTitle"),
                       textArgs({{"name", department.name}}));
        spec.description = t(QStringLiteral("staff.deleteDepartmentHint"));
        spec.saveLabel = t(QStringLiteral("common.delete"));
        spec.destructive = true;
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        return spec;
    }
};

} // namespace

DepartmentsDialog::DepartmentsDialog(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("departments-dialog"));
    const state::Translator t = container.read(state::tProvider);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_addLine = new DepartmentAddLine(container, body);
    column->addWidget(m_addLine);

    m_list = new QWidget(body);
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);

    auto *close = new kit::DashButton(t(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("departments-close"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    // The button's action may run when the route is already gone, so it holds a guarded pointer
    // and then does nothing.
    QPointer<kit::DashOverlayRoute> guard(route);
    close->setAction([guard] {
        if (guard)
            guard->dismiss();
    });
    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("staff.departments"));
    surface.body = body;
    surface.actions = {close};
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // A name typed and not added is asked about, whichever way out is taken.
    QPointer<DepartmentAddLine> line(m_addLine);
    pages::guardLeavingWhile(
        route, this, [line] { return line && line->draft().dirty(); }, t);
    // Comes last because apply uses m_addLine and m_list. This first run also registers the
    // watches that trigger the later ones.
    apply();
}

kit::DashTextInput *DepartmentsDialog::nameInput() const
{
    return m_addLine->nameInput();
}

kit::DashIconButton *DepartmentsDialog::addButton() const
{
    return m_addLine->addButton();
}

bool DepartmentsDialog::busy() const
{
    return m_addLine->busy();
}

// Writes to the draft rather than the input, so the button state and the question on leaving see
// the name as if it had been typed.
void DepartmentsDialog::setName(const QString &name)
{
    (void)m_addLine->draft().setValue(departmentKeys::name, name);
}

void DepartmentsDialog::add()
{
    m_addLine->save();
}

void DepartmentsDialog::remove(const api::Department &department)
{
    // The department is captured by value: the caller's reference may belong to a list that is
    // replaced while the confirmation is open.
    pages::showFormDialog(this, [this, department](kit::DashOverlayRoute *route) {
        return new DepartmentDeleteDialog(m_container, route, department);
    });
}

void DepartmentsDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool canCreate = authz.canEverywhere(QStringLiteral("hr.staff.create"));
    const bool canDelete = authz.canEverywhere(QStringLiteral("hr.staff.delete"));
    // Set before the signature check, so a change of the create right takes effect even when the
    // cards are not rebuilt. That is why canCreate is not part of the signature.
    m_addLine->setVisible(canCreate);
    const auto departments = m_watcher.watch(staffDepartmentsProvider);

    // Covers what the cards are built from; anything new that they show must be added here or they
    // will not follow it. The list counts by its address, so a new list object causes a rebuild
    // without comparing departments.
    QString signature
        = t.language() + QString::number(canDelete) + QString::number(quintptr(departments.value()))
          + QString::number(departments.hasError()) + QString::number(departments.isLoading());
    if (signature == m_signature)
        return;
    m_signature = signature;
    // Deleting the holder removes the old cards with all their children and takes it out of the
    // layout. On the first run the pointer is null and delete does nothing.
    delete m_shown;
    m_shown = new QWidget(m_list);
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_list->layout()->addWidget(m_shown);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();

    // An error is shown only when there is no list to show. If a later fetch fails while a list is
    // held, the cards stay.
    if (!departments.value() && departments.hasError()) {
        auto *error = new kit::DashErrorState(
            teamErrorText(departments.error(), t, m_container.read(state::formatProvider)),
            [this] { m_container.invalidate(staffDepartmentsProvider); }, departments.isLoading(),
            false, m_shown, QString(), t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("departments-error"));
        column->addWidget(error);
        return;
    }
    if (!departments.value()) {
        for (int i = 0; i < 3; ++i)
            column->addWidget(kit::dashSkeleton(std::nullopt, 44, 8, m_shown));
        return;
    }
    // An empty list is a finished answer, unlike the missing one above, so it gets a text and not
    // the loading placeholders.
    if (departments.value()->isEmpty()) {
        auto *none
            = new design::VeltoClippedText(t(QStringLiteral("staff.noDepartments")), m_shown);
        none->setObjectName(QStringLiteral("departments-none"));
        none->setColor(c.textMuted);
        column->addWidget(none);
        return;
    }
    QPointer<DepartmentsDialog> self(this);
    for (const api::Department &department : *departments.value()) {
        auto *card = new QWidget(m_shown);
        card->setObjectName(QStringLiteral("department-") + department.id);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 8, 8, 8);
        cardColumn->setSpacing(2);
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *name = new design::VeltoClippedText(department.name, card);
        name->setTextStyle(design::DashType::bodyMedium());
        line->addWidget(name, 1);
        // The head count goes in twice: as text for the placeholder in the sentence and as a
        // number in people.count.
        state::TranslateOptions people
            = textArgs({{"count", QString::number(department.employeeCount)}});
        people.count = int(department.employeeCount);
        line->addWidget(new kit::DashBadge(t(QStringLiteral("staff.employeeCount"), people),
                                           design::DashTone::Neutral, card));
        if (canDelete) {
            auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                   t(QStringLiteral("common.delete")), card);
            remove->setObjectName(QStringLiteral("department-delete-") + department.id);
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setIconSizePx(16);
            remove->setIconColor(c.danger);
            remove->setShowTooltip(true);
            // Captures a copy of the department, not a reference into the provider's list, and
            // checks that the dialog still exists before calling it.
            remove->setAction([self, department] {
                if (self)
                    self->remove(department);
            });
            line->addWidget(remove);
        }
        cardColumn->addLayout(line);
        if (department.managerName && !department.managerName->isEmpty()) {
            auto *manager = new design::VeltoClippedText(
                t(QStringLiteral("staff.managedBy"), textArgs({{"name", *department.managerName}})),
                card);
            manager->setTextStyle(design::DashType::small());
            manager->setColor(c.textMuted);
            cardColumn->addWidget(manager);
        }
        column->addWidget(card);
    }
}

kit::DashOverlayRoute *showDepartmentsDialog(QWidget *context,
                                             platform::ProviderContainer &container)
{
    // The dialog keeps a reference to the container, so the container must outlive it, not merely
    // this call.
    return kit::showDashDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new DepartmentsDialog(container, route);
    });
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kDeleteDepartmentOpens("department-delete-dialog",
                                                          "/staff/employees",
                                                          "employees-departments", "",
                                                          "department-delete-*");

} // namespace
