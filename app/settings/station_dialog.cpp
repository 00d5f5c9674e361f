/*
 * Builds the dialog that makes or edits a kitchen station and declares where it can be opened.
 * showStationDialog() hands a builder to the form dialog machinery, and the builder makes a
 * StationDialog from a form, a host that saves and a frame of texts. Whether a station is given
 * decides between editing and creating throughout. While editing, follow() watches the branch's
 * station list and refills the form from it.
 */
#include "settings/station_dialog.h"

#include "pages/form_view.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

namespace velto::settings {

namespace {

constexpr int kStationDialogWidth = 512;

pages::FormHostSpec stationHost(platform::ProviderContainer &container, const QString &branchId,
                                const std::optional<api::KitchenStation> &station,
                                QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("station-dialog");
    host.fieldPrefix = QStringLiteral("station");
    host.stale = stale::kitchenStations();
    host.successText = t(station ? QStringLiteral("settings.kitchen.stationUpdated")
                                 : QStringLiteral("settings.kitchen.stationCreated"));
    host.toastFallback = std::move(opener);
    // No id means a new station. The lambda is itself a coroutine, and its captures live in the
    // closure, not in the coroutine's frame. They are read only to make the saveStation() call, so
    // do not use them after the co_await.
    host.save = [id = station ? std::optional<QString>(station->id) : std::nullopt,
                 branchId](std::shared_ptr<api::DashboardApi> api,
                           boost::json::object body) -> QCoro::Task<pages::FormSaved> {
        const api::KitchenStation saved
            = co_await saveStation(std::move(api), id, branchId, std::move(body));
        co_return pages::FormSaved{saved.toJson(), {}, {}};
    };
    return host;
}

pages::FormDialogSpec stationFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("settings.kitchen.editStation")
                            : QStringLiteral("settings.kitchen.newStation"));
    frame.description = t(QStringLiteral("settings.kitchen.stationSubtitle"));
    frame.saveKey = QStringLiteral("station-save");
    return frame;
}

} // namespace

// stationHost() and stationFrame() read branchId and station while the base is built, before the
// moves into the members. From the body on, only m_station may be used.
StationDialog::StationDialog(platform::ProviderContainer &container, QString branchId,
                             std::optional<api::KitchenStation> station,
                             kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, stationForm(), stationHost(container, branchId, station, opener),
                 stationFrame(container.read(state::tProvider), station.has_value()))
    , m_branchId(std::move(branchId))
    , m_station(std::move(station))
{
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("station-cancel"));
    if (m_station) {
        // A brand the service knows but the app does not is offered as it is, so a save keeps it.
        if (m_station->printerBrand) {
            const QString brand = m_station->printerBrand->value();
            // The check keeps "star" and "epson" from being listed twice. A stored brand "acme"
            // gives four choices: none, star, epson and acme. They are set before load(), so the
            // stored brand finds its option.
            if (brand != QLatin1String("star") && brand != QLatin1String("epson")) {
                std::vector<kit::DashOption> options;
                const state::Translator t = container.read(state::tProvider);
                for (const auto &[value, label] :
                     {std::pair{QStringLiteral("none"),
                                t(QStringLiteral("settings.kitchen.noPrinter"))},
                      std::pair{QStringLiteral("star"), QStringLiteral("Star")},
                      std::pair{QStringLiteral("epson"), QStringLiteral("Epson")},
                      std::pair{brand, printerBrandLabel(brand)}}) {
                    kit::DashOption option;
                    option.value = value;
                    option.label = label;
                    options.push_back(std::move(option));
                }
                form()->setOptions(kitchenKeys::printer_brand, std::move(options));
            }
        }
        load(m_station->toJson());
    }
    // Needed for a new station too: nothing is loaded then, yet the address fields still have to
    // be shown or hidden to match the brand.
    StationDialog::stateChanged();
    StationDialog::follow();
}

void StationDialog::stateChanged()
{
    FormDialog::stateChanged();
    const QString brand = draft().value(kitchenKeys::printer_brand);
    // Both an empty brand and "none" mean there is no printer, and its address and port are
    // hidden. With "epson" they are shown.
    const bool printer = !brand.isEmpty() && brand != QLatin1String("none");
    form()->setFieldVisible(kitchenKeys::printer_ip, printer);
    form()->setFieldVisible(kitchenKeys::printer_port, printer);
}

// A newer stored station refills the form while the user has not touched it.
void StationDialog::follow()
{
    // A new station has no stored counterpart, so the list is not even watched.
    if (!m_station)
        return;
    const auto list = m_watcher.watch(kitchenStationsProvider(m_branchId));
    // A list that has no value yet, or no longer holds this id, leaves the form as it is.
    if (const auto *stations = list.value())
        for (const api::KitchenStation &stored : *stations)
            if (stored.id == m_station->id) {
                refill(stored.toJson());
                break;
            }
}

kit::DashOverlayRoute *showStationDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString branchId,
                                         std::optional<api::KitchenStation> station)
{
    // The dialog can still be open when the widget that opened it has gone, so the opener is held
    // weakly. The container is captured by reference and must outlive the route.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, branchId, station, opener](kit::DashOverlayRoute *route) {
            return new StationDialog(container, branchId, station, route, opener);
        },
        kStationDialogWidth);
}

} // namespace velto::settings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kNewStationOpens("station-dialog", "/settings/kitchen-stations",
                                                    "kitchen-new-station", "branch");
// The first argument is the name stationHost() gives the form, here and in the entry above; a
// rename has to reach all three.
const velto::pages::DeclaredDialog kEditStationOpens("station-dialog", "/settings/kitchen-stations",
                                                     "kitchen-edit-*", "branch");

} // namespace
