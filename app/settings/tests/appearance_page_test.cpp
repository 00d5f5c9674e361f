// The appearance page in a window: the theme control by width, the language switch, and the
// account section with and without a user, an e-mail or a role.
#include "settings/appearance_page.h"

#include "pages/testing/area_fixture.h"

#include "design/theme.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/page.h"
#include "shell/services.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::settle;

// open() has to run before row(), rowText() or describedInTheHeader(), since page stays null until
// then. The container belongs to the base fixture, so the window and the page inside it are
// destroyed first, while the container still exists.
struct AppearanceHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    AppearancePage *page = nullptr;

    AppearanceHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {}
    void open(state::SessionValue session, int width = 1280,
              const QString &language = QStringLiteral("en"))
    {
        // The order matters: the container is taken from the fixture after start(), and the window
        // holds it before the page is built as its child, so the page can reach it through its
        // parent from its constructor on.
        start(language, {state::currentSessionProvider.overrideWithValue(std::move(session))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        page = new AppearancePage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QWidget *row(const char *name) const
    {
        return page->findChild<QWidget *>(QString::fromLatin1(name));
    }
    // A missing row, a missing label and an empty label all give an empty string, so a caller
    // should compare with text that is not empty, or check the row by itself first.
    [[nodiscard]] QString rowText(const char *name, const char *label) const
    {
        QWidget *found = row(name);
        auto *text = found ? found->findChild<QLabel *>(QString::fromLatin1(label)) : nullptr;
        return text ? text->text() : QString();
    }
    // The page's description stands in its header under the title, never in the body.
    [[nodiscard]] bool describedInTheHeader() const
    {
        // The text is read from the container on every call, so after a language switch it is the
        // new language's description that is looked for.
        const QString description
            = container->read(state::tProvider)(QStringLiteral("nav.appearanceDesc"));
        // Without a header every matching label counts as standing elsewhere, and the check fails.
        auto *header = page->findChild<kit::DashPageHeader *>();
        bool inHeader = false;
        bool elsewhere = false;
        for (auto *label : page->findChildren<QLabel *>()) {
            if (label->text() != description)
                continue;
            (header && header->isAncestorOf(label) ? inHeader : elsewhere) = true;
        }
        // An empty description would match every blank label, so it fails outright instead of
        // passing by accident.
        return !description.isEmpty() && inHeader && !elsewhere;
    }
};

state::SessionInfo user(QString name, std::optional<QString> email, QString role)
{
    state::SessionInfo session;
    session.user.id = QStringLiteral("u1");
    session.user.name = std::move(name);
    session.user.email = std::move(email);
    session.user.role = std::move(role);
    return session;
}

TEST(AppearancePageTest, AccountSectionFollowsTheSignedInUser)
{
    // An e-mail that is absent and one that is present but empty are separate rows, and both must
    // end in the dash. An empty role gives no pill. The first row has no session, so its subtitle
    // and pill are not compared.
    const struct
    {
        state::SessionValue session;
        bool account;
        const char *subtitle;
        bool pill;
    } rows[] = {
        {std::nullopt, false, "", false},
        {user("Layla Mansour", QStringLiteral("layla@oakrun.test"), "org_admin"), true,
         "layla@oakrun.test", true},
        {user("Karim", std::nullopt, "branch_manager"), true, "—", true},
        {user("Nour", QString(), ""), true, "—", false},
    };
    for (const auto &row : rows) {
        AppearanceHarness h;
        h.open(row.session);
        SCOPED_TRACE(row.subtitle);
        EXPECT_EQ(h.row("app-account") != nullptr, row.account);
        if (!row.account)
            continue;
        // The session can be dereferenced here because the one row without a user has already left
        // the loop.
        EXPECT_EQ(h.rowText("app-account", "row-title"), row.session->user.name);
        // The dash lies outside Latin-1, so the subtitle has to be read as UTF-8.
        EXPECT_EQ(h.rowText("app-account", "row-subtitle"), QString::fromUtf8(row.subtitle));
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("app-account-role")) != nullptr,
                  row.pill);
    }
}

TEST(AppearancePageTest, ThemeControlByWidthAndItsChoice)
{
    {
        AppearanceHarness h;
        // 640 is the narrowest width that still gets the segmented control; the second half opens
        // at 639 and must get the glyph box instead.
        h.open(std::nullopt, 640);
        auto *control
            = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("app-theme-control"));
        ASSERT_TRUE(control);
        EXPECT_FALSE(h.row("app-theme-glyphs"));
        control->segments()[1]->activate();
        settle();
        EXPECT_EQ(h.container->read(shell::themePrefProvider), shell::ThemePref::Dark);
    }
    AppearanceHarness h;
    h.open(std::nullopt, 639);
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("app-theme-control")));
    QWidget *glyphs = h.row("app-theme-glyphs");
    ASSERT_TRUE(glyphs);
    const auto segments = glyphs->findChildren<kit::DashPressable *>();
    ASSERT_EQ(segments.size(), 3);
    // The starting preference is read rather than assumed. Its integer value doubles as the
    // segment's index, so the enum's order and the order of the segments must stay the same.
    const int current = int(h.container->read(shell::themePrefProvider));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(segments[i]->selected(), std::optional<bool>(i == current)) << i;
    // The segments had stood square on a bare row: the box is 44 high in the surface colour, the
    // current segment filled with the accent, the others bare until the pointer is over them.
    const design::VeltoColors &c = design::VeltoTheme::of(glyphs).colors();
    EXPECT_EQ(glyphs->height(), 44);
    EXPECT_EQ(glyphs->grab().toImage().pixelColor(20, 1), c.surfaceMuted);
    for (int i = 0; i < 3; ++i) {
        const QColor corner = segments[i]->grab().toImage().pixelColor(4, 19);
        EXPECT_EQ(corner == c.accent, i == current) << i;
    }
    // The step wraps round, so a current 2 goes to 0, and the chosen segment always differs from
    // the one already selected.
    const int next = (current + 1) % 3;
    segments[next]->activate();
    settle();
    EXPECT_EQ(int(h.container->read(shell::themePrefProvider)), next);
    // The page follows the new preference: that segment is now the chosen one.
    glyphs = h.row("app-theme-glyphs");
    // The box is looked up by name again after the choice, so the test does not depend on the page
    // keeping the same widgets.
    ASSERT_TRUE(glyphs);
    EXPECT_EQ(glyphs->findChildren<kit::DashPressable *>()[next]->selected(),
              std::optional<bool>(true));
}

TEST(AppearancePageTest, LanguageChoiceAndDirection)
{
    AppearanceHarness h;
    h.open(user("Layla Mansour", std::nullopt, "org_admin"));
    auto *languages
        = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("app-language-control"));
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->segments()[0]->selected(), std::optional<bool>(true));
    EXPECT_TRUE(h.describedInTheHeader());
    languages->segments()[1]->activate();
    settle();
    EXPECT_EQ(h.container->read(state::localeProvider), QStringLiteral("ar"));
    EXPECT_TRUE(h.describedInTheHeader());
    // The control is found anew, since the language switch may have replaced it.
    languages
        = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("app-language-control"));
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->segments()[1]->selected(), std::optional<bool>(true));

    // The second harness starts in Arabic instead of switching to it, which covers a page whose
    // very first build runs right to left.
    AppearanceHarness arabic;
    arabic.open(user("Layla Mansour", std::nullopt, "org_admin"), 1280, QStringLiteral("ar"));
    EXPECT_EQ(arabic.page->layoutDirection(), Qt::RightToLeft);
    auto *pill = arabic.page->findChild<kit::DashStatusPill *>(QStringLiteral("app-account-role"));
    ASSERT_TRUE(pill);
    EXPECT_TRUE(arabic.row("app-legal.retention"));
}

} // namespace
} // namespace velto::settings
