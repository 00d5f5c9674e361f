// The count editor's lines on the form host, over a count of three lines: the bodies each typing
// pause sends (only the lines typed since the service took them), a refused line's reason under
// it, the finalise after the lines sending once however often it is pressed and resending only
// what failed, leaving asking while a save is owed, a newer record taken line by line, and the
// lines left unsaved coming back when the count opens again.
#include "inventory/count_editor.h"
#include "inventory/count_table.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/save_bar.h"
#include "platform/future.h"
#include "platform/testing/run_task.h"
#include "shell/services.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <boost/json/serialize.hpp>

#include <QCoroTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace velto::inventory {
namespace count_form_tests {

using pages::testing::settle;

// Lines "a", "b" and "c", each 10 on the books; "b" counted 9 unless told otherwise.
std::string countAnswer(const char *a = "null", const char *b = "9", const char *c = "null")
{
    // The counted values go in as raw JSON, so "null" stays an unquoted null and "9" a number.
    // With the defaults, line "b" reads "counted_qty":9 while "a" and "c" read "counted_qty":null.
    std::string items;
    const std::array<std::pair<const char *, const char *>, 3> lines{
        {{"a", a}, {"b", b}, {"c", c}}};
    for (const auto &[id, counted] : lines) {
        items += std::string(items.empty() ? "" : ",") + R"({"id":"it-)" + id
                 + R"(","stocktake_id":"s1","org_ingredient_id":")" + id
                 + R"(","ingredient_name":"Line )" + id
                 + R"(","unit":"g","category_id":"c1","category_name":"Dry","opening_qty":10,)"
                 + R"("book_qty":10,"unit_cost":100,"is_new":false,"counted_qty":)" + counted
                 + R"(,"variance":null,"variance_reason":null,"counted_by":null,"note":null,)"
                 + R"("created_at":"2026-05-01T08:00:00Z"})";
    }
    return R"({"id":"s1","org_id":"o1","branch_id":"b1","branch_name":null,"status":"in_progress",)"
           R"("note":null,"scope":{"kind":"full"},"started_at":"2026-05-01T08:00:00Z",)"
           R"("started_by":"u1","started_by_name":"Dina","finalized_at":null,"finalized_by":null,)"
           R"("created_at":"2026-05-01T08:00:00Z","counted_items":null,"total_items":null,)"
           R"("variance_threshold_pct":50,"items":[)"
           + items + "]}";
}

// A small stateful service behind one editor. PUTs write into held and GETs are answered from it,
// so a reload shows what earlier saves stored. The window is a member here and the container is
// inherited, so the window and its editor are destroyed before the container the editor refers to.
struct Fixture : pages::testing::AreaFixture
{
    QMainWindow window;
    CountEditor *editor = nullptr;
    std::vector<QString> done;
    // What the service holds of each line, as the answer writes it.
    std::map<std::string, std::string> held{{"a", "null"}, {"b", "9"}, {"c", "null"}};
    // Built afresh at each call, so a test can change held directly and the next GET shows it.
    [[nodiscard]] std::string served() const
    {
        return countAnswer(held.at("a").c_str(), held.at("b").c_str(), held.at("c").c_str());
    }

    Fixture()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        fixedClock = false;
        routes[QStringLiteral("GET /stocktakes/s1")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(served()); };
        // Saves succeed unless a test calls answerPut() again with another status. The finalise
        // route below answers with the default count, whatever held contains.
        answerPut(200);
        answer(QStringLiteral("POST /stocktakes/s1/finalize"), countAnswer());
        start(QStringLiteral("en"),
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        // The container is attached to the window before open() puts an editor in it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        open();
        window.show();
        settle();
    }

    // Replaces the route for line saves from now on; the status is captured by value. Any status
    // but 200 returns before the loop, so a refused save leaves held as it was.
    void answerPut(int status)
    {
        routes[QStringLiteral("PUT /stocktakes/s1/items")]
            = [this, status](const api::ApiRequest &request) {
                  if (status != 200)
                      return state::testing::jsonAnswer(R"({"error":"Bad request: no such line"})",
                                                        status);
                  // Each quantity is kept in its serialised form, which countAnswer() can paste
                  // straight back as JSON: 125 is held as 1.25E2, and a cleared line as null.
                  for (const boost::json::value &item : request.body->at("items").as_array())
                      held[std::string(item.at("org_ingredient_id").as_string())]
                          = boost::json::serialize(item.at("counted_qty"));
                  return state::testing::jsonAnswer(served());
              };
    }

    // Also reopens the count: a second call destroys the current editor and builds another on the
    // same container, so whatever the new one shows beyond the service's record must have been
    // kept outside the old editor. On the first call editor is null and the delete does nothing.
    void open()
    {
        delete editor; // at once: the window would delete it only later
        editor = new CountEditor(*container, QStringLiteral("s1"),
                                 [this](const QString &id) { done.push_back(id); });
        window.setCentralWidget(editor);
        settle();
    }

    // Null when the table has no widget for that row or the row holds no text input, so callers
    // check before using it.
    [[nodiscard]] QLineEdit *input(int line) const
    {
        CountRowWidget *row = editor->table()->rowWidget(line);
        const auto inputs
            = row ? row->findChildren<kit::DashTextInput *>() : QList<kit::DashTextInput *>();
        return inputs.isEmpty() ? nullptr : inputs.front()->lineEdit();
    }

    // Keys are added to what the field already holds: typing "9" and later "0" gives 90. A failed
    // ASSERT leaves only this helper, and the test goes on.
    void type(int line, const QString &text) const
    {
        QLineEdit *field = input(line);
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    void clear(int line) const
    {
        QLineEdit *field = input(line);
        ASSERT_TRUE(field);
        field->setFocus();
        // With everything selected, one Backspace empties the field in a single edit. It goes
        // through a key press because QLineEdit emits textEdited for user edits but not for
        // setText().
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }

    [[nodiscard]] std::vector<std::string> bodies(const QString &method, const QString &path) const
    {
        std::vector<std::string> out;
        // A request without a body still adds an empty string, so the size of the result is the
        // number of requests sent.
        for (const api::ApiRequest &request : sent(method, path))
            out.push_back(request.body ? boost::json::serialize(*request.body) : std::string());
        return out;
    }

    [[nodiscard]] std::vector<std::string> puts() const
    {
        return bodies(QStringLiteral("PUT"), QStringLiteral("/stocktakes/s1/items"));
    }

    static void wait(int ms)
    {
        platform::testing::runTask(QCoro::sleepFor(std::chrono::milliseconds(ms)));
        settle();
    }
    // The margin past the editor's own pause leaves time for the save to go out and be answered.
    static void pause() { wait(CountEditor::kPauseMs + 300); }
};

// One line as the editor sends it. Bodies are compared as text, so the key order and Boost.JSON's
// way of writing doubles both count: line("a", "1.25E2") stands for 125, and 6 has to be given as
// 6E0.
std::string line(const char *id, const char *counted, const char *reason = "null")
{
    return std::string(R"({"counted_qty":)") + counted + R"(,"org_ingredient_id":")" + id
           + R"(","variance_reason":)" + reason + "}";
}

TEST(CountForm, EachPauseSendsOnlyTheLinesTypedSinceTheServiceTookThem)
{
    Fixture f;
    ASSERT_EQ(f.editor->rows().size(), 3);
    // Nothing owed on opening.
    Fixture::pause();
    EXPECT_TRUE(f.puts().empty());

    // Three separate edits within one pause. The whole list of bodies is compared below, so a send
    // of 1 or 12 on the way to 125 would fail the test.
    f.type(0, QStringLiteral("1"));
    f.type(0, QStringLiteral("2"));
    f.type(0, QStringLiteral("5"));
    EXPECT_TRUE(f.editor->leaveGuard()->dirty()); // a save is owed
    // An owed save alone does not bring up the bar; the next test shows it after a refusal.
    EXPECT_FALSE(f.editor->saveBar()->isVisible());
    Fixture::pause();
    EXPECT_EQ(f.puts(), std::vector<std::string>{R"({"items":[)" + line("a", "1.25E2") + "]}"});
    EXPECT_FALSE(f.editor->isUnsaved(QStringLiteral("a")));
    EXPECT_FALSE(f.editor->leaveGuard()->dirty());
    EXPECT_EQ(f.input(0)->text(), QStringLiteral("125"));

    // A line the service holds, emptied, is cleared there; one it never held sends nothing.
    f.clear(1);
    // Typed and emptied within the same pause, "c" is back to the null the service holds, so the
    // body below names only "b".
    f.type(2, QStringLiteral("4"));
    f.clear(2);
    Fixture::pause();
    ASSERT_EQ(f.puts().size(), 2u);
    // Written out rather than built with line(), because a cleared line is sent without a
    // variance_reason key.
    EXPECT_EQ(f.puts().back(), R"({"items":[{"counted_qty":null,"org_ingredient_id":"b"}]})");
    EXPECT_FALSE(f.editor->leaveGuard()->dirty());
    f.type(1, QStringLiteral("6"));
    Fixture::pause();
    EXPECT_EQ(f.puts().back(), R"({"items":[)" + line("b", "6E0") + "]}");
}

TEST(CountForm, ARefusedLineSaysWhyUnderItAndTheSamePressSendsNothingUntilItIsTypedAgain)
{
    Fixture f;
    f.answerPut(400);
    f.type(0, QStringLiteral("9"));
    Fixture::pause();
    ASSERT_EQ(f.puts().size(), 1u);
    const std::optional<QString> refusal = f.editor->refusal(QStringLiteral("a"));
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->isEmpty());
    // The second text under the name holds the category, "Dry", until a refusal takes its place.
    EXPECT_EQ(f.editor->table()->rowWidget(0)->text(0, 1), *refusal);
    EXPECT_TRUE(f.editor->saveBar()->isVisible());
    EXPECT_TRUE(f.editor->leaveGuard()->dirty());
    // Refused as it stands: the bar's retry, pressed twice, sends nothing.
    f.editor->saveBar()->saveButton()->activate();
    f.editor->saveBar()->saveButton()->activate();
    // Time for a request to go out, had either press made one.
    Fixture::wait(200);
    EXPECT_EQ(f.puts().size(), 1u);

    f.answerPut(200);
    f.type(0, QStringLiteral("0"));
    // The edit itself drops the refusal and brings the category back, before anything is sent
    // again.
    EXPECT_FALSE(f.editor->refusal(QStringLiteral("a")));
    EXPECT_EQ(f.editor->table()->rowWidget(0)->text(0, 1), QStringLiteral("Dry"));
    Fixture::pause();
    ASSERT_EQ(f.puts().size(), 2u);
    EXPECT_EQ(f.puts().back(), R"({"items":[)" + line("a", "9E1") + "]}");
    EXPECT_FALSE(f.editor->saveBar()->isVisible());
}

TEST(CountForm, FinaliseSendsTheTypedLinesThenTheCountOnceAndARetryOnlyWhatFailed)
{
    Fixture f;
    f.routes[QStringLiteral("POST /stocktakes/s1/finalize")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(R"({"error":"Service unavailable"})", 503);
    };
    // No pause follows, so the line is still unsent when finalise is pressed and the press has to
    // send it first.
    f.type(0, QStringLiteral("10"));
    // Pressed twice before the typing's pause: the line goes once, then the finalise once.
    f.editor->finalizeButton()->activate();
    f.editor->finalizeButton()->activate();
    Fixture::wait(300);
    EXPECT_EQ(f.puts(), std::vector<std::string>{R"({"items":[)" + line("a", "1E1") + "]}"});
    EXPECT_EQ(f.sent(QStringLiteral("POST"), QStringLiteral("/stocktakes/s1/finalize")).size(), 1u);
    // The done callback runs only once the service accepts the finalise, so a 503 leaves the list
    // empty.
    EXPECT_TRUE(f.done.empty());
    EXPECT_TRUE(f.editor->finalizeButton()->isActive()); // still open, to try again

    f.answer(QStringLiteral("POST /stocktakes/s1/finalize"), countAnswer());
    f.editor->finalizeButton()->activate();
    Fixture::wait(300);
    EXPECT_EQ(f.puts().size(), 1u); // the line went through already
    // The total over both attempts: the one that failed and this one.
    EXPECT_EQ(f.sent(QStringLiteral("POST"), QStringLiteral("/stocktakes/s1/finalize")).size(), 2u);
    EXPECT_EQ(f.done, std::vector<QString>{QStringLiteral("s1")});
    EXPECT_FALSE(f.editor->leaveGuard()->dirty());
    // Finalised, no pause sends anything more.
    Fixture::pause();
    EXPECT_EQ(f.puts().size(), 1u);
}

TEST(CountForm, ANewerRecordFillsTheLinesNotTypedHereAndKeepsTheTyping)
{
    Fixture f;
    f.type(0, QStringLiteral("7"));
    // Someone else counted "a" and "c" meanwhile.
    f.held["a"] = "3";
    f.held["c"] = "8";
    // Makes the editor read the count again. The answer now has 3 for "a" and 8 for "c", but only
    // "c" takes its new value, because "a" has typing not yet saved.
    state::markStale(*f.container, {QStringLiteral("/stocktakes/s1")});
    Fixture::wait(100);
    EXPECT_EQ(f.input(0)->text(), QStringLiteral("7"));
    EXPECT_EQ(f.input(2)->text(), QStringLiteral("8"));
    // Still unsaved, so the wait above ended before the typing's pause did.
    EXPECT_TRUE(f.editor->isUnsaved(QStringLiteral("a")));
    Fixture::pause();
    // "c" is absent: a value taken from the service is not treated as typed here and is not sent
    // back.
    EXPECT_EQ(f.puts(), std::vector<std::string>{R"({"items":[)" + line("a", "7E0") + "]}"});
}

TEST(CountForm, LinesLeftUnsavedComeBackWhenTheCountOpensAgainAndAreSaved)
{
    Fixture f;
    f.type(2, QStringLiteral("4"));
    // Leaving asks, and its way out says it leaves rather than discards.
    platform::runDetached(
        [](QPointer<CountEditor> on) -> QCoro::Task<> {
            (void)co_await on->confirmLeave();
        }(f.editor),
        "ask before leaving");
    // The detached task is now suspended on the question, and this lets the dialog appear. The
    // editor is passed to the lambda as a parameter, not captured, because a coroutine keeps its
    // parameters while the temporary lambda is gone after the statement.
    settle();
    auto *question = f.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(
        static_cast<kit::DashButton *>(question->confirmButton())->label(),
        f.container->read(state::tProvider)(QStringLiteral("inventory.stocktakes.leaveKeeping")));
    static_cast<kit::DashButton *>(question->confirmButton())->activate();
    settle();
    f.open(); // left before the pause ended
    EXPECT_TRUE(f.puts().empty());
    // The service still holds null for "c", so this 4 can only come from the typing kept when the
    // first editor was left.
    EXPECT_EQ(f.input(2)->text(), QStringLiteral("4"));
    EXPECT_TRUE(f.editor->isUnsaved(QStringLiteral("c")));
    EXPECT_TRUE(f.editor->leaveGuard()->dirty());
    // Nothing is typed in the new editor: bringing the line back is enough to have it sent after a
    // pause.
    Fixture::pause();
    EXPECT_EQ(f.puts(), std::vector<std::string>{R"({"items":[)" + line("c", "4E0") + "]}"});
    // Saved, the next opening has nothing to bring back.
    f.open();
    EXPECT_FALSE(f.editor->isUnsaved(QStringLiteral("c")));
    EXPECT_FALSE(f.editor->leaveGuard()->dirty());
}

} // namespace count_form_tests
} // namespace velto::inventory
