/*
 * Checks the words an admin sees for a failed request, the form field a provisioning conflict
 * points to, the edits made to a page's query, and the role chosen from a list. The error tests
 * build an exception_ptr with failure() and a one-language Translator with texts(), then pass both
 * to the helper under test. The query and role tests call their helpers directly on small values.
 * The tests share no changing state, so they can run in any order.
 */
#include "admin/data/admin_errors.h"
#include "admin/data/admin_params.h"
#include "admin/data/roles_queries.h"

#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto;
using namespace velto::admin;
namespace json = boost::json;

namespace {

// The table is filed under whichever language is asked for, so "ar" finds the same English words
// as "en". A row in Arabic therefore tests only the rule that picks the message or the status
// words, not a translation.
state::Translator texts(const char *language)
{
    state::StringTable table{
        {"errors.unknown", "Unknown"},
        {"errors.networkError", "Offline"},
        {"errors.tooManyRequests", "Slow down"},
        {"errors.unauthorized", "Not allowed"},
        {"errors.sessionExpired", "Expired"},
        {"errors.notFound", "Not found"},
        {"errors.conflict", "Conflict"},
        {"errors.validation", "Invalid"},
        {"errors.server", "Server"},
        {"errors.codes.ROLE_IN_USE", "Held by {{count}} people"},
        {"errors.unreadable", "Unreadable"},
        {"errors.busy", "Busy until {{time}}"},
    };
    // The Strings object is held by a shared_ptr, so the returned Translator does not depend on
    // the local table.
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QString::fromLatin1(language), table}}),
                             QString::fromLatin1(language));
}

// The helpers take an exception_ptr, as a catch block would hold it, so the ApiException is
// wrapped without being thrown. Leaving details out stands for an answer with no further members.
std::exception_ptr failure(int status, std::optional<QString> code, QString message,
                           std::optional<json::object> details = std::nullopt)
{
    return std::make_exception_ptr(
        api::ApiException(status, std::move(code), std::move(message), std::move(details)));
}

} // namespace

TEST(OrgErrorWords, CodesMessagesAndTheArabicRule)
{
    struct Row
    {
        const char *name;
        const char *language;
        std::exception_ptr error;
        // Empty marks a row whose words contain a clock time and so can't be written down here;
        // only the start of the text is then compared.
        QString words;
    };
    // The rows follow the order of choice. A code with its own text wins: ROLE_IN_USE with count 3
    // gives "Held by 3 people" and the message "x" is ignored. An unknown code falls back to the
    // trimmed message, and with a blank message to the words of the status, so 409 gives
    // "Conflict". A 403 without a code ignores its message altogether, and status 0 means that no
    // answer came.
    const Row rows[] = {
        {"coded with vars", "en",
         failure(409, QStringLiteral("ROLE_IN_USE"), "x",
                 json::object{{"vars", json::object{{"count", 3}}}}),
         "Held by 3 people"},
        {"unknown code keeps the trimmed message", "en",
         failure(409, QStringLiteral("NOPE"), "  Role is held  "), "Role is held"},
        {"unknown code and no message: status words", "en",
         failure(409, QStringLiteral("NOPE"), ""), "Conflict"},
        {"403 without code whatever the message", "en", failure(403, {}, "Forbidden: go away"),
         "Not allowed"},
        {"403 with an unknown code and no message", "en", failure(403, QStringLiteral("X"), ""),
         "Not allowed"},
        {"prefix removed", "en", failure(409, {}, "Conflict: Name already used"),
         "Name already used"},
        {"English sentence in Arabic: status words", "ar",
         failure(409, {}, "Conflict: Name already used"), "Conflict"},
        {"Arabic sentence in Arabic", "ar", failure(409, {}, QStringLiteral("الاسم مستخدم")),
         QStringLiteral("الاسم مستخدم")},
        {"only a prefix", "en", failure(404, {}, "Not found: "), "Not found"},
        {"no answer", "en", failure(0, {}, ""), "Offline"},
        // A decoder's words go to the log; a busy service says when the app asks again.
        {"an answer that did not read", "en",
         failure(200, QString::fromLatin1(api::kApiCodeDecode),
                 "Unexpected server data at Org.name: expected a string"),
         "Unreadable"},
        {"busy with a time to ask again", "en",
         std::make_exception_ptr(
             api::ApiException(429, std::nullopt, "Too many")
                 .withRetry(std::chrono::seconds(30),
                            std::chrono::system_clock::now() + std::chrono::seconds(30))),
         QString()},
        {"not a service failure", "en", std::make_exception_ptr(std::runtime_error("parse")),
         "Unknown"},
        {"words already made", "ar", std::make_exception_ptr(OrgFailure("Ready words")),
         "Ready words"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString words = adminErrorText(row.error, texts(row.language));
        if (row.words.isEmpty())
            EXPECT_TRUE(words.startsWith(QStringLiteral("Busy until "))) << words.toStdString();
        else
            EXPECT_EQ(words, row.words);
    }
}

// Only a 409 names a field: the same "email already taken" under 400 gives none. The sentence may
// sit in "error" or in "message", and case doesn't matter, as "SLUG" is found too. The step goes
// with the field, 2 for the email and 0 for the slug.
TEST(OrgErrorWords, ProvisionConflictNamesTheField)
{
    const auto t = texts("en");
    const auto email = provisionConflictTarget(
        failure(409, {}, "x", json::object{{"error", "email already taken"}}), t);
    // Stops the test here when no target came back, since the next lines dereference it.
    ASSERT_TRUE(email);
    EXPECT_EQ(email->field, QStringLiteral("email"));
    EXPECT_EQ(email->step, 2);
    EXPECT_FALSE(provisionConflictTarget(
        failure(400, {}, "x", json::object{{"error", "email already taken"}}), t));
    const auto slug = provisionConflictTarget(
        failure(409, {}, "x", json::object{{"message", "The SLUG is in use"}}), t);
    ASSERT_TRUE(slug);
    EXPECT_EQ(slug->field, QStringLiteral("slug"));
    EXPECT_EQ(slug->step, 0);
}

TEST(AdminParams, QueryChangesKeepOrderAndScopeKeysSurviveTabs)
{
    const auto roles
        = platform::Location::parse(QStringLiteral("/access/roles?role=r1&branchId=b2"));
    // A change holding nullopt removes its parameter and leaves the others alone.
    EXPECT_EQ(withQueryParams(roles, {{QStringLiteral("role"), std::nullopt}}).toString(),
              QStringLiteral("/access/roles?branchId=b2"));
    // A changed value stays in its old place: role is still ahead of branchId, not moved to the
    // end.
    EXPECT_EQ(withQueryParams(roles, {{QStringLiteral("role"), QStringLiteral("r9")}}).toString(),
              QStringLiteral("/access/roles?role=r9&branchId=b2"));
    // Removing the last parameter has to take the "?" away with it.
    EXPECT_EQ(withQueryParams(platform::Location::parse(QStringLiteral("/access/roles?role=r1")),
                              {{QStringLiteral("role"), std::nullopt}})
                  .toString(),
              QStringLiteral("/access/roles"));
    // A move to another tab carries preset and branchId over in their order but drops page,
    // because page 2 of one list says nothing about another.
    EXPECT_EQ(scopedLocation(QStringLiteral("/access/users"),
                             platform::Location::parse(
                                 QStringLiteral("/access/roles?page=2&preset=week&branchId=b1"))),
              QStringLiteral("/access/users?preset=week&branchId=b1"));
}

TEST(RoleChoices, SelectedRoleFallsBackToTheBranchManager)
{
    // The owner is put first so that falling back to the branch manager can be told from falling
    // back to the first role.
    api::RoleView owner;
    owner.id = QStringLiteral("r-owner");
    owner.kind = QStringLiteral("org_admin");
    api::RoleView manager;
    manager.id = QStringLiteral("r-manager");
    manager.kind = QStringLiteral("branch_manager");
    const QList<api::RoleView> roles{owner, manager};
    EXPECT_EQ(selectedRole(roles, std::nullopt)->id, manager.id);
    // An id that matches no role, such as one left in the address after a removal, is treated like
    // no id.
    EXPECT_EQ(selectedRole(roles, QStringLiteral("gone"))->id, manager.id);
    EXPECT_EQ(selectedRole(roles, owner.id)->id, owner.id);
    // With no branch manager in the list, the first role is taken.
    EXPECT_EQ(selectedRole({owner}, std::nullopt)->id, owner.id);
    EXPECT_FALSE(selectedRole({}, std::nullopt));
}

TEST(RoleChoices, RoleNamesAreTrimmedThenBounded)
{
    EXPECT_EQ(roleNameProblem(QStringLiteral("   ")), QStringLiteral("access.roleNameMin"));
    // The text is 84 units long but 80 once trimmed, so it passes; this fails if the length is
    // measured before trimming.
    EXPECT_EQ(roleNameProblem(QStringLiteral("  ") + QString(80, QLatin1Char('a')) + "  "),
              std::nullopt);
    EXPECT_EQ(roleNameProblem(QString(81, QLatin1Char('a'))), QStringLiteral("access.roleNameMax"));
    // A character outside the BMP counts twice.
    EXPECT_EQ(roleNameProblem(QString(79, QLatin1Char('a')) + QString::fromUtf8("😀")),
              QStringLiteral("access.roleNameMax"));
}
