// The record-waste dialog: one waste movement of one ingredient of a branch, its quantity held to
// what the branch has on hand; a branch whose stock never moved is pointed to a first count.
#pragma once

#include "platform/widgets/providers.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::inventory {

// The route finishes with true after a recorded waste, false after the count-first link (which
// then goes to the counts through `navigate`), none after Cancel or when dismissed.
kit::DashOverlayRoute *showRecordWasteDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             QString branchId,
                                             std::optional<QString> presetIngredientId,
                                             std::function<void(const QString &path)> navigate);

} // namespace velto::inventory
