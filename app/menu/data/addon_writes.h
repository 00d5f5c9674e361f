// Creating an add-on in an add-on group or editing one: the typed price in piastres and the write
// with the catalogue's reads made out of date afterwards.
#pragma once

#include "api/client/menu_addons.h"
#include "api/client/menu_groups.h"

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QString>

#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::menu {

struct AddonDraft
{
    std::optional<api::AddonItem> stored; // none: a new add-on
    QString groupId;
    QString name;
    QString nameAr;
    QString price; // pounds as typed; unreadable is 0, too large is refused
    bool active = true;
};

// Answers the add-on as the service saved it, written through `api` (the form host's, whose writes
// carry their keys). Throws std::range_error, sending nothing, when the price is too large.
[[nodiscard]] QCoro::Task<api::GroupOptionOut> saveAddon(platform::ProviderContainer &container,
                                                         std::shared_ptr<api::DashboardApi> api,
                                                         AddonDraft draft);

} // namespace velto::menu
