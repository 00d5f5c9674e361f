/*
 * Shows an organisation's users as a table with row actions, an export and counts by role, and
 * opens three editors over it. apply() is the centre: it watches rights, session, organisation and
 * users, stores them in members, then refreshes the table, the export, the cards and the editors
 * from those members. An editor opens by way of the address: openEditor() sets a parameter on a
 * panel, and the panel looks the user up in m_users before it shows a dialog. The row actions are
 * built from the members as they stand, so those must be set before the table is refreshed.
 */
#include "admin/users_page.h"

#include "admin/delete_action.h"

#include "admin/access_tabs.h"
#include "admin/admin_widgets.h"
#include "admin/branch_access_dialog.h"
#include "admin/data/admin_errors.h"
#include "admin/data/users_queries.h"
#include "admin/org_list_parts.h"
#include "admin/person_access_sheet.h"
#include "admin/pick_org_page.h"
#include "admin/row_action.h"
#include "admin/user_dialog.h"

#include "kit/equal_row.h"
#include "pages/address_panel.h"
#include "pages/confirm.h"
#include "pages/first_frame.h"
#include "pages/list_export.h"
#include "pages/list_page.h"
#include "selling/phone_rule.h"

#include "kit/display.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "shell/add_employee_opener.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/modules/linkable_users.h"
#include "state/modules/state.h"
#include "state/providers/export_cover.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// The user's initials, then the name over the email.
kit::DashCellPieces nameCell(const api::UserPublic &user)
{
    using Piece = kit::DashCellPiece;
    kit::DashCellPieces cell;
    cell.stacked = true;
    cell.pieces = {Piece::line(user.name, Piece::Look::Strong),
                   Piece::line(orgListTextOrDash(user.email), Piece::Look::Muted)};
    cell.lead = Piece::initials(state::initials(user.name), 32);
    cell.leadGap = design::VeltoSpace::lg;
    return cell;
}

} // namespace

// Labels are worded once with the translator passed in, while the role and status cells get a
// function that reads the current one when it is called. The order of the pushes is the order of
// the columns.
std::vector<pages::ListColumn<api::UserPublic>> UsersPage::infoColumns(const state::Translator &t)
{
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<pages::ListColumn<api::UserPublic>> columns;
    pages::ListColumn<api::UserPublic> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("common.name"));
    name.text = [](const api::UserPublic &user) { return user.name; };
    name.flex = 3;
    name.minWidth = 170;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.pieces = nameCell;
    name.exportType = state::ExcelColumnType::Text;
    name.exportWidth = 28;
    columns.push_back(name);

    pages::ListColumn<api::UserPublic> email;
    email.key = QStringLiteral("email");
    email.label = t(QStringLiteral("auth.email"));
    email.text = [](const api::UserPublic &user) { return orgListTextOrDash(user.email); };
    // The name cell already shows the email under the name, so this column stays out of the table
    // and keeps its width and type for the export.
    email.inTable = false;
    email.exportType = state::ExcelColumnType::Text;
    email.exportWidth = 30;
    columns.push_back(email);

    columns.push_back(orgListPhoneColumn<api::UserPublic>(
        t(QStringLiteral("users.phone")), [](const api::UserPublic &user) { return user.phone; },
        selling::phoneRuleOf(m_container)));

    pages::ListColumn<api::UserPublic> role;
    role.key = QStringLiteral("role");
    role.label = t(QStringLiteral("users.role"));
    // The text carries the role's code and its label, as in "teller" followed by the translated
    // word, while the badge below and the exported value show the label alone.
    role.text = [tr](const api::UserPublic &user) {
        return user.role.value() + QLatin1Char(' ') + roleLabel(user.role.value(), tr());
    };
    role.flex = 2;
    role.minWidth = 110;
    role.pieces = [tr](const api::UserPublic &user) {
        return kit::DashCellPieces{false,
                                   {kit::DashCellPiece::badge(roleLabel(user.role.value(), tr()),
                                                              design::DashTone::Neutral, false)}};
    };
    role.exportType = state::ExcelColumnType::Text;
    role.exportWidth = 18;
    role.exportValue = [tr](const api::UserPublic &user) {
        return state::ExportValue(roleLabel(user.role.value(), tr()));
    };
    columns.push_back(role);

    columns.push_back(orgListStatusColumn<api::UserPublic>(
        t(QStringLiteral("common.status")), tr,
        [](const api::UserPublic &user) { return user.isActive; }, 100));

    return columns;
}

// Builds the actions from the rights and ids that apply() stored last. It runs both to count the
// actions for the column's width and to bind a row's cell, so the two agree as long as the members
// do not change in between.
std::vector<AdminRowAction> UsersPage::rowActions(const api::UserPublic &user)
{
    const state::Translator words = m_container.read(state::tProvider);
    std::vector<AdminRowAction> actions;
    // The returned reference points into the vector and holds only until the next push, which may
    // move the elements. That is why onIntent and destructive are set in the same statement as the
    // call. The name ends in the user's id, so "user-edit" for user 42 becomes "user-edit-42" and
    // differs from row to row.
    const auto add = [&](const char *icon, const char *label, const char *name,
                         std::function<void()> onTap) -> AdminRowAction & {
        AdminRowAction action;
        action.icon = QString::fromLatin1(icon);
        action.label = words(QString::fromLatin1(label));
        action.name = QString::fromLatin1(name) + QLatin1Char('-') + user.id;
        action.onTap = std::move(onTap);
        actions.push_back(std::move(action));
        return actions.back();
    };
    // An empty organisation id counts as none, so the branches are not warmed with an empty key.
    const std::optional<QString> org
        = user.orgId && !user.orgId->isEmpty() ? user.orgId : std::nullopt;
    if (m_canReadAccess)
        add("shield", "users.permissions", "user-access",
            [this, id = user.id] { openEditor(QStringLiteral("access"), id); })
            .onIntent
            = [this, id = user.id, org] {
                  // Warms what the access sheet will need as soon as the person shows intent. The
                  // id and organisation are captured by value, since the user reference does not
                  // outlive this call for certain.
                  state::DashPrefetcher prefetcher(m_container);
                  prefetcher.warm(userAccessProvider(UserAccessKey{std::nullopt, id}));
                  prefetcher.warm(accessRolesProvider);
                  if (org)
                      prefetcher.warm(adminBranchesProvider(*org));
              };
    // Every branch change asks for the right to change permissions, one's own branches too.
    if (assignableRole(user.role.value()) && m_canEditAccess)
        add("git-branch", "users.assignBranches", "user-branches",
            [this, id = user.id] { openEditor(QStringLiteral("branches"), id); })
            .onIntent
            = [this, id = user.id, org] {
                  state::DashPrefetcher prefetcher(m_container);
                  prefetcher.warm(userBranchesProvider(id));
                  if (org)
                      prefetcher.warm(adminBranchesProvider(*org));
              };
    // Under `users.*`, not `sulvane.*`: an area reads only its own and the core file's keys.
    if (m_linkable.count(user.id))
        add("briefcase-business", "users.makeEmployee", "user-make-employee",
            [this, id = user.id] { makeEmployee(id); })
            .onIntent
            = [this] {
                  const auto opener = m_container.read(shell::addEmployeeOpenerProvider);
                  if (opener && opener->warm)
                      opener->warm(m_container);
              };
    if (m_canEdit)
        add("pencil", "common.edit", "user-edit",
            [this, id = user.id] { openEditor(QStringLiteral("edit"), id); });
    // Nobody may delete their own account.
    if (m_canDelete && user.id != m_selfId)
        add("trash-2", "common.delete", "user-delete", [this, user] { remove(user); }).destructive
            = true;
    return actions;
}

// The opener is read again at the tap, as it may have changed since the action was built; without
// one, or without its show function, the tap does nothing.
void UsersPage::makeEmployee(const QString &userId)
{
    const auto opener = m_container.read(shell::addEmployeeOpenerProvider);
    if (opener && opener->show)
        opener->show(this, userId,
                     m_container.read(state::tProvider)(QStringLiteral("users.makeEmployee")), {});
}

// The actions column is as wide as the fullest row needs. With rows of 5, 3 and 4 actions the
// width is the one for 5, and with no users loaded it is the one for 0.
void UsersPage::applyActionsWidth()
{
    int most = 0;
    for (const api::UserPublic &user : m_users.value_or(QList<api::UserPublic>()))
        most = std::max(most, int(rowActions(user).size()));
    const double width = adminActionsWidth(most);
    // The cell is set again only when the width changes. Changed rights with the same width need
    // no new cell, because the binder below calls rowActions() at each bind and reads the members
    // afresh.
    if (width == m_actionsWidth)
        return;
    m_actionsWidth = width;
    m_list->table()->setActionsCell(
        adminActionsCell,
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            // The table passes a row number, and a row the list does not have gives null and
            // leaves the cell as it is.
            if (const api::UserPublic *user = m_list->row(row))
                bindAdminActions(cell, rowActions(*user));
        },
        width);
}

UsersPage::UsersPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("users-page"));
    const state::Translator t = container.read(state::tProvider);

    std::vector<pages::ListColumn<api::UserPublic>> columns = infoColumns(t);

    // The organisation is passed as a function, so the list sees the m_orgId of the moment and not
    // the one from construction, which apply() has not set yet.
    List::Spec spec = orgListSpec<api::UserPublic>(
        QStringLiteral("users"), &usersListProvider, [this] { return m_orgId; },
        t(QStringLiteral("users.empty")), QStringLiteral("users"));
    spec.memoryKey = QStringLiteral("access.users");
    spec.columns = std::move(columns);
    spec.onRowTap
        = [this](const api::UserPublic &user) { openEditor(QStringLiteral("edit"), user.id); };
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));

    m_export = new pages::ListExport(
        this, {QStringLiteral("users-export"),
               pages::workbookExport(this, &m_container, [this] { return workbook(); }),
               {}});
    m_new = orgListNewButton(
        t, QStringLiteral("users"),
        [this] { openEditor(QStringLiteral("edit"), QStringLiteral("new")); },
        // A platform user's create dialog offers the organisations: they load on the way there.
        [this] {
            // The session is read when the intent comes, so a change of session after construction
            // is taken into account.
            const state::SessionValue session = m_container.read(state::currentSessionProvider);
            if (session && session->isPlatform())
                state::DashPrefetcher(m_container).warm(orgsListProvider);
        });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("users.title"));
    header.subtitle = t(QStringLiteral("users.subtitle"));
    header.tabs = new AccessSectionTabs(container, m_navigator);
    header.actions = {m_export->button(), m_new};
    PickOrgPageSpec pick;
    pick.title = t(QStringLiteral("users.title"));
    pick.heading = t(QStringLiteral("users.pickOrg"));
    pick.icon = QStringLiteral("users");
    // A widget sits under one parent at a time, so the page for picking an organisation gets tabs
    // of its own and does not share the header's.
    pick.tabs = new AccessSectionTabs(container, m_navigator);
    m_frame = layOutOrgList(this, m_list->table(), QStringLiteral("users"), std::move(header),
                            std::move(pick));

    // Builds the panel for one address parameter, where open turns a user, or none, into a route.
    // With edit=new the record is present at once and open gets no user, which means a new
    // account. With branches=new the value is looked up like an id, since creating belongs to edit
    // alone.
    const auto panel = [this](const char *parameter, auto open) {
        pages::AddressPanelSpec spec;
        spec.parameter = QString::fromLatin1(parameter);
        const bool mayCreate = spec.parameter == QLatin1String("edit");
        // A parameter naming no loaded user opens nothing and stays until the list has it.
        spec.record = [this, mayCreate](const QString &value) {
            // Until the first frame has passed even a known user reports as loading, which keeps
            // the editor shut; syncEditors() asks again afterwards.
            if (editorsHeld())
                return pages::AddressRecord::Loading;
            if (mayCreate && value == QLatin1String("new"))
                return pages::AddressRecord::Present;
            // Without a loaded list nobody can tell whether the id exists, so the answer is to
            // wait.
            if (!m_users)
                return pages::AddressRecord::Loading;
            return listed(value) ? pages::AddressRecord::Present : pages::AddressRecord::Loading;
        };
        spec.open = [this, open](const QString &value) -> kit::DashOverlayRoute * {
            return open(value == QLatin1String("new") ? std::nullopt : listed(value));
        };
        return std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(spec));
    };
    m_edit = panel("edit", [this](const std::optional<api::UserPublic> &user) {
        return showUserDialog(this, m_container, user);
    });
    m_branches = panel("branches", [this](const std::optional<api::UserPublic> &user) {
        // This editor needs an existing user, so none gives a null route and nothing is shown.
        return user ? showBranchAccessDialog(this, m_container, *user) : nullptr;
    });
    m_access = panel("access", [this](const std::optional<api::UserPublic> &user) {
        return user ? showPersonAccessSheet(this, m_container, *user) : nullptr;
    });
    // An editor the address names opens after the page's first frame: made in the same run, the
    // page and a sheet of the whole capability catalogue held the window past a frame.
    // Only the editors are read again then: the list's rows stay as they are.
    m_firstFrame = new pages::FirstFrame(this, [this] { syncEditors(); });
    // The address names the editors alone: opening one left the list's rows rebound in the run
    // that built its sheet.
    m_navigator->onChangedHere(this, [this] { syncEditors(); });
    // The start and the first apply() come last because apply() uses the frame, the export, the
    // list and all three panels, which have to exist by then.
    m_list->start();
    apply();
}

void UsersPage::syncEditors()
{
    m_edit->sync();
    m_branches->sync();
    m_access->sync();
}

// The pointer is tested as well, so a panel that asks before the first-frame object is made is not
// held back.
bool UsersPage::editorsHeld() const
{
    return m_firstFrame && !m_firstFrame->passed();
}

UsersPage::~UsersPage() = default;

kit::DashDataTable *UsersPage::table() const
{
    return m_list->table();
}

int UsersPage::shownRows() const
{
    return int(m_list->rows().size());
}

const api::UserPublic *UsersPage::shownRow(int row) const
{
    return m_list->row(row);
}

// Any name other than edit and branches gives the access panel's route, the same fallback
// openEditor() uses.
kit::DashOverlayRoute *UsersPage::editor(const QString &parameter) const
{
    if (parameter == QLatin1String("edit"))
        return m_edit->route();
    if (parameter == QLatin1String("branches"))
        return m_branches->route();
    return m_access->route();
}

// Returns a copy, so an editor opened with it does not depend on m_users, which apply() replaces.
std::optional<api::UserPublic> UsersPage::listed(const QString &id) const
{
    return orgListRow(m_users, id);
}

void UsersPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    // The rights are watched and not just read, so that a change runs apply() again and the row
    // actions follow it.
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canReadAccess = authz.can(QStringLiteral("staff.permissions.read"));
    m_canEdit = authz.can(QStringLiteral("staff.users.edit"));
    m_canDelete = authz.can(QStringLiteral("staff.users.delete"));
    m_canEditAccess = authz.can(QStringLiteral("staff.permissions.edit"));
    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    m_selfId = session ? session->user.id : QString();
    // Set before the rows are watched below, as both that call and the list's own organisation
    // function depend on it.
    m_orgId = m_watcher.watch(state::orgIdProvider);
    // Needs an opener, the module in the organisation and the right to create staff. The checks
    // stop at the first that fails, so the modules are not watched while there is no opener; when
    // one arrives, apply() runs again and goes on to them.
    const bool canMakeEmployee
        = m_watcher.watch(shell::addEmployeeOpenerProvider).has_value()
          && m_watcher.watch(state::orgModulesProvider).has(QStringLiteral("sulvane"))
          && authz.can(QStringLiteral("hr.staff.create"));
    // Cleared first, so that losing the right or the module takes the action off the rows. The set
    // also stays empty until the linkable users have loaded.
    m_linkable.clear();
    if (canMakeEmployee) {
        if (const auto *linkable = m_watcher.watch(state::staffLinkableUsersProvider).value()) {
            for (const api::LinkableUser &user : *linkable)
                m_linkable.insert(user.userId);
        }
    }
    m_frame.showOrg(m_orgId.has_value());
    m_users = watchOrgListRows(m_watcher, usersListProvider, m_orgId);
    // Comes after the flags, m_linkable and m_users are set, because it counts the actions those
    // produce; the list is refreshed next and its rows take up the new cell.
    applyActionsWidth();
    m_list->apply();
    // Both a list not loaded yet and a loaded list without users leave nothing to export.
    m_export->setAvailable(m_users && !m_users->isEmpty());
    applyStats();
    // Last, so the panels look at the new m_users: an address that named a user before the list
    // was loaded can open its editor now.
    syncEditors();
}

// Counts over all users in m_users. With 10 users, of whom 1 is an org_admin, 2 are branch_manager
// and 6 are teller, the cards show 10, 1, 2 and 6; the remaining one has another role and appears
// in the total alone. Before the list is loaded the counts are 0, and the loading flag goes along
// with them.
void UsersPage::applyStats()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<api::UserPublic> users = m_users.value_or(QList<api::UserPublic>());
    const bool loading = m_list->awaiting();
    const std::pair<const char *, int> cards[] = {
        {"users.totalUsers", int(users.size())},
        {"users.orgAdmins", roleCount(users, QStringLiteral("org_admin"))},
        {"users.branchManagers", roleCount(users, QStringLiteral("branch_manager"))},
        {"users.tellers", roleCount(users, QStringLiteral("teller"))},
    };
    m_frame.showStats(t, loading, cards);
}

// Sets the parameter on the panel and opens no dialog itself, so a tap and a typed address take
// the same way to an editor.
void UsersPage::openEditor(const QString &parameter, const std::optional<QString> &userId)
{
    if (parameter == QLatin1String("edit"))
        m_edit->set(userId);
    else if (parameter == QLatin1String("branches"))
        m_branches->set(userId);
    else
        m_access->set(userId);
}

// The deletion captures the container's pointer and a copy of the id, so it needs neither this
// page nor the row once it has been confirmed.
void UsersPage::remove(const api::UserPublic &user)
{
    confirmAdminDelete(
        this, m_container, user.name,
        {QStringLiteral("users.deleteTitle"), QStringLiteral("users.deleteDescription"),
         QStringLiteral("users.deletedToast")},
        [container = &m_container, id = user.id] { return deleteUser(*container, id); });
}

// Built when the export asks for it, so the words and users are those of that moment. The rows
// come from m_users and not from the list's shown rows, while the columns are the list's export
// columns.
state::ExcelConfig UsersPage::workbook() const
{
    const state::Translator t = m_container.read(state::tProvider);
    state::ExcelConfig workbook
        = pages::listWorkbook(t(QStringLiteral("users.title")), QStringLiteral("Velto-Users"),
                              m_list->exportColumns(), m_users.value_or(QList<api::UserPublic>()));
    // The organisation's own people and branches.
    workbook.cover = state::organisationCover(m_container);
    return workbook;
}

} // namespace velto::admin
