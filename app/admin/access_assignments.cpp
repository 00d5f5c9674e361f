/*
 * Shows a person's roles as plain lines and, after edit(), as checkboxes with branch chips that
 * change a working copy. show() stores the access and branches it is given, and edit() copies the
 * access into m_roles, which the toggle methods then alter. save() sends that copy through a
 * detached coroutine, which reports back to saveEnded(). The methods that change state finish by
 * calling rebuild(), which throws the widgets away and draws them again from the members, so no
 * state lives in the widgets themselves.
 */
#include "admin/access_assignments.h"

#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/capability_groups.h"
#include "admin/data/roles_queries.h"
#include "admin/data/users_queries.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// Arguments come by value because the coroutine outlives the call that started it, and references
// could dangle after the first suspension. The container is a bare pointer, so it must live until
// the send ends.
QCoro::Task<> sendAssignments(QPointer<AssignmentsEditor> editor,
                              platform::ProviderContainer *container, QString userId,
                              api::SetAssignmentsRequest request)
{
    // The exception is kept and handed on after the try block, so success and failure share one
    // call to saveEnded(), and an error thrown by saveEnded() itself is not taken for a failed
    // send.
    std::exception_ptr failure;
    try {
        co_await setUserAssignments(*container, userId, std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // The QPointer is null if the editor was destroyed during the send. The request still runs to
    // its end, but then nobody is told and m_saved does not run.
    if (editor)
        editor->saveEnded(failure);
}

} // namespace

// The body stays empty here: show() brings the data and does the first drawing. The watcher has
// nothing to follow until rebuild() makes its first watch() calls.
AssignmentsEditor::AssignmentsEditor(platform::ProviderContainer &container, QString userId,
                                     std::function<void()> saved, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_userId(std::move(userId))
    , m_saved(std::move(saved))
    , m_watcher(this, container, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("access-roles"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashCard(m_body, this, design::VeltoSpace::lg));
}

// This three-argument show() hides QWidget::show(), so a plain show() on an AssignmentsEditor
// needs the base class named.
void AssignmentsEditor::show(const api::UserAccess &access, const QList<api::Branch> &branches,
                             bool readOnly)
{
    m_access = access;
    m_branches = branches;
    m_readOnly = readOnly;
    // Data that arrives during an edit leaves m_editing and m_roles alone, so unsaved picks
    // survive a reload. Becoming read-only ends the edit.
    if (readOnly)
        m_editing = false;
    rebuild();
}

// Returns a pointer into m_roles, or null when the role is not chosen. Adding or erasing a role
// can invalidate it, so it must not be kept across a toggle.
RoleChoice *AssignmentsEditor::choice(const QString &roleId)
{
    for (RoleChoice &role : m_roles) {
        if (role.roleId == roleId)
            return &role;
    }
    return nullptr;
}

void AssignmentsEditor::edit()
{
    if (m_readOnly)
        return;
    // The copy is made afresh on entry, which is why cancel() can leave old picks in m_roles: the
    // next edit overwrites them.
    m_roles = workingCopyOf(m_access);
    m_editing = true;
    rebuild();
}

void AssignmentsEditor::cancel()
{
    m_editing = false;
    rebuild();
}

void AssignmentsEditor::toggleRole(const QString &roleId, bool held)
{
    // Ticking a role that is already chosen adds no duplicate and keeps its branches. A new one
    // starts with neither all branches nor any single one.
    if (held && !choice(roleId))
        m_roles.push_back({roleId, false, {}});
    // Unticking drops the branch picks too: a role held in b1 and b2, unticked and ticked again,
    // comes back with no branch.
    if (!held)
        std::erase_if(m_roles, [&roleId](const RoleChoice &role) { return role.roleId == roleId; });
    rebuild();
}

void AssignmentsEditor::toggleAll(const QString &roleId)
{
    // The branch list is left as it is, so a role with b1 picked that is switched to all branches
    // and back shows b1 picked again.
    if (RoleChoice *role = choice(roleId))
        role->all = !role->all;
    rebuild();
}

void AssignmentsEditor::toggleBranch(const QString &roleId, const QString &branchId)
{
    if (RoleChoice *role = choice(roleId)) {
        // With b1 and b2 picked, a tap on b1 leaves b2, and a second tap puts b1 back at the end.
        if (role->branches.contains(branchId))
            role->branches.removeAll(branchId);
        else
            role->branches.append(branchId);
    }
    rebuild();
}

void AssignmentsEditor::save()
{
    // One send at a time, and none outside an edit, when m_roles may be empty or left over from an
    // earlier one.
    if (m_saving || !m_editing)
        return;
    // Set before rebuild(), which reads it to put the save button in its loading state.
    m_saving = true;
    rebuild();
    platform::runDetached(sendAssignments(QPointer<AssignmentsEditor>(this), &m_container, m_userId,
                                          assignmentsRequest(m_roles)),
                          "send the assignments");
}

void AssignmentsEditor::saveEnded(const std::exception_ptr &failure)
{
    m_saving = false;
    // A refused save leaves m_editing and m_roles as they are, so the person can correct the picks
    // or try again.
    if (failure) {
        kit::DashToast::error(this, adminErrorText(failure, m_container.read(state::tProvider)));
        rebuild();
        return;
    }
    m_editing = false;
    rebuild();
    // Runs last, when the editor is already back in its reading view. m_access is not changed
    // here, so new roles appear once show() is called with them. The check matters because calling
    // an empty std::function throws.
    if (m_saved)
        m_saved();
}

void AssignmentsEditor::rebuild()
{
    // Watched rather than read, so a change of language draws the block again.
    const state::Translator t = m_watcher.watch(state::tProvider);
    QList<api::RoleView> roles;
    // The role list is needed for the checkboxes alone, so it is not watched here outside an edit.
    // Until it has a value there are no checkboxes, and its arrival triggers another rebuild.
    if (m_editing) {
        if (const auto *listed = m_watcher.watch(accessRolesProvider).value())
            roles = *listed;
    }
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    // The old widgets are deleted later, not at once: rebuild() often runs inside the click
    // handler of one of them.
    clearHostLayout(m_body);
    // The cast holds because the constructor gives m_body a QVBoxLayout. Another layout type there
    // must be changed here as well.
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    column->setSpacing(design::VeltoSpace::md);
    auto *header = new QWidget(m_body);
    auto *top = new QHBoxLayout(header);
    top->setContentsMargins(0, 0, 0, 0);
    // As high with the Edit button as without it: the block does not jump when it goes.
    header->setMinimumHeight(44);
    QLabel *heading = kit::plainTextLabel(t(QStringLiteral("access.roles")),
                                          design::DashType::bodyStrong(), colors.text, header);
    heading->setObjectName(QStringLiteral("access-roles-heading"));
    kit::dashHeading(heading);
    top->addWidget(heading, 1);
    if (!m_readOnly && !m_editing) {
        auto *edit = new kit::DashButton(t(QStringLiteral("common.edit")), header);
        edit->setObjectName(QStringLiteral("access-roles-edit"));
        edit->setButtonSize(kit::DashButtonSize::Compact);
        // The local button hides the method of the same name, hence this->. The cancel and save
        // buttons below do the same.
        edit->setAction([this] { this->edit(); });
        top->addWidget(edit);
    }
    column->addWidget(header);
    column->addWidget(new design::VeltoHairline(true, m_body));
    if (!m_editing) {
        if (m_access.assignments.isEmpty())
            column->addWidget(kit::plainTextLabel(t(QStringLiteral("access.noRolesHeld")),
                                                  design::DashType::body(), colors.textMuted,
                                                  m_body));
        for (const api::AssignmentView &assignment : m_access.assignments) {
            // Compares addresses to find the first entry, so lines stand between assignments and
            // not above the first.
            if (&assignment != &m_access.assignments.front())
                column->addWidget(new design::VeltoHairline(true, m_body));
            auto *line = new QWidget(m_body);
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(kit::plainTextLabel(bilingual(assignment.roleNameEn,
                                                         assignment.roleNameAr, t.language()),
                                               design::DashType::body(), colors.text, line),
                           1);
            QLabel *places = kit::plainTextLabel(assignmentPlaces(assignment, m_branches, t),
                                                 design::DashType::small(), colors.textMuted, line);
            places->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            row->addWidget(places);
            column->addWidget(line);
        }
        return;
    }
    for (const api::RoleView &role : roles) {
        // This role gets no checkbox, so it can be neither ticked nor unticked here.
        if (role.kind == QLatin1String("org_admin"))
            continue;
        // Points into m_roles and is used during this pass alone. The handlers below capture the
        // ids by value instead, since both this pointer and the local role list are gone when they
        // run.
        const RoleChoice *held = choice(role.id);
        auto *check = new kit::DashCheckbox(m_body);
        check->setObjectName(QStringLiteral("access-role-") + role.id);
        check->setLabel(roleName(role, t.language()));
        check->setValue(held != nullptr);
        check->setOnChanged([this, id = role.id](bool on) { toggleRole(id, on); });
        column->addWidget(check);
        if (!held)
            continue;
        auto *chips = new QWidget(m_body);
        auto *indent = new QHBoxLayout(chips);
        indent->setContentsMargins(design::VeltoSpace::xxxl, 0, 0, 0);
        // Many branches wrap onto further lines within the block; the wrap takes no margins.
        auto *runs = new QWidget(chips);
        auto *wrap = new kit::DashWrapLayout(runs);
        indent->addWidget(runs, 1);
        auto *all
            = new kit::DashChoiceChip(t(QStringLiteral("access.allBranches")), held->all, runs);
        all->setObjectName(QStringLiteral("access-role-all-") + role.id);
        all->setOnTap([this, id = role.id] { toggleAll(id); });
        wrap->addWidget(all);
        // Single branches are offered only while the role is not held in all of them.
        if (!held->all) {
            for (const api::Branch &branch : m_branches) {
                auto *chip = new kit::DashChoiceChip(branch.name,
                                                     held->branches.contains(branch.id), runs);
                chip->setOnTap(
                    [this, id = role.id, branch = branch.id] { toggleBranch(id, branch); });
                wrap->addWidget(chip);
            }
        }
        column->addWidget(chips);
    }
    auto *actions = new QWidget(m_body);
    auto *buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto *cancel = new kit::DashButton(t(QStringLiteral("common.cancel")), actions);
    cancel->setButtonSize(kit::DashButtonSize::Compact);
    cancel->setAction([this] { this->cancel(); });
    buttons->addWidget(cancel);
    auto *save = new kit::DashButton(t(QStringLiteral("common.save")), actions);
    save->setObjectName(QStringLiteral("access-roles-save"));
    save->setVariant(kit::DashButtonVariant::Primary);
    save->setButtonSize(kit::DashButtonSize::Compact);
    save->setLoading(m_saving);
    save->setAction([this] { this->save(); });
    buttons->addWidget(save);
    column->addWidget(actions);
}

} // namespace velto::admin
