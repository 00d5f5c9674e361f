// The group editor's save: the group created or patched, the removed options deleted, each option
// created or patched in the form's order, each changed recipe replaced, then the organisation's
// active groups read back. What a try wrote is remembered, so saving again after a failure picks
// up from there instead of creating the group or an option a second time.
#pragma once

#include "menu/data/group_form.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_groups.h"

#include "platform/provider_container.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::menu {

struct GroupSaveInput
{
    QString orgId;
    GroupDraft draft; // as it stood when the save started
    std::optional<GroupDraft> baseDraft;
    std::optional<api::GroupOut> seededFrom;          // none for a new group
    QList<api::OrgIngredient> ingredients;            // the loaded catalogue, for the units
    std::optional<QList<api::GroupOut>> activeGroups; // sort and add-on types of a new group
};

// What earlier tries of one dialog stored.
struct GroupSaveProgress
{
    std::optional<api::GroupOut> created;  // the group a try created
    QMap<QString, QString> createdOptions; // option key to the id a try created
    QSet<QString> deletedOptions;
};

// Minor units of a typed price: floor(value × 100 + 0.5); an empty text is 0.
[[nodiscard]] api::Piastres priceMinorUnits(const QString &typed);

// Sends the requests one at a time through `api` (the form host's, whose writes carry their keys);
// the first failure is rethrown. Answers the group as the organisation's active list has it after
// the save, else as the last group request answered.
[[nodiscard]] QCoro::Task<api::GroupOut>
saveGroupDraft(platform::ProviderContainer &container, std::shared_ptr<api::DashboardApi> api,
               GroupSaveInput input, std::shared_ptr<GroupSaveProgress> progress);

} // namespace velto::menu
