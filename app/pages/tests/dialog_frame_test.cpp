// The dialog frame's actions: what the caller puts first stands before the cancel button, and the
// cancel button takes the variant asked for (outline unless told).
#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/overlays.h"

#include <QLayout>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

// The action bar's buttons in their layouts' order, the hosts between walked in place.
void collect(QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (auto *button = qobject_cast<kit::DashButton *>(item->widget()))
            out << button;
        else if (item->widget() && item->widget()->layout())
            collect(item->widget()->layout(), out);
        else if (item->layout())
            collect(item->layout(), out);
    }
}

TEST(DialogFrame, LeadingActionsStandBeforeTheCancelButtonInItsVariant)
{
    struct Case
    {
        const char *name;
        bool leading;
        std::optional<kit::DashButtonVariant> cancelVariant;
        kit::DashButtonVariant expected;
    };
    const Case cases[] = {
        {"default", false, std::nullopt, kit::DashButtonVariant::Outline},
        {"ghost cancel after a leading action", true, kit::DashButtonVariant::Ghost,
         kit::DashButtonVariant::Ghost},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        DialogFrameSpec spec;
        spec.title = QStringLiteral("Employee");
        spec.cancelLabel = QStringLiteral("Cancel");
        if (c.cancelVariant)
            spec.cancelVariant = *c.cancelVariant;
        auto *revoke = new kit::DashButton(QStringLiteral("Revoke phone"));
        if (c.leading)
            spec.leadingActions = {revoke};
        spec.submitLabel = QStringLiteral("Save");
        spec.submitKey = QStringLiteral("employee-save");
        const DialogFrame frame = buildDialogFrame(&owner, nullptr, std::move(spec));
        // The surface lays its actions out for the width it is shown at.
        owner.resize(900, 700);
        owner.show();
        ASSERT_TRUE(frame.cancel);
        EXPECT_EQ(frame.cancel->variant(), c.expected);
        EXPECT_EQ(frame.submit->objectName(), QStringLiteral("employee-save"));

        ASSERT_TRUE(frame.surface->actionBar());
        QList<QWidget *> actions;
        collect(frame.surface->actionBar()->layout(), actions);
        const QList<QWidget *> expected = c.leading
                                              ? QList<QWidget *>{revoke, frame.cancel, frame.submit}
                                              : QList<QWidget *>{frame.cancel, frame.submit};
        EXPECT_EQ(actions, expected);
        if (!c.leading)
            delete revoke;
    }
}

} // namespace
} // namespace velto::pages
