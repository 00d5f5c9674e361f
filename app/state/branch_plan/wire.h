// The builder's plan to and from the service's REST model of the same plan, the content
// comparison of two plans, and the user's language for the printer names the service gives a plan
// it assembled itself.
#pragma once

#include "api/client/branch_plan.h"
#include "state/branch_plan/model.h"

#include <functional>

namespace velto::state {

// The REST model's own JSON read as a builder plan: absent lists become empty, an absent
// "till_prints_kitchen" false. A PlanFormatError when the model lacks a required value.
[[nodiscard]] BuilderPlan fromWire(const api::BranchPlan &plan);

// The plan as a save sends it: names trimmed; a network printer with its trimmed address (none
// when blank), its port or 9100, and no host; any other printer with no address and no port.
// The plan itself keeps what was typed.
[[nodiscard]] api::BranchPlan toWire(const BuilderPlan &plan);

// The same content: every field of every piece, in order, numbers by value (positions, piece
// order and untrimmed names count). One object is always the same plan as itself.
[[nodiscard]] bool samePlan(const BuilderPlan &a, const BuilderPlan &b);

// The service names a plan's printers in English when it assembles the plan itself: "Receipt
// printer" becomes `receiptName`, a kitchen printer named after the first section that lists it
// ("Grill printer") becomes printerNameFor(that section's name). The same pointer when no name
// changes.
[[nodiscard]] PlanPtr
localizeServerNames(const PlanPtr &plan, const QString &receiptName,
                    const std::function<QString(const QString &sectionName)> &printerNameFor);

} // namespace velto::state
