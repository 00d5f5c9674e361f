// The transfer drawer against a recording service: a transfer's lines with what arrived and the
// difference, its history, and sending a draft from the source, which asks first and sends once.
#include "inventory/transfer_drawer.h"

#include "inventory/data/transfers_data.h"
#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "state/ports/catalog.h"
#include "state/session/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace transfer_drawer_tests {

using pages::testing::settle;

std::string drawerTransfer(const std::string &status, const std::string &received,
                           const std::string &stamps)
{
    return R"({"id":"t7","reference":"TR-7","org_id":"o1","status":")" + status
           + R"(","source_branch_id":"b1","source_branch_name":"Maadi","source_kind":"branch",)"
           + R"("destination_branch_id":"b2","destination_branch_name":"Zamalek",)"
           + R"("destination_kind":"warehouse","note":"Handle cold","lines":[)"
           + R"({"id":"l1","org_ingredient_id":"milk","ingredient_name":"Oat milk","unit":"ml",)"
           + R"("qty_sent":10,"qty_received":)" + received + R"(,"unit_cost":2000,"note":null},)"
           + R"({"id":"l2","org_ingredient_id":"ice","ingredient_name":"Ice","unit":"kg",)"
           + R"("qty_sent":4,"qty_received":4,"unit_cost":null,"note":null}],)"
           + R"("created":{"at":"2026-05-06T09:30:00Z","by":"u1","by_name":"Karim Adel"})" + stamps
           + "}";
}

const std::string kDrawerBranches
    = R"([{"id":"b1","name":"Maadi","address":"","org_id":"o1","is_active":true,"kind":"branch",)"
      R"("old_bill_hours":12,"timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)"
      R"("updated_at":"2026-01-01T10:00:00Z"},)"
      R"({"id":"b2","name":"Zamalek","address":"","org_id":"o1","is_active":true,"kind":"branch",)"
      R"("old_bill_hours":12,"timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)"
      R"("updated_at":"2026-01-01T10:00:00Z"}])";

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    QPointer<kit::DashOverlayRoute> route;
    int dispatches = 0;
    std::vector<std::string> receipts;
    std::vector<std::string> declines;

    Harness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /branches"), kDrawerBranches);
        answer(
            QStringLiteral("GET /authz/me"),
            R"({"ask_manager":[],"branch_id":"b1","capabilities":["inventory.transfers.create",)"
            R"("inventory.transfers.read","inventory.transfers.edit"],"epoch":1,"everywhere":null,"limits":{},)"
            R"("owner":false,"platform":false,"role_kinds":[],"spec_version":1,"user_id":"u1"})");
        answer(QStringLiteral("GET /inventory/branches/b1/transfers"), "[]");
        routes[QStringLiteral("POST /inventory/transfers/t7/dispatch")]
            = [this](const api::ApiRequest &) {
                  ++dispatches;
                  return state::testing::jsonAnswer(drawerTransfer(
                      "dispatched", "null",
                      R"(,"dispatched":{"at":"2026-05-06T10:00:00Z","by":"u1","by_name":"Dina"})"));
              };
        // A signed-in manager: the rights at each end are asked of the service.
        state::SessionInfo session;
        session.user.id = QStringLiteral("u1");
        session.user.name = QStringLiteral("Karim Adel");
        session.user.role = QStringLiteral("branch_manager");
        routes[QStringLiteral("POST /inventory/transfers/t7/decline")]
            = [this](const api::ApiRequest &request) {
                  declines.push_back(pages::testing::bodyOf(request));
                  return state::testing::jsonAnswer(drawerTransfer("cancelled", "null", ""));
              };
        routes[QStringLiteral("POST /inventory/transfers/t7/receive")]
            = [this](const api::ApiRequest &request) {
                  receipts.push_back(pages::testing::bodyOf(request));
                  return state::testing::jsonAnswer(drawerTransfer(
                      "received", "12",
                      R"(,"received":{"at":"2026-05-07T10:00:00Z","by":"u1","by_name":"Dina"})"));
              };
        start(QStringLiteral("en"),
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                   std::make_shared<state::testing::LocalCatalogPort>())),
               state::currentSessionProvider.overrideWithValue(state::SessionValue(session))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }
    TransferDrawer *open(const std::string &json)
    {
        route = showTransferDrawer(
            window.centralWidget(), *container,
            TransfersKey{QStringLiteral("b1"), std::nullopt, std::nullopt},
            api::StockTransfer::fromJson(boost::json::parse(json).as_object()));
        settle();
        return static_cast<TransferDrawer *>(
            window.findChild<QWidget *>(QStringLiteral("transfer-drawer-host")));
    }
    [[nodiscard]] QWidget *named(const QString &name) const
    {
        return window.findChild<QWidget *>(name);
    }
};

TEST(TransferDrawer, AReceivedTransferShowsWhatArrivedTheDifferenceAndTheTransitLoss)
{
    Harness h;
    ASSERT_TRUE(h.open(drawerTransfer(
        "received", "9.5",
        R"(,"received":{"at":"2026-05-07T10:00:00Z","by":"u2","by_name":"Salma Yehia"})")));
    // Short by half a litre at 20 pounds each: a loss; the exact line shows no difference.
    EXPECT_TRUE(h.named(QStringLiteral("transfer-line-diff-l1")));
    EXPECT_FALSE(h.named(QStringLiteral("transfer-line-diff-l2")));
    // What was sent and what arrived: each figure with its unit a word beside it, neither cut.
    for (const auto &[name, number] :
         {std::pair{"transfer-line-sent-l1", "10"}, std::pair{"transfer-line-got-l1", "9.5"}}) {
        SCOPED_TRACE(name);
        auto *figure = h.window.findChild<kit::OnHandFigure *>(QString::fromLatin1(name));
        ASSERT_TRUE(figure);
        EXPECT_EQ(kit::dashFigureInner(figure->figure()), QString::fromLatin1(number));
        EXPECT_EQ(figure->unit(), QStringLiteral("ml"));
        EXPECT_TRUE(figure->isVisible());
        EXPECT_FALSE(figure->text()->isCut());
        EXPECT_FALSE(figure->unitText()->isCut());
    }
    EXPECT_TRUE(h.named(QStringLiteral("transfer-transit-value")));
    EXPECT_TRUE(h.named(QStringLiteral("transfer-note")));
    EXPECT_TRUE(h.named(QStringLiteral("transfer-stamp-created")));
    EXPECT_TRUE(h.named(QStringLiteral("transfer-stamp-received")));
    EXPECT_FALSE(h.named(QStringLiteral("transfer-stamp-sent")));
    // A closed transfer offers no step.
    EXPECT_FALSE(h.named(QStringLiteral("transfer-step-dispatch")));
}

// The way reads source, forward arrow, destination, the warehouse side marked; leaning on edit
// warms the source's stock the edit dialog lists from.
// The transfers read again in vain left the drawer's transfer unmarked: a line over it says it is
// kept from an earlier answer, with the time and Retry, after a 500 or a 403.
TEST(TransferDrawer, ATransferKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const int status : {500, 403}) {
        SCOPED_TRACE(status);
        Harness h;
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /inventory/branches/b1/transfers"));
        TransferDrawer *drawer = h.open(drawerTransfer("draft", "null", ""));
        ASSERT_NE(drawer, nullptr);
        ASSERT_TRUE(h.named(QStringLiteral("transfer-drawer-status")));
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.named(QStringLiteral("transfer-drawer-host")); };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            h.container->invalidate(
                transfersProvider(TransfersKey{QStringLiteral("b1"), std::nullopt, std::nullopt}));
        };
        read.expectShown = [&h] { EXPECT_TRUE(h.named(QStringLiteral("transfer-drawer-status"))); };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/transfers"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(TransferDrawer, TheRouteMarksAWarehouseAndLeaningOnEditWarmsTheSourcesStock)
{
    Harness h;
    h.answer(QStringLiteral("GET /inventory/branches/b1/stock"), "[]");
    TransferDrawer *drawer = h.open(drawerTransfer("draft", "null", ""));
    ASSERT_TRUE(drawer);
    QWidget *route = h.named(QStringLiteral("transfer-drawer-route"));
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->findChild<QWidget *>(QStringLiteral("route-source-warehouse")));
    EXPECT_TRUE(route->findChild<QWidget *>(QStringLiteral("route-destination-warehouse")));
    auto *source = route->findChild<design::VeltoClippedText *>(QStringLiteral("route-source"));
    auto *destination
        = route->findChild<design::VeltoClippedText *>(QStringLiteral("route-destination"));
    ASSERT_TRUE(source && destination);
    EXPECT_EQ(source->text(), QStringLiteral("Maadi"));
    EXPECT_EQ(destination->text(), QStringLiteral("Zamalek"));
    EXPECT_LT(source->x(), destination->x());

    auto *edit = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-step-edit"));
    ASSERT_TRUE(edit);
    const auto stockReads = [&h] {
        return h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock")).size();
    };
    EXPECT_EQ(stockReads(), 0u);
    // Reached by the keyboard: the kit's intent.
    h.window.activateWindow();
    edit->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    settle();
    EXPECT_EQ(stockReads(), 1u);
}

TEST(TransferDrawer, ADraftIsSentFromItsSourceOnlyOnceConfirmed)
{
    Harness h;
    TransferDrawer *drawer = h.open(drawerTransfer("draft", "null", ""));
    ASSERT_TRUE(drawer);
    auto *send = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-step-dispatch"));
    ASSERT_TRUE(send);
    // The confirmation dismissed: nothing is sent.
    send->activate();
    settle();
    auto routes = h.window.findChildren<kit::DashOverlayRoute *>();
    ASSERT_FALSE(routes.isEmpty());
    routes.back()->pop(QVariant(false));
    settle();
    EXPECT_EQ(h.dispatches, 0);
    send = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-step-dispatch"));
    ASSERT_TRUE(send);
    send->activate();
    settle();
    routes = h.window.findChildren<kit::DashOverlayRoute *>();
    ASSERT_FALSE(routes.isEmpty());
    routes.back()->pop(QVariant(true));
    settle();
    EXPECT_EQ(h.dispatches, 1);
    EXPECT_EQ(drawer->transfer().status.value(), QStringLiteral("dispatched"));
    EXPECT_TRUE(h.named(QStringLiteral("transfer-stamp-sent")));
    EXPECT_FALSE(h.named(QStringLiteral("transfer-step-dispatch")));
}

TEST(TransferDrawer, ADispatchedTransferIsReceivedAndMoreThanSentNeedsANote)
{
    Harness h;
    // Seen at its destination, the viewer's branch.
    std::string json = drawerTransfer(
        "dispatched", "null",
        R"(,"dispatched":{"at":"2026-05-06T10:00:00Z","by":"u1","by_name":"Dina"})");
    json.replace(json.find(R"("source_branch_id":"b1")"), 23, R"("source_branch_id":"b9")");
    json.replace(json.find(R"("destination_branch_id":"b2")"), 28,
                 R"("destination_branch_id":"b1")");
    TransferDrawer *drawer = h.open(json);
    ASSERT_TRUE(drawer);
    auto *receive = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-step-receive"));
    ASSERT_TRUE(receive);
    receive->activate();
    settle();
    auto *submit = h.window.findChild<kit::DashButton *>(QStringLiteral("receive-submit"));
    ASSERT_TRUE(submit);
    // Everything arrives as sent until told otherwise.
    EXPECT_TRUE(submit->isActive());
    auto *lines = h.window.findChild<pages::FormLines *>();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->rowCount(), 2);
    // What was sent under its heading, as what arrived is: the figure with its unit a word
    // beside it, not "Sent: 4 kg" in one monospace label.
    QWidget *sentCell = lines->cell(1, QStringLiteral("sent"));
    ASSERT_TRUE(sentCell);
    auto *sent = sentCell->findChild<kit::OnHandFigure *>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(kit::dashFigureInner(sent->figure()), QStringLiteral("4"));
    EXPECT_EQ(sent->unit(), QStringLiteral("kg"));
    EXPECT_TRUE(sent->isVisible());
    EXPECT_FALSE(sent->text()->isCut());
    EXPECT_FALSE(sent->unitText()->isCut());
    QStringList headings;
    for (const QLabel *label : sentCell->findChildren<QLabel *>())
        headings << label->text();
    EXPECT_EQ(headings, QStringList{QStringLiteral("Sent")});
    auto *qty
        = dynamic_cast<kit::DashTextField *>(lines->field(0, receiveTransferLineKeys::received));
    ASSERT_TRUE(qty);
    // The note stands only for a line short of or over what was sent.
    const auto noteShown = [lines] {
        QWidget *cell = lines->cell(0, receiveTransferLineKeys::note.name());
        return cell && cell->isVisible();
    };
    EXPECT_FALSE(noteShown());
    // A figure the quantity grammar refuses says so under the line's own field.
    qty->input()->lineEdit()->selectAll();
    QTest::keyClicks(qty->input()->lineEdit(), QStringLiteral("-3"));
    settle();
    submit->activate();
    settle();
    EXPECT_TRUE(h.receipts.empty());
    EXPECT_TRUE(qty->message().has_value());
    // Less than was sent says by how much; a note may go with it.
    qty->input()->lineEdit()->selectAll();
    QTest::keyClicks(qty->input()->lineEdit(), QStringLiteral("7.5"));
    settle();
    EXPECT_FALSE(qty->message().has_value());
    EXPECT_TRUE(noteShown());
    ASSERT_TRUE(lines->markLabel(0));
    EXPECT_TRUE(lines->markLabel(0)->text().contains(QStringLiteral("2.5")));
    // In the shortage tone, half-way to the text colour, not the fields' error tone.
    const design::VeltoColors &colours = design::VeltoColors::of(lines);
    EXPECT_EQ(lines->markLabel(0)->palette().color(QPalette::WindowText),
              design::lerpColor(colours.danger, colours.text, 0.5));
    EXPECT_NE(colours.shortageText(), colours.errorText());
    qty->input()->lineEdit()->selectAll();
    QTest::keyClicks(qty->input()->lineEdit(), QStringLiteral("12"));
    settle();
    auto *note = dynamic_cast<kit::DashTextField *>(lines->field(0, receiveTransferLineKeys::note));
    ASSERT_TRUE(note && noteShown());
    // The note it needs says so under it; the press sends nothing until it is there.
    submit->activate();
    settle();
    EXPECT_TRUE(h.receipts.empty());
    EXPECT_EQ(note->message(), QStringLiteral("Why did more arrive?"));
    QTest::keyClicks(note->input()->lineEdit(), QStringLiteral(" extra crate "));
    settle();
    EXPECT_FALSE(note->message().has_value());
    submit->activate();
    settle();
    // Every line once, as shown: the first as typed with its trimmed note, the second as sent
    // with its note an explicit null, and no note of the whole transfer.
    ASSERT_EQ(h.receipts.size(), 1u);
    EXPECT_EQ(
        boost::json::parse(h.receipts[0]),
        boost::json::parse(R"({"lines":[{"line_id":"l1","note":"extra crate","qty_received":12.0},)"
                           R"({"line_id":"l2","note":null,"qty_received":4.0}]})"));
    // The drawer shows the transfer as the service answered it.
    EXPECT_EQ(drawer->transfer().status.value(), QStringLiteral("received"));
}

TEST(TransferDrawer, ARequestIsDeclinedOnlyWithAReason)
{
    Harness h;
    // Asked of the viewer's branch, its source.
    TransferDrawer *drawer = h.open(drawerTransfer("requested", "null", ""));
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(h.named(QStringLiteral("transfer-step-dispatch")));
    auto *decline = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-step-decline"));
    ASSERT_TRUE(decline);
    decline->activate();
    settle();
    auto *submit = h.window.findChild<kit::DashButton *>(QStringLiteral("transfer-close-submit"));
    auto *reason
        = h.window.findChild<kit::DashTextField *>(QStringLiteral("transfer-close-reason"));
    ASSERT_TRUE(submit && reason);
    // Without a reason, or with blanks only, the press says why under the reason and sends
    // nothing.
    submit->activate();
    settle();
    EXPECT_TRUE(h.declines.empty());
    EXPECT_TRUE(reason->message().has_value());
    reason->input()->setFocus();
    QTest::keyClicks(reason->input()->editor(), QStringLiteral("   "));
    settle();
    submit->activate();
    settle();
    EXPECT_TRUE(h.declines.empty());
    QTest::keyClicks(reason->input()->editor(), QStringLiteral("no stock "));
    settle();
    submit->activate();
    settle();
    ASSERT_EQ(h.declines.size(), 1u);
    EXPECT_EQ(boost::json::parse(h.declines[0]).as_object().at("note"),
              boost::json::value("no stock"));
    EXPECT_EQ(drawer->transfer().status.value(), QStringLiteral("cancelled"));
}

} // namespace transfer_drawer_tests
} // namespace velto::inventory
