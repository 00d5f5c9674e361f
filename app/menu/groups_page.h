// The organisation's shared choice groups in their order: reordered by dragging or with move
// buttons, opened in the group editor through the address's "edit" value ("new" or a group id),
// attached to items through the usage dialog, and deleted.
#pragma once

#include "menu/group_editor_args.h"

#include "api/client/menu_groups.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;

namespace velto::pages {
class AddressPanel;
enum class AddressRecord;
} // namespace velto::pages

namespace velto::design {
class VeltoClippedText;
} // namespace velto::design

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

class GroupBadge;
class GroupRow;
class ReorderList;

class GroupsPage : public QWidget
{
public:
    // Without an opener the "edit" value opens nothing.
    GroupsPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               GroupEditorOpener openEditor, QWidget *parent = nullptr);
    ~GroupsPage() override;

    // The groups on screen, in their shown order.
    [[nodiscard]] QList<api::GroupOut> shown() const { return m_shown; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] ReorderList *list() const { return m_list; }
    [[nodiscard]] GroupRow *row(const QString &groupId) const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }

    // Sets or (with none) removes the address's "edit" value, keeping its other values.
    void setEdit(const std::optional<QString> &value);
    void move(int from, int to);
    void deleteGroup(const api::GroupOut &group);
    void openUsage(const api::GroupOut &group);

private:
    void apply();
    void rebuild(bool hasOrg, bool canEdit);
    void commit(QList<api::GroupOut> order, const void *base);
    void syncEditor(const std::optional<QList<api::GroupOut>> &shared);
    void warmEditor(const std::optional<api::GroupOut> &group);
    [[nodiscard]] pages::AddressRecord editorRecord(const QString &value) const;
    kit::DashOverlayRoute *openEditorFor(const QString &value);
    [[nodiscard]] std::optional<int> loadedUsage(const QString &groupId) const;

    friend class GroupRow;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    GroupEditorOpener m_openEditor;
    platform::widgets::ProviderWatcher m_watcher;

    QString m_orgId;
    bool m_canEdit = false;
    std::optional<QString> m_shape;
    QList<api::GroupOut> m_shown;
    const void *m_answer = nullptr;
    std::optional<QList<api::GroupOut>> m_pendingOrder;
    const void *m_pendingBase = nullptr;
    bool m_busy = false;
    std::unique_ptr<pages::AddressPanel> m_edit;
    // The groups the editor may open, none while they load.
    std::optional<QList<api::GroupOut>> m_listed;
    // The loaded usage of each shown group: the ids of the items that use it.
    QMap<QString, QStringList> m_usage;

    QWidget *m_content = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_state = nullptr;
    std::optional<QString> m_stateKey;
    ReorderList *m_list = nullptr;
    kit::DashButton *m_new = nullptr;
};

// One group of the list: handle, name, badges, usage link and actions.
class GroupRow : public QWidget
{
public:
    GroupRow(GroupsPage *page, ReorderList *list, const api::GroupOut &group, bool canEdit);

    void update(const api::GroupOut &group, std::optional<int> usage);
    [[nodiscard]] const api::GroupOut &group() const { return m_group; }
    [[nodiscard]] kit::DashButton *usageLink() const { return m_usage; }
    [[nodiscard]] kit::DashIconButton *handle() const { return m_handle; }
    [[nodiscard]] kit::DashIconButton *upButton() const { return m_up; }
    [[nodiscard]] kit::DashIconButton *downButton() const { return m_down; }
    [[nodiscard]] kit::DashIconButton *editButton() const { return m_edit; }
    [[nodiscard]] kit::DashIconButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QWidget *nameArea() const { return m_name; }
    [[nodiscard]] QStringList badgeTexts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place(bool wide);

    QPointer<GroupsPage> m_page;
    api::GroupOut m_group;
    std::optional<int> m_usageCount;
    std::optional<bool> m_wide;
    kit::DashIconButton *m_handle = nullptr;
    QWidget *m_name = nullptr;
    design::VeltoClippedText *m_nameText = nullptr;
    design::VeltoClippedText *m_arText = nullptr;
    QWidget *m_badges = nullptr;
    GroupBadge *m_pick = nullptr;
    GroupBadge *m_effect = nullptr;
    GroupBadge *m_options = nullptr;
    GroupBadge *m_inactive = nullptr;
    kit::DashButton *m_usage = nullptr;
    QWidget *m_actions = nullptr;
    kit::DashIconButton *m_up = nullptr;
    kit::DashIconButton *m_down = nullptr;
    kit::DashIconButton *m_edit = nullptr;
    kit::DashIconButton *m_delete = nullptr;
    QHBoxLayout *m_first = nullptr;
    QWidget *m_second = nullptr;
};

} // namespace velto::menu
