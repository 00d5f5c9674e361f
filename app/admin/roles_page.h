// The roles and permissions page at "/access/roles": the organisation's roles beside (or, under
// 1024 pixels, above) the chosen role's grants, grouped by capability, each with its switch and
// limits, and the ask-manager card. The chosen role is the address's "role". Grant changes of
// several capabilities may overlap; each stays locked until its own write and the reload after
// it have ended.
#pragma once

#include "api/client/authz.h"
#include "state/authz/capability_catalogue.h"
#include "state/i18n/strings.h"

#include "kit/buttons.h"
#include "platform/async_value.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace velto::kit {
class DashPageScaffold;
} // namespace velto::kit

namespace velto::admin {

class AskManagerCard;
class CapabilityGroupsList;
class GrantControl;
struct GrantState;

class RolesPage : public QWidget
{
public:
    RolesPage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~RolesPage() override;

    [[nodiscard]] std::optional<QString> chosenRoleId() const;
    [[nodiscard]] GrantControl *grantControl(const QString &capability) const;
    [[nodiscard]] CapabilityGroupsList *capabilities() const { return m_caps; }
    [[nodiscard]] AskManagerCard *askManagerCard() const { return m_ask; }
    [[nodiscard]] kit::DashButton *newRoleButton() const { return m_new; }
    [[nodiscard]] kit::DashButton *renameButton() const { return m_rename; }
    [[nodiscard]] kit::DashButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QWidget *roleHeader() const { return m_header; }
    [[nodiscard]] QWidget *rolesList() const { return m_list; }
    [[nodiscard]] bool isPending(const QString &capability) const
    {
        return m_pending.count(capability) > 0;
    }
    [[nodiscard]] bool sideBySide() const { return m_wide; }

    void chooseRole(const std::optional<QString> &roleId);
    void changeGrant(const state::CapabilityMeta &meta, bool granted,
                     const std::optional<api::LimitsView> &limits);
    // Asks, then deletes the chosen role.
    void deleteChosenRole();
    void openRoleDialog(bool rename);
    // A grant change has ended, its reload included.
    void endPending(const QString &capability);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    // Both are given the words the update watched.
    void applyList(const platform::AsyncValue<QList<api::RoleView>> &roles,
                   const state::Translator &t);
    void applyDetail(const state::Translator &t);
    void applyControls();
    void applyAsk();
    // What the control of a capability shows for the chosen role.
    [[nodiscard]] GrantState grantState(const QString &capability, bool held) const;
    void applyLayout();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QList<api::RoleView> m_roles;
    std::optional<api::RoleView> m_chosen;
    bool m_canSee = false;
    bool m_canManage = false;
    bool m_wide = true;
    // Every grant change in flight, not only the latest: one mark cleared by whichever change
    // ended first unlocked a row whose own change still ran.
    std::set<QString> m_pending;
    // What the last whole update was made of besides the roles themselves.
    struct Applied
    {
        QString language;
        bool canManage = false;
        std::optional<QString> role;
        int state = -2; // 0 with the roles' value, -1 without
        [[nodiscard]] bool operator==(const Applied &) const = default;
    };
    Applied m_applied;
    // What the list last showed: a reload that leaves it so rebuilds no row.
    struct ListShown
    {
        QString language;
        int state = -1; // the roles' value, loading, an error being retried, an error
        QList<api::RoleView> roles;
        QString chosen;
        [[nodiscard]] bool operator==(const ListShown &other) const;
    };
    ListShown m_listShown;
    // What the chosen role's header last showed, compared field by field on each reload.
    struct HeaderShown
    {
        QString language;
        QString id;
        QString nameEn;
        QString nameAr;
        QString kind;
        bool editable = false;
        bool isSystem = false;
        qint64 members = 0;
        bool canManage = false;
        [[nodiscard]] bool operator==(const HeaderShown &) const = default;
    };
    std::optional<HeaderShown> m_headerShown;
    // The words and role the capability groups were built for; no role, none.
    struct CapsShown
    {
        QString language;
        QString roleId;
        [[nodiscard]] bool operator==(const CapsShown &) const = default;
    };
    std::optional<CapsShown> m_capsShown;
    std::map<QString, GrantControl *> m_controls;
    // What the controls last showed: the chosen role's grants, whether they may be changed and
    // those being changed. A reload that leaves them so (the turn a stale mark reads again, and
    // the answer that says the same) walks no control.
    struct ControlsShown
    {
        QList<api::GrantView> grants;
        QString kind;
        bool mayEdit = false;
        std::set<QString> pending;
        [[nodiscard]] bool operator==(const ControlsShown &other) const;
    };
    std::optional<ControlsShown> m_controlsShown;
    kit::DashPageScaffold *m_scaffold = nullptr;
    QWidget *m_restricted = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_content = nullptr;
    QBoxLayout *m_split = nullptr;
    QWidget *m_listColumn = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_detail = nullptr;
    QWidget *m_header = nullptr;
    CapabilityGroupsList *m_caps = nullptr;
    AskManagerCard *m_ask = nullptr;
    kit::DashButton *m_new = nullptr;
    QPointer<kit::DashButton> m_rename;
    QPointer<kit::DashButton> m_delete;
};

} // namespace velto::admin
