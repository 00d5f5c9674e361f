// Asking before an action: the action runs on a confirm and never on a cancel.
#include "pages/confirm.h"

#include "kit/buttons.h"
#include "kit/overlays.h"
#include "pages/testing/area_fixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using testing::settle;

// Each case builds its own window, asks through confirmThen, presses one of the dialog's two
// buttons and counts how often the action ran.
TEST(ConfirmThen, TheActionRunsOnAConfirmOnly)
{
    struct Case
    {
        const char *name;
        bool confirm;
        int runs;
    };
    const Case cases[] = {
        {"confirmed", true, 1},
        {"cancelled", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *page = new QWidget;
        // The layout hands the page to the window, which deletes it when the pass ends.
        column->addWidget(page);
        window.resize(900, 700);
        window.show();
        int runs = 0;
        confirmThen(page, QStringLiteral("Delete Beans?"), QStringLiteral("It cannot be undone."),
                    QStringLiteral("Delete"), QStringLiteral("Cancel"), true, [&runs] { ++runs; });
        settle();
        auto *dialog = window.findChild<kit::DashConfirmDialog *>();
        ASSERT_TRUE(dialog);
        // The cast is unchecked, so both accessors must return a DashButton.
        auto *button = static_cast<kit::DashButton *>(c.confirm ? dialog->confirmButton()
                                                                : dialog->cancelButton());
        button->activate();
        settle();
        // An exact count: a confirm that ran the action twice would fail as surely as a cancel
        // that ran it once.
        EXPECT_EQ(runs, c.runs);
    }
}

} // namespace
} // namespace velto::pages
