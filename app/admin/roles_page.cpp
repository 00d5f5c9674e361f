/*
 * Shows the roles beside the chosen role's header and capability switches, and runs grant changes,
 * deletions and the role dialog. Watched data and navigation both lead to apply(), which reads the
 * rights, the roles and the address, then updates layout, list, detail and ask card in that order.
 * The address holds the choice, so choosing a role goes through the navigator. The parts remember
 * what they last showed and skip work when it is unchanged. A grant change locks its switch
 * through m_pending until the roles were read again.
 */
#include "admin/roles_page.h"

#include "admin/access_tabs.h"
#include "admin/admin_widgets.h"
#include "admin/ask_manager_card.h"
#include "admin/capability_list.h"
#include "admin/data/admin_errors.h"
#include "admin/data/admin_params.h"
#include "admin/data/capability_groups.h"
#include "admin/data/grant_limits.h"
#include "admin/data/roles_queries.h"
#include "admin/grant_control.h"
#include "admin/role_dialog.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "pages/confirm.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <iterator>

namespace velto::admin {

namespace {

// Compared with the width of the whole window, not of the page: at 1024 the list and the detail
// stand side by side, at 1023 they are stacked.
constexpr int kRolesWideWindow = 1024;
constexpr int kListWidth = 280;
constexpr int kSkeletonRows = 5;

// Runs detached from the page, which may be destroyed during a wait: the QPointer is tested again
// after each one. The container is a plain pointer and must outlive the work.
QCoro::Task<> runGrantChange(QPointer<RolesPage> page, platform::ProviderContainer *container,
                             QString roleId, api::SetGrantRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    // Copied before the request is moved away: both the failed and the finished path need the key
    // to unlock the switch.
    const QString capability = request.capability;
    try {
        co_await changeRoleGrant(*container, roleId, std::move(request));
    } catch (...) {
        // A refused change unlocks at once without a reload, as the roles on the page were not
        // altered when the change was sent.
        if (page) {
            kit::DashToast::error(page, adminErrorText(std::current_exception(), t));
            page->endPending(capability);
        }
        co_return;
    }
    if (!page)
        co_return;
    // The switch shows the service's answer: it stays locked until the reloaded roles arrive.
    try {
        (void)co_await platform::readFuture(*container, accessRolesProvider);
    } catch (...) {
        // The page shows the read's own state; the log says why.
        state::logFailure("the roles did not reload after a grant change",
                          std::current_exception());
    }
    // Reached whether the reload worked or not; otherwise a failed read would leave the switch
    // locked for as long as the page lives.
    if (page)
        page->endPending(capability);
}

QCoro::Task<> runRoleDelete(QPointer<RolesPage> page, platform::ProviderContainer *container,
                            std::shared_ptr<platform::widgets::PageNavigator> navigator,
                            QString roleId)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await removeRole(*container, roleId);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, adminErrorText(std::current_exception(), t));
        co_return;
    }
    if (page && navigator->location().queryValue(QStringLiteral("role")))
        navigator->go(
            withQueryParams(navigator->location(), {{QStringLiteral("role"), std::nullopt}})
                .toString());
}

QString membersText(const state::Translator &t, qint64 members)
{
    state::TranslateOptions options;
    options.count = double(members);
    options.args["count"] = members;
    return t(QStringLiteral("access.members"), options);
}

} // namespace

RolesPage::RolesPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("roles-page"));
    const state::Translator t = container.read(state::tProvider);

    m_new = new kit::DashButton(t(QStringLiteral("access.newRole")));
    m_new->setObjectName(QStringLiteral("roles-new"));
    m_new->setIcon(QStringLiteral("plus"));
    m_new->setVariant(kit::DashButtonVariant::Primary);
    m_new->setAction([this] { openRoleDialog(false); });
    m_new->setOnIntent([this] { state::DashPrefetcher(m_container).warm(accessRolesProvider); });
    // Hidden until apply() finds the right to manage roles, so the button does not flash up for a
    // reader without it.
    m_new->setVisible(false);

    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    m_restricted = new kit::DashEmptyState(t(QStringLiteral("common.restrictedTitle")),
                                           t(QStringLiteral("access.noAccess")),
                                           QStringLiteral("lock"), nullptr, false, body);
    m_restricted->setObjectName(QStringLiteral("roles-restricted"));
    m_restricted->setVisible(false);
    stack->addWidget(m_restricted);
    // Over the roles and who must ask a manager: kept from an earlier answer once read again in
    // vain.
    stack->addWidget(new pages::ReadMarkLine(
        container,
        [] {
            return std::vector<pages::ShownRead>{accessRolesProvider, rolesPolicyProvider};
        },
        body));
    m_content = new QWidget(body);
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(design::VeltoSpace::xl);
    m_listColumn = new QWidget(m_content);
    auto *listLayout = new QVBoxLayout(m_listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QWidget(m_listColumn);
    m_list->setObjectName(QStringLiteral("roles-list"));
    auto *rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(design::VeltoSpace::xs);
    listLayout->addWidget(m_list);
    listLayout->addStretch(1);
    m_detail = new QWidget(m_content);
    auto *detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(design::VeltoSpace::xl);
    m_header = new QWidget(m_detail);
    m_header->setObjectName(QStringLiteral("role-header"));
    // Given its parent, the layout installs itself on the widget. applyDetail() casts it back to
    // QVBoxLayout, so the type here and the cast there must change together; the same holds for
    // the layouts of m_list and m_detail.
    new QVBoxLayout(m_header);
    m_header->layout()->setContentsMargins(0, 0, 0, 0);
    detail->addWidget(m_header);
    m_ask = new AskManagerCard(container, m_detail);
    m_ask->setVisible(false);
    detail->addWidget(m_ask);
    detail->addStretch(1);
    m_split->addWidget(m_listColumn, 0);
    m_split->addWidget(m_detail, 1);
    stack->addWidget(m_content);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.rolesPermissions"));
    // Told only to those who may see the roles: the restricted page has its title alone.
    m_subtitle
        = kit::styledLabel(t(QStringLiteral("access.rolesSubtitle")), design::DashType::body(),
                           design::VeltoColors::of(this).textMuted, nullptr);
    m_subtitle->setObjectName(QStringLiteral("roles-subtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setMaximumWidth(design::VeltoSize::subtitleText);
    header.subtitleWidget = m_subtitle;
    header.tabs = new AccessSectionTabs(container, m_navigator);
    header.actions = {m_new};
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    m_navigator->onChangedHere(this, [this] { apply(); });
    // Comes last because apply() touches the widgets made above, such as the restricted state, the
    // split and the ask card.
    apply();
}

RolesPage::~RolesPage() = default;

std::optional<QString> RolesPage::chosenRoleId() const
{
    return m_chosen ? std::optional<QString>(m_chosen->id) : std::nullopt;
}

// Null when the capability has no control, which is also the case while the list is still being
// built.
GrantControl *RolesPage::grantControl(const QString &capability) const
{
    const auto found = m_controls.find(capability);
    return found == m_controls.end() ? nullptr : found->second;
}

void RolesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    // Asked on every update, a stale mark's included: no list of keys made for it.
    m_canManage = authz.can(QStringLiteral("staff.roles.manage"));
    // The right to manage includes the right to see, so a manager needs no separate read
    // permission.
    m_canSee = m_canManage || authz.can(QStringLiteral("staff.permissions.read"));
    // Until the rights have loaded nobody counts as restricted: the page shows its loading rows
    // rather than a refusal that might be taken back a moment later.
    const bool restricted = authz.loaded() && !m_canSee;
    m_restricted->setVisible(restricted);
    m_content->setVisible(!restricted);
    m_new->setVisible(!restricted && m_canManage);
    m_subtitle->setVisible(!restricted);
    if (restricted)
        return;
    platform::AsyncValue<QList<api::RoleView>> roles
        = platform::AsyncValue<QList<api::RoleView>>::loading();
    // Without the right to see, the roles are not watched here and the value stays at loading.
    if (m_canSee)
        roles = m_watcher.watch(accessRolesProvider);
    const std::optional<QString> asked = m_navigator->location().queryValue(QStringLiteral("role"));
    // A stale mark's reload keeps the roles shown until its answer: the same list (the very one,
    // shared), the same words, rights and chosen role change nothing on the page.
    Applied applied{t.language(), m_canManage, asked, roles.hasValue() ? 0 : -1};
    // The last field of the record is 0 with a value and -1 without one. Loading and failure thus
    // look alike in it, so the early return also demands a value: a first read that goes from
    // loading to failed still reaches the list.
    if (roles.hasValue() && m_applied == applied && roles.value()->isSharedWith(m_roles))
        return;
    m_applied = std::move(applied);
    // Set before the steps below, which read m_roles and m_chosen. The copy shares its data with
    // the watched list, and that sharing is what the test above looks for on the next update.
    m_roles = roles.value() ? *roles.value() : QList<api::RoleView>();
    m_chosen = selectedRole(m_roles, asked);
    applyLayout();
    applyList(roles, t);
    applyDetail(t);
    // Follows applyDetail(), which may have replaced or removed the capability list that decides
    // whether the card shows.
    applyAsk();
}

// Called at the end of apply() and again when the capability list reports that it is built. A role
// without such a list gets the card right away.
void RolesPage::applyAsk()
{
    // Under the capability cards once they stand: shown before, it moved down with each of them.
    m_ask->setVisible(m_canManage && m_chosen.has_value() && (!m_caps || m_caps->built()));
}

void RolesPage::applyList(const platform::AsyncValue<QList<api::RoleView>> &roles,
                          const state::Translator &t)
{
    // The state is 0 for a value, 1 for a first load, 2 for a failure being retried and 3 for a
    // failure at rest. Pressing retry moves 3 to 2, which differs from the last showing, so the
    // error is rebuilt with its loading mark. A value kept through a failed reload counts as 0 and
    // leaves the rows standing.
    ListShown shown{t.language(),
                    roles.hasValue()   ? 0
                    : roles.hasError() ? (roles.isLoading() ? 2 : 3)
                                       : 1,
                    m_roles, chosenRoleId().value_or(QString())};
    if (shown == m_listShown)
        return;
    m_listShown = std::move(shown);
    clearHostLayout(m_list);
    auto *rows = static_cast<QVBoxLayout *>(m_list->layout());
    // The error takes the list's place when there is nothing to show; with an earlier value at
    // hand the rows stay.
    if (!roles.hasValue() && roles.hasError()) {
        auto *error = new kit::DashErrorState(
            t(QStringLiteral("access.rolesLoadError")),
            [this] { m_container.invalidate(accessRolesProvider); }, roles.isLoading(), true,
            m_list, {}, t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("roles-error"));
        rows->addWidget(error);
        return;
    }
    if (!roles.hasValue()) {
        for (int i = 0; i < kSkeletonRows; ++i) {
            QWidget *skeleton = kit::dashSkeleton(std::nullopt, 44, 8, m_list);
            skeleton->setObjectName(QStringLiteral("roles-loading"));
            rows->addWidget(skeleton);
        }
        return;
    }
    if (m_roles.isEmpty()) {
        rows->addWidget(new kit::DashEmptyState(t(QStringLiteral("access.noRoles")), {},
                                                QStringLiteral("shield"), nullptr, true, m_list));
        return;
    }
    // The first roles of the answer; the rest are told in one line.
    const qsizetype shownRoles = kit::dashRowsShown(m_roles.size());
    for (const api::RoleView &role : m_roles.mid(0, shownRoles)) {
        auto *row = new kit::DashListRow(roleName(role, t.language()), kit::DashListRowVariant::Nav,
                                         m_list);
        row->setObjectName(QStringLiteral("role-") + role.id);
        row->setSubtitle(roleKindLabel(role.kind, t) + QStringLiteral(" · ")
                         + membersText(t, role.members));
        // The chosen id is part of ListShown, so a new choice rebuilds the rows and moves this
        // mark.
        row->setRowSelected(m_chosen && m_chosen->id == role.id);
        // The id is copied into the action because the loop's role is a reference into a temporary
        // list.
        row->setAction([this, id = role.id] { chooseRole(id); });
        rows->addWidget(row);
    }
    // With 50 rows shown of 53 roles, for example, the line tells of the remaining 3.
    if (shownRoles < m_roles.size())
        rows->addWidget(
            new kit::DashMoreRow(state::moreRowsText(m_container.read(state::formatProvider), t,
                                                     m_roles.size() - shownRoles),
                                 m_list));
}

// Header and capability list are compared separately: a new member count redraws the header while
// the switches below stay in place.
void RolesPage::applyDetail(const state::Translator &t)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    std::optional<HeaderShown> header;
    // Holds the values the header draws from. Anything new drawn there must join this record, or a
    // change to it would not reach the screen.
    if (m_chosen)
        header = HeaderShown{t.language(),       m_chosen->id,      m_chosen->nameEn,
                             m_chosen->nameAr,   m_chosen->kind,    m_chosen->editable,
                             m_chosen->isSystem, m_chosen->members, m_canManage};
    // With no chosen role the record is empty, so the old header is cleared once and nothing is
    // put in its place.
    if (header != m_headerShown) {
        m_headerShown = std::move(header);
        clearHostLayout(m_header);
        if (m_chosen) {
            const api::RoleView &role = *m_chosen;
            auto *column = static_cast<QVBoxLayout *>(m_header->layout());
            auto *top = new QWidget(m_header);
            auto *line = new QHBoxLayout(top);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(design::VeltoSpace::md);
            // One line cut with an ellipsis, as in the list: an 80-character name (the most a
            // name may hold) squeezed the buttons beside it and pushed the page sideways.
            const QString shownName = roleName(role, t.language());
            auto *name = new design::VeltoClippedText(shownName, top);
            name->setObjectName(QStringLiteral("role-name"));
            name->setTextStyle(design::DashType::bodyStrong());
            name->setTextDirection(shownName.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            line->addWidget(name);
            if (role.isSystem)
                line->addWidget(new kit::DashBadge(t(QStringLiteral("access.builtIn")),
                                                   design::DashTone::Neutral, top));
            line->addStretch(1);
            if (m_canManage) {
                m_rename = new kit::DashButton(t(QStringLiteral("access.rename")), top);
                m_rename->setObjectName(QStringLiteral("role-rename"));
                m_rename->setIcon(QStringLiteral("pencil"));
                m_rename->setAction([this] { openRoleDialog(true); });
                m_rename->setOnIntent(
                    [this] { state::DashPrefetcher(m_container).warm(accessRolesProvider); });
                // The buttons keep their words; only the name gives up room.
                m_rename->setSizePolicy(QSizePolicy::Fixed,
                                        m_rename->sizePolicy().verticalPolicy());
                line->addWidget(m_rename);
                if (!role.isSystem) {
                    m_delete = new kit::DashButton(t(QStringLiteral("common.delete")), top);
                    m_delete->setObjectName(QStringLiteral("role-delete"));
                    m_delete->setIcon(QStringLiteral("trash-2"));
                    m_delete->setAction([this] { deleteChosenRole(); });
                    // Mirrors the test in deleteChosenRole(): a role that still has members cannot
                    // be deleted. The count is part of HeaderShown, so the button follows it when
                    // it reaches zero.
                    m_delete->setPressEnabled(role.members == 0);
                    m_delete->setSizePolicy(QSizePolicy::Fixed,
                                            m_delete->sizePolicy().verticalPolicy());
                    line->addWidget(m_delete);
                }
            }
            column->addWidget(top);
            state::TranslateOptions kind;
            kind.args["kind"] = roleKindLabel(role.kind, t).toStdString();
            QLabel *behaves
                = kit::plainTextLabel(role.editable ? t(QStringLiteral("access.behavesLike"), kind)
                                                    : t(QStringLiteral("access.ownerHoldsAll")),
                                      design::DashType::small(), colors.textMuted, m_header);
            behaves->setObjectName(QStringLiteral("role-behaves"));
            column->addWidget(behaves);
        }
    }
    // The capability groups are built once per role and updated in place after.
    std::optional<CapsShown> caps;
    // A role that cannot be edited gets no capability list; its header says instead that it holds
    // everything.
    if (m_chosen && m_chosen->editable)
        caps = CapsShown{t.language(), m_chosen->id};
    if (caps != m_capsShown) {
        m_capsShown = caps;
        // The map holds plain pointers to controls inside the old list, so it is emptied before
        // that list goes. Resetting m_controlsShown makes applyControls() tell the new controls in
        // full instead of comparing with the former role.
        m_controls.clear();
        m_controlsShown.reset();
        if (m_caps) {
            // deleteLater() leaves the old list alive until the event loop runs again. Stopped
            // first, it cannot go on making controls and enter them in m_controls beside those of
            // the new role.
            m_caps->stopBuilding();
            m_caps->deleteLater();
        }
        m_caps = nullptr;
        if (caps) {
            const QString kind = m_chosen->kind;
            m_caps = new CapabilityGroupsList(
                [this, kind, t](const state::CapabilityMeta &meta, QWidget *parent) {
                    auto *control = new GrantControl(
                        meta, isCoreFor(meta, kind), t,
                        [this, &meta](bool granted, const std::optional<api::LimitsView> &limits) {
                            // The capability is captured by reference, so the object handed to
                            // this factory must outlive the control.
                            changeGrant(meta, granted, limits);
                        },
                        parent);
                    const QString key = QString::fromStdString(meta.key);
                    // Entered here so that grantControl() and applyControls() can find it by its
                    // key.
                    m_controls[key] = control;
                    // Made after the page last told its controls: it shows the grant as it is.
                    if (m_chosen)
                        control->apply(grantState(key, grantOf(*m_chosen, key) != nullptr));
                    return control;
                },
                false, t.language(), t(QStringLiteral("access.advanced")), m_detail);
            m_caps->setObjectName(QStringLiteral("caps-") + m_chosen->id);
            // The cards may be finished after apply() has returned, so the end of building has to
            // show the ask card itself.
            m_caps->setOnBuilt([this] { applyAsk(); });
            // Index 1 is the place between the header at 0 and the ask card, which moves down by
            // one.
            static_cast<QVBoxLayout *>(m_detail->layout())->insertWidget(1, m_caps);
        }
    }
    // Runs even when the list was kept: this is how reloaded grants and pending marks reach
    // switches that already stand.
    applyControls();
}

// Grants are left out because a row does not show them, so changing a switch does not rebuild the
// list.
bool RolesPage::ListShown::operator==(const ListShown &other) const
{
    // What a row shows of its role: compared field by field, no text built for it.
    const auto sameRow = [](const api::RoleView &a, const api::RoleView &b) {
        return a.id == b.id && a.nameEn == b.nameEn && a.nameAr == b.nameAr && a.kind == b.kind
               && a.members == b.members;
    };
    // Given both ends of both lists, std::equal also compares their lengths: an added or removed
    // role counts as a difference.
    return language == other.language && state == other.state && chosen == other.chosen
           && std::equal(roles.begin(), roles.end(), other.roles.begin(), other.roles.end(),
                         sameRow);
}

bool RolesPage::ControlsShown::operator==(const ControlsShown &other) const
{
    // Grants are compared in order. The same grants in another order count as different here, but
    // changedGrants() then finds nothing to tell, so no control is touched.
    return kind == other.kind && mayEdit == other.mayEdit && pending == other.pending
           && std::equal(grants.begin(), grants.end(), other.grants.begin(), other.grants.end(),
                         [](const api::GrantView &a, const api::GrantView &b) {
                             return a.capability == b.capability && sameLimits(a.limits, b.limits);
                         });
}

namespace {

// The capabilities whose grant, limits or pending mark differ between two showings of one role.
std::set<QString> changedGrants(const QList<api::GrantView> &before,
                                const std::set<QString> &pendingBefore,
                                const QList<api::GrantView> &after,
                                const std::set<QString> &pendingAfter)
{
    // Points into the list of the earlier showing, which must stay unchanged during the call.
    std::map<QString, const api::GrantView *> was;
    for (const api::GrantView &grant : before)
        was.emplace(grant.capability, &grant);
    std::set<QString> changed;
    // Say a role held A and B, and now holds B with other limits and C. B is marked for its limits
    // and C as new; A is still left in the map afterwards and is marked as taken away.
    for (const api::GrantView &grant : after) {
        const auto found = was.find(grant.capability);
        if (found == was.end() || !sameLimits(found->second->limits, grant.limits))
            changed.insert(grant.capability);
        // What was matched is removed, so that the map ends up with just the grants that are gone.
        if (found != was.end())
            was.erase(found);
    }
    for (const auto &[capability, grant] : was)
        changed.insert(capability);
    // Marks capabilities found in one pending set and not the other: going from none to {A} marks
    // A, while {A} to {A} marks nothing. The algorithm needs sorted input, which std::set gives.
    std::set_symmetric_difference(pendingBefore.begin(), pendingBefore.end(), pendingAfter.begin(),
                                  pendingAfter.end(), std::inserter(changed, changed.end()));
    return changed;
}

} // namespace

GrantState RolesPage::grantState(const QString &capability, bool held) const
{
    GrantState state;
    state.held = held;
    // Locked without the right to manage, for a role that cannot be edited, or while a change to
    // this same capability is under way. Other capabilities stay usable meanwhile.
    state.locked
        = !(m_canManage && m_chosen && m_chosen->editable) || m_pending.count(capability) > 0;
    // Limits come from the role's own grant; a capability held without one keeps the default
    // limits of the state.
    if (const api::GrantView *grant = m_chosen ? grantOf(*m_chosen, capability) : nullptr)
        state.limits = grant->limits;
    return state;
}

void RolesPage::applyControls()
{
    // Nothing to update: without a chosen role applyDetail() has already dropped the list and its
    // controls.
    if (!m_chosen)
        return;
    const bool mayEdit = m_canManage && m_chosen->editable;
    ControlsShown shown{m_chosen->grants, m_chosen->kind, mayEdit, m_pending};
    if (m_controlsShown == shown)
        return;
    // The same kind and right: only the controls of the grants that changed are told, a grant
    // being what holds a switch (a capability core to the kind shows its badge, never a switch).
    if (m_controlsShown && m_controlsShown->kind == shown.kind
        && m_controlsShown->mayEdit == shown.mayEdit) {
        // Worked out before the move below, because it reads both the earlier record and the new
        // one.
        const std::set<QString> changed = changedGrants(
            m_controlsShown->grants, m_controlsShown->pending, shown.grants, shown.pending);
        m_controlsShown = std::move(shown);
        // A capability whose control is not made yet is passed over; the factory in applyDetail()
        // gives it the current state when it is made.
        for (const QString &key : changed)
            if (GrantControl *control = grantControl(key))
                control->apply(grantState(key, grantOf(*m_chosen, key) != nullptr));
        return;
    }
    m_controlsShown = std::move(shown);
    // The full pass, for a first showing or a changed kind or right. What is held is worked out
    // from the grants and the kind together, since a kind brings capabilities of its own.
    const QSet<QString> held = roleHolds(grantKeys(*m_chosen), m_chosen->kind);
    for (const auto &[key, control] : m_controls)
        control->apply(grantState(key, held.contains(key)));
}

void RolesPage::applyLayout()
{
    const bool wide = window()->width() >= kRolesWideWindow;
    if (wide == m_wide
        && m_split->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    m_wide = wide;
    m_split->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // A fixed width sets both the minimum and the maximum, so stacking must undo both before the
    // list can take the full width.
    if (wide)
        m_listColumn->setFixedWidth(kListWidth);
    else
        m_listColumn->setMaximumWidth(QWIDGETSIZE_MAX), m_listColumn->setMinimumWidth(0);
}

void RolesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// Writes the choice to the address and leaves m_chosen to apply(). An empty id takes the parameter
// out of the address.
void RolesPage::chooseRole(const std::optional<QString> &roleId)
{
    m_navigator->go(
        withQueryParams(m_navigator->location(), {{QStringLiteral("role"), roleId}}).toString());
    if (!roleId || m_wide)
        return;
    // Narrow, the grants sit under the list: bring the chosen role's header into view.
    QPointer<RolesPage> self(this);
    // Waits for the event loop to come round, since the header's position should be measured after
    // the click has been dealt with. With the page as context, the timer does not fire once the
    // page is gone.
    QTimer::singleShot(0, this, [self] {
        QScrollArea *area = self ? self->m_scaffold->scrollArea() : nullptr;
        if (!area || !area->widget())
            return;
        QScrollBar *bar = area->verticalScrollBar();
        // The header's place within the scrolled widget is also the bar value that brings it to
        // the top. It is held to the bar's range: a header at 900 with a maximum of 700 scrolls to
        // 700.
        const int target = std::clamp(self->m_header->mapTo(area->widget(), QPoint(0, 0)).y(),
                                      bar->minimum(), bar->maximum());
        const auto duration = design::DashMotion::of(std::chrono::milliseconds(220));
        // With no duration there is nothing to animate, so the bar jumps to its target.
        if (duration.count() == 0) {
            bar->setValue(target);
            return;
        }
        // Owned by the bar and deleted when it stops, so the animation goes away in either case.
        auto *motion = new QPropertyAnimation(bar, "value", bar);
        motion->setDuration(int(duration.count()));
        motion->setEasingCurve(design::DashMotion::standardCurve());
        motion->setStartValue(bar->value());
        motion->setEndValue(target);
        motion->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void RolesPage::changeGrant(const state::CapabilityMeta &meta, bool granted,
                            const std::optional<api::LimitsView> &limits)
{
    const QString key = QString::fromStdString(meta.key);
    // Tests again what locks the switch. A second change to the same capability is dropped while
    // the first is under way, so two answers for one key cannot cross.
    if (!m_chosen || !m_canManage || !m_chosen->editable || m_pending.count(key))
        return;
    // Marked before the controls are told, so the switch is locked by the time the request starts.
    // The grants in m_chosen are left alone until the roles are read again.
    m_pending.insert(key);
    applyControls();
    api::SetGrantRequest request;
    request.capability = key;
    request.granted = granted;
    request.limits = limits;
    // The role's id is passed by value: choosing another role during the request does not redirect
    // it.
    platform::runDetached(
        runGrantChange(QPointer<RolesPage>(this), &m_container, m_chosen->id, std::move(request)),
        "change the grants");
}

void RolesPage::endPending(const QString &capability)
{
    // With the key gone, the pending sets differ by this one capability, so applyControls() tells
    // just its control.
    m_pending.erase(capability);
    applyControls();
}

void RolesPage::deleteChosenRole()
{
    if (!m_chosen || m_chosen->isSystem || m_chosen->members > 0)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // The id is taken when the question is asked, so the role deleted is the one it was asked
    // about even if the choice changes before the answer.
    pages::confirmThen(this, t(QStringLiteral("access.deleteRoleTitle")),
                       t(QStringLiteral("access.deleteRoleBody")),
                       t(QStringLiteral("common.delete")), t(QStringLiteral("common.cancel")), true,
                       [this, id = m_chosen->id] {
                           platform::runDetached(runRoleDelete(QPointer<RolesPage>(this),
                                                               &m_container, m_navigator, id),
                                                 "delete the role");
                       });
}

void RolesPage::openRoleDialog(bool rename)
{
    // Renaming needs a chosen role, while creating does not.
    if (!m_canManage || (rename && !m_chosen))
        return;
    QPointer<RolesPage> self(this);
    // The saved role becomes the chosen one: a new role is opened straight away, and a renamed one
    // stays chosen under the same id. The callback holds a QPointer because the page may be gone
    // by the time it runs.
    showRoleDialog(this, m_container, rename ? m_chosen : std::nullopt,
                   [self](const api::RoleView &role) {
                       if (self)
                           self->chooseRole(role.id);
                   });
}

} // namespace velto::admin
