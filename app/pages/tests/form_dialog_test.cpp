// A form dialog is made at the width of the window it opens over: what its content lays out by
// the window's width (the phone layout or not) reads that width, on the first open as on a
// reopen.
#include "pages/form_dialog.h"

#include "pages/testing/area_fixture.h"

#include "kit/breakpoints.h"
#include "kit/overlays.h"
#include "platform/widgets/providers.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using pages::testing::settle;

state::FormSpec noteForm()
{
    state::FormSpec spec;
    spec.fields = {state::textField(QStringLiteral("label"), QStringLiteral("common.name"))};
    return spec;
}

// Decides its layout while it is made, as a dialog whose rows are built from data it already
// holds does.
class LaidOutDialog final : public FormDialog
{
public:
    LaidOutDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(container, route, noteForm(), spec(), FormDialogSpec{})
    {
        auto *section = new QWidget;
        column()->addWidget(section);
        phoneWhenMade = kit::DashBreakpoints::isPhone(section);
    }
    bool phoneWhenMade = false;

private:
    static FormHostSpec spec()
    {
        FormHostSpec host;
        host.name = QStringLiteral("note");
        return host;
    }
};

TEST(FormDialog, ItsContentIsMadeAtTheWidthOfTheWindowItOpensOver)
{
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.start();
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        window.resize(width, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
        for (const char *open : {"first open", "reopen"}) {
            SCOPED_TRACE(open);
            std::optional<bool> phone;
            kit::DashOverlayRoute *route = showFormDialog(
                window.centralWidget(), [&fixture, &phone](kit::DashOverlayRoute *at) {
                    auto *dialog = new LaidOutDialog(*fixture.container, at);
                    phone = dialog->phoneWhenMade;
                    return dialog;
                });
            settle();
            // Made unplaced, the dialog's body read its own default width (640) as the window's.
            EXPECT_EQ(phone, width < kit::DashBreakpoints::kPhoneWidth);
            route->pop();
            settle();
        }
    }
}

} // namespace
} // namespace velto::pages
