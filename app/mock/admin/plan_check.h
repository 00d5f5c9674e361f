// The service's own check of a plan before a save: the plan's pieces and their references to
// each other, never the tables. The problems come in plan order; a text never follows itself.
#pragma once

#include "state/branch_plan/model.h"

#include <QStringList>

namespace velto::mock::admin {

[[nodiscard]] QStringList serverCheck(const state::BuilderPlan &plan);

} // namespace velto::mock::admin
