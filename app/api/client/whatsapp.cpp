/*
 * Runs the four gateway operations, which all answer with a full WhatsappStatus, so a caller can
 * replace the state it holds after any of them. Only whatsappPause sends a body; the others pass
 * nothing but their operation. The two tables pair the struct members with their snake_case JSON
 * keys.
 */
#include "api/client/whatsapp.h"

namespace velto::api {

VELTO_API_FIELDS(PauseInput, field<&M::paused>("paused"))

VELTO_API_FIELDS(WhatsappStatus, field<&M::configured>("configured"),
                 field<&M::connected>("connected"), field<&M::hasQr>("has_qr"),
                 field<&M::loggedIn>("logged_in"), field<&M::paused>("paused"),
                 field<&M::pausedAt>("paused_at"), field<&M::qrImage>("qr_image"),
                 field<&M::reachable>("reachable"), field<&M::session>("session"))

QCoro::Task<WhatsappStatus> WhatsappApi::whatsappLogout() const
{
    return call<WhatsappStatus>(operation("whatsapp_logout"));
}

QCoro::Task<WhatsappStatus> WhatsappApi::whatsappPair() const
{
    return call<WhatsappStatus>(operation("whatsapp_pair"));
}

QCoro::Task<WhatsappStatus> WhatsappApi::whatsappPause(PauseInput input) const
{
    return call<WhatsappStatus>(operation("whatsapp_pause"), {}, {}, jsonBody(input));
}

QCoro::Task<WhatsappStatus> WhatsappApi::whatsappStatus() const
{
    return call<WhatsappStatus>(operation("whatsapp_status"));
}

} // namespace velto::api
