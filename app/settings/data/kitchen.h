// A branch's kitchen set-up as the stations and routing pages read it: the four reads, what the
// writes make stale, the names shown, the routing model, and the route changes of one row,
// chained so the service ends as the last change left the select.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "api/client/kitchen.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::settings {

namespace kitchenKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> printer_brand{"printer_brand"};
inline constexpr state::FormKey<QString> printer_ip{"printer_ip"};
inline constexpr state::FormKey<QString> printer_port{"printer_port"};
inline constexpr state::FormKey<bool> is_default{"is_default"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace kitchenKeys

// Per branch id.
extern const platform::Family<platform::FutureProvider<QList<api::KitchenStation>>, QString>
    kitchenStationsProvider;
extern const platform::Family<platform::FutureProvider<api::RoutingModeResponse>, QString>
    kitchenRoutingModeProvider;
extern const platform::Family<platform::FutureProvider<api::StationRoutes>, QString>
    kitchenRoutesProvider;
// Per organisation id.
extern const platform::Family<platform::FutureProvider<QList<api::Category>>, QString>
    kitchenCategoriesProvider;
// One page of the organisation's menu items, 50 to a page: per kitchenCatalogKey.
extern const platform::Family<platform::FutureProvider<api::PaginatedMenuItems>, QString>
    kitchenCatalogProvider;
// The organisation, the page counted from 1 and the search (empty for none), in one key.
[[nodiscard]] QString kitchenCatalogKey(const QString &orgId, int page, const QString &search);

namespace stale {
[[nodiscard]] state::StalePaths kitchenStations();
// A route or the mode written: the routes, the mode and the branch plans that show it, never the
// stations.
[[nodiscard]] state::StalePaths kitchenRouting();
} // namespace stale

// The wire value with its first letter upper-cased; empty stays empty.
[[nodiscard]] QString printerBrandLabel(const QString &brand);
// The "ar" translation (an empty one included) for an Arabic locale, else the name.
[[nodiscard]] QString kitchenName(const QString &name, const boost::json::value &translations,
                                  const QString &localeCode);

// The modes the bar offers, in order; "auto" is a null mode.
[[nodiscard]] QList<QString> kitchenModes();

// Routes over the active stations only: a route to an inactive or missing station counts as
// none.
class KitchenRouting
{
public:
    KitchenRouting(const std::optional<api::StationRoutes> &routes,
                   const QList<api::KitchenStation> &stations);

    [[nodiscard]] const QList<api::KitchenStation> &stations() const { return m_stations; }
    [[nodiscard]] std::optional<QString> stationName(const std::optional<QString> &id) const;
    [[nodiscard]] std::optional<QString> categoryStation(const QString &categoryId) const;
    // "__none__" without a route, the station's id when it is active, none otherwise.
    [[nodiscard]] std::optional<QString> selectValue(const std::optional<QString> &id) const;
    // The stored item route's station id, active or not.
    [[nodiscard]] std::optional<QString> itemStation(const QString &itemId) const;
    // The active station's name of the item's category route; none without a category.
    [[nodiscard]] std::optional<QString> inherited(const std::optional<QString> &categoryId) const;
    // The active station's name of the item's own route.
    [[nodiscard]] std::optional<QString> override(const QString &itemId) const;

private:
    QList<api::KitchenStation> m_stations;
    QHash<QString, QString> m_categories;
    QHash<QString, QString> m_items;
};

inline constexpr const char *kNoStation = "__none__";

[[nodiscard]] QCoro::Task<> setKitchenRoutingMode(platform::ProviderContainer &container,
                                                  QString branchId, QString mode);
[[nodiscard]] QCoro::Task<> deleteKitchenStation(platform::ProviderContainer &container,
                                                 QString id);
// "__none__" deletes the category's route; a station id puts it.
[[nodiscard]] QCoro::Task<> writeCategoryRoute(platform::ProviderContainer &container,
                                               QString branchId, QString categoryId,
                                               QString stationId);
// "__none__" deletes the item's route, so it follows its category again; a station id puts it.
[[nodiscard]] QCoro::Task<> writeItemRoute(platform::ProviderContainer &container, QString branchId,
                                           QString itemId, QString stationId);

// The name, the printer (brand "none", "star", "epson" or any brand the station already has, its
// address and port) and the two switches. The three printer members are always sent, null
// without a brand, so choosing "none" removes the printer.
[[nodiscard]] state::FormSpec stationForm();
[[nodiscard]] QCoro::Task<api::KitchenStation> saveStation(std::shared_ptr<api::DashboardApi> api,
                                                           std::optional<QString> id,
                                                           QString branchId,
                                                           boost::json::object body);

// The route changes of the page's rows: a change while the same row's last one is on its way
// waits for its answer and is then sent only when it still differs from what was stored.
class KitchenRouteChain
{
public:
    struct Events
    {
        std::function<void(const std::exception_ptr &failure)> failed;
        std::function<void()> changed; // what a select shows moved
    };
    using Write = std::function<QCoro::Task<>(QString key, QString value)>;
    KitchenRouteChain(Write write, Events events);
    ~KitchenRouteChain();
    KitchenRouteChain(const KitchenRouteChain &) = delete;
    KitchenRouteChain &operator=(const KitchenRouteChain &) = delete;

    // The value the row's select shows: the last choice while one is pending, else the stored.
    [[nodiscard]] QString shown(const QString &key, const QString &stored) const;
    [[nodiscard]] bool pending(const QString &key) const;
    void choose(const QString &key, const QString &stored, const QString &value);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velto::settings
