#include "team/departments_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/employees_queries.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"

#include "pages/confirm.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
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

QCoro::Task<> ddAdd(QPointer<DepartmentsDialog> dialog, platform::ProviderContainer *container,
                    QString name, std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker staffStale(*container, stale::departments());
    bool added = false;
    try {
        api::UpsertDepartmentRequest request;
        request.name = name;
        (void)co_await container->read(state::apiProvider)->staff().createDepartment(request);
        staffStale();
        added = true;
    } catch (...) {
        const auto error = std::current_exception();
        if (dialog)
            kit::DashToast::error(
                dialog, attendanceErrorText(error, t, container->read(state::formatProvider)));
    }
    done(added);
}

QCoro::Task<> ddRemove(QPointer<DepartmentsDialog> dialog, platform::ProviderContainer *container,
                       QString id)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker staffStale(*container, stale::departments());
    try {
        co_await container->read(state::apiProvider)->staff().deleteDepartment(id);
        staffStale();
    } catch (...) {
        const auto error = std::current_exception();
        if (dialog)
            kit::DashToast::error(
                dialog, attendanceErrorText(error, t, container->read(state::formatProvider)));
    }
}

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

    auto *line = new QWidget(body);
    line->setObjectName(QStringLiteral("departments-add-line"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_name = new kit::DashTextInput(QString(), line);
    m_name->setObjectName(QStringLiteral("departments-name"));
    m_name->setPlaceholder(t(QStringLiteral("staff.newDepartment")));
    m_name->setAccessibleName(t(QStringLiteral("staff.newDepartment")));
    m_name->setOnChanged([this](const QString &text) {
        m_typed = text;
        refreshAdd();
    });
    m_name->setOnSubmitted([this](const QString &) { add(); });
    row->addWidget(m_name, 1);
    m_add = new kit::DashIconButton(QStringLiteral("plus"),
                                    t(QStringLiteral("staff.addDepartment")), line);
    m_add->setObjectName(QStringLiteral("departments-add"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setShowTooltip(true);
    row->addWidget(m_add);
    column->addWidget(line);

    m_list = new QWidget(body);
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);

    auto *close = new kit::DashButton(t(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("departments-close"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    QPointer<kit::DashOverlayRoute> guard(route);
    close->setAction([guard] {
        if (guard)
            guard->pop();
    });
    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("staff.departments"));
    surface.body = body;
    surface.actions = {close};
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    refreshAdd();
    apply();
}

void DepartmentsDialog::setName(const QString &name)
{
    m_name->setValue(name);
    m_typed = name;
    refreshAdd();
}

void DepartmentsDialog::refreshAdd()
{
    const bool ready = !m_busy && !m_typed.trimmed().isEmpty();
    m_add->setPressEnabled(ready);
    m_add->setLoading(m_busy);
}

void DepartmentsDialog::add()
{
    const QString name = m_typed.trimmed();
    if (name.isEmpty() || m_busy)
        return;
    m_busy = true;
    refreshAdd();
    QPointer<DepartmentsDialog> self(this);
    (void)ddAdd(self, &m_container, name, [self](bool added) {
        if (!self)
            return;
        if (added)
            self->setName(QString());
        self->m_busy = false;
        self->refreshAdd();
    });
}

void DepartmentsDialog::remove(const api::Department &department)
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::confirmThen(
        this,
        t(QStringLiteral("staff.deleteDepartmentTitle"), textArgs({{"name", department.name}})),
        t(QStringLiteral("staff.deleteDepartmentHint")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true,
        [this, id = department.id] { (void)ddRemove(this, &m_container, id); });
}

void DepartmentsDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool canCreate = authz.canEverywhere(QStringLiteral("hr.staff.create"));
    const bool canDelete = authz.canEverywhere(QStringLiteral("hr.staff.delete"));
    m_name->parentWidget()->setVisible(canCreate);
    const auto departments = m_watcher.watch(staffDepartmentsProvider);

    QString signature
        = t.language() + QString::number(canDelete) + QString::number(quintptr(departments.value()))
          + QString::number(departments.hasError()) + QString::number(departments.isLoading());
    if (signature == m_signature)
        return;
    m_signature = signature;
    delete m_shown;
    m_shown = new QWidget(m_list);
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_list->layout()->addWidget(m_shown);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();

    if (!departments.value() && departments.hasError()) {
        auto *error = new kit::DashErrorState(
            attendanceErrorText(departments.error(), t, m_container.read(state::formatProvider)),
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
    return kit::showDashDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new DepartmentsDialog(container, route);
    });
}

} // namespace velto::team
