// The builder's plan from the service's REST model of the same plan.
#pragma once

#include "api/client/branch_plan.h"
#include "state/branch_plan/model.h"

namespace velto::state {

// The REST model's own JSON read as a builder plan: absent lists become empty, an absent
// "till_prints_kitchen" false. A PlanFormatError when the model lacks a required value.
[[nodiscard]] BuilderPlan fromWire(const api::BranchPlan &plan);

} // namespace velto::state
