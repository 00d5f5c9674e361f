// The users page at "/access/users": the organisation's accounts counted by role and listed with
// search, ten a page, each with the actions the signed-in person may take; the three editors of a
// person (the user dialog, the branch access dialog, the access sheet) open from the address's
// "edit", "branches" and "access". The export is every user of the list, whatever the search.
#pragma once

#include "admin/pick_org_page.h"
#include "admin/row_action.h"
#include "api/client/users.h"

#include "kit/buttons.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velto::kit {
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class ListExport;
class AddressPanel;
template<typename Row, typename Key, typename Answer> class ListPage;
template<typename Row> struct ListColumn;
} // namespace velto::pages

namespace velto::state {
struct ExcelConfig;
class Translator;
} // namespace velto::state

namespace velto::admin {

class UsersPage : public QWidget
{
public:
    UsersPage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~UsersPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] const api::UserPublic *shownRow(int row) const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    [[nodiscard]] QWidget *statGrid() const { return m_frame.stats; }
    // Whether an editor the address names waits for the page's first frame.
    [[nodiscard]] bool editorsHeld() const;
    // The open editor of a parameter ("edit", "branches", "access"), or null.
    [[nodiscard]] kit::DashOverlayRoute *editor(const QString &parameter) const;
    // The workbook the export writes.
    [[nodiscard]] state::ExcelConfig workbook() const;

    void openEditor(const QString &parameter, const std::optional<QString> &userId);
    void remove(const api::UserPublic &user);
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    using List = pages::ListPage<api::UserPublic, QString, QList<api::UserPublic>>;

    // Opens or closes the editors the address names.
    void syncEditors();

    // The list's columns: what a user is, then the row's actions.
    [[nodiscard]] std::vector<pages::ListColumn<api::UserPublic>>
    infoColumns(const state::Translator &t);
    // The row's actions, in their order, each only when the person may take it.
    [[nodiscard]] std::vector<AdminRowAction> rowActions(const api::UserPublic &user);
    void makeEmployee(const QString &userId);
    // The actions cell is as wide as the most actions a listed user has.
    void applyActionsWidth();
    void apply();
    void applyStats();
    [[nodiscard]] std::optional<api::UserPublic> listed(const QString &id) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::unique_ptr<pages::AddressPanel> m_branches;
    std::unique_ptr<pages::AddressPanel> m_access;
    pages::FirstFrame *m_firstFrame = nullptr;
    std::optional<QString> m_orgId;
    std::optional<QList<api::UserPublic>> m_users;
    bool m_canReadAccess = false;
    bool m_canEdit = false;
    bool m_canDelete = false;
    bool m_canEditAccess = false;
    QString m_selfId; // the signed-in user's own row
    // Accounts that can become employees: the linkable users, when the team area offers it.
    std::set<QString> m_linkable;
    double m_actionsWidth = 0;
    OrgListFrame m_frame;
    kit::DashButton *m_new = nullptr;
    pages::ListExport *m_export = nullptr;
};

} // namespace velto::admin
