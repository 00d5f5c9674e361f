/*
 * Reads the gateway's status, runs the pairing, logout, pause and resume actions, and sorts a
 * status into the states the connection card draws. The read and the actions meet in one path,
 * /whatsapp/status: the provider reads under it, and an action that went through marks it stale.
 */
#include "settings/data/whatsapp.h"

#include "settings/data/qr.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::settings {

namespace {

QCoro::Task<api::WhatsappStatus> loadWhatsappStatus(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/whatsapp/status"));
    return api->whatsapp().whatsappStatus();
}

} // namespace

const platform::FutureProvider<api::WhatsappStatus> whatsappStatusProvider{
    "whatsappStatusProvider", loadWhatsappStatus, platform::kAutoDispose};

state::StalePaths stale::whatsapp()
{
    return {QStringLiteral("/whatsapp/status")};
}

QCoro::Task<api::WhatsappStatus> runWhatsappAction(platform::ProviderContainer &container,
                                                   WhatsappAction action)
{
    // Made before the first await and called after the last one. An await that throws leaves the
    // function before marked().
    const state::StaleMarker marked(container, stale::whatsapp());
    const auto api = container.read(state::apiProvider);
    const api::WhatsappApi &whatsapp = api->whatsapp();
    api::WhatsappStatus status;
    if (action == WhatsappAction::Pair) {
        status = co_await whatsapp.whatsappPair();
    } else if (action == WhatsappAction::Logout) {
        status = co_await whatsapp.whatsappLogout();
    } else {
        api::PauseInput input;
        // Pause and Resume share one request: the flag is true for Pause and false for Resume.
        input.paused = action == WhatsappAction::Pause;
        status = co_await whatsapp.whatsappPause(input);
    }
    marked();
    co_return status;
}

// The order of the checks decides: loggedIn counts only for a gateway that is configured and
// reachable, and a linked account wins over a pairing image still in the status.
WhatsappShape whatsappShapeOf(const api::WhatsappStatus &status)
{
    if (!status.configured)
        return WhatsappShape::NotConfigured;
    if (!status.reachable)
        return WhatsappShape::Unreachable;
    if (status.loggedIn)
        return WhatsappShape::Linked;
    // A pairing image that is no data address counts as none: pairing is offered again.
    const bool qr = status.hasQr && status.qrImage && qrImageBytes(*status.qrImage);
    return qr ? WhatsappShape::Pairing : WhatsappShape::NotLinked;
}

} // namespace velto::settings
