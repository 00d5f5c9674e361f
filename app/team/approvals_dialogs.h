// What the approvals queue and the requests inbox share: approving a request with its pay
// settled (leave, excuse, early departure), and the question before a mission over days the
// person already punched in.
#pragma once

#include "api/client/staff_requests.h"
#include "platform/provider_async.h"
#include "platform/provider_container.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

// The dialog follows the request in `source` (the pending requests when none) until it closes;
// it sends the decision itself. The route answers true once saved.
kit::DashOverlayRoute *showApproveWithPayDialog(
    QWidget *context, platform::ProviderContainer &container, const api::StaffRequest &request,
    std::optional<platform::FutureProvider<QList<api::StaffRequest>>> source = std::nullopt);

// True when the approval may go ahead: not a mission, no punches on its days, or the user
// confirmed. When the punches cannot be loaded the user is asked all the same.
QCoro::Task<bool> confirmMissionOverPunches(QPointer<QWidget> context,
                                            platform::ProviderContainer &container,
                                            api::StaffRequest request);

} // namespace velto::team
