// The discounts page: the organisation's discounts with four counters, a search, ten rows a
// page, a status switch per row, deletion, the workbook, and the discount dialog opened by the
// address's "edit" parameter (an id or "new"); the page's buttons only change the parameter.
#pragma once

#include "api/client/discounts.h"
#include "offers/discount_dialog.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include "state/exports/excel.h"
#include <QPointer>
#include <QSet>

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashDataTable;
class DashExportButton;
class DashLedgerStrip;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class ListFilterBar;
class AddressPanel;
template<typename Row, typename Key, typename Answer> class ListPage;
template<typename Row> struct ListColumn;
} // namespace velto::pages

namespace velto::offers {

class DiscountsPage : public QWidget
{
public:
    DiscountsPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~DiscountsPage() override;

    void setSearch(const QString &text);
    // Sets or removes the address's "edit" parameter.
    void openEdit(const std::optional<QString> &id);
    void toggle(const api::Discount &discount);
    void remove(const api::Discount &discount);

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] kit::DashLedgerStrip *counters() const { return m_counters; }
    [[nodiscard]] DiscountDialog *dialog() const;
    [[nodiscard]] int pageCount() const { return m_pageCount; }
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] bool pending(const QString &id) const { return m_pending.contains(id); }

private:
    // Every discount of the organisation, whatever the search and the page.
    [[nodiscard]] state::ExcelConfig workbook() const;
    using List = pages::ListPage<api::Discount, QString, QList<api::Discount>>;

    void apply();
    void buildFrame();
    [[nodiscard]] pages::ListColumn<api::Discount> actionsColumn();
    void syncDialog(const std::optional<QList<api::Discount>> &discounts);
    kit::DashOverlayRoute *openDialog(const QString &value);
    [[nodiscard]] QList<api::Discount> filtered() const;
    void rebuildCounters(const QList<api::Discount> *discounts, bool loading);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_orgId;
    int m_pageCount = 1;
    QSet<QString> m_pending;
    std::unique_ptr<pages::AddressPanel> m_edit;
    // The listed discounts, none while they load.
    std::optional<QList<api::Discount>> m_listed;
    QPointer<DiscountDialog> m_dialog;
    QString m_countersSignature;
    QWidget *m_content = nullptr;
    QWidget *m_noOrg = nullptr;
    QVBoxLayout *m_countersHost = nullptr;
    kit::DashLedgerStrip *m_counters = nullptr;
    pages::ListExport *m_export = nullptr;
    QWidget *m_create = nullptr;
    bool m_canCreate = false;
    bool m_canEdit = false;
    bool m_canDelete = false;
};

} // namespace velto::offers
