// Checks that the status pills a page shows stand whole.
#pragma once

#include "kit/display.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace velto::pages::testing {

// Each shown status pill under `root` is as wide as its text asks; answers how many were shown.
// The pills have no meta-object of their own, so every widget is looked at.
inline int expectShownPillsWhole(QWidget &root)
{
    int pills = 0;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        auto *pill = dynamic_cast<kit::DashStatusPill *>(widget);
        if (!pill || !pill->isVisible())
            continue;
        ++pills;
        EXPECT_GE(pill->width(), pill->sizeHint().width());
    }
    return pills;
}

} // namespace velto::pages::testing
