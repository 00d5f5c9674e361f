// The four starting plans of a branch without one, from a lone till to a kitchen split into hot
// and cold stations, and the preset an existing plan resembles.
#pragma once

#include "state/branch_plan/model.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::state {

// The display names the new pieces take, in the user's language.
struct SetupNames
{
    QString till;
    QString receiptPrinter;
    QString kitchenPrinter;
    QString kitchenScreen;
    QString kitchenSection;
    QString hotSection;
    QString coldSection;
    QString hotScreen;
    QString coldScreen;
};

// A new plan for the preset: a till with its usb receipt printer, then per preset a kitchen
// section with a printer or a screen, or hot and cold sections with a screen each. New ids are
// drawn in the order the pieces are listed; the default section routes every given category.
[[nodiscard]] PlanPtr planForSetup(Setup setup, const SetupNames &names,
                                   const QList<QString> &categoryIds);

// The preset a plan resembles from its sections alone; none for a plan without pieces.
[[nodiscard]] std::optional<Setup> setupOf(const BuilderPlan &plan);

} // namespace velto::state
