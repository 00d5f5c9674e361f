// The deals page and dialog against a recording service: the list in words, the dialog opened by
// the address's "edit" parameter, the checks before a save, and what a save sends.
#include "offers/data/deal_queries.h"
#include "offers/deal_dialog.h"
#include "offers/deals_page.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/whole.h"
#include "state/forms/form_draft.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "design/hold_hint.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/time.h"

#include "offers/data/offers_format.h"
#include <QLineEdit>
#include <QTest>

#include "shell/nav_model.h"
#include "state/i18n/key_audit.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include "state/data/header_transport.h"
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>

#include <QScrollBar>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velto::offers {
namespace deals_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

const std::string kDeals = R"([
 {"id":"d1","name":"Pair","name_translations":{"ar":"زوج"},"kind":"n_for_price","qty":2,
  "price":15000,"get_qty":null,"get_percent":null,"max_per_order":null,"is_active":true,"sort":1,
  "pool":[{"menu_item_id":null,"category_id":"c1","size_label":null}],"reward_pool":[],
  "windows":[],"branch_overrides":[{"branch_id":"b1","is_active":false}],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"d2","name":"Half","name_translations":{},"kind":"buy_get","qty":1,"price":null,
  "get_qty":1,"get_percent":50,"max_per_order":null,"is_active":false,"sort":0,
  "pool":[{"menu_item_id":"i1","category_id":null,"size_label":"Large"}],"reward_pool":[],
  "windows":[],"branch_overrides":[],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

struct DealsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    DealsPage *page = nullptr;

    explicit DealsHarness(const QString &location,
                          QList<QString> caps
                          = {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")},
                          const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("offers")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /deals"), kDeals);
        answer(QStringLiteral("GET /menu-items"),
               R"([{"id":"i1","org_id":"o1","name":"Latte","name_translations":{},"base_price":5000,
                   "is_active":true,"category_id":"c1","sizes":[],"created_at":"2026-01-01T10:00:00Z",
                   "updated_at":"2026-01-01T10:00:00Z"}])");
        answer(QStringLiteral("GET /categories"), "[]");
        answer(QStringLiteral("POST /deals"), "{}");
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    void open()
    {
        page = new DealsPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
};

TEST(DealsPageTest, ListsByOrderAndOpensTheDialogOfTheAddress)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.open();
    EXPECT_EQ(h.page->shownRows(), 2);
    ASSERT_TRUE(h.page->dialog());
    EXPECT_EQ(h.page->dialog()->dealId(), QStringLiteral("d1"));
    EXPECT_EQ(h.page->dialog()->form().text(QStringLiteral("price")), QStringLiteral("150"));
    auto *surface = h.page->dialog()->findChild<kit::DashSurface *>();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->title(), QStringLiteral("Edit deal"));
    h.page->dialog()->closeDialog();
    settle();
    EXPECT_FALSE(h.page->dialog());
    EXPECT_FALSE(h.navigator->current.queryValue(QStringLiteral("edit")));

    // An unknown id opens nothing and stays in the address.
    h.navigator->go(QStringLiteral("/menu/deals?edit=gone"));
    settle();
    EXPECT_FALSE(h.page->dialog());
}

// With no deals yet, an editor is offered the first one from the empty state; a reader is not.
TEST(DealsPageTest, TheEmptyListOffersANewDealToAnEditorOnly)
{
    struct Case
    {
        const char *name;
        QList<QString> caps;
        bool offered;
    };
    const Case cases[] = {
        {"editor", {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")}, true},
        {"reader", {QStringLiteral("menu.items.read")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DealsHarness h(QStringLiteral("/menu/deals"), c.caps);
        h.answer(QStringLiteral("GET /deals"), "[]");
        h.open();
        auto *first
            = h.page->table()->findChild<kit::DashButton *>(QStringLiteral("deals-empty-new"));
        EXPECT_EQ(first != nullptr, c.offered);
        if (!first)
            continue;
        first->activate();
        settle();
        EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("new"));
        EXPECT_TRUE(h.page->dialog());
    }
}

TEST(DealsPageTest, ARefreshedDealKeepsTypingAndRefillsAnUntouchedForm)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Typed"));
    // The deal changes elsewhere and the list reads again.
    std::string renamed = kDeals;
    renamed.replace(renamed.find("\"name\":\"Pair\""), 13, "\"name\":\"Pairs\"");
    h.answer(QStringLiteral("GET /deals"), renamed);
    h.container->invalidate(dealsProvider(QStringLiteral("o1")));
    settle();
    EXPECT_EQ(dialog->form().text(QStringLiteral("name")), QStringLiteral("Typed"));

    // The typing is kept, and compared with the newer record: typed back to it, nothing is
    // unsaved and the form takes the next record.
    EXPECT_TRUE(dialog->form().dirty());
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Pairs"));
    EXPECT_FALSE(dialog->form().dirty());
    renamed.replace(renamed.find("\"name\":\"Pairs\""), 14, "\"name\":\"Pairs!\"");
    h.answer(QStringLiteral("GET /deals"), renamed);
    h.container->invalidate(dealsProvider(QStringLiteral("o1")));
    settle();
    EXPECT_EQ(dialog->form().text(QStringLiteral("name")), QStringLiteral("Pairs!"));
}

// Presses the dialog's cancel; answers whether it asked before closing.
bool cancelAsks(DealsHarness &h, DealDialog *dialog)
{
    const QString cancel = h.container->read(state::tProvider)(QStringLiteral("common.cancel"));
    for (auto *button : dialog->findChildren<kit::DashButton *>())
        if (button->label() == cancel)
            button->activate();
    settle();
    return h.window.findChild<kit::DashConfirmDialog *>() != nullptr;
}

TEST(DealsPageTest, LeavingADialogWithEditsAsksFirst)
{
    {
        DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
        h.open();
        ASSERT_TRUE(h.page->dialog());
        EXPECT_FALSE(cancelAsks(h, h.page->dialog())); // a new deal as it starts
        EXPECT_FALSE(h.page->dialog());
    }
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.open();
    QPointer<DealDialog> dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Typed"));
    ASSERT_TRUE(cancelAsks(h, dialog));
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    static_cast<kit::DashButton *>(confirm->cancelButton())->activate(); // keep editing
    settle();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->form().text(QStringLiteral("name")), QStringLiteral("Typed"));
    ASSERT_TRUE(cancelAsks(h, dialog));
    confirm = h.window.findChild<kit::DashConfirmDialog *>();
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate(); // discard
    settle();
    EXPECT_FALSE(h.page->dialog());
}

TEST(DealsPageTest, NamesShowWholeBesideTheSidebar)
{
    std::string deals = kDeals;
    deals.replace(deals.find("\"Pair\""), 6, "\"Any 2 pastries for 150\"");
    deals.replace(deals.find("\"Half\""), 6, "\"Second iced latte half off\"");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        DealsHarness h(QStringLiteral("/menu/deals"));
        h.answer(QStringLiteral("GET /deals"), deals);
        // The page's width beside the app's sidebar and the page's scroll bar at 1280.
        h.window.setLayoutDirection(direction);
        h.window.resize(1000, 800);
        h.open();
        int shown = 0;
        for (const design::VeltoClippedText *name :
             h.page->findChildren<design::VeltoClippedText *>(QStringLiteral("deal-name"))) {
            if (!name->isVisible())
                continue;
            ++shown;
            EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
        }
        EXPECT_EQ(shown, 2);
    }
}

// Beside the sidebar at 1280 a pool with its reward, or a sized item, wraps to a second line that
// must show; a pool longer than two lines ends its second in an ellipsis; and the branch exceptions
// pill shows whole beside the other columns.
TEST(DealsPageTest, PoolsTakeTwoLinesAndTheExceptionsPillShowsWhole)
{
    std::string deals = kDeals;
    deals.replace(
        deals.find("\"reward_pool\":[]"), 16,
        R"("reward_pool":[{"menu_item_id":"i1","category_id":null,"size_label":"Large"}])");
    const std::string sized = R"({"menu_item_id":"i1","category_id":null,"size_label":"Large"})";
    std::string longPool = sized;
    for (int i = 0; i < 7; ++i)
        longPool += "," + sized;
    deals.replace(deals.find(sized), sized.size(), longPool);
    DealsHarness h(QStringLiteral("/menu/deals"));
    h.answer(QStringLiteral("GET /deals"), deals);
    h.window.resize(1000, 800);
    h.open();
    int pools = 0;
    int cut = 0;
    for (const char *name : {"deal-pool", "deal-rule"}) {
        for (design::VeltoClippedText *text :
             h.page->findChildren<design::VeltoClippedText *>(QString::fromLatin1(name))) {
            if (!text->isVisible())
                continue;
            pools += QLatin1String(name) == QLatin1String("deal-pool");
            const QStringList lines = text->shownLines();
            EXPECT_LE(lines.size(), 2) << text->text().toStdString();
            // Room for the letters of every line it shows.
            EXPECT_GE(text->height(),
                      int(lines.size()) * QFontMetrics(design::DashType::body().font()).ascent())
                << text->text().toStdString();
            if (text->isCut()) {
                ++cut;
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << text->text().toStdString();
            } else {
                EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), text->text().simplified());
            }
        }
    }
    EXPECT_EQ(pools, 2);
    EXPECT_EQ(cut, 1);
    EXPECT_GE(pages::testing::expectShownPillsWhole(*h.page), 3);
}

// Beside an open sidebar the columns fit without a sideways scroll, so the row's edit and delete
// buttons show whole (900 here stands for the page beside the sidebar at 1280 in the app's fonts).
TEST(DealsPageTest, TheColumnsFitBesideTheSidebarWithTheRowButtonsWhole)
{
    for (const int width : {900, 1280}) {
        SCOPED_TRACE(width);
        DealsHarness h(QStringLiteral("/menu/deals"));
        h.window.resize(width, 800);
        h.open();
        // The table's grid: the scroll area the row buttons stand in.
        auto *edit = h.page->findChild<QWidget *>(QStringLiteral("deal-edit-d1"));
        ASSERT_TRUE(edit);
        QAbstractScrollArea *grid = nullptr;
        for (QWidget *up = edit->parentWidget(); up && !grid; up = up->parentWidget())
            grid = qobject_cast<QAbstractScrollArea *>(up);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        int buttons = 0;
        for (QWidget *widget : h.page->findChildren<QWidget *>()) {
            auto *button = dynamic_cast<kit::DashIconButton *>(widget);
            if (!button || !button->isVisible())
                continue;
            ++buttons;
            const QRect shown(button->mapTo(grid->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(grid->viewport()->rect().contains(shown))
                << button->objectName().toStdString();
        }
        EXPECT_EQ(buttons, 4);
    }
}

// The demo's longest deals beside the sidebar at 1280: a rule's figures and a sale window's days,
// hours and dates cut the items and the times, or pushed the row buttons out of sight. Without a
// sideways scroll every heading shows whole, every rule whole on at most two lines, every window's
// days, hours and dates whole (its branch, last, may end in an ellipsis), and a text cut short
// ends in an ellipsis with the whole text as its hint.
TEST(DealsPageTest, RulesAndSaleWindowsShowTheirFiguresWholeBesideTheSidebar)
{
    const std::string deals = R"([
 {"id":"d1","name":"Weekend breakfast pair for 330",
  "name_translations":{"ar":"فطور نهاية الأسبوع لشخصين بـ 330"},"kind":"n_for_price","qty":2,
  "price":33000,"get_qty":null,"get_percent":null,"max_per_order":null,"is_active":true,"sort":0,
  "pool":[{"menu_item_id":null,"category_id":"c1","size_label":null}],"reward_pool":[],
  "windows":[{"id":"w1","branch_id":null,"weekdays":62,"starts_at":"12:00","ends_at":"16:00",
              "valid_from":null,"valid_to":null}],
  "branch_overrides":[],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"d2","name":"Buy 2 coffees, get a cookie free",
  "name_translations":{"ar":"اشترِ قهوتين واحصل على كوكيز مجانًا"},"kind":"buy_get","qty":2,
  "price":null,"get_qty":1,"get_percent":100,"max_per_order":null,"is_active":false,"sort":1,
  "pool":[{"menu_item_id":null,"category_id":"c2","size_label":null}],
  "reward_pool":[{"menu_item_id":"i2","category_id":null,"size_label":null}],
  "windows":[{"id":"w2","branch_id":null,"weekdays":127,"starts_at":null,"ends_at":null,
              "valid_from":"2026-06-01","valid_to":"2026-08-31"}],
  "branch_overrides":[{"branch_id":"b1","is_active":false},{"branch_id":"b2","is_active":false}],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"d3","name":"Second iced latte half price","name_translations":{},"kind":"buy_get",
  "qty":1,"price":null,"get_qty":1,"get_percent":50,"max_per_order":null,"is_active":true,
  "sort":2,"pool":[{"menu_item_id":"i1","category_id":null,"size_label":"Large"}],
  "reward_pool":[],"windows":[],"branch_overrides":[],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";
    const std::string categories = R"([
 {"id":"c1","org_id":"o1","name":"Breakfast","name_translations":{"ar":"فطور"},"display_order":0,
  "is_active":true,"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"c2","org_id":"o1","name":"Hot Coffee","name_translations":{"ar":"قهوة ساخنة"},
  "display_order":1,"is_active":true,"created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z"}])";
    const std::string items = R"([
 {"id":"i1","org_id":"o1","name":"Iced Latte","name_translations":{},"base_price":5000,
  "is_active":true,"category_id":"c2","sizes":[],"created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z"},
 {"id":"i2","org_id":"o1","name":"Chocolate Chip Cookie","name_translations":{},
  "base_price":3000,"is_active":true,"category_id":"c1","sizes":[],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";
    static const QFont heading = design::DashType::tableHeader().font();
    const auto bare = [](QString text) { return text.remove(QLatin1Char(' ')); };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        DealsHarness h(QStringLiteral("/menu/deals"),
                       {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")},
                       language);
        h.answer(QStringLiteral("GET /deals"), deals);
        h.answer(QStringLiteral("GET /categories"), categories);
        h.answer(QStringLiteral("GET /menu-items"), items);
        h.window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
        // The page's width beside the app's sidebar at 1280.
        h.window.resize(994, 800);
        h.open();
        auto *table = h.page->findChild<kit::DashDataTable *>(QStringLiteral("deals-table"));
        ASSERT_TRUE(table);
        kit::DashTableGrid *grid = table->grid();
        ASSERT_LE(grid->viewport()->width(), 960);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        for (std::size_t i = 0; i < grid->shownColumns().size(); ++i) {
            const kit::DashColumn &column = *grid->shownColumns()[i];
            EXPECT_LE(QFontMetricsF(heading).horizontalAdvance(column.label.toUpper()),
                      grid->columnRect(int(i)).width() - 2 * design::VeltoSpace::lg
                          - kit::kDashSortMarkRoom)
                << column.key.toStdString();
        }
        std::map<std::string, int> shown;
        for (const char *name : {"deal-rule", "deal-pool", "deal-when"}) {
            for (design::VeltoClippedText *text :
                 h.page->findChildren<design::VeltoClippedText *>(QString::fromLatin1(name))) {
                if (!text->isVisible())
                    continue;
                SCOPED_TRACE(text->text().toStdString());
                ++shown[name];
                const QStringList lines = text->shownLines();
                EXPECT_LE(lines.size(), 2);
                if (QLatin1String(name) == QLatin1String("deal-rule")) {
                    EXPECT_FALSE(text->isCut());
                }
                if (QLatin1String(name) == QLatin1String("deal-when")) {
                    const qsizetype scope = text->text().lastIndexOf(kWindowPartGap);
                    const QString figures = scope < 0 ? text->text() : text->text().left(scope);
                    EXPECT_TRUE(bare(lines.join(QString())).startsWith(bare(figures)));
                }
                if (text->isCut()) {
                    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
                    EXPECT_EQ(design::VeltoHoldHint::textOf(text), text->text());
                }
            }
        }
        EXPECT_EQ(shown["deal-rule"], 3);
        EXPECT_EQ(shown["deal-pool"], 3);
        EXPECT_EQ(shown["deal-when"], 3);
    }
}

// Read-only, the deal opens with Close alone: the frame's main action stood beside it as an
// empty button.
TEST(DealsPageTest, AReadOnlyDealOffersCloseAlone)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"), {QStringLiteral("menu.items.read")});
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    // Its title says what it is, not that the user edits it.
    auto *surface = dialog->findChild<kit::DashSurface *>();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->title(), QStringLiteral("Deal details"));
    QStringList shown;
    for (auto *button : dialog->findChildren<kit::DashButton *>())
        if (button->isVisibleTo(dialog) && button->label().isEmpty()
            && button->iconName().isEmpty())
            shown << button->objectName();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
    auto *windows = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-windows"));
    ASSERT_TRUE(windows);
    EXPECT_FALSE(windows->addButton()->isVisibleTo(dialog));
}

TEST(DealsPageTest, ANewDealWithoutTheRightOpensNothing)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"), {QStringLiteral("menu.items.read")});
    h.open();
    EXPECT_FALSE(h.page->dialog());
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("new"));
}

TEST(DealsPageTest, ARefusedSaveSendsNothingAndAValidOneGoesAtTheEndOfTheList)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->submit();
    settle();
    EXPECT_TRUE(dialog->showingErrors());
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/deals")).empty());

    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Two lattes"));
    dialog->form().setValue(QStringLiteral("price"), QStringLiteral("90"));
    QList<PoolEntryDraft> pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    pool[0].menuItemId = QStringLiteral("i1");
    dialog->form().setValue(QStringLiteral("pool"), poolValue(pool));
    dialog->submit();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/deals"));
    ASSERT_EQ(posts.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(posts[0])).as_object();
    EXPECT_EQ(body.at("sort").to_number<qint64>(), 2); // after the two listed deals
    EXPECT_EQ(body.at("price").to_number<qint64>(), 9000);
    EXPECT_TRUE(body.at("get_qty").is_null());
}

// A refusal naming a field shows under it and the dialog stays with the typing; a second press
// while the save runs sends nothing.
TEST(DealsPageTest, ARefusalNamingAFieldShowsUnderItAndOneSaveRunsAtATime)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.routes[QStringLiteral("PUT /deals/d1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("taken"),
                                boost::json::object{{"vars", {{"field", "name"}}}});
    };
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Pair deal"));
    dialog->submit();
    dialog->submit();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1")).size(), 1u);
    ASSERT_EQ(h.page->dialog(), dialog);
    EXPECT_FALSE(dialog->busy());
    EXPECT_TRUE(dialog->formView()->textField(QStringLiteral("name"))->message().has_value());
    EXPECT_EQ(dialog->form().text(QStringLiteral("name")), QStringLiteral("Pair deal"));
}

// The service refuses one sale window's hours: the refusal shows under that window's hours,
// naming the field as the user reads it, not under the first window nor in a toast.
TEST(DealsPageTest, AWindowsRefusalShowsUnderThatWindow)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.routes[QStringLiteral("PUT /deals/d1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(
            400, QStringLiteral("DEAL_INVALID"), QStringLiteral("Check window 2 (ends_at)."),
            boost::json::object{{"vars", {{"window_index", 1}, {"field", "ends_at"}}}});
    };
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    QVariantMap evening = newSaleWindow();
    evening.insert(QStringLiteral("hours"),
                   QStringList{QStringLiteral("18:00"), QStringLiteral("23:00")});
    dialog->form().setValue(QStringLiteral("windows"), QVariantList{newSaleWindow(), evening});
    settle();
    dialog->submit();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1"));
    ASSERT_EQ(puts.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(puts[0])).as_object();
    const boost::json::array &sentWindows = body.at("windows").as_array();
    ASSERT_EQ(sentWindows.size(), 2u);
    EXPECT_EQ(sentWindows[1].at("starts_at"), "18:00");
    EXPECT_TRUE(sentWindows[0].at("starts_at").is_null());

    const state::Translator t = h.container->read(state::tProvider);
    state::TranslateOptions named;
    named.args["field"] = t(QStringLiteral("combos.windows.hours")).toStdString();
    const QString expected = t(QStringLiteral("errors.codes.DEAL_INVALID"), named);
    EXPECT_EQ(dialog->form().entryError(saleWindowsKeys::windows, 1, windowKeys::hours), expected);
    EXPECT_FALSE(dialog->form().entryError(saleWindowsKeys::windows, 0, windowKeys::hours));
    const auto shownIn = [&](const char *card) {
        QWidget *window = dialog->findChild<QWidget *>(QLatin1String(card));
        if (!window)
            return false;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text() == expected && label->isVisibleTo(dialog))
                return true;
        return false;
    };
    EXPECT_TRUE(shownIn("deal-windows-row-1"));
    EXPECT_FALSE(shownIn("deal-windows-row-0"));
}

// The windows are lines: a new one runs every day, all day, everywhere; each refusal stands under
// its own field of its own line, and what goes out is what the lines show.
TEST(DealsPageTest, TheWindowsAreLinesSentAsShown)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    const state::Translator t = h.container->read(state::tProvider);
    auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-windows"));
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->emptyNote()->isVisibleTo(dialog));
    for (int added = 0; added < 2; ++added) {
        lines->addButton()->activate();
        settle();
    }
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_FALSE(lines->emptyNote()->isVisibleTo(dialog));
    const auto chip = [&](int line, int day) {
        return dialog->findChild<kit::DashChoiceChip *>(
            QStringLiteral("deal-windows-%1-weekdays-day-%2").arg(line).arg(day));
    };
    const auto everyDay = [&](int line) {
        return dialog->findChild<kit::DashButton *>(
            QStringLiteral("deal-windows-%1-weekdays-all").arg(line));
    };
    const auto window
        = [&](int line) { return dialog->form().value(saleWindowsKeys::windows).at(line).toMap(); };
    const auto date = [&](int line, const state::FormKey<QString> &key) {
        return dynamic_cast<kit::DashDateFormField *>(lines->field(line, key));
    };
    const auto refused = [&] {
        dialog->submit();
        settle();
        return h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1")).empty();
    };

    EXPECT_EQ(window(0).value(windowKeys::weekdays.name()), QStringLiteral("127"));
    ASSERT_TRUE(everyDay(0) && chip(0, 5) && chip(0, 6));
    EXPECT_EQ(everyDay(0)->label(), t(QStringLiteral("common.forms.clearDays")));
    everyDay(0)->activate();
    settle();
    EXPECT_EQ(window(0).value(windowKeys::weekdays.name()), QStringLiteral("0"));
    EXPECT_EQ(everyDay(0)->label(), t(QStringLiteral("common.forms.everyDay")));
    EXPECT_TRUE(refused());
    EXPECT_EQ(lines->field(0, windowKeys::weekdays)->message(),
              t(QStringLiteral("combos.errors.noDays")));
    EXPECT_FALSE(lines->field(1, windowKeys::weekdays)->invalid());
    // Friday and Saturday: bits 5 and 6.
    chip(0, 5)->activate();
    chip(0, 6)->activate();
    settle();
    EXPECT_EQ(window(0).value(windowKeys::weekdays.name()), QStringLiteral("96"));
    EXPECT_FALSE(lines->field(0, windowKeys::weekdays)->invalid());

    // The second window's dates the wrong way round: refused under its last day.
    ASSERT_TRUE(date(1, windowKeys::valid_from) && date(1, windowKeys::valid_to));
    date(1, windowKeys::valid_from)->field()->pick(QDate(2026, 6, 10));
    date(1, windowKeys::valid_to)->field()->pick(QDate(2026, 6, 9));
    settle();
    EXPECT_TRUE(refused());
    EXPECT_EQ(date(1, windowKeys::valid_to)->message(),
              t(QStringLiteral("combos.errors.datesOrder")));
    EXPECT_FALSE(date(0, windowKeys::valid_to)->invalid());
    // Its first day emptied again: open from today on.
    auto *clear
        = dialog->findChild<kit::DashButton *>(QStringLiteral("deal-windows-1-valid_from-clear"));
    ASSERT_TRUE(clear && clear->isVisibleTo(dialog));
    clear->activate();
    settle();
    EXPECT_EQ(window(1).value(windowKeys::valid_from.name()), QString());
    EXPECT_FALSE(clear->isVisibleTo(dialog));
    // Hours past midnight are a window of their own, and say so.
    auto *from
        = dialog->findChild<kit::DashTimeFormField *>(QStringLiteral("deal-windows-1-hours"));
    auto *to
        = dialog->findChild<kit::DashTimeFormField *>(QStringLiteral("deal-windows-1-hours-end"));
    ASSERT_TRUE(from && to);
    from->field()->pick(QStringLiteral("22:00"));
    to->field()->pick(QStringLiteral("02:00"));
    settle();
    ASSERT_TRUE(lines->markLabel(1));
    EXPECT_TRUE(lines->markLabel(1)->isVisibleTo(dialog));
    EXPECT_EQ(lines->markLabel(1)->text(), t(QStringLiteral("combos.windows.crossesMidnight")));

    // The first window goes: the other is the first now.
    lines->removeButton(0)->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), 1);
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("deal-windows-0-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Window 1"));
    EXPECT_FALSE(refused());
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1"));
    ASSERT_EQ(puts.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(puts[0])).as_object();
    EXPECT_EQ(body.at("windows"),
              boost::json::parse(R"([{"branch_id":null,"weekdays":127,"starts_at":"22:00",
                                      "ends_at":"02:00","valid_from":null,
                                      "valid_to":"2026-06-09"}])"));
}

// A window's days stand Saturday first, as the app's weeks do, from the start edge in either
// direction, and wrap whole rather than shrink in a narrow dialog, where a day picked shows whole.
TEST(DealsPageTest, AWindowsDaysStandSaturdayFirstAndWhole)
{
    for (const char *language : {"en", "ar"}) {
        for (const int width : {1280, 420}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            DealsHarness h(QStringLiteral("/menu/deals?edit=new"),
                           {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")},
                           QString::fromLatin1(language));
            const bool rtl = language == std::string_view("ar");
            h.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            h.window.resize(width, 800);
            h.open();
            DealDialog *dialog = h.page->dialog();
            ASSERT_TRUE(dialog);
            auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-windows"));
            ASSERT_TRUE(lines);
            lines->addButton()->activate();
            settle();
            QWidget *row = dialog->findChild<QWidget *>(QStringLiteral("deal-windows-row-0"));
            ASSERT_TRUE(row);
            const QRect inside(row->mapTo(dialog, QPoint()), row->size());
            QRect previous;
            for (const int day : {6, 0, 1, 2, 3, 4, 5}) {
                auto *chip = dialog->findChild<kit::DashChoiceChip *>(
                    QStringLiteral("deal-windows-0-weekdays-day-%1").arg(day));
                ASSERT_TRUE(chip && chip->isVisibleTo(dialog)) << day;
                const QRect at(chip->mapTo(dialog, QPoint()), chip->size());
                EXPECT_GE(at.width(), chip->sizeHint().width()) << day;
                EXPECT_TRUE(inside.contains(at)) << day;
                if (!previous.isNull()) {
                    if (at.top() == previous.top())
                        EXPECT_TRUE(rtl ? at.right() < previous.left()
                                        : at.left() > previous.right())
                            << day;
                    else
                        EXPECT_GT(at.top(), previous.top()) << day;
                }
                previous = at;
            }
            // A day picked shows whole beside its clear button.
            auto *from
                = dynamic_cast<kit::DashDateFormField *>(lines->field(0, windowKeys::valid_from));
            ASSERT_TRUE(from);
            from->field()->pick(QDate(2026, 12, 30));
            settle();
            kit::DashSelectTrigger *trigger = from->field()->trigger();
            EXPECT_GE(trigger->width(), trigger->sizeHint().width());
        }
    }
}

// A refused save shows the pool again with its errors: one row of add buttons, under the rows,
// where the earlier row's buttons stayed behind and overlapped the new ones.
TEST(DealsPageTest, ARefusedSaveShowsThePoolsAddButtonsOnce)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    for (int attempt = 0; attempt < 2; ++attempt) {
        dialog->submit();
        settle();
    }
    ASSERT_TRUE(dialog->showingErrors());
    for (const char *name : {"deal-pool-add-item", "deal-pool-add-category"}) {
        int shown = 0;
        for (QWidget *button : dialog->findChildren<QWidget *>(QLatin1String(name)))
            shown += button->isVisibleTo(dialog) ? 1 : 0;
        EXPECT_EQ(shown, 1) << name;
    }
}

const char *const kBranches = R"([
 {"id":"b1","name":"Maadi","address":"","org_id":"o1","is_active":true,"kind":"branch",
  "old_bill_hours":12,"timezone":"Africa/Cairo",
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"b2","name":"Zamalek","address":"","org_id":"o1","is_active":true,"kind":"branch",
  "old_bill_hours":12,"timezone":"Africa/Cairo",
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// Picks the row'th choice of a select, as a press would.
void choose(kit::DashSelect *select, int row)
{
    select->trigger()->activate();
    settle();
    select->openList()->findChildren<kit::DashPressable *>()[row]->activate();
    settle();
}

// A branch line's select, by the line of the branch.
kit::DashSelect *branchSelect(DealDialog *dialog, int line)
{
    auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-branches"));
    kit::DashFormField *field = lines ? lines->field(line, dealKeys::branchState) : nullptr;
    auto *select = dynamic_cast<kit::DashSelectField *>(field);
    return select ? select->select() : nullptr;
}

QString keyOf(const api::ApiRequest &request)
{
    return request.headers.value(state::kIdempotencyHeader);
}

// A line a branch, named, showing what the deal holds there; a branch switched off and one set
// back to follow the deal are each a write of their own after the deal, whose body carries no
// switch: sets first, then removals, each under a key of its own. The same in Arabic.
TEST(DealsPageTest, TheBranchLinesSaveAsTheyShowEachAWriteOfItsOwn)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        DealsHarness h(QStringLiteral("/menu/deals?edit=d1"),
                       {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")},
                       language);
        h.answer(QStringLiteral("GET /branches"), kBranches);
        h.answer(QStringLiteral("PUT /deals/d1"),
                 boost::json::serialize(boost::json::parse(kDeals).as_array()[0]));
        h.answer(QStringLiteral("PUT /deals/d1/branches/b2"), "{}");
        h.answer(QStringLiteral("DELETE /deals/d1/branches/b1"), "{}");
        h.open();
        QPointer<DealDialog> dialog = h.page->dialog();
        ASSERT_TRUE(dialog);
        auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-branches"));
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->rowCount(), 2);
        for (const auto &[line, name] : {std::pair{0, "Maadi"}, std::pair{1, "Zamalek"}}) {
            auto *words
                = lines->findChild<QLabel *>(QStringLiteral("deal-branches-%1-branch").arg(line));
            ASSERT_TRUE(words);
            EXPECT_EQ(words->text(), QLatin1String(name));
        }
        ASSERT_TRUE(branchSelect(dialog, 0) && branchSelect(dialog, 1));
        EXPECT_EQ(branchSelect(dialog, 0)->value(), QStringLiteral("off")); // as the deal holds it
        EXPECT_EQ(branchSelect(dialog, 1)->value(), QStringLiteral("inherit"));
        EXPECT_FALSE(dialog->form().dirty());
        ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 1), QStringLiteral("off")));
        ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 0), QStringLiteral("inherit")));
        settle();
        EXPECT_TRUE(dialog->form().dirty(QStringLiteral("branches")));

        dialog->submit();
        dialog->submit();
        settle();
        std::vector<QString> order;
        for (const api::ApiRequest &request : h.transport->requests)
            if (request.method != u"GET")
                order.push_back(request.method + u' ' + request.path);
        EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("PUT /deals/d1"),
                                               QStringLiteral("PUT /deals/d1/branches/b2"),
                                               QStringLiteral("DELETE /deals/d1/branches/b1")}));
        const auto deal = h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1"));
        const auto off = h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1/branches/b2"));
        const auto follow
            = h.sent(QStringLiteral("DELETE"), QStringLiteral("/deals/d1/branches/b1"));
        ASSERT_EQ(deal.size(), 1u);
        ASSERT_EQ(off.size(), 1u);
        ASSERT_EQ(follow.size(), 1u);
        EXPECT_EQ(bodyOf(deal[0]),
                  R"({"get_percent":null,"get_qty":null,"is_active":true,"kind":"n_for_price",)"
                  R"("max_per_order":null,"name":"Pair","name_translations":{"ar":"زوج"},)"
                  R"("pool":[{"category_id":"c1","menu_item_id":null,"size_label":null}],)"
                  R"("price":15000,"qty":2,"reward_pool":[],"sort":1,"windows":[]})");
        EXPECT_EQ(bodyOf(off[0]), R"({"is_active":false})");
        EXPECT_EQ(bodyOf(follow[0]), "");
        const QString dealKey = keyOf(deal[0]);
        EXPECT_FALSE(keyOf(off[0]).isEmpty());
        EXPECT_FALSE(keyOf(follow[0]).isEmpty());
        EXPECT_NE(keyOf(off[0]), dealKey);
        EXPECT_NE(keyOf(follow[0]), dealKey);
        EXPECT_NE(keyOf(off[0]), keyOf(follow[0]));
        EXPECT_FALSE(dialog);
    }
}

// A new deal made whose branch write then got no answer is not made twice: the retry sends only
// that branch's write, under the key its first try had.
TEST(DealsPageTest, ANewDealsFailedBranchWriteIsRetriedAloneUnderItsKey)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.answer(QStringLiteral("GET /branches"), kBranches);
    boost::json::object made = boost::json::parse(kDeals).as_array()[0].as_object();
    made["id"] = "d9";
    made["branch_overrides"] = boost::json::array();
    h.answer(QStringLiteral("POST /deals"), boost::json::serialize(made));
    int switches = 0;
    h.routes[QStringLiteral("PUT /deals/d9/branches/b2")] = [&switches](const api::ApiRequest &) {
        if (++switches == 1)
            throw api::ApiException(0, std::nullopt, QStringLiteral("offline"));
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    QPointer<DealDialog> dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Two lattes"));
    dialog->form().setValue(QStringLiteral("price"), QStringLiteral("90"));
    QList<PoolEntryDraft> pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    pool[0].menuItemId = QStringLiteral("i1");
    dialog->form().setValue(QStringLiteral("pool"), poolValue(pool));
    ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 1), QStringLiteral("on")));
    dialog->submit();
    settle();
    ASSERT_TRUE(dialog); // the failed switch keeps the dialog
    EXPECT_EQ(dialog->dealId(), std::optional<QString>(QStringLiteral("d9")));
    dialog->submit();
    settle();
    ASSERT_FALSE(dialog);
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/deals"));
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d9/branches/b2"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d9")).empty());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bodyOf(sent[1]), R"({"is_active":true})");
    EXPECT_FALSE(keyOf(sent[0]).isEmpty());
    EXPECT_EQ(keyOf(sent[0]), keyOf(sent[1]));
    EXPECT_NE(keyOf(sent[0]), keyOf(posts[0]));

    EXPECT_FALSE(dialog);
}

// A branch the service refuses has the reason under its line, not in a toast; the same press
// again sends nothing, and once the line changes the press sends the new choice as another write.
TEST(DealsPageTest, ARefusedBranchWriteStandsUnderItsLineUntilTheLineChanges)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.answer(QStringLiteral("GET /branches"), kBranches);
    h.answer(QStringLiteral("PUT /deals/d1"),
             boost::json::serialize(boost::json::parse(kDeals).as_array()[0]));
    h.routes[QStringLiteral("PUT /deals/d1/branches/b2")]
        = [](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.body->as_object().at("is_active").as_bool())
            throw api::ApiException(403, QStringLiteral("FORBIDDEN"),
                                    QStringLiteral("Not your branch"));
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    QPointer<DealDialog> dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-branches"));
    ASSERT_TRUE(lines);
    ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 1), QStringLiteral("on")));
    dialog->submit();
    settle();
    const auto sent
        = [&h] { return h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1/branches/b2")); };
    ASSERT_TRUE(dialog);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(dialog->form().entryError(dealKeys::branches, 1, dealKeys::branchState),
              QStringLiteral("Not your branch"));
    EXPECT_EQ(lines->field(1, dealKeys::branchState)->message(), QStringLiteral("Not your branch"));
    EXPECT_EQ(lines->field(0, dealKeys::branchState)->message(), std::nullopt);
    dialog->submit();
    settle();
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1")).size(), 1u);
    ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 1), QStringLiteral("off")));
    EXPECT_EQ(lines->field(1, dealKeys::branchState)->message(), std::nullopt);
    dialog->submit();
    settle();
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(bodyOf(sent()[1]), R"({"is_active":false})");
    EXPECT_NE(keyOf(sent()[0]), keyOf(sent()[1]));
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1")).size(), 1u);
    EXPECT_FALSE(dialog);
}

// A pool entry with nothing picked holds the save back with its error under that entry; the
// empty pool's error stands under the pool; a newer record refills the pool left as it was while
// the typed name stays, and an edited pool keeps its edit.
TEST(DealsPageTest, PoolErrorsShowUnderTheirEntryAndANewerRecordRefillsAnUntouchedPool)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    const state::Translator t = h.container->read(state::tProvider);
    const QString unpicked = t(QStringLiteral("deals.errors.poolTarget"));
    const auto shownUnder = [&](const QString &name, const QString &text) {
        QWidget *box = dialog->findChild<QWidget *>(name);
        if (!box)
            return false;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text() == text && label->isVisibleTo(dialog))
                return true;
        return false;
    };
    QList<PoolEntryDraft> pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    pool.push_back(PoolEntryDraft::empty());
    dialog->form().setValue(QStringLiteral("pool"), poolValue(pool));
    settle();
    dialog->submit();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/deals/d1")).empty());
    EXPECT_TRUE(shownUnder(QStringLiteral("deal-pool-row-1"), unpicked));
    EXPECT_FALSE(shownUnder(QStringLiteral("deal-pool-row-0"), unpicked));

    dialog->form().setValue(QStringLiteral("pool"), QVariantList());
    settle();
    EXPECT_TRUE(
        shownUnder(QStringLiteral("deal-pool"), t(QStringLiteral("deals.errors.poolEmpty"))));

    // Back as the deal was, with a name typed; the deal's pool changes elsewhere.
    dialog->form().reset();
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Typed"));
    std::string moved = kDeals;
    moved.replace(moved.find("\"category_id\":\"c1\""), 18, "\"category_id\":\"c2\"");
    h.answer(QStringLiteral("GET /deals"), moved);
    h.container->invalidate(dealsProvider(QStringLiteral("o1")));
    settle();
    EXPECT_EQ(dialog->form().text(QStringLiteral("name")), QStringLiteral("Typed"));
    pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    ASSERT_EQ(pool.size(), 1);
    EXPECT_EQ(pool[0].categoryId, QStringLiteral("c2"));
    EXPECT_FALSE(dialog->form().dirty(QStringLiteral("pool")));

    // Edited, the pool keeps its edit against the next record.
    pool[0].sizeLabel = QStringLiteral("Large");
    dialog->form().setValue(QStringLiteral("pool"), poolValue(pool));
    moved.replace(moved.find("\"category_id\":\"c2\""), 18, "\"category_id\":\"c3\"");
    h.answer(QStringLiteral("GET /deals"), moved);
    h.container->invalidate(dealsProvider(QStringLiteral("o1")));
    settle();
    pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    ASSERT_EQ(pool.size(), 1);
    EXPECT_EQ(pool[0].categoryId, QStringLiteral("c2"));
    EXPECT_EQ(pool[0].sizeLabel, QStringLiteral("Large"));
    EXPECT_TRUE(dialog->form().dirty(QStringLiteral("pool")));
}

// An entry with nothing picked names its reason under the picker, in either reading direction:
// under the row's start it stood below the item or category switch, away from what to mend.
TEST(DealsPageTest, AnEntrysReasonStandsUnderItsPicker)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QString::fromLatin1(language) == QStringLiteral("ar");
        DealsHarness h(QStringLiteral("/menu/deals?edit=new"),
                       {QStringLiteral("menu.items.read"), QStringLiteral("menu.deals.edit")},
                       QString::fromLatin1(language));
        h.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        h.open();
        DealDialog *dialog = h.page->dialog();
        ASSERT_TRUE(dialog);
        const QList<PoolEntryDraft> pool
            = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
        ASSERT_EQ(pool.size(), 1);
        dialog->submit();
        settle();
        const QString unpicked
            = h.container->read(state::tProvider)(QStringLiteral("deals.errors.poolTarget"));
        QWidget *entry = dialog->findChild<QWidget *>(QStringLiteral("deal-pool-row-0"));
        auto *field = dialog->findChild<kit::DashSelectField *>(QStringLiteral("deal-pool-0-item"));
        ASSERT_TRUE(entry && field);
        QWidget *picker = field->select();
        QLabel *reason = nullptr;
        for (QLabel *label : entry->findChildren<QLabel *>())
            if (label->text() == unpicked && label->isVisibleTo(dialog))
                reason = label;
        ASSERT_TRUE(reason);
        const QRect pickerAt(picker->mapTo(entry, QPoint(0, 0)), picker->size());
        const QRect reasonAt(reason->mapTo(entry, QPoint(0, 0)), reason->size());
        EXPECT_GE(reasonAt.top(), pickerAt.bottom());
        if (rtl)
            EXPECT_EQ(reasonAt.right(), pickerAt.right());
        else
            EXPECT_EQ(reasonAt.left(), pickerAt.left());
    }
}

// The service refusing the pool (an entry names an item gone meanwhile): the refusal shows under
// the pool, and an edit of the pool takes it away.
TEST(DealsPageTest, ARefusalNamingThePoolShowsUnderIt)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.routes[QStringLiteral("PUT /deals/d1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(400, QStringLiteral("DEAL_INVALID"),
                                QStringLiteral("Check the deal's \"pool\"."),
                                boost::json::object{{"vars", {{"field", "pool"}}}});
    };
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    dialog->form().setValue(QStringLiteral("name"), QStringLiteral("Pair deal"));
    dialog->submit();
    settle();
    ASSERT_EQ(h.page->dialog(), dialog);
    const std::optional<QString> refusal = dialog->form().error(QStringLiteral("pool"));
    ASSERT_TRUE(refusal);
    const auto shown = [&] {
        for (QLabel *label :
             dialog->findChild<QWidget *>(QStringLiteral("deal-pool"))->findChildren<QLabel *>())
            if (label->text() == *refusal && label->isVisibleTo(dialog))
                return true;
        return false;
    };
    EXPECT_TRUE(shown());
    QList<PoolEntryDraft> pool = poolEntriesOf(dialog->form().value(QStringLiteral("pool")));
    pool[0].sizeLabel = QStringLiteral("Large");
    dialog->form().setValue(QStringLiteral("pool"), poolValue(pool));
    settle();
    EXPECT_FALSE(dialog->form().error(QStringLiteral("pool")));
    EXPECT_FALSE(shown());
}

// The pools' lines worked as a user works them: a line added by its kind's button, its target
// switched (what it named and its size drop), a size offered only where there are two, a line
// removed by its own button. The save sends the lines as they show; the reward pool's refusal
// stands under its line once the reward is in use.
TEST(DealsPageTest, PoolLinesAreWorkedByTheirOwnControlsAndSaveAsTheyShow)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.answer(QStringLiteral("GET /categories"), R"([
 {"id":"c1","org_id":"o1","name":"Hot","name_translations":{},"display_order":0,
  "is_active":true,"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
    h.answer(QStringLiteral("GET /menu-items"), R"([
 {"id":"i1","org_id":"o1","name":"Latte","name_translations":{},"base_price":5000,
  "is_active":true,"category_id":"c1","sizes":[],"created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z"},
 {"id":"i2","org_id":"o1","name":"Tea","name_translations":{},"base_price":3000,
  "is_active":true,"category_id":"c1","created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z",
  "sizes":[{"id":"s1","is_active":true,"label":"Small","menu_item_id":"i2","price_override":2500},
           {"id":"s2","is_active":true,"label":"Large","menu_item_id":"i2","price_override":3500}]}
])");
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    const auto named = [&](const QString &name) { return dialog->findChild<QWidget *>(name); };
    const auto select = [&](const QString &name) {
        auto *field = dialog->findChild<kit::DashSelectField *>(name);
        return field ? field->select() : nullptr;
    };
    const auto shown = [&](const QString &name) {
        QWidget *widget = named(name);
        return widget && widget->isVisibleTo(dialog);
    };
    const auto pool = [&] { return poolEntriesOf(dialog->form().value(dealKeys::pool)); };
    dialog->form().setValue(dealKeys::name, QStringLiteral("Hot pair"));
    dialog->form().setValue(dealKeys::price, QStringLiteral("80"));

    // The opening line names an item; Latte has one size, so no size is offered.
    ASSERT_TRUE(select(QStringLiteral("deal-pool-0-item")));
    choose(select(QStringLiteral("deal-pool-0-item")), 0); // Latte, Tea: by name
    EXPECT_EQ(pool().value(0).menuItemId, QStringLiteral("i1"));
    EXPECT_FALSE(shown(QStringLiteral("deal-pool-0-size")));
    EXPECT_FALSE(shown(QStringLiteral("deal-pool-0-category")));

    // A category line by its own button: it picks a category, not an item.
    auto *addCategory
        = dialog->findChild<kit::DashButton *>(QStringLiteral("deal-pool-add-category"));
    ASSERT_TRUE(addCategory);
    addCategory->activate();
    settle();
    ASSERT_EQ(pool().size(), 2);
    ASSERT_EQ(pool()[1].target, PoolTarget::Category);
    EXPECT_TRUE(shown(QStringLiteral("deal-pool-1-category")));
    EXPECT_FALSE(shown(QStringLiteral("deal-pool-1-item")));
    choose(select(QStringLiteral("deal-pool-1-category")), 0);
    EXPECT_EQ(pool()[1].categoryId, QStringLiteral("c1"));

    // Switched to an item, the line drops its category; Tea's two sizes are offered.
    auto *target = dialog->findChild<kit::DashSegmentedControl *>(
        QStringLiteral("deal-pool-1-target-segments"));
    ASSERT_TRUE(target);
    target->segments()[0]->activate();
    settle();
    EXPECT_EQ(pool()[1].target, PoolTarget::Item);
    EXPECT_TRUE(pool()[1].categoryId.isEmpty());
    choose(select(QStringLiteral("deal-pool-1-item")), 1);
    ASSERT_TRUE(shown(QStringLiteral("deal-pool-1-size")));
    choose(select(QStringLiteral("deal-pool-1-size")), 2); // any size, Small, Large
    EXPECT_EQ(pool()[1].sizeLabel, QStringLiteral("Large"));

    // The first line goes by its own button.
    auto *remove = dialog->findChild<kit::DashButton *>(QStringLiteral("deal-pool-remove-0"));
    ASSERT_TRUE(remove);
    remove->activate();
    settle();
    ASSERT_EQ(pool().size(), 1);
    EXPECT_EQ(pool()[0].menuItemId, QStringLiteral("i2"));
    EXPECT_EQ(select(QStringLiteral("deal-pool-0-size"))->value(),
              QVariant(QStringLiteral("Large")));

    // A buy-and-get deal with its reward in use: an unpicked reward line holds the save back,
    // its reason under that line's picker.
    dialog->form().setValue(dealKeys::kind, QStringLiteral("buy_get"));
    dialog->form().setValue(QStringLiteral("use-reward"), true);
    settle();
    auto *addReward = dialog->findChild<kit::DashButton *>(QStringLiteral("deal-reward-add-item"));
    ASSERT_TRUE(addReward && addReward->isVisibleTo(dialog));
    addReward->activate();
    settle();
    dialog->submit();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/deals")).empty());
    auto *rewardItem
        = dialog->findChild<kit::DashSelectField *>(QStringLiteral("deal-reward-0-item"));
    ASSERT_TRUE(rewardItem);
    EXPECT_EQ(rewardItem->message(),
              h.container->read(state::tProvider)(QStringLiteral("deals.errors.poolTarget")));
    choose(rewardItem->select(), 0);
    dialog->submit();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/deals"));
    ASSERT_EQ(posts.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(posts[0])).as_object();
    const boost::json::array &sent = body.at("pool").as_array();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("menu_item_id"), "i2");
    EXPECT_TRUE(sent[0].at("category_id").is_null());
    EXPECT_EQ(sent[0].at("size_label"), "Large");
    const boost::json::array &reward = body.at("reward_pool").as_array();
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0].at("menu_item_id"), "i1");
    EXPECT_TRUE(reward[0].at("size_label").is_null());
}

// The kind is a segmented choice: a press switches the kind and the fields that go with it, and
// the segments follow a kind set from elsewhere.
TEST(DealsPageTest, TheKindIsASegmentedChoiceThatShowsItsFields)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    auto *kind = dialog->findChild<kit::DashSegmentedControl *>(QStringLiteral("deal-kind"));
    ASSERT_TRUE(kind);
    ASSERT_EQ(kind->segments().size(), 2u);
    const auto visible = [dialog](const char *name) {
        auto *field = dialog->findChild<QWidget *>(QLatin1String(name));
        return field && field->isVisibleTo(dialog);
    };
    EXPECT_EQ(dialog->form().text(QStringLiteral("kind")), QStringLiteral("n_for_price"));
    EXPECT_TRUE(kind->segments()[0]->selected().value_or(false));
    EXPECT_TRUE(visible("deal-price"));
    EXPECT_FALSE(visible("deal-get"));

    kind->segments()[1]->activate();
    settle();
    EXPECT_EQ(dialog->form().text(QStringLiteral("kind")), QStringLiteral("buy_get"));
    EXPECT_TRUE(kind->segments()[1]->selected().value_or(false));
    EXPECT_FALSE(visible("deal-price"));
    EXPECT_TRUE(visible("deal-get"));
    EXPECT_TRUE(visible("deal-percent"));

    dialog->form().setValue(QStringLiteral("kind"), QStringLiteral("n_for_price"));
    settle();
    EXPECT_TRUE(kind->segments()[0]->selected().value_or(false));
    EXPECT_FALSE(kind->segments()[1]->selected().value_or(false));
}

// The rule in words follows the figures the form would save: one typed and refused says the rule
// waits for it, where "-5" read "2 items for -EGP 5.00" and "-3" items "0 items for ...".
TEST(DealsPageTest, TheRuleInWordsWaitsForARefusedFigure)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=new"));
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    auto *rule = dialog->findChild<QLabel *>(QStringLiteral("deal-rule"));
    ASSERT_TRUE(rule);
    const QString waits = QStringLiteral("The rule shows once the figures above are corrected.");
    const struct
    {
        const char *kind;
        const char *key;
        const char *typed;
        bool waits;
    } cases[] = {
        {"n_for_price", "price", "-5", true}, {"n_for_price", "price", "12,50", true},
        {"n_for_price", "qty", "-3", true},   {"n_for_price", "price", "90", false},
        {"buy_get", "get", "-1", true},       {"buy_get", "percent", "150", true},
        {"buy_get", "percent", "50", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        dialog->form().setValue(QStringLiteral("kind"), QString::fromLatin1(c.kind));
        // Every other figure as the form takes it.
        for (const auto &[key, valid] : {std::pair{"qty", "2"}, std::pair{"price", "90"},
                                         std::pair{"get", "1"}, std::pair{"percent", "50"}})
            dialog->form().setValue(QString::fromLatin1(key), QString::fromLatin1(valid));
        dialog->form().setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.typed));
        settle();
        if (c.waits)
            EXPECT_EQ(rule->text(), waits);
        else
            EXPECT_NE(rule->text(), waits);
    }
    EXPECT_EQ(rule->text(), QStringLiteral("Buy 2, get 1 at 50% off"));
    dialog->form().setValue(QStringLiteral("kind"), QStringLiteral("n_for_price"));
    settle();
    EXPECT_EQ(rule->text(), QStringLiteral("2 items for EGP\u00A090.00"));
    // Typed as a user types it.
    auto *price = dialog->findChild<QWidget *>(QStringLiteral("deal-price"));
    ASSERT_TRUE(price);
    auto *edit = price->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("-5"));
    settle();
    EXPECT_EQ(dialog->form().text(QStringLiteral("price")), QStringLiteral("-5"));
    EXPECT_EQ(rule->text(), waits);
    // An empty price or count prices nothing: "2 items for EGP 0.00" stood under an empty price.
    const QString incomplete = QStringLiteral("The rule shows once its figures are filled in.");
    for (const char *key : {"price", "qty"}) {
        SCOPED_TRACE(key);
        dialog->form().setValue(QStringLiteral("qty"), QStringLiteral("2"));
        dialog->form().setValue(QStringLiteral("price"), QStringLiteral("90"));
        dialog->form().setValue(QString::fromLatin1(key), QString());
        settle();
        EXPECT_EQ(rule->text(), incomplete);
    }
}

// The sidebar names each offers page with the page's own title, and the palette finds the page
// by it, in both languages ("الوجبات المجمّعة" in the sidebar stood for "الكومبو" on the page).
TEST(OffersStringsTest, TheSidebarNamesEachPageByItsTitleAndThePaletteFindsIt)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("offers"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto groups = shell::visibleNavGroups(all);
    const std::pair<const char *, const char *> pagesAndTitles[] = {
        {"/menu/combos", "combos.title"},
        {"/menu/deals", "deals.title"},
        {"/discounts", "discounts.title"},
    };
    for (const char *language : {"en", "ar"}) {
        const state::Translator t(strings, QString::fromLatin1(language));
        for (const auto &[path, titleKey] : pagesAndTitles) {
            SCOPED_TRACE(std::string(language) + " " + path);
            const QString title = t(QString::fromLatin1(titleKey));
            const auto found = shell::paletteGroups(groups, t, all, title);
            ASSERT_FALSE(found.empty());
            ASSERT_FALSE(found[0].items.empty());
            EXPECT_EQ(found[0].items[0].path, QString::fromLatin1(path));
            EXPECT_EQ(found[0].items[0].label, title);
        }
    }
}

// Configure holds the keys the sources spell out; the sale window's day names are made from the
// day's code.
TEST(OffersStringsTest, EveryDayNameReadsInBothLanguages)
{
    std::set<QString> built;
    for (const char *day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        built.insert(QStringLiteral("combos.windows.day.") + QLatin1String(day));
    const auto strings = pages::testing::areaStrings(QStringLiteral("offers"));
    for (const auto &problem : state::auditTextKeys(*strings, built))
        ADD_FAILURE() << problem.toStdString();
}

// A refusal of the branch overrides as a whole stands under the branch lines, not only in a
// toast, and goes once the user changes a branch.
TEST(DealsPageTest, ARefusalOfTheBranchesStandsUnderThem)
{
    DealsHarness h(QStringLiteral("/menu/deals?edit=d1"));
    h.answer(QStringLiteral("GET /branches"), kBranches);
    h.open();
    DealDialog *dialog = h.page->dialog();
    ASSERT_TRUE(dialog);
    auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("deal-branches"));
    ASSERT_TRUE(lines);
    QLabel *error = lines->errorLabel();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isVisibleTo(dialog));
    ASSERT_TRUE(dialog->formView()->submit());
    const api::ApiException refusal(400, QStringLiteral("VALIDATION_ERROR"),
                                    QStringLiteral("Not a branch of this business"),
                                    boost::json::object{{"vars", {{"field", "branch_overrides"}}}});
    EXPECT_EQ(dialog->formView()->failed(std::make_exception_ptr(refusal)),
              QStringLiteral("branches"));
    settle();
    EXPECT_TRUE(error->isVisibleTo(dialog));
    EXPECT_FALSE(error->text().isEmpty());
    ASSERT_TRUE(pages::testing::choose(branchSelect(dialog, 1), QStringLiteral("on")));
    settle();
    EXPECT_FALSE(error->isVisibleTo(dialog));
}

} // namespace deals_tests
} // namespace velto::offers
