// What the group editor is opened with: the organisation, the group to edit (none for a new one),
// its usage as the caller knows it, the manage-items link, the saved callback and read-only.
#pragma once

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"
#include "state/format/menu_text.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

struct GroupEditorArgs
{
    QString orgId;
    std::optional<api::GroupOut> group;
    std::optional<int> usedOn;
    std::function<void()> onManageItems;
    std::function<void(const api::GroupOut &)> onSaved;
    bool readOnly = false;
    // The native quantity rule the per-size grid rounds with.
    state::ScaleQty scaleQty;
};

// Opens the editor; the route finishes when it closes.
using GroupEditorOpener = std::function<kit::DashOverlayRoute *(
    QWidget *context, platform::ProviderContainer &container, GroupEditorArgs args)>;

} // namespace velto::menu
