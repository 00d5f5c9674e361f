// The devices page against the demo service: the pick-branch state, a branch's devices with their
// apps and its enrolment codes, issuing and revoking a code, the device code rule, the clients tab
// and its window in the address.
#include "admin/clients_tab_widgets.h"
#include "admin/data/devices_queries.h"
#include "admin/device_dialogs.h"
#include "admin/devices_page.h"
#include "admin/tests/gated_transport.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "mock/admin/register.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

#include <boost/json/parse.hpp>

namespace velto::admin {
namespace devices_tests {

using pages::testing::settle;

// Puts the devices page in a real window over an in-process mock server. The page's requests pass
// through the fixture's transport, whose handler asks that server, and sent() then tells what was
// asked. Build the harness first, change capabilities, scope or transport next, and call open()
// last, since open() starts the container and makes the page.
struct DevicesHarness : pages::testing::AreaFixture
{
    // Being a member of the derived struct, the window is destroyed before the base's container,
    // and the page it owns goes with it. The page was built on that container, so the container
    // has to outlive it.
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Speaks to the server directly, not through the transport. A test can read or change the
    // stored data with it without adding to the requests it counts with sent().
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(server);
    // Null until open() makes it. The window owns it as its central widget, so nothing here
    // deletes it.
    DevicesPage *page = nullptr;

    // The branch defaults to Heliopolis. Passing std::nullopt leaves the scope without a branch,
    // which is the state where the page asks for one.
    explicit DevicesHarness(const QString &location = QStringLiteral("/devices"),
                            std::optional<QString> branch = mock::SeedIds::heliopolis())
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        // The right that shows the pencils and the clients tab. Tests about a user without it
        // overwrite this list before open().
        capabilities = QList<QString>{QStringLiteral("branches.edit")};
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = std::move(branch);
        // The lambda holds its own shared_ptr to the server, so the server lives as long as the
        // handler does. runTask drives the server's task to its end, so the handler returns a
        // finished reply.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    // The order matters: start() goes first because the next lines use the container, and the
    // window is given the container before the page and any dialog are placed in it. The closing
    // settle() lets the first reads land, so a test may look at the tables at once.
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new DevicesPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Gathers the texts of the table cells and the activation codes under a widget, hidden ones
    // included, because findChildren does not look at visibility. The cast is unchecked: a widget
    // carrying either name has to be a VeltoClippedText.
    [[nodiscard]] QStringList texts(QWidget *in) const
    {
        // By name: the clipped text has no meta-object of its own to cast by.
        QStringList out;
        for (QWidget *widget : in->findChildren<QWidget *>()) {
            const QString name = widget->objectName();
            if (name == QLatin1String("cell-text")
                || name.startsWith(QLatin1String("activation-code-")))
                out << static_cast<design::VeltoClippedText *>(widget)->text();
        }
        return out;
    }
    // Reads the English table whatever language the page was opened in, so comparing its result
    // with a shown text suits a page opened in English.
    [[nodiscard]] QString text(const QString &key) const
    {
        return strings->table(QStringLiteral("en"))->at(key);
    }
    // The editor of Heliopolis's first device, open; `device` is that device as read.
    DeviceDialog *openEditorOnFirstDevice(api::Device &device)
    {
        // Reads through the direct api, so this list request is not among those sent() counts for
        // the page.
        const QList<api::Device> devices
            = platform::testing::runTask(api->devices().listDevices(mock::SeedIds::heliopolis()));
        // With no devices the caller's object stays as it was and null comes back, which stops the
        // calling test at its own ASSERT_TRUE(dialog).
        if (devices.isEmpty())
            return nullptr;
        device = devices.front();
        showDeviceDialog(page, *container, device);
        settle();
        return static_cast<DeviceDialog *>(window.findChild<QWidget *>("device-dialog"));
    }
    // The confirmation's own Revoke, not a row's.
    [[nodiscard]] kit::DashButton *revokeConfirm()
    {
        // Looks for the dialog's button by name first. Failing that, it takes a visible button
        // with the English Revoke label whose name lacks the "revoke-" prefix the table's row
        // buttons carry; of several matches the last one stays.
        auto *confirm = window.findChild<kit::DashButton *>(QStringLiteral("confirm-ok"));
        if (!confirm) {
            for (auto *button : window.findChildren<kit::DashButton *>())
                if (button->label() == text(QStringLiteral("devices.activation.revoke"))
                    && button->isVisible()
                    && !button->objectName().startsWith(QLatin1String("revoke-")))
                    confirm = button;
        }
        return confirm;
    }
};

TEST(DevicesPageTest, ABranchListsItsDevicesAppsAndCodesInBothLanguages)
{
    // The device names and codes are data, so the same strings are expected in both languages,
    // while the group's accessible name is compared with the table of the language in turn.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DevicesHarness h;
        h.open(QString::fromLatin1(language));
        EXPECT_FALSE(h.page->pickBranch()->isVisible());
        const QStringList devices = h.texts(h.page->devicesTable());
        // The third text holds a middle dot outside ASCII, which is why the strings are read with
        // fromUtf8 and not as Latin-1.
        for (const char *shown : {"Counter 1", "Kitchen screen", "android · 0.12.4"})
            EXPECT_TRUE(devices.contains(QString::fromUtf8(shown))) << shown;
        ASSERT_TRUE(h.page->codesSection()->isVisible());
        EXPECT_TRUE(h.texts(h.page->codesTable()).contains(QStringLiteral("9182 6354")));
        // The codes are one group named by their title; the table is read inside it.
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(h.page->codesSection());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name),
                  h.strings->table(QString::fromLatin1(language))
                      ->at(QStringLiteral("devices.activation.title")));
        bool inside = false;
        // Climbs from the table's accessible interface through its parents until it meets the
        // section's widget. Running out of parents, or having no interface to start from, leaves
        // the flag false and fails the check.
        for (QAccessibleInterface *up = QAccessible::queryAccessibleInterface(h.page->codesTable());
             up && !inside; up = up->parent())
            inside = up->object() == h.page->codesSection();
        EXPECT_TRUE(inside);
    }
}

// A branch manager was offered a pencil on every device and its Save was refused: without the
// right to edit branches no device is offered for editing.
TEST(DevicesPageTest, OnlyWhoMayEditBranchesIsOfferedADevicesEditor)
{
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may ? "may edit branches" : "may not");
        DevicesHarness h;
        // Replaces the right the constructor gave. It has to happen before open(), because the
        // page is made with the capabilities held at that time.
        if (!may)
            h.capabilities = QList<QString>{QStringLiteral("branches.read")};
        h.open();
        QStringList pencils;
        for (const QWidget *widget : h.page->devicesTable()->findChildren<QWidget *>())
            if (widget->objectName().startsWith(QLatin1String("device-edit-")))
                pencils << widget->objectName();
        // One comparison covers both cases: with the right at least one pencil must be there,
        // without it none. On failure the names found are printed.
        EXPECT_EQ(pencils.isEmpty(), !may) << pencils.join(u',').toStdString();
        // The devices themselves still show.
        EXPECT_TRUE(h.texts(h.page->devicesTable()).contains(QStringLiteral("Counter 1")));
    }
}

// A device last seen on another day read "7 Oct · 08:0…" at 1280 while the code column beside it
// stood half empty; widened alone, it cut the app's version to "android · 0.1…" instead.
TEST(DevicesPageTest, EveryAppAndLastSeenStampStandsWhole)
{
    DevicesHarness h(QStringLiteral("/devices"), mock::SeedIds::zamalek());
    h.open();
    // The page's width in a 1280 window beside the sidebar.
    h.window.resize(1024, 800);
    settle();
    kit::DashTableGrid *grid = h.page->devicesTable()->grid();
    // The shown columns and the widths are parallel lists, so index i names the same column in
    // both.
    const auto &columns = grid->shownColumns();
    // Pairs a column key with the font its text is measured in: the app column in the body face,
    // the stamp in the mono face. A wrong face would give a width unlike the one painted.
    const struct
    {
        const char *key;
        QFont font;
    } checks[] = {{"app", design::DashType::body().font()},
                  {"last_seen_at", design::DashType::mono().font()}};
    for (const auto &check : checks) {
        SCOPED_TRACE(check.key);
        const QFontMetricsF metrics(check.font);
        int checked = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i]->key != QLatin1String(check.key))
                continue;
            // A column's width includes the large spacing at its left and right, so twice that is
            // taken off to get the room left for the text.
            const double room = grid->widths().widths[i] - 2 * design::VeltoSpace::lg;
            for (const int row : h.page->devicesTable()->processed()) {
                ++checked;
                const QString shown = columns[i]->value(row);
                EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
            }
        }
        // Without this count the test would pass having compared nothing, for instance if a column
        // key changed or the branch had no devices.
        EXPECT_GT(checked, 0);
    }
    // The stamp's date and clock stand on one line there.
    int stamps = 0;
    // cellWidget() takes a position on the screen, whereas value() above takes a row number out of
    // processed(). The two agree only while the order is unchanged, so they should not be swapped.
    for (int position = 0; position < int(h.page->devicesTable()->processed().size()); ++position) {
        const QWidget *cell = grid->cellWidget(position, QStringLiteral("last_seen_at"));
        if (!cell)
            continue;
        const auto pieces
            = cell->findChildren<design::VeltoClippedText *>(QStringLiteral("stamp-piece"));
        // A stamp of a clock alone is a single piece with nothing to line up. The test compares
        // stamps split into date and clock, and the count after the loop makes sure at least one
        // was met.
        if (pieces.size() == 2) {
            ++stamps;
            EXPECT_EQ(pieces[0]->y(), pieces[1]->y()) << pieces[0]->text().toStdString();
        }
    }
    EXPECT_GT(stamps, 0);
}

// The clients tab read the devices and codes it hides; intent over the devices tab loads the
// branch's devices and its codes before the press.
TEST(DevicesPageTest, TheDevicesTabWarmsItsListsOnIntent)
{
    DevicesHarness h(QStringLiteral("/devices?view=clients"));
    h.open();
    // The path is matched whole: "/devices" is expected to count nothing here although the clients
    // tab reads "/devices/client-versions".
    const auto asked = [&h](const char *path) {
        return h.sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    };
    // The clients tab reads only the client versions.
    EXPECT_EQ(asked("/devices"), 0U);
    EXPECT_EQ(asked("/devices/activation-codes"), 0U);
    auto *tabs = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("devices-view"));
    ASSERT_TRUE(tabs);
    // The first segment is the devices tab. fireIntent() stands for pointing at it without
    // pressing, so the lists should load while the tab shown stays the same.
    tabs->segments()[0]->fireIntent();
    settle();
    EXPECT_EQ(asked("/devices"), 1U);
    EXPECT_EQ(asked("/devices/activation-codes"), 1U);
    // The address still names the clients view, which shows that the reads came from the intent
    // and not from a change of tab.
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/devices?view=clients"));
}

// A branch manager was offered the clients tab and the service refused its read: the tab is
// offered only with the right to edit branches, and an address naming it shows the devices.
TEST(DevicesPageTest, TheClientsTabIsOfferedOnlyToWhoMayEditBranches)
{
    // Both cases open the same address, which names the clients tab, so the capabilities alone
    // decide which table shows and which list is read.
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        bool offered;
    } cases[] = {
        {"may edit branches", {QStringLiteral("branches.edit")}, true},
        {"a branch manager", {QStringLiteral("branches.read"), QStringLiteral("till.open")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DevicesHarness h(QStringLiteral("/devices?view=clients"));
        h.capabilities = c.capabilities;
        h.open();
        const auto asked = [&h](const char *path) {
            return h.sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
        };
        auto *tabs = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("devices-view"));
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->isVisibleTo(&h.window), c.offered);
        EXPECT_EQ(h.page->clientsTable()->isVisibleTo(&h.window), c.offered);
        EXPECT_EQ(h.page->devicesTable()->isVisibleTo(&h.window), !c.offered);
        // The reads must follow the tab shown. With the right it is one read of the client
        // versions and none of the devices; without it the other way round, so the refused request
        // is never sent.
        EXPECT_EQ(asked("/devices/client-versions"), c.offered ? 1U : 0U);
        EXPECT_EQ(asked("/devices"), c.offered ? 0U : 1U);
        if (!c.offered) {
            EXPECT_TRUE(h.texts(h.page->devicesTable()).contains(QStringLiteral("Counter 1")));
        }
    }
}

TEST(DevicesPageTest, AllBranchesAskForABranchWhileTheClientsTabListsTheOrganisation)
{
    // std::nullopt is the all-branches scope. Devices and codes belong to one branch, so the page
    // shows the prompt and sends no request for codes.
    DevicesHarness h(QStringLiteral("/devices"), std::nullopt);
    h.open();
    EXPECT_TRUE(h.page->pickBranch()->isVisible());
    EXPECT_FALSE(h.page->codesSection()->isVisible());
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/devices/activation-codes")).size(),
              0U);

    h.page->chooseTab(true);
    settle();
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/devices?view=clients"));
    EXPECT_TRUE(h.page->clientsTable()->isVisible());
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/devices/client-versions"));
    ASSERT_FALSE(sent.empty());
    // An empty branch_id means the client versions are asked for the whole organisation, while
    // days carries the default window of 14.
    EXPECT_TRUE(pages::testing::queryValue(sent.back(), QStringLiteral("branch_id")).isEmpty());
    EXPECT_EQ(pages::testing::queryValue(sent.back(), QStringLiteral("days")),
              QStringLiteral("14"));

    // The default window and filter leave the address.
    h.page->chooseDays(30);
    // The filter and its address parameter are opposites: turning legacy-only off writes all=true.
    // After the two choices the address holds days=30 and all=true; choosing 14 and legacy-only
    // again drops both, and leaving the tab drops view too.
    h.page->chooseLegacyOnly(false);
    EXPECT_EQ(h.navigator->current.toString(),
              QStringLiteral("/devices?view=clients&days=30&all=true"));
    h.page->chooseDays(14);
    h.page->chooseLegacyOnly(true);
    h.page->chooseTab(false);
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/devices"));
}

// What the next window or filter would show loads on intent, before the choice moves the address.
TEST(DevicesPageTest, TheClientsTabWarmsTheWindowAndFilterItWouldShowNext)
{
    DevicesHarness h(QStringLiteral("/devices?view=clients"));
    h.open();
    // Counts the reads for one pair of window and filter. The bool of each comparison is added as
    // 0 or 1, so the sum is the number of matching requests.
    const auto asked = [&h](const char *days, const char *legacyOnly) {
        std::size_t count = 0;
        for (const auto &request :
             h.sent(QStringLiteral("GET"), QStringLiteral("/devices/client-versions")))
            count += pages::testing::queryValue(request, QStringLiteral("days"))
                         == QLatin1String(days)
                     && pages::testing::queryValue(request, QStringLiteral("legacy_only"))
                            == QLatin1String(legacyOnly);
        return count;
    };
    // The page opened on 14 days with legacy-only on, so the pair with the filter off has not been
    // read yet. The 1 expected below can then come only from the intent.
    EXPECT_EQ(asked("14", "false"), 0U);
    auto *toggle = h.page->findChild<ClientsLegacyToggle *>("clients-legacy-only");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->on());
    toggle->fireIntent();
    settle();
    EXPECT_EQ(asked("14", "false"), 1U);

    auto *window = h.page->findChild<kit::DashSelect *>("clients-window");
    ASSERT_TRUE(window);
    // The window choices are found through the open list, so the select has to be pressed and
    // settled before its rows can be looked up.
    window->trigger()->activate();
    settle();
    ASSERT_TRUE(window->openList());
    const auto rows = window->openList()->findChildren<kit::DashPressable *>();
    ASSERT_EQ(rows.size(), 4);
    rows[2]->fireIntent(); // the last 30 days
    settle();
    // The warmed request changes the window alone: 30 days with legacy_only still true, since the
    // toggle was pointed at but not pressed.
    EXPECT_EQ(asked("30", "true"), 1U);
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/devices?view=clients"));

    // A press anywhere on the box flips the filter.
    toggle->activate();
    settle();
    // Only the pressed filter reaches the address. The 30 days that were merely pointed at leave
    // no days parameter.
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/devices?view=clients&all=true"));
}

// Heliopolis's Counter 1 still calls the old shifts route and has replayed once.
TEST(DevicesPageTest, ALegacyClientShowsItsLastKindAndPath)
{
    DevicesHarness h(QStringLiteral("/devices?view=clients"));
    h.open();
    // The expected path carries the seeded branch id, so it is put together from SeedIds and
    // follows the seed if that id changes.
    const QString path = QStringLiteral("/shifts/branches/") + mock::SeedIds::heliopolis()
                         + QStringLiteral("/open");
    QStringList paths;
    QStringList more;
    for (auto *line : h.page->clientsTable()->findChildren<design::VeltoClippedText *>()) {
        if (line->objectName() == QLatin1String("client-legacy-path")) {
            paths << line->text();
            // A path reads from left to right whatever the page's language, so its direction is
            // set on the text itself.
            EXPECT_EQ(line->textDirection(), Qt::LeftToRight);
        } else if (line->objectName() == QLatin1String("client-legacy-more")) {
            more << line->text();
        }
    }
    EXPECT_TRUE(paths.contains(path));
    // The sign is inside the number's left-to-right run, so it stays before it in Arabic.
    EXPECT_TRUE(more.contains(QStringLiteral("  ") + kit::dashFigure(QStringLiteral("+1"))));
}

// The legacy pill and its stamp stand on one line while the cell has room, the stamp going under
// the pill in a narrow cell rather than being cut.
TEST(DevicesStampTest, TheLegacyStampGoesUnderItsPillWhenTheCellIsNarrow)
{
    // The row has one legacy kind and no last_legacy_path, which leaves the pill and its stamp as
    // the parts this test has to place.
    const api::ClientSeen row = api::ClientSeen::fromJson(
        boost::json::parse(R"({"device_id": "d1", "device_code": "T1", "client": "pos-android",
            "app_version": "0.12.4", "first_seen_at": "2026-10-01T08:00:00Z",
            "last_seen_at": "2026-10-07T08:00:00Z", "last_legacy_at": "2026-10-07T08:00:00Z",
            "last_legacy_kind": "v1_open", "legacy_kinds": ["v1_open"]})")
            .as_object());
    QWidget cell;
    auto *layout = new QHBoxLayout(&cell);
    // Without margins the width the cell is resized to is exactly the room its content gets, which
    // the widths below depend on.
    layout->setContentsMargins(0, 0, 0, 0);
    bindClientLegacyCell(&cell, row, QStringLiteral(u"7 Oct · 08:00 AM"),
                         state::Translator(pages::testing::areaStrings(QStringLiteral("admin")),
                                           QStringLiteral("en")));
    auto *top = cell.findChild<QWidget *>(QStringLiteral("client-legacy-top"));
    auto *when = cell.findChild<QWidget *>(QStringLiteral("client-legacy-when"));
    auto *pill = top ? top->findChild<kit::DashStatusPill *>() : nullptr;
    ASSERT_TRUE(top && when && pill);
    cell.resize(320, 80);
    cell.show();
    settle();
    EXPECT_LT(when->y(), pill->geometry().bottom());
    // Twelve pixels beyond the pill are far too few for the stamp, so it has to move down. Taking
    // the width from the pill's own hint keeps this true if the font or the label changes.
    cell.resize(pill->sizeHint().width() + 12, 80);
    settle();
    EXPECT_GT(when->y(), pill->geometry().bottom());
}

// A legacy cell with all three lines (three kinds, a path) fits the row the table declares,
// with its stamp beside the pill at the width its column is kept to, in either language.
TEST(DevicesStampTest, AFullLegacyCellFitsTheClientsRow)
{
    const api::ClientSeen row = api::ClientSeen::fromJson(
        boost::json::parse(R"({"device_id": "d1", "device_code": "T1", "client": "pos-android",
            "app_version": "0.12.4", "first_seen_at": "2026-10-01T08:00:00Z",
            "last_seen_at": "2026-10-07T08:00:00Z", "last_legacy_at": "2026-10-07T08:00:00Z",
            "last_legacy_kind": "v1_open", "legacy_kinds": ["v1_open", "v1_close", "v1_sync"],
            "last_legacy_path": "/shifts/branches/b1/open"})")
            .as_object());
    // The room for content is the declared row height less the medium spacing above and below it.
    const int room = clientsLegacyRowHeight() - 2 * design::VeltoSpace::md;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const state::Translator t(pages::testing::areaStrings(QStringLiteral("admin")),
                                  QString::fromLatin1(language));
        QWidget cell;
        auto *layout = new QHBoxLayout(&cell);
        layout->setContentsMargins(0, 0, 0, 0);
        const QString stamp = QStringLiteral(u"7 Oct · 08:00 AM");
        bindClientLegacyCell(&cell, row, stamp, t);
        // Makes sure the path line is there. Without it the cell would be a line shorter and the
        // height checks would prove less than they say.
        ASSERT_NE(cell.findChild<QWidget *>(QStringLiteral("client-legacy-path")), nullptr);
        EXPECT_LE(cell.sizeHint().height(), room);
        // The measured width may have a fraction and widgets take whole pixels. Rounding down
        // could leave the cell just too narrow and send the stamp to the next line, so it is
        // rounded up.
        const int kept = int(std::ceil(clientLegacyTopWidth(row, stamp, t)));
        // QWidget::heightForWidth() answers -1 when the layout has no height for width, and -1
        // would pass the check that follows, so this has to hold first.
        ASSERT_TRUE(cell.hasHeightForWidth());
        EXPECT_LE(cell.heightForWidth(kept), room);
        // A pixel less and the stamp goes under the pill: the kept width is the least.
        EXPECT_GT(cell.heightForWidth(kept - 1), cell.heightForWidth(kept));
    }
}

// The path line keeps its own width at the cell's start edge in either direction, and is cut
// with an ellipsis at the cell's width when longer.
TEST(DevicesStampTest, TheLegacyPathKeepsItsWidthAtTheStartEdge)
{
    // Each path is tried in both directions: "/shifts/open" fits into 240 pixels and keeps its own
    // width, while the one holding a full id does not fit and must be cut.
    const struct
    {
        Qt::LayoutDirection direction;
        const char *path;
        bool cut;
    } rows[] = {
        {Qt::LeftToRight, "/shifts/open", false},
        {Qt::RightToLeft, "/shifts/open", false},
        {Qt::LeftToRight, "/shifts/branches/7e4ea3b5-f7ac-4841-be8c-000000000000/open", true},
        {Qt::RightToLeft, "/shifts/branches/7e4ea3b5-f7ac-4841-be8c-000000000000/open", true},
    };
    const int wide = 240;
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.path) + (row.direction == Qt::RightToLeft ? " rtl" : " ltr"));
        // The path is joined into the JSON as it stands, with no escaping, so a path added to the
        // table must hold no quote or backslash.
        const std::string json = std::string(R"({"device_id": "d1", "client": "pos-android",
            "first_seen_at": "2026-10-01T08:00:00Z", "last_seen_at": "2026-10-07T08:00:00Z",
            "last_legacy_at": "2026-10-07T08:00:00Z", "last_legacy_kind": "v1_open",
            "legacy_kinds": ["v1_open"], "last_legacy_path": ")")
                                 + row.path + "\"}";
        const api::ClientSeen seen
            = api::ClientSeen::fromJson(boost::json::parse(json).as_object());
        QWidget cell;
        cell.setLayoutDirection(row.direction);
        auto *layout = new QHBoxLayout(&cell);
        layout->setContentsMargins(0, 0, 0, 0);
        bindClientLegacyCell(&cell, seen, QStringLiteral("08:00 AM"),
                             state::Translator(pages::testing::areaStrings(QStringLiteral("admin")),
                                               QStringLiteral("en")));
        auto *path
            = cell.findChild<design::VeltoClippedText *>(QStringLiteral("client-legacy-path"));
        ASSERT_TRUE(path);
        cell.resize(wide, 100);
        cell.show();
        settle();
        // The line may sit deeper than one level in the cell, so its corner is mapped into the
        // cell's coordinates before its edges are compared with the cell's.
        const QRect at(path->mapTo(&cell, QPoint()), path->size());
        EXPECT_EQ(path->isCut(), row.cut);
        EXPECT_EQ(at.width(), row.cut ? wide : path->sizeHint().width());
        if (row.direction == Qt::LeftToRight) {
            EXPECT_EQ(at.left(), 0);
        } else {
            // QRect::right() is the last column inside the rectangle, left + width - 1, so a line
            // touching the end of a 240 pixel cell reports 239.
            EXPECT_EQ(at.right(), wide - 1);
        }
        if (row.cut) {
            // value(0) gives an empty string when there are no lines, so a missing line fails the
            // check instead of reading past the list. 0x2026 is the ellipsis character.
            EXPECT_TRUE(path->shownLines().value(0).endsWith(QChar(0x2026)));
        }
    }
}

// On the page every legacy cell stands whole in its row: as tall as it asks, inside the row.
TEST(DevicesPageTest, TheClientsRowsHoldTheirLegacyCellsWhole)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DevicesHarness h(QStringLiteral("/devices?view=clients"), std::nullopt);
        h.open(QString::fromLatin1(language));
        kit::DashDataTable *table = h.page->clientsTable();
        kit::DashTableGrid *grid = table->grid();
        // The table's rows are taller than the grid's standard height, because the legacy cell can
        // need three lines. The table and the height tests share clientsLegacyRowHeight(), so both
        // follow one value.
        EXPECT_EQ(table->rowHeight(), clientsLegacyRowHeight());
        EXPECT_GT(table->rowHeight(), kit::DashTableGrid::kRowHeight);
        const int count = int(table->shown().size());
        ASSERT_GT(count, 0);
        int full = 0;
        for (int position = 0; position < count; ++position) {
            SCOPED_TRACE(position);
            QWidget *cell = grid->cellWidget(position, QStringLiteral("legacy"));
            ASSERT_NE(cell, nullptr);
            full += cell->findChild<QWidget *>(QStringLiteral("client-legacy-path")) ? 1 : 0;
            // Asks for the height at the width the cell really has on the page, since a narrower
            // column wraps the stamp and makes the cell taller.
            const int wanted = cell->heightForWidth(cell->width());
            EXPECT_LE(wanted, table->rowHeight() - 2 * design::VeltoSpace::md);
            EXPECT_GE(cell->height(), wanted);
            // A cell's geometry is relative to the cell layer, while rows are counted from the top
            // of the grid. The row's top is therefore the header plus position times the pitch,
            // less the layer's own offset; for position 0 that is the header height less the
            // offset.
            const int top = kit::DashTableGrid::kHeaderHeight + position * grid->rowPitch()
                            - grid->cellLayer()->geometry().top();
            EXPECT_GE(cell->geometry().top(), top);
            EXPECT_LE(cell->geometry().bottom(), top + table->rowHeight() - 1);
        }
        // At least one row must have a path line, the tallest kind of cell, or the fit would have
        // been tried on short cells alone.
        EXPECT_GT(full, 0);
    }
}

TEST(DevicesTextsTest, TheClientsEmptyStateFollowsTheFilterAndCountsTheWindow)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("admin"));
    // The title and icon follow the filter, and the hint's key ending follows the plural rules for
    // the number of days. In English 1 takes _one and 30 takes _other; in Arabic 2 takes _two and
    // 7 takes _few.
    const struct
    {
        const char *language;
        bool legacyOnly;
        int days;
        const char *title;
        const char *hint;
        const char *icon;
    } rows[] = {
        {"en", true, 1, "devices.clients.noLegacy", "devices.clients.noLegacyHint_one",
         "check-circle-2"},
        {"en", false, 30, "devices.clients.none", "devices.clients.noneHint_other", "history"},
        {"ar", true, 2, "devices.clients.noLegacy", "devices.clients.noLegacyHint_two",
         "check-circle-2"},
        {"ar", false, 7, "devices.clients.none", "devices.clients.noneHint_few", "history"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.days));
        const QString language = QString::fromLatin1(row.language);
        const state::Translator t(strings, language);
        const auto table = strings->table(language);
        QString hint = table->at(QString::fromLatin1(row.hint));
        // The count is filled in by hand from the raw table text, so the expected hint does not
        // pass through the same plural choice that clientsEmpty() is tested on.
        hint.replace(QStringLiteral("{{count}}"), QString::number(row.days));
        const ClientsEmpty empty = clientsEmpty(t, row.legacyOnly, row.days);
        EXPECT_EQ(empty.title, table->at(QString::fromLatin1(row.title)));
        EXPECT_EQ(empty.hint, hint);
        EXPECT_EQ(empty.icon, QString::fromLatin1(row.icon));
    }
}

TEST(DevicesSearchTest, UnusableValuesReadAsTheDefaults)
{
    // Each parameter falls back on its own. "15" is a number but not a window on offer, and
    // "seven" is no number, so both read as 14, while "90" is taken. For the last parameter "true"
    // counts and "1" does not.
    const struct
    {
        std::optional<QString> view, days, all;
        bool clients;
        int window;
        bool everyClient;
    } rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, false, 14, false},
        {QStringLiteral("clients"), QStringLiteral("30"), QStringLiteral("true"), true, 30, true},
        {QStringLiteral("other"), QStringLiteral("15"), QStringLiteral("1"), false, 14, false},
        {std::nullopt, QStringLiteral("seven"), std::nullopt, false, 14, false},
        {std::nullopt, QStringLiteral("90"), std::nullopt, false, 90, false},
    };
    for (const auto &row : rows) {
        const DevicesSearch search = DevicesSearch::parse(row.view, row.days, row.all);
        EXPECT_EQ(search.clients, row.clients);
        EXPECT_EQ(search.days, row.window);
        EXPECT_EQ(search.all, row.everyClient);
    }
}

TEST(DevicesTextsTest, OneKindTextAndGroupedCodes)
{
    DevicesHarness h;
    // Starts the container without making a page; the translator is all that is needed here.
    h.start();
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(deviceKindLabel(t, QStringLiteral("kds")),
              h.text(QStringLiteral("devices.kinds.kds")));
    // A kind the tables do not know shows as it came.
    EXPECT_EQ(deviceKindLabel(t, QStringLiteral("printer")), QStringLiteral("printer"));
    EXPECT_EQ(activationStateLabel(t, QStringLiteral("parked")), QStringLiteral("parked"));
    // Eight digits split into two groups of four. A code of seven, as in the next line, comes back
    // unchanged rather than in uneven groups.
    EXPECT_EQ(groupActivationCode(QStringLiteral("91826354")), QStringLiteral("9182 6354"));
    EXPECT_EQ(groupActivationCode(QStringLiteral("9182635")), QStringLiteral("9182635"));
}

// A stamp splits before its clock, which moves under the date in a cell too narrow for both.
TEST(DevicesStampTest, TheClockGoesUnderTheDateWhenTheCellIsNarrow)
{
    // The middle dot stays with the date, so a wrapped stamp never starts its second line with it.
    // A clock alone and the dash for no time have no place to split and stay one piece.
    const struct
    {
        const char *stamp;
        QStringList pieces;
    } rows[] = {
        {"08:40 AM", {QStringLiteral("08:40 AM")}},
        {"12 Mar · 3:45 PM", {QStringLiteral(u"12 Mar ·"), QStringLiteral("3:45 PM")}},
        {"12 Mar 2025 · 3:45 PM", {QStringLiteral(u"12 Mar 2025 ·"), QStringLiteral("3:45 PM")}},
        {"—", {QStringLiteral(u"—")}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(devicesStampPieces(QString::fromUtf8(row.stamp)), row.pieces) << row.stamp;

    QWidget cell;
    auto *layout = new QHBoxLayout(&cell);
    layout->setContentsMargins(0, 0, 0, 0);
    bindDevicesStamp(&cell, QStringLiteral(u"12 Mar · 3:45 PM"));
    const auto pieces
        = cell.findChildren<design::VeltoClippedText *>(QStringLiteral("stamp-piece"));
    ASSERT_EQ(pieces.size(), 2);
    cell.resize(240, 52);
    cell.show();
    settle();
    EXPECT_EQ(pieces[0]->y(), pieces[1]->y());
    EXPECT_LT(pieces[0]->x(), pieces[1]->x());
    // Against the end edge.
    EXPECT_GE(pieces[1]->geometry().right(), 236);
    // The two hints added together leave out any gap between the pieces, so ten pixels less than
    // their sum cannot hold both on one line.
    const int both = pieces[0]->sizeHint().width() + pieces[1]->sizeHint().width();
    cell.resize(both - 10, 52);
    settle();
    EXPECT_GT(pieces[1]->y(), pieces[0]->y());
}

// A column fitted to its stamps is as wide as the stamp's pieces standing whole on one line, and
// no wider: a pixel less and the clock goes under the date.
TEST(DevicesStampTest, TheFittedWidthHoldsTheStampWholeAndNoMore)
{
    // Covers short and long dates and a clock alone in both directions. The Arabic stamps matter
    // because their month names and day-half letters have other widths than the English ones.
    const struct
    {
        Qt::LayoutDirection direction;
        const char16_t *stamp;
    } rows[] = {
        {Qt::LeftToRight, u"7 Oct · 08:00 AM"},
        {Qt::LeftToRight, u"12 Mar 2025 · 3:45 PM"},
        {Qt::LeftToRight, u"08:40 AM"},
        {Qt::RightToLeft, u"3 مارس · 09:05 ص"},
        {Qt::RightToLeft, u"12 مارس 2025 · 03:45 م"},
        {Qt::RightToLeft, u"08:40 ص"},
    };
    for (const auto &row : rows) {
        const QString stamp = QString::fromUtf16(row.stamp);
        SCOPED_TRACE(stamp.toStdString());
        QWidget cell;
        cell.setLayoutDirection(row.direction);
        auto *layout = new QHBoxLayout(&cell);
        layout->setContentsMargins(0, 0, 0, 0);
        bindDevicesStamp(&cell, stamp);
        const auto pieces
            = cell.findChildren<design::VeltoClippedText *>(QStringLiteral("stamp-piece"));
        ASSERT_EQ(pieces.size(), devicesStampPieces(stamp).size());
        const double fitted = devicesStampWidth(stamp);
        // The width must be a whole number, or the cast to int below would cut off a fraction and
        // test a cell narrower than the one promised.
        ASSERT_EQ(fitted, std::floor(fitted));
        cell.resize(int(fitted), 52);
        cell.show();
        settle();
        for (const design::VeltoClippedText *piece : pieces) {
            EXPECT_FALSE(piece->isCut());
            EXPECT_EQ(piece->y(), pieces.front()->y());
            EXPECT_GE(piece->width(), piece->sizeHint().width());
        }
        // A stamp of one piece has no clock to move down, so the check with one pixel less applies
        // to split stamps alone.
        if (pieces.size() > 1) {
            cell.resize(int(fitted) - 1, 52);
            settle();
            EXPECT_GT(pieces.back()->y(), pieces.front()->y());
        }
    }
}

TEST(DeviceFormTest, TheCodeRule)
{
    // For a refused row the last column is not read. An accepted code is trimmed and put in upper
    // case, so " k2 " is sent as "K2"; a blank one, a dash or a letter such as Ä is refused.
    const struct
    {
        const char *typed;
        bool refused;
        const char *sent;
    } rows[] = {
        {"t7", false, "T7"}, {" k2 ", false, "K2"}, {"ABC123", false, "ABC123"},
        {"", true, ""},      {"  ", true, ""},      {"A-1", true, ""},
        {"Ä1", true, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        state::FormDraft draft(
            deviceForm(), state::Translator(pages::testing::areaStrings(QStringLiteral("admin")),
                                            QStringLiteral("en")));
        // The draft is loaded as a new, empty form before a value is set, so every row starts from
        // the same state.
        draft.loadNew();
        (void)draft.setValue(QStringLiteral("code"), QString::fromUtf8(row.typed));
        EXPECT_EQ(draft.checkMessage(QStringLiteral("code")).has_value(), row.refused);
        if (!row.refused) {
            EXPECT_EQ(deviceUpdate(draft.text(QStringLiteral("code")), QString(), false).code,
                      QString::fromUtf8(row.sent));
        }
    }
    // A seventh character is not taken; a blank label clears the stored one.
    const state::FormField *code = deviceForm().field(QStringLiteral("code"));
    ASSERT_TRUE(code && code->cleans);
    // cleans() gives the text to keep, or std::nullopt to refuse the change: six letters come back
    // in upper case and seven are turned down.
    EXPECT_EQ(code->cleans(QStringLiteral("abcdef")), QStringLiteral("ABCDEF"));
    EXPECT_EQ(code->cleans(QStringLiteral("abcdefg")), std::nullopt);
    const api::UpdateDeviceRequest cleared
        = deviceUpdate(QStringLiteral("T1"), QStringLiteral("  "), true);
    EXPECT_FALSE(cleared.label.has_value());
    // A label without a value would just be missing from the request. Naming it in explicitNulls
    // is what makes the body carry "label":null, the form that clears the stored label.
    EXPECT_TRUE(cleared.explicitNulls.contains(QStringLiteral("label")));
    EXPECT_EQ(deviceUpdate(QStringLiteral("T1"), QStringLiteral(" Bar "), false).label,
              QStringLiteral("Bar"));
}

TEST(DevicesPageTest, IssuingACodeShowsItOnceAndRevokingFreesNothingMore)
{
    DevicesHarness h;
    h.open();
    const QString heliopolis = mock::SeedIds::heliopolis();
    // Asks the server through the direct api, so it tells what is stored now and not what the page
    // last read.
    const auto codesNow = [&h, &heliopolis] {
        return platform::testing::runTask(h.api->devices().listCodes(heliopolis));
    };
    const qsizetype before = codesNow().size();

    h.page->issueCode();
    settle();
    // The dialog is looked up by name as a plain widget and then cast unchecked, so the object
    // name has to stay unique to IssueCodeDialog.
    auto *dialog
        = static_cast<IssueCodeDialog *>(h.window.findChild<QWidget *>("issue-code-dialog"));
    ASSERT_TRUE(dialog);
    (void)dialog->draft().setValue(QStringLiteral("label"), QStringLiteral("  "));
    (void)dialog->draft().setValue(QStringLiteral("kind"), QStringLiteral("waiter"));
    dialog->submit();
    settle();
    ASSERT_TRUE(dialog->issued().has_value());
    auto *shown = dialog->findChild<QLabel *>("issued-code");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), groupActivationCode(dialog->issued()->code));
    // Spaced a fifth of the page title's size apart, never drawn tighter.
    EXPECT_NEAR(shown->font().letterSpacing(), design::DashType::pageTitle().size * 0.2, 0.05);
    const auto posted = h.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes"));
    ASSERT_EQ(posted.size(), 1U);
    // The label typed as two spaces is sent as null, not as an empty or blank text.
    EXPECT_NE(pages::testing::bodyOf(posted[0]).find("\"label\":null"), std::string::npos);
    // Done closes; the dialog issues no second code.
    dialog->saveButton()->activate();
    settle();
    EXPECT_EQ(h.window.findChild<QWidget *>("issue-code-dialog"), nullptr);
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes")).size(),
              1U);
    EXPECT_EQ(codesNow().size(), before + 1);
    // The list shows it, with its revoke button.
    const api::ActivationCode issued = [&] {
        for (const api::ActivationCode &code : codesNow())
            if (code.state.value() == QLatin1String("free")
                && code.kind.value() == QLatin1String("waiter"))
                return code;
        return api::ActivationCode{};
    }();
    ASSERT_FALSE(issued.id.isEmpty());
    EXPECT_TRUE(h.page->codesTable()->findChild<QWidget *>(QStringLiteral("revoke-") + issued.id));

    h.page->revoke(issued);
    settle();
    kit::DashButton *confirm = h.revokeConfirm();
    ASSERT_TRUE(confirm);
    confirm->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes/")
                                                 + issued.id + QStringLiteral("/revoke"))
                  .size(),
              1U);
    for (const api::ActivationCode &code : codesNow()) {
        if (code.id == issued.id) {
            EXPECT_EQ(code.state.value(), QStringLiteral("revoked"));
        }
    }
    EXPECT_FALSE(h.page->codesTable()->findChild<QWidget *>(QStringLiteral("revoke-") + issued.id));
}

// Revoking a code reloads the codes: neither while that reload is held nor when it lands may the
// page jump away from the row just revoked, though the pressed button (holding focus) goes.
TEST(DevicesPageTest, RevokingACodeKeepsThePageWhereItWasWhileTheCodesReload)
{
    // Zamalek holds a free code among its others.
    DevicesHarness h(QStringLiteral("/devices"), mock::SeedIds::zamalek());
    // Wraps the handler the harness already set, so replies still come from the mock server but
    // can be held back. It takes the transport's place before open(), so the page's requests go
    // through it from the start.
    auto gated = std::make_shared<testing::GatedTransport>(h.transport->handler);
    h.transport = gated;
    h.open();
    // The window is kept low so that the page is taller than its view and has somewhere to scroll.
    h.window.resize(1280, 480);
    settle();
    const QString list = QStringLiteral("GET /devices/activation-codes");
    // The gate is set after the first load has settled, so it holds the reload that follows the
    // revoke and not the codes needed to show the table.
    gated->gated = {list};
    auto *revoke = h.page->codesTable()->findChild<kit::DashButton *>(
        QStringLiteral("revoke-") + mock::admin::AdminSeed::activationCodeId(u"48213790"));
    ASSERT_TRUE(revoke);
    // The name is kept as a string because the reload may remove the button. After the release its
    // pointer must not be used any more.
    const QString revoked = revoke->objectName();
    const std::size_t listed = h.page->codesTable()->processed().size();
    auto *scaffold = h.page->findChild<kit::DashPageScaffold *>();
    ASSERT_TRUE(scaffold);
    QScrollBar *bar = scaffold->scrollArea()->verticalScrollBar();
    scaffold->scrollArea()->ensureWidgetVisible(revoke);
    settle();
    const int at = bar->value();
    // At 0 a jump to the top could not be told from staying in place, so the test goes on only
    // when the page is scrolled.
    ASSERT_GT(at, 0);

    h.window.activateWindow();
    // activate() is called from code, with no click to give the button focus, so focus is set by
    // hand. The case under test is the focused button going away with the reload.
    revoke->setFocus(Qt::MouseFocusReason);
    settle();
    revoke->activate();
    settle();
    kit::DashButton *confirm = h.revokeConfirm();
    ASSERT_TRUE(confirm);
    confirm->activate();
    settle();
    // One held request shows that the reload was asked for and is still unanswered, so the next
    // two checks really look at the page during the wait: the rows stay and the scroll does not
    // move.
    ASSERT_EQ(gated->gates[list].size(), 1U);
    EXPECT_EQ(h.page->codesTable()->processed().size(), listed);
    EXPECT_EQ(bar->value(), at);
    gated->release(list);
    settle();
    EXPECT_EQ(bar->value(), at);
    // A removed button may remain as an object for a while, so what counts is that none with this
    // name can be seen. Finding none at all is fine too.
    for (auto *left : h.page->codesTable()->findChildren<QWidget *>(revoked))
        EXPECT_FALSE(left->isVisibleTo(h.page));
}

TEST(DevicesPageTest, TheEditorSavesTheCodeInUpperCaseAndClearsABlankLabel)
{
    DevicesHarness h;
    h.open();
    api::Device device;
    DeviceDialog *dialog = h.openEditorOnFirstDevice(device);
    ASSERT_TRUE(dialog);
    (void)dialog->draft().setValue(QStringLiteral("code"), QStringLiteral(" t7 "));
    (void)dialog->draft().setValue(QStringLiteral("label"), QStringLiteral("   "));
    dialog->submit();
    settle();
    // The request is addressed by the device's id, which the edit does not change, and not by its
    // code, which it does.
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/devices/") + device.id);
    ASSERT_EQ(sent.size(), 1U);
    const std::string body = pages::testing::bodyOf(sent[0]);
    EXPECT_NE(body.find("\"code\":\"T7\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"label\":null"), std::string::npos) << body;
    EXPECT_EQ(h.window.findChild<QWidget *>("device-dialog"), nullptr);
    // The table shows the saved code, and the toast names the device ("Changes saved" named none).
    EXPECT_TRUE(h.texts(h.page->devicesTable()).contains(QStringLiteral("T7")));
    QStringList said;
    // Without a toast layer the list stays empty and the check below fails, printing the titles
    // that were found.
    if (auto *layer = kit::DashToastLayer::of(&h.window, false))
        for (const auto &entry : layer->entries())
            said << entry->title;
    EXPECT_TRUE(said.contains(QStringLiteral("Device T7 saved"))) << said.join(u'|').toStdString();
}

// The free code is the one still to be typed on a device: it stands larger and whole; a used,
// expired or revoked one is muted and struck through. A code without a label shows the dash.
TEST(DevicesPageTest, OnlyAFreeCodeStandsUnstruckAtTheSectionTitlesSize)
{
    DevicesHarness h(QStringLiteral("/devices"), mock::SeedIds::zamalek());
    h.open();
    // Tall enough for every code's row to be made.
    h.window.resize(1280, 2400);
    settle();
    const design::VeltoColors &colors = design::VeltoTheme::of(h.page).colors();
    // These are Zamalek's seeded codes: one free and three that are used, expired or revoked. The
    // id of each is worked out from its digits, which is how its widgets are found by name.
    const struct
    {
        const char16_t *code;
        bool free;
    } rows[]
        = {{u"48213790", true}, {u"73051846", false}, {u"19460327", false}, {u"65938102", false}};
    for (const auto &row : rows) {
        const QString id = mock::admin::AdminSeed::activationCodeId(row.code);
        SCOPED_TRACE(QString::fromUtf16(row.code).toStdString());
        auto *code = h.page->codesTable()->findChild<design::VeltoClippedText *>(
            QStringLiteral("activation-code-") + id);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->font().strikeOut(), !row.free);
        // A text with no colour of its own counts as having the theme's normal text colour, so an
        // unset colour passes for the free code and fails for a muted one.
        EXPECT_EQ(code->color().value_or(colors.text), row.free ? colors.text : colors.textMuted);
        // Measured in the face it is drawn in.
        const design::VeltoTextStyle drawn
            = row.free
                  ? design::DashType::monoStrong().withSize(design::DashType::sectionTitle().size)
                  : design::DashType::mono();
        EXPECT_NEAR(code->sizeHint().width(), kit::dashTextWidth(code->text(), drawn), 1.0);
        // The revoke button must be there exactly when the code is free.
        EXPECT_EQ(h.page->codesTable()->findChild<QWidget *>(QStringLiteral("revoke-") + id)
                      != nullptr,
                  row.free);
    }
    // The expired code of no label.
    EXPECT_TRUE(h.texts(h.page->codesTable()).contains(QStringLiteral("—")));
}

// A change made elsewhere (another admin, a device enrolling) reaches the open editor until the
// user changes something; from then on the form keeps what the user has.
TEST(DevicesPageTest, TheOpenEditorFollowsTheDeviceUntilTheFirstChange)
{
    DevicesHarness h;
    h.open();
    api::Device device;
    DeviceDialog *dialog = h.openEditorOnFirstDevice(device);
    ASSERT_TRUE(dialog);
    // Saves through the direct api, past the page, as another client would. The page cannot notice
    // that by itself, so the devices are then marked stale in its container, which makes it read
    // them again.
    const auto changeElsewhere = [&h, &device](const char *code, const char *label, bool retired) {
        (void)platform::testing::runTask(h.api->devices().updateDevice(
            device.id,
            deviceUpdate(QString::fromLatin1(code), QString::fromLatin1(label), retired)));
        state::markStale(*h.container, stale::devices());
        settle();
    };

    changeElsewhere("Z9", "Bar till", true);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("code")), QStringLiteral("Z9"));
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("Bar till"));
    EXPECT_TRUE(dialog->draft().value(devicesKeys::retired));

    (void)dialog->draft().setValue(QStringLiteral("label"), QStringLiteral("Patio"));
    // The server now holds Q1, Kitchen and not retired, while the form keeps Z9, Patio and
    // retired. One change to the label protects the whole draft, including the code and the flag
    // the user never touched.
    changeElsewhere("Q1", "Kitchen", false);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("code")), QStringLiteral("Z9"));
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("Patio"));
    EXPECT_TRUE(dialog->draft().value(devicesKeys::retired));
}

} // namespace devices_tests
} // namespace velto::admin
