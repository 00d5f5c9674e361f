/*
 * Opens the departments dialog over a window with a fake service behind it, then checks both what
 * the dialog shows and what it sends. DepartmentsHarness sets the rights and the canned answers,
 * starts the fixture and opens the dialog. The tests then type, add, delete or dismiss, settle,
 * and count the recorded requests and toasts. Those counts run over the life of one harness, so
 * the order of steps within a test matters.
 */
#include "team/data/staff_queries.h"
#include "team/departments_dialog.h"

#include "pages/testing/area_fixture.h"

#include "pages/form_dialog.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/header_transport.h"
#include "state/testing/fake_transport.h"

#include "api/client/staff_people.h"
#include "api/exception.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// The same single department is returned for every GET, even after an add or a delete. Tests
// therefore recognise a new read by the number of GETs, not by a changed list.
const char *kDepartmentsAnswer = R"([
 {"id":"d1","org_id":"o1","name":"Bar","employee_count":3,"manager_name":"Karim Adel",
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// One open dialog per harness. Rights and answers are in place before start(), since opening the
// dialog already reads the departments.
struct DepartmentsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    DepartmentsDialog *dialog = nullptr;
    // A finished route deletes itself: held weakly, as the dialog's own owner holds it.
    QPointer<kit::DashOverlayRoute> route;

    explicit DepartmentsHarness(QList<QString> caps)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /staff/departments"), kDepartmentsAnswer);
        answer(QStringLiteral("POST /staff/departments"),
               R"({"id":"d2","org_id":"o1","name":"Kitchen","employee_count":0,)"
               R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})");
        answer(QStringLiteral("DELETE /staff/departments/d1"), "{}");
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        route = showDepartmentsDialog(window.centralWidget(), *container);
        settle();
        // The dialog is looked up by object name once the opening has settled. It is null if
        // nothing opened, which is why the tests assert it before using it.
        dialog = dynamic_cast<DepartmentsDialog *>(
            window.findChild<QWidget *>(QStringLiteral("departments-dialog")));
    }
    // False for a widget that was never built as well as for one that is hidden; the tests do not
    // tell the two apart.
    [[nodiscard]] bool shown(const char *name) const
    {
        auto *widget = window.findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
};

TEST(DepartmentsDialog, ActionsFollowTheCapabilities)
{
    struct Row
    {
        const char *name;
        QList<QString> caps;
        bool addLine;
        bool remove;
    };
    // Adding and deleting hang on separate rights. The department itself must be listed in all
    // three rows, even when neither right is held.
    const Row rows[] = {
        {"both",
         {QStringLiteral("hr.staff.create"), QStringLiteral("hr.staff.delete")},
         true,
         true},
        {"delete only", {QStringLiteral("hr.staff.delete")}, false, true},
        {"neither", {}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DepartmentsHarness h(row.caps);
        ASSERT_NE(h.dialog, nullptr);
        EXPECT_TRUE(h.shown("department-d1"));
        EXPECT_EQ(h.shown("departments-add-line"), row.addLine);
        EXPECT_EQ(h.shown("department-delete-d1"), row.remove);
    }
}

TEST(DepartmentsDialog, AddSendsTheTrimmedNameAndABlankNameSendsNothing)
{
    DepartmentsHarness h({QStringLiteral("hr.staff.create")});
    ASSERT_NE(h.dialog, nullptr);
    h.dialog->setName(QStringLiteral("   "));
    EXPECT_FALSE(h.dialog->addButton()->isActive());
    // add() is called directly although the button is inactive. The method must refuse a blank
    // name by itself, because the button is not the only way to reach it.
    h.dialog->add();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/departments")).empty());

    h.dialog->setName(QStringLiteral("  Kitchen "));
    h.dialog->add();
    // A second add while the first is in flight sends nothing more.
    h.dialog->add();
    // Settling only here keeps the first request unanswered while the second add() runs. A settle
    // between them would turn this into two separate adds.
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/departments"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(bodyOf(posts[0]), R"({"name":"Kitchen"})");
    // The line is emptied after a successful add, ready for the next name.
    EXPECT_EQ(h.dialog->nameInput()->lineEdit()->text(), QString());
    // The list reads the departments again once the service took the new one.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/departments")).size(), 2u);
}

// The add button was never wired: only Enter in the name added a department.
TEST(DepartmentsDialog, TheAddButtonAddsTheTypedName)
{
    DepartmentsHarness h({QStringLiteral("hr.staff.create")});
    ASSERT_NE(h.dialog, nullptr);
    // Real key events go to the line edit, instead of setName(), so the path from typing to an
    // active button is covered too.
    QTest::keyClicks(h.dialog->nameInput()->lineEdit(), QStringLiteral("Kitchen"));
    ASSERT_TRUE(h.dialog->addButton()->isActive());
    h.dialog->addButton()->activate();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/departments"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(bodyOf(posts[0]), R"({"name":"Kitchen"})");
    // Only the presence of the key is checked. Such a key lets a service recognise a repeated
    // request and not create the same thing twice.
    EXPECT_FALSE(posts[0].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_FALSE(h.dialog->addButton()->isActive()); // empty again for the next
}

// Departments closed on Escape with a name typed and not added, asking nothing: a typed name is
// asked about, whichever way out; an empty line closes at once.
TEST(DepartmentsDialog, LeavingWithANameTypedAsksFirst)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a name typed" : "nothing typed");
        DepartmentsHarness h({QStringLiteral("hr.staff.create")});
        ASSERT_NE(h.dialog, nullptr);
        if (typed)
            QTest::keyClicks(h.dialog->nameInput()->lineEdit(), QStringLiteral("Kitchen"));
        h.route->dismiss(); // as Escape, the barrier and Close do
        settle();
        // The weak pointer is tested first, because a finished route may already have deleted
        // itself; if it is still there, it must say it is finished. With a name typed neither may
        // hold, as the question is still open.
        EXPECT_EQ(h.route.isNull() || h.route->isFinished(), !typed);
        bool asked = false;
        // The question is recognised by a visible button with this label. Hidden buttons are
        // passed over, so one that was built but not shown does not count.
        for (const auto *button : h.window.findChildren<kit::DashButton *>())
            asked = asked
                    || (button->isVisible() && button->label() == QStringLiteral("Keep editing"));
        EXPECT_EQ(asked, typed);
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/departments")).empty());
    }
}

// The confirmation shown on top of the departments, if one is.
pages::FormDialog *deleteDialog(const DepartmentsHarness &h)
{
    // The widget can still be in the tree after its dialog has closed. A finished or missing route
    // therefore counts as no dialog, and callers may take nullptr to mean that nothing is being
    // asked.
    auto *dialog = dynamic_cast<pages::FormDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("department-delete-dialog")));
    return dialog && dialog->route() && !dialog->route()->isFinished() ? dialog : nullptr;
}

// Gives the titles of one kind in the layer's order, and an empty list when there is no layer. The
// const_cast is there because the layer lookup is given a non-const window.
std::vector<QString> toastsOf(const DepartmentsHarness &h, kit::DashToastKind kind)
{
    std::vector<QString> titles;
    if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&h.window), false))
        for (const auto &entry : layer->entries())
            if (entry->kind == kind)
                titles.push_back(entry->title);
    return titles;
}

// The id must match the "d1" in the canned list and the DELETE route, and the name is what the
// success toast repeats. Nothing else is filled in.
api::Department barDepartment()
{
    api::Department bar;
    bar.id = QStringLiteral("d1");
    bar.name = QStringLiteral("Bar");
    return bar;
}

TEST(DepartmentsDialog, DeleteAsksFirstAndNamesWhatWentOnceDone)
{
    DepartmentsHarness h({QStringLiteral("hr.staff.delete")});
    ASSERT_NE(h.dialog, nullptr);
    // Cancelling comes first because the count of DELETEs is cumulative: 0 after the cancel, then
    // 1 after the confirmation. The other way round the cancelled pass would already find one.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        h.dialog->remove(barDepartment());
        settle();
        pages::FormDialog *ask = deleteDialog(h);
        ASSERT_NE(ask, nullptr);
        if (confirm)
            ask->press();
        else
            ask->cancelButton()->activate();
        settle();
        EXPECT_EQ(deleteDialog(h), nullptr);
        EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/departments/d1")).size(),
                  confirm ? 1u : 0u);
    }
    // The whole list is compared, so the cancelled pass must have left no success toast either.
    EXPECT_EQ(toastsOf(h, kit::DashToastKind::Success),
              std::vector<QString>{QStringLiteral("Department Bar deleted")});
    // The list reads the departments again once the service took the delete.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/departments")).size(), 2u);
}

TEST(DepartmentsDialog, ARefusedDeleteStaysOpenWithItsReasonAndAPressAgainSendsNothing)
{
    DepartmentsHarness h({QStringLiteral("hr.staff.delete")});
    ASSERT_NE(h.dialog, nullptr);
    // Replaces the answer set by the harness, after the dialog opened but before the delete is
    // sent. The return is never reached; it gives the lambda its return type.
    h.routes[QStringLiteral("DELETE /staff/departments/d1")] = [](const api::ApiRequest &) {
        throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("in use"));
        return api::ApiResponse{};
    };
    h.dialog->remove(barDepartment());
    settle();
    pages::FormDialog *ask = deleteDialog(h);
    ASSERT_NE(ask, nullptr);
    ask->press();
    settle();
    // Compares pointers: the confirmation must be the very same dialog, not a new one opened in
    // its place.
    ASSERT_EQ(deleteDialog(h), ask) << "a refused delete closed the confirmation";
    EXPECT_EQ(toastsOf(h, kit::DashToastKind::Error).size(), 1u);
    EXPECT_TRUE(toastsOf(h, kit::DashToastKind::Success).empty());
    // After the refusal a further press must be without effect, so both the DELETE count and the
    // error toast count stay at 1.
    ask->press();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/departments/d1")).size(), 1u);
    EXPECT_EQ(toastsOf(h, kit::DashToastKind::Error).size(), 1u);
}

} // namespace
} // namespace velto::team
