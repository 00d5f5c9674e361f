// The employee directory at "/staff/employees": the organisation's employees filtered by status
// and department, searched and paged in the table, with the actions the user may take (ending an
// employment, signing a staff-app phone out) and the reads run again on a refresh or when the app
// comes back after half a minute.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/employees_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_set>

namespace velto::kit {
class DashButton;
class DashDataTable;
} // namespace velto::kit

namespace velto::pages {
class ListFilterBar;
class ListFilters;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::team {

class SulvaneRefreshButton;

struct EmployeesAccess
{
    bool loaded = false;
    bool canCreate = false;
    bool canEdit = false;
    bool canDelete = false;
    bool canPayEverywhere = false;
    bool operator==(const EmployeesAccess &) const = default;
};

class EmployeesPage : public QWidget
{
public:
    EmployeesPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~EmployeesPage() override;

    [[nodiscard]] EmployeesFilter filter() const;
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] SulvaneRefreshButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] kit::DashButton *departmentsButton() const { return m_departments; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    [[nodiscard]] kit::DashButton *importButton() const { return m_import; }
    [[nodiscard]] bool salaryShown() const { return m_salaryShown; }
    [[nodiscard]] const api::Employee *shownRow(int row) const;

    void setStatus(const std::optional<QString> &status);
    void setDepartment(const std::optional<QString> &departmentId);
    // Asks, then ends the employment.
    void endEmploymentOf(const api::Employee &employee);
    // Asks, then signs the staff-app phone out.
    void revokePhoneOf(const api::Employee &employee);
    // The app came back to the foreground.
    void resumed();

private:
    using List = pages::ListPage<api::Employee, EmployeesFilter, QList<api::Employee>>;

    void apply();
    void applyActions();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    EmployeesAccess m_access;
    std::optional<bool> m_actionsFor;
    std::optional<bool> m_emptyWithAdd;
    bool m_salaryShown = false;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    // The filters whose read reports a failed refresh.
    std::unordered_set<EmployeesFilter> m_refreshListened;
    QList<api::Branch> m_branches;
    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashButton *m_departments = nullptr;
    kit::DashButton *m_import = nullptr;
    kit::DashButton *m_add = nullptr;
};

} // namespace velto::team
