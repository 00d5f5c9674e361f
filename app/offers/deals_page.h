// The deals page: the organisation's deals by their order, ten a page, each with its rule, pool,
// sale windows and status in words, and the deal dialog opened by the address's "edit"
// parameter (an id or "new"); the page's buttons only change the parameter.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/deal_dialog.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class AddressPanel;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::offers {

class DealsPage : public QWidget
{
public:
    DealsPage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~DealsPage() override;

    void openEdit(const std::optional<QString> &id);
    void remove(const api::DealRule &deal);

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] DealDialog *dialog() const { return m_dialog.data(); }
    [[nodiscard]] int pageCount() const { return m_pageCount; }
    [[nodiscard]] int shownRows() const;

private:
    using List = pages::ListPage<api::DealRule, QString, QList<api::DealRule>>;

    void apply();
    void syncDialog(const std::optional<QList<api::DealRule>> &deals);
    kit::DashOverlayRoute *openDialog(const QString &value);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_orgId;
    bool m_canEdit = false;
    int m_pageCount = 1;
    std::unique_ptr<pages::AddressPanel> m_edit;
    // The listed deals, none while they load.
    std::optional<QList<api::DealRule>> m_listed;
    QPointer<DealDialog> m_dialog;
    QWidget *m_create = nullptr;
};

} // namespace velto::offers
