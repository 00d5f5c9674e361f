// The transfers page against a recording service: a branch's transfers by status tab and
// direction, each asked of the service; the differences tab with its own table and no direction;
// the tab and direction remembered across openings, in both directions.
#include "inventory/transfer_drawer.h"
#include "inventory/transfers_page.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/on_hand_figure.h"
#include "kit/table.h"
#include "kit/table_sort.h"

#include "design/clipped_text.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace transfers_page_tests {

using pages::testing::settle;

// Builds one transfer as the service would list it, with the id doubling as the reference. The
// values are pasted in as they are, so a quote or backslash in an argument would break the JSON.
// The single line is 2000 ml sent with nothing received yet.
std::string transferJson(const std::string &id, const std::string &status,
                         const std::string &sourceKind = "branch")
{
    return R"({"id":")" + id + R"(","reference":")" + id + R"(","org_id":"o1","status":")" + status
           + R"(","source_branch_id":"b2","source_branch_name":"Maadi","source_kind":")"
           + sourceKind + R"(",)"
           + R"("destination_branch_id":"b1","destination_branch_name":"Zamalek",)"
           + R"("destination_kind":"branch","note":null,"lines":[{"id":"l1",)"
           + R"("org_ingredient_id":"milk","ingredient_name":"Oat milk","unit":"ml",)"
           + R"("qty_sent":2000,"qty_received":null,"unit_cost":null,"note":null}],)"
           + R"("created":{"at":"2026-05-06T09:30:00Z","by":"u1","by_name":"Karim Adel"}})";
}

// The window and the page inside it read from the fixture's container. As a member of the derived
// struct, the window is destroyed before the base, so the widgets go before what they depend on.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Not owned here: the window takes the page as its central widget. After a test deletes the
    // page this pointer dangles until open() sets it again.
    TransfersPage *page = nullptr;
    // Kept as "status/direction" in the order the reads arrive. A filter that was not sent leaves
    // its side empty, so an unfiltered read is "/".
    std::vector<QString> asked; // each list read's status and direction

    // Rights and routes are set before start(), and the page opens last, so its first read already
    // finds its answers. Leaving out the rights sets the capabilities to no list at all, which is
    // not the same as an empty list.
    explicit Harness(const QString &language = QStringLiteral("en"),
                     std::optional<QList<QString>> rights = std::nullopt)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        capabilities = std::move(rights);
        // The handler captures this harness and writes to its record, so the harness has to stay
        // where it was built while requests can still come in. A parameter sent more than once
        // shows up joined by commas.
        routes[QStringLiteral("GET /inventory/branches/b1/transfers")]
            = [this](const api::ApiRequest &request) {
                  const QString status = request.query.values(u"status").join(u',');
                  const QString direction = request.query.values(u"direction").join(u',');
                  asked.push_back(status + u'/' + direction);
                  // Two rows come back whatever was asked: TR-6 stays requested and from a
                  // warehouse, while TR-7 takes the status asked for, or draft when there was
                  // none. The rows therefore say nothing about filtering; the tests check that
                  // through the recorded queries.
                  return state::testing::jsonAnswer(
                      "[" + transferJson("TR-6", "requested", "warehouse") + ","
                      + transferJson("TR-7", status.isEmpty() ? "draft" : status.toStdString())
                      + "]");
              };
        // A transfer received in full: 2000 sent, 2000 received, difference 0. The transfer and
        // ingredient ids, t5 and milk, are what the tests use to find this row's widgets by name.
        answer(QStringLiteral("GET /inventory/orgs/o1/transfer-differences"),
               R"([{"transfer_id":"t5","reference":"TR-5","received_at":"2026-05-06T11:30:00Z",)"
               R"("source_branch_name":"Maadi","destination_branch_name":"Zamalek",)"
               R"("org_ingredient_id":"milk","ingredient_name":"Oat milk","difference":0,)"
               R"("qty_sent":2000,"qty_received":2000,"unit":"ml","value_difference":null,)"
               R"("unit_cost":null,"note":null}])");
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // The container goes on the window before open() builds the page, so it is there for the
        // widgets placed below.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        open();
        window.show();
        settle();
    }
    // Can be called again after the page is deleted. The new page gets a new navigator but the
    // same container, so whatever it recalls was kept outside the old page.
    void open()
    {
        page = new TransfersPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                 QStringLiteral("/inventory/transfers")));
        window.setCentralWidget(page);
        settle();
    }
    [[nodiscard]] kit::DashSegmentedControl *segments(const char *name) const
    {
        return page->filterBar()->control<kit::DashSegmentedControl>(QString::fromLatin1(name));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // with the choice not made.
    void choose(const char *name, int index) const
    {
        kit::DashSegmentedControl *control = segments(name);
        ASSERT_TRUE(control);
        // The cast also catches a negative index, which becomes a huge unsigned number and fails
        // the bound.
        ASSERT_LT(std::size_t(index), control->segments().size());
        control->segments()[std::size_t(index)]->activate();
        settle();
    }
};

TEST(TransfersPage, EachTabAndDirectionAsksTheServiceInBothDirections)
{
    // Each language gets its own harness, so the record of reads starts empty and no tab or
    // direction carries over from the first pass.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        ASSERT_TRUE(h.segments("tab"));
        // All, the five statuses and the differences.
        EXPECT_EQ(h.segments("tab")->segments().size(), 7u);
        EXPECT_EQ(h.segments("dir")->segments().size(), 3u);
        EXPECT_EQ(h.page->table()->processed().size(), 2u);
        EXPECT_TRUE(
            h.window.findChild<kit::DashStatusPill *>(QStringLiteral("transfer-status-TR-6")));
        EXPECT_TRUE(h.page->exportButton()->button()->isActive());
        h.choose("tab", 3); // dispatched
        h.choose("dir", 1); // incoming
        // The whole record is compared, so an extra or repeated read fails as surely as a missing
        // one. Opening asks "/", the tab adds "dispatched/", and the direction gives
        // "dispatched/incoming", which shows that the second choice keeps the first.
        EXPECT_EQ(h.asked, (std::vector<QString>{QStringLiteral("/"), QStringLiteral("dispatched/"),
                                                 QStringLiteral("dispatched/incoming")}));
    }
}

TEST(TransfersPage, TheDifferencesTabHasItsOwnTableAndNoDirection)
{
    Harness h;
    // Chosen first because the direction control is hidden once the differences tab is open.
    h.choose("dir", 2); // outgoing
    h.choose("tab", 6); // differences
    EXPECT_EQ(h.page->tab(), QStringLiteral("differences"));
    // Both tables stay reachable from the page; the tab decides which of them is visible.
    EXPECT_FALSE(h.page->table()->isVisible());
    EXPECT_TRUE(h.page->differencesTable()->isVisible());
    EXPECT_EQ(h.page->differencesTable()->processed().size(), 1u);
    EXPECT_FALSE(h.segments("dir")->isVisible());
    EXPECT_FALSE(h.page->exportButton()->button()->isActive());
    // Back on a list, the direction chosen before is in force again.
    h.choose("tab", 0);
    // Nothing was chosen again here, so the value has to have survived the visit to the tab that
    // hides its control.
    EXPECT_EQ(h.page->direction(), QStringLiteral("outgoing"));
    EXPECT_TRUE(h.segments("dir")->isVisible());
}

// A difference read "-150 ml" in one monospace text: the figure keeps the figures' face with its
// sign, its unit beside it is a word in the language's text, neither cut at either width, and the
// cell's text keeps both for sorting and export.
TEST(TransfersPage, ADifferencesUnitIsAWordBesideItsFigure)
{
    // The Arabic case also takes the narrower window, so the translated unit is checked where
    // there is less room for it.
    const struct
    {
        const char *language;
        int width;
        QString unit;
    } cases[] = {
        {"en", 1280, QStringLiteral("ml")},
        {"ar", 700, QStringLiteral("مل")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        Harness h(QString::fromLatin1(c.language));
        // Replaces the harness's zero difference before the tab is chosen. The numbers agree with
        // each other: 1850 received less 2000 sent is -150, and at a unit cost of 20 that is
        // -3000.
        h.answer(QStringLiteral("GET /inventory/orgs/o1/transfer-differences"),
                 R"([{"transfer_id":"t5","reference":"TR-5","received_at":"2026-05-06T11:30:00Z",)"
                 R"("source_branch_name":"Maadi","destination_branch_name":"Zamalek",)"
                 R"("org_ingredient_id":"milk","ingredient_name":"Oat milk","difference":-150,)"
                 R"("qty_sent":2000,"qty_received":1850,"unit":"ml","value_difference":-3000,)"
                 R"("unit_cost":20,"note":null}])");
        h.window.resize(c.width, 800);
        h.choose("tab", 6);
        settle();
        auto *figure = h.window.findChild<kit::OnHandFigure *>(
            QStringLiteral("transfer-difference-t5-milk"));
        ASSERT_TRUE(figure);
        // Compares the number behind the figure, sign included, so the check does not depend on
        // how the figure is written in either language.
        EXPECT_EQ(kit::dashFigureValue(figure->figure()), -150);
        EXPECT_EQ(figure->unit(), c.unit);
        EXPECT_TRUE(figure->isVisible());
        EXPECT_FALSE(figure->text()->isCut());
        EXPECT_FALSE(figure->unitText()->isCut());
        QString text;
        // If the difference column is not among the visible ones the text stays empty and both
        // checks below fail, so a hidden column cannot pass unnoticed. Row 0 is the one row
        // answered.
        for (const kit::DashColumn *column : h.page->differencesTable()->visibleColumns())
            if (column->key == u"difference")
                text = column->value(0);
        EXPECT_TRUE(text.contains(QStringLiteral("150"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.unit)) << text.toStdString();
    }
}

// The list's route cell read "Maadi (Warehouse) → Zamalek" as text while the drawer drew it:
// both tables draw it as the drawer does, the mark only on a warehouse's side.
TEST(TransfersPage, TheRouteIsDrawnAsInTheDrawer)
{
    Harness h;
    // TR-6 comes from a warehouse.
    const auto *route = dynamic_cast<TransferRoute *>(
        h.window.findChild<QWidget *>(QStringLiteral("transfer-route-TR-6")));
    // The cast gives null both when no widget has that name and when the widget is of another
    // type, so this one check covers both.
    ASSERT_TRUE(route);
    EXPECT_TRUE(route->findChild<QWidget *>(QStringLiteral("route-source-warehouse")));
    EXPECT_FALSE(route->findChild<QWidget *>(QStringLiteral("route-destination-warehouse")));
    const auto *source
        = route->findChild<design::VeltoClippedText *>(QStringLiteral("route-source"));
    ASSERT_TRUE(source);
    // The name stands alone: the warehouse is told by the mark, not by words added to the text.
    EXPECT_EQ(source->text(), QStringLiteral("Maadi"));
    h.choose("tab", 6);
    const auto *difference = dynamic_cast<TransferRoute *>(
        h.window.findChild<QWidget *>(QStringLiteral("transfer-route-t5-milk")));
    ASSERT_TRUE(difference);
    // The differences answer carries no source kind, so there is nothing to draw a warehouse mark
    // from.
    EXPECT_FALSE(difference->findChild<QWidget *>(QStringLiteral("route-source-warehouse")));
}

TEST(TransfersPage, TheTabAndDirectionAreRememberedAcrossOpenings)
{
    Harness h;
    h.choose("tab", 1); // requested
    h.choose("dir", 2); // outgoing
    // Deleting the page takes it out of the window at once, while the window and container live
    // on. What is checked below can therefore not come from the old page's members.
    delete h.page;
    h.open();
    EXPECT_EQ(h.page->tab(), QStringLiteral("requested"));
    EXPECT_EQ(h.page->direction(), QStringLiteral("outgoing"));
    // The last read shows that the remembered pair reached the service, and was not merely shown
    // on the controls.
    EXPECT_EQ(h.asked.back(), QStringLiteral("requested/outgoing"));
}

// New transfer is offered only to who may make one, as the page's primary action; resting on it
// reads the branch's stock and rights the dialog opens with.
TEST(TransfersPage, NewTransferIsOfferedToWhoMayMakeOne)
{
    // Both passes give an explicit list of rights and differ only in the right to create, so the
    // button's visibility can be put down to that one right.
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may ? "may create" : "may only read");
        QList<QString> rights{QStringLiteral("inventory.transfers.read")};
        if (may)
            rights.append(QStringLiteral("inventory.transfers.create"));
        Harness h(QStringLiteral("en"), rights);
        kit::DashButton *create = h.page->newTransferButton();
        ASSERT_TRUE(create);
        // Asks whether the button would show whenever the page does, so the result turns on the
        // button's own state rather than on the window's.
        EXPECT_EQ(create->isVisibleTo(h.page), may);
        if (!may)
            continue;
        EXPECT_EQ(create->variant(), kit::DashButtonVariant::Primary);
        EXPECT_EQ(create->iconName(), QStringLiteral("plus-circle"));
        // Signals intent without a press, so no dialog is asked for. The count below covers the
        // harness's whole life, so a stock read made on opening the page would be counted too.
        create->fireIntent();
        settle();
        EXPECT_EQ(
            h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock")).size(),
            1u);
    }
}

} // namespace transfers_page_tests
} // namespace velto::inventory
