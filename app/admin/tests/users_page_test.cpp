// The users page against a recording service: the counts, the rows in words, the phone search,
// the three editors named by the address, the export of every user and the branch access dialog.
#include "admin/access_tabs.h"
#include "admin/branch_access_dialog.h"
#include "admin/user_dialog.h"
#include "admin/users_page.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "shell/add_employee_opener.h"
#include "state/data/header_transport.h"
#include "state/exports/excel.h"
#include "state/forms/form_draft.h"
#include "state/modules/state.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"
#include "state/testing/stale_log.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>

#include <boost/json/parse.hpp>

#include <algorithm>

#include <gtest/gtest.h>

namespace velto::admin {
namespace users_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// The first user has no phone: phones must be searchable all the same.
const std::string kUsers = R"([
 {"id":"u1","name":"Layla Mansour","email":"layla@oakrun.test","phone":null,"role":"org_admin",
  "org_id":"o1","branch_id":null,"is_active":true},
 {"id":"u2","name":"Dina Farouk","email":"dina@oakrun.test","phone":"+201001112223",
  "role":"branch_manager","org_id":"o1","branch_id":"b1","is_active":true},
 {"id":"u3","name":"<b>x</b>","email":null,"phone":"+201009998887","role":"teller",
  "org_id":"o1","branch_id":"b1","is_active":false},
 {"id":"u4","name":"Platform","email":"p@velto.test","phone":null,"role":"super_admin",
  "org_id":"o1","branch_id":null,"is_active":true}])";

// The rights that UsersHarness starts with. The row-action tests depend on this exact set: with it
// a row such as u2's offers access, branches, delete and edit, so adding or dropping a right here
// changes the lists they expect.
const QList<QString> kAdmin
    = {QStringLiteral("staff.permissions.read"), QStringLiteral("staff.permissions.edit"),
       QStringLiteral("staff.users.edit"), QStringLiteral("staff.users.delete")};

// Prepares answers, rights and scope in the constructor and builds the container and the page only
// in open(). A test changes scope, capabilities or extra between the two, because open() is what
// hands them on. Routes may also be replaced after open(), to make only a later request fail.
struct UsersHarness : pages::testing::AreaFixture
{
    // As members of the derived struct, the window and the page inside it are destroyed before the
    // base part, which holds the container the page was built on.
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    // Null until open(). From then on the window owns it as its central widget, so tests must not
    // keep using this pointer after deleting the page.
    UsersPage *page = nullptr;

    // The location is the address the page finds when it opens. The default has no query and so
    // opens no editor, while one such as "?branches=u2" opens that editor during open().
    explicit UsersHarness(const QString &location = QStringLiteral("/access/users"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = kAdmin;
        answer(QStringLiteral("GET /users"), kUsers);
        answer(QStringLiteral("GET /authz/roles"), "[]");
        // Two branches, in this order: u2 works in b1 and not in b2, so one switch starts on and
        // the other off. The order matters as well, since the error checks address b2 by its
        // index, 1.
        answer(QStringLiteral("GET /branches"),
               R"([{"id":"b1","name":"Maadi","address":"Road 9","org_id":"o1","is_active":true,
                    "kind":"branch","old_bill_hours":12,"timezone":"Africa/Cairo",
                    "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
                   {"id":"b2","name":"Zamalek","address":"","org_id":"o1","is_active":true,
                    "kind":"branch","old_bill_hours":12,"timezone":"Africa/Cairo",
                    "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
        // A fixed answer: a reload after a change still names b1 alone. Tests can therefore check
        // what was sent and that the reload happened, but not that b2 stays on afterwards.
        answer(QStringLiteral("GET /users/u2/branches"),
               R"([{"branch_id":"b1","branch_name":"Maadi"}])");
        answer(QStringLiteral("POST /users/u2/branches"), "{}");
        answer(QStringLiteral("DELETE /users/u2/branches/b1"), "{}");
    }
    // Overrides for the container, such as the signed-in session.
    std::vector<platform::Override> extra;
    // Call it once, after every change to scope, capabilities and extra. When it returns, the page
    // is shown, its first reads are answered and the editor named by the address, if there is one,
    // is open.
    void open(const QString &language = QStringLiteral("en"))
    {
        // Comes first because the two steps after it use the container: the window carries it for
        // its widgets and the page takes it in its constructor.
        start(language, extra);
        platform::widgets::setProviderContainer(&window, container.get());
        // A fixed size keeps the geometry checks repeatable, and 1280 is well above the 640 at
        // which the user dialog puts its fields in pairs.
        window.resize(1280, 800);
        page = new UsersPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The editor the address names opens after the page's first frame.
        platform::testing::settleUntil([this] { return !page->editorsHeld(); });
        // The end of the hold only means that the editor may open. This second pass lets its own
        // work finish, such as reading the branches of the user it shows.
        settle();
    }
    // Looks the key up in the English table whatever language open() was given, so it suits checks
    // on a page opened in English.
    [[nodiscard]] QString text(const QString &key) const
    {
        return strings->table(QStringLiteral("en"))->at(key);
    }
};

TEST(UsersPageTest, CountsByRoleAndShowsEachUserInBothLanguages)
{
    // Each language gets a harness of its own, so nothing carries over from the English page to
    // the Arabic one. The expected values are the same for both.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        UsersHarness h;
        h.open(QString::fromLatin1(language));
        EXPECT_EQ(h.page->shownRows(), 4);
        // A card without a value is recorded as -1, so it cannot pass for a real count of 0. The
        // vector comparison also fixes the number of cards and their order. From kUsers the total
        // is 4, and org_admin, branch_manager and teller give 1 each; the inactive u3 is counted
        // too.
        std::vector<double> counts;
        for (auto *card : h.page->statGrid()->findChildren<kit::DashStatCard *>("users-stat"))
            counts.push_back(card->spec().value.value_or(-1));
        // A platform user counts among all users but in no role card.
        EXPECT_EQ(counts, (std::vector<double>{4, 1, 1, 1}));
        // The column is found by its key, because its title changes with the language.
        const kit::DashColumn *name = nullptr;
        for (const kit::DashColumn *column : h.page->table()->visibleColumns())
            if (column->key == QStringLiteral("name"))
                name = column;
        // Stops here when the column is missing or has no function for its pieces, since the loop
        // below calls that function.
        ASSERT_TRUE(name && name->pieces);
        QStringList shown;
        QStringList emails;
        // shown() yields the row numbers that the column's function takes, so the cells are read
        // as the table would draw them.
        for (const int row : h.page->table()->shown()) {
            const kit::DashCellPieces cell = name->pieces(row);
            // The name comes first and the e-mail second. An assertion, because both indexes are
            // read next; it also requires two pieces for u3, who has no e-mail.
            ASSERT_EQ(cell.pieces.size(), 2u);
            shown << cell.pieces[0].text;
            emails << cell.pieces[1].text;
        }
        // Service text stays text: the brackets show.
        EXPECT_TRUE(shown.contains(QStringLiteral("<b>x</b>")));
        EXPECT_TRUE(emails.contains(QStringLiteral("dina@oakrun.test")));
    }
}

// The fault: the actions cell was as wide as a flexible column's share, so the last action of a
// row was cut at the right in English and the first at the right in Arabic.
TEST(UsersPageTest, EveryRowActionTheRightsGiveShowsWholeInBothDirections)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        UsersHarness h;
        h.open(QString::fromLatin1(language));
        QStringList shown;
        // The search returns the buttons of the whole table, hidden ones included. The object name
        // ends in the user's id, which is what picks out u2's row.
        for (auto *button : h.page->table()->findChildren<kit::DashIconButton *>()) {
            const QString name = button->objectName();
            if (!name.endsWith(QLatin1String("-u2")) || !button->isVisible())
                continue;
            // Drops the three characters of "-u2", so "user-edit-u2" becomes "user-edit".
            shown << name.chopped(3);
            // Sideways, the button stands inside its cell and the cell inside the table.
            const QWidget *cell = button->parentWidget();
            // x() is relative to the cell, so a button cut off at the left has a negative value
            // here. That is the Arabic case; the next check covers the right edge.
            EXPECT_GE(button->x(), 0) << name.toStdString();
            // QRect::right() is left + width - 1, the last pixel inside. In a cell 100 wide that
            // pixel is 99, hence the - 1 on the other side.
            EXPECT_LE(button->geometry().right(), cell->width() - 1) << name.toStdString();
            // The cell itself could reach past the table, so the position is checked again in the
            // table's own coordinates.
            const int left = button->mapTo(h.page->table(), QPoint(0, 0)).x();
            EXPECT_GE(left, 0) << name.toStdString();
            // Here the edge is computed as left + width, one past the last pixel, so it is
            // compared with the full width and not with width - 1.
            EXPECT_LE(left + button->width(), h.page->table()->width()) << name.toStdString();
        }
        // Sorting makes the comparison one of which actions show, not of the order in which the
        // buttons were created.
        shown.sort();
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("user-access"), QStringLiteral("user-branches"),
                               QStringLiteral("user-delete"), QStringLiteral("user-edit")}));
    }
}

// With no organisation in scope the page shows its picker in place of the list and sends no
// request for users.
TEST(UsersPageTest, WithoutAnOrganisationItAsksForOneAndReadsNoUsers)
{
    UsersHarness h;
    // Has to happen before open(), which starts the page and with it the first reads.
    h.scope.orgId.reset();
    h.open();
    auto *pick = h.page->findChild<QWidget *>(QStringLiteral("users-pick-org"));
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->isVisible());
    EXPECT_FALSE(h.page->table()->isVisible());
    EXPECT_FALSE(h.page->newButton()->isVisible());
    // A hidden table alone would not prove this: the list could still have been read behind the
    // picker.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/users")).empty());
}

// Only one of the list and the organisation picker shows; the tabs of the other still go with
// the page, and no open leaves a window of them behind.
TEST(UsersPageTest, TheTabsOfTheViewNotShownGoWithThePage)
{
    // Counts the tab rows in any list of widgets. dynamic_cast works on the page's children and on
    // the top-level windows alike, and does not need the class to declare Q_OBJECT.
    const auto tabsAmong = [](const QList<QWidget *> &widgets) {
        return std::count_if(widgets.begin(), widgets.end(), [](QWidget *widget) {
            return dynamic_cast<AccessSectionTabs *>(widget) != nullptr;
        });
    };
    // A widget without a parent is a window of its own, so a tab row that was created but never
    // placed in the page turns up in this count.
    const auto tabWindows = [&] { return tabsAmong(QApplication::topLevelWidgets()); };
    for (const bool heldOrg : {true, false}) {
        UsersHarness h;
        if (!heldOrg)
            h.scope.orgId.reset();
        // Counted before the page exists and used as the baseline, so that windows left from
        // elsewhere in the same process do not spoil the comparison.
        const auto before = tabWindows();
        h.open();
        // One row belongs to the list and one to the picker. Both must be children of the page
        // whichever view shows, since that is what makes them go with it.
        EXPECT_EQ(tabsAmong(h.page->findChildren<QWidget *>()), 2) << heldOrg;
        EXPECT_EQ(tabWindows(), before) << heldOrg;
        // A QPointer becomes null when its object is destroyed, while h.page keeps the old address
        // and must not be used after the delete.
        QPointer<UsersPage> page = h.page;
        // Deleting a child takes it out of its parent, so the window's own destruction later does
        // not delete the page a second time.
        delete h.page;
        EXPECT_FALSE(page);
        EXPECT_EQ(tabWindows(), before) << heldOrg;
    }
}

// Linkable accounts become employees through the staff area's dialog, named in the users page's
// own words; pointing at the action loads what that dialog reads first.
TEST(UsersPageTest, MakeEmployeeOpensTheStaffDialogForTheLinkableUserOnly)
{
    UsersHarness h;
    // Added on top of the harness's rights, and before open() like the overrides below.
    h.capabilities->push_back(QStringLiteral("hr.staff.create"));
    h.answer(QStringLiteral("GET /staff/employees/linkable"),
             R"([{"user_id":"u3","name":"<b>x</b>","role":"teller","email":null,"phone":null}])");
    // Collects the user id and the title of each call, so the test can check both without building
    // the real dialog.
    std::vector<std::pair<std::optional<QString>, QString>> shown;
    int warmed = 0;
    shell::AddEmployeeOpener opener;
    opener.show = [&shown](QWidget *, std::optional<QString> userId, QString title,
                           std::function<void()>) { shown.emplace_back(userId, title); };
    opener.warm = [&warmed](platform::ProviderContainer &) { ++warmed; };
    // Both values replace their providers when open() builds the container; set later, they would
    // not reach the page.
    h.extra = {shell::addEmployeeOpenerProvider.overrideWithValue(
                   std::optional<shell::AddEmployeeOpener>(opener)),
               state::orgModulesProvider.overrideWithValue(state::OrgModulesState{
                   {QStringLiteral("pos"), QStringLiteral("sulvane")}, true, nullptr})};
    h.open();
    QStringList offered;
    // Gathers the action over all rows, so the assertion after the loop says two things at once:
    // u3 has it, and u1, u2 and u4 do not.
    for (auto *button : h.page->table()->findChildren<kit::DashIconButton *>()) {
        if (button->objectName().startsWith(QLatin1String("user-make-employee-")))
            offered << button->objectName();
    }
    ASSERT_EQ(offered, QStringList{QStringLiteral("user-make-employee-u3")});
    auto *make = h.page->table()->findChild<kit::DashIconButton *>(offered.front());
    // Fires the intent without pressing. The count is checked before activate(), which shows that
    // pointing alone does the loading.
    make->fireIntent();
    EXPECT_EQ(warmed, 1);
    make->activate();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].first, QStringLiteral("u3"));
    // The title has to come from the users page's own strings, as the opener takes whatever it is
    // given.
    EXPECT_EQ(shown[0].second, h.text(QStringLiteral("users.makeEmployee")));
}

// The fault: phones were searched only when the first user of the answer had one.
TEST(UsersPageTest, PhonesAreSearchedWhateverComesFirst)
{
    UsersHarness h;
    h.open();
    // These digits occur only in u3's number, +201009998887; u2's is +201001112223. u1, the first
    // user, has no phone at all.
    h.page->table()->setQuery(QStringLiteral("1009998887"));
    ASSERT_EQ(h.page->table()->processed().size(), 1U);
    // processed() holds row numbers, which shownRow() turns back into the user.
    EXPECT_EQ(h.page->shownRow(h.page->table()->processed().front())->id, QStringLiteral("u3"));
}

// The workbook is built from the whole list and not from what the search leaves in the table.
TEST(UsersPageTest, TheExportHoldsEveryUserWhateverTheSearch)
{
    UsersHarness h;
    h.open();
    h.page->table()->setQuery(QStringLiteral("Dina"));
    // Proves that the search really narrowed the table to one row; without it the count of 4 below
    // would say little.
    ASSERT_EQ(h.page->table()->processed().size(), 1U);
    const state::ExcelConfig config = h.page->workbook();
    ASSERT_EQ(config.sheets.size(), 1);
    const state::ExcelSheet &sheet = config.sheets.front();
    EXPECT_EQ(sheet.rowCount(), 4);
    QStringList headers;
    // The headers are compared as an ordered list, which also fixes which column each index stands
    // for in the last check.
    for (const auto &column : sheet.columns())
        headers << column.header;
    EXPECT_EQ(headers,
              (QStringList{h.text("common.name"), h.text("auth.email"), h.text("users.phone"),
                           h.text("users.role"), h.text("common.status")}));
    // A missing e-mail exports as a dash.
    EXPECT_EQ(sheet.rawRows()[2][1], state::ExportValue(QStringLiteral("—")));
}

// Opening and closing run through the address: a parameter opens its editor, and closing the
// editor takes the parameter away again.
TEST(UsersPageTest, AddressParametersOpenAndCloseTheirEditors)
{
    struct Row
    {
        const char *name;
        const char *location;
        const char *parameter;
        // False for an id the list does not hold. In that case the parameter has to stay in the
        // address, while for the other rows it has to go once the editor closes.
        bool opens;
    };
    const Row rows[] = {
        {"new account", "/access/users?edit=new", "edit", true},
        {"listed user", "/access/users?edit=u2", "edit", true},
        {"branches of a listed user", "/access/users?branches=u2", "branches", true},
        {"access of a listed user", "/access/users?access=u2", "access", true},
        {"unknown user", "/access/users?edit=gone", "edit", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UsersHarness h(QString::fromLatin1(row.location));
        h.open();
        const QString parameter = QString::fromLatin1(row.parameter);
        // Null while no editor is open for that parameter, so the same call serves to check the
        // opening here and the closing at the end.
        kit::DashOverlayRoute *editor = h.page->editor(parameter);
        EXPECT_EQ(editor != nullptr, row.opens);
        if (!editor) {
            // Opens nothing and stays until the list has the user.
            EXPECT_TRUE(h.navigator->current.queryValue(parameter));
            continue;
        }
        // Closes the editor itself and leaves the address alone. That the parameter is gone
        // afterwards shows the page removed it, which a reload or a step back would otherwise open
        // again.
        editor->pop();
        settle();
        EXPECT_FALSE(h.navigator->current.queryValue(parameter));
        EXPECT_FALSE(h.page->editor(parameter));
    }
}

// The fault: opening a person's access rebound every row of the list in the run that built the
// sheet, which then held the window past a frame.
TEST(UsersPageTest, OpeningAnEditorLeavesTheListsRowsAsTheyWere)
{
    UsersHarness h;
    h.open();
    // Weak pointers to each widget in the table. One that is destroyed later turns its entry null,
    // which is how a rebuilt row is noticed.
    std::vector<QPointer<QWidget>> shown;
    for (QWidget *widget : h.page->table()->findChildren<QWidget *>())
        shown.emplace_back(widget);
    // An empty table would make the final count of 0 hold for nothing.
    ASSERT_FALSE(shown.empty());
    // The address changes only after the list is drawn. Given to the constructor instead, it would
    // leave no state from before the editor to compare with.
    h.navigator->go(QStringLiteral("/access/users?access=u2"));
    settle();
    ASSERT_TRUE(h.page->editor(QStringLiteral("access")));
    // Counts the entries that became null, so 0 means that every widget recorded before the editor
    // opened still exists.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), nullptr), 0);
}

// The fault: a failed load of the user's branches showed every switch off, and a press sent an
// assignment.
TEST(BranchAccessDialogTest, AFailedLoadOfTheUsersBranchesLeavesNothingToPress)
{
    UsersHarness h(QStringLiteral("/access/users?branches=u2"));
    // Replaced before open(), so the very first read of the user's branches fails.
    h.routes[QStringLiteral("GET /users/u2/branches")] = [](const api::ApiRequest &) {
        throw api::ApiException(500, std::nullopt, QStringLiteral("boom"));
        // Not reached, but it gives the lambda its return type. With the throw alone the type
        // would be void, which does not fit a route that has to return an answer.
        return state::testing::jsonAnswer("[]");
    };
    h.open();
    ASSERT_TRUE(h.page->editor(QStringLiteral("branches")));
    // The widget is found by its object name and then cast, so the cast relies on that name
    // belonging to this class. A missing dialog stays null through the cast and is caught by the
    // assertion.
    auto *dialog = static_cast<BranchAccessDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog")));
    ASSERT_TRUE(dialog);
    // No switch exists at all, as opposed to one that is off: an off switch would claim that the
    // user does not work in b1, which is not known.
    EXPECT_FALSE(dialog->branchSwitch(QStringLiteral("b1")));
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("branch-access-error")));
    // Calls what a press would call, since there is no switch to press. The flag is the state
    // before the change: false means not assigned, which would normally send a POST.
    dialog->toggle(QStringLiteral("b1"), false);
    settle();
    EXPECT_EQ(h.transport->count(QStringLiteral("POST"), QStringLiteral("/users/u2/branches")), 0);
}

// A name of thousands of characters is one word the subtitle cannot wrap: it is cut with an
// ellipsis, and the subtitle keeps within the dialog.
TEST(BranchAccessDialogTest, ALongNameIsCutInTheSubtitle)
{
    UsersHarness h;
    h.open();
    // Built by hand, since no user in kUsers has such a name. The id is u2 so that the harness's
    // answer for that user's branches fits.
    api::UserPublic user;
    user.id = QStringLiteral("u2");
    user.name = QString(5000, u'N');
    user.role = api::UserRole(QStringLiteral("teller"));
    user.isActive = true;
    showBranchAccessDialog(h.page, *h.container, user);
    settle();
    auto *dialog = h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog"));
    ASSERT_TRUE(dialog);
    QLabel *subtitle = nullptr;
    // Searches from the dialog's window, because the subtitle need not be a child of the dialog
    // widget. It is recognised by its opening words, so the page must be open in English.
    for (QLabel *label : dialog->window()->findChildren<QLabel *>())
        if (label->isVisible() && label->text().startsWith(QStringLiteral("The branches")))
            subtitle = label;
    ASSERT_NE(subtitle, nullptr);
    // U+2026 is the ellipsis. On failure the length is printed and not the text, which could run
    // to thousands of characters.
    EXPECT_TRUE(subtitle->text().contains(QChar(0x2026))) << subtitle->text().size();
    // The sentence after the name is still complete, so the cut falls in the name and not at the
    // end of the whole subtitle.
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("works in. Changes save at once.")));
    const QWidget *surface = subtitle->parentWidget();
    // A label that wraps cannot become narrower than its longest word. An uncut name of 5000
    // letters would push this minimum far beyond the surface.
    EXPECT_LE(subtitle->minimumSizeHint().width(), surface->width());
}

// Each switch is its own request, and a branch stays busy from the press until its request and the
// reload after it are done.
TEST(BranchAccessDialogTest, SwitchesSendAtOnceAndWaitForTheReload)
{
    UsersHarness h(QStringLiteral("/access/users?branches=u2"));
    h.open();
    auto *dialog = static_cast<BranchAccessDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog")));
    ASSERT_TRUE(dialog);
    kit::DashSwitch *maadi = dialog->branchSwitch(QStringLiteral("b1"));
    kit::DashSwitch *zamalek = dialog->branchSwitch(QStringLiteral("b2"));
    ASSERT_TRUE(maadi && zamalek);
    // The starting states come from the service's answer, which names b1 alone.
    EXPECT_TRUE(maadi->value());
    EXPECT_FALSE(zamalek->value());
    zamalek->activate();
    // Checked before settle(), while the request is still under way: the branch must be busy and
    // its switch blocked from the press on, not from the answer on.
    EXPECT_TRUE(dialog->isBusy(QStringLiteral("b2")));
    EXPECT_FALSE(zamalek->isActive());
    // Pressed while b2 is still busy. Being busy holds for one branch only, so this change has to
    // go out too and shows up as the DELETE below.
    maadi->activate();
    settle();
    const auto posted = h.sent(QStringLiteral("POST"), QStringLiteral("/users/u2/branches"));
    ASSERT_EQ(posted.size(), 1U);
    // Both sides are parsed, so key order and spacing in the body do not matter.
    EXPECT_EQ(boost::json::parse(bodyOf(posted[0])), boost::json::parse(R"({"branch_id":"b2"})"));
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/users/u2/branches/b1")).size(), 1U);
    EXPECT_FALSE(dialog->isBusy(QStringLiteral("b2")));
    // "/users" was marked: the list was read again with the user's branches.
    EXPECT_GT(h.transport->count(QStringLiteral("GET"), QStringLiteral("/users")), 1);
}

// A refused change is said, the switch goes back to what the service holds, and pressing it again
// tries again.
TEST(BranchAccessDialogTest, ARefusedChangeGoesBackAndMayBeTriedAgain)
{
    UsersHarness h(QStringLiteral("/access/users?branches=u2"));
    // How many posts are still to be refused. The first finds 1 > 0, leaves 0 and throws; the
    // second finds 0 and is answered.
    int refusals = 1;
    h.routes[QStringLiteral("POST /users/u2/branches")] = [&refusals](const api::ApiRequest &) {
        if (refusals-- > 0)
            throw api::ApiException(403, QStringLiteral("forbidden"), QStringLiteral("No"));
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    auto *dialog = static_cast<BranchAccessDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog")));
    ASSERT_TRUE(dialog);
    kit::DashSwitch *zamalek = dialog->branchSwitch(QStringLiteral("b2"));
    ASSERT_TRUE(zamalek);
    zamalek->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/users/u2/branches")).size(), 1U);
    // Fetched again and not reused from before settle(), so the check holds even if the reload put
    // a new switch in place of the old one.
    zamalek = dialog->branchSwitch(QStringLiteral("b2"));
    ASSERT_TRUE(zamalek);
    // Off again, as the service still names b1 alone for this user, and active, so the same change
    // can be tried once more.
    EXPECT_FALSE(zamalek->value());
    EXPECT_TRUE(zamalek->isActive());
    EXPECT_FALSE(dialog->isBusy(QStringLiteral("b2")));
    // The reason stands under the branch's own switch, not in a toast.
    EXPECT_TRUE(
        dialog->draft().entryError(branchAccessKeys::branches, 1, branchAccessLineKeys::assigned));
    zamalek->activate();
    settle();
    const auto posted = h.sent(QStringLiteral("POST"), QStringLiteral("/users/u2/branches"));
    ASSERT_EQ(posted.size(), 2U);
    // The same change tried again is the same write to the service.
    EXPECT_FALSE(posted[0].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_EQ(posted[0].headers.value(state::kIdempotencyHeader),
              posted[1].headers.value(state::kIdempotencyHeader));
    // The refusal's message has to leave with the successful retry, or the switch would show an
    // error for a change that was saved.
    EXPECT_FALSE(
        dialog->draft().entryError(branchAccessKeys::branches, 1, branchAccessLineKeys::assigned));
    // Done closes: every change is already saved.
    ASSERT_TRUE(dialog->saveButton());
    dialog->saveButton()->activate();
    settle();
    // Looked up by name from the window, so it finds nothing once the dialog has been destroyed.
    EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog")));
}

// Global because a Qt message handler is a plain function pointer: the lambda installed below
// cannot capture a local vector. It is emptied before use, as it outlives the test.
std::vector<QString> gLogged;

// The fault: a reload of the user's branches that failed after a change passed unseen.
TEST(BranchAccessDialogTest, AFailedReloadAfterAChangeIsLoggedAndTheSwitchFreed)
{
    UsersHarness h(QStringLiteral("/access/users?branches=u2"));
    h.open();
    auto *dialog = static_cast<BranchAccessDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("branch-access-dialog")));
    ASSERT_TRUE(dialog);
    // Replaced only after open(), so the first load succeeds and the switches exist. Only the
    // reload that follows the change fails.
    h.routes[QStringLiteral("GET /users/u2/branches")] = [](const api::ApiRequest &) {
        throw api::ApiException(503, std::nullopt, QStringLiteral("HTTP 503"));
        return state::testing::jsonAnswer("[]");
    };
    gLogged.clear();
    // Installing a handler returns the one before it, which has to be kept in order to be put
    // back.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
              gLogged.push_back(text);
          });
    // b2 is not assigned, so the flag is false and the change goes out as a POST, which the
    // harness answers normally.
    dialog->toggle(QStringLiteral("b2"), false);
    settle();
    // Restored before the first check. An assertion that fails leaves the test at once, and the
    // handler would then stay in place for the tests that follow.
    qInstallMessageHandler(previous);
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/users/u2/branches")).size(), 1U);
    // The branch is freed although the reload failed; otherwise its switch would stay blocked for
    // as long as the dialog is open.
    EXPECT_FALSE(dialog->isBusy(QStringLiteral("b2")));
    // Searches all lines, since other messages may be logged in the same run.
    const auto reload = std::find_if(gLogged.begin(), gLogged.end(), [](const QString &line) {
        return line.contains(QStringLiteral("branches did not reload"));
    });
    // An assertion, because the next line dereferences the iterator.
    ASSERT_NE(reload, gLogged.end());
    EXPECT_TRUE(reload->contains(QStringLiteral("503"))) << reload->toStdString();
}

// Adds the user dialog on top of the page. openDialog() also opens the page, so a test that needs
// a step between the two, such as reading the session, calls open() and showUserDialog() itself.
struct DialogHarness : UsersHarness
{
    // Becomes null when the dialog is destroyed, which lets a test check that a save closed it.
    QPointer<UserDialog> dialog;
    // Without a user the dialog creates an account; with one it edits that user.
    void openDialog(std::optional<api::UserPublic> user)
    {
        open();
        showUserDialog(page, *container, std::move(user));
        settle();
        dialog = static_cast<UserDialog *>(window.findChild<QWidget *>("user-dialog"));
    }
};

// A user with all contact fields filled in, so that a test empties just the one it is about. The
// id u9 is not in kUsers, and the editing tests answer PATCH under it.
api::UserPublic existing(const char *role)
{
    api::UserPublic user;
    user.id = QStringLiteral("u9");
    user.name = QStringLiteral("Omar");
    user.role = api::UserRole(QString::fromLatin1(role));
    user.isActive = true;
    user.orgId = QStringLiteral("o1");
    user.email = QStringLiteral("omar@oakrun.test");
    user.phone = QStringLiteral("+2010");
    return user;
}

// Which credentials a role needs: a till role a PIN when created and an e-mail only with a
// password; any other role an e-mail, and a password when created.
TEST(UserDialogTest, RequiredCredentialsByRole)
{
    // The last three flags say whether leaving that field empty gives an error. For example, a
    // teller being created needs only the PIN, and a teller being edited needs none of the three.
    struct Row
    {
        const char *role;
        bool creating;
        bool pin;
        bool email;
        bool password;
    };
    const Row rows[] = {
        {"teller", true, true, false, false},          {"waiter", true, true, false, false},
        {"kitchen", true, true, false, false},         {"branch_manager", true, false, true, true},
        {"org_admin", true, false, true, true},        {"teller", false, false, false, false},
        {"branch_manager", false, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.role) + (row.creating ? " create" : " edit"));
        DialogHarness h;
        h.openDialog(row.creating ? std::nullopt : std::optional(existing(row.role)));
        ASSERT_TRUE(h.dialog);
        state::FormDraft &draft = h.dialog->draft();
        // Filled in for both cases, so that the draft differs only in the role and the empty
        // credentials.
        draft.setValue(QStringLiteral("name"), QStringLiteral("Omar"));
        draft.setValue(QStringLiteral("role"), QString::fromLatin1(row.role));
        // Emptied on purpose: existing() brings an e-mail, and with it the rule for an empty one
        // would not be tested when editing.
        draft.setValue(QStringLiteral("email"), QString());
        draft.setValue(QStringLiteral("pin"), QString());
        draft.setValue(QStringLiteral("password"), QString());
        // checkMessage() gives a message when the value breaks a rule and nothing when it is fine,
        // so a message on an empty field means that the field is required.
        EXPECT_EQ(draft.checkMessage(QStringLiteral("pin")).has_value(), row.pin);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("email")).has_value(), row.email);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("password")).has_value(), row.password);
    }
}

// Goes through the field rules one at a time, then corrects the values and checks the exact body
// of the one request that follows.
TEST(UserDialogTest, FieldRulesAndWhatASaveSends)
{
    DialogHarness h;
    h.answer(QStringLiteral("POST /users"), R"({"user":{"id":"u9","name":"Omar","role":"waiter",
        "is_active":true}})");
    h.openDialog(std::nullopt);
    ASSERT_TRUE(h.dialog);
    state::FormDraft &draft = h.dialog->draft();
    // A name of blanks is no name.
    draft.setValue(QStringLiteral("name"), QStringLiteral("   "));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("name")),
              h.text(QStringLiteral("common.requiredField")));
    draft.setValue(QStringLiteral("role"), QStringLiteral("waiter"));
    // Five digits, one short of six. It needs a till role, set just above, for the PIN to matter.
    draft.setValue(QStringLiteral("pin"), QStringLiteral("12345"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("pin")), h.text(QStringLiteral("users.pinError6")));
    // A waiter needs no e-mail as such. Setting a password is what makes the still empty e-mail
    // required.
    draft.setValue(QStringLiteral("password"), QStringLiteral("secret"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("email")),
              h.text(QStringLiteral("users.emailRequired")));
    // Text on both sides of the @ is not enough: an address without a dot in its domain is
    // refused.
    draft.setValue(QStringLiteral("email"), QStringLiteral("a@b"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("email")),
              h.text(QStringLiteral("auth.errors.invalidEmail")));

    // The blanks around the name are there to be trimmed: the body below has to hold "Omar".
    draft.setValue(QStringLiteral("name"), QStringLiteral("  Omar "));
    draft.setValue(QStringLiteral("pin"), QStringLiteral("123456"));
    // With the password gone as well, the empty e-mail is allowed again for a waiter.
    draft.setValue(QStringLiteral("email"), QString());
    draft.setValue(QStringLiteral("password"), QString());
    // Created just before the save, so that the marks the save makes are recorded.
    const state::testing::StaleLog stale(*h.container);
    h.dialog->submit();
    // Submitted again before the first request has been answered. The single POST below shows that
    // the second call sent nothing.
    h.dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/users"));
    ASSERT_EQ(sent.size(), 1U);
    // The new person counts in the roles list too: its member counts are read again.
    EXPECT_EQ(stale.marksOf(QStringLiteral("/users")), 1);
    EXPECT_EQ(stale.marksOf(QStringLiteral("/authz/roles")), 1);
    // Compares the whole body, so an extra key fails too. An empty phone and e-mail go as null,
    // while the empty password is left out altogether.
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"name":"Omar","role":"waiter","phone":null,"pin":"123456",
                                     "email":null,"org_id":"o1"})"));
}

// The PIN is typed on whatever keyboard the person has: Arabic-Indic digits are its digits, in
// their Latin form; anything else, or a seventh digit, leaves the field as it was.
TEST(UserDialogTest, ThePinTakesArabicIndicDigits)
{
    // What is typed and what the PIN must then hold. "12a4" gives "124", as the letter is dropped
    // and typing goes on; of seven digits the last is ignored and "987654" stays.
    struct Row
    {
        const char *what;
        const char *typed;
        const char *pin;
    };
    const Row rows[] = {
        {"Latin digits", "123456", "123456"},           {"Arabic-Indic digits", "١٢٣٤٥٦", "123456"},
        {"Extended Arabic-Indic digits", "۱۲۳", "123"}, {"a letter among them", "12a4", "124"},
        {"a seventh digit", "٩٨٧٦٥٤٣", "987654"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        DialogHarness h;
        h.openDialog(std::nullopt);
        ASSERT_TRUE(h.dialog);
        auto *field = h.dialog->findChild<QWidget *>(QStringLiteral("user-pin"));
        // The named widget is the whole field, and the line edit that takes the keys lies inside
        // it.
        QLineEdit *line = field ? field->findChild<QLineEdit *>() : nullptr;
        ASSERT_NE(line, nullptr);
        line->setFocus();
        // Sends one key press per character, so each is accepted or refused by itself. The key
        // code is left unknown, which leaves the event's text as the only sign of what was typed.
        for (const QChar c : QString::fromUtf8(row.typed)) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(line, &key);
        }
        // The draft and the visible text are checked separately: the digits must be in Latin form
        // in what is saved and in what is shown.
        EXPECT_EQ(h.dialog->draft().text(QStringLiteral("pin")), QString::fromUtf8(row.pin));
        EXPECT_EQ(line->text(), QString::fromUtf8(row.pin));
    }
}

// The dialog is narrower than the window: its pairs follow the window's width (640 or more), not
// its own, which never reached the old 600. Stacked, a pair stands 16 apart as the other fields.
TEST(UserDialogTest, PairsStandSideBySideInAWindowOf640OrMore)
{
    struct Row
    {
        int window;
        bool sideBySide;
    };
    // 640 is the smallest width that still gives pairs, and 630 lies just below it. 700 stands for
    // a window that is wide enough although the dialog in it is narrower.
    for (const Row row : {Row{1280, true}, Row{700, true}, Row{640, true}, Row{630, false}}) {
        SCOPED_TRACE(row.window);
        DialogHarness h;
        h.openDialog(existing("teller"));
        ASSERT_TRUE(h.dialog);
        // Resized after the dialog is open, so the layout has to follow the window and not only
        // read its width once.
        h.window.resize(row.window, 800);
        settle();
        for (const auto &[first, second] :
             {std::pair{"user-role", "user-phone"}, std::pair{"user-email", "user-password"}}) {
            SCOPED_TRACE(first);
            auto *a = h.dialog->findChild<QWidget *>(QString::fromLatin1(first));
            auto *b = h.dialog->findChild<QWidget *>(QString::fromLatin1(second));
            ASSERT_TRUE(a && b);
            // Both rectangles are put in the dialog's coordinates, since the two fields need not
            // share a parent.
            const QRect ra(a->mapTo(h.dialog, QPoint()), a->size());
            const QRect rb(b->mapTo(h.dialog, QPoint()), b->size());
            if (row.sideBySide) {
                EXPECT_EQ(ra.top(), rb.top());
                // Halves of an odd width differ by a pixel.
                EXPECT_LE(std::abs(ra.width() - rb.width()), 1);
                // The centres of two equal fields lie one width plus the gap apart: at 200 wide
                // with a gap of 12 that is 212. The absolute value allows either field to come
                // first, and the tolerance covers the odd pixel.
                EXPECT_NEAR(std::abs(ra.center().x() - rb.center().x()), ra.width() + 12, 1);
            } else {
                EXPECT_EQ(ra.left(), rb.left());
                // QRect::bottom() is the last pixel inside, so one more is taken off. A field from
                // 0 with height 40 ends at 39; the next one at 56 gives 56 - 39 - 1 = 16.
                EXPECT_EQ(rb.top() - ra.bottom() - 1, 16);
            }
        }
    }
}

// The active switch stands on its own tinted panel, with its hint, when editing only.
TEST(UserDialogTest, TheActiveSwitchStandsOnItsPanelWhenEditing)
{
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        DialogHarness h;
        h.openDialog(editing ? std::optional(existing("teller")) : std::nullopt);
        ASSERT_TRUE(h.dialog);
        auto *panel = h.dialog->findChild<QWidget *>(QStringLiteral("user-is_active-panel"));
        // The panel must be absent when creating, not merely hidden, as the search finds hidden
        // children too.
        EXPECT_EQ(panel != nullptr, editing);
        if (!panel)
            continue;
        auto *active = panel->findChild<QWidget *>(QStringLiteral("user-is_active"));
        ASSERT_NE(active, nullptr);
        // The switch is set in from the panel's edge, so it stands on the panel and does not fill
        // it.
        EXPECT_GT(active->mapTo(panel, QPoint()).x(), 0);
        QStringList texts;
        for (const QLabel *label : panel->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(h.text(QStringLiteral("users.activeHint"))))
            << texts.join(u'|').toStdString();
        // Compares drawn pixels: one near the panel's left edge at half its height with one near
        // the top of the dialog. Equal colours would mean that the panel has no tint of its own.
        const QImage face = panel->grab().toImage();
        EXPECT_NE(face.pixelColor(2, face.height() / 2),
                  h.dialog->grab().toImage().pixelColor(h.dialog->width() / 2, 2));
    }
}

TEST(UserDialogTest, EditingLeavesEmptyCredentialsAndClearsThePhone)
{
    DialogHarness h;
    h.answer(QStringLiteral("PATCH /users/u9"), R"({"id":"u9","name":"Omar","role":"teller",
        "is_active":true})");
    h.openDialog(existing("teller"));
    ASSERT_TRUE(h.dialog);
    // Emptied on purpose, as existing() brings a phone. The PIN and the password are left as the
    // dialog opened them.
    h.dialog->draft().setValue(QStringLiteral("phone"), QString());
    h.dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/users/u9"));
    ASSERT_EQ(sent.size(), 1U);
    const auto body = boost::json::parse(bodyOf(sent[0])).as_object();
    // Clearing has to be said outright: the key is present with null. at() throws when the key is
    // missing, so leaving the phone out fails as well.
    EXPECT_TRUE(body.at("phone").is_null());
    // An untouched credential is left out and not sent as null, which could be read as a wish to
    // remove it.
    EXPECT_FALSE(body.contains("pin"));
    EXPECT_FALSE(body.contains("password"));
    EXPECT_EQ(body.at("is_active"), true);
    // The weak pointer is null because the saved dialog closed and was destroyed.
    EXPECT_FALSE(h.dialog);
}

// The Zamalek branch manager created "QA Teller" and was told so, but the service shows a branch
// manager only the people of their branches and the account joined none: it never appeared. A
// branch manager's new account joins the branch the scope shows, else the manager's own.
TEST(UserDialogTest, ABranchManagersNewAccountJoinsTheirBranch)
{
    // The scope's branch goes before the manager's own: with b2 in scope and b1 as own the account
    // joins b2, and with no branch in scope it joins b1.
    struct Row
    {
        const char *name;
        const char *role;
        std::optional<QString> scopeBranch;
        std::optional<QString> ownBranch;
        std::optional<QString> joins; // none: no branch_ids in the body
    };
    const Row rows[] = {
        {"manager in the scope's branch", "branch_manager", QStringLiteral("b2"),
         QStringLiteral("b1"), QStringLiteral("b2")},
        {"manager, all branches in scope", "branch_manager", std::nullopt, QStringLiteral("b1"),
         QStringLiteral("b1")},
        // An owner sees everyone: the account stays in the organisation as the service places it.
        {"owner", "org_admin", QStringLiteral("b2"), std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness h;
        h.scope.branchId = row.scopeBranch;
        // Supplies the signed-in person through the session gateway, so the page and the dialog
        // read role and branch from the session provider as usual.
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored
            = state::testing::makeSession(QStringLiteral("me"), QString::fromLatin1(row.role),
                                          QStringLiteral("o1"), row.ownBranch);
        h.extra.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
        h.answer(QStringLiteral("POST /users"), R"({"user":{"id":"u9","name":"QA Teller",
            "role":"teller","is_active":true}})");
        // Opened by hand and not through openDialog(), because the session has to be read before
        // the dialog is built.
        h.open();
        (void)platform::testing::runTask(
            platform::readFuture(*h.container, state::sessionProvider));
        showUserDialog(h.page, *h.container, std::nullopt);
        settle();
        h.dialog = static_cast<UserDialog *>(h.window.findChild<QWidget *>("user-dialog"));
        ASSERT_TRUE(h.dialog);
        state::FormDraft &draft = h.dialog->draft();
        draft.setValue(QStringLiteral("name"), QStringLiteral("QA Teller"));
        draft.setValue(QStringLiteral("pin"), QStringLiteral("518376"));
        h.dialog->submit();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/users"));
        ASSERT_EQ(sent.size(), 1U);
        // Kept as an object, so that a missing branch_ids can be told apart from an empty or null
        // one.
        const boost::json::object body = boost::json::parse(bodyOf(sent[0])).as_object();
        if (row.joins)
            EXPECT_EQ(body.at("branch_ids"),
                      boost::json::array{boost::json::string(row.joins->toStdString())});
        else
            EXPECT_FALSE(body.contains("branch_ids"));
        // Checked for each row: the organisation is sent whether or not the account joins a
        // branch.
        EXPECT_EQ(body.at("org_id"), "o1");
    }
}

} // namespace users_tests
} // namespace velto::admin

namespace velto::admin {
namespace users_tests {

// Builds the answer to GET /orgs with o1 before o2, the order in which the picker's labels are
// expected.
std::string orgsAnswer()
{
    std::string rows;
    for (const auto &[id, name] : {std::pair{"o1", "Oak Run"}, std::pair{"o2", "Nile Beans"}}) {
        // The comma goes in front of every row but the first, which is when rows is still empty,
        // so the array has no stray comma.
        rows += std::string(rows.empty() ? "" : ",") + R"({"id":")" + id + R"(","name":")" + name
                + R"(","currency_code":"EGP","custom_branding":false,"is_active":true,
                   "modules":[],"require_table_for_orders":false,"service_charge_rate":0,
                   "service_charge_taxable":false,"social_links":{},"tax_inclusive":false,
                   "tax_rate":0,"timezone":"Africa/Cairo"})";
    }
    return "[" + rows + "]";
}

// Only a platform user creating an account picks its organisation, preset to the scope's; the
// account goes to the one picked.
TEST(UserDialogTest, APlatformUserPicksTheOrganisationOfANewAccount)
{
    // Both conditions must hold for the field to show: a platform user who edits does not get it,
    // nor does an organisation's admin who creates.
    struct Row
    {
        const char *role;
        bool creating;
        bool picks;
    };
    const Row rows[] = {
        {"super_admin", true, true},
        {"super_admin", false, false},
        {"org_admin", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.role) + (row.creating ? " create" : " edit"));
        DialogHarness h;
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(
            QStringLiteral("me"), QString::fromLatin1(row.role), QStringLiteral("o1"));
        h.extra.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
        h.answer(QStringLiteral("GET /orgs"), orgsAnswer());
        h.answer(QStringLiteral("POST /users"), R"({"user":{"id":"u9","name":"Omar",
            "role":"branch_manager","is_active":true}})");
        h.open();
        // The session is in before the dialog opens, as it is in the app.
        (void)platform::testing::runTask(
            platform::readFuture(*h.container, state::sessionProvider));
        // Pointing at New loads the organisations for a platform user only.
        h.page->newButton()->fireIntent();
        settle();
        // Counted before the dialog opens, so the read can only come from the page and the
        // pointing at New, not from the dialog.
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/orgs")).size(),
                  std::string(row.role) == "super_admin" ? 1U : 0U);
        showUserDialog(h.page, *h.container,
                       row.creating ? std::nullopt : std::optional(existing("teller")));
        settle();
        h.dialog = static_cast<UserDialog *>(h.window.findChild<QWidget *>("user-dialog"));
        ASSERT_TRUE(h.dialog);
        // Asks whether the form has the field at all. When it has none, the rest of the loop has
        // nothing to check.
        EXPECT_EQ(h.dialog->form()->declares(QStringLiteral("org_id")), row.picks);
        if (!row.picks)
            continue;
        kit::DashSelectField *org = h.dialog->form()->selectField(QStringLiteral("org_id"));
        ASSERT_TRUE(org);
        QStringList labels;
        for (const kit::DashOption &option : org->select()->options())
            labels << option.label;
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Oak Run"), QStringLiteral("Nile Beans")}));
        state::FormDraft &draft = h.dialog->draft();
        // Read before any value is set: this is the preset, taken from the scope.
        EXPECT_EQ(draft.text(QStringLiteral("org_id")), QStringLiteral("o1"));
        draft.setValue(QStringLiteral("name"), QStringLiteral("Omar"));
        draft.setValue(QStringLiteral("role"), QStringLiteral("branch_manager"));
        draft.setValue(QStringLiteral("email"), QStringLiteral("omar@nile.test"));
        draft.setValue(QStringLiteral("password"), QStringLiteral("secret"));
        // Differs from the preset o1 on purpose. If the dialog sent the scope's organisation, the
        // body would say o1 and the check would fail.
        draft.setValue(QStringLiteral("org_id"), QStringLiteral("o2"));
        h.dialog->submit();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/users"));
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(boost::json::parse(bodyOf(sent[0])).as_object().at("org_id"), "o2");
        // The toast names who was made, not only "User created".
        std::vector<QString> toasts;
        // Without a toast layer the list stays empty, and the comparison below then fails as it
        // should.
        if (auto *layer = kit::DashToastLayer::of(&h.window, false))
            for (const auto &entry : layer->entries())
                toasts.push_back(entry->title);
        EXPECT_EQ(toasts, std::vector<QString>{QStringLiteral("Omar created")});
    }
}

} // namespace users_tests
} // namespace velto::admin

namespace velto::admin {
namespace users_tests {

// The Zamalek branch manager was offered Edit, Branch access and more on his own row, and told
// "You are not allowed to do this": what the service refuses for one's own account is not offered.
TEST(UsersPageTest, OnesOwnRowOffersOnlyWhatTheServiceAllowsForIt)
{
    // self is the id of the signed-in user. own lists the actions expected on that user's row and
    // other those on the row of u3, who is not signed in in either case.
    struct Row
    {
        const char *who;
        QList<QString> caps;
        QString self;
        QStringList own;
        QStringList other;
    };
    // No right to delete or to read permissions, so a manager gets only Edit on other people's
    // rows, and the same on their own.
    const QList<QString> manager
        = {QStringLiteral("staff.users.read"), QStringLiteral("staff.users.create"),
           QStringLiteral("staff.users.edit")};
    // The owner shows the difference: on u3's row all four actions, on u1's own row neither
    // branches nor delete.
    const Row rows[] = {
        {"branch manager",
         manager,
         QStringLiteral("u2"),
         {QStringLiteral("user-edit")},
         {QStringLiteral("user-edit")}},
        {"owner",
         kAdmin,
         QStringLiteral("u1"),
         {QStringLiteral("user-access"), QStringLiteral("user-edit")},
         {QStringLiteral("user-access"), QStringLiteral("user-branches"),
          QStringLiteral("user-delete"), QStringLiteral("user-edit")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.who);
        UsersHarness h;
        // Replaces the harness's rights instead of adding to them, otherwise the manager would
        // keep those of an admin.
        h.capabilities = row.caps;
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        const QString role
            = row.self == u"u2" ? QStringLiteral("branch_manager") : QStringLiteral("org_admin");
        // The session carries the same id as a user in kUsers, which is how the page can tell
        // which row is one's own.
        gateway->restored = state::testing::makeSession(row.self, role, QStringLiteral("o1"));
        h.extra.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
        h.open();
        // Lists the actions visible on one user's row. The suffix is a dash and the id, so for u3
        // three characters go and "user-edit-u3" becomes "user-edit"; sorting makes the order of
        // the buttons irrelevant.
        const auto offered = [&](const QString &id) {
            QStringList shown;
            for (auto *button : h.page->table()->findChildren<kit::DashIconButton *>()) {
                const QString name = button->objectName();
                if (name.endsWith(QLatin1Char('-') + id) && button->isVisible())
                    shown << name.chopped(id.size() + 1);
            }
            shown.sort();
            return shown;
        };
        EXPECT_EQ(offered(row.self), row.own);
        EXPECT_EQ(offered(QStringLiteral("u3")), row.other);
    }
}

// Editing oneself shows one's own role, even one the list of roles one may give leaves out, and
// neither it nor the active switch can be changed; the rest saves as before.
TEST(UserDialogTest, EditingOneselfKeepsTheRoleAndTheActiveSwitch)
{
    DialogHarness h;
    auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
    // The session's id is u9, the one existing() gives, so the dialog edits the person who is
    // signed in.
    gateway->restored = state::testing::makeSession(
        QStringLiteral("u9"), QStringLiteral("branch_manager"), QStringLiteral("o1"));
    h.extra.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
    h.answer(QStringLiteral("PATCH /users/u9"),
             R"({"id":"u9","name":"Omar","role":"branch_manager","is_active":true})");
    h.openDialog(existing("branch_manager"));
    ASSERT_TRUE(h.dialog);
    auto *form = h.dialog->findChild<pages::FormView *>("user-form");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->selectField(QStringLiteral("role")));
    kit::DashSelect *role = form->selectField(QStringLiteral("role"))->select();
    EXPECT_EQ(role->value().toString(), QStringLiteral("branch_manager"));
    // The right value is not enough: a select that does not know the value among its options could
    // still show its placeholder, leaving the role unseen.
    EXPECT_FALSE(role->trigger()->isPlaceholder());
    EXPECT_FALSE(role->trigger()->isActive());
    kit::DashSwitchField *active = form->switchField(QStringLiteral("is_active"));
    ASSERT_TRUE(active);
    EXPECT_FALSE(active->toggle()->isActive());
    h.dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/users/u9"));
    ASSERT_EQ(sent.size(), 1U);
    const auto body = boost::json::parse(bodyOf(sent[0])).as_object();
    // Fields that cannot be changed are still sent, with the values they had, so the save does not
    // alter the role or the active state.
    EXPECT_EQ(body.at("role"), "branch_manager");
    EXPECT_EQ(body.at("is_active"), true);

    // Someone else's role stays a choice.
    DialogHarness other;
    auto otherGateway = std::make_shared<state::testing::FakeSessionGateway>();
    // Signed in as u1 with the same role, so the only difference from the case above is that u9 is
    // now somebody else.
    otherGateway->restored = state::testing::makeSession(
        QStringLiteral("u1"), QStringLiteral("branch_manager"), QStringLiteral("o1"));
    other.extra.push_back(state::sessionGatewayProvider.overrideWithValue(otherGateway));
    other.openDialog(existing("teller"));
    ASSERT_TRUE(other.dialog);
    auto *otherForm = other.dialog->findChild<pages::FormView *>("user-form");
    ASSERT_TRUE(otherForm);
    ASSERT_TRUE(otherForm->selectField(QStringLiteral("role")));
    EXPECT_TRUE(otherForm->selectField(QStringLiteral("role"))->select()->trigger()->isActive());
    EXPECT_TRUE(otherForm->switchField(QStringLiteral("is_active"))->toggle()->isActive());
}

} // namespace users_tests
} // namespace velto::admin
