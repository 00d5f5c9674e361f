// The record-waste dialog against a recording service: what a typed quantity allows against the
// branch's stock and the body it sends, the first-count pointer of a branch whose stock never
// moved, and a refused record that keeps the dialog, in both directions.
#include "inventory/waste_dialog.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "state/forms/form_draft.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include "kit/toast.h"
#include <QApplication>
#include <QKeyEvent>

#include <QLineEdit>
#include <QMainWindow>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace waste_dialog_tests {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// One stock row with a fixed unit, category and cost. The amount is written with six decimals, so
// 10 becomes 10.000000, which is still a valid JSON number. Activity is given apart from the
// amount because a row can stand at 0 and still have moved.
std::string wasteStockRow(const std::string &id, const std::string &name, double onHand,
                          bool activity)
{
    return R"({"branch_id":"b1","org_ingredient_id":")" + id + R"(","ingredient_name":")" + name
           + R"(","unit":"kg","category_id":"c1","category_name":"Dairy",)"
           + R"("category_slug":"dairy","on_hand":)" + std::to_string(onHand)
           + R"(,"par_min":null,"par_max":null,"cost_per_unit":12,"below_par":false,)"
           + R"("has_activity":)" + (activity ? "true" : "false") + R"(,"last_counted_at":null})";
}

// One row for each state of stock a quantity can meet: 10 on hand, none, and 2 below zero. All
// three have activity, so the first-count pointer stays away from the tests that use them.
const std::string kWasteStock = "[" + wasteStockRow("milk", "Full cream milk", 10, true) + ","
                                + wasteStockRow("cream", "Whipped cream", 0, true) + ","
                                + wasteStockRow("ice", "Ice", -2, true) + "]";

// The same answer goes back whatever was posted, here 10 less 2 leaving 8. A test that cares what
// was sent has to read the request body, not this.
const std::string kWasteAnswer
    = R"({"id":"m1","branch_id":"b1","org_ingredient_id":"milk","ingredient_name":"Full cream milk",)"
      R"("unit":"kg","movement_type":"waste","quantity":-2,"reason":"expired","balance_after":8,)"
      R"("below_zero":false,)"
      R"("created_at":"2026-05-12T10:00:00Z"})";

// Each character as a key with its text: QTest spells only ASCII.
void typeInto(QLineEdit *field, const QString &text)
{
    for (const QChar c : text) {
        // The key code is unknown on purpose: the line edit inserts the event's text. One event
        // per character makes the field react to each step, as it does to a person typing, where
        // setting the text at once would skip the states in between.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Clears itself when the route is destroyed, so it does not dangle after the dialog has
    // closed.
    QPointer<kit::DashOverlayRoute> route;
    // Paths the dialog asked to go to, in order. They are only recorded; no page opens.
    std::vector<QString> visited;
    // Kept apart from the result because a dialog can finish without an answer, which leaves this
    // true and the result empty.
    bool finished = false;
    std::optional<QVariant> result;

    // The status applies to the waste post alone; the stock read succeeds unless a test replaces
    // its route. The routes are set before start(), and no dialog opens until open() is called, so
    // a test can still change them in between.
    explicit Harness(const std::string &stock = kWasteStock,
                     const QString &language = QStringLiteral("en"), int status = 201)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /inventory/branches/b1/stock"), stock);
        // The status is captured by value because the handler runs long after the constructor's
        // parameter is gone. From 400 up the answer is an error body, below that the recorded
        // movement.
        routes[QStringLiteral("POST /inventory/branches/b1/waste")] =
            [status](const api::ApiRequest &) {
                if (status >= 400)
                    return state::testing::jsonAnswer(R"({"error":"Bad request: reason"})", status);
                return state::testing::jsonAnswer(kWasteAnswer, status);
            };
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    // An empty preset opens the dialog with no ingredient chosen. The finish handler is attached
    // before the events are settled, so a close during settling would still be noted.
    void open(std::optional<QString> preset)
    {
        route = showRecordWasteDialog(window.centralWidget(), *container, QStringLiteral("b1"),
                                      std::move(preset),
                                      [this](const QString &path) { visited.push_back(path); });
        route->onFinished([this](const std::optional<QVariant> &answer) {
            finished = true;
            result = answer;
        });
        settle();
    }
    [[nodiscard]] kit::DashButton *button(const char *key) const
    {
        return window.findChild<kit::DashButton *>(QString::fromLatin1(key));
    }
    // Looked up afresh at each call, and null when the dialog shows no quantity field.
    [[nodiscard]] QLineEdit *quantity() const
    {
        auto *field = window.findChild<kit::DashTextField *>(QStringLiteral("waste-quantity"));
        return field ? field->input()->lineEdit() : nullptr;
    }
    // The bodies posted so far, in sending order. A body that is not a JSON object throws here and
    // fails the test.
    [[nodiscard]] std::vector<json::object> bodies() const
    {
        std::vector<json::object> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("POST"), QStringLiteral("/inventory/branches/b1/waste")))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }
};

TEST(RecordWasteDialog, ATypedQuantityIsHeldToWhatIsOnHandAndSentAsANumber)
{
    struct Row
    {
        const char *name;
        // Empty when the dialog opens with no ingredient chosen.
        std::optional<QString> preset;
        QString typed;
        QString shown;              // what the field holds after the typing
        std::optional<double> sent; // none: the record button stays off
        // Whether the message about exceeding the stock shows. It is separate from an unreadable
        // quantity, which marks the field itself.
        bool exceeds;
    };
    const Row rows[] = {
        {"a part of the stock", QStringLiteral("milk"), QStringLiteral("2.5"),
         QStringLiteral("2.5"), 2.5, false},
        {"all of it", QStringLiteral("milk"), QStringLiteral("10"), QStringLiteral("10"), 10.0,
         false},
        {"more than on hand", QStringLiteral("milk"), QStringLiteral("10.5"),
         QStringLiteral("10.5"), std::nullopt, true},
        {"Arabic-Indic with the Arabic point", QStringLiteral("milk"), QStringLiteral("٢٫٥"),
         QStringLiteral("٢٫٥"), 2.5, false},
        // The minus stays where it was typed and is refused under the field, never turned into
        // another quantity.
        {"a minus typed", QStringLiteral("milk"), QStringLiteral("-3"), QStringLiteral("-3"),
         std::nullopt, false},
        {"a decimal comma", QStringLiteral("milk"), QStringLiteral("2,5"), QStringLiteral("2,5"),
         std::nullopt, false},
        // A letter stays and is refused, never dropped to record the 2 before it.
        {"a letter", QStringLiteral("milk"), QStringLiteral("2x"), QStringLiteral("2x"),
         std::nullopt, false},
        {"an exponent", QStringLiteral("milk"), QStringLiteral("1e3"), QStringLiteral("1e3"),
         std::nullopt, false},
        {"zero", QStringLiteral("milk"), QStringLiteral("0"), QStringLiteral("0"), std::nullopt,
         false},
        {"nothing typed", QStringLiteral("milk"), QString(), QString(), std::nullopt, false},
        {"nothing on hand", QStringLiteral("cream"), QStringLiteral("1"), QStringLiteral("1"),
         std::nullopt, true},
        {"below zero", QStringLiteral("ice"), QStringLiteral("1"), QStringLiteral("1"),
         std::nullopt, true},
        // An ingredient the branch has no row of is not compared with any stock.
        {"no stock row", QStringLiteral("saffron"), QStringLiteral("4"), QStringLiteral("4"), 4.0,
         false},
        {"no ingredient chosen", std::nullopt, QStringLiteral("1"), QStringLiteral("1"),
         std::nullopt, false},
    };
    // A new harness for each row keeps one row's posts and typed text out of the next row's
    // counts.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        h.open(row.preset);
        QLineEdit *field = h.quantity();
        ASSERT_TRUE(field);
        typeInto(field, row.typed);
        settle();
        EXPECT_EQ(field->text(), row.shown);
        auto *exceeds = h.window.findChild<QWidget *>(QStringLiteral("waste-exceeds"));
        // The message has to exist in every row, even when it does not apply: only its visibility
        // changes.
        ASSERT_TRUE(exceeds);
        EXPECT_EQ(exceeds->isVisible(), row.exceeds);
        auto *frame = h.window.findChild<kit::DashTextField *>(QStringLiteral("waste-quantity"));
        // Works out from the row when the field is marked invalid: text was typed for a chosen
        // ingredient, yet it neither went nor exceeded the stock. For milk "2,5" is marked, while
        // "10.5" is not because the exceeds message speaks for it. Zero, an empty field and a
        // missing ingredient also stop the record without marking the field.
        const bool unreadable
            = !row.typed.isEmpty() && !row.sent && !row.exceeds && row.typed != u"0" && row.preset;
        EXPECT_EQ(frame->invalid(), unreadable);
        kit::DashButton *submit = h.button("waste-submit");
        ASSERT_TRUE(submit);
        // The press is always taken; what cannot go says why and sends nothing.
        submit->activate();
        settle();
        const auto bodies = h.bodies();
        // No body and no finish together show that the press neither reached the service nor
        // closed the dialog.
        if (!row.sent) {
            EXPECT_TRUE(bodies.empty());
            EXPECT_FALSE(h.finished);
            continue;
        }
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].at("org_ingredient_id"), json::value(row.preset->toStdString()));
        // Reading it as a number throws if the body holds a string, so "٢٫٥" has to go out as 2.5
        // and not as the text typed. A whole quantity may be written as an integer or with
        // decimals; both convert.
        EXPECT_DOUBLE_EQ(bodies[0].at("quantity").to_number<double>(), *row.sent);
        // No row chooses a reason, so this is the one the dialog starts with.
        EXPECT_EQ(bodies[0].at("reason"), json::value("expired"));
        ASSERT_TRUE(h.finished);
        ASSERT_TRUE(h.result);
        EXPECT_TRUE(h.result->toBool());
    }
}

// Cancel leaves as the close button and Escape do: with a typed quantity it asks first, and
// untouched it closes recording nothing.
TEST(RecordWasteDialog, CancelAsksBeforeDroppingATypedQuantity)
{
    // The two passes differ only in the typed quantity; the ingredient the dialog was opened with
    // does not count as a change.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        Harness h;
        h.open(QStringLiteral("milk"));
        if (typed)
            typeInto(h.quantity(), QStringLiteral("2"));
        settle();
        kit::DashButton *cancel = h.button("waste-cancel");
        ASSERT_TRUE(cancel);
        cancel->activate();
        settle();
        EXPECT_EQ(h.finished, !typed);
        // Holds both for a dialog still open, which has no result, and for one closed with no
        // answer or a false one.
        EXPECT_FALSE(h.result && h.result->toBool());
        EXPECT_TRUE(h.bodies().empty());
    }
}

TEST(RecordWasteDialog, TheSuccessNamesTheIngredientRecorded)
{
    Harness h;
    h.open(QStringLiteral("milk"));
    typeInto(h.quantity(), QStringLiteral("2"));
    settle();
    h.button("waste-submit")->activate();
    settle();
    ASSERT_TRUE(h.finished);
    // The title is looked for among all the toasts, so others do not disturb the check. With no
    // toast layer the list stays empty and the check fails. The stock row and the service's answer
    // carry the same name, so either could be the title's source.
    QStringList titles;
    if (const auto *layer = kit::DashToastLayer::of(&h.window, false))
        for (const auto &entry : layer->entries())
            titles.append(entry->title);
    EXPECT_TRUE(titles.contains(QStringLiteral("Waste of Full cream milk recorded")))
        << titles.join(QLatin1Char('|')).toStdString();
}

TEST(RecordWasteDialog, ANoteOfBlanksGoesAsNullAndAChosenReasonGoesAsItsCode)
{
    // Blanks alone count as no note, and blanks around a note are trimmed: "  dropped tray " goes
    // as "dropped tray".
    for (const auto &[note, sent] :
         {std::pair{QStringLiteral("   "), json::value(nullptr)},
          std::pair{QStringLiteral("  dropped tray "), json::value("dropped tray")}}) {
        Harness h;
        h.open(QStringLiteral("milk"));
        auto *dialog = h.window.findChild<QWidget *>(QStringLiteral("waste-dialog"));
        ASSERT_TRUE(dialog);
        // The cast is unchecked and relies on the widget of this name being a form view. A missing
        // widget stays null through it, so the check below still catches that.
        auto *form = static_cast<pages::FormView *>(
            dialog->findChild<QWidget *>(QStringLiteral("waste-form")));
        ASSERT_TRUE(form);
        // Note and reason are put straight into the form's draft, so this covers what is sent from
        // the draft and not the controls that fill it. The reason differs from the starting one,
        // so a choice that was ignored would show.
        form->draft().setValue(QStringLiteral("note"), note);
        form->draft().setValue(QStringLiteral("reason"), QStringLiteral("damaged"));
        // Without a quantity the record would not go and there would be no body to look at.
        typeInto(h.quantity(), QStringLiteral("1"));
        h.button("waste-submit")->activate();
        settle();
        const auto bodies = h.bodies();
        ASSERT_EQ(bodies.size(), 1u);
        // The key itself must be there: a blank note is sent as an explicit null, not left out.
        ASSERT_TRUE(bodies[0].contains("note"));
        EXPECT_EQ(bodies[0].at("note"), sent) << json::serialize(bodies[0]);
        EXPECT_EQ(bodies[0].at("reason"), json::value("damaged"));
    }
}

TEST(RecordWasteDialog, ABranchWhoseStockNeverMovedIsPointedToAFirstCount)
{
    struct Row
    {
        const char *name;
        std::string stock;
        bool pointed;
    };
    // The pointer depends on activity, not on amounts: an empty list and a list of unmoved rows
    // both show it, and a single moved row is enough to remove it.
    const Row rows[] = {
        {"no stock rows", "[]", true},
        {"rows without activity", "[" + wasteStockRow("milk", "Milk", 0, false) + "]", true},
        {"one row that moved",
         "[" + wasteStockRow("milk", "Milk", 0, false) + "," + wasteStockRow("ice", "Ice", 3, true)
             + "]",
         false},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + language.toStdString());
            Harness h(row.stock, language);
            h.open(std::nullopt);
            kit::DashButton *link = h.button("waste-count-first");
            // A link that was not built and one that is hidden both count as not pointing.
            EXPECT_EQ(link != nullptr && link->isVisible(), row.pointed);
            if (!link)
                continue;
            link->activate();
            settle();
            ASSERT_TRUE(h.finished);
            ASSERT_TRUE(h.result);
            // Following the link closes the dialog with an answer of false, which tells the caller
            // that nothing was recorded, and the path goes through the callback given at opening.
            EXPECT_FALSE(h.result->toBool());
            EXPECT_EQ(h.visited, std::vector<QString>{QStringLiteral("/inventory/counts")});
        }
    }
}

TEST(RecordWasteDialog, AFailedStockReadOffersARetryAndARefusedRecordKeepsTheDialog)
{
    // The 400 is for the later post. The stock route is replaced before the dialog opens, so its
    // first read is the one that fails.
    Harness h(kWasteStock, QStringLiteral("en"), 400);
    h.routes[QStringLiteral("GET /inventory/branches/b1/stock")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(R"({"error":"down"})", 500);
    };
    h.open(QStringLiteral("milk"));
    EXPECT_TRUE(h.button("waste-stock-retry"));
    // A failed read says nothing about whether stock ever moved, so it must not be taken for a
    // branch that needs a first count.
    EXPECT_FALSE(h.button("waste-count-first"));
    // The route has to answer again before the retry is pressed, or the second read would fail
    // like the first.
    h.answer(QStringLiteral("GET /inventory/branches/b1/stock"), kWasteStock);
    h.button("waste-stock-retry")->activate();
    settle();
    EXPECT_FALSE(h.button("waste-stock-retry"));
    typeInto(h.quantity(), QStringLiteral("2"));
    h.button("waste-submit")->activate();
    settle();
    // The post did go out once, so the dialog staying open below comes from the service's refusal
    // and not from a quantity the dialog held back.
    EXPECT_EQ(h.bodies().size(), 1u);
    // The service's refusal leaves the dialog open with its quantity, ready to send again.
    EXPECT_FALSE(h.finished);
    EXPECT_EQ(h.quantity()->text(), QStringLiteral("2"));
    EXPECT_TRUE(h.button("waste-submit")->isActive());
}

} // namespace waste_dialog_tests
} // namespace velto::inventory
