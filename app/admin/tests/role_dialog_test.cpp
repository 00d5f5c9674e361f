// The role dialog against a recording service: what creating and renaming send, the name
// checks, the copy choice following the kind, one request for two presses and a refusal.
#include "admin/role_dialog.h"

#include "admin/data/capability_groups.h"
#include "admin/data/role_form.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/forms/form_draft.h"

#include <QMainWindow>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace role_dialog_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// The two roles differ in kind because the kind test picks r-waiter as its copy source and then
// moves to teller. The id r-teller also has to match tillRole() and the PATCH route below.
const std::string kRoles = R"([
 {"id":"r-waiter","key":"w","kind":"waiter","name_en":"Floor","name_ar":"الصالة",
  "editable":true,"is_system":false,"members":0,"grants":[]},
 {"id":"r-teller","key":"t","kind":"teller","name_en":"Till","name_ar":"الكاشير",
  "editable":true,"is_system":false,"members":0,"grants":[]}])";

// One answer serves both POST and PATCH. Its id r-new is in neither listed role, so finding it in
// savedId proves the callback got the service's answer.
const std::string kSaved = R"({"id":"r-new","key":"n","kind":"teller","name_en":"Night",
  "name_ar":"ليلي","editable":true,"is_system":false,"members":0,"grants":[]})";

// The constructor sets the capability and the default answers, and open() then starts the fixture
// and shows the dialog. A test that needs another answer replaces the route between the two.
struct DialogHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Becomes null by itself when the dialog is destroyed, so a test can check for closing without
    // touching a freed widget.
    QPointer<RoleDialog> dialog;
    // Stays empty until the dialog reports a saved role, which lets a test tell a refusal from a
    // save.
    std::optional<QString> savedId;

    DialogHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{QStringLiteral("staff.roles.manage")};
        answer(QStringLiteral("GET /authz/roles"), kRoles);
        answer(QStringLiteral("POST /authz/roles"), kSaved);
        answer(QStringLiteral("PATCH /authz/roles/r-teller"), kSaved);
    }
    // Without a role the dialog creates one; with a role it renames that one.
    void open(std::optional<api::RoleView> role, const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        showRoleDialog(window.centralWidget(), *container, std::move(role),
                       [this](const api::RoleView &saved) { savedId = saved.id; });
        // The lookup comes after settling and yields null if nothing has that name. The cast keeps
        // the null but does not check the type, so tests assert the pointer before using it.
        settle();
        // RoleDialog has no meta-object of its own: found by its name.
        dialog = static_cast<RoleDialog *>(window.findChild<QWidget *>("role-dialog"));
    }
    // Writes straight into the draft with no key events, so the dialog must already be open.
    void type(const char *key, const QString &text) const
    {
        dialog->draft().setValue(QString::fromLatin1(key), text);
    }
};

api::RoleView tillRole()
{
    api::RoleView role;
    role.id = QStringLiteral("r-teller");
    role.kind = QStringLiteral("teller");
    role.nameEn = QStringLiteral("Till");
    role.nameAr = QStringLiteral("الكاشير");
    role.editable = true;
    return role;
}

TEST(RoleDialogTest, CreatingSendsTrimmedNamesTheKindAndANullCopy)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DialogHarness h;
        h.open(std::nullopt, QString::fromLatin1(language));
        ASSERT_TRUE(h.dialog);
        h.type("name_en", QStringLiteral("  Night  "));
        h.type("name_ar", QStringLiteral("ليلي"));
        // Two presses, one request.
        h.dialog->submitButton()->activate();
        // Pressed without settling in between: once the first answer is handled the dialog is gone
        // and the pointer is null.
        h.dialog->submitButton()->activate();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/authz/roles"));
        ASSERT_EQ(sent.size(), 1U);
        // Parsed values are compared, so key order and spacing do not matter, but a missing
        // copy_from would fail where null passes. The kind was never set here, so teller is the
        // form's starting choice.
        EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
                  boost::json::parse(R"({"name_en":"Night","name_ar":"ليلي","kind":"teller",
                                         "copy_from":null})"));
        EXPECT_EQ(h.savedId, QStringLiteral("r-new"));
        EXPECT_FALSE(h.dialog);
    }
}

TEST(RoleDialogTest, NameChecksBlockTheSave)
{
    struct Row
    {
        const char *name;
        QString english;
        QString arabic;
        bool sent;
    };
    // The limit of 80 counts after trimming: a space plus 80 letters is 81 characters typed and is
    // sent, while 81 letters are refused.
    const Row rows[] = {
        {"blank English", QStringLiteral("   "), QStringLiteral("ليلي"), false},
        {"no Arabic", QStringLiteral("Night"), QString(), false},
        {"81 characters", QString(81, QLatin1Char('n')), QStringLiteral("ليلي"), false},
        {"80 characters after trimming", QStringLiteral(" ") + QString(80, QLatin1Char('n')),
         QStringLiteral("ليلي"), true},
    };
    // A new harness for each row keeps one row's requests out of the next row's count.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness h;
        h.open(std::nullopt);
        ASSERT_TRUE(h.dialog);
        h.dialog->draft().setValue(QStringLiteral("name_en"), row.english);
        h.dialog->draft().setValue(QStringLiteral("name_ar"), row.arabic);
        // Calls submit() directly, so the checks must hold there and not only in the state of the
        // button.
        h.dialog->submit();
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/authz/roles")).size(),
                  row.sent ? 1U : 0U);
    }
}

TEST(RoleDialogTest, ChangingTheKindDropsACopyOfAnotherKind)
{
    DialogHarness h;
    h.open(std::nullopt);
    ASSERT_TRUE(h.dialog);
    h.type("kind", QStringLiteral("waiter"));
    settle();
    h.type("copy_from", QStringLiteral("r-waiter"));
    // r-waiter is a waiter role, so going back to teller must drop it. The draft then holds the
    // word "none", not an empty text.
    h.type("kind", QStringLiteral("teller"));
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("copy_from")), QStringLiteral("none"));
}

TEST(RoleDialogTest, RenamingSendsOnlyTheNamesAndARefusalKeepsTheTyping)
{
    DialogHarness h;
    // Takes the place of the constructor's successful answer, so it has to be set before the
    // dialog opens.
    h.routes[QStringLiteral("PATCH /authz/roles/r-teller")] = [](const api::ApiRequest &) {
        throw api::ApiException(409, std::nullopt, QStringLiteral("Conflict: Name already used"));
        // Never reached after the throw, but it gives the lambda the answer type the route needs.
        return state::testing::jsonAnswer("{}");
    };
    h.open(tillRole());
    ASSERT_TRUE(h.dialog);
    EXPECT_FALSE(h.dialog->form()->declares(QStringLiteral("kind")));
    h.type("name_en", QStringLiteral("Front till"));
    h.dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/authz/roles/r-teller"));
    ASSERT_EQ(sent.size(), 1U);
    // The object is copied out of the temporary parse result; a plain reference to it would dangle
    // after this line.
    const auto body = boost::json::parse(bodyOf(sent[0])).as_object();
    EXPECT_FALSE(body.contains("kind"));
    EXPECT_FALSE(body.contains("copy_from"));
    ASSERT_TRUE(h.dialog);
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("name_en")), QStringLiteral("Front till"));
    auto *layer = kit::DashToastLayer::of(h.dialog, false);
    ASSERT_TRUE(layer);
    // back() on an empty list is undefined, so the test stops here if no toast was shown. The
    // title expected next is the refusal's text without its "Conflict: " prefix.
    ASSERT_FALSE(layer->entries().empty());
    EXPECT_EQ(layer->entries().back()->title, QStringLiteral("Name already used"));
    EXPECT_FALSE(h.savedId);
}

// A kind is named by its own word list wherever it shows: a teller's kind is "Cashier", not the
// "Teller" a person's role reads elsewhere; an unknown kind is its own word.
TEST(RoleKindLabels, EachKindByItsNameInBothLanguages)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("admin"));
    // barista stands for a kind without a label: both languages must give the word back unchanged.
    const struct
    {
        const char *kind;
        const char *english;
        const char *arabic;
    } cases[] = {
        {"org_admin", "Owner", "المالك"},  {"branch_manager", "Branch manager", "مدير الفرع"},
        {"teller", "Cashier", "كاشير"},    {"waiter", "Waiter", "نادل"},
        {"kitchen", "Kitchen", "المطبخ"},  {"super_admin", "Platform admin", "مسؤول المنصة"},
        {"barista", "barista", "barista"},
    };
    const state::Translator english(strings, QStringLiteral("en"));
    const state::Translator arabic(strings, QStringLiteral("ar"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(roleKindLabel(QString::fromUtf8(c.kind), english), QString::fromUtf8(c.english));
        EXPECT_EQ(roleKindLabel(QString::fromUtf8(c.kind), arabic), QString::fromUtf8(c.arabic));
    }
    // The new role's kind choice names them the same way.
    const state::FormSpec spec = roleForm(true);
    for (const state::FormField &field : spec.fields) {
        if (field.key != QLatin1String("kind"))
            continue;
        // The form stores a label key for each option, so it is translated first and then compared
        // with what roleKindLabel gives for the option's value.
        for (const state::FieldOption &option : field.options)
            EXPECT_EQ(english(option.labelKey), roleKindLabel(option.value, english));
    }
}

} // namespace role_dialog_tests
} // namespace velto::admin
