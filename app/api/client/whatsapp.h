// The messaging link: the WhatsApp gateway's status, pairing, unlinking and pausing.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// Carries the wanted state, so one call serves to pause and to resume; a default-made input says
// false.
struct PauseInput
{
    bool paused = false;
    VELTO_API_MODEL(PauseInput)
};

// Nothing here ties hasQr to qrImage or paused to pausedAt, so test the optional itself before
// reading it.
struct WhatsappStatus
{
    bool configured = false;
    bool connected = false;
    bool hasQr = false;
    bool loggedIn = false;
    bool paused = false;
    std::optional<ApiDateTime> pausedAt;
    std::optional<QString> qrImage;
    bool reachable = false;
    QString session;
    VELTO_API_MODEL(WhatsappStatus)
};

class WhatsappApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<WhatsappStatus> whatsappLogout() const;
    [[nodiscard]] QCoro::Task<WhatsappStatus> whatsappPair() const;
    [[nodiscard]] QCoro::Task<WhatsappStatus> whatsappPause(PauseInput input) const;
    [[nodiscard]] QCoro::Task<WhatsappStatus> whatsappStatus() const;
};

} // namespace velto::api
