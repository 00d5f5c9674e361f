// The pricing page against the demo service: the matrix's columns in both directions, an edit
// that marks its cell and counts in the bar, a price typed back, a save of three cells and one
// that a bad price stops, the one-size label, add-ons inheriting the branch's price, and the
// page without an organisation or on a phone.
#include "kit/save_bar.h"
#include "menu/menu_controls.h"
#include "menu/pricing_cell.h"
#include "menu/pricing_form.h"
#include "menu/pricing_page.h"
#include "menu/tests/menu_fixture.h"
#include "pages/testing/held.h"

#include "menu/data/menu_queries.h"
#include "menu/data/studio_queries.h"
#include "menu/data/tests/logged_service.h"

#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/pinned_scroller.h"
#include "mock/seed_ids.h"
#include "shell/services.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "design/theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

const PricingColumn kInStore{};
const PricingColumn kOutside{QStringLiteral("outside")};
const PricingColumn kPickup{QStringLiteral("pickup")};

// The fixture's transport handing every request to the logged demo service.
struct ToService : state::testing::FakeTransport
{
    explicit ToService(api::ApiTransportPtr service)
        : service(std::move(service))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        return service->send(std::move(request));
    }
    api::ApiTransportPtr service;
};

struct PricingHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QString latte = mock::MenuSeedIds::item(u"latte");
    QString regular = mock::MenuSeedIds::size(u"latte", u"Regular");
    QString large = mock::MenuSeedIds::size(u"latte", u"Large");
    PricingPage *page = nullptr;

    explicit PricingHarness(const QString &language = QStringLiteral("en"), int width = 1280,
                            bool withOrg = true, std::optional<QList<QString>> caps = std::nullopt,
                            bool live = false, bool branchList = true)
    {
        liveLanguage = live;
        if (caps)
            capabilities = std::move(caps);
        scope.orgId = withOrg ? std::optional(mock::SeedIds::oakrunOrg()) : std::nullopt;
        scope.branchId = mock::SeedIds::heliopolis();
        // The form's saves go through the transport, under their idempotency keys.
        transport = std::make_shared<ToService>(service.api->transport());
        api::Branch heliopolis;
        heliopolis.id = mock::SeedIds::heliopolis();
        heliopolis.name = QStringLiteral("Heliopolis");
        open(language, {state::apiProvider.overrideWithValue(service.api),
                        state::catalogPortProvider.overrideWithValue(
                            std::shared_ptr<state::CatalogPort>(service.rules)),
                        state::branchesProvider.overrideWithValue(
                            branchList ? std::make_shared<const QList<api::Branch>>(
                                QList<api::Branch>{heliopolis})
                                       : state::BranchList())});
        window.resize(width, 800);
        page = new PricingPage(*container);
        show(page);
    }
    [[nodiscard]] QLineEdit *priceEdit(const PricingColumn &column, const QString &target) const
    {
        PricingCellControl *cell = page->cell(pricingCellKey(column, target));
        return cell ? cell->priceField()->lineEdit() : nullptr;
    }
    // A language switch as the app makes it: the shell makes the page again while the old one
    // still stands.
    void switchLanguage(const char *language)
    {
        platform::testing::runTask(container->notifier(state::localeProvider).set(language));
        settle();
        page = new PricingPage(*container);
        show(page);
    }
    // The latte opened, a price that reads in its regular cell and one that does not ("1,2") in
    // its large one.
    void typeAnUnreadableLarge()
    {
        page->toggle(latte);
        settle();
        type(kInStore, regular, QStringLiteral("40"));
        type(kInStore, large, QStringLiteral("1,2"));
    }
    void type(const PricingColumn &column, const QString &target, const QString &text)
    {
        QLineEdit *edit = priceEdit(column, target);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // The test's key table has only Latin keys: other digits arrive as one typed insert.
        const bool latin
            = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (latin)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        settle(4);
    }
    [[nodiscard]] QStringList puts() const
    {
        QStringList out;
        for (const QString &line : service.writes())
            out << line;
        return out;
    }
    [[nodiscard]] QColor toneOf(const PricingColumn &column, const QString &target) const
    {
        PricingMatrixCell *frame = page->cellFrame(pricingCellKey(column, target));
        return frame ? frame->tone() : QColor();
    }
};

TEST(PricingPage, TheMatrixPinsTheItemColumnAtTheStartSideInEitherDirection)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PricingHarness h(language);
        EXPECT_EQ(h.page->bodyState(), QStringLiteral("pricing-matrix"));
        const state::Translator t = h.container->read(state::tProvider);
        QStringList expected{t(QStringLiteral("menu.pricing.itemColumn")),
                             t(QStringLiteral("menu.pricing.col_catalog"))};
        for (const PricingColumn &column : pricingColumns())
            expected << t(pricingColKey(column));
        EXPECT_EQ(h.page->headTitles(), expected);
        if (language == QStringLiteral("en")) {
            EXPECT_EQ(expected.last(), QStringLiteral("Pickup"));
        }
        auto *scroller = h.page->findChild<kit::DashPinnedScroller *>();
        ASSERT_NE(scroller, nullptr);
        const int pinnedX = scroller->pinned()->mapTo(&h.window, QPoint()).x();
        const int bodyX = scroller->scrollArea()->mapTo(&h.window, QPoint()).x();
        if (language == QStringLiteral("ar")) {
            EXPECT_GT(pinnedX, bodyX);
        } else {
            EXPECT_LT(pinnedX, bodyX);
        }
        EXPECT_TRUE(h.page->toolbar()->isVisible());
        EXPECT_FALSE(h.page->unsavedBar()->isVisible());
    }
}

TEST(PricingPage, AnEditMarksItsCellItsItemAndTheBarUntilTypedBack)
{
    PricingHarness h;
    const QString cortado = mock::MenuSeedIds::item(u"cortado");
    h.page->toggle(h.latte);
    h.page->toggle(cortado);
    settle();
    ASSERT_NE(h.priceEdit(kInStore, h.regular), nullptr);
    EXPECT_EQ(h.page->sizeLabels(h.latte),
              (QStringList{QStringLiteral("Regular"), QStringLiteral("Large")}));
    const QColor changed = design::VeltoTheme::of(h.page).colors().warningSoft;
    QWidget *before = h.priceEdit(kPickup, h.regular);

    h.type(kPickup, h.regular, QStringLiteral("99"));
    EXPECT_EQ(h.toneOf(kPickup, h.regular), changed);
    EXPECT_NE(h.toneOf(kInStore, h.regular), changed);
    EXPECT_TRUE(h.page->itemHead(h.latte)->dirty());
    // A key marks the head of its own item only.
    EXPECT_FALSE(h.page->itemHead(cortado)->dirty());
    ASSERT_TRUE(h.page->unsavedBar()->isVisible());
    EXPECT_EQ(h.page->unsavedBar()->message(), QStringLiteral("1 unsaved change"));
    // The keystroke changed the cell in place.
    EXPECT_EQ(h.priceEdit(kPickup, h.regular), before);

    // Collapsed, the item still shows its change and the bar still counts it.
    h.page->toggle(h.latte);
    settle();
    EXPECT_TRUE(h.page->itemHead(h.latte)->dirty());
    EXPECT_EQ(h.page->form()->unsavedCount(), 1);
    h.page->toggle(h.latte);
    settle();
    EXPECT_EQ(h.priceEdit(kPickup, h.regular)->text(), QStringLiteral("99"));

    // Emptied again: the channel sets no price of its own, as stored.
    h.type(kPickup, h.regular, QString());
    EXPECT_EQ(h.page->form()->unsavedCount(), 0);
    EXPECT_FALSE(h.page->unsavedBar()->isVisible());
    EXPECT_FALSE(h.page->itemHead(h.latte)->dirty());
}

// A cell was dirty by its text: "40.00" retyped over a stored 40 showed the bar and the dot, and
// "40." put the cell back to "40" as it was typed, so "40.5" became "405".
TEST(PricingPage, ACellRetypedToItsStoredAmountIsNoEditAndKeepsItsText)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kInStore, h.regular, QStringLiteral("40"));
    h.page->form()->save();
    settle();
    ASSERT_EQ(h.priceEdit(kInStore, h.regular)->text(), QStringLiteral("40"));
    const QColor changed = design::VeltoTheme::of(h.page).colors().warningSoft;

    const struct
    {
        const char *typed;
        bool dirty;
    } cases[] = {{"40.00", false}, {"40.", false}, {"٤٠", false}, // Arabic-Indic 40
                 {"40.5", true},   {"", true},     {"40.0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        h.type(kInStore, h.regular, typed);
        EXPECT_EQ(h.priceEdit(kInStore, h.regular)->text(), typed);
        EXPECT_EQ(h.page->unsavedBar()->isVisible(), c.dirty);
        EXPECT_EQ(h.page->itemHead(h.latte)->dirty(), c.dirty);
        EXPECT_EQ(h.toneOf(kInStore, h.regular) == changed, c.dirty);
        EXPECT_EQ(h.page->form()->unsavedCount(), c.dirty ? 1 : 0);
    }
    // "40.5" sent as typed through "40." is 40.50 pounds.
    h.type(kInStore, h.regular, QStringLiteral("40.5"));
    h.page->form()->save();
    settle();
    const QString body = h.service.writeBodies().last();
    EXPECT_NE(body.indexOf(QStringLiteral("\"price\":4050")), -1) << body.toStdString();
}

// A live switch between English and Arabic closed every open item of the matrix.
TEST(PricingPage, OpenItemsStayOpenAcrossALanguageSwitchAndARefresh)
{
    PricingHarness h(QStringLiteral("en"), 1280, true, std::nullopt, true);
    const QString cortado = mock::MenuSeedIds::item(u"cortado");
    h.page->toggle(h.latte);
    settle();
    ASSERT_NE(h.priceEdit(kInStore, h.regular), nullptr);
    for (const char *language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        h.switchLanguage(language);
        EXPECT_EQ(h.container->read(state::tProvider).language(), QString::fromLatin1(language));
        EXPECT_TRUE(h.page->isOpen(h.latte));
        EXPECT_FALSE(h.page->isOpen(cortado));
        EXPECT_EQ(h.page->sizeLabels(h.latte).size(), 2);
        EXPECT_NE(h.priceEdit(kInStore, h.large), nullptr);
    }
    // Fresh data of the same items keeps them open.
    MenuCatalogQuery key;
    key.orgId = *h.scope.orgId;
    h.container->invalidate(menuCatalogProvider(key));
    h.container->invalidate(menuStudioProvider(h.latte));
    settle();
    EXPECT_TRUE(h.page->isOpen(h.latte));
    EXPECT_NE(h.priceEdit(kInStore, h.regular), nullptr);

    // Made again in the same language, as on coming back to the page, nothing is open.
    h.page = new PricingPage(*h.container);
    h.show(h.page);
    EXPECT_FALSE(h.page->isOpen(h.latte));
    EXPECT_EQ(h.priceEdit(kInStore, h.regular), nullptr);
}

// The prices read again in vain gave way to the page's failure, losing the open item's cells: they
// stay under a line saying they are kept from an earlier answer, with the time and Retry, in
// either language, for the items and for the add-ons.
TEST(PricingPage, PricesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, tab] :
         {std::pair{"en", PricingTab::Items}, std::pair{"ar", PricingTab::Items},
          std::pair{"en", PricingTab::Addons}}) {
        SCOPED_TRACE(std::string(language) + (tab == PricingTab::Items ? " items" : " add-ons"));
        PricingHarness h(QString::fromLatin1(language));
        const QString path = tab == PricingTab::Items ? QStringLiteral("/costing/catalog")
                                                      : QStringLiteral("/addon-items/catalog");
        QString target = h.regular;
        if (tab == PricingTab::Items) {
            h.page->toggle(h.latte);
        } else {
            target = platform::testing::runTask(
                         h.service.api->menu().listAddonCatalog(*h.scope.orgId, 1))
                         .data.first()
                         .id;
            h.page->setTab(PricingTab::Addons);
        }
        settle();
        ASSERT_NE(h.priceEdit(kInStore, target), nullptr);
        bool down = false;
        h.service.down = [&down, path](const api::ApiRequest &request) {
            return down && request.method == QLatin1String("GET") && request.path == path;
        };
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [&down](int status) { down = status != 0; };
        read.readAgain = [&h, tab] {
            if (tab == PricingTab::Items) {
                MenuCatalogQuery key;
                key.orgId = *h.scope.orgId;
                h.container->invalidate(menuCatalogProvider(key));
            } else {
                h.container->invalidate(
                    pricingAddonCatalogProvider(AddonCatalogKey{*h.scope.orgId, 1, std::nullopt}));
            }
        };
        read.expectShown = [&h, target] {
            EXPECT_NE(h.priceEdit(kInStore, target), nullptr);
            EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("pricing-load-error")));
        };
        read.sent = [&h, path] {
            return std::size_t(std::count_if(
                h.service.requests.begin(), h.service.requests.end(),
                [path](const api::ApiRequest &request) { return request.path == path; }));
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider), 500);
    }
}

TEST(PricingPage, SavingStoresEveryPendingCellAndDropsTheirDrafts)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kInStore, h.regular, QStringLiteral("40"));
    h.type(kOutside, h.large, QStringLiteral("55.5"));
    h.page->cell(pricingCellKey(kPickup, h.regular))->eyeButton()->activate();
    settle(4);
    EXPECT_EQ(h.page->unsavedBar()->message(), QStringLiteral("3 unsaved changes"));
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    EXPECT_EQ(h.puts(), QStringList(3, QStringLiteral("PUT /menu-price-overrides")));
    EXPECT_EQ(h.page->form()->unsavedCount(), 0);
    EXPECT_FALSE(h.page->form()->busy());
    EXPECT_FALSE(h.page->unsavedBar()->isVisible());
    ASSERT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(h.toasts().front().second, QStringLiteral("3 prices saved"));
    // The refreshed studio shows the stored values as the cells' own.
    EXPECT_EQ(h.priceEdit(kInStore, h.regular)->text(), QStringLiteral("40"));
    EXPECT_EQ(h.priceEdit(kOutside, h.large)->text(), QStringLiteral("55.5"));
    const auto target = h.page->shownTarget(h.regular);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->resolve(kPickup).available);
    EXPECT_EQ(target->resolve(kPickup).price, api::Piastres(4000));
}

// A cell keeps every key typed (it dropped letters, so "ab-5c" read -5 and "7.555" 7.55); the
// price read is the price saved.
TEST(PricingPage, ACellKeepsWhatWasTypedAndSavesWhatReads)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    const struct
    {
        const char *typed;
        const char *shown;
    } cases[] = {{"ab-5c", "ab-5c"}, {"7.555", "7.555"}, {"1.2.3", "1.2.3"}, {"1,250", "1,250"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        h.type(kInStore, h.regular, QString::fromLatin1(c.typed));
        EXPECT_EQ(h.priceEdit(kInStore, h.regular)->text(), QString::fromLatin1(c.shown));
    }
    h.page->form()->save();
    settle();
    ASSERT_EQ(h.puts(), QStringList{QStringLiteral("PUT /menu-price-overrides")});
    const QString body = h.service.writeBodies().front();
    EXPECT_NE(body.indexOf(QStringLiteral("\"price\":125000")), -1) << body.toStdString();
}

TEST(PricingPage, AnUnreadablePriceStopsTheWholeSaveNamingItsItem)
{
    PricingHarness h;
    h.typeAnUnreadableLarge();
    h.page->form()->save();
    settle();
    EXPECT_TRUE(h.puts().isEmpty());
    EXPECT_EQ(h.page->form()->unsavedCount(), 2);
    ASSERT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(h.toasts().front().first, kit::DashToastKind::Error);
    EXPECT_EQ(h.toasts().front().second, QString::fromUtf8("Check the price of Caffè Latte"));
    // The refused cell says why under it; the one that reads says nothing; typing clears it.
    PricingCellControl *large = h.page->cell(pricingCellKey(kInStore, h.large));
    PricingCellControl *regular = h.page->cell(pricingCellKey(kInStore, h.regular));
    ASSERT_TRUE(large && regular);
    EXPECT_TRUE(large->errorLabel()->isVisibleTo(large));
    EXPECT_EQ(large->errorLabel()->text(), QStringLiteral("Use a point for decimals"));
    EXPECT_FALSE(regular->errorLabel()->isVisibleTo(regular));
    // The row keeps its height: the reason takes the caption's place, the price is not squeezed.
    EXPECT_EQ(large->priceField()->height(), regular->priceField()->height());
    h.type(kInStore, h.large, QStringLiteral("1.2"));
    EXPECT_FALSE(large->errorLabel()->isVisibleTo(large));
}

// The unreadable price the toast names is the cell that takes the keyboard.
TEST(PricingPage, TheFirstUnreadablePriceTakesTheKeyboard)
{
    PricingHarness h;
    h.typeAnUnreadableLarge();
    PricingCellControl *large = h.page->cell(pricingCellKey(kInStore, h.large));
    ASSERT_TRUE(large);
    // The keyboard is elsewhere when the save is asked for.
    h.priceEdit(kInStore, h.regular)->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_FALSE(large->priceField()->isAncestorOf(QApplication::focusWidget()));
    h.page->form()->save();
    settle();
    EXPECT_TRUE(large->priceField()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(h.puts().isEmpty());
}

// A second press on the same refused prices told "Check the price of ..." again: it is the
// host's second press, which says nothing new and gives the refused cell the keyboard; a change
// to the cells is checked anew.
TEST(PricingPage, ASecondPressOnTheSameRefusedPricesSaysNothingNew)
{
    PricingHarness h;
    h.typeAnUnreadableLarge();
    PricingCellControl *large = h.page->cell(pricingCellKey(kInStore, h.large));
    ASSERT_TRUE(large);
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    ASSERT_EQ(h.toasts().size(), 1u);
    h.priceEdit(kInStore, h.regular)->setFocus(Qt::OtherFocusReason);
    settle();
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    EXPECT_EQ(h.toasts().size(), 1u);
    EXPECT_TRUE(large->priceField()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(large->errorLabel()->text(), QStringLiteral("Use a point for decimals"));
    EXPECT_TRUE(h.puts().isEmpty());

    // Another price that does not read is another refusal, told as the first was.
    h.type(kInStore, h.large, QStringLiteral("1,3"));
    h.page->form()->save();
    settle();
    ASSERT_EQ(h.toasts().size(), 2u);
    EXPECT_EQ(h.toasts().back().second, QString::fromUtf8("Check the price of Caffè Latte"));
    h.type(kInStore, h.large, QStringLiteral("1.3"));
    h.page->form()->save();
    settle();
    EXPECT_EQ(h.puts().size(), 2);
}

TEST(PricingPage, AFailedCellKeepsItsDraftAndTheToastSaysWhatWasStored)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kInStore, h.regular, QStringLiteral("40"));
    h.type(kInStore, h.large, QStringLiteral("50"));
    h.type(kOutside, h.regular, QStringLiteral("45"));
    h.service.refuse = [&h](const api::ApiRequest &request) {
        return request.method == QStringLiteral("PUT")
               && request.body->as_object().at("target_id") == h.large.toStdString().c_str();
    };
    h.page->form()->save();
    settle();
    EXPECT_EQ(h.page->form()->unsavedCount(), 1);
    EXPECT_TRUE(h.page->form()->unsaved(pricingCellKey(kInStore, h.large)));
    EXPECT_EQ(h.page->unsavedBar()->message(), QStringLiteral("1 unsaved change"));
    ASSERT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(h.toasts().front().first, kit::DashToastKind::Error);
    EXPECT_EQ(h.toasts().front().second, QStringLiteral("2 saved, 1 failed"));
    // Told once, with the reason the first failed cell gave.
    EXPECT_EQ(kit::DashToastLayer::of(&h.window, false)->entries().front()->description,
              QStringLiteral("Service unavailable"));
    // The failure stands under its own cell only.
    PricingCellControl *large = h.page->cell(pricingCellKey(kInStore, h.large));
    PricingCellControl *regular = h.page->cell(pricingCellKey(kInStore, h.regular));
    ASSERT_TRUE(large && regular);
    EXPECT_TRUE(large->errorLabel()->isVisibleTo(large));
    EXPECT_EQ(large->errorLabel()->text(), QStringLiteral("Service unavailable"));
    EXPECT_FALSE(regular->errorLabel()->isVisibleTo(regular));

    // The retry sends the failed cell alone.
    const qsizetype before = h.service.writeBodies().size();
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    const QStringList retried = h.service.writeBodies().mid(before);
    ASSERT_EQ(retried.size(), 1);
    EXPECT_NE(retried.front().indexOf(h.large), -1) << retried.front().toStdString();
    EXPECT_EQ(h.page->form()->unsavedCount(), 0);
    EXPECT_FALSE(h.page->unsavedBar()->isVisible());
    // Newest first: the retry's count is of what it stored.
    EXPECT_EQ(h.toasts().front(),
              std::make_pair(kit::DashToastKind::Success, QStringLiteral("1 price saved")));
}

// The branches' answer may hold no list while the organisation is known (a branch manager signing
// in): reading the branch's name from it ended the app as the page opened.
TEST(PricingPage, AnAnswerWithNoBranchListStillShowsTheMatrix)
{
    PricingHarness h(QStringLiteral("en"), 1280, true, std::nullopt, false, false);
    h.page->toggle(h.latte);
    settle();
    EXPECT_NE(h.page->cell(pricingCellKey(kInStore, h.regular)), nullptr);
}

// A cell's eye is read as the target's state and held for what a press does, checked while the
// target shows; hidden, its face takes the danger tone. Its glyph is quiet while the availability
// is inherited and unchanged. The price field is read with its currency.
TEST(PricingPage, TheEyeSaysTheStateAndThePriceItsCurrency)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    PricingCellControl *cell = h.page->cell(pricingCellKey(kPickup, h.large));
    ASSERT_NE(cell, nullptr);
    PricingCellButton *eye = cell->eyeButton();
    EXPECT_EQ(eye->size(), QSize(44, 44));
    EXPECT_EQ(eye->face(), 28);
    EXPECT_EQ(eye->accessibleName(), QStringLiteral("Available here"));
    EXPECT_EQ(eye->hint(), QStringLiteral("Hide here"));
    EXPECT_EQ(eye->checked(), std::optional<bool>(true));
    EXPECT_FALSE(eye->danger());
    EXPECT_TRUE(eye->quiet());
    EXPECT_TRUE(cell->priceField()->accessibleName().startsWith(QStringLiteral("Price (")))
        << cell->priceField()->accessibleName().toStdString();
    eye->activate();
    settle(4);
    EXPECT_EQ(eye->accessibleName(), QStringLiteral("Hidden here"));
    EXPECT_EQ(eye->hint(), QStringLiteral("Show here"));
    EXPECT_EQ(eye->checked(), std::optional<bool>(false));
    EXPECT_TRUE(eye->danger());
    EXPECT_EQ(eye->icon(), QStringLiteral("eye-off"));
    EXPECT_FALSE(eye->quiet());
}

// What each cell sends: a price of the branch's own, a channel hidden, and a channel's own price
// removed, each one request with its body as the service reads it.
TEST(PricingPage, EachCellSendsItsOwnOverrideBody)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kOutside, h.regular, QStringLiteral("44"));
    h.page->form()->save();
    settle();
    ASSERT_EQ(h.service.writeBodies().size(), 1);
    h.service.log.clear();
    h.service.bodies.clear();

    h.type(kInStore, h.regular, QStringLiteral("40.5"));
    h.page->cell(pricingCellKey(kPickup, h.large))->eyeButton()->activate();
    settle(4);
    h.page->cell(pricingCellKey(kOutside, h.regular))->clearButton()->activate();
    settle(4);
    h.page->form()->save();
    settle();
    const QString branch = mock::SeedIds::heliopolis();
    const auto body = [&](const QString &target, const char *rest) {
        return QStringLiteral("{\"branch_id\":\"%1\",").arg(branch)
               + QString::fromLatin1(rest).arg(target);
    };
    EXPECT_EQ(h.puts(), (QStringList{QStringLiteral("PUT /menu-price-overrides"),
                                     QStringLiteral("DELETE /menu-price-overrides"),
                                     QStringLiteral("PUT /menu-price-overrides")}));
    EXPECT_EQ(
        h.service.writeBodies(),
        (QStringList{body(h.regular, "\"channel\":null,\"is_available\":null,\"price\":4050,"
                                     "\"scope\":\"branch\",\"target_id\":\"%1\","
                                     "\"target_type\":\"menu_item_size\"}"),
                     body(h.regular, "\"channel\":\"outside\",\"is_available\":null,"
                                     "\"price\":null,\"scope\":\"branch_channel\","
                                     "\"target_id\":\"%1\",\"target_type\":\"menu_item_size\"}"),
                     body(h.large, "\"channel\":\"pickup\",\"is_available\":false,"
                                   "\"price\":null,\"scope\":\"branch_channel\","
                                   "\"target_id\":\"%1\",\"target_type\":\"menu_item_size\"}")}));
}

// A second press while the save runs sends nothing, and a cell typed meanwhile stays an edit.
TEST(PricingPage, ASecondPressSendsNothingAndTypingMeanwhileStays)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kInStore, h.regular, QStringLiteral("40"));
    bool held = true;
    h.service.hold = [&held](const api::ApiRequest &request) {
        return held && request.method != QStringLiteral("GET");
    };
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    h.page->form()->save();
    h.page->unsavedBar()->saveButton()->activate();
    settle();
    h.type(kInStore, h.large, QStringLiteral("52"));
    EXPECT_TRUE(h.page->form()->busy());
    held = false;
    QTest::qWait(20);
    settle();
    EXPECT_EQ(h.puts(), QStringList{QStringLiteral("PUT /menu-price-overrides")});
    EXPECT_FALSE(h.page->form()->busy());
    EXPECT_FALSE(h.page->form()->unsaved(pricingCellKey(kInStore, h.regular)));
    EXPECT_TRUE(h.page->form()->unsaved(pricingCellKey(kInStore, h.large)));
    EXPECT_EQ(h.priceEdit(kInStore, h.large)->text(), QStringLiteral("52"));
    EXPECT_EQ(h.page->unsavedBar()->message(), QStringLiteral("1 unsaved change"));
}

// Someone else stores a price while a cell is being typed in: the typing stays and the stored
// price shows in the cell nobody edited.
TEST(PricingPage, ANewerStoredPriceKeepsTheTypingAndShowsElsewhere)
{
    PricingHarness h;
    h.page->toggle(h.latte);
    settle();
    h.type(kInStore, h.regular, QStringLiteral("41"));
    api::PriceOverrideRequest elsewhere;
    elsewhere.branchId = mock::SeedIds::heliopolis();
    elsewhere.scope = QStringLiteral("branch");
    elsewhere.targetId = h.large;
    elsewhere.targetType = QStringLiteral("menu_item_size");
    elsewhere.price = api::Piastres(6100);
    (void)h.service.run(h.service.api->menu().putPriceOverride(elsewhere));
    h.container->invalidate(menuStudioProvider(h.latte));
    settle();
    EXPECT_EQ(h.priceEdit(kInStore, h.regular)->text(), QStringLiteral("41"));
    EXPECT_TRUE(h.page->form()->unsaved(pricingCellKey(kInStore, h.regular)));
    EXPECT_EQ(h.priceEdit(kInStore, h.large)->text(), QStringLiteral("61"));
    EXPECT_FALSE(h.page->form()->unsaved(pricingCellKey(kInStore, h.large)));
    EXPECT_EQ(h.page->unsavedBar()->message(), QStringLiteral("1 unsaved change"));
}

TEST(PricingPage, AOneSizeItemShowsTheOneSizeLabel)
{
    PricingHarness h(QStringLiteral("ar"));
    const QString cortado = mock::MenuSeedIds::item(u"cortado");
    h.page->toggle(cortado);
    settle();
    EXPECT_EQ(h.page->sizeLabels(cortado), QStringList{QString::fromUtf8("حجم واحد")});
}

// Arabic pages showed the seed's size names in English ("Regular", "Large"): the common size
// names are shown in the page's language, and a label of the owner's own stays as typed.
TEST(PricingPage, CommonSizeNamesShowInThePagesLanguage)
{
    for (const auto &[language, names] :
         {std::pair{QStringLiteral("en"),
                    QStringList{QStringLiteral("Regular"), QStringLiteral("Large")}},
          std::pair{QStringLiteral("ar"),
                    QStringList{QString::fromUtf8("عادي"), QString::fromUtf8("كبير")}}}) {
        SCOPED_TRACE(language.toStdString());
        PricingHarness h(language);
        h.page->toggle(h.latte);
        settle();
        EXPECT_EQ(h.page->sizeLabels(h.latte), names);
    }
    const state::Translator arabic(pages::testing::areaStrings(QStringLiteral("menu")),
                                   QStringLiteral("ar"));
    EXPECT_EQ(state::sizeName(arabic, QStringLiteral("Extra hot 16oz")),
              QStringLiteral("Extra hot 16oz"));
    EXPECT_EQ(state::sizeName(arabic, QStringLiteral("large ")), QString::fromUtf8("كبير"));
}

TEST(PricingPage, AnAddOnInheritsTheBranchPriceInEveryChannel)
{
    PricingHarness h;
    const api::AddonItem extra
        = platform::testing::runTask(h.service.api->menu().listAddonCatalog(*h.scope.orgId, 1))
              .data.first();
    api::PriceOverrideRequest row;
    row.branchId = *h.scope.branchId;
    row.scope = QStringLiteral("branch");
    row.targetId = extra.id;
    row.targetType = QStringLiteral("modifier_option");
    row.price = api::Piastres(1234);
    row.explicitNulls = {QStringLiteral("is_available"), QStringLiteral("channel")};
    (void)platform::testing::runTask(h.service.api->menu().putPriceOverride(row));
    state::markStale(*h.container, stale::pricingOverrides());
    h.page->setTab(PricingTab::Addons);
    settle();
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(h.page->headTitles().first(), t(QStringLiteral("menu.pricing.addonColumn")));
    for (const QString &channel : pricingChannels()) {
        SCOPED_TRACE(channel.toStdString());
        QLineEdit *edit = h.priceEdit(PricingColumn{channel}, extra.id);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("12.34"));
        EXPECT_TRUE(h.page->cell(pricingCellKey(PricingColumn{channel}, extra.id))
                        ->priceField()
                        ->toolTip()
                        .contains(QStringLiteral("from the branch")));
    }
    EXPECT_EQ(h.priceEdit(kInStore, extra.id)->text(), QStringLiteral("12.34"));
}

// A closed item's chevron points to the line's end: to the left in Arabic, from the start.
TEST(PricingPage, AClosedItemsChevronPointsToTheLinesEnd)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget page;
        page.setLayoutDirection(direction);
        PricingItemHead head(QStringLiteral("Latte"), QStringLiteral("coffee"), true, &page);
        const auto *chevron = head.findChild<kit::DashIcon *>();
        ASSERT_NE(chevron, nullptr);
        EXPECT_EQ(chevron->name(), direction == Qt::RightToLeft ? QStringLiteral("chevron-left")
                                                                : QStringLiteral("chevron-right"));
    }
}

TEST(PricingPage, ACardSaysWhetherItsCellHoldsItsOwnPriceOrWhatItInherits)
{
    PricingHarness h(QStringLiteral("en"), 700);
    h.page->toggle(h.latte);
    settle();
    ASSERT_NE(h.priceEdit(kInStore, h.regular), nullptr);
    const QString catalogue = h.priceEdit(kInStore, h.regular)->placeholderText();
    ASSERT_FALSE(catalogue.isEmpty());
    api::PriceOverrideRequest row;
    row.branchId = *h.scope.branchId;
    row.scope = QStringLiteral("branch");
    row.targetId = h.regular;
    row.targetType = QStringLiteral("menu_item_size");
    row.price = api::Piastres(9999);
    row.explicitNulls = {QStringLiteral("is_available"), QStringLiteral("channel")};
    (void)platform::testing::runTask(h.service.api->menu().putPriceOverride(row));
    state::markStale(*h.container, stale::pricingOverrides());
    settle();
    const auto hint = [&](const PricingColumn &column) {
        auto *label = h.page->findChild<QLabel *>(QStringLiteral("pricing-hint-")
                                                  + pricingCellKey(column, h.regular));
        return label ? label->text() : QStringLiteral("(no hint)");
    };
    struct Case
    {
        const char *name;
        PricingColumn column;
        QString typed; // none typed when null
        QString hint;
    };
    const Case cases[] = {
        {"the branch's own price", kInStore, QString(), QStringLiteral("Own price")},
        {"a channel under it", kOutside, QString(),
         QStringLiteral("Inherits 99.99 EGP from the branch")},
        {"the own price cleared", kInStore, QStringLiteral(""),
         QStringLiteral("Inherits %1 EGP from the catalogue").arg(catalogue)},
        {"a price typed in the channel", kOutside, QStringLiteral("41"),
         QStringLiteral("Own price")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.typed.isNull())
            h.type(c.column, h.regular, c.typed);
        EXPECT_EQ(hint(c.column), c.hint);
        EXPECT_EQ(h.page->cell(pricingCellKey(c.column, h.regular))->priceField()->toolTip(),
                  c.hint);
    }
}

TEST(PricingPage, ASearchPutsOnlyItsOwnTabBackOnTheFirstPage)
{
    PricingHarness h;
    h.page->setPage(1);
    h.page->setTab(PricingTab::Addons);
    h.page->setPage(2);
    h.page->setSearch(QStringLiteral("milk"));
    EXPECT_EQ(h.page->addonsPage(), 0);
    EXPECT_EQ(h.page->itemsPage(), 1);
}

// Beside a sidebar a 700-wide window leaves the page about 450 wide: the bar above the matrix
// wraps instead of pushing the page wider than its window, which scrolled it sideways and cut the
// subtitle mid-word.
TEST(PricingPage, TheToolbarWrapsInsideANarrowPage)
{
    PricingHarness h(QStringLiteral("en"), 772);
    // The sidebar's share of the window.
    h.page->setFixedWidth(772 - 256);
    settle();
    auto *toolbar = h.page->findChild<QWidget *>(QStringLiteral("pricing-toolbar"));
    ASSERT_TRUE(toolbar);
    ASSERT_TRUE(toolbar->isVisible());
    EXPECT_LE(toolbar->minimumSizeHint().width(), h.page->width());
    EXPECT_LE(toolbar->mapTo(h.page, QPoint(toolbar->width(), 0)).x(), h.page->width());
    for (const QWidget *child : toolbar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        EXPECT_GE(child->width(), child->minimumSizeHint().width())
            << child->objectName().toStdString();
        EXPECT_LE(child->geometry().right(), toolbar->width()) << child->objectName().toStdString();
    }
}

TEST(PricingPage, WithoutAnOrganisationOnlyThePickStateShows)
{
    PricingHarness h(QStringLiteral("en"), 1280, false);
    EXPECT_EQ(h.page->bodyState(), QStringLiteral("pricing-pick-org"));
    EXPECT_EQ(h.page->toolbar(), nullptr);
    EXPECT_FALSE(h.page->unsavedBar()->isVisible());
}

TEST(PricingPage, APhoneShowsCardsWhoseCellsEditTheSameDrafts)
{
    PricingHarness h(QStringLiteral("ar"), 700);
    EXPECT_EQ(h.page->bodyState(), QStringLiteral("pricing-cards"));
    h.page->toggle(h.latte);
    settle();
    h.type(kOutside, h.regular, QStringLiteral("44"));
    EXPECT_EQ(h.page->form()->unsavedCount(), 1);
    EXPECT_EQ(h.toneOf(kOutside, h.regular), design::VeltoTheme::of(h.page).colors().warningSoft);
    EXPECT_TRUE(h.page->unsavedBar()->isVisible());
}

// Leaving the page, or switching the language (which builds it anew), dropped unsaved prices
// without asking: the page's leave guard asks while the bar counts edits.
TEST(PricingPage, LeavingWithUnsavedPricesAsksFirst)
{
    PricingHarness h;
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/menu/pricing"));
    // The guard reads its page's key as it is shown.
    h.page->hide();
    h.page->show();
    settle();
    h.page->toggle(h.latte);
    settle();
    const auto leave = [&](bool pressLeave) {
        const auto answer
            = pages::testing::leaveThroughGuards(*h.container, QStringLiteral("/menu/pricing"));
        auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
        if (confirm) {
            static_cast<kit::DashButton *>(pressLeave ? confirm->confirmButton()
                                                      : confirm->cancelButton())
                ->activate();
            settle();
        }
        return std::make_pair(*answer, confirm != nullptr);
    };
    EXPECT_EQ(leave(false), std::make_pair(std::optional(true), false));
    h.type(kPickup, h.regular, QStringLiteral("99"));
    EXPECT_EQ(leave(false), std::make_pair(std::optional(false), true));
    EXPECT_EQ(h.page->form()->unsavedCount(), 1);
    EXPECT_EQ(leave(true), std::make_pair(std::optional(true), true));
    // Typed back, nothing is unsaved: leaving asks nothing.
    h.type(kPickup, h.regular, QString());
    EXPECT_EQ(leave(false), std::make_pair(std::optional(true), false));
}

// A branch manager without the right to edit prices was offered the cells, the eyes and the
// clears, then told "You are not allowed to do this": the cells only show.
TEST(PricingPage, WithoutTheRightToEditPricesTheCellsOnlyShow)
{
    for (const bool canEdit : {true, false}) {
        SCOPED_TRACE(canEdit);
        QList<QString> caps{QStringLiteral("menu.items.read")};
        if (canEdit)
            caps << QStringLiteral("menu.items.edit");
        PricingHarness h(QStringLiteral("en"), 1280, true, caps);
        h.page->toggle(h.latte);
        settle();
        PricingCellControl *cell = h.page->cell(pricingCellKey(kInStore, h.regular));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->priceField()->isEnabled(), canEdit);
        EXPECT_EQ(cell->eyeButton()->isEnabled(), canEdit);
        h.type(kInStore, h.regular, QStringLiteral("41"));
        EXPECT_EQ(h.page->form()->unsavedCount(), canEdit ? 1 : 0);
        EXPECT_EQ(h.page->unsavedBar()->isVisible(), canEdit);
    }
}

// The matrix's cells had no caption and its item heads no hint: each cell says under its field
// whether the price is its own or where it comes from, and a head says what a press does.
TEST(PricingPage, AMatrixCellSaysWhereItsPriceComesFromAndAHeadWhatAPressDoes)
{
    PricingHarness h;
    const auto headSays = [&](const QString &text) {
        const auto labels = h.page->itemHead(h.latte)->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel *label) { return label->text() == text; });
    };
    EXPECT_TRUE(headSays(QStringLiteral("Show sizes")));
    h.page->toggle(h.latte);
    settle();
    EXPECT_TRUE(headSays(QStringLiteral("Hide sizes")));
    const auto caption = [&](const PricingColumn &column) {
        auto *label = h.page->findChild<QLabel *>(QStringLiteral("pricing-hint-")
                                                  + pricingCellKey(column, h.regular));
        return label ? label->text() : QStringLiteral("(no caption)");
    };
    PricingCellControl *cell = h.page->cell(pricingCellKey(kPickup, h.regular));
    ASSERT_NE(cell, nullptr);
    const QString inherited = cell->priceField()->toolTip();
    EXPECT_EQ(caption(kPickup), inherited.endsWith(QStringLiteral("from the branch"))
                                    ? QStringLiteral("Branch price")
                                    : QStringLiteral("Catalogue price"));
    h.type(kPickup, h.regular, QStringLiteral("99"));
    EXPECT_EQ(caption(kPickup), QStringLiteral("Own price"));
    h.type(kPickup, h.regular, QString());
    EXPECT_NE(caption(kPickup), QStringLiteral("Own price"));
}

// The price box stands whole above its caption in a matrix cell and in a phone's card, in either
// direction: the cell's fixed height never squeezes the box for the caption under it.
TEST(PricingPage, ThePriceBoxStandsWholeAboveItsCaption)
{
    for (const auto &[language, width] :
         {std::pair{"en", 1280}, std::pair{"ar", 1280}, std::pair{"en", 390}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
        PricingHarness h(QString::fromLatin1(language), width);
        h.page->toggle(h.latte);
        settle();
        PricingCellControl *cell = h.page->cell(pricingCellKey(kPickup, h.regular));
        ASSERT_NE(cell, nullptr);
        QWidget *box = cell->priceField();
        auto *caption = h.page->findChild<QLabel *>(QStringLiteral("pricing-hint-")
                                                    + pricingCellKey(kPickup, h.regular));
        ASSERT_TRUE(box && caption);
        EXPECT_GE(box->height(), box->minimumSizeHint().height());
        EXPECT_GE(box->height(), box->sizeHint().height());
        const QRect boxAt(box->mapTo(cell, QPoint()), box->size());
        const QRect captionAt(caption->mapTo(cell, QPoint()), caption->size());
        EXPECT_LE(boxAt.bottom(), captionAt.top()) << "the caption overlaps the box";
        EXPECT_GE(captionAt.height(), caption->fontMetrics().height());
        // The caption stands within the cell.
        EXPECT_LE(captionAt.bottom(), cell->rect().bottom());
    }
}

// A key that turns a cell's price into its own relit the head's dot and hid the cell's mark by
// laying both out again, which moved the caption and the item's name on every such key; the
// caption, painted by the cell, stays on its reading side in either direction.
TEST(PricingPage, AKeyThatFlipsACellMovesNothingBesideItsCaptionAndTheHeadsName)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PricingHarness h(language);
        h.page->toggle(h.latte);
        settle();
        const QString key = pricingCellKey(kPickup, h.regular);
        auto *caption = h.page->findChild<QLabel *>(QStringLiteral("pricing-hint-") + key);
        PricingItemHead *head = h.page->itemHead(h.latte);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(head, nullptr);
        const QList<QLabel *> headTexts = head->findChildren<QLabel *>();
        ASSERT_FALSE(headTexts.isEmpty());
        QList<QRect> headAt;
        for (const QLabel *label : headTexts)
            headAt << label->geometry();
        const QRect captionAt = caption->geometry();
        h.type(kPickup, h.regular, QStringLiteral("99"));
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_EQ(caption->text(), t(QStringLiteral("menu.pricing.explicit")));
        EXPECT_TRUE(head->dirty());
        EXPECT_EQ(caption->geometry(), captionAt);
        for (int i = 0; i < headTexts.size(); ++i)
            EXPECT_EQ(headTexts[i]->geometry(), headAt[i]) << headTexts[i]->text().toStdString();
        // The columns the caption's text inks, against the label's own corner.
        const QImage shot = caption->grab().toImage();
        const QRgb ground = shot.pixel(0, 0);
        int first = shot.width();
        int last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                const QRgb p = shot.pixel(x, y);
                if (std::abs(qGray(p) - qGray(ground)) > 60) {
                    first = std::min(first, x);
                    last = x;
                    break;
                }
            }
        }
        ASSERT_GE(last, 0) << "the caption painted no text";
        const int room = shot.width();
        if (language == QStringLiteral("ar")) {
            EXPECT_GE(last, room - 4);
            EXPECT_GT(first, 4);
        } else {
            EXPECT_LE(first, 3);
            EXPECT_LT(last, room - 4);
        }
        h.type(kPickup, h.regular, QString());
        EXPECT_FALSE(head->dirty());
        EXPECT_EQ(caption->geometry(), captionAt);
    }
}

// Posted layouts per widget, the window's own among them.
struct LayoutWatch : QObject
{
    QHash<QObject *, int> posted;
    LayoutWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~LayoutWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++posted[watched];
        return false;
    }
};

// The darkest ink of a widget's own painting, and whether it painted any.
int darkestGray(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

bool inks(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != shot.pixel(0, 0))
                return true;
    return false;
}

// A key that made a cell's price its own or gave it back laid out the cell (its caption
// reworded) and, by showing or hiding the bar, the page and the window above it; the cell still
// tells the change: its tint, a darker caption, its mark out, the head's dot lit, the bar
// counting, in either direction.
TEST(PricingPage, AKeyThatFlipsACellLaysNothingOutAndStillShowsTheChange)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PricingHarness h(language);
        h.page->toggle(h.latte);
        settle();
        const QString key = pricingCellKey(kPickup, h.regular);
        PricingCellControl *cell = h.page->cell(key);
        ASSERT_NE(cell, nullptr);
        auto *caption = h.page->findChild<QLabel *>(QStringLiteral("pricing-hint-") + key);
        ASSERT_NE(caption, nullptr);
        auto *mark = h.page->findChild<QWidget *>(QStringLiteral("pricing-mark-") + key);
        ASSERT_NE(mark, nullptr);
        auto *dot
            = h.page->itemHead(h.latte)->findChild<QWidget *>(QStringLiteral("pricing-dirty-dot"));
        ASSERT_NE(dot, nullptr);
        // The mark stands at the reading start, before the caption.
        EXPECT_EQ(mark->x() > caption->x(), language == QStringLiteral("ar"));
        EXPECT_TRUE(inks(mark));
        EXPECT_FALSE(inks(dot));
        const int inheritedInk = darkestGray(caption);
        for (const QString &typed : {QStringLiteral("99"), QString()}) {
            SCOPED_TRACE(typed.toStdString());
            LayoutWatch watch;
            h.type(kPickup, h.regular, typed);
            EXPECT_EQ(watch.posted.value(cell), 0);
            EXPECT_EQ(watch.posted.value(h.page->window()), 0);
            const bool own = !typed.isEmpty();
            EXPECT_EQ(h.page->unsavedBar()->isVisible(), own);
            if (own) {
                // The words shown are the count's, in the page's language.
                state::TranslateOptions one;
                one.count = 1;
                one.args["count"] = 1;
                const QString counted = h.container->read(state::tProvider)(
                    QStringLiteral("menu.pricing.unsavedN"), one);
                EXPECT_EQ(h.page->unsavedBar()->statusLabel()->text(), counted);
            }
            EXPECT_EQ(inks(mark), !own);
            EXPECT_EQ(inks(dot), own);
            // The cell's own ground, under its margin: the edit's tint, else its row's.
            PricingMatrixCell *frame = h.page->cellFrame(key);
            const QImage ground = frame->grab().toImage();
            const design::VeltoColors &colors = design::VeltoTheme::of(h.page).colors();
            EXPECT_EQ(QColor(ground.pixel(ground.width() / 2, ground.height() - 2)),
                      own ? colors.warningSoft : colors.canvas);
            if (own)
                EXPECT_LT(darkestGray(caption), inheritedInk - 20);
            else
                EXPECT_EQ(darkestGray(caption), inheritedInk);
        }
    }
}

} // namespace
} // namespace velto::menu
