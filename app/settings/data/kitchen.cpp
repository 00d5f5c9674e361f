/*
 * Holds a branch's kitchen set-up: the reads behind the stations and routing pages, the model that
 * resolves routes to stations, the writes, and the station form. The reads are provider families
 * keyed by a string, and the container-based writes mark the matching paths stale once the service
 * has answered. KitchenRouting is built from the routes and stations read and turns stored ids
 * into names and select values. KitchenRouteChain sits in front of a route write: it keeps the
 * latest choice of each row and sends one request at a time per row until the service holds that
 * choice.
 */
#include "settings/data/kitchen.h"

#include "state/data/core_providers.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "platform/future.h"
#include "platform/provider_container.h"

namespace velto::settings {

namespace {

QCoro::Task<QList<api::KitchenStation>> loadKitchenStations(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/kitchen/stations"));
    return api->kitchen().listStations(branchId);
}

QCoro::Task<api::RoutingModeResponse> loadKitchenMode(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/kitchen/routing-mode"));
    return api->kitchen().getRoutingMode(branchId);
}

QCoro::Task<api::StationRoutes> loadKitchenRoutes(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/kitchen/routes"));
    return api->kitchen().listRoutes(branchId);
}

QCoro::Task<QList<api::Category>> loadKitchenCategories(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/categories"));
    return api->menu().listCategories(orgId);
}

// Takes apart what kitchenCatalogKey put together: "o1\n2\nlatte" gives organisation "o1", page 2
// and search "latte". The two must change together.
QCoro::Task<api::PaginatedMenuItems> loadKitchenCatalog(platform::Ref ref, QString key)
{
    const QString org = key.section(QLatin1Char('\n'), 0, 0);
    const qint64 page = key.section(QLatin1Char('\n'), 1, 1).toLongLong();
    // No end is given, so everything after the second line break belongs to the search, further
    // line breaks included.
    const QString search = key.section(QLatin1Char('\n'), 2);
    const auto api = state::serviceRead(ref, QStringLiteral("/costing/catalog"));
    return api->menu().listMenuCatalog(
        org, 50, std::nullopt, search.isEmpty() ? std::nullopt : std::optional<QString>(search),
        std::nullopt, page);
}

} // namespace

// A provider family takes a single key, so the three parts are joined by line breaks. The search
// goes last because it is typed text and may hold anything; an organisation id must not contain a
// line break.
QString kitchenCatalogKey(const QString &orgId, int page, const QString &search)
{
    return orgId + QLatin1Char('\n') + QString::number(page) + QLatin1Char('\n') + search;
}

const platform::Family<platform::FutureProvider<api::PaginatedMenuItems>, QString>
    kitchenCatalogProvider{"kitchenCatalogProvider", loadKitchenCatalog, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::KitchenStation>>, QString>
    kitchenStationsProvider{"kitchenStationsProvider", loadKitchenStations, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::RoutingModeResponse>, QString>
    kitchenRoutingModeProvider{"kitchenRoutingModeProvider", loadKitchenMode,
                               platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::StationRoutes>, QString> kitchenRoutesProvider{
    "kitchenRoutesProvider", loadKitchenRoutes, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Category>>, QString>
    kitchenCategoriesProvider{"kitchenCategoriesProvider", loadKitchenCategories,
                              platform::kAutoDispose};

state::StalePaths stale::kitchenStations()
{
    return {QStringLiteral("/kitchen/stations")};
}

state::StalePaths stale::kitchenRouting()
{
    // The branch plan comes with the routing mode in force; its own save marks every kitchen
    // read, so it cannot follow the mode's path without reading itself again after each save.
    return {QStringLiteral("/kitchen/routes"), QStringLiteral("/kitchen/routing-mode"),
            QStringLiteral("/branch-plan")};
}

QString printerBrandLabel(const QString &brand)
{
    return brand.isEmpty() ? brand : brand.left(1).toUpper() + brand.mid(1);
}

QString kitchenName(const QString &name, const boost::json::value &translations,
                    const QString &localeCode)
{
    // The prefix also takes in regional codes such as "ar-EG". Translations that are no object, or
    // an "ar" member that is no string, fall through to the plain name.
    if (localeCode.startsWith(QLatin1String("ar")) && translations.is_object())
        if (const boost::json::value *ar = translations.get_object().if_contains("ar");
            ar && ar->is_string())
            return QString::fromUtf8(ar->get_string().data(), qsizetype(ar->get_string().size()));
    return name;
}

QList<QString> kitchenModes()
{
    return {QStringLiteral("auto"), QStringLiteral("kds"), QStringLiteral("till"),
            QStringLiteral("both"), QStringLiteral("off")};
}

// Routes may be absent, which leaves both maps empty, so each lookup answers as if no route were
// stored. Route ids are kept as they come, even when they point to a station left out here;
// stationName sorts those out later.
KitchenRouting::KitchenRouting(const std::optional<api::StationRoutes> &routes,
                               const QList<api::KitchenStation> &stations)
{
    for (const api::KitchenStation &station : stations)
        if (station.isActive)
            m_stations.append(station);
    // insert replaces an earlier entry, so if a category came twice the later route would count.
    if (routes)
        for (const api::CategoryRoute &route : routes->categories)
            m_categories.insert(route.categoryId, route.stationId);
    if (routes)
        for (const api::ItemRoute &route : routes->items)
            m_items.insert(route.menuItemId, route.stationId);
}

std::optional<QString> KitchenRouting::itemStation(const QString &itemId) const
{
    const auto at = m_items.constFind(itemId);
    return at == m_items.constEnd() ? std::nullopt : std::optional<QString>(*at);
}

// Two steps: the category's stored station id, then its name among the active stations. A category
// routed to an inactive station therefore gives none, just like one without a route.
std::optional<QString> KitchenRouting::inherited(const std::optional<QString> &categoryId) const
{
    if (!categoryId)
        return std::nullopt;
    return stationName(categoryStation(*categoryId));
}

std::optional<QString> KitchenRouting::override(const QString &itemId) const
{
    return stationName(itemStation(itemId));
}

std::optional<QString> KitchenRouting::stationName(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    for (const api::KitchenStation &station : m_stations)
        if (station.id == *id)
            return station.name;
    // The id is stored but belongs to no active station.
    return std::nullopt;
}

std::optional<QString> KitchenRouting::categoryStation(const QString &categoryId) const
{
    const auto at = m_categories.constFind(categoryId);
    return at == m_categories.constEnd() ? std::nullopt : std::optional<QString>(*at);
}

// Three outcomes: no id gives "__none__", the id of an active station gives itself, and an id that
// stationName cannot resolve gives nullopt. The last keeps a route to an inactive station distinct
// from no route at all.
std::optional<QString> KitchenRouting::selectValue(const std::optional<QString> &id) const
{
    if (!id)
        return QString::fromLatin1(kNoStation);
    return stationName(id) ? id : std::nullopt;
}

QCoro::Task<> setKitchenRoutingMode(platform::ProviderContainer &container, QString branchId,
                                    QString mode)
{
    const state::StaleMarker marked(container, stale::kitchenRouting());
    api::SetRoutingModeRequest request;
    request.branchId = branchId;
    // "auto" is no wire value: the mode is left unset and named among the explicit nulls instead.
    // The other modes go as the word itself.
    if (mode == QLatin1String("auto"))
        request.explicitNulls.append(QStringLiteral("mode"));
    else
        request.mode = mode;
    const auto api = container.read(state::apiProvider);
    (void)co_await api->kitchen().setRoutingMode(std::move(request));
    marked();
}

QCoro::Task<> deleteKitchenStation(platform::ProviderContainer &container, QString id)
{
    const state::StaleMarker marked(container, stale::kitchenStations());
    const auto api = container.read(state::apiProvider);
    co_await api->kitchen().deleteStation(id);
    marked();
}

QCoro::Task<> writeCategoryRoute(platform::ProviderContainer &container, QString branchId,
                                 QString categoryId, QString stationId)
{
    const state::StaleMarker marked(container, stale::kitchenRouting());
    const auto api = container.read(state::apiProvider);
    // The select's "__none__" is never sent as a station id; it turns into a delete. Both branches
    // end at the same marker.
    if (stationId == QLatin1String(kNoStation)) {
        co_await api->kitchen().deleteCategoryRoute(branchId, categoryId);
    } else {
        api::CategoryRouteInput input{branchId, categoryId, stationId};
        co_await api->kitchen().putCategoryRoute(std::move(input));
    }
    marked();
}

QCoro::Task<> writeItemRoute(platform::ProviderContainer &container, QString branchId,
                             QString itemId, QString stationId)
{
    const state::StaleMarker marked(container, stale::kitchenRouting());
    const auto api = container.read(state::apiProvider);
    if (stationId == QLatin1String(kNoStation)) {
        co_await api->kitchen().deleteItemRoute(branchId, itemId);
    } else {
        api::ItemRouteInput input{branchId, itemId, stationId};
        co_await api->kitchen().putItemRoute(std::move(input));
    }
    marked();
}

state::FormSpec stationForm()
{
    namespace json = boost::json;
    state::FormSpec spec;
    spec.fields = {
        state::textField(kitchenKeys::name, QStringLiteral("settings.kitchen.stationName"))
            .required()
            .placeholder(QStringLiteral("settings.kitchen.stationNamePlaceholder")),
        state::selectField(kitchenKeys::printer_brand,
                           QStringLiteral("settings.kitchen.printerBrand"),
                           {state::fieldOption(QStringLiteral("none"),
                                               QStringLiteral("settings.kitchen.noPrinter")),
                            state::fieldOption(QStringLiteral("star"),
                                               QStringLiteral("settings.kitchen.brandStar")),
                            state::fieldOption(QStringLiteral("epson"),
                                               QStringLiteral("settings.kitchen.brandEpson"))})
            .startingAt(QStringLiteral("none"))
            .readWith([](const json::object &record) -> QVariant {
                // A missing or null brand reads as "none", so the select has an option to show for
                // a station without a printer; finishBody turns it back into null.
                const json::value *brand = record.if_contains("printer_brand");
                return brand && brand->is_string() ? QString::fromUtf8(
                           brand->get_string().data(), qsizetype(brand->get_string().size()))
                                                   : QStringLiteral("none");
            })
            .notSent(),
        state::textField(kitchenKeys::printer_ip, QStringLiteral("settings.kitchen.printerIp"))
            .placeholderAsIs(QStringLiteral("192.168.1.50"))
            .leftToRight()
            .mono()
            .notSent(),
        state::numberField(kitchenKeys::printer_port,
                           QStringLiteral("settings.kitchen.printerPort"))
            // Refused outside the ports a printer can listen on: sent, it saved a printer that
            // never prints.
            .range(1, 65535)
            .startingAt(QStringLiteral("9100"))
            .leftToRight()
            .mono()
            .notSent(),
        state::switchField(kitchenKeys::is_default,
                           QStringLiteral("settings.kitchen.defaultStation"))
            .hint(QStringLiteral("settings.kitchen.defaultStationHint"))
            // The default switched off would leave the branch with none: another station is
            // made the default instead, which passes the role on.
            .check(
                [](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
                    // Off alone is allowed: the refusal needs the switch to be dirty as well, so a
                    // station that is not the default can be saved with the switch left off.
                    if (!value.toBool() && draft.dirty(kitchenKeys::is_default))
                        return QStringLiteral("settings.kitchen.defaultStationNeeded");
                    return std::nullopt;
                })
            .inCard(),
        state::switchField(kitchenKeys::is_active, QStringLiteral("common.active"))
            .startingAt(true)
            .inCard(),
    };
    spec.sideBySide = {{{QStringLiteral("printer_ip"), QStringLiteral("printer_port")}, 300}};
    // The printer's brand, address and port stand together in a box of their own.
    state::FieldCard printer;
    printer.name = QStringLiteral("station-printer");
    printer.keys = {kitchenKeys::printer_brand.name(), kitchenKeys::printer_ip.name(),
                    kitchenKeys::printer_port.name()};
    printer.titleKey = QStringLiteral("settings.kitchen.printerConfig");
    printer.icon = QStringLiteral("printer");
    spec.cards = {std::move(printer)};
    // The printer goes whole: without a brand its address and port are cleared too, whatever
    // the hidden fields still hold.
    spec.finishBody = [](json::object &body, const state::FormDraft &draft) {
        // The printer fields are marked as not sent, so their three members enter the body only
        // through this function.
        const QString brand = draft.value(kitchenKeys::printer_brand);
        const bool none = brand.isEmpty() || brand == QLatin1String("none");
        // Spaces typed around the address go: kept, the address reaches no printer.
        const QString ip = draft.value(kitchenKeys::printer_ip).trimmed();
        const state::TypedValue<std::int64_t> port
            = state::readWhole(draft.value(kitchenKeys::printer_port));
        body["printer_brand"] = none ? json::value(nullptr) : json::value(brand.toStdString());
        body["printer_ip"]
            = none || ip.isEmpty() ? json::value(nullptr) : json::value(ip.toStdString());
        // Text that does not read as a whole number, an empty field included, gives null; the
        // value is taken only after ok() has passed.
        body["printer_port"] = none || !port.ok() ? json::value(nullptr) : json::value(*port.value);
    };
    return spec;
}

QCoro::Task<api::KitchenStation> saveStation(std::shared_ptr<api::DashboardApi> api,
                                             std::optional<QString> id, QString branchId,
                                             boost::json::object body)
{
    // The order is never written from here; erasing a member that is absent does nothing.
    body.erase("sort_order");
    api::KitchenStation saved;
    if (id) {
        saved = co_await api->kitchen().updateStation(
            *id, state::requestOf<api::UpdateStationRequest>(body));
    } else {
        // The branch is added only for a new station; an update is addressed by the station's id.
        body["branch_id"] = branchId.toStdString();
        saved = co_await api->kitchen().createStation(
            state::requestOf<api::CreateStationRequest>(body));
    }
    co_return saved;
}

// Shared between the chain object and its running coroutines, so a request still under way has
// valid state to come back to after the object is gone. An entry exists exactly while its row has
// a coroutine at work, which is what pending() reports.
struct KitchenRouteChain::State
{
    struct Entry
    {
        // The latest choice; it may move on while a request for an earlier one is under way.
        QString wanted;
        QString sent; // what the service holds once the last answer came
    };
    Write write;
    Events events;
    QHash<QString, Entry> entries;
    // Cleared by the destructor and checked before each event a coroutine raises.
    bool alive = true;
};

namespace {

// Sends one row's choices until the service holds the last. Stored "A", "B" chosen, then "C" while
// "B" is under way: "B" is answered, sent becomes "B", "C" differs and is sent, then both match
// and the loop ends. Had the choice gone "B", "C", "B" during that first request, nothing more
// would be sent.
QCoro::Task<> runRouteChain(std::shared_ptr<KitchenRouteChain::State> state, QString key)
{
    while (true) {
        // Looked up afresh on each pass: during the await other rows may be added or removed,
        // which can invalidate an iterator into the hash.
        const auto at = state->entries.constFind(key);
        if (at == state->entries.constEnd())
            co_return;
        if (at->wanted == at->sent)
            break;
        // Copied before the await, since wanted can change meanwhile; sent must record what this
        // request carried, not the newest choice.
        const QString target = at->wanted;
        std::exception_ptr failure;
        try {
            co_await state->write(key, target);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The select goes back to the stored route; later choices are dropped with it.
            state->entries.remove(key);
            // The entry is already removed at this point, so a callback that asks shown() gets the
            // stored value. The failure is reported before the change.
            if (state->alive) {
                if (state->events.failed)
                    state->events.failed(failure);
                if (state->events.changed)
                    state->events.changed();
            }
            co_return;
        }
        state->entries[key].sent = target;
    }
    // Removed before the event for the same reason: from here on shown() answers with the caller's
    // stored value.
    state->entries.remove(key);
    if (state->alive && state->events.changed)
        state->events.changed();
}

} // namespace

KitchenRouteChain::KitchenRouteChain(Write write, Events events)
    : m_state(std::make_shared<State>(State{std::move(write), std::move(events), {}}))
{}

// Nothing is cancelled: a running coroutine goes on, and may still call write for a later choice,
// but raises no more events. What the write function captures must therefore outlive this object.
KitchenRouteChain::~KitchenRouteChain()
{
    m_state->alive = false;
}

QString KitchenRouteChain::shown(const QString &key, const QString &stored) const
{
    const auto at = m_state->entries.constFind(key);
    return at == m_state->entries.constEnd() ? stored : at->wanted;
}

bool KitchenRouteChain::pending(const QString &key) const
{
    return m_state->entries.contains(key);
}

// The first change of a row starts a coroutine; while that one runs, further changes only replace
// the wanted value, so a row never has two requests under way at once.
void KitchenRouteChain::choose(const QString &key, const QString &stored, const QString &value)
{
    const auto at = m_state->entries.find(key);
    if (at != m_state->entries.end()) {
        // Not compared with the stored value: going back to it still needs a request if the
        // service has taken another one in between, and the loop decides that.
        at->wanted = value;
        if (m_state->events.changed)
            m_state->events.changed();
        return;
    }
    if (value == stored)
        return;
    // The entry must be in place before the coroutine starts, because a key without one makes it
    // return at once. The stored value stands in as the last one sent, so the first pass sees a
    // difference.
    m_state->entries.insert(key, {value, stored});
    if (m_state->events.changed)
        m_state->events.changed();
    platform::runDetached(runRouteChain(m_state, key), "save the kitchen routes");
}

} // namespace velto::settings
