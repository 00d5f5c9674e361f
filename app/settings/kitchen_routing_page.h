// The page at "/settings/kitchen-routing": for the picked branch, the station each menu category
// goes to. A row's changes are chained: a second choice waits for the first one's answer.
#pragma once

#include "settings/data/kitchen.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::settings {

class KitchenRoutingPage : public QWidget
{
public:
    explicit KitchenRoutingPage(QWidget *parent = nullptr);
    ~KitchenRoutingPage() override;

    // What a category's select was set to, as a user's choice.
    void chooseCategory(const QString &categoryId, const QString &value);
    // The workbook of the categories and the station each goes to, as stored.
    void exportRouting();

private:
    void update();
    void show(QWidget *body, const QString &shape, bool exporting = false);

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QString m_shape;
    std::optional<QString> m_branchId;
    std::optional<api::StationRoutes> m_routes;
    QList<api::KitchenStation> m_stations;
    QList<api::Category> m_categories;
    bool m_exporting = false;
    std::unique_ptr<KitchenRouteChain> m_chain;
};

} // namespace velto::settings
