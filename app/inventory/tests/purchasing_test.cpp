// The purchasing dialogs and page against a recording service: what a delivery and an order send
// for what was typed (a field that does not read blocks the request and is marked), one
// idempotency key for every try of one opening and a refetch after a lost answer, and the
// orders tab's actions by status, in both directions.
#include "inventory/data/purchasing_data.h"
#include "inventory/po_dialog.h"
#include "inventory/purchasing_page.h"
#include "inventory/purchasing_tabs.h"
#include "inventory/receive_dialog.h"
#include "inventory/supplier_dialog.h"
#include "pages/form_lines.h"
#include "pages/list_export.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "state/data/header_transport.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/till_port.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::inventory {
namespace purchasing_tests {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// Writes one order line as the service would send it. The id is used twice, as the line's id and
// behind "i-" as its ingredient, so "l1" is ingredient "i-l1". The unit is fixed: ordered in kg,
// counted in g, 1000 g to the kg. std::to_string writes 10 as 10.000000, which is still a JSON
// number. The texts go in unescaped, so a name with a quote or a backslash would break the JSON.
std::string orderLine(const std::string &id, const std::string &name, double ordered,
                      double received, long long cost)
{
    return R"({"id":")" + id + R"(","ingredient_name":")" + name + R"(","line_cost":)"
           + std::to_string(cost) + R"(,"org_ingredient_id":"i-)" + id
           + R"(","purchase_order_id":"po1","purchase_unit":"kg","quantity_ordered":)"
           + std::to_string(ordered) + R"(,"quantity_received":)" + std::to_string(received)
           + R"(,"unit":"g","unit_cost":0,"unit_cost_exact":0,"units_per_purchase_unit":1000})";
}

// Wraps ready-made lines in an order that is po1 of branch b1 whatever the status. Lines are
// passed joined by commas and without brackets, as orderLine gives them, and an empty text makes
// an order with no lines. The reference PO-1041 is what the toast tests look for.
std::string orderJson(const std::string &status, const std::string &lines)
{
    return R"({"id":"po1","branch_id":"b1","branch_name":"Zamalek","created_at":"2026-05-01T09:00:00Z",)"
           R"("created_by":"u1","expected_at":null,"note":null,"org_id":"o1","received_at":null,)"
           R"("received_by":null,"reference":"PO-1041","status":")"
           + status
           + R"(","supplier_id":"s1","supplier_name":"Meadow Dairy",)"
             R"("updated_at":"2026-05-01T09:00:00Z","lines":[)"
           + lines + "]}";
}

const std::string kCatalog
    = R"([{"id":"milk","org_id":"o1","name":"Full cream milk","unit":"ml","cost_per_unit":2.5,)"
      R"("category_id":"c1","category_name":"Dairy","category_slug":"dairy","is_active":true,)"
      R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"},)"
      R"({"id":"lid","org_id":"o1","name":"Hot cup lid","unit":"pcs","cost_per_unit":null,)"
      R"("category_id":"c2","category_name":"Packaging","category_slug":"packaging",)"
      R"("is_active":true,"created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"}])";

// A window with a fake service behind it. The routes capture this and read the members when a
// request arrives, not when the route is set, so a test can replace order or flip a lose flag at
// any point before the request it is meant to affect.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    // The order as the service holds it, kept as JSON text. The order's GET, the receive route and
    // the create route all answer from it, and a receive writes its result back, so a refetch sees
    // what was booked.
    std::string order;
    // The receive route applies the delivery and then, while set, loses its answer.
    bool loseReceiveAnswer = false;
    // While set, creating an order is answered with a 503. Unlike the receive flag, nothing is
    // stored before the failure.
    bool loseCreateAnswer = false;

    // Routes and scope are set up first, then the container is started, then the window is tied to
    // it and shown. Without a branch the harness stands for a user looking at all branches. The
    // language picks both the strings and the layout direction.
    explicit Harness(const QString &language = QStringLiteral("en"), bool branch = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        // One line of each kind: l1 has 4 of 10 received, so 6 remain at a line cost of 10000
        // piastres, and l2 has 5 of 5, so nothing remains and its field should open empty and
        // locked.
        order
            = orderJson("partially_received", orderLine("l1", "Full cream milk", 10, 4, 10000) + ","
                                                  + orderLine("l2", "Hot cup lid", 5, 5, 500));
        // Reads order at the time of the request. After a delivery of 2 the stored line says 6
        // received, so the dialog's next read finds 4 remaining.
        routes[QStringLiteral("GET /purchasing/orders/po1")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(order); };
        // Books the delivery by adding what was sent to what was received, line by line. With the
        // default order, sending 6 for l1 makes 4 + 6 = 10. A sent line whose id the order does
        // not hold changes nothing, and a missing field throws out of at().
        routes[QStringLiteral("POST /purchasing/orders/po1/receive")]
            = [this](const api::ApiRequest &request) {
                  json::object stored = json::parse(order).as_object();
                  for (const json::value &sent : request.body->at("lines").as_array()) {
                      // Numbers are read with to_number because the same field may be stored as
                      // 4.000000 or, once serialized again, as 4E0. Both sides are taken as double
                      // before they are added.
                      for (json::value &line : stored.at("lines").as_array()) {
                          if (line.at("id") == sent.at("line_id"))
                              line.as_object()["quantity_received"]
                                  = line.at("quantity_received").to_number<double>()
                                    + sent.at("quantity_received").to_number<double>();
                      }
                  }
                  // Stored before the flag is looked at. This order is the point of the
                  // lost-answer tests: the service has booked the delivery although the dialog
                  // sees a failure, so a blind second try would book it twice.
                  order = json::serialize(stored);
                  if (loseReceiveAnswer)
                      throw api::ApiException(0, std::nullopt, QStringLiteral("timed out"));
                  return state::testing::jsonAnswer(order);
              };
        answer(QStringLiteral("GET /purchasing/orders/po1/receipts"), "[]");
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), kCatalog);
        answer(QStringLiteral("GET /purchasing/orgs/o1/suppliers"),
               R"([{"id":"s1","org_id":"o1","name":"Meadow Dairy","contact_name":"Mona",)"
               R"("email":"mona@meadow.test","phone":"01001234567","is_active":true,)"
               R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"}])");
        // Answers with the harness's order whatever the request held. A test of what was sent must
        // therefore look at the recorded request, and a test of what the dialog says afterwards
        // sets order first.
        routes[QStringLiteral("POST /purchasing/branches/b1/orders")]
            = [this](const api::ApiRequest &) {
                  if (loseCreateAnswer)
                      throw api::ApiException(503, std::nullopt, QStringLiteral("unavailable"));
                  return state::testing::jsonAnswer(order);
              };
        // Cleared before start, so the container begins without a branch and the page is never
        // seen with b1 first.
        if (!branch)
            scope.branchId = std::nullopt;
        // The catalogue and till ports are replaced by the local test ones, so these tests depend
        // on nothing but the routes above and state held in memory.
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                   std::make_shared<state::testing::LocalCatalogPort>())),
               state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                   std::make_shared<state::testing::LocalTillPort>()))});
        // The direction is set on the window by hand because the strings alone do not turn a
        // layout around. Children without a direction of their own take it from the window.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // Tied before the central widget or a dialog exists, so that widgets made under this
        // window can find the container through it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    // Looks a dialog up by object name below the window and casts without a check, so the type
    // asked for must be the one that carries the name. Nothing found stays null through the cast,
    // which is why the tests assert the result before they use it.
    template<typename Dialog> Dialog *find(const char *name)
    {
        return static_cast<Dialog *>(window.findChild<QWidget *>(QString::fromLatin1(name)));
    }

    // Opens the dialog for po1 and lets its reads finish, so the fields are already filled from
    // the order when it returns. The route is kept beside it, since the tests learn from the route
    // whether the dialog has closed.
    ReceiveDialog *openReceive()
    {
        route = showReceiveDialog(window.centralWidget(), *container, QStringLiteral("po1"));
        settle();
        return find<ReceiveDialog>("receive-dialog");
    }

    PurchaseOrderDialog *openOrder(std::optional<PurchaseOrderPrefill> prefill = {})
    {
        // The page keeps the catalogue loaded before the dialog opens.
        (void)container->read(state::inventoryCatalogProvider(QStringLiteral("o1")));
        // Waits for the catalogue to arrive, not just for the read to start, since the units and
        // estimates of prefilled lines come from it.
        settle();
        route = showPurchaseOrderDialog(window.centralWidget(), *container, QStringLiteral("b1"),
                                        std::move(prefill));
        settle();
        return find<PurchaseOrderDialog>("po-dialog");
    }

    // The recorded POSTs to one path in the order they were sent, so posts[0] is the first try and
    // posts[1] the next. An empty result is how the tests show that a press sent nothing.
    [[nodiscard]] std::vector<api::ApiRequest> posts(const char *path) const
    {
        return sent(QStringLiteral("POST"), QString::fromLatin1(path));
    }

    // The titles of the toasts now in the window's layer. If the window has no layer yet the list
    // is empty, so a test that expects a toast fails on its contents instead of on a null pointer.
    [[nodiscard]] QStringList toasts()
    {
        QStringList titles;
        if (const auto *layer = kit::DashToastLayer::of(&window, false))
            for (const auto &entry : layer->entries())
                titles.append(entry->title);
        return titles;
    }

    // A QPointer turns null when the route is deleted. Closed can therefore look two ways, gone or
    // still there but finished, and the tests accept both with isNull() or isFinished().
    QPointer<kit::DashOverlayRoute> route;
};

// Replaces the whole text through key events, so the edit signals and any filter on the input run
// as they do for a person. An empty text leaves the field erased, which is a different case from
// not touching it.
void typeInto(kit::DashTextInput *input, const QString &text)
{
    // Erased as a user would: a programmatic clear is not a user's edit.
    input->lineEdit()->selectAll();
    QTest::keyClick(input->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(input->lineEdit(), text);
}

// The field frame an input stands in, its reasons under it.
const kit::DashFormField *frameOf(const QWidget *input)
{
    // Starts at the input itself and climbs through its parents, so the nearest frame wins. An
    // input that stands in no frame gives null.
    for (const QWidget *at = input; at; at = at->parentWidget())
        if (const auto *frame = qobject_cast<const kit::DashFormField *>(at))
            return frame;
    return nullptr;
}

// From the opening quantity of 10 - 4 = 6 each row types a quantity and a total and compares the
// request's body as text. A typed 37.5 pounds goes as 3750 piastres, and a total left empty goes
// as null. The fully received l2 is in neither body. The refused rows leave Receive disabled and
// send nothing.
TEST(ReceiveDialog, OpensWithWhatRemainsAndSendsOnlyWhatReads)
{
    struct Row
    {
        const char *name;
        // Null leaves the quantity as the dialog filled it, while "" erases it. The first row
        // needs the one and the "nothing" row the other.
        const char *quantity;
        const char *total;
        std::string sent; // "none": Receive stays disabled
    };
    // The expected bodies are exact text: 6E0 is how Boost.JSON writes the double 6, while the
    // piastres are an integer and have no exponent.
    const Row rows[] = {
        {"what remains at the order's cost", nullptr, "",
         R"({"lines":[{"line_cost":null,"line_id":"l1","quantity_received":6E0,"unit_cost":null}]})"},
        {"a typed total", "3", "37.5",
         R"({"lines":[{"line_cost":3750,"line_id":"l1","quantity_received":3E0,"unit_cost":null}]})"},
        {"a minus", "-5", "", "none"},
        {"a decimal comma", "12,50", "", "none"},
        {"a total below zero", "3", "-1", "none"},
        {"nothing", "", "", "none"},
        {"zero", "0", "", "none"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        ReceiveDialog *dialog = h.openReceive();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->quantityInput(QStringLiteral("l1"))->text(), QStringLiteral("6"));
        // A line fully received opens empty and cannot be typed in.
        EXPECT_EQ(dialog->quantityInput(QStringLiteral("l2"))->text(), QString());
        EXPECT_FALSE(dialog->quantityInput(QStringLiteral("l2"))->lineEdit()->isEnabled());
        if (row.quantity)
            typeInto(dialog->quantityInput(QStringLiteral("l1")),
                     QString::fromLatin1(row.quantity));
        typeInto(dialog->totalInput(QStringLiteral("l1")), QString::fromLatin1(row.total));
        settle();
        const bool blocked = row.sent == "none";
        EXPECT_EQ(dialog->receiveButton()->isEnabled(), !blocked);
        // Called directly, past the disabled button, so the refused rows also prove that submit
        // itself sends nothing and does not lean on the button's state.
        dialog->submit();
        settle();
        const auto posts = h.posts("/purchasing/orders/po1/receive");
        if (blocked) {
            EXPECT_TRUE(posts.empty());
            continue;
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(bodyOf(posts[0]), row.sent);
        EXPECT_TRUE(h.route.isNull() || h.route->isFinished());
    }
}

// Types one unreadable text per row and checks three things together: the text stays as typed, the
// reason stands under that same field, and Receive is off. The reason depends on the field as
// well: "1e3" in a quantity asks for a number, "4x" in a total asks for an amount in pounds.
TEST(ReceiveDialog, AFigureTheGrammarRefusesSaysWhyUnderItsField)
{
    struct Row
    {
        const char *name;
        const char *typed;
        bool total; // typed into the invoice total, else the quantity
        const char *shown;
        const char *standing; // the reason under the field while it holds the text
    };
    // Every key stays: "1e3" was kept as 13, "1.2.3" as 1.23.
    const Row rows[] = {
        {"a decimal comma stays", "12,50", false, "12,50", "Use a point for decimals"},
        {"a minus stays", "-5", false, "-5", "Cannot be below zero"},
        {"a letter stays", "1e3", false, "1e3", "Enter a number"},
        {"a second point stays", "1.2.3", false, "1.2.3", "Enter a number"},
        {"a total below zero", "-10", true, "-10", "Cannot be below zero"},
        {"a letter in a total", "4x", true, "4x", "Enter an amount in pounds, like 12.50"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        ReceiveDialog *dialog = h.openReceive();
        ASSERT_TRUE(dialog);
        // A good quantity goes in before a bad total, so the total is the one thing that can hold
        // Receive back in those rows.
        if (row.total)
            typeInto(dialog->quantityInput(QStringLiteral("l1")), QStringLiteral("3"));
        kit::DashTextInput *input = row.total ? dialog->totalInput(QStringLiteral("l1"))
                                              : dialog->quantityInput(QStringLiteral("l1"));
        typeInto(input, QString::fromLatin1(row.typed));
        settle();
        EXPECT_EQ(input->text(), QString::fromLatin1(row.shown));
        const kit::DashFormField *field = frameOf(input);
        ASSERT_TRUE(field);
        // No message reads as an empty text here, so a field that stays silent fails the
        // comparison with the expected reason.
        EXPECT_EQ(field->message().value_or(QString()), QString::fromUtf8(row.standing));
        EXPECT_FALSE(dialog->receiveButton()->isEnabled());
    }
}

// Letters typed among a line's figures stay where they were typed and Receive is refused while
// they do (they were dropped, and the figure left was sent); the figure alone again, Receive sends
// what is shown.
TEST(ReceiveDialog, LettersTypedIntoALineStayAndWhatIsSentIsWhatIsShown)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    kit::DashTextInput *quantity = dialog->quantityInput(QStringLiteral("l1"));
    quantity->lineEdit()->setFocus();
    // Moves the cursor to the end without selecting, so the Backspace takes the opening 6 away as
    // a person editing in place would. The keys that follow then arrive one by one in a field that
    // already has the focus.
    quantity->lineEdit()->end(false);
    QTest::keyClick(quantity->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(quantity->lineEdit(), QStringLiteral("a4b"));
    settle();
    EXPECT_EQ(quantity->text(), QStringLiteral("a4b"));
    EXPECT_FALSE(dialog->receiveButton()->isEnabled());
    typeInto(quantity, QStringLiteral("4"));
    settle();
    ASSERT_TRUE(dialog->receiveButton()->isEnabled());
    dialog->submit();
    settle();
    const auto posts = h.posts("/purchasing/orders/po1/receive");
    ASSERT_EQ(posts.size(), 1u);
    // The 4 on screen is sent, not the 6 that remained when the dialog opened. No total was typed,
    // so line_cost is null.
    EXPECT_EQ(
        bodyOf(posts[0]),
        R"({"lines":[{"line_cost":null,"line_id":"l1","quantity_received":4E0,"unit_cost":null}]})");
}

TEST(ReceiveDialog, TheOrderedUnitIsInTheDialogsLanguage)
{
    Harness h(QStringLiteral("ar"));
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    QStringList texts;
    // A unit may stand in a plain label or in a figure widget that keeps it apart, so both are
    // gathered before the search. Looking in one place alone could miss a "kg" left in the other.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    for (const kit::OnHandFigure *figure : dialog->findChildren<kit::OnHandFigure *>())
        texts.append(figure->unit());
    // Joined with a bar so that the end of one text and the start of the next cannot run together
    // into a match that no label holds.
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("كجم"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("kg"))) << all.toStdString();
    // The figure in the figures' face, its unit a word in the text face beside it.
    const kit::OnHandFigure *figure = nullptr;
    for (const kit::OnHandFigure *each : dialog->findChildren<kit::OnHandFigure *>())
        if (each->objectName().endsWith(QLatin1String("-0-ordered")))
            figure = each;
    ASSERT_TRUE(figure);
    EXPECT_FALSE(figure->figure().contains(QStringLiteral("كجم")))
        << figure->figure().toStdString();
    EXPECT_EQ(figure->unit(), QStringLiteral("كجم"));
    // Asked relative to the dialog: true when nothing between the unit and the dialog is hidden.
    EXPECT_TRUE(figure->unitText()->isVisibleTo(dialog));
    EXPECT_FALSE(figure->text()->isCut());
    EXPECT_FALSE(figure->unitText()->isCut());
}

// The share of the order's cost is shown as a placeholder and not as text, so the field still
// counts as empty and a receive without a typed total sends null. A total with a comma marks its
// frame invalid and blocks Receive, although the quantity of 3 reads.
TEST(ReceiveDialog, AnUnreadableFieldIsMarkedAndTheShareIsThePlaceholder)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    kit::DashTextInput *quantity = dialog->quantityInput(QStringLiteral("l1"));
    kit::DashTextInput *total = dialog->totalInput(QStringLiteral("l1"));
    typeInto(quantity, QStringLiteral("3"));
    settle();
    // 10000 piastres for 10 kg: 3 kg are 30 pounds, written as a person types it.
    EXPECT_EQ(total->lineEdit()->placeholderText(), QStringLiteral("30"));
    typeInto(total, QStringLiteral("1,5"));
    settle();
    EXPECT_TRUE(frameOf(total)->invalid());
    EXPECT_FALSE(dialog->receiveButton()->isEnabled());
}

// Takes the lines from table to cards and back while figures are typed. The inputs are asked for
// again by line id after each resize instead of being held in a variable, since the change of
// layout may move or rebuild them.
TEST(ReceiveDialog, APhoneWideWindowShowsALineCardAndKeepsWhatWasTyped)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->lines()->narrow());
    typeInto(dialog->quantityInput(QStringLiteral("l1")), QStringLiteral("4"));
    typeInto(dialog->totalInput(QStringLiteral("l1")), QStringLiteral("41"));
    settle();
    h.window.resize(700, 800);
    settle();
    ASSERT_TRUE(dialog->lines()->narrow());
    // A card per line, titled by its ingredient, the figures typed kept.
    auto *card = dialog->findChild<QWidget *>(QStringLiteral("receive-lines-row-0"));
    ASSERT_TRUE(card);
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("receive-lines-0-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Full cream milk"));
    // The quantity has to stand inside the card, not merely exist somewhere in the dialog, or the
    // figure would be kept but out of the user's reach.
    EXPECT_TRUE(card->isAncestorOf(dialog->quantityInput(QStringLiteral("l1"))));
    EXPECT_EQ(dialog->quantityInput(QStringLiteral("l1"))->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog->totalInput(QStringLiteral("l1"))->text(), QStringLiteral("41"));
    // Each card fits the dialog: nothing scrolls sideways on a phone.
    EXPECT_LE(card->width(), dialog->width());
    h.window.resize(1280, 800);
    settle();
    EXPECT_FALSE(dialog->lines()->narrow());
    EXPECT_EQ(dialog->quantityInput(QStringLiteral("l1"))->text(), QStringLiteral("4"));
}

// The service books 4 + 6 = 10 of 10 and the answer is lost. The dialog stays open, reads the
// order again and finds nothing left to receive, so the field empties and Receive goes off.
TEST(ReceiveDialog, AReceiptWhoseAnswerIsLostIsNotBookedAgain)
{
    Harness h;
    h.loseReceiveAnswer = true;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->receiveButton()->isEnabled());
    dialog->submit();
    settle();
    // The service booked the 6 remaining; the dialog refetched the order and now shows none.
    ASSERT_EQ(h.posts("/purchasing/orders/po1/receive").size(), 1u);
    EXPECT_TRUE(h.route && !h.route->isFinished());
    EXPECT_EQ(dialog->quantityInput(QStringLiteral("l1"))->text(), QString());
    EXPECT_FALSE(dialog->receiveButton()->isEnabled());
    // The press a user would make after an error. The count stays at one because no line has a
    // quantity left to send.
    dialog->submit();
    settle();
    EXPECT_EQ(h.posts("/purchasing/orders/po1/receive").size(), 1u);
}

// Receives 2 of the 6 that remain and loses the answer. The stored line then says 6 received, the
// refetch fills in 4, and a second submit sends those 4. The two requests carry different figures,
// and so must carry different keys.
TEST(ReceiveDialog, AReceiveOfOtherFiguresAfterALostAnswerIsAnotherDeliveryUnderItsOwnKey)
{
    Harness h;
    h.loseReceiveAnswer = true;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    typeInto(dialog->quantityInput(QStringLiteral("l1")), QStringLiteral("2"));
    dialog->submit();
    settle();
    // What remains was refetched (4 of 6): the user receives again.
    EXPECT_EQ(dialog->quantityInput(QStringLiteral("l1"))->text(), QStringLiteral("4"));
    // Cleared between the two tries, so the second one is answered and the test ends on a booked
    // delivery.
    h.loseReceiveAnswer = false;
    dialog->submit();
    settle();
    const auto posts = h.posts("/purchasing/orders/po1/receive");
    ASSERT_EQ(posts.size(), 2u);
    // What remains (4) is another delivery than the lost one (2): under the first's key a service
    // that honours it would answer the 2 again and the 4 would never be booked.
    const QString key = posts[0].headers.value(state::kIdempotencyHeader);
    EXPECT_FALSE(key.isEmpty());
    // Checked apart from the comparison below: a missing key would also differ from the first, and
    // the test would pass on a request with no key at all.
    EXPECT_FALSE(posts[1].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_NE(posts[1].headers.value(state::kIdempotencyHeader), key);
}

// What remains is the dialog's own filling: leaving it as opened closes at once, while a typed
// figure is the user's and Cancel asks before dropping it (the dialog closed on it before).
TEST(ReceiveDialog, CancelAsksOnlyOnceAFigureWasTyped)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "as opened");
        Harness h;
        ReceiveDialog *dialog = h.openReceive();
        ASSERT_TRUE(dialog);
        if (typed)
            typeInto(dialog->quantityInput(QStringLiteral("l1")), QStringLiteral("2"));
        settle();
        dialog->cancelButton()->activate();
        settle();
        // Closed is expected exactly when nothing was typed. In the typed case the route must
        // still be open, because the question is waiting for its answer.
        EXPECT_EQ(h.route.isNull() || h.route->isFinished(), !typed);
        EXPECT_TRUE(h.posts("/purchasing/orders/po1/receive").empty());
    }
}

// Two presses before the answer book one delivery.
TEST(ReceiveDialog, ADoublePressReceivesOnce)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    // Both presses come before settle, so the second one lands while the first request is still
    // unanswered. With a settle between them the dialog would have closed and the test would show
    // nothing.
    dialog->receiveButton()->activate();
    dialog->receiveButton()->activate();
    settle();
    EXPECT_EQ(h.posts("/purchasing/orders/po1/receive").size(), 1u);
    EXPECT_TRUE(h.route.isNull() || h.route->isFinished());
}

// The history tab shows past deliveries only: Receive is not offered there and a press books
// nothing, while back on the receive tab it is offered again.
TEST(ReceiveDialog, TheHistoryTabOffersNoReceive)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->receiveButton()->isVisible());
    dialog->openHistory(true);
    settle();
    EXPECT_FALSE(dialog->receiveButton()->isVisible());
    // Receive is hidden here, yet the 6 remaining are still filled in on the other tab. Calling
    // submit directly shows that the open tab is part of the rule and not just the button's
    // visibility.
    dialog->submit();
    settle();
    EXPECT_TRUE(h.posts("/purchasing/orders/po1/receive").empty());
    dialog->openHistory(false);
    settle();
    EXPECT_TRUE(dialog->receiveButton()->isVisible());
    EXPECT_TRUE(dialog->receiveButton()->isEnabled());
}

// Each move to the history reads the deliveries afresh exactly once: an intent reads them ahead
// and the change after it does not read them again; a change no intent went before reads them.
TEST(ReceiveDialog, EachMoveToTheHistoryReadsTheDeliveriesOnce)
{
    Harness h;
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    // Counts the GETs of the receipts seen so far. The checks compare with a count taken after
    // opening, so they hold whether or not the dialog reads the receipts as it opens.
    const auto reads = [&h] {
        return h.sent(QStringLiteral("GET"), QStringLiteral("/purchasing/orders/po1/receipts"))
            .size();
    };
    const std::size_t before = reads();
    dialog->openHistory(true);
    settle();
    EXPECT_EQ(reads(), before + 1);
    dialog->openHistory(false);
    settle();
    kit::DashPressable *history = nullptr;
    // Keeps the last pressable found. The control has two segments, receive and then history, so
    // the loop ends on the history.
    for (kit::DashPressable *segment : dialog->tabs()->findChildren<kit::DashPressable *>())
        history = segment;
    ASSERT_TRUE(history);
    // Resting the pointer on the history segment is the intent. The wait gives the read ahead time
    // to start, and the count rises by one although the tab has not changed yet.
    QTest::mouseMove(history);
    QTest::qWait(200);
    settle();
    EXPECT_EQ(reads(), before + 2);
    dialog->openHistory(true);
    settle();
    // Still two in all: the change of tab uses what the hover had already read. A third read here
    // would mean the intent and the change each fetched.
    EXPECT_EQ(reads(), before + 2);
    ASSERT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("receive-history"))->isVisible());
}

// The order's first load failed: its retry looks busy while the order is read again.
TEST(ReceiveDialog, AFailedOrderRetriesLookingBusy)
{
    Harness h;
    // Replaced before the dialog opens, so the first load already fails and the error state stands
    // in place of the lines. The route goes on failing, so the retry ends in the same state.
    h.routes[QStringLiteral("GET /purchasing/orders/po1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(404, std::nullopt, QStringLiteral("gone"));
    };
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    auto *error = dialog->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->retryButton());
    EXPECT_FALSE(error->retryButton()->loading());
    error->retryButton()->activate();
    // Searches for the error state on each poll, since the retry may replace the widget and a
    // pointer held from before could be stale.
    const auto retrying = [dialog] {
        const auto *shown = dialog->findChild<kit::DashErrorState *>();
        return shown && shown->retryButton()->loading();
    };
    // Busy is a passing state, so it is polled for before settle. Once settled, the failed answer
    // has come in and the button is idle again, as the last check shows.
    EXPECT_TRUE(QTest::qWaitFor(retrying, 1000));
    settle();
    error = dialog->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->retryButton());
    EXPECT_FALSE(error->retryButton()->loading());
}

// A refusal the service names the lines by shows under them, and the dialog stays.
TEST(ReceiveDialog, ARefusalOfTheLinesShowsUnderThem)
{
    Harness h;
    // The refusal names its place in the details: vars.field is "lines". That is what lets the
    // dialog put the message under the lines, and it is the part to keep if this answer is
    // changed.
    h.routes[QStringLiteral("POST /purchasing/orders/po1/receive")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"),
                                QStringLiteral("More than remains"),
                                json::object{{"vars", {{"field", "lines"}}}});
    };
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    // The label exists from the start and is hidden, so the test can show that the refusal is what
    // reveals it. The route must still be open, or the user would have no chance to correct the
    // figures.
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("receive-lines-error"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isHidden());
    dialog->submit();
    settle();
    EXPECT_TRUE(h.route && !h.route->isFinished());
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
}

// A history of 100,000 deliveries made a card each: the tab shows the first and tells the rest.
TEST(ReceiveDialog, AHistoryOfAHundredThousandShowsTheFirstAndTellsTheRest)
{
    Harness h;
    // The template's {i} is what tells the rows apart, and the ids it makes are the widget names
    // the check looks for behind "receipt-r". The answer is set before the dialog opens, so no
    // shorter history is shown first.
    h.answer(QStringLiteral("GET /purchasing/orders/po1/receipts"),
             pages::testing::manyRows(R"({"id":"r{i}","branch_id":"b1","is_return":false,)"
                                      R"("received_at":"2026-05-02T09:00:00Z","received_by":"u1",)"
                                      R"("received_by_name":null,"lines":[]})"));
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    dialog->openHistory(true);
    settle();
    pages::testing::expectFirstRowsAndTheRestTold(*dialog, QStringLiteral("receipt-r"));
}

TEST(ReceiveDialog, TheHistoryShowsEachDeliveryWithItsSignedQuantities)
{
    Harness h;
    // Three ways to find a unit. r1's first line names order line l1: -2000 g is 2 kg going back.
    // The second names no line and is matched by ingredient i-l2: 5000 g is 5 kg, and 2.8 piastres
    // a gram is 2800 a kg. The third matches neither, so 3 and 166.666667 piastres stay per
    // counted unit, which reads 1.666667 pounds.
    h.answer(
        QStringLiteral("GET /purchasing/orders/po1/receipts"),
        R"([{"id":"r1","branch_id":"b1","is_return":true,"received_at":"2026-05-02T09:00:00Z",)"
        R"("received_by":"u1","received_by_name":null,"lines":[)"
        R"({"id":"g1","ingredient_name":"Full cream milk","line_cost":null,)"
        R"("org_ingredient_id":"i-l1","purchase_order_line_id":"l1","quantity":-2000,)"
        R"("unit_cost_exact":null},)"
        R"({"id":"g2","ingredient_name":"Hot cup lid","line_cost":14000,)"
        R"("org_ingredient_id":"i-l2","quantity":5000,"unit_cost_exact":2.8},)"
        R"({"id":"g3","ingredient_name":"Straws","line_cost":500,)"
        R"("org_ingredient_id":"i-gone","quantity":3,"unit_cost_exact":166.666667}]}])");
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    dialog->openHistory(true);
    settle();
    // The tabs show the history as the one open, not the receive tab the dialog opened on.
    auto *tabs = dialog->findChild<kit::DashSegmentedControl *>(QStringLiteral("receive-tabs"));
    ASSERT_TRUE(tabs);
    // The size is asserted before the segments are indexed. Both are then checked, since a control
    // that marked the history without releasing the receive tab would show two as chosen.
    ASSERT_EQ(tabs->segments().size(), 2u);
    EXPECT_EQ(tabs->segments()[0]->selected(), std::optional<bool>(false));
    EXPECT_EQ(tabs->segments()[1]->selected(), std::optional<bool>(true));
    QWidget *receipt = dialog->findChild<QWidget *>(QStringLiteral("receipt-r1"));
    ASSERT_TRUE(receipt);
    QStringList texts;
    for (const QLabel *label : receipt->findChildren<QLabel *>())
        texts.append(label->text());
    const QString all = texts.join(QLatin1Char('|'));
    // Counted in the unit the line was ordered in (the service counts grams of a line ordered by
    // the kilogram), found by the line or else by the ingredient, at its price per that unit.
    EXPECT_TRUE(all.contains(QStringLiteral("\u22122 kg"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("+5 kg"))) << all.toStdString();
    const state::DashFormat format = h.container->read(state::formatProvider);
    EXPECT_TRUE(all.contains(format.fmtMoney(state::Piastres(2800)))) << all.toStdString();
    // A line the order no longer holds keeps the service's figures.
    EXPECT_TRUE(all.contains(QStringLiteral("+3"))) << all.toStdString();
    // Without a name, who received it is the id the service gave.
    EXPECT_TRUE(texts.contains(QStringLiteral("u1"))) << all.toStdString();
    // The date keeps its own language's order, not forced left to right.
    const auto *when = receipt->findChild<QLabel *>(QStringLiteral("receipt-when"));
    ASSERT_TRUE(when);
    // U+2068 opens an isolate that takes its direction from its first strong character, and U+2069
    // closes it. Together they keep the date from reordering the text around it.
    EXPECT_TRUE(when->text().startsWith(QChar(0x2068))) << when->text().toStdString();
    EXPECT_TRUE(when->text().endsWith(QChar(0x2069))) << when->text().toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("1.666667"))) << all.toStdString();
    // The pill has no meta-object of its own: looked for by its type among the receipt's widgets.
    const QList<QWidget *> parts = receipt->findChildren<QWidget *>();
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](QWidget *part) {
        return dynamic_cast<kit::DashStatusPill *>(part) != nullptr;
    })) << "the return has no status pill";
}

TEST(ReceiveDialog, AClosedOrderOffersNoReceive)
{
    // The line still has 6 of 10 to come, so it is the status alone that closes the order. Both
    // closed statuses must hide Receive and lock the quantity.
    for (const char *status : {"received", "cancelled"}) {
        SCOPED_TRACE(status);
        Harness h;
        h.order = orderJson(status, orderLine("l1", "Full cream milk", 10, 4, 10000));
        ReceiveDialog *dialog = h.openReceive();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->receiveButton()->isVisible());
        EXPECT_FALSE(dialog->quantityInput(QStringLiteral("l1"))->lineEdit()->isEnabled());
    }
}

// A line's part as the dialog shows it, and its value in the draft.
kit::DashTextField *lineText(PurchaseOrderDialog *dialog, int index,
                             const state::FormKey<QString> &key)
{
    // Gives null when the part is not a text field, such as the ingredient or the unit, which are
    // selects. The callers use the result unchecked, so they must pass the quantity or the total
    // key.
    return dynamic_cast<kit::DashTextField *>(dialog->lines()->field(index, key));
}

kit::DashSelect *lineSelect(PurchaseOrderDialog *dialog, int index,
                            const state::FormKey<QString> &key)
{
    // The counterpart for the ingredient and the unit: it goes through the field to the select
    // inside, and gives null when the part is of another kind.
    auto *field = dynamic_cast<kit::DashSelectField *>(dialog->lines()->field(index, key));
    return field ? field->select() : nullptr;
}

QString lineValue(PurchaseOrderDialog *dialog, int index, const state::FormKey<QString> &key)
{
    // Read from the draft and not from the widget, so a test can tell whether a choice reached the
    // data. A line or key that is not there falls through the defaults to an empty text.
    return dialog->draft()
        .value(purchaseKeys::lines)
        .value(index)
        .toMap()
        .value(key.name())
        .toString();
}

std::optional<QString> lineError(PurchaseOrderDialog *dialog, int index,
                                 const state::FormKey<QString> &key)
{
    // The message now under one part of a line, or nothing when that part reads well. The part
    // itself must exist, as it is not checked for null.
    return dialog->lines()->field(index, key)->message();
}

TEST(PurchaseOrderDialog, APrefillOpensWithUnitsQuantitiesAndEstimates)
{
    Harness h;
    PurchaseOrderPrefill prefill;
    prefill.supplierId = QStringLiteral("s1");
    // An ingredient and a quantity per line, no unit and no total: the dialog has to supply those
    // from the catalogue. 3 ml at 2.5 is 7.5 piastres, rounded to 8 and shown as 0.08. The lid has
    // no cost, so its total opens empty.
    prefill.lines = {{QStringLiteral("milk"), 3.0}, {QStringLiteral("lid"), 2.5}};
    PurchaseOrderDialog *dialog = h.openOrder(prefill);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->lines()->rowCount(), 2);
    EXPECT_EQ(lineSelect(dialog, 0, poLineKeys::unit)->value(), QVariant(QStringLiteral("ml")));
    EXPECT_EQ(lineText(dialog, 0, poLineKeys::quantity)->input()->text(), QStringLiteral("3"));
    // 2.5 piastres a ml for 3 ml.
    EXPECT_EQ(lineText(dialog, 0, poLineKeys::total)->input()->text(), QStringLiteral("0.08"));
    EXPECT_EQ(lineText(dialog, 1, poLineKeys::quantity)->input()->text(), QStringLiteral("2.5"));
    // No cost, no estimate: the line wants a total before it can be ordered, and says so.
    EXPECT_EQ(lineText(dialog, 1, poLineKeys::total)->input()->text(), QString());
    EXPECT_EQ(dialog->supplierSelect()->value(), QVariant(QStringLiteral("s1")));
    dialog->submit();
    settle();
    // One line without a total holds the whole order back, although the other line is complete.
    // The checks that follow show the reason on the incomplete part alone.
    EXPECT_TRUE(h.posts("/purchasing/branches/b1/orders").empty());
    EXPECT_FALSE(lineError(dialog, 0, poLineKeys::total));
    // Under the field it is about.
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(lineError(dialog, 1, poLineKeys::total), t(QStringLiteral("common.requiredField")));
    EXPECT_FALSE(lineError(dialog, 1, poLineKeys::quantity));
}

// Builds a good line worth 100 and a second line whose quantity does not read, then follows the
// second through its errors until it is removed. The order goes out at the end with the first line
// alone.
TEST(PurchaseOrderDialog, AnInvalidLineSaysWhyAndTheTotalIsWhatIsSent)
{
    Harness h;
    PurchaseOrderDialog *dialog = h.openOrder();
    ASSERT_TRUE(dialog);
    // The ingredient comes first because the units on offer follow from it. Litres can be chosen
    // once the line holds an ingredient counted in ml.
    ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                       QStringLiteral("milk")));
    ASSERT_TRUE(
        pages::testing::choose(lineSelect(dialog, 0, poLineKeys::unit), QStringLiteral("l")));
    typeInto(lineText(dialog, 0, poLineKeys::quantity)->input(), QStringLiteral("4"));
    settle();
    // 2.5 piastres a ml, 4 L: 10000 piastres.
    EXPECT_EQ(lineText(dialog, 0, poLineKeys::total)->input()->text(), QStringLiteral("100"));
    EXPECT_TRUE(dialog->orderButton()->isEnabled());
    dialog->lines()->addButton()->activate();
    settle();
    ASSERT_EQ(dialog->lines()->rowCount(), 2);
    ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 1, poLineKeys::ingredient),
                                       QStringLiteral("lid")));
    typeInto(lineText(dialog, 1, poLineKeys::quantity)->input(), QStringLiteral("1,5"));
    typeInto(lineText(dialog, 1, poLineKeys::total)->input(), QStringLiteral("20"));
    settle();
    // The total is what would go: the refused line counts for nothing.
    EXPECT_TRUE(dialog->lines()->footerValue()->text().contains(QStringLiteral("100")));
    // 120 would be the good line's 100 plus the 20 typed on the refused one. Its absence shows
    // that the footer leaves out a line whose quantity cannot be read, even though its total can.
    EXPECT_FALSE(dialog->lines()->footerValue()->text().contains(QStringLiteral("120")));
    dialog->submit();
    settle();
    EXPECT_TRUE(h.posts("/purchasing/branches/b1/orders").empty());
    // The refused part says why, under itself; the parts that read say nothing.
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(lineError(dialog, 1, poLineKeys::quantity),
              t(QStringLiteral("common.forms.commaDecimal")));
    EXPECT_FALSE(lineError(dialog, 1, poLineKeys::total));
    typeInto(lineText(dialog, 1, poLineKeys::total)->input(), QStringLiteral("12,50"));
    dialog->submit();
    settle();
    EXPECT_TRUE(lineError(dialog, 1, poLineKeys::quantity));
    // Compares the message on the field with the draft's own error for the same line and key, so
    // what is shown and what blocks the order come from one check. The line after it makes sure
    // the two are not equal by both being empty.
    EXPECT_EQ(lineError(dialog, 1, poLineKeys::total),
              dialog->draft().entryError(purchaseKeys::lines.name(), 1, poLineKeys::total.name()));
    EXPECT_TRUE(lineError(dialog, 1, poLineKeys::total));
    // Removing the bad line lets the order go with the one good line.
    dialog->lines()->removeButton(1)->activate();
    settle();
    EXPECT_TRUE(dialog->orderButton()->isEnabled());
    dialog->submit();
    settle();
    const auto posts = h.posts("/purchasing/branches/b1/orders");
    ASSERT_EQ(posts.size(), 1u);
    // 4 l at 2.5 a ml make the 10000. No supplier was chosen and no date or reference typed, and
    // those go as null instead of being left out.
    EXPECT_EQ(bodyOf(posts[0]),
              R"({"expected_at":null,"lines":[{"line_cost":10000,"org_ingredient_id":"milk",)"
              R"("purchase_unit":"l","quantity_ordered":4E0,"units_per_purchase_unit":null}],)"
              R"("reference":null,"supplier_id":null})");
}

// The line's own inputs dropped a letter or a minus with no word: "1e3" read 13, "-5" read 5.
// Every key stays, and Order is refused with the grammar's reason under the field.
TEST(PurchaseOrderDialog, ALineFigureTheGrammarRefusesSaysWhy)
{
    struct Row
    {
        const char *name;
        const char *typed;
        bool total;
        const char *why; // under the field once Order is pressed
    };
    const Row rows[] = {
        {"a letter in the quantity", "1e3", false, "Enter a number"},
        {"a letter in the total", "4x", true, "Enter an amount in pounds, like 12.50"},
        // Money is kept to the piastre: a third decimal is refused, never rounded.
        {"a third decimal in the total", "210.00210", true, "Use at most two decimals"},
        {"a minus in the quantity", "-5", false, "Cannot be below zero"},
        {"a minus in the total", "-20", true, "Cannot be below zero"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        PurchaseOrderDialog *dialog = h.openOrder();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                           QStringLiteral("milk")));
        // Gives the line a quantity that reads, so in the rows about the total the bad total is
        // the one figure at fault.
        if (row.total)
            typeInto(lineText(dialog, 0, poLineKeys::quantity)->input(), QStringLiteral("2"));
        // One reference for the part under test, so the typing, the text check and the error check
        // cannot drift to different fields.
        const state::FormKey<QString> &key = row.total ? poLineKeys::total : poLineKeys::quantity;
        kit::DashTextField *field = lineText(dialog, 0, key);
        typeInto(field->input(), QString::fromLatin1(row.typed));
        settle();
        EXPECT_EQ(field->input()->text(), QString::fromLatin1(row.typed));
        // The reasons are looked for after a submit: on a new order the line tells what is wrong
        // once the order is attempted.
        dialog->submit();
        settle();
        EXPECT_TRUE(h.posts("/purchasing/branches/b1/orders").empty());
        EXPECT_EQ(lineError(dialog, 0, key), QString::fromUtf8(row.why));
    }
}

TEST(PurchaseOrderDialog, ATypedTotalStaysAndALostAnswerRetriesUnderTheSameKey)
{
    Harness h;
    h.loseCreateAnswer = true;
    PurchaseOrderDialog *dialog = h.openOrder();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                       QStringLiteral("milk")));
    // The total is typed before the quantity on purpose. 500 ml at 2.5 would be estimated at
    // 12.50, and the check below shows that 12.34 survives the quantity that would bring that
    // estimate.
    typeInto(lineText(dialog, 0, poLineKeys::total)->input(), QStringLiteral("12.34"));
    typeInto(lineText(dialog, 0, poLineKeys::quantity)->input(), QStringLiteral("500"));
    settle();
    // The user's total is never replaced by an estimate; the unit cost follows the quantity.
    EXPECT_EQ(lineText(dialog, 0, poLineKeys::total)->input()->text(), QStringLiteral("12.34"));
    // 1234 piastres over 500 ml is 2.468 a ml, which is shown as 0.02 pounds.
    EXPECT_TRUE(dialog->lines()->markLabel(0)->text().contains(QStringLiteral("0.02")))
        << dialog->lines()->markLabel(0)->text().toStdString();
    dialog->submit();
    settle();
    EXPECT_TRUE(h.route && !h.route->isFinished());
    h.loseCreateAnswer = false;
    // Nothing was edited between the tries, so this is the same order and must carry the same key.
    // That lets a service that did save the first one recognise the second. The receive dialog's
    // case differs because its figures change after the refetch.
    dialog->submit();
    settle();
    const auto posts = h.posts("/purchasing/branches/b1/orders");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].headers.value(state::kIdempotencyHeader),
              posts[1].headers.value(state::kIdempotencyHeader));
    EXPECT_FALSE(posts[0].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_EQ(json::parse(bodyOf(posts[1])).at("lines").at(0).at("line_cost").as_int64(), 1234);
    EXPECT_TRUE(h.route.isNull() || h.route->isFinished());
}

// The unit follows the ingredient and the select shows what the line holds, on a line the user
// started and on one a reorder filled; another ingredient brings its own base unit back.
TEST(PurchaseOrderDialog, TheUnitFollowsTheIngredient)
{
    for (const bool prefilled : {false, true}) {
        SCOPED_TRACE(prefilled ? "prefilled line" : "new line");
        Harness h;
        std::optional<PurchaseOrderPrefill> prefill;
        // The prefill names milk already, so the choice of ingredient is skipped for this run and
        // the unit has to follow from the filled line alone.
        if (prefilled)
            prefill = PurchaseOrderPrefill{QStringLiteral("s1"), {{QStringLiteral("milk"), 320.0}}};
        PurchaseOrderDialog *dialog = h.openOrder(prefill);
        ASSERT_TRUE(dialog);
        if (!prefilled) {
            ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                               QStringLiteral("milk")));
        }
        EXPECT_EQ(lineSelect(dialog, 0, poLineKeys::unit)->value(), QVariant(QStringLiteral("ml")));
        ASSERT_TRUE(
            pages::testing::choose(lineSelect(dialog, 0, poLineKeys::unit), QStringLiteral("l")));
        EXPECT_EQ(lineValue(dialog, 0, poLineKeys::unit), QStringLiteral("l"));
        // The line holds litres at this point, a unit that means nothing for a lid counted in
        // pieces. Changing the ingredient must replace it with pcs, and the options shrink to that
        // one unit.
        ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                           QStringLiteral("lid")));
        EXPECT_EQ(lineSelect(dialog, 0, poLineKeys::unit)->value(),
                  QVariant(QStringLiteral("pcs")));
        EXPECT_EQ(lineSelect(dialog, 0, poLineKeys::unit)->options().size(), 1u);
    }
}

// Cancel asks as the close does once a line was edited; the lines a reorder filled in are no
// edit of the user's.
TEST(PurchaseOrderDialog, CancelAsksBeforeDroppingEditedLines)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as filled");
        Harness h;
        PurchaseOrderDialog *dialog = h.openOrder(
            PurchaseOrderPrefill{QStringLiteral("s1"), {{QStringLiteral("milk"), 3.0}}});
        ASSERT_TRUE(dialog);
        if (edited)
            typeInto(lineText(dialog, 0, poLineKeys::quantity)->input(), QStringLiteral("5"));
        settle();
        ASSERT_TRUE(dialog->cancelButton());
        dialog->cancelButton()->activate();
        settle();
        // As in the receive dialog, closed at once means nothing of the user's was at stake.
        // Changing the quantity from 3 to 5 is enough to keep the dialog open behind the question.
        EXPECT_EQ(h.route.isNull() || h.route->isFinished(), !edited);
    }
}

// The order went as a draft and the toast said it was placed: it says what the service saved.
TEST(PurchaseOrderDialog, TheSuccessSaysWhatTheServiceSaved)
{
    struct Row
    {
        const char *status;
        const char *toast;
    };
    const Row rows[] = {
        {"draft",
         "Purchase order PO-1041 saved as a draft: place it from the list when it is ready"},
        {"submitted", "Purchase order PO-1041 placed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        Harness h;
        // The create route answers with this order, so its status, and not what was typed, decides
        // which toast is expected.
        h.order = orderJson(row.status, orderLine("l1", "Full cream milk", 4, 0, 10000));
        PurchaseOrderDialog *dialog = h.openOrder();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(pages::testing::choose(lineSelect(dialog, 0, poLineKeys::ingredient),
                                           QStringLiteral("milk")));
        typeInto(lineText(dialog, 0, poLineKeys::quantity)->input(), QStringLiteral("4"));
        settle();
        // Two submits with no settle between them, so the second arrives while the first is
        // unanswered and has to be ignored.
        dialog->submit();
        // A second press while the first runs sends nothing more.
        dialog->submit();
        settle();
        EXPECT_EQ(h.posts("/purchasing/branches/b1/orders").size(), 1u);
        EXPECT_TRUE(h.toasts().contains(QString::fromUtf8(row.toast)))
            << h.toasts().join(QLatin1Char('|')).toStdString();
    }
}

TEST(ReceiveDialog, TheSuccessCountsTheLinesReceivedOfTheOrder)
{
    Harness h;
    // Here l2 has nothing received yet, so both lines open with a quantity, 6 and 5. An untouched
    // submit then receives two lines, which is the count the toast names.
    h.order = orderJson("submitted", orderLine("l1", "Full cream milk", 10, 4, 10000) + ","
                                         + orderLine("l2", "Hot cup lid", 5, 0, 500));
    ReceiveDialog *dialog = h.openReceive();
    ASSERT_TRUE(dialog);
    dialog->submit();
    settle();
    ASSERT_EQ(h.posts("/purchasing/orders/po1/receive").size(), 1u);
    EXPECT_TRUE(h.toasts().contains(QStringLiteral("Received 2 lines of PO-1041")))
        << h.toasts().join(QLatin1Char('|')).toStdString();
}

// Creates a supplier and then edits one, checking both bodies in full. An emptied or untouched
// text goes as null under its key, and is_active is sent on an edit but not on a creation.
TEST(SupplierDialog, EmptiedFieldsGoAsNull)
{
    Harness h;
    h.answer(QStringLiteral("POST /purchasing/orgs/o1/suppliers"),
             R"({"id":"s2","org_id":"o1","name":"Nile Foods","is_active":true,)"
             R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})");
    h.answer(QStringLiteral("PATCH /purchasing/suppliers/s1"),
             R"({"id":"s1","org_id":"o1","name":"Meadow Dairy","is_active":true,)"
             R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})");
    h.route = showSupplierDialog(h.window.centralWidget(), *h.container, QStringLiteral("o1"));
    settle();
    auto *created = h.find<SupplierDialog>("supplier-dialog");
    ASSERT_TRUE(created);
    // A new supplier is active: no switch, and no box for it.
    EXPECT_FALSE(created->findChild<QWidget *>(QStringLiteral("supplier-active-box")));
    // Set in the draft without going through the input. The spaces around the name are there to
    // show that the save trims them.
    created->draft().setValue(QStringLiteral("name"), QStringLiteral("  Nile Foods "));
    created->save();
    settle();
    const auto posts = h.posts("/purchasing/orgs/o1/suppliers");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(bodyOf(posts[0]),
              R"({"contact_name":null,"email":null,"name":"Nile Foods","phone":null})");

    // The first read starts the load and settle lets it finish, so the second read has a value.
    // The edit needs a real supplier from the list, with Mona and her phone in it.
    const auto suppliers = h.container->read(inventorySuppliersProvider(QStringLiteral("o1")));
    settle();
    const auto listed = h.container->read(inventorySuppliersProvider(QStringLiteral("o1")));
    ASSERT_TRUE(listed.value());
    h.route = showSupplierDialog(h.window.centralWidget(), *h.container, QStringLiteral("o1"),
                                 listed.value()->first());
    settle();
    // Found by the same object name as the dialog before it, so this lookup relies on the first
    // one having closed after its save.
    auto *edited = h.find<SupplierDialog>("supplier-dialog");
    ASSERT_TRUE(edited);
    auto *activeBox = edited->findChild<QWidget *>(QStringLiteral("supplier-active-box"));
    ASSERT_TRUE(activeBox);
    EXPECT_TRUE(activeBox->isVisible());
    EXPECT_TRUE(activeBox->findChild<kit::DashSwitch *>());
    // Of the loaded values just the email is emptied. The body below shows that the others are
    // sent back as they were, since the request holds the whole form and not just what changed.
    edited->draft().setValue(QStringLiteral("email"), QString());
    edited->save();
    settle();
    const auto patches
        = h.sent(QStringLiteral("PATCH"), QStringLiteral("/purchasing/suppliers/s1"));
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(bodyOf(patches[0]), R"({"contact_name":"Mona","email":null,"is_active":true,)"
                                  R"("name":"Meadow Dairy","phone":"01001234567"})");
}

// A supplier saved with the e-mail "bad@" and the phone "hello": both are held to the rules every
// e-mail and phone field checks with, refused under their fields, and nothing is sent.
TEST(SupplierDialog, AnEmailAndAPhoneGoThroughTheOneRules)
{
    struct Row
    {
        const char *name;
        const char *email;
        const char *phone;
        const char *emailMessage; // none: taken
        const char *phoneMessage;
    };
    // A null message means the value is taken. The name is good in each row, so the email and the
    // phone alone decide whether the save goes out. An empty value passes both rules, as neither
    // field is required.
    const Row rows[] = {
        {"neither reads", "bad@", "hello", "Enter a valid email",
         "Not a phone number. Type it like 010 1234 5678."},
        {"an address without its dot", "orders@nile", "", "Enter a valid email", nullptr},
        {"a number too short", "", "0100", nullptr,
         "Not a phone number. Type it like 010 1234 5678."},
        {"both read", "orders@nile.test", "010 1234 5678", nullptr, nullptr},
        {"both left empty", "", "", nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        h.answer(QStringLiteral("POST /purchasing/orgs/o1/suppliers"),
                 R"({"id":"s2","org_id":"o1","name":"Nile Foods","is_active":true,)"
                 R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})");
        h.route = showSupplierDialog(h.window.centralWidget(), *h.container, QStringLiteral("o1"));
        settle();
        auto *dialog = h.find<SupplierDialog>("supplier-dialog");
        ASSERT_TRUE(dialog);
        dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Nile Foods"));
        dialog->draft().setValue(QStringLiteral("email"), QString::fromUtf8(row.email));
        dialog->draft().setValue(QStringLiteral("phone"), QString::fromUtf8(row.phone));
        // Asked before the save, so the rule's verdict is visible on the draft as soon as the
        // value is in it.
        EXPECT_EQ(dialog->draft().checkMessage(QStringLiteral("email")),
                  row.emailMessage ? std::optional<QString>(QString::fromUtf8(row.emailMessage))
                                   : std::nullopt);
        EXPECT_EQ(dialog->draft().checkMessage(QStringLiteral("phone")),
                  row.phoneMessage ? std::optional<QString>(QString::fromUtf8(row.phoneMessage))
                                   : std::nullopt);
        dialog->save();
        settle();
        // One request when both values are taken and none otherwise: a single bad field is enough
        // to hold the supplier back.
        EXPECT_EQ(h.posts("/purchasing/orgs/o1/suppliers").size(),
                  !row.emailMessage && !row.phoneMessage ? 1U : 0U);
    }
}

// An order as the list shows it, without lines and with a null reference. It also serves as the
// answer to placing and cancelling, with the new status passed in. The sidebar test replaces
// pieces of this text, so the spelling of those pieces matters there.
std::string listedOrder(const std::string &id, const std::string &status)
{
    return R"({"id":")" + id
           + R"(","branch_id":"b1","branch_name":"Zamalek",)"
             R"("created_at":"2026-05-01T09:00:00Z","created_by":"u1","expected_at":null,)"
             R"("org_id":"o1","reference":null,"status":")"
           + status + R"(","supplier_name":"Meadow Dairy","updated_at":"2026-05-01T09:00:00Z"})";
}

// Adds the purchasing page and what its three tabs read. The window owns the page, and setting
// another central widget deletes it, so a test that does so must point page at the new one.
struct PageHarness : Harness
{
    PurchasingPage *page = nullptr;

    // Without a list of its own a test gets four orders: a draft, one ordered, one received and
    // one with a status the page does not know. Their order matters, as tests take the first as
    // the draft and the second as the ordered one.
    explicit PageHarness(const QString &language = QStringLiteral("en"), bool branch = true,
                         std::string listed = {})
        : Harness(language, branch)
    {
        const std::string orders = !listed.empty()
                                       ? listed
                                       : "[" + listedOrder("d0000001-aaaa", "draft") + ","
                                             + listedOrder("o0000002-bbbb", "ordered") + ","
                                             + listedOrder("r0000003-cccc", "received") + ","
                                             + listedOrder("x0000004-dddd", "odd_status") + "]";
        answer(QStringLiteral("GET /purchasing/branches/b1/orders"), orders);
        // Answers with the same list as the branch's route, so a harness without a branch shows
        // the same orders as one with b1.
        answer(
            QStringLiteral("GET /purchasing/branches/00000000-0000-0000-0000-000000000000/orders"),
            orders);
        answer(QStringLiteral("GET /purchasing/branches/b1/reorder-suggestions"),
               R"([{"supplier_id":"s1","supplier_name":"Meadow Dairy","lines":[)"
               R"({"org_ingredient_id":"milk","ingredient_name":"Full cream milk","on_hand":0,)"
               R"("suggested_qty":12.5,"unit":"l"}]}])");
        answer(QStringLiteral("POST /purchasing/orders/d0000001-aaaa/submit"),
               listedOrder("d0000001-aaaa", "ordered"));
        // Made after the answers above are in place, so the page's first reads already find them.
        // A test that changes an answer later has to invalidate the provider to have it read
        // again.
        page = new PurchasingPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                  QStringLiteral("/inventory/purchasing")));
        window.setCentralWidget(page);
        settle();
    }

    // A control by its object name, or null when the page has not made it. The tests use that null
    // to show that an action is not offered.
    [[nodiscard]] QWidget *control(const QString &name) const
    {
        return page->findChild<QWidget *>(name);
    }
};

TEST(PurchasingPage, EachStatusOffersItsActions)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PageHarness h(language);
        // The size is asserted first, so a missing button below means that the action is not
        // offered and not that the row failed to load.
        ASSERT_EQ(h.page->ordersTab()->orders().size(), 4);
        EXPECT_TRUE(h.control(QStringLiteral("po-place-d0000001-aaaa")));
        EXPECT_TRUE(h.control(QStringLiteral("po-receive-d0000001-aaaa")));
        EXPECT_FALSE(h.control(QStringLiteral("po-place-o0000002-bbbb")));
        EXPECT_TRUE(h.control(QStringLiteral("po-receive-o0000002-bbbb")));
        // A received order has nothing left to do, and an unknown status is treated the same way:
        // it offers neither action instead of guessing one.
        for (const char *id : {"r0000003-cccc", "x0000004-dddd"}) {
            EXPECT_FALSE(h.control(QStringLiteral("po-receive-") + QLatin1String(id)));
            EXPECT_FALSE(h.control(QStringLiteral("po-place-") + QLatin1String(id)));
        }
        // An order without a reference is named by its supplier ("#d0000001" said nothing).
        EXPECT_FALSE(h.page->ordersTab()->table()->rowLabelOf(0).contains(u'#'));
        EXPECT_TRUE(
            h.page->ordersTab()->table()->rowLabelOf(0).contains(QStringLiteral("Meadow Dairy")));
    }
}

// Beside the sidebar at 1280 the suppliers' names were cut while the actions had room to spare,
// and then, with a draft's two buttons, the row menus stood past the edge: every supplier shows
// whole and nothing is hidden sideways, in both languages.
TEST(PurchasingPage, SupplierNamesShowWholeBesideTheSidebar)
{
    static const QFont body = design::DashType::body().font();
    // The space kept free on both sides of a cell. A name fits when its width in the body font is
    // no more than the column's width less this.
    constexpr double pad = 2 * design::VeltoSpace::lg;
    struct Listed
    {
        const char *id;
        const char *status;
        const char *supplier;
        const char *branch;
    };
    // As the demo lists them: a draft, orders on their way, one partly received.
    const Listed listed[] = {
        {"d0000001-aaaa", "draft", "Harbor Wholesale", "New Cairo"},
        {"o0000002-bbbb", "ordered", "Sandstone Roasters", "Heliopolis"},
        {"p0000003-cccc", "partially_received", "Amber Bakery Supply", "Zamalek"},
        {"r0000004-dddd", "received", "Amber Bakery Supply", "Heliopolis"},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        std::string orders = "[";
        for (const Listed &each : listed) {
            std::string row = listedOrder(each.id, each.status);
            // Swaps the first match of each text in the row. Each text must be present: find would
            // otherwise give npos, and replace throws out of range for that.
            for (const auto &[from, to] :
                 {std::pair<std::string, std::string>{"Meadow Dairy", each.supplier},
                  {"Zamalek", each.branch},
                  {R"("expected_at":null)", R"("expected_at":"2026-05-10T09:00:00Z")"},
                  {R"("reference":null)", R"("reference":"PO-1040")"}})
                row.replace(row.find(from), from.size(), to);
            // The list starts as "[", one character long, so a length above one means a row is
            // already there and a comma is needed.
            orders += (orders.size() > 1 ? "," : "") + row;
        }
        orders += "]";
        // All branches: the branch column shows too.
        PageHarness h(language, false, orders);
        // The page's width beside the app's sidebar at 1280.
        h.window.resize(994, 900);
        settle();
        kit::DashTableGrid *grid = h.page->ordersTab()->table()->grid();
        const auto &columns = grid->shownColumns();
        // Guards the loop: if the supplier column were not shown, no name would be measured and
        // the test would pass without having looked at one.
        bool seen = false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const kit::DashColumn &column = *columns[i];
            if (column.key != u"supplier_name")
                continue;
            seen = true;
            const double room = grid->columnRect(int(i)).width() - pad;
            for (const int row : h.page->ordersTab()->table()->shown())
                EXPECT_LE(QFontMetricsF(body).horizontalAdvance(column.value(row)), room)
                    << column.value(row).toStdString();
        }
        EXPECT_TRUE(seen);
        // A scroll range that ends at 0 means the columns fit the width, so the row menus at the
        // far edge are in view.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    }
}

TEST(PurchasingPage, PlacingADraftSendsItOnce)
{
    PageHarness h;
    auto *place
        = static_cast<kit::DashButton *>(h.control(QStringLiteral("po-place-d0000001-aaaa")));
    ASSERT_TRUE(place);
    // Both calls come before the answer, and the second must find the first still under way.
    // placing() holds that state, and the last check shows it is released once the answer is in.
    h.page->ordersTab()->place(h.page->ordersTab()->orders().first());
    h.page->ordersTab()->place(h.page->ordersTab()->orders().first());
    settle();
    EXPECT_EQ(h.posts("/purchasing/orders/d0000001-aaaa/submit").size(), 1u);
    EXPECT_FALSE(h.page->ordersTab()->placing().has_value());
}

TEST(PurchasingPage, CancellingAsksWithTheReferenceAndADeclineSendsNothing)
{
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "declined");
        PageHarness h;
        h.answer(QStringLiteral("POST /purchasing/orders/o0000002-bbbb/cancel"),
                 listedOrder("o0000002-bbbb", "cancelled"));
        // The second order in the list is the ordered one, o0000002-bbbb, whose cancel route was
        // answered just above.
        h.page->ordersTab()->cancel(h.page->ordersTab()->orders()[1]);
        settle();
        auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
        ASSERT_TRUE(confirm);
        // No reference: the supplier names the order, not its id.
        bool named = false;
        for (const QLabel *label : confirm->findChildren<QLabel *>())
            named = named || label->text().contains(QStringLiteral("Meadow Dairy order"));
        EXPECT_TRUE(named);
        // The declined run presses the dialog's own Cancel, so both runs go the same way up to the
        // question and differ in the one button.
        static_cast<kit::DashButton *>(confirmed ? confirm->confirmButton()
                                                 : confirm->cancelButton())
            ->activate();
        settle();
        EXPECT_EQ(h.posts("/purchasing/orders/o0000002-bbbb/cancel").size(), confirmed ? 1u : 0u);
    }
}

// A supplier's phone stood as typed ("01001234567") where every other page reads
// "+20 100 123 4567": the one phone rule writes it.
TEST(PurchasingPage, ASuppliersPhoneIsWrittenByThePhoneRule)
{
    PageHarness h;
    h.page->setView(QStringLiteral("suppliers"));
    settle();
    kit::DashDataTable *table = h.page->suppliersTab()->table();
    ASSERT_TRUE(table);
    const kit::DashColumn *phone = nullptr;
    for (const kit::DashColumn *column : table->grid()->shownColumns())
        if (column->key == QStringLiteral("phone"))
            phone = column;
    ASSERT_TRUE(phone);
    // The stored 01001234567 loses its leading 0, gains +20 and is grouped 3-3-4. The value comes
    // from the column itself, so this is what the table's cell is given to show.
    EXPECT_EQ(phone->value(0), QStringLiteral("+20 100 123 4567"));
}

// The name stands in medium type, an address and a number left to right (the number in figures),
// a missing value as a dash, and an inactive supplier's pill says so with its own icon.
TEST(PurchasingPage, SupplierCellsShowEachValueInItsLook)
{
    PageHarness h;
    // The second supplier has no contact, email or phone in its answer and is inactive, so row 1
    // covers the missing values and the other pill.
    h.answer(QStringLiteral("GET /purchasing/orgs/o1/suppliers"),
             R"([{"id":"s1","org_id":"o1","name":"Meadow Dairy","contact_name":"Mona",)"
             R"("email":"mona@meadow.test","phone":"01001234567","is_active":true,)"
             R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"},)"
             R"({"id":"s2","org_id":"o1","name":"Nile Foods","is_active":false,)"
             R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"}])");
    h.page->setView(QStringLiteral("suppliers"));
    // The shared list of suppliers may already have been read with the harness's single one.
    // Invalidating it makes the table read the two set here.
    h.container->invalidate(inventorySuppliersProvider(QStringLiteral("o1")));
    settle();
    kit::DashDataTable *table = h.page->suppliersTab()->table();
    ASSERT_TRUE(table);
    ASSERT_EQ(h.page->suppliersTab()->shownCount(), 2);
    // The first painted piece of a cell, found by column key and row. A column that is hidden or
    // paints no pieces is reported as a failure, and an empty piece is returned so the remaining
    // checks can still run.
    const auto pieceOf = [table](const char *key, int row) {
        for (const kit::DashColumn *column : table->grid()->shownColumns())
            if (column->key == QString::fromLatin1(key) && column->pieces) {
                const kit::DashCellPieces cell = column->pieces(row);
                if (!cell.pieces.empty())
                    return cell.pieces.front();
            }
        ADD_FAILURE() << "no painted cell in " << key;
        return kit::DashCellPiece{};
    };
    using Look = kit::DashCellPiece::Look;
    EXPECT_EQ(pieceOf("name", 0).look, Look::Medium);
    // The expected text goes through the same ltr wrapper as the cell, since the direction marks
    // are part of the string being compared.
    EXPECT_EQ(pieceOf("email", 0).text, state::ltr(QStringLiteral("mona@meadow.test")));
    EXPECT_EQ(pieceOf("phone", 0).look, Look::Mono);
    EXPECT_EQ(pieceOf("phone", 0).text, state::ltr(QStringLiteral("+20 100 123 4567")));
    EXPECT_EQ(pieceOf("email", 1).text, state::kMissingText);
    const kit::DashCellPiece active = pieceOf("is_active", 0);
    EXPECT_EQ(active.kind, kit::DashCellPiece::Kind::Pill);
    EXPECT_EQ(active.tone, design::DashTone::Success);
    const kit::DashCellPiece inactive = pieceOf("is_active", 1);
    EXPECT_EQ(inactive.tone, design::DashTone::Neutral);
    EXPECT_EQ(inactive.icon, QStringLiteral("minus-circle"));
}

TEST(PurchasingPage, TheSupplierSearchReadsNamesContactsAndAddressesNotTheStatus)
{
    PageHarness h;
    h.page->setView(QStringLiteral("suppliers"));
    settle();
    QLineEdit *search = nullptr;
    for (QLineEdit *edit : h.page->suppliersTab()->findChildren<QLineEdit *>())
        search = search ? search : edit;
    ASSERT_TRUE(search);
    // Each query with the count expected from the one supplier. "MONA" finds the contact whatever
    // the case, and the empty query shows the list again. "active" finds nothing although the
    // supplier is active, which shows that the status is not searched.
    const std::vector<std::pair<const char *, int>> rows{
        {"meadow.test", 1}, {"0100", 1}, {"MONA", 1}, {"active", 0}, {"", 1}};
    for (const auto &[query, shown] : rows) {
        SCOPED_TRACE(query);
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, QString::fromLatin1(query));
        // The search does not have to follow each key at once. The wait gives the typed query time
        // to take effect before the rows are counted.
        QTest::qWait(400);
        settle();
        EXPECT_EQ(h.page->suppliersTab()->shownCount(), shown);
    }
}

TEST(PurchasingPage, TheTabIsRememberedAndTheExportFollowsIt)
{
    PageHarness h;
    EXPECT_TRUE(h.page->newOrderButton()->isVisible());
    h.page->setView(QStringLiteral("suppliers"));
    settle();
    EXPECT_FALSE(h.page->newOrderButton()->isVisible());
    EXPECT_TRUE(h.page->newSupplierButton()->isVisible());
    // A second page on the same container. It opens on the suppliers although nobody told it to,
    // so the open tab is remembered outside the page widget.
    auto *again = new PurchasingPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                       QStringLiteral("/inventory/purchasing")));
    h.window.setCentralWidget(again);
    // The first page was deleted when the window took the second, so the harness's pointer has to
    // move with it.
    h.page = again;
    settle();
    EXPECT_EQ(again->view(), QStringLiteral("suppliers"));
    // An unknown tab is not taken.
    again->setView(QStringLiteral("pending"));
    EXPECT_EQ(again->view(), QStringLiteral("suppliers"));
}

// The scope a test changes as the branch picker does.
class TestScope : public platform::Notifier<state::Scope>
{
public:
    // Begins from the static start below, which has to be set before the container first builds
    // this notifier. A later change to start does not reach a scope already built.
    [[nodiscard]] state::Scope build() override { return start; }
    // Copies the current scope and changes the branch alone, so the rest of the scope stays as the
    // harness made it. Setting the state is what tells the watchers.
    void choose(const QString &branchId)
    {
        state::Scope next = state();
        next.branchId = branchId;
        setState(std::move(next));
    }
    // Static because the provider makes the notifier itself, which leaves a test no constructor to
    // pass the scope through.
    static inline state::Scope start;
};
const platform::NotifierProvider<TestScope> testScopeProvider{"testScopeProvider"};

// After the branch changed, the export stayed disabled until another tab was opened: the page
// read the orders tab's rows before the tab had the new branch's orders. It follows the list it
// writes whenever that list shows anew.
TEST(PurchasingPage, TheExportFollowsTheListAfterTheBranchChanges)
{
    Harness h;
    h.answer(QStringLiteral("GET /purchasing/branches/b1/orders"), "[]");
    h.answer(QStringLiteral("GET /purchasing/branches/b2/orders"),
             "[" + listedOrder("d0000001-aaaa", "draft") + "]");
    TestScope::start = h.scope;
    // Watched and not just read, so whatever is built on the scope is built again when choose()
    // changes the branch.
    h.scopeWith = [](const platform::Ref &ref) { return ref.watch(testScopeProvider); };
    // Starts the fixture again with the changeable scope in place. The window is tied to the
    // container once more below, as the one it was given at first belongs to the earlier start.
    h.start(QStringLiteral("en"),
            {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                std::make_shared<state::testing::LocalCatalogPort>()))});
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    auto *page = new PurchasingPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                      QStringLiteral("/inventory/purchasing")));
    h.window.setCentralWidget(page);
    settle();
    ASSERT_EQ(page->view(), QStringLiteral("orders"));
    // Branch b1 has no orders, so there is nothing to export. This is the state the change to b2
    // must lift without another tab being opened.
    EXPECT_FALSE(page->exporter()->available());
    h.container->notifier(testScopeProvider).choose(QStringLiteral("b2"));
    settle();
    ASSERT_EQ(page->ordersTab()->orders().size(), 1);
    EXPECT_TRUE(page->exporter()->available());
    EXPECT_TRUE(page->exporter()->button()->button()->isActive());
    // And back: a branch with nothing to export offers none.
    h.container->notifier(testScopeProvider).choose(QStringLiteral("b1"));
    settle();
    EXPECT_FALSE(page->exporter()->available());
}

TEST(PurchasingPage, TheReorderTabIsABranchsAndItsGroupPrefillsAnOrder)
{
    {
        // In a block of its own, so this window and its container are gone before the harness
        // without a branch is made.
        PageHarness h;
        h.page->setView(QStringLiteral("reorder"));
        settle();
        EXPECT_EQ(h.page->view(), QStringLiteral("reorder"));
        auto *strip = h.page->findChild<kit::DashTabStrip *>(QStringLiteral("purchasing-tabs"));
        ASSERT_TRUE(strip && strip->buttons().size() == 3u);
        EXPECT_TRUE(strip->buttons()[2]->isActive());
        ASSERT_TRUE(h.control(QStringLiteral("reorder-group-s1")));
        // The one suggested group becomes an order: its supplier is chosen and its 12.5 l of milk
        // is the one line. It is a dialog for the user to confirm, found under the same name as
        // when opened by hand.
        h.page->reorderTab()->createDraft(0);
        settle();
        auto *dialog = h.find<PurchaseOrderDialog>("po-dialog");
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->lines()->rowCount(), 1);
        EXPECT_EQ(lineValue(dialog, 0, poLineKeys::quantity), QStringLiteral("12.5"));
        EXPECT_EQ(dialog->supplierSelect()->value(), QVariant(QStringLiteral("s1")));
    }
    // Remembered, the reorder tab shows the orders while no branch is chosen; its tab stands
    // disabled, and pressing it changes nothing.
    PageHarness h(QStringLiteral("en"), false);
    h.page->setView(QStringLiteral("reorder"));
    settle();
    // With no branch there are no suggestions to read, so the page falls back to the orders. A new
    // order needs a branch too, which is why its button is disabled just below.
    EXPECT_EQ(h.page->view(), QStringLiteral("orders"));
    EXPECT_FALSE(h.page->newOrderButton()->isEnabled());
    auto *strip = h.page->findChild<kit::DashTabStrip *>(QStringLiteral("purchasing-tabs"));
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->buttons().size(), 3u);
    EXPECT_TRUE(strip->buttons()[1]->isActive());
    kit::DashPressable *reorder = strip->buttons()[2];
    EXPECT_EQ(reorder->objectName(), QStringLiteral("purchasing-tabs-reorder"));
    EXPECT_FALSE(reorder->isActive());
    // A real click and not a call to setView, so it also covers what the strip does with a press
    // on a disabled tab.
    QTest::mouseClick(reorder, Qt::LeftButton);
    settle();
    EXPECT_EQ(h.page->view(), QStringLiteral("orders"));
}

// The reorder lines read "0 L" and "12.5 L" in one monospace label: each figure keeps the
// figures' face and its unit beside it is a word in the language's text, whole at either width.
TEST(PurchasingPage, AReorderLinesUnitIsAWordBesideEachFigure)
{
    // Each language is paired with one width: English on a wide window, Arabic on a narrow one.
    // Between them both directions and both layouts are covered.
    const struct
    {
        const char *language;
        int width;
        QString unit;
    } cases[] = {
        {"en", 1280, QStringLiteral("L")},
        {"ar", 700, QStringLiteral("لتر")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.language);
        PageHarness h(QString::fromLatin1(row.language));
        h.window.resize(row.width, 800);
        h.window.show();
        h.page->setView(QStringLiteral("reorder"));
        settle();
        for (const auto &[name, number] : {std::pair{"reorder-on-hand-milk", "0"},
                                           std::pair{"reorder-suggested-milk", "12.5"}}) {
            // An on-hand quantity of 0 must still be written out as "0" with its unit. The
            // suggested quantity keeps its decimal, 12.5.
            SCOPED_TRACE(name);
            auto *figure = h.page->findChild<kit::OnHandFigure *>(QString::fromLatin1(name));
            ASSERT_TRUE(figure);
            EXPECT_EQ(kit::dashFigureInner(figure->figure()), QString::fromLatin1(number));
            EXPECT_EQ(figure->unit(), row.unit);
            EXPECT_TRUE(figure->isVisible());
            EXPECT_FALSE(figure->text()->isCut());
            EXPECT_FALSE(figure->unitText()->isCut());
        }
    }
}

// 100,000 suppliers' groups made widgets for each: the tab shows the first and tells the rest. A
// group of 100,000 lines is a table that pages them fifty at a time.
TEST(PurchasingPage, AReorderAnswerOfAHundredThousandShowsTheFirstAndTellsTheRest)
{
    {
        PageHarness h;
        h.answer(QStringLiteral("GET /purchasing/branches/b1/reorder-suggestions"),
                 pages::testing::manyRows(
                     R"({"supplier_id":"s{i}","supplier_name":"Dairy {i}","lines":[)"
                     R"({"org_ingredient_id":"milk","ingredient_name":"Milk",)"
                     R"("on_hand":0,"suggested_qty":1,"unit":"l"}]})"));
        // The page was built with the harness's small answer, so the provider is invalidated to
        // make the tab read the long one.
        h.container->invalidate(reorderSuggestionsProvider(QStringLiteral("b1")));
        h.page->setView(QStringLiteral("reorder"));
        settle();
        pages::testing::expectFirstRowsAndTheRestTold(*h.page->reorderTab(),
                                                      QStringLiteral("reorder-group-s"));
    }
    const std::string line = R"({"org_ingredient_id":"i{i}","ingredient_name":"Milk {i}",)"
                             R"("on_hand":0,"suggested_qty":1,"unit":"l"})";
    // The second harness covers the other way to be large: one supplier with a very long list of
    // lines. The group is still a single widget, and it is the table inside it that has to page.
    PageHarness h;
    h.answer(QStringLiteral("GET /purchasing/branches/b1/reorder-suggestions"),
             R"([{"supplier_id":"s1","supplier_name":"Dairy","lines":)"
                 + pages::testing::manyRows(line) + "}]");
    h.container->invalidate(reorderSuggestionsProvider(QStringLiteral("b1")));
    h.page->setView(QStringLiteral("reorder"));
    settle();
    auto *table = qobject_cast<kit::DashDataTable *>(h.control(QStringLiteral("reorder-lines-0")));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->pageCount(), pages::testing::kManyRows / 50);
    EXPECT_EQ(table->shown().size(), std::size_t(50));
    // A bound of 2000 widgets for the 50 rows on the page, 40 for each. It does not grow with the
    // number of lines, so a table that made widgets for the rest would exceed it.
    EXPECT_LT(table->findChildren<QWidget *>().size(), 40 * 50);
}

// The suggestions read again in vain kept their groups unmarked: a line over them says they are
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(PurchasingPage, SuggestionsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        PageHarness h(QString::fromLatin1(language));
        const QString route = QStringLiteral("/purchasing/branches/b1/reorder-suggestions");
        // Lets the route be switched from its normal answer to a failing status through the shared
        // value. It is made before the tab opens, so the first read still succeeds and leaves
        // something to be kept.
        const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + route);
        h.page->setView(QStringLiteral("reorder"));
        settle();
        ASSERT_TRUE(h.control(QStringLiteral("reorder-group-s1")));
        // Describes the tab to the shared check: where to look, how to make the read fail, how to
        // ask again, what must still be shown and how to count the requests. The check itself then
        // runs the same way as for other kept lists.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page->reorderTab(); };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain
            = [&h] { h.container->invalidate(reorderSuggestionsProvider(QStringLiteral("b1"))); };
        // After the failed read the group must still stand and no error state may take its place:
        // what was read before is worth more to the user than an empty page.
        read.expectShown = [&h] {
            EXPECT_TRUE(h.control(QStringLiteral("reorder-group-s1")));
            EXPECT_FALSE(h.page->reorderTab()->findChild<kit::DashErrorState *>());
        };
        read.sent = [&h, route] { return h.sent(QStringLiteral("GET"), route).size(); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// A first load that fails offers a retry that looks busy while the suggestions are read again.
TEST(PurchasingPage, AReorderThatFailsToLoadRetriesLookingBusy)
{
    Harness h;
    int asked = 0;
    // Replaced before the tab is made, so its first read fails and there is no earlier answer to
    // fall back on. The counter shows whether the retry really asked again.
    h.routes[QStringLiteral("GET /purchasing/branches/b1/reorder-suggestions")]
        = [&asked](const api::ApiRequest &) -> api::ApiResponse {
        ++asked;
        throw api::ApiException(400, std::nullopt, QStringLiteral("refused"));
    };
    // The tab on its own, without the page around it. The window takes it over as its central
    // widget and deletes it.
    auto *tab = new ReorderTab(*h.container);
    h.window.setCentralWidget(tab);
    h.window.show();
    settle();
    auto *error = tab->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->retryButton());
    EXPECT_FALSE(error->retryButton()->loading());
    // Taken after the first load has settled and compared with "greater than", so the test does
    // not depend on how many requests one load makes.
    const int before = asked;
    error->retryButton()->activate();
    const auto retrying = [tab] {
        const auto *shown = tab->findChild<kit::DashErrorState *>();
        return shown && shown->retryButton()->loading();
    };
    // Caught while the read is under way, as settle would let the failure arrive and put the
    // button back to idle. The final checks then find the error state again, with a retry ready
    // for another press.
    EXPECT_TRUE(QTest::qWaitFor(retrying, 1000));
    settle();
    EXPECT_GT(asked, before);
    error = tab->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->retryButton());
    EXPECT_FALSE(error->retryButton()->loading());
}

} // namespace purchasing_tests
} // namespace velto::inventory
