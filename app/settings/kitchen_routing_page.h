// The page at "/settings/kitchen-routing": for the picked branch, the station each menu category
// goes to and, on the second tab, each item's own station over its category's. A row's changes
// are chained: a second choice waits for the first one's answer. Tab, search and page are
// remembered.
#pragma once

#include "settings/data/kitchen.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "api/client/menu_items.h"

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class ListExport;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::settings {

class KitchenRoutingPage : public QWidget
{
public:
    explicit KitchenRoutingPage(QWidget *parent = nullptr);
    ~KitchenRoutingPage() override;

    // What a category's select was set to, as a user's choice.
    void chooseCategory(const QString &categoryId, const QString &value);
    void chooseItem(const QString &itemId, const QString &value);
    // "categories" or "items"; the search and page stay.
    void setTab(const QString &tab);
    // A new search starts at the first page.
    void setSearch(const QString &search);
    void setPageIndex(int index);
    // The workbook of the categories and the station each goes to, as stored.
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    // The export's run: the categories' routes and every item's, read whole first.
    [[nodiscard]] QCoro::Task<> exportRouting();
    void update();
    // The frame (header, tabs, search) is rebuilt only when `frame` changes; otherwise only the
    // body under it is swapped, so the search box keeps its focus and caret while answers land.
    void show(QWidget *body, const QString &frame, const QString &shape = {},
              bool exporting = false);
    void syncSearchBox();
    void change(const std::function<void()> &edit);
    [[nodiscard]] QWidget *tabBar(bool wide);
    [[nodiscard]] QWidget *categoriesBody(const KitchenRouting &routing, QString &shape);
    [[nodiscard]] QWidget *itemsBody(const KitchenRouting &routing, QString &shape);
    [[nodiscard]] QWidget *stationSelect(const KitchenRouting &routing, const QString &noneLabel,
                                         const QString &label, const QString &value,
                                         std::function<void(QString)> chosen) const;

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_bodyHost;
    QPointer<QWidget> m_body;
    QString m_frame;
    QString m_shape;
    std::optional<QString> m_branchId;
    std::optional<api::StationRoutes> m_routes;
    QList<api::KitchenStation> m_stations;
    QList<api::Category> m_categories;
    pages::ListExport *m_export = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QString m_tab = QStringLiteral("categories");
    QString m_search;
    int m_pageIndex = 0;
    std::optional<api::PaginatedMenuItems> m_lastItems;
    std::unique_ptr<state::DashRememberedState> m_memory;
    std::unique_ptr<KitchenRouteChain> m_chain;
};

} // namespace velto::settings
