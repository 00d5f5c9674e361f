// The discounts page against a recording service: counters, search and pages, the dialog opened
// by the address's "edit" parameter, what a save sends, the status switch and the strings.
#include "offers/data/discount_model.h"
#include "offers/data/discount_queries.h"
#include "offers/discount_dialog.h"
#include "offers/discounts_page.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "state/data/header_transport.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <string>

namespace velto::offers {
namespace discounts_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

std::string discountJson(const std::string &id, const std::string &name, const std::string &dtype,
                         double rate, bool active = true, const std::string &arabic = {})
{
    const std::string translations = arabic.empty() ? "{}" : R"({"ar":")" + arabic + R"("})";
    return R"({"id":")" + id + R"(","org_id":"o1","name":")" + name + R"(","name_translations":)"
           + translations + R"(,"dtype":")" + dtype + R"(","value":)"
           + std::to_string(static_cast<long long>(rate < 1 ? rate * 100 : rate))
           + R"(,"value_rate":)" + std::to_string(rate) + R"(,"is_active":)"
           + (active ? "true" : "false")
           + R"(,"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    DiscountsPage *page = nullptr;
    std::string list;

    explicit Harness(const QString &location = QStringLiteral("/discounts"),
                     QList<QString> caps
                     = {QStringLiteral("discounts.read"), QStringLiteral("discounts.create"),
                        QStringLiteral("discounts.edit"), QStringLiteral("discounts.delete")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("offers")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = std::move(caps);
        list = "[" + discountJson("d1", "Late Order", "fixed", 1250, true, "اعتذار") + ","
               + discountJson("d2", "Student", "percentage", 0.15, false) + "]";
        routes[QStringLiteral("GET /discounts")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(list); };
        answer(QStringLiteral("PATCH /discounts/d1"),
               discountJson("d1", "Late Order", "fixed", 1250));
        answer(QStringLiteral("PATCH /discounts/d2"),
               discountJson("d2", "Student", "percentage", 0.15));
        answer(QStringLiteral("POST /discounts"), discountJson("d9", "New", "percentage", 0));
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    void open()
    {
        page = new DiscountsPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
};

TEST(DiscountsPageTest, CountsSearchesAndPagesTheList)
{
    Harness h;
    std::string many = "[";
    for (int i = 0; i < 12; ++i)
        many += (i ? "," : "")
                + discountJson("d" + std::to_string(i), "Promo " + std::to_string(i),
                               i < 11 ? "percentage" : "fixed", i < 11 ? 0.1 : 500, i % 2 == 0);
    h.list = many + "]";
    h.open();
    const auto &cards = h.page->counters()->cards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0]->spec().value, 12);
    EXPECT_EQ(cards[1]->spec().value, 6);
    EXPECT_EQ(cards[2]->spec().value, 11);
    EXPECT_EQ(cards[3]->spec().value, 1);
    EXPECT_EQ(h.page->pageCount(), 2);
    EXPECT_EQ(h.page->shownRows(), 10);

    h.page->setSearch(QStringLiteral("percentage")); // the kind is searched too: eleven match
    settle();
    EXPECT_EQ(h.page->pageCount(), 2);
    h.page->setSearch(QStringLiteral("nothing like it"));
    settle();
    EXPECT_EQ(h.page->pageCount(), 1);
    EXPECT_EQ(h.page->shownRows(), 0);
    // The counters count the whole list, not the search.
    EXPECT_EQ(h.page->counters()->cards()[0]->spec().value, 12);
}

// A branch manager (no create or delete) and a reader were offered New discount, edit and
// delete, each then refused by the service; the address opened the dialog too.
TEST(DiscountsPageTest, OnlyWhatTheRightsAllowIsOffered)
{
    struct Row
    {
        const char *name;
        QList<QString> caps;
        bool create, edit, remove;
    };
    const Row rows[] = {
        {"a branch manager",
         {QStringLiteral("discounts.read"), QStringLiteral("discounts.edit")},
         false,
         true,
         false},
        {"a reader", {QStringLiteral("discounts.read")}, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const char *address : {"/discounts?edit=new", "/discounts?edit=d1"}) {
            Harness h(QLatin1String(address), row.caps);
            h.open();
            const bool editing = QLatin1String(address).endsWith(QLatin1String("d1"));
            EXPECT_EQ(h.page->dialog() != nullptr, editing ? row.edit : row.create) << address;
            EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("discounts-new"))->isVisible(),
                      row.create);
            EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("discount-edit-d1")) != nullptr,
                      row.edit);
            EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("discount-delete-d1")) != nullptr,
                      row.remove);
        }
    }
}

TEST(DiscountsPageTest, TheEditParameterOpensAndClosesTheDialog)
{
    Harness h(QStringLiteral("/discounts?edit=d1"));
    h.open();
    ASSERT_TRUE(h.page->dialog());
    // A fixed discount of 1250 piastres edits as pounds.
    EXPECT_EQ(h.page->dialog()->valueField()->value(), QStringLiteral("12.5"));
    EXPECT_EQ(h.page->dialog()->arabicField()->value(), QStringLiteral("اعتذار"));

    h.page->dialog()->closeDialog();
    settle();
    EXPECT_FALSE(h.page->dialog());
    EXPECT_FALSE(h.navigator->current.queryValue(QStringLiteral("edit")));

    // An id the list does not hold opens nothing and leaves the address as it is.
    h.navigator->go(QStringLiteral("/discounts?edit=gone"));
    settle();
    EXPECT_FALSE(h.page->dialog());
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("gone"));

    h.page->openEdit(QStringLiteral("new"));
    settle();
    ASSERT_TRUE(h.page->dialog());
    EXPECT_EQ(h.page->dialog()->valueField()->value(), QStringLiteral("0"));
}

TEST(DiscountsPageTest, SavesWhatTheFormHolds)
{
    Harness h(QStringLiteral("/discounts?edit=d1"));
    h.open();
    DiscountDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    // The kind changes, the typed value stays and goes as a fraction; a cleared Arabic name is
    // removed with an empty map.
    dialog->editKind(QStringLiteral("percentage"));
    dialog->editArabicName(QString());
    dialog->submit();
    settle();
    const auto patches = h.sent(QStringLiteral("PATCH"), QStringLiteral("/discounts/d1"));
    ASSERT_EQ(patches.size(), 1u);
    const std::string body = bodyOf(patches[0]);
    EXPECT_NE(body.find(R"("dtype":"percentage")"), std::string::npos) << body;
    EXPECT_EQ(boost::json::parse(body).at("value").to_number<double>(), 0.125) << body;
    EXPECT_NE(body.find(R"("name_translations":{})"), std::string::npos) << body;
    EXPECT_FALSE(h.page->dialog());
}

TEST(DiscountsPageTest, AnEmptyNameIsRefusedBeforeAnythingIsSent)
{
    Harness h(QStringLiteral("/discounts?edit=new"));
    h.open();
    DiscountDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->submit();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/discounts")).empty());
    EXPECT_TRUE(dialog->nameField()->invalid());
    dialog->editName(QStringLiteral("  "));
    settle();
    EXPECT_FALSE(dialog->nameField()->invalid()); // a name of spaces is a name
    dialog->submit();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/discounts"));
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = bodyOf(posts[0]);
    EXPECT_NE(body.find(R"("value":0)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("is_active":true)"), std::string::npos) << body;
    EXPECT_EQ(body.find("name_translations"), std::string::npos) << body;
}

// A refusal naming the name lands under it and the dialog stays; a newer record refills the
// untouched form and leaves an edited one as typed; a fixed value goes as piastres.
TEST(DiscountsPageTest, ARefusalLandsUnderItsFieldAndANewerRecordRefillsAnUntouchedForm)
{
    Harness h(QStringLiteral("/discounts?edit=d1"));
    int patches = 0;
    h.routes[QStringLiteral("PATCH /discounts/d1")] = [&patches](const api::ApiRequest &) {
        if (++patches == 1)
            throw api::ApiException(
                400, QStringLiteral("DISCOUNT_INVALID"), QStringLiteral("name taken"),
                boost::json::object{{"vars", boost::json::object{{"field", "name"}}}});
        return state::testing::jsonAnswer(discountJson("d1", "Late Order", "fixed", 750));
    };
    h.open();
    DiscountDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);

    // Untouched: the newer record shows.
    h.list = "[" + discountJson("d1", "Late Order Apology", "fixed", 1250) + "]";
    h.container->invalidate(discountsProvider(QStringLiteral("o1")));
    settle();
    EXPECT_EQ(dialog->nameField()->value(), QStringLiteral("Late Order Apology"));

    dialog->editValue(QStringLiteral("7.5"));
    dialog->submit();
    dialog->submit(); // a second press while the first runs sends nothing
    settle();
    ASSERT_EQ(patches, 1);
    ASSERT_TRUE(h.page->dialog());
    EXPECT_TRUE(dialog->nameField()->invalid());

    // Edited: a newer record leaves the typing as it is.
    h.list = "[" + discountJson("d1", "Renamed elsewhere", "fixed", 1250) + "]";
    h.container->invalidate(discountsProvider(QStringLiteral("o1")));
    settle();
    EXPECT_EQ(dialog->nameField()->value(), QStringLiteral("Late Order Apology"));
    EXPECT_EQ(dialog->valueField()->value(), QStringLiteral("7.5"));

    dialog->editName(QStringLiteral("Late order"));
    dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/discounts/d1"));
    ASSERT_EQ(sent.size(), 2u);
    const boost::json::value body = boost::json::parse(bodyOf(sent[1]));
    EXPECT_EQ(body.at("value").to_number<double>(), 750);
    EXPECT_EQ(body.at("name"), "Late order");
    EXPECT_FALSE(h.page->dialog());
}

// A save that got no answer is the same submission when retried: the same body goes under the
// same idempotency key, so the service makes one discount; a new one carries its organisation.
TEST(DiscountsPageTest, ARetriedSaveIsOneSubmission)
{
    Harness h(QStringLiteral("/discounts?edit=new"));
    int posts = 0;
    h.routes[QStringLiteral("POST /discounts")] = [&posts](const api::ApiRequest &) {
        if (++posts == 1)
            throw api::ApiException(0, std::nullopt, QStringLiteral("offline"));
        return state::testing::jsonAnswer(discountJson("d9", "Welcome", "percentage", 0.1));
    };
    h.open();
    DiscountDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->editName(QStringLiteral("Welcome"));
    dialog->editValue(QStringLiteral("10"));
    dialog->submit();
    settle();
    ASSERT_TRUE(h.page->dialog()); // the failure keeps the dialog and its typing
    dialog->submit();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/discounts"));
    ASSERT_EQ(sent.size(), 2u);
    const QString key = sent[0].headers.value(state::kIdempotencyHeader);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(sent[1].headers.value(state::kIdempotencyHeader), key);
    EXPECT_EQ(bodyOf(sent[0]), bodyOf(sent[1]));
    const boost::json::value body = boost::json::parse(bodyOf(sent[1]));
    EXPECT_EQ(body.at("org_id"), "o1");
    EXPECT_EQ(body.at("value").to_number<double>(), 0.1);
    EXPECT_FALSE(h.page->dialog());
}

TEST(DiscountsPageTest, TheValueFieldTakesArabicDigitsAndRefusesLetters)
{
    Harness h(QStringLiteral("/discounts?edit=new"));
    h.open();
    DiscountDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    // Every key stays: the Arabic decimal mark is a point, and a letter or a second point is
    // refused under the field, never dropped.
    const struct
    {
        const char16_t *typed;
        bool reads;
    } rows[] = {
        {u"١٢٫", true}, {u"١٢.5", true}, {u"12.5a", false}, {u"12.5.1", false}, {u"7", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.typed).toStdString());
        dialog->editValue(QString::fromUtf16(row.typed));
        EXPECT_EQ(dialog->valueField()->value(), QString::fromUtf16(row.typed));
        EXPECT_EQ(dialog->draft().checkMessage(discountKeys::value).has_value(), !row.reads);
    }
}

TEST(DiscountsPageTest, TheStatusSwitchSendsOnlyTheFlagAndTakesPressesAgain)
{
    // Accepted, the list is read again; refused, it is left as the service has it.
    for (const bool refused : {false, true}) {
        Harness h;
        if (refused) {
            h.routes[QStringLiteral("PATCH /discounts/d2")]
                = [](const api::ApiRequest &) -> api::ApiResponse {
                throw api::ApiException(409, QStringLiteral("BUSY"), QStringLiteral("busy"));
            };
        }
        h.open();
        const std::size_t reads
            = h.sent(QStringLiteral("GET"), QStringLiteral("/discounts")).size();
        api::Discount student;
        student.id = QStringLiteral("d2");
        student.isActive = false;
        h.page->toggle(student);
        EXPECT_TRUE(h.page->pending(QStringLiteral("d2")));
        h.page->toggle(student); // a second press while the first runs sends nothing
        settle();
        EXPECT_FALSE(h.page->pending(QStringLiteral("d2"))) << refused;
        const auto patches = h.sent(QStringLiteral("PATCH"), QStringLiteral("/discounts/d2"));
        ASSERT_EQ(patches.size(), 1u) << refused;
        EXPECT_EQ(bodyOf(patches[0]), R"({"is_active":true})");
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/discounts")).size(),
                  reads + (refused ? 0 : 1))
            << refused;
    }
}

// After a delete the rows that move up keep their kind badge and status pill: their cells are
// bound again for the row they now show.
TEST(DiscountsPageTest, RowsKeepTheirBadgesAfterADelete)
{
    Harness h;
    h.list = "[" + discountJson("d1", "Late Order", "fixed", 1250) + ","
             + discountJson("d2", "Student", "percentage", 0.15, false) + ","
             + discountJson("d3", "Staff", "percentage", 0.2) + "]";
    h.routes[QStringLiteral("DELETE /discounts/d1")] = [&h](const api::ApiRequest &) {
        h.list = "[" + discountJson("d2", "Student", "percentage", 0.15, false) + ","
                 + discountJson("d3", "Staff", "percentage", 0.2) + "]";
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    const auto shown = [&h] {
        // The kind badge is painted for each row shown; the status pill is a widget.
        int badges = 0;
        int pills = 0;
        for (const kit::DashColumn *column : h.page->table()->visibleColumns())
            if (column->key == QStringLiteral("dtype") && column->pieces)
                for (const int row : h.page->table()->shown())
                    for (const kit::DashCellPiece &piece : column->pieces(row).pieces)
                        badges += piece.kind == kit::DashCellPiece::Kind::Badge;
        for (QWidget *widget : h.page->findChildren<QWidget *>())
            if (widget->isVisibleTo(h.page))
                pills += dynamic_cast<kit::DashStatusPill *>(widget) != nullptr;
        return std::pair{badges, pills};
    };
    EXPECT_EQ(shown(), (std::pair{3, 3}));
    auto *remove = h.page->findChild<kit::DashIconButton *>(QStringLiteral("discount-delete-d1"));
    ASSERT_TRUE(remove);
    remove->activate();
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    ASSERT_EQ(h.page->shownRows(), 2);
    EXPECT_EQ(shown(), (std::pair{2, 2}));
}

} // namespace discounts_tests
} // namespace velto::offers
