// The roles page against a recording service: the chosen role and what its grants show, who may
// change them, overlapping grant changes, a refused change, the limits editor and deleting.
#include "admin/ask_manager_card.h"
#include "admin/capability_list.h"
#include "admin/grant_control.h"
#include "admin/limits_button.h"
#include "admin/roles_page.h"

#include "admin/data/roles_queries.h"

#include "admin/tests/gated_transport.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "state/i18n/providers.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/testing/fake_transport.h"

#include "design/clipped_text.h"
#include "design/tokens/motion.h"
#include <QLabel>
#include <QLineEdit>

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <map>

namespace velto::admin {
namespace roles_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// Settles, the capability cards the page makes over later turns included.
void settleRoles(const RolesPage *page)
{
    settle();
    platform::testing::settleUntil(
        [page] { return !page->capabilities() || !page->capabilities()->building(); });
}

// The owner, a built-in branch manager with a limited refund grant, a custom teller role with
// members and an empty custom role whose name is markup.
const std::string kRoles = R"([
 {"id":"r-owner","key":"owner","kind":"org_admin","name_en":"Owner","name_ar":"المالك",
  "editable":false,"is_system":true,"members":1,"grants":[]},
 {"id":"r-manager","key":"manager","kind":"branch_manager","name_en":"Branch manager",
  "name_ar":"مدير الفرع","editable":true,"is_system":true,"members":2,
  "grants":[{"capability":"refunds.create","limits":{"max_amount":50000},"source":"role"},
            {"capability":"orders.void","limits":{},"source":"role"}]},
 {"id":"r-senior","key":"senior","kind":"teller","name_en":"Senior cashier","name_ar":"كاشير أول",
  "editable":true,"is_system":false,"members":3,"grants":[]},
 {"id":"r-empty","key":"empty","kind":"waiter","name_en":"<b>x</b>","name_ar":"<b>x</b>",
  "editable":true,"is_system":false,"members":0,"grants":[]}])";

const QList<QString> kManager
    = {QStringLiteral("staff.permissions.read"), QStringLiteral("staff.roles.manage")};

struct RolesHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    RolesPage *page = nullptr;

    explicit RolesHarness(const QString &location = QStringLiteral("/access/roles"),
                          QList<QString> caps = kManager)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /authz/roles"), kRoles);
        answer(QStringLiteral("GET /authz/policy"),
               R"([{"capability":"refunds.create","ask_manager":true}])");
        answer(QStringLiteral("PUT /authz/roles/r-manager/grants"), kManagerRole);
        answer(QStringLiteral("PUT /authz/policy"), "[]");
        answer(QStringLiteral("DELETE /authz/roles/r-empty"), "{}");
    }
    // untilBuilt: settles until the capability cards all stand, else until the first answer shows.
    void open(const QString &language = QStringLiteral("en"),
              std::vector<platform::Override> extra = {}, bool untilBuilt = true)
    {
        start(language, std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new RolesPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        if (untilBuilt)
            settleRoles(page);
        else
            platform::testing::settleUntil([this] { return page->capabilities() != nullptr; });
    }
    [[nodiscard]] GrantControl *control(const char *key) const
    {
        return page->grantControl(QString::fromLatin1(key));
    }
    [[nodiscard]] kit::DashSwitch *grant(const char *key) const
    {
        GrantControl *found = control(key);
        return found ? found->grantSwitch() : nullptr;
    }
    static constexpr const char *kManagerRole = R"({"id":"r-manager","kind":"branch_manager",
        "name_en":"Branch manager","name_ar":"مدير الفرع","editable":true,"is_system":true,
        "members":2,"key":"manager","grants":[]})";
};

std::vector<QString> toastTitles(QWidget *context)
{
    std::vector<QString> titles;
    if (auto *layer = kit::DashToastLayer::of(context, false)) {
        for (const auto &entry : layer->entries())
            titles.push_back(entry->title);
    }
    return titles;
}

// Without a "role" the branch manager is chosen; its grants show by group with the kind's core
// capabilities always on, held limited grants with their limits button, the rest as switches.
TEST(RolesPageTest, ChosenRoleShowsItsGrantsInBothLanguages)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        RolesHarness h;
        h.open(QString::fromLatin1(language));
        EXPECT_EQ(h.page->chosenRoleId(), QStringLiteral("r-manager"));
        ASSERT_TRUE(h.page->capabilities());
        EXPECT_FALSE(h.page->capabilities()->expanded());
        ASSERT_TRUE(h.page->capabilities()->advancedToggle());
        EXPECT_TRUE(h.page->capabilities()->advancedToggle()->accessibleName().endsWith(" (47)"));
        // Core for a branch manager: a badge, no switch.
        ASSERT_TRUE(h.control("orders.read"));
        EXPECT_FALSE(h.grant("orders.read"));
        // Held with limits: the limits button stands before the switch.
        ASSERT_TRUE(h.grant("refunds.create"));
        EXPECT_TRUE(h.grant("refunds.create")->value());
        LimitsButton *refund = h.control("refunds.create")->limitsButton();
        ASSERT_TRUE(refund);
        EXPECT_FALSE(refund->isHidden());
        EXPECT_EQ(refund->button()->label(),
                  h.strings->table(QString::fromLatin1(language))->at("access.limited"));
        // Held without any limit set: "Limit".
        EXPECT_EQ(h.control("orders.void")->limitsButton()->button()->label(),
                  h.strings->table(QString::fromLatin1(language))->at("access.limit"));
        // Not held: only the switch.
        ASSERT_TRUE(h.grant("tickets.void"));
        EXPECT_FALSE(h.grant("tickets.void")->value());
        EXPECT_TRUE(h.control("tickets.void")->limitsButton() == nullptr);
        EXPECT_TRUE(h.control("refunds.create")->limitsButton()->isVisibleTo(h.page));
        EXPECT_FALSE(h.control("orders.discount.preset")->limitsButton()->isVisibleTo(h.page));
        // Built in: no delete.
        EXPECT_TRUE(h.page->renameButton());
        EXPECT_FALSE(h.page->deleteButton());
        EXPECT_TRUE(h.page->askManagerCard()->isVisibleTo(h.page));
        // The group titles are the catalogue's, in the interface's language.
        QStringList titles;
        for (auto *label : h.page->capabilities()->findChildren<QLabel *>("caps-group-title"))
            titles << label->text();
        EXPECT_TRUE(titles.contains(QString::fromUtf8(
            QString::fromLatin1(language) == "ar" ? "العملاء والولاء" : "Customers and loyalty")));
    }
}

// The roles or who must ask a manager read again in vain stayed unmarked: a line over them says
// they are kept from an earlier answer, with the time and Retry, in either language, after a 500
// or a 403.
TEST(RolesPageTest, RolesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status, path] :
         {std::tuple{"en", 500, "/authz/roles"}, std::tuple{"ar", 500, "/authz/roles"},
          std::tuple{"en", 403, "/authz/policy"}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status) + " " + path);
        RolesHarness h;
        const QString route = QString::fromLatin1(path);
        const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + route);
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->chosenRoleId(), QStringLiteral("r-manager"));
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            h.container->invalidate(accessRolesProvider);
            h.container->invalidate(rolesPolicyProvider);
        };
        read.expectShown = [&h] {
            EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("roles-error")));
            EXPECT_EQ(h.page->chosenRoleId(), QStringLiteral("r-manager"));
        };
        read.sent = [&h, route] { return h.sent(QStringLiteral("GET"), route).size(); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(RolesPageTest, OwnerCustomAndUnknownRolesOfTheAddress)
{
    struct Row
    {
        const char *name;
        const char *location;
        const char *chosen;
        bool groups;
        bool deletable; // a delete button that can be pressed
        bool deleteShown;
    };
    const Row rows[] = {
        {"owner holds all", "/access/roles?role=r-owner", "r-owner", false, false, false},
        {"custom with members", "/access/roles?role=r-senior", "r-senior", true, false, true},
        {"custom without members", "/access/roles?role=r-empty", "r-empty", true, true, true},
        {"unknown id falls back", "/access/roles?role=gone", "r-manager", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RolesHarness h(QString::fromLatin1(row.location));
        h.open();
        EXPECT_EQ(h.page->chosenRoleId(), QString::fromLatin1(row.chosen));
        EXPECT_EQ(h.page->capabilities() != nullptr, row.groups);
        EXPECT_EQ(h.page->deleteButton() != nullptr, row.deleteShown);
        if (h.page->deleteButton()) {
            EXPECT_EQ(h.page->deleteButton()->isActive(), row.deletable);
        }
    }
}

// Service text is shown as text: a role named "<b>x</b>" shows its brackets.
TEST(RolesPageTest, RoleNamesShowAsPlainText)
{
    RolesHarness h(QStringLiteral("/access/roles?role=r-empty"));
    h.open();
    auto *name = h.page->roleHeader()->findChild<design::VeltoClippedText *>("role-name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("<b>x</b>"));
}

// A name of 80 characters, the most one may hold, squeezed Rename and Delete to "R…", cut the New
// role button and the switches, and pushed the page sideways at 1280: the header's name is cut.
// An answer of 100,000 roles made a row widget each: the list shows the first roles and tells
// the rest in one line.
TEST(RolesPageTest, AHundredThousandRolesShowTheFirstAndTellTheRest)
{
    RolesHarness h;
    std::string roles = "[";
    for (int i = 0; i < 100000; ++i)
        roles += std::string(i ? "," : "") + R"({"id":"r-)" + std::to_string(i)
                 + R"(","key":"k","kind":"teller","name_en":"Role","name_ar":"دور",)"
                   R"("editable":true,"is_system":false,"members":0,"grants":[]})";
    h.answer(QStringLiteral("GET /authz/roles"), roles + "]");
    h.open();
    int rows = 0;
    for (const QWidget *widget : h.page->findChildren<QWidget *>())
        rows += widget->objectName().startsWith(QStringLiteral("role-r-")) ? 1 : 0;
    EXPECT_EQ(rows, kit::kDashRowsShownAtMost);
    const auto more = h.page->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
        << more[0]->text().toStdString();
}

TEST(RolesPageTest, TheLongestRoleNameIsCutInTheHeaderAndMovesNothingElse)
{
    for (const QString &name :
         {QString(80, QLatin1Char('W')), QStringLiteral("Weekend ").repeated(10).trimmed()}) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(language);
            RolesHarness h(QStringLiteral("/access/roles?role=r-empty"));
            const std::string nameJson = name.toStdString();
            std::string roles = kRoles;
            for (const char *field : {R"("name_en":"<b>x</b>")", R"("name_ar":"<b>x</b>")"}) {
                const std::string was(field);
                const std::string key = was.substr(0, was.find(':') + 1);
                roles.replace(roles.find(was), was.size(), key + "\"" + nameJson + "\"");
            }
            h.answer(QStringLiteral("GET /authz/roles"), roles);
            h.open(QString::fromLatin1(language));
            auto *shown = h.page->roleHeader()->findChild<design::VeltoClippedText *>("role-name");
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->text(), name);
            // Cut exactly when it does not fit whole.
            EXPECT_EQ(shown->isCut(), shown->sizeHint().width() > shown->width());
            if (!name.contains(QLatin1Char(' '))) {
                EXPECT_TRUE(shown->isCut());
            }
            for (kit::DashButton *button :
                 {h.page->renameButton(), h.page->deleteButton(), h.page->newRoleButton()}) {
                ASSERT_TRUE(button);
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << button->objectName().toStdString();
            }
            // Nothing of the page lies past the window's edge.
            const QRect page(QPoint(0, 0), h.page->size());
            EXPECT_TRUE(page.contains(QRect(h.page->renameButton()->mapTo(h.page, QPoint(0, 0)),
                                            h.page->renameButton()->size())));
            for (auto *area : h.page->findChildren<QScrollArea *>()) {
                if (area->isVisible()
                    && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                        << area->objectName().toStdString();
                }
            }
        }
    }
}

TEST(RolesPageTest, WhoMaySeeAndChange)
{
    // Read only: every switch and limits button locked, no new, rename, delete or policy card.
    RolesHarness reader(QStringLiteral("/access/roles"),
                        {QStringLiteral("staff.permissions.read")});
    reader.open();
    ASSERT_TRUE(reader.grant("tickets.void"));
    EXPECT_FALSE(reader.grant("tickets.void")->isActive());
    EXPECT_FALSE(reader.control("refunds.create")->limitsButton()->button()->isActive());
    EXPECT_FALSE(reader.page->newRoleButton()->isVisibleTo(reader.page));
    EXPECT_FALSE(reader.page->renameButton());
    EXPECT_FALSE(reader.page->askManagerCard()->isVisibleTo(reader.page));

    // Neither capability: the restricted state and no request for the roles.
    RolesHarness outsider(QStringLiteral("/access/roles"), {QStringLiteral("orders.read")});
    outsider.open();
    EXPECT_FALSE(outsider.page->capabilities());
    EXPECT_EQ(outsider.transport->count(QStringLiteral("GET"), QStringLiteral("/authz/roles")), 0);
    EXPECT_TRUE(
        outsider.page->findChild<QWidget *>("roles-restricted")->isVisibleTo(outsider.page));
    // The restricted page has its title alone; a reader is told what the page is for.
    ASSERT_TRUE(outsider.page->findChild<QLabel *>("roles-subtitle"));
    EXPECT_FALSE(outsider.page->findChild<QLabel *>("roles-subtitle")->isVisibleTo(outsider.page));
    ASSERT_TRUE(reader.page->findChild<QLabel *>("roles-subtitle"));
    EXPECT_TRUE(reader.page->findChild<QLabel *>("roles-subtitle")->isVisibleTo(reader.page));
}

// The fault: one pending mark for overlapping changes let A's end unlock B while B's write still
// ran, so a second press sent B again.
TEST(RolesPageTest, OverlappingGrantChangesEachStayLockedUntilTheirOwnReload)
{
    RolesHarness h;
    auto gated = std::make_shared<testing::GatedTransport>(h.transport->handler);
    h.transport = gated;
    h.open();
    const QString put = QStringLiteral("PUT /authz/roles/r-manager/grants");
    gated->gated = {put};
    kit::DashSwitch *a = h.grant("tickets.void");
    kit::DashSwitch *b = h.grant("orders.service_charge.waive");
    ASSERT_TRUE(a && b);
    a->activate();
    b->activate();
    settle();
    EXPECT_TRUE(h.page->isPending("tickets.void"));
    EXPECT_TRUE(h.page->isPending("orders.service_charge.waive"));
    EXPECT_FALSE(b->isActive());
    // A's write and its reload end; B's write is still held.
    gated->release(put);
    settle();
    EXPECT_FALSE(h.page->isPending("tickets.void"));
    EXPECT_TRUE(h.page->isPending("orders.service_charge.waive"));
    EXPECT_FALSE(b->isActive());
    // A second press of B while its write runs sends nothing.
    b->activate();
    settle();
    EXPECT_EQ(gated->gates[put].size(), 1U);

    gated->release(put);
    settle();
    EXPECT_FALSE(h.page->isPending("orders.service_charge.waive"));
    EXPECT_TRUE(b->isActive());
    const auto sent
        = h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/roles/r-manager/grants"));
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"capability":"tickets.void","granted":true})"));
}

// The fault: a control made after a reload (its card still to come when the answer arrived)
// showed neither the reloaded grant nor whether it may be changed.
TEST(RolesPageTest, ControlsMadeAfterAReloadShowIt)
{
    RolesHarness h;
    h.open(QStringLiteral("en"), {}, false);
    // The till's card, the last, is still to come.
    ASSERT_FALSE(h.control("till.force_close"));
    std::string roles = kRoles;
    const std::string held = R"({"capability":"orders.void","limits":{},"source":"role"})";
    roles.replace(roles.find(held), held.size(),
                  held + R"(,{"capability":"till.force_close","limits":{},"source":"role"})");
    h.answer(QStringLiteral("GET /authz/roles"), roles);
    state::markStale(*h.container, stale::roles());
    settleRoles(h.page);
    ASSERT_TRUE(h.grant("till.force_close"));
    EXPECT_TRUE(h.grant("till.force_close")->value());
    EXPECT_TRUE(h.grant("till.force_close")->isActive());
    EXPECT_FALSE(h.grant("till.open")->value());
    // The ask-manager card shows under the cards once they stand.
    EXPECT_TRUE(h.page->askManagerCard()->isVisibleTo(h.page));
    EXPECT_TRUE(h.page->askManagerCard()->control(QStringLiteral("refunds.create")));
}

// A reload that renames the chosen role or empties it shows in its header: its name, in the
// page's language, and Delete once nobody holds the role.
TEST(RolesPageTest, AReloadShowsTheChosenRolesNewNameAndMembersInItsHeader)
{
    struct Change
    {
        const char *language;
        std::string from;
        std::string to;
        QString name;
        bool deletable;
    };
    const Change changes[] = {
        {"en", R"("name_en":"Senior cashier")", R"("name_en":"Head cashier")", "Head cashier",
         false},
        {"ar", R"("name_ar":"كاشير أول")", R"("name_ar":"كبير الكاشير")", "كبير الكاشير", false},
        {"en", R"("members":3)", R"("members":0)", "Senior cashier", true},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.to);
        RolesHarness h(QStringLiteral("/access/roles?role=r-senior"));
        h.open(QString::fromLatin1(change.language));
        ASSERT_TRUE(h.page->deleteButton());
        EXPECT_FALSE(h.page->deleteButton()->isActive());
        std::string roles = kRoles;
        roles.replace(roles.find(change.from), change.from.size(), change.to);
        h.answer(QStringLiteral("GET /authz/roles"), roles);
        state::markStale(*h.container, stale::roles());
        settleRoles(h.page);
        auto *name = h.page->roleHeader()->findChild<design::VeltoClippedText *>("role-name");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), change.name);
        ASSERT_TRUE(h.page->deleteButton());
        EXPECT_EQ(h.page->deleteButton()->isActive(), change.deletable);
    }
}

TEST(RolesPageTest, ARefusedChangeGoesBackToTheStoredValue)
{
    RolesHarness h;
    h.routes[QStringLiteral("PUT /authz/roles/r-manager/grants")] = [](const api::ApiRequest &) {
        throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden: no"));
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    kit::DashSwitch *grant = h.grant("refunds.create");
    ASSERT_TRUE(grant);
    grant->activate();
    settle();
    EXPECT_TRUE(grant->value());
    EXPECT_TRUE(grant->isActive());
    EXPECT_FALSE(h.page->isPending("refunds.create"));
    const auto toasts = toastTitles(h.page);
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts.front(), h.strings->table("en")->at("errors.unauthorized"));
    // No reload after a refusal.
    EXPECT_EQ(h.transport->count(QStringLiteral("GET"), QStringLiteral("/authz/roles")), 1);
}

// A reload of the roles changed elsewhere: the page follows a limit changed alone (into an
// untouched open editor) and a grant taken away.
TEST(RolesPageTest, AReloadShowsGrantsAndLimitsChangedElsewhere)
{
    RolesHarness h;
    h.open();
    kit::DashSwitch *voids = h.grant("orders.void");
    LimitsButton *limits = h.control("refunds.create")->limitsButton();
    ASSERT_TRUE(voids && limits);
    ASSERT_TRUE(voids->value());
    limits->open();
    settle();
    ASSERT_TRUE(limits->isOpen());
    // The branch manager's grants replaced by `grants`, then the roles read again.
    const auto reload = [&](const std::string &grants) {
        std::string roles = kRoles;
        const std::size_t from = roles.find("[{\"capability\"");
        roles.replace(from, roles.find("}]}", from) + 2 - from, grants);
        h.answer(QStringLiteral("GET /authz/roles"), roles);
        state::markStale(*h.container, stale::roles());
        settle();
    };
    reload(R"([{"capability":"refunds.create","limits":{"max_amount":80000},"source":"role"},
               {"capability":"orders.void","limits":{},"source":"role"}])");
    EXPECT_TRUE(voids->value());
    EXPECT_EQ(limits->entryField(QStringLiteral("max_amount"))->text(), QStringLiteral("800"));
    reload(R"([{"capability":"refunds.create","limits":{"max_amount":80000},"source":"role"}])");
    EXPECT_FALSE(voids->value());
    EXPECT_TRUE(h.grant("refunds.create")->value());
}

// The fault: a limit that did not read saved as no limit, so a mistyped refund limit became an
// unlimited grant reported as saved.
TEST(RolesPageTest, LimitsEditorRefusesWhatDoesNotReadAndSavesStoredUnits)
{
    RolesHarness h;
    h.open();
    LimitsButton *limits = h.control("refunds.create")->limitsButton();
    ASSERT_TRUE(limits);
    limits->open();
    settle();
    ASSERT_TRUE(limits->isOpen());
    kit::DashTextInput *amount = limits->entryField(QStringLiteral("max_amount"));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), QStringLiteral("500"));
    amount->lineEdit()->selectAll();
    QTest::keyClicks(amount->lineEdit(), QStringLiteral("1.2.3"));
    settle();
    EXPECT_FALSE(limits->saveButton()->isActive());
    limits->save();
    settle();
    EXPECT_EQ(
        h.transport->count(QStringLiteral("PUT"), QStringLiteral("/authz/roles/r-manager/grants")),
        0);
    amount->lineEdit()->selectAll();
    QTest::keyClicks(amount->lineEdit(), QStringLiteral("750.5"));
    settle();
    ASSERT_TRUE(limits->saveButton()->isActive());
    limits->saveButton()->activate();
    settle();
    EXPECT_FALSE(limits->isOpen());
    const auto sent
        = h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/roles/r-manager/grants"));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(
        boost::json::parse(bodyOf(sent[0])),
        boost::json::parse(
            R"({"capability":"refunds.create","granted":true,"limits":{"max_amount":75050}})"));
}

TEST(RolesPageTest, DeletingTheChosenRoleLeavesTheAddress)
{
    RolesHarness h(QStringLiteral("/access/roles?role=r-empty&branchId=b1"));
    h.open();
    ASSERT_TRUE(h.page->deleteButton());
    h.page->deleteButton()->activate();
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/authz/roles/r-empty")).size(), 1U);
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/access/roles?branchId=b1"));
    // Roles read again once the service took the deletion.
    EXPECT_EQ(h.transport->count(QStringLiteral("GET"), QStringLiteral("/authz/roles")), 2);
}

TEST(RolesPageTest, PolicyControlsEachWaitForTheirOwnChange)
{
    RolesHarness h;
    h.open();
    AskManagerCard *card = h.page->askManagerCard();
    const auto *title = card->findChild<QLabel *>(QStringLiteral("ask-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->accessibleDescription(), QStringLiteral("heading"));
    kit::DashSegmentedControl *refund = card->control(QStringLiteral("refunds.create"));
    kit::DashSegmentedControl *voids = card->control(QStringLiteral("orders.void"));
    ASSERT_TRUE(refund && voids);
    card->change(QStringLiteral("refunds.create"), false);
    card->change(QStringLiteral("refunds.create"), false);
    card->change(QStringLiteral("orders.void"), true);
    EXPECT_TRUE(card->isPending(QStringLiteral("refunds.create")));
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/policy"));
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"ask_manager":false,"capability":"refunds.create"})"));
    EXPECT_FALSE(card->isPending(QStringLiteral("refunds.create")));
    // The policy is read again after the writes.
    EXPECT_GT(h.transport->count(QStringLiteral("GET"), QStringLiteral("/authz/policy")), 1);
}

} // namespace roles_tests
} // namespace velto::admin

namespace velto::admin {
namespace roles_tests {

// Narrow, the grants stand under the list: a choice brings the role's header into view; wide,
// the page stays where it is.
TEST(RolesPageTest, ANarrowWindowScrollsToTheChosenRolesHeader)
{
    design::DashMotion::setReduced(true);
    for (const int width : {700, 1280}) {
        SCOPED_TRACE(width);
        RolesHarness h;
        h.open();
        h.window.resize(width, 600);
        settle();
        QScrollArea *area = h.page->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        h.page->chooseRole(QStringLiteral("r-empty"));
        settle();
        auto *header = h.page->findChild<QWidget *>(QStringLiteral("role-header"));
        ASSERT_NE(header, nullptr);
        const int top = header->mapTo(area->viewport(), QPoint(0, 0)).y();
        if (width < 1024) {
            EXPECT_GT(area->verticalScrollBar()->value(), 0);
            EXPECT_GE(top, 0);
            EXPECT_LT(top, area->viewport()->height());
        } else {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        }
    }
    design::DashMotion::followPlatform();
}

} // namespace roles_tests
} // namespace velto::admin
