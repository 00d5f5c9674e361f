// The branches page at "/branches": the scope organisation's branches and warehouses counted and
// listed with search, ten a page, each with its printer and status; the editor opens from the
// address's "edit" ("new", "new-warehouse" or a branch id). The export is the whole list.
#pragma once

#include "admin/pick_org_page.h"
#include "api/client/branches.h"

#include "kit/buttons.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class AddressPanel;
template<typename Row, typename Key, typename Answer> class ListPage;
template<typename Row> struct ListColumn;
} // namespace velto::pages

namespace velto::state {
struct ExcelConfig;
class Translator;
} // namespace velto::state

namespace velto::state {
class Authz;
} // namespace velto::state

namespace velto::admin {

class BranchesPage : public QWidget
{
public:
    BranchesPage(platform::ProviderContainer &container,
                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 QWidget *parent = nullptr);
    ~BranchesPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] const api::Branch *shownRow(int row) const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    [[nodiscard]] kit::DashButton *newWarehouseButton() const { return m_newWarehouse; }
    [[nodiscard]] QWidget *statGrid() const { return m_frame.stats; }
    [[nodiscard]] kit::DashOverlayRoute *editor() const;
    [[nodiscard]] state::ExcelConfig workbook() const;

    void openEditor(const std::optional<QString> &value);
    void remove(const api::Branch &branch);
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    using List = pages::ListPage<api::Branch, QString, QList<api::Branch>>;

    [[nodiscard]] std::vector<pages::ListColumn<api::Branch>> columns(const state::Translator &t);
    [[nodiscard]] std::optional<api::Branch> listed(const QString &id) const;
    void warm();
    bool readRights(const state::Authz &authz);
    void bindRowActions();
    void apply();
    void applyStats();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::optional<QString> m_orgId;
    std::optional<QList<api::Branch>> m_branches;
    // What the person's capabilities allow here, read with the page's other state.
    bool m_canCreate = false;
    bool m_canEdit = false;
    bool m_canDelete = false;
    OrgListFrame m_frame;
    kit::DashButton *m_new = nullptr;
    kit::DashButton *m_newWarehouse = nullptr;
    pages::ListExport *m_export = nullptr;
};

} // namespace velto::admin
