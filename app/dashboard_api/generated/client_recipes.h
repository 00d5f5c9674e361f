// Recipes, add-on ingredients and recipe steps.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class RecipesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
