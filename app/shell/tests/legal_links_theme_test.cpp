// The legal links under the pages keep the ink of the theme they were made in as a colour of
// their own: a live switch to dark left them in the light theme's muted grey, dim on the dark bar.

#include "shell/brand.h"
#include "test_support.h"

#include "design/theme.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::shell;

namespace {

// As the app switches: the theme, then the application's palette.
void switchTheme(bool dark)
{
    design::VeltoTheme::setCurrent(dark);
    QApplication::setPalette(design::VeltoTheme::current().palette());
    QApplication::processEvents();
}

} // namespace

TEST(LegalLinksTheme, ALiveSwitchCarriesTheLinksInk)
{
    switchTheme(false);
    shell::testing::ShellFixture fixture;
    fixture.start(std::nullopt);
    const auto &light = design::VeltoColors::light();
    const auto &dark = design::VeltoColors::dark();
    struct Case
    {
        const char *what;
        std::optional<QColor> given;
        QColor inLight;
        QColor inDark;
    };
    const Case cases[] = {
        {"the page's muted ink", std::nullopt, light.textMuted, dark.textMuted},
        {"the sidebar's", light.sidebarMuted, light.sidebarMuted, dark.sidebarMuted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        switchTheme(false);
        DashLegalLinks links(*fixture.container, false, c.given);
        const auto inks = [&links] {
            std::vector<QRgb> out;
            for (const char *name : {"legal-privacy", "legal-terms"})
                if (const auto *link = dynamic_cast<const ShellTextLink *>(
                        links.findChild<QWidget *>(QString::fromLatin1(name))))
                    out.push_back(link->color().rgb());
            return out;
        };
        ASSERT_EQ(inks().size(), 2u);
        EXPECT_EQ(inks(), std::vector<QRgb>(inks().size(), c.inLight.rgb()));
        switchTheme(true);
        EXPECT_EQ(inks(), std::vector<QRgb>(inks().size(), c.inDark.rgb()));
        switchTheme(false);
        EXPECT_EQ(inks(), std::vector<QRgb>(inks().size(), c.inLight.rgb()));
    }
}
