// The customers page: the organisation's customers with a search, a source filter and a
// members-only switch, fifty more rows at a time, the loyalty balance when the programme runs,
// and the whole filtered list out to a workbook.
#pragma once

#include "customers/data/people_queries.h"
#include "selling/order_opener.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashExportButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class ListFilterBar;
class ListFilters;
template<typename Row> struct ListColumn;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::customers {

class CustomersPage : public QWidget
{
public:
    CustomersPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~CustomersPage() override;

    // The list's query now.
    [[nodiscard]] CustomersListKey key() const;
    [[nodiscard]] int pages() const { return m_pages; }
    [[nodiscard]] bool balanceShown() const { return m_mode.has_value() && m_balanceOn; }
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] QWidget *restricted() const { return m_restricted; }
    [[nodiscard]] const PersonRow *shownRow(int row) const;

    void setSearch(const QString &text);
    void setSource(const std::optional<QString> &source);
    void setOnlyMembers(bool on);
    void loadMore();
    // Opens the customer's sheet unless one is open already.
    void open(QString id);
    void add();
    [[nodiscard]] const std::optional<QString> &openId() const { return m_openId; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }

private:
    // The export's run: every customer of the list's query, read whole first.
    [[nodiscard]] QCoro::Task<> exportAll();
    using List = pages::ListPage<PersonRow, CustomersListKey, QList<api::Customer>>;

    [[nodiscard]] std::vector<pages::ListColumn<PersonRow>>
    identityColumns(const state::Translator &t);
    [[nodiscard]] std::vector<pages::ListColumn<PersonRow>>
    figureColumns(const state::Translator &t);
    void apply();
    [[nodiscard]] CustomersListKey keyFor(const pages::ListFilters &filters, int pages) const;
    void warmSheet(const PersonRow &row);
    void showWalletColumn(bool shown);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::shared_ptr<std::vector<pages::ListColumn<PersonRow>>> m_columns;
    int m_pages = 1;
    std::optional<QString> m_filtersSignature;
    std::optional<bool> m_filteredEmpty;
    std::optional<QString> m_mode;
    bool m_balanceOn = false;
    bool m_walletColumn = false;
    PeopleAccess m_access;
    QWidget *m_content = nullptr;
    QWidget *m_restricted = nullptr;
    pages::ListExport *m_export = nullptr;
    kit::DashButton *m_add = nullptr;
    std::optional<QString> m_openId;
    QPointer<kit::DashOverlayRoute> m_sheetRoute;
    bool m_closing = false; // the page is going: an ending sheet calls nothing back
    // One order sheet at a time from every sheet this page opens.
    selling::OrderOpen m_openOrder;
};

} // namespace velto::customers
