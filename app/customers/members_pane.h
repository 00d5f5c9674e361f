// The loyalty programme's members on the set-up page: the member customers with their balance
// for those who may see customers, else the programme's own member list; a search, fifty more at
// a time, and a row opening the customer sheet (the membership alone without customers).
#pragma once

#include "customers/data/people_queries.h"

#include "pages/list_page.h"

#include "kit/buttons.h"
#include "selling/data/loyalty.h"
#include "state/format/piastres.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
} // namespace velto::pages

namespace velto::customers {

// One listed member, from either source.
struct MemberRow
{
    QString id;
    QString name;
    QString phone;
    std::optional<qint64> balance;
    QString mode;
    std::optional<api::ApiDateTime> joined;
    // From a customer record: where it came from and what the customer bought.
    bool customer = false;
    std::optional<QString> source;
    qint64 orders = 0;
    state::Piastres spent;
    std::optional<api::ApiDateTime> lastVisit;
    // From the programme's member record: the way to the next reward.
    bool member = false;
    bool canRedeem = false;
    qint64 toNextReward = 0;

    [[nodiscard]] static MemberRow ofCustomer(const api::Customer &customer,
                                              const std::optional<QString> &mode);
    [[nodiscard]] static MemberRow ofMember(const api::MemberView &member);
};

enum class MembersSource { Customers, Members, None };

[[nodiscard]] MembersSource membersSourceOf(const selling::LoyaltyAccess &access);
// Starts reading the first page the pane for the branch shows, and the programme it reads the
// balances' unit from.
void warmMembers(platform::ProviderContainer &container, const std::optional<QString> &branchId);

class MembersPane : public QWidget
{
public:
    MembersPane(platform::ProviderContainer &container, std::optional<QString> branchId,
                QWidget *parent = nullptr);
    ~MembersPane() override;

    [[nodiscard]] MembersSource source() const { return m_source; }
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] const MemberRow *shownRow(int row) const;
    [[nodiscard]] int pages() const { return m_pages; }
    void setSearch(const QString &text);
    void loadMore();
    void open(const MemberRow &row);
    // Every matching member in one workbook, read again page by page.
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] const std::optional<QString> &openId() const { return m_openId; }
    // "Showing n of total" while the programme's list holds more than is shown.
    [[nodiscard]] QLabel *countLine() const { return m_count; }
    // Customers only: where the customers came from, none for all.
    void setSourceFilter(const std::optional<QString> &source);

private:
    // The export's run: every member of the source and search, read whole first.
    [[nodiscard]] QCoro::Task<> exportMembers();
    using CustomerList = pages::ListPage<MemberRow, CustomersListKey, QList<api::Customer>>;
    using MemberList = pages::ListPage<MemberRow, LoyaltyMembersKey, api::MembersPage>;

    void apply();
    [[nodiscard]] QString search() const;
    [[nodiscard]] CustomersListKey
    customersKey(const QString &q, const std::optional<QString> &source, int pages) const;
    [[nodiscard]] static std::optional<QString> sourceOf(const pages::ListFilters &filters);
    [[nodiscard]] LoyaltyMembersKey membersKey(const QString &q, int pages) const;

    platform::ProviderContainer &m_container;
    std::optional<QString> m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
    MembersSource m_source = MembersSource::None;
    std::unique_ptr<CustomerList> m_customers;
    std::unique_ptr<MemberList> m_members;
    std::optional<QString> m_mode;
    int m_pages = 1;
    std::optional<QString> m_lastSearch;
    std::optional<QString> m_openId;
    QPointer<QWidget> m_restricted;
    QLabel *m_count = nullptr;
    QString m_emptyShown;
    QPointer<kit::DashOverlayRoute> m_sheetRoute;
    pages::ListExport *m_export = nullptr;
    bool m_closing = false; // the pane is going: an ending sheet calls nothing back
};

} // namespace velto::customers
