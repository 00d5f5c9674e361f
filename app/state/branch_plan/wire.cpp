#include "state/branch_plan/wire.h"

namespace velto::state {

BuilderPlan fromWire(const api::BranchPlan &plan)
{
    return BuilderPlan::fromJson(plan.toJson());
}

} // namespace velto::state
