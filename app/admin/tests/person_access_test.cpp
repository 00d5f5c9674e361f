// The person access sheet against a recording service: overrides per organisation and per branch,
// overlapping writes, the reason, the locked banner, the roles block and the "why" popover.
#include "admin/access_assignments.h"
#include "admin/capability_list.h"
#include "admin/data/person_access.h"
#include "admin/data/users_queries.h"
#include "admin/limits_button.h"
#include "admin/person_access_sheet.h"
#include "admin/why_button.h"

#include "admin/tests/gated_transport.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "state/i18n/providers.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>

#include <vector>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace person_tests {

using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// refunds.create is allowed organisation-wide by an override and denied at branch b1.
std::string accessAnswer(bool canEdit)
{
    return std::string(R"({"user_id":"u2","name":"Dina","branch_id":null,"can_edit":)")
           + (canEdit ? "true" : "false") + R"(,"is_owner":false,"locked_reason":"not_above",
      "assignments":[{"id":"a1","role_id":"r-manager","role_name_en":"Branch manager",
        "role_name_ar":"مدير الفرع","kind":"branch_manager","all_branches":false,
        "branch_ids":["b1","gone"]}],
      "capabilities":[
        {"capability":"refunds.create","effective":true,"editable":true,"source":"role",
         "from_roles":["Branch manager"],"limits":{"max_amount":50000},
         "overrides":[{"branch_id":null,"effect":"allow"},{"branch_id":"b1","effect":"deny"}]},
        {"capability":"tickets.void","effective":false,"editable":true,"source":"role",
         "from_roles":[],"overrides":[]},
        {"capability":"orders.read","effective":true,"editable":false,"source":"core",
         "from_roles":[],"overrides":[]}]})";
}

struct SheetHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    PersonAccessSheet *sheet = nullptr;

    explicit SheetHarness(bool canEdit = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{QStringLiteral("staff.permissions.edit")};
        answer(QStringLiteral("GET /authz/users/u2"), accessAnswer(canEdit));
        answer(QStringLiteral("PUT /authz/users/u2/overrides"), accessAnswer(canEdit));
        answer(QStringLiteral("GET /branches"),
               R"([{"id":"b1","name":"Maadi","org_id":"o1","is_active":true,"kind":"branch",
                    "old_bill_hours":12,"timezone":"Africa/Cairo",
                    "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
        answer(QStringLiteral("GET /authz/explain"),
               R"({"capability":"refunds.create","effective":false,"ask_manager":false,
                   "label_en":"Refund money","label_ar":"رد المبالغ",
                   "steps":[{"kind":"assignment","applies_here":true,"grants":true,
                             "role_name":"Branch manager","role_name_ar":"مدير الفرع"},
                            {"kind":"override_deny"},{"kind":"mystery"}]})");
    }
    void open(const QString &language = QStringLiteral("en"),
              const QString &userId = QStringLiteral("u2"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        api::UserPublic user;
        user.id = userId;
        user.name = QStringLiteral("Dina");
        user.orgId = QStringLiteral("o1");
        showPersonAccessSheet(window.centralWidget(), *container, user);
        settle();
        sheet = static_cast<PersonAccessSheet *>(window.findChild<QWidget *>("person-access"));
        settleSheet();
    }
    // Settles, the capability cards the sheet makes over later turns included.
    void settleSheet() const
    {
        settle();
        platform::testing::settleUntil([this] {
            const CapabilityGroupsList *caps = sheet ? sheet->capabilities() : nullptr;
            return !caps || !caps->building();
        });
    }
};

TEST(PersonAccessTest, OverridesShowAndGoPerOrganisationAndPerBranch)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        SheetHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.sheet);
        kit::DashSegmentedControl *refund
            = h.sheet->effectControl(QStringLiteral("refunds.create"));
        ASSERT_TRUE(refund);
        // Made after the answer came, each control shows it: the organisation allows refunds.
        EXPECT_EQ(refund->value().toString(), QStringLiteral("allow"));
        EXPECT_TRUE(refund->controlEnabled());
        // Core capabilities show the badge and no effect control.
        EXPECT_FALSE(h.sheet->effectControl(QStringLiteral("orders.read")));
        EXPECT_TRUE(h.sheet->whyButton(QStringLiteral("orders.read")));
        // A capability the answer does not list has no control at all.
        EXPECT_FALSE(h.sheet->whyButton(QStringLiteral("tills.delete")));
        h.sheet->setReason(QStringLiteral("   "));
        h.sheet->writeOverride(QStringLiteral("tickets.void"), QStringLiteral("deny"),
                               std::nullopt);
        settle();
        // At a branch, the organisation's override is not the branch's.
        h.sheet->setPlace(QStringLiteral("b1"));
        h.settleSheet();
        refund = h.sheet->effectControl(QStringLiteral("refunds.create"));
        ASSERT_TRUE(refund);
        EXPECT_EQ(refund->value().toString(), QStringLiteral("deny"));
        h.sheet->setReason(QStringLiteral(" late refunds "));
        h.sheet->writeOverride(QStringLiteral("refunds.create"), QStringLiteral("inherit"),
                               std::nullopt);
        settle();
        const auto sent
            = h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/users/u2/overrides"));
        ASSERT_EQ(sent.size(), 2U);
        // The organisation is an explicit null; a reason of blanks is none.
        EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
                  boost::json::parse(R"({"branch_id":null,"capability":"tickets.void",
                      "effect":"deny","limits":null,"reason":null})"));
        EXPECT_EQ(boost::json::parse(bodyOf(sent[1])),
                  boost::json::parse(R"({"branch_id":"b1","capability":"refunds.create",
                      "effect":"inherit","limits":null,"reason":"late refunds"})"));
        // The branch's own access was asked for.
        bool askedForBranch = false;
        for (const api::ApiRequest &request :
             h.sent(QStringLiteral("GET"), QStringLiteral("/authz/users/u2")))
            askedForBranch = askedForBranch || queryValue(request, "branch_id") == "b1";
        EXPECT_TRUE(askedForBranch);
    }
}

// An id read from the service is a counted text shared by its copies (the users list, the sheet,
// its reads' keys): each copy takes one count and gives it back once. A write that gave the id
// back twice freed it while the users list and the reads still held it.
// A person's access read again in vain stayed on the sheet unmarked: a line over it says it is kept
// from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(PersonAccessTest, AccessKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        SheetHarness h;
        const auto failing = pages::testing::failable(h, QStringLiteral("GET /authz/users/u2"));
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.sheet && h.sheet->effectControl(QStringLiteral("refunds.create")));
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.sheet; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            h.container->invalidate(
                userAccessProvider(UserAccessKey{std::nullopt, QStringLiteral("u2")}));
        };
        read.expectShown = [&h] {
            kit::DashSegmentedControl *refund
                = h.sheet->effectControl(QStringLiteral("refunds.create"));
            ASSERT_TRUE(refund);
            EXPECT_EQ(refund->value().toString(), QStringLiteral("allow"));
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/authz/users/u2")).size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(PersonAccessTest, AWriteGivesBackTheUsersIdOnce)
{
    const QString id = QStringLiteral("u") + QString::number(2);
    std::vector<QString> copies(4, id);
    {
        SheetHarness h;
        h.open(QStringLiteral("en"), id);
        ASSERT_TRUE(h.sheet);
        for (const char *place : {"", "b1"}) {
            h.sheet->setPlace(*place ? std::optional<QString>(QString::fromLatin1(place))
                                     : std::nullopt);
            h.settleSheet();
            h.sheet->writeOverride(QStringLiteral("tickets.void"), QStringLiteral("deny"),
                                   std::nullopt);
            settle();
        }
        EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/users/u2/overrides")).size(),
                  2U);
    }
    // The sheet and its reads are gone. The test gives its copies back one by one: the id is its
    // own alone only once the last is back.
    bool overReleased = false;
    while (!copies.empty() && !overReleased) {
        overReleased = id.isDetached();
        if (!overReleased)
            copies.pop_back();
    }
    EXPECT_FALSE(overReleased) << "the user's id was given back more often than it was taken";
    if (overReleased) {
        for (const QString &copy : copies)
            (void)new QString(copy); // what the fault took, so the test ends without freeing twice
    } else {
        EXPECT_TRUE(id.isDetached());
    }
}

// The fault: one writing mark for overlapping overrides let A's end unlock B while B's write ran.
// The place select had no label on screen: only the reason beside it said what it was for.
TEST(PersonAccessTest, ThePlaceSelectIsLabelledWhereOnScreen)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        SheetHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.sheet);
        auto *field = h.sheet->findChild<kit::DashFormField *>("access-where-field");
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->labelWidget());
        EXPECT_TRUE(field->labelWidget()->isVisibleTo(h.sheet));
        EXPECT_EQ(field->labelWidget()->text(),
                  h.container->read(state::tProvider)(QStringLiteral("access.where")));
        EXPECT_TRUE(field->isAncestorOf(h.sheet->findChild<kit::DashSelect *>("access-where")));
    }
}

// The sheet's title, naming the person, and its roles block's title are told as headings in
// either language, so a reader can move between them.
TEST(PersonAccessTest, TheTitleAndTheRolesBlockAreHeadings)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        SheetHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.sheet);
        const state::Translator t = h.container->read(state::tProvider);
        state::TranslateOptions name;
        name.args["name"] = "Dina";
        QStringList headings;
        for (QLabel *label : h.sheet->findChildren<QLabel *>()) {
            QAccessibleInterface *view = QAccessible::queryAccessibleInterface(label);
            if (label->isVisible() && view && view->role() == QAccessible::Heading)
                headings << view->text(QAccessible::Name);
        }
        EXPECT_TRUE(headings.contains(t(QStringLiteral("access.personTitle"), name)))
            << headings.join(u'|').toStdString();
        EXPECT_TRUE(headings.contains(t(QStringLiteral("access.roles"))))
            << headings.join(u'|').toStdString();
    }
}

// Wide, the place and the reason stand side by side; narrow, one under the other. The control of
// a capability reads effect, limits, why, from the start, in either direction.
TEST(PersonAccessTest, LayoutFollowsTheWindowAndTheReadingDirection)
{
    struct Case
    {
        const char *language;
        int width;
        bool sideBySide;
    };
    for (const Case &c : {Case{"en", 1280, true}, Case{"ar", 1280, true}, Case{"en", 600, false},
                          Case{"ar", 600, false}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        SheetHarness h;
        h.window.resize(c.width, 800);
        h.open(QString::fromLatin1(c.language));
        h.window.resize(c.width, 800);
        h.settleSheet();
        ASSERT_TRUE(h.sheet);
        auto *where = h.sheet->findChild<QWidget *>("access-where-field");
        auto *reason = h.sheet->findChild<kit::DashFormField *>("access-reason-field");
        ASSERT_TRUE(where && reason);
        ASSERT_TRUE(reason->messageWidget());
        EXPECT_EQ(reason->messageWidget()->text(),
                  h.container->read(state::tProvider)(QStringLiteral("access.reasonHint")));
        const QRect whereBox(where->mapTo(h.sheet, QPoint()), where->size());
        const QRect reasonBox(reason->mapTo(h.sheet, QPoint()), reason->size());
        if (c.sideBySide) {
            EXPECT_EQ(whereBox.top(), reasonBox.top());
        } else {
            EXPECT_GE(reasonBox.top(), whereBox.bottom());
        }
        QWidget *effect = h.sheet->effectControl(QStringLiteral("refunds.create"));
        QWidget *limits = h.sheet->limitsButton(QStringLiteral("refunds.create"));
        QWidget *why = h.sheet->whyButton(QStringLiteral("refunds.create"));
        ASSERT_TRUE(effect && limits && why);
        const auto startOf = [&h](QWidget *w) {
            const int left = w->mapTo(h.sheet, QPoint()).x();
            return h.sheet->layoutDirection() == Qt::RightToLeft ? -(left + w->width()) : left;
        };
        if (c.sideBySide) {
            EXPECT_EQ(effect->y(), limits->y());
        }
        if (effect->y() == limits->y()) {
            EXPECT_LT(startOf(effect), startOf(limits));
        }
        if (limits->y() == why->y()) {
            EXPECT_LT(startOf(limits), startOf(why));
        }
    }
}

TEST(PersonAccessTest, OverlappingOverridesEachWaitForTheirOwnReload)
{
    SheetHarness h;
    auto gated = std::make_shared<testing::GatedTransport>(h.transport->handler);
    h.transport = gated;
    h.open();
    ASSERT_TRUE(h.sheet);
    const QString put = QStringLiteral("PUT /authz/users/u2/overrides");
    gated->gated = {put};
    h.sheet->writeOverride(QStringLiteral("refunds.create"), QStringLiteral("deny"), std::nullopt);
    h.sheet->writeOverride(QStringLiteral("tickets.void"), QStringLiteral("allow"), std::nullopt);
    settle();
    gated->release(put);
    settle();
    EXPECT_FALSE(h.sheet->isWriting(QStringLiteral("refunds.create")));
    EXPECT_TRUE(h.sheet->isWriting(QStringLiteral("tickets.void")));
    // Pressed again while its write runs: nothing more is sent.
    h.sheet->writeOverride(QStringLiteral("tickets.void"), QStringLiteral("deny"), std::nullopt);
    settle();
    EXPECT_EQ(gated->gates[put].size(), 1U);
    gated->release(put);
    settle();
    EXPECT_FALSE(h.sheet->isWriting(QStringLiteral("tickets.void")));
    EXPECT_EQ(gated->count(QStringLiteral("PUT"), QStringLiteral("/authz/users/u2/overrides")), 2);
}

TEST(PersonAccessTest, EffectAtAPlaceIsThatPlacesOwnOverride)
{
    api::CapabilityAccess access;
    api::OverrideView organisation;
    organisation.effect = QStringLiteral("allow");
    access.overrides.append(organisation);
    EXPECT_EQ(effectAt(access, std::nullopt), QStringLiteral("allow"));
    EXPECT_EQ(effectAt(access, QStringLiteral("b1")), QStringLiteral("inherit"));
    api::OverrideView branch;
    branch.branchId = QStringLiteral("b1");
    branch.effect = QStringLiteral("deny");
    access.overrides.append(branch);
    EXPECT_EQ(effectAt(access, QStringLiteral("b1")), QStringLiteral("deny"));
}

TEST(PersonAccessTest, ALockedPersonShowsWhyAndNothingCanChange)
{
    SheetHarness h(false);
    h.open();
    ASSERT_TRUE(h.sheet);
    EXPECT_TRUE(h.sheet->lockedBanner()->isVisibleTo(h.sheet));
    kit::DashSegmentedControl *refund = h.sheet->effectControl(QStringLiteral("refunds.create"));
    ASSERT_TRUE(refund);
    EXPECT_FALSE(refund->controlEnabled());
    h.sheet->writeOverride(QStringLiteral("refunds.create"), QStringLiteral("deny"), std::nullopt);
    settle();
    EXPECT_EQ(
        h.transport->count(QStringLiteral("PUT"), QStringLiteral("/authz/users/u2/overrides")), 0);
    EXPECT_FALSE(h.sheet->assignments()->findChild<QWidget *>("access-roles-edit"));
}

TEST(PersonAccessTest, WhyExplainsEachStep)
{
    SheetHarness h;
    h.open();
    WhyButton *why = h.sheet->whyButton(QStringLiteral("refunds.create"));
    ASSERT_TRUE(why);
    why->open();
    settle();
    const auto asked = h.sent(QStringLiteral("GET"), QStringLiteral("/authz/explain"));
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(queryValue(asked[0], "user_id"), QStringLiteral("u2"));
    EXPECT_EQ(queryValue(asked[0], "capability"), QStringLiteral("refunds.create"));
    const auto &en = *h.strings->table(QStringLiteral("en"));
    EXPECT_EQ(why->shownLines(),
              (QStringList{QStringLiteral("Refund money"), en.at("access.resultNotAllowed"),
                           QStringLiteral("• Branch manager grants it."),
                           QStringLiteral("• ") + en.at("access.whyDeny"),
                           // A kind the sheet does not know shows as it is.
                           QStringLiteral("• mystery")}));
    // Every opening asks again.
    why->open();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/authz/explain")).size(), 2U);
}

TEST(PersonAccessTest, RolesEditorSendsTheWorkingCopy)
{
    SheetHarness h;
    h.answer(QStringLiteral("GET /authz/roles"),
             R"([{"id":"r-owner","kind":"org_admin","name_en":"Owner","name_ar":"المالك",
                  "editable":false,"is_system":true,"members":1,"key":"o","grants":[]},
                 {"id":"r-manager","kind":"branch_manager","name_en":"Branch manager",
                  "name_ar":"مدير الفرع","editable":true,"is_system":true,"members":1,"key":"m",
                  "grants":[]},
                 {"id":"r-teller","kind":"teller","name_en":"Teller","name_ar":"كاشير",
                  "editable":true,"is_system":true,"members":1,"key":"t","grants":[]}])");
    h.answer(QStringLiteral("PUT /authz/users/u2/assignments"), accessAnswer(true));
    h.open();
    AssignmentsEditor *roles = h.sheet->assignments();
    roles->edit();
    settle();
    // The owner role is never offered.
    EXPECT_FALSE(roles->findChild<QWidget *>("access-role-r-owner"));
    EXPECT_TRUE(roles->findChild<QWidget *>("access-role-r-teller"));
    roles->toggleRole(QStringLiteral("r-teller"), true);
    roles->toggleAll(QStringLiteral("r-manager"));
    roles->save();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/authz/users/u2/assignments"));
    ASSERT_EQ(sent.size(), 1U);
    // All branches sends no branch ids; a role with no branch chosen sends an empty list.
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])), boost::json::parse(R"({"assignments":[
                  {"all_branches":true,"branch_ids":[],"role_id":"r-manager"},
                  {"all_branches":false,"branch_ids":[],"role_id":"r-teller"}]})"));
    EXPECT_FALSE(roles->editing());
}

} // namespace person_tests
} // namespace velto::admin
