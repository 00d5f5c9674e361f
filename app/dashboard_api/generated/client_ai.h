// The assistant: conversations and the chat stream.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class AiApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
