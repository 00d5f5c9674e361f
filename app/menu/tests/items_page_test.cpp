// The items page against the demo service: the tabs with their counts and the catalogue's cards,
// a duplicate that starts inactive, and a paste with a row whose category matches none.
#include "kit/image_tile.h"
#include "menu/data/addon_recipe.h"
#include "menu/data/studio_queries.h"
#include "menu/items_page.h"
#include "menu/tests/menu_fixture.h"
#include "pages/list_export.h"
#include "pages/testing/held.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/cost_cells.h"
#include "kit/editable_cards.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/rules_port.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/exports/gather.h"
#include "state/gateways/export.h"
#include "state/i18n/providers.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// The cost lines ask the native rules only for a band; none keeps the line to its figures.
class NoBandRules : public kit::DashRulesPort
{
public:
    std::optional<QString> weekStart(const QString &) override { return std::nullopt; }
    std::optional<kit::DashPayPeriod> payPeriod(const QString &, qint64) override
    {
        return std::nullopt;
    }
    std::optional<QString> foodCostBand(qint64, qint64) override { return std::nullopt; }
};

struct ItemsHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    std::shared_ptr<testing::FailingReads> reads = std::make_shared<testing::FailingReads>(server);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(reads);
    MenuItemsPage *page = nullptr;
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/items"));

    // With `kitScope` the window carries the kit's texts and formats of the language, as the
    // app's window does; the page is made under it, as the shell makes a page under a host that
    // carries the window's language.
    // The owner's rights over the menu unless the test names others.
    static QList<QString> ownerRights()
    {
        return {QStringLiteral("menu.items.read"),      QStringLiteral("menu.items.create"),
                QStringLiteral("menu.items.edit"),      QStringLiteral("menu.items.delete"),
                QStringLiteral("menu.categories.read"), QStringLiteral("menu.categories.create"),
                QStringLiteral("menu.categories.edit"), QStringLiteral("menu.categories.delete"),
                QStringLiteral("recipes.read")};
    }
    explicit ItemsHarness(const QString &language = QStringLiteral("en"),
                          std::vector<platform::Override> extra = {}, bool kitScope = false,
                          const std::function<void(ItemsHarness &)> &beforePage = {},
                          std::optional<QList<QString>> rights = ownerRights())
        : MenuFixture(std::move(rights))
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The writes sent through the transport (the pasted rows' keyed creates) reach the same
        // demo service.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
        extra.push_back(state::apiProvider.overrideWithValue(api));
        open(language, std::move(extra));
        if (kitScope) {
            kit::DashKitLocalizations::install(
                &window, kit::DashKitLocalizations(kit::DashKitStrings::forLanguage(language),
                                                   kit::dashFormatIn(language),
                                                   std::make_shared<NoBandRules>(), {}));
        }
        if (beforePage)
            beforePage(*this);
        page = new MenuItemsPage(*container, navigator, &window);
        show(page);
        // The items' cards are made after the page's first frame.
        platform::testing::settleUntil([this] { return !page->cardsHeld(); });
        settle();
    }
    [[nodiscard]] int itemIndex(const QString &name) const
    {
        for (int i = 0; i < page->items().size(); ++i) {
            if (page->items()[i].name == name)
                return i;
        }
        return -1;
    }
    [[nodiscard]] QList<api::MenuItem> storedItems() const
    {
        return platform::testing::runTask(api->menu().listMenuItems(*scope.orgId));
    }
};

TEST(MenuItemsPage, TheTabsCountTheMenuAndTheCardsShowTheCatalogue)
{
    ItemsHarness h;
    const QStringList labels = h.page->tabLabels();
    ASSERT_EQ(labels.size(), 3);
    const int total = int(h.storedItems().size());
    EXPECT_EQ(labels[0], QStringLiteral("Items %1").arg(total));
    EXPECT_TRUE(labels[1].startsWith(QStringLiteral("Add-ons ")));
    EXPECT_TRUE(labels[2].startsWith(QStringLiteral("Categories ")));
    EXPECT_EQ(int(h.page->itemsGrid()->cards().size()), int(h.page->items().size()));
    h.page->setItemsSearch(QStringLiteral("Espresso"));
    settle();
    EXPECT_GE(h.itemIndex(QStringLiteral("Espresso")), 0);
    h.page->setTab(MenuTab::Categories);
    EXPECT_TRUE(h.page->itemsGrid()->isHidden() || !h.page->itemsGrid()->isVisibleTo(h.page));
}

// The cards in view and the tabs are made again only for what they show: an answer about add-ons
// made every card and the tab strip again, and new categories made the whole grid again (its
// search and filters too).
TEST(MenuItemsPage, CardsAreMadeAgainOnlyWhenWhatTheyShowChanges)
{
    ItemsHarness h;
    kit::DashEditableCardGrid *grid = h.page->itemsGrid();
    ASSERT_FALSE(grid->madeCards().empty());
    QPointer<QWidget> first = grid->madeCards().front();
    ASSERT_FALSE(h.page->tabs()->buttons().empty());
    QPointer<QWidget> firstTab = h.page->tabs()->buttons().front();
    const QString orgId = *h.scope.orgId;
    const int categories = int(
        h.page->tabLabels().size() == 3 ? h.page->tabLabels()[2].section(u' ', -1).toInt() : -1);

    h.container->invalidate(addonCostsProvider(orgId));
    h.container->invalidate(addonItemsProvider(orgId));
    settle();
    EXPECT_EQ(h.page->itemsGrid(), grid);
    ASSERT_FALSE(grid->madeCards().empty());
    EXPECT_EQ(grid->madeCards().front(), first.data()) << "made again for an add-on answer";
    EXPECT_EQ(h.page->tabs()->buttons().front(), firstTab.data()) << "tabs made again";

    // A new category: the same grid, its filter and the cards' category field offer it.
    api::CreateCategoryRequest category;
    category.orgId = orgId;
    category.name = QStringLiteral("Late Specials");
    (void)platform::testing::runTask(h.api->menu().createCategory(category));
    h.container->invalidate(menuCategoriesProvider(orgId));
    settle();
    EXPECT_EQ(h.page->itemsGrid(), grid);
    auto *filter = grid->findChild<kit::DashFilterSelect *>(QStringLiteral("filter-category"));
    ASSERT_NE(filter, nullptr);
    const auto offers = [](const std::vector<kit::DashOption> &options) {
        return std::any_of(options.begin(), options.end(), [](const kit::DashOption &option) {
            return option.label == QStringLiteral("Late Specials");
        });
    };
    EXPECT_TRUE(offers(filter->select()->options()));
    ASSERT_FALSE(grid->madeCards().empty());
    auto *field = grid->madeCards().front()->findChild<kit::DashSelect *>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(offers(field->options()));
    // The tabs count it.
    ASSERT_EQ(h.page->tabLabels().size(), 3);
    EXPECT_EQ(h.page->tabLabels()[2], QStringLiteral("Categories %1").arg(categories + 1));

    // An item renamed: its card shows the new name.
    const QString id = h.page->items().front().id;
    api::UpdateMenuItemRequest rename;
    rename.name = QStringLiteral("Aardvark Latte");
    (void)platform::testing::runTask(h.api->menu().updateMenuItem(rename, id));
    h.container->invalidate(menuCatalogProvider(h.page->query()));
    settle();
    // Named to stay on the first page of a list sorted by name.
    int at = -1;
    for (int i = 0; i < h.page->items().size(); ++i)
        if (h.page->items()[i].id == id)
            at = i;
    ASSERT_GE(at, 0);
    ASSERT_LT(at, int(grid->cards().size()));
    QStringList shown;
    for (const kit::DashInlineCell *cell :
         grid->cards()[std::size_t(at)]->findChildren<kit::DashInlineCell *>())
        shown << cell->shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Aardvark Latte"))) << shown.join(u',').toStdString();
}

// An add-on's type is shown in words ("Coffee", "Extra"), as the studio names it, never as the
// stored word ("coffee_type", "extra").
// The card menu a user opened stays open while answers arrive: one the add-ons do not show (the
// catalogue, the categories, the items' cards made after the first frame) made every add-on card
// again and closed it; one they show waits for it to close.
TEST(MenuItemsPage, AnOpenCardMenuStaysOpenWhileAnswersArrive)
{
    ItemsHarness h;
    h.page->setTab(MenuTab::Addons);
    settle();
    kit::DashEditableCardGrid *grid = h.page->addonsGrid();
    ASSERT_FALSE(grid->madeCards().empty());
    QPointer<QWidget> card = grid->madeCards().front();
    auto *more = card->findChild<kit::DashPressable *>(QStringLiteral("dashEditableCardMenu"));
    ASSERT_NE(more, nullptr);
    auto *menu = more->findChild<kit::DashMenu *>();
    ASSERT_NE(menu, nullptr);
    more->activate();
    settle();
    ASSERT_TRUE(menu->controller()->isOpen());
    const QString orgId = *h.scope.orgId;

    h.container->invalidate(menuCatalogProvider(h.page->query()));
    h.container->invalidate(menuCategoriesProvider(orgId));
    settle();
    ASSERT_TRUE(card) << "the add-on cards were made again";
    EXPECT_TRUE(menu->controller()->isOpen());
    EXPECT_EQ(grid->madeCards().front(), card.data());

    // New costs: the cards show them once the menu has closed.
    h.container->invalidate(addonCostsProvider(orgId));
    settle();
    ASSERT_TRUE(card);
    EXPECT_TRUE(menu->controller()->isOpen());
    menu->controller()->close();
    settle();
    ASSERT_FALSE(grid->madeCards().empty());
    EXPECT_NE(grid->madeCards().front(), card.data());
}

TEST(MenuItemsPage, AnAddonsTypeShowsInWords)
{
    ItemsHarness h;
    h.page->setTab(MenuTab::Addons);
    settle();
    ASSERT_FALSE(h.page->addonsGrid()->cards().empty());
    QStringList types;
    for (const api::AddonItem &addon : h.page->addons())
        types << addon.addonType;
    ASSERT_TRUE(types.contains(QStringLiteral("coffee_type"))) << types.join(u',').toStdString();
    QStringList shown;
    for (QWidget *card : h.page->addonsGrid()->cards())
        for (const kit::DashInlineCell *cell : card->findChildren<kit::DashInlineCell *>())
            shown << cell->shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Coffee"))) << shown.join(u',').toStdString();
    for (const QString &type : types) {
        if (type.contains(u'_') || type.at(0).isLower()) {
            EXPECT_FALSE(shown.contains(type)) << type.toStdString();
        }
    }
    // The type filter offers the same words.
    QStringList offered;
    auto *filter = h.page->addonTypeFilter()->findChild<kit::DashFilterSelect *>();
    ASSERT_NE(filter, nullptr);
    for (const kit::DashOption &option : filter->select()->options())
        offered << option.label;
    EXPECT_TRUE(offered.contains(QStringLiteral("Coffee"))) << offered.join(u',').toStdString();
    for (const QString &type : types) {
        if (type.contains(u'_')) {
            EXPECT_FALSE(offered.contains(type)) << type.toStdString();
        }
    }
}

// A stored picture carried in its address: drawn without a fetch.
QString tileAddress(const QByteArray &bytes)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString tileFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(path).toString();
}

kit::DashImageTile *tileIn(QWidget *card)
{
    return dynamic_cast<kit::DashImageTile *>(
        card->findChild<QWidget *>(QStringLiteral("image-tile")));
}

bool tileShowsIcon(kit::DashImageTile *tile)
{
    QWidget *icon = tile->findChild<QWidget *>(QStringLiteral("image-tile-icon"));
    return icon && icon->isVisible();
}

TEST(DashImageTile, APictureThatDecodesIsDrawnAndAnythingElseKeepsTheIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        std::optional<QString> url;
        bool picture;
    };
    const Case cases[] = {
        {"png", tileAddress(testing::redPicture("png")), true},
        {"webp", tileAddress(testing::redPicture("webp")), true},
        {"undecodable", tileAddress("not a picture"), false},
        // An address from the service never makes the tile read a file of this machine.
        {"file address", tileFile(dir, QStringLiteral("a.png"), testing::redPicture("png")), false},
        {"path", dir.filePath(QStringLiteral("a.png")), false},
        {"no address", std::nullopt, false},
        {"empty address", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::DashImageTile tile(c.url, QStringLiteral("cup-soda"), 44);
        tile.show();
        settle();
        // A data address decodes on a pool thread.
        platform::testing::settleUntil([&] { return !tile.image().isNull() == c.picture; },
                                       std::chrono::milliseconds(3000));
        EXPECT_EQ(!tile.image().isNull(), c.picture);
        EXPECT_EQ(tileShowsIcon(&tile), !c.picture);
        const QImage drawn = tile.grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.rect().center()) == QColor(Qt::red), c.picture);
        // Rounded: the corner stays clear of the picture.
        EXPECT_NE(drawn.pixelColor(0, 0), QColor(Qt::red));
        // Corners of 12: (2, 2) lies wholly outside the rounding, as the corner itself does.
        EXPECT_EQ(drawn.pixelColor(2, 2), drawn.pixelColor(0, 0));
        if (!c.picture) {
            EXPECT_EQ(drawn.pixelColor(22, 1).rgb(),
                      design::VeltoTheme::of(&tile).colors().surface.rgb());
        }
    }
}

TEST(DashImageTile, ALargePictureIsKeptAtTheSizeTheTileDrawsIt)
{
    // A service's picture is far larger than a card's tile; kept whole, it was scaled down at
    // every paint. Kept covering the tile (wide and tall pictures alike), it is drawn the same.
    struct Case
    {
        const char *name;
        QSize picture;
    };
    const Case cases[] = {{"wide", {800, 600}}, {"tall", {300, 900}}, {"small", {20, 30}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "png"));
        kit::DashImageTile tile(tileAddress(bytes), QStringLiteral("cup-soda"), 44);
        tile.show();
        platform::testing::settleUntil([&] { return !tile.image().isNull(); },
                                       std::chrono::milliseconds(3000));
        ASSERT_FALSE(tile.image().isNull());
        const QSize box = (QSizeF(44, 44) * tile.devicePixelRatioF()).toSize();
        const QSize expected = c.picture.width() <= 44
                                   ? c.picture
                                   : c.picture.scaled(box, Qt::KeepAspectRatioByExpanding);
        EXPECT_EQ(tile.image().size(), expected);
        EXPECT_FALSE(tileShowsIcon(&tile));
        const QImage drawn = tile.grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.rect().center()), QColor(Qt::red));
        EXPECT_NE(drawn.pixelColor(0, 0), QColor(Qt::red));
    }
}

TEST(MenuItemsPage, AnItemsCardShowsItsPictureAndOneWithoutShowsTheCup)
{
    const QString picture = tileAddress(testing::redPicture("png"));
    const QString broken = tileAddress("not a picture");
    QString withPicture;
    QString withBroken;
    ItemsHarness h(QStringLiteral("en"), {}, false, [&](ItemsHarness &harness) {
        const QList<api::MenuItem> stored = harness.storedItems();
        ASSERT_GE(stored.size(), 3);
        withPicture = stored[0].name;
        withBroken = stored[1].name;
        const std::pair<QString, QString> updates[]
            = {{stored[0].id, picture}, {stored[1].id, broken}};
        for (const auto &[id, url] : updates) {
            api::UpdateMenuItemRequest request;
            request.imageUrl = url;
            platform::testing::runTask(harness.api->menu().updateMenuItem(request, id));
        }
    });
    platform::testing::settleUntil([&] { return !h.page->itemsGrid()->cards().empty(); },
                                   std::chrono::milliseconds(3000));
    ASSERT_FALSE(h.page->itemsGrid()->cards().empty());
    settle();
    // A data address decodes on a pool thread.
    platform::testing::settleUntil(
        [&] {
            const int index = h.itemIndex(withPicture);
            kit::DashImageTile *tile
                = index >= 0 && index < int(h.page->itemsGrid()->cards().size())
                      ? tileIn(h.page->itemsGrid()->cards()[size_t(index)])
                      : nullptr;
            return tile && !tile->image().isNull();
        },
        std::chrono::milliseconds(3000));
    int pictures = 0;
    for (const QString &name : {withPicture, withBroken}) {
        const int index = h.itemIndex(name);
        ASSERT_GE(index, 0) << name.toStdString();
        ASSERT_LT(index, int(h.page->itemsGrid()->cards().size()));
        kit::DashImageTile *tile = tileIn(h.page->itemsGrid()->cards()[size_t(index)]);
        ASSERT_NE(tile, nullptr);
        pictures += tile->image().isNull() ? 0 : 1;
        EXPECT_EQ(tileShowsIcon(tile), name != withPicture) << name.toStdString();
    }
    EXPECT_EQ(pictures, 1);
    // Every other card keeps the placeholder.
    for (int i = 0; i < int(h.page->itemsGrid()->cards().size()); ++i) {
        const QString name = h.page->items()[i].name;
        if (name == withPicture || name == withBroken)
            continue;
        kit::DashImageTile *tile = tileIn(h.page->itemsGrid()->cards()[size_t(i)]);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tileShowsIcon(tile)) << name.toStdString();
    }
}

TEST(MenuItemsPage, ToolbarAndCardsSpeakTheWindowsLanguage)
{
    // The app's locale stays English while the user picked Arabic: the paste and export buttons
    // and the cards' money must follow the window's scope.
    ItemsHarness h(QStringLiteral("ar"), {}, true);
    const kit::DashKitStrings strings = kit::DashKitStrings::forLanguage(QStringLiteral("ar"));
    const state::DashFormat formats = kit::dashFormatIn(QStringLiteral("ar"));
    ASSERT_TRUE(h.page->itemsGrid()->pasteButton());
    EXPECT_EQ(h.page->itemsGrid()->pasteButton()->label(), strings.pasteRows());
    auto *exporter = h.page->findChild<kit::DashExportButton *>(QStringLiteral("menu-export"));
    ASSERT_TRUE(exporter);
    EXPECT_EQ(exporter->button()->label(), strings.exportLabel());
    h.page->setItemsSearch(QStringLiteral("Espresso"));
    settle();
    const int index = h.itemIndex(QStringLiteral("Espresso"));
    ASSERT_GE(index, 0);
    const api::MenuItemWithCosts espresso = h.page->items()[index];
    QWidget *card = h.page->itemsGrid()->cards()[std::size_t(index)];
    QStringList faces;
    for (const kit::DashPressable *face : card->findChildren<kit::DashPressable *>())
        faces << face->accessibleName();
    EXPECT_TRUE(faces.contains(h.container->read(state::tProvider)(QStringLiteral("common.price"))
                               + QStringLiteral(": ")
                               + formats.fmtMoney(state::Piastres(espresso.basePrice))))
        << faces.join(QStringLiteral(" | ")).toStdString();
    // The cost line under the card writes its money the same way.
    ASSERT_FALSE(espresso.skuCosts.isEmpty());
    ASSERT_TRUE(espresso.skuCosts[0].cost.has_value());
    QStringList texts;
    for (const QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(formats.fmtMoney(state::Piastres(*espresso.skuCosts[0].cost))))
        << texts.join(QStringLiteral(" | ")).toStdString();
}

TEST(MenuItemsPage, ADuplicateStartsInactiveAndLeavesTheSourceActive)
{
    ItemsHarness h;
    h.page->setItemsSearch(QStringLiteral("Espresso"));
    settle();
    const int index = h.itemIndex(QStringLiteral("Espresso"));
    ASSERT_GE(index, 0);
    const api::MenuItemWithCosts source = h.page->items()[index];
    ASSERT_TRUE(source.isActive);
    const int before = int(h.storedItems().size());
    h.page->duplicate(source);
    settle();
    const QList<api::MenuItem> after = h.storedItems();
    ASSERT_EQ(int(after.size()), before + 1);
    int inactiveCopies = 0;
    for (const api::MenuItem &item : after) {
        if (item.id == source.id)
            EXPECT_TRUE(item.isActive);
        else if (item.name.startsWith(source.name) && !item.isActive)
            ++inactiveCopies;
    }
    EXPECT_EQ(inactiveCopies, 1);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
}

TEST(MenuItemsPage, APasteCreatesTheGoodRowsAndItsRetryTakesOnlyTheFailedOne)
{
    ItemsHarness h;
    const QList<api::Category> categories
        = platform::testing::runTask(h.api->menu().listCategories(*h.scope.orgId));
    ASSERT_FALSE(categories.isEmpty());
    const QString known = categories.first().name;
    const int before = int(h.storedItems().size());
    QList<PastedRow> rows;
    for (const auto &[name, category] : std::vector<std::pair<QString, QString>>{
             {"Pasted one", known}, {"Pasted two", "No such category"}, {"Pasted three", known}}) {
        PastedRow row;
        row.insert(QStringLiteral("name"), name);
        row.insert(QStringLiteral("base_price"), QStringLiteral("25"));
        row.insert(QStringLiteral("category"), category);
        rows << row;
    }
    h.page->pasteItems(rows);
    settle();
    EXPECT_EQ(int(h.storedItems().size()), before + 2);
    kit::DashToastLayer *layer = kit::DashToastLayer::of(&h.window, false);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->entries().size(), 1u);
    const auto entry = layer->entries().front();
    EXPECT_EQ(entry->kind, kit::DashToastKind::Error);
    EXPECT_EQ(entry->title, QStringLiteral("2 created, 1 failed"));
    ASSERT_TRUE(entry->onAction);
    entry->onAction();
    settle();
    // Only the failed row ran again: it fails again without creating anything.
    EXPECT_EQ(int(h.storedItems().size()), before + 2);
    const auto toasts = h.toasts();
    EXPECT_NE(
        std::find(toasts.begin(), toasts.end(),
                  std::make_pair(kit::DashToastKind::Error, QStringLiteral("0 created, 1 failed"))),
        toasts.end());
}

// The pasted rows' creates carried no key, so the retry of a row whose answer was lost made it a
// second time. Each row goes under the key of its body, kept by the retry of the failed ones.
TEST(MenuItemsPage, APastedRowWhoseAnswerWasLostIsMadeOnceByItsRetry)
{
    ItemsHarness h;
    const QList<api::Category> categories
        = platform::testing::runTask(h.api->menu().listCategories(*h.scope.orgId));
    ASSERT_FALSE(categories.isEmpty());
    auto service = std::make_shared<state::testing::KeyedWrites>();
    service->run = [server = h.server](const api::ApiRequest &request) {
        return platform::testing::runTask(server->send(request));
    };
    service->lose = 1;
    h.transport->handler = state::testing::keyedHandler(service);
    const int before = int(h.storedItems().size());
    QList<PastedRow> rows;
    for (const QString &name : {QStringLiteral("Pasted first"), QStringLiteral("Pasted second")}) {
        PastedRow row;
        row.insert(QStringLiteral("name"), name);
        row.insert(QStringLiteral("base_price"), QStringLiteral("25"));
        row.insert(QStringLiteral("category"), categories.first().name);
        rows << row;
    }
    h.page->pasteItems(rows);
    settle();
    EXPECT_EQ(int(h.storedItems().size()), before + 2);
    EXPECT_EQ(service->done, 2);
    kit::DashToastLayer *layer = kit::DashToastLayer::of(&h.window, false);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->entries().size(), 1u);
    EXPECT_EQ(layer->entries().front()->title, QStringLiteral("1 created, 1 failed"));
    ASSERT_TRUE(layer->entries().front()->onAction);
    layer->entries().front()->onAction();
    settle();
    // The retry was answered as the first send was: nothing made twice.
    EXPECT_EQ(int(h.storedItems().size()), before + 2);
    EXPECT_EQ(service->done, 2);
    QStringList keys;
    for (const api::ApiRequest &request : h.transport->requests)
        if (request.method == QStringLiteral("POST")
            && request.path == QStringLiteral("/menu-items"))
            keys << request.headers.value(state::kIdempotencyHeader);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_FALSE(keys[0].isEmpty());
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_TRUE(keys[2] == keys[0] || keys[2] == keys[1]);
    // Once every row went through, the same rows pasted again are new items.
    h.page->pasteItems(rows);
    settle();
    EXPECT_EQ(int(h.storedItems().size()), before + 4);
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

// The cards read again in vain stayed unmarked: a line over the page says they are kept from an
// earlier answer, with the time and Retry, in either language, on the items and the add-ons.
TEST(MenuItemsPage, CardsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, tab] :
         {std::pair{"en", MenuTab::Items}, std::pair{"ar", MenuTab::Items},
          std::pair{"en", MenuTab::Addons}}) {
        SCOPED_TRACE(std::string(language) + (tab == MenuTab::Items ? " items" : " add-ons"));
        ItemsHarness h{QString::fromLatin1(language)};
        h.page->setTab(tab);
        settle();
        const QString path = tab == MenuTab::Items ? QStringLiteral("/costing/catalog")
                                                   : QStringLiteral("/addon-items");
        kit::DashEditableCardGrid *grid
            = tab == MenuTab::Items ? h.page->itemsGrid() : h.page->addonsGrid();
        const std::size_t cards = grid->cards().size();
        ASSERT_GT(cards, 0u);
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [&h, path](int status) {
            h.reads->downPath = path;
            h.reads->downStatus = status;
        };
        read.readAgain = [&h, tab] {
            if (tab == MenuTab::Items)
                h.container->invalidate(menuCatalogProvider(h.page->query()));
            else
                h.container->invalidate(addonItemsProvider(*h.scope.orgId));
        };
        read.expectShown = [grid, cards] {
            EXPECT_EQ(grid->cards().size(), cards);
            EXPECT_FALSE(grid->findChild<QWidget *>(QStringLiteral("menu-read-failed")));
        };
        read.sent = [&h, path] { return std::size_t(h.reads->reads.count(path)); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider), 500);
    }
}

TEST(MenuItemsPage, AFailedFirstLoadOffersARetryInsteadOfAnEmptyList)
{
    // Nothing is answered: every read of the page fails.
    testing::MenuFixture h;
    h.open();
    auto *page = new MenuItemsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                     QStringLiteral("/menu/items")));
    h.show(page);
    const auto failed = [&](kit::DashEditableCardGrid *grid) {
        return grid->findChild<QWidget *>(QStringLiteral("menu-read-failed")) != nullptr;
    };
    EXPECT_TRUE(failed(page->itemsGrid()));
    // A tab is brought up to date as it opens.
    page->setTab(MenuTab::Categories);
    settle();
    EXPECT_TRUE(failed(page->categoriesGrid()));

    h.answer(QStringLiteral("GET /categories"), "[]");
    auto *retry = page->categoriesGrid()
                      ->findChild<QWidget *>(QStringLiteral("menu-read-failed"))
                      ->findChild<kit::DashButton *>();
    ASSERT_TRUE(retry);
    retry->activate();
    settle();
    EXPECT_FALSE(failed(page->categoriesGrid()));
    page->setTab(MenuTab::Items);
    settle();
    EXPECT_TRUE(failed(page->itemsGrid()));
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

TEST(MenuItemsPage, ThePageRemembersItsTabAndSearchesAndDropsAFilterOfAGoneCategory)
{
    ItemsHarness h;
    h.page->setTab(MenuTab::Categories);
    h.page->setGridSearch(QStringLiteral("coffee"));
    h.page->setCategoryFilter(QStringLiteral("no-such-category"));
    settle();
    // The categories are loaded and hold no such id: the filter goes and the first page shows.
    EXPECT_FALSE(h.page->query().categoryId);
    EXPECT_EQ(h.page->query().page, 1);

    auto *again = new MenuItemsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                      QStringLiteral("/menu/items")));
    h.show(again);
    EXPECT_EQ(again->tab(), MenuTab::Categories);
    EXPECT_FALSE(again->query().categoryId);
    // The search keeps to categories whose name holds it.
    ASSERT_FALSE(again->categories().isEmpty());
    for (const api::Category &category : again->categories())
        EXPECT_TRUE(category.name.contains(QStringLiteral("coffee"), Qt::CaseInsensitive))
            << category.name.toStdString();
}

TEST(MenuItemsPage, TheRecipeFilterNarrowsTheListOnlyWithTheRightToReadRecipes)
{
    for (const bool canRead : {true, false}) {
        SCOPED_TRACE(canRead);
        ItemsHarness h;
        QList<QString> caps{QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")};
        if (canRead)
            caps << QStringLiteral("recipes.read");
        h.capabilities = caps;
        h.open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(h.api)});
        auto *page = new MenuItemsPage(
            *h.container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/items")));
        h.show(page);
        page->setItemsPage(1);
        page->setRecipeFilter(RecipeFilter::Missing);
        settle();
        EXPECT_EQ(page->query().page, 1);
        EXPECT_EQ(page->query().hasRecipe,
                  canRead ? std::optional<bool>(false) : std::optional<bool>());
        EXPECT_EQ(page->recipeFilter()->isVisibleTo(page), canRead);
    }
}

// Resting on what a press opens starts its reads: a filter's option warms page 1 under it, a
// page number that page, the create button the new item's dialog, a card and its editor action
// the item's studio, the add-on's recipe action its lines.
TEST(MenuItemsPage, IntentsWarmWhatTheirPressOpens)
{
    ItemsHarness h;
    const QString org = *h.scope.orgId;
    const MenuCatalogQuery shown = h.page->query();
    const auto warmed = [&](const auto &provider) {
        settle();
        return h.container->exists(provider);
    };

    const auto *categories = h.container->read(menuCategoriesProvider(org)).value();
    ASSERT_TRUE(categories && !categories->isEmpty());
    const QString category = categories->front().id;
    auto *filter = h.window.findChild<kit::DashFilterSelect *>(QStringLiteral("filter-category"));
    ASSERT_NE(filter, nullptr);
    MenuCatalogQuery underCategory = shown;
    underCategory.categoryId = category;
    ASSERT_FALSE(h.container->exists(menuCatalogProvider(underCategory)));
    filter->select()->trigger()->activate();
    settle();
    ASSERT_NE(filter->select()->openList(), nullptr);
    for (kit::DashPressable *row :
         filter->select()->openList()->findChildren<kit::DashPressable *>())
        row->fireIntent();
    EXPECT_TRUE(warmed(menuCatalogProvider(underCategory)));
    // Warmed, not chosen.
    EXPECT_EQ(h.page->query(), shown);

    MenuCatalogQuery missing = shown;
    missing.hasRecipe = false;
    EXPECT_FALSE(h.container->exists(menuCatalogProvider(missing)));
    h.page->warmRecipeFilter(RecipeFilter::Missing);
    EXPECT_TRUE(warmed(menuCatalogProvider(missing)));

    // Pages are counted from 0 on the pager; one past the last asks for nothing.
    ASSERT_GE(h.page->query().page, 1);
    MenuCatalogQuery second = shown;
    second.page = 2;
    ASSERT_FALSE(h.container->exists(menuCatalogProvider(second)));
    h.page->warmItemsPage(1);
    EXPECT_TRUE(warmed(menuCatalogProvider(second)));
    MenuCatalogQuery beyond = shown;
    beyond.page = 99;
    h.page->warmItemsPage(98);
    EXPECT_FALSE(warmed(menuCatalogProvider(beyond)));

    const GroupsKey groups{false, org};
    ASSERT_FALSE(h.container->exists(modifierGroupsProvider(groups)));
    ASSERT_FALSE(h.container->exists(state::inventoryCatalogProvider(org)));
    h.page->itemsGrid()->addButton()->fireIntent();
    EXPECT_TRUE(warmed(modifierGroupsProvider(groups)));
    EXPECT_TRUE(h.container->exists(state::inventoryCatalogProvider(org)));

    // A press on a card warms its item; the card's menu offers the same on its editor action.
    const std::vector<QWidget *> cards = h.page->itemsGrid()->madeCards();
    ASSERT_FALSE(cards.empty());
    const int index = [&] {
        for (int i = 0; i < h.page->items().size(); ++i)
            if (h.page->items()[i].kind != QStringLiteral("combo"))
                return i;
        return -1;
    }();
    ASSERT_GE(index, 0);
    ASSERT_LT(std::size_t(index), cards.size());
    const QString itemId = h.page->items()[index].id;
    ASSERT_FALSE(h.container->exists(menuStudioProvider(itemId)));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cards[std::size_t(index)], &press);
    EXPECT_TRUE(warmed(menuStudioProvider(itemId)));
    EXPECT_TRUE(h.container->exists(state::menuItemProvider(itemId)));

    h.page->setTab(MenuTab::Addons);
    settle();
    ASSERT_FALSE(h.page->addons().isEmpty());
    const QString addonId = h.page->addons().front().id;
    QWidget *addonCard = h.page->addonsGrid()->madeCards().front();
    auto *more = addonCard->findChild<kit::DashPressable *>(QStringLiteral("dashEditableCardMenu"));
    ASSERT_NE(more, nullptr);
    auto *menu = more->findChild<kit::DashMenu *>();
    ASSERT_NE(menu, nullptr);
    more->activate();
    settle();
    const auto recipe = std::find_if(menu->items().begin(), menu->items().end(),
                                     [](const kit::DashMenuItem &item) {
                                         return item.name == QStringLiteral("menu-addon-recipe");
                                     });
    ASSERT_NE(recipe, menu->items().end());
    ASSERT_TRUE(recipe->onIntent);
    recipe->onIntent();
    EXPECT_TRUE(warmed(addonIngredientsProvider(addonId)));
    menu->controller()->close();
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

// Answers every workbook with the same bytes and keeps what it was asked to write.
struct RecordingWorkbooks : state::ExportGateway
{
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("PK-menu");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<boost::json::object> specs;
};

struct ExportHarness
{
    std::shared_ptr<RecordingWorkbooks> workbooks = std::make_shared<RecordingWorkbooks>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::unique_ptr<ItemsHarness> items;

    ExportHarness()
    {
        items = std::make_unique<ItemsHarness>(
            QStringLiteral("en"),
            std::vector<platform::Override>{state::exportGatewayProvider.overrideWithValue(
                                                std::shared_ptr<state::ExportGateway>(workbooks)),
                                            state::fileGatewayProvider.overrideWithValue(
                                                std::shared_ptr<state::FileGateway>(files))});
        // The export client reads the same demo service as the page.
        items->routes[QStringLiteral("GET /costing/catalog")]
            = [server = items->server](const api::ApiRequest &request) {
                  return platform::testing::runTask(server->send(request));
              };
    }
    [[nodiscard]] std::size_t rowsOf(std::size_t sheet) const
    {
        return workbooks->specs.back().at("sheets").as_array()[sheet].at("rows").as_array().size();
    }
};

TEST(MenuExport, TheWorkbookHoldsTheFilteredItemsEveryCategoryAndEveryAddOn)
{
    ExportHarness h;
    ItemsHarness &page = *h.items;
    const QList<api::Category> categories
        = platform::testing::runTask(page.api->menu().listCategories(*page.scope.orgId));
    const QList<api::AddonItem> addons
        = platform::testing::runTask(page.api->menu().listAddonItems(*page.scope.orgId));
    page.page->setCategoryFilter(categories.first().id);
    page.page->setItemsSearch(QStringLiteral("a"));
    settle();
    const api::PaginatedMenuItems expected
        = platform::testing::runTask(page.api->menu().listMenuCatalog(
            *page.scope.orgId, 500, categories.first().id, QStringLiteral("a")));
    ASSERT_GT(expected.total, 0);
    page.transport->requests.clear();
    page.page->exporter()->run();
    EXPECT_TRUE(page.page->exporter()->running());
    settle(200);
    EXPECT_FALSE(page.page->exporter()->running());
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    ASSERT_EQ(h.workbooks->specs.back().at("sheets").as_array().size(), 3u);
    EXPECT_EQ(h.rowsOf(0), std::size_t(expected.total));
    EXPECT_EQ(h.rowsOf(1), std::size_t(categories.size()));
    EXPECT_EQ(h.rowsOf(2), std::size_t(addons.size()));
    const auto reads = std::count_if(
        page.transport->requests.begin(), page.transport->requests.end(),
        [](const api::ApiRequest &request) {
            return request.path == QStringLiteral("/costing/catalog")
                   && request.headers.value(state::kExportHeaderName) == state::kExportHeaderValue;
        });
    EXPECT_GE(reads, 1);
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved[0].suggestedName.startsWith(QStringLiteral("Velto-Menu-")));
}

TEST(MenuExport, ACancelledSaveWritesNothingAndSaysNothing)
{
    ExportHarness h;
    h.files->cancelSave = true;
    h.items->page->exporter()->run();
    settle(200);
    EXPECT_EQ(h.workbooks->specs.size(), 1u);
    EXPECT_TRUE(h.files->saved.empty());
    EXPECT_EQ(h.items->toastsOf(kit::DashToastKind::Success), 0);
    EXPECT_EQ(h.items->toastsOf(kit::DashToastKind::Error), 0);
    EXPECT_FALSE(h.items->page->exporter()->running());
}

TEST(MenuItemsPage, TheAddOnTypeFilterNarrowsTheAddOnsAndIsRemembered)
{
    ItemsHarness h;
    h.page->setTab(MenuTab::Addons);
    settle();
    const QList<api::AddonItem> all
        = platform::testing::runTask(h.api->menu().listAddonItems(*h.scope.orgId));
    const QString type = all.last().addonType;
    const auto ofType = std::count_if(all.begin(), all.end(),
                                      [&](const api::AddonItem &a) { return a.addonType == type; });
    ASSERT_LT(ofType, all.size());
    ASSERT_TRUE(h.page->addonTypeFilter()->isVisibleTo(h.page));
    h.page->setAddonTypeFilter(type);
    settle();
    ASSERT_EQ(h.page->addons().size(), std::min<qsizetype>(ofType, 24));
    for (const api::AddonItem &addon : h.page->addons())
        EXPECT_EQ(addon.addonType, type);

    // Counted first: the window deletes the page it shows when it is given another.
    const qsizetype shown = h.page->addons().size();
    auto *again = new MenuItemsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                      QStringLiteral("/menu/items")));
    h.show(again);
    EXPECT_EQ(again->addons().size(), shown);

    // A type no add-on has any more is dropped once the add-ons are known.
    again->setGridPage(1);
    again->setAddonTypeFilter(QStringLiteral("no_such_type"));
    settle();
    EXPECT_EQ(again->addons().size(), std::min<qsizetype>(all.size(), 24));
    auto *third = new MenuItemsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                      QStringLiteral("/menu/items")));
    h.show(third);
    EXPECT_EQ(third->addons().size(), std::min<qsizetype>(all.size(), 24));
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

TEST(MenuItemsPage, ASearchThatMatchesNothingSaysSoInsteadOfAnEmptyMenu)
{
    ItemsHarness h;
    const auto says = [](kit::DashEditableCardGrid *grid) {
        for (QWidget *state : grid->findChildren<QWidget *>(QStringLiteral("menu-no-results")))
            if (state->isVisibleTo(grid))
                return true;
        return false;
    };
    struct Case
    {
        const char *name;
        MenuTab tab;
        std::function<kit::DashEditableCardGrid *()> grid;
        std::function<void(const QString &)> search;
    };
    const std::vector<Case> cases = {
        {"items", MenuTab::Items, [&] { return h.page->itemsGrid(); },
         [&](const QString &text) { h.page->setItemsSearch(text); }},
        {"categories", MenuTab::Categories, [&] { return h.page->categoriesGrid(); },
         [&](const QString &text) { h.page->setGridSearch(text); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h.page->setTab(c.tab);
        c.search(QStringLiteral("zzqx"));
        platform::testing::settleUntil([&] { return says(c.grid()); },
                                       std::chrono::milliseconds(3000));
        EXPECT_TRUE(says(c.grid()));
        c.search(QString());
        settle();
        EXPECT_FALSE(says(c.grid()));
    }
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

// Leaving and coming back applied the remembered search with an empty box; and "Caffe" did not
// find "Caffè Latte" while the add-ons search folds accents.
TEST(MenuItemsPage, TheSearchBoxShowsTheRememberedSearchAndAccentsFold)
{
    ItemsHarness h;
    h.page->setItemsSearch(QStringLiteral("Caffe"));
    settle();
    EXPECT_GE(h.itemIndex(QStringLiteral("Caffè Latte")), 0);

    auto *again = new MenuItemsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                      QStringLiteral("/menu/items")));
    h.show(again);
    settle();
    EXPECT_EQ(again->itemsGrid()->search()->typed(), QStringLiteral("Caffe"));
    EXPECT_EQ(again->query().search, QStringLiteral("Caffe"));
}

// The cost-missing warning on an item card did nothing: its fix opens the item's studio, where
// the recipe and its costs are mended; at the recipe grid, not at the top of the page.
TEST(MenuItemsPage, TheCostMissingWarningOpensTheItemsStudio)
{
    // No ingredient has a cost: every item with a recipe misses its cost.
    ItemsHarness h(QStringLiteral("en"), {}, true, [](ItemsHarness &harness) {
        for (const mock::MockRow &row :
             harness.server->context()
                 .db()
                 .table(QStringLiteral("org_ingredients"))
                 .where([](const boost::json::object &) { return true; }))
            row->erase("cost_per_unit");
    });
    MenuItemsPage *page = h.page;
    kit::DashCostMissingLink *fix = nullptr;
    QString itemId;
    for (int i = 0; i < int(page->itemsGrid()->cards().size()) && !fix; ++i) {
        fix = page->itemsGrid()->cards()[size_t(i)]->findChild<kit::DashCostMissingLink *>();
        itemId = page->items()[i].id;
    }
    ASSERT_NE(fix, nullptr);
    fix->activate();
    settle();
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_EQ(h.navigator->visited.back(),
              QStringLiteral("/menu/items/") + itemId + QStringLiteral("?tab=recipe"));
}

// A read-only user was offered New item, Paste rows and inline edits, then told "You are not
// allowed to do this": what the rights refuse is not offered.
TEST(MenuItemsPage, WhatTheRightsRefuseIsNotOffered)
{
    ItemsHarness h(
        QStringLiteral("en"), {}, false, {},
        QList<QString>{QStringLiteral("menu.items.read"), QStringLiteral("menu.categories.read")});
    EXPECT_FALSE(h.page->itemsGrid()->addButton()->isVisibleTo(h.page->itemsGrid()));
    EXPECT_EQ(h.page->itemsGrid()->pasteButton(), nullptr);
    EXPECT_FALSE(h.page->addonsGrid()->addButton()->isVisibleTo(h.page->addonsGrid()));
    EXPECT_FALSE(h.page->categoriesGrid()->addButton()->isVisibleTo(h.page->categoriesGrid()));
    ASSERT_FALSE(h.page->itemsGrid()->cards().empty());
    auto *title = h.page->itemsGrid()->cards().front()->findChild<kit::DashInlineCell *>();
    ASSERT_NE(title, nullptr);
    title->startEditing();
    EXPECT_FALSE(title->editing());
    // The branch switches of items and of add-ons alike (the add-ons' were left on).
    const auto branchSwitches = [](ItemsHarness &harness) {
        harness.page->setTab(MenuTab::Addons);
        settle();
        QList<QWidget *> found;
        for (kit::DashEditableCardGrid *grid :
             {harness.page->itemsGrid(), harness.page->addonsGrid()}) {
            EXPECT_FALSE(grid->cards().empty());
            if (grid->cards().empty())
                continue;
            for (QWidget *child : grid->cards().front()->findChildren<QWidget *>())
                if (child->objectName().startsWith(QStringLiteral("branch-switch-")))
                    found << child;
        }
        EXPECT_EQ(found.size(), 2);
        return found;
    };
    for (QWidget *toggle : branchSwitches(h))
        EXPECT_FALSE(toggle->isEnabled()) << toggle->objectName().toStdString();
    // A card none of whose row actions is allowed has no menu button: it opened an empty menu.
    const auto menuButtons = [](ItemsHarness &harness, MenuTab tab) {
        harness.page->setTab(tab);
        settle();
        kit::DashEditableCardGrid *grid
            = tab == MenuTab::Addons ? harness.page->addonsGrid() : harness.page->categoriesGrid();
        EXPECT_FALSE(grid->cards().empty());
        int count = 0;
        if (!grid->cards().empty())
            for (const kit::DashButton *button :
                 grid->cards().front()->findChildren<kit::DashButton *>())
                count += button->iconName() == QLatin1String("more-horizontal") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(menuButtons(h, MenuTab::Addons), 0);
    EXPECT_EQ(menuButtons(h, MenuTab::Categories), 0);

    // The owner keeps every one of them.
    ItemsHarness owner;
    EXPECT_TRUE(owner.page->itemsGrid()->addButton()->isVisibleTo(owner.page->itemsGrid()));
    EXPECT_NE(owner.page->itemsGrid()->pasteButton(), nullptr);
    auto *ownTitle = owner.page->itemsGrid()->cards().front()->findChild<kit::DashInlineCell *>();
    ASSERT_NE(ownTitle, nullptr);
    ownTitle->startEditing();
    EXPECT_TRUE(ownTitle->editing());
    ownTitle->cancelEdit();
    for (QWidget *toggle : branchSwitches(owner))
        EXPECT_TRUE(toggle->isEnabled()) << toggle->objectName().toStdString();
    EXPECT_EQ(menuButtons(owner, MenuTab::Addons), 1);
    EXPECT_EQ(menuButtons(owner, MenuTab::Categories), 1);
}

// A live theme switch left the shown tab's cards in the old fill under the new text colour.
TEST(MenuItemsPage, ALiveThemeSwitchRefillsTheShownCards)
{
    ItemsHarness h;
    // The card's own fill, just inside its border above its contents.
    const auto fillOf = [&] {
        if (h.page->itemsGrid()->cards().empty())
            return QString();
        QWidget *card = h.page->itemsGrid()->cards().front();
        return card->grab().toImage().pixelColor(card->width() / 2, 4).name();
    };
    const QString light = design::VeltoTheme::light().colors().surface.name();
    const QString dark = design::VeltoTheme::dark().colors().surface.name();
    ASSERT_NE(light, dark);
    ASSERT_EQ(fillOf(), light);
    design::VeltoTheme::setCurrent(true);
    settle();
    EXPECT_EQ(fillOf(), dark);
    design::VeltoTheme::setCurrent(false);
    settle();
    EXPECT_EQ(fillOf(), light);
}

// Paints its widget's whole face in one colour, as the shell's canvas paints the page.
class FillUnder : public QObject
{
public:
    explicit FillUnder(QColor colour)
        : m_colour(std::move(colour))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            QPainter(widget).fillRect(widget->rect(), m_colour);
        }
        return false;
    }

private:
    QColor m_colour;
};

// After a live switch to dark the tab bar stayed a light grey band (the default palette, which no
// theme carries) under the dark theme's light text: the bar stands on what its header paints.
TEST(MenuItemsPage, TheTabBarStandsOnItsHeadersFillInEitherTheme)
{
    ItemsHarness h;
    QWidget *tabs = h.page->tabs();
    QWidget *header = tabs->parentWidget();
    ASSERT_NE(header, nullptr);
    const QColor canvas(0x12, 0x34, 0x56);
    FillUnder fill(canvas);
    header->installEventFilter(&fill);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        design::VeltoTheme::setCurrent(dark);
        settle();
        const QPoint inBand = tabs->mapTo(header, QPoint(tabs->width() - 4, tabs->height() / 2));
        EXPECT_EQ(header->grab().toImage().pixelColor(inBand).name(), canvas.name());
    }
    header->removeEventFilter(&fill);
    design::VeltoTheme::setCurrent(false);
    settle();
}

// An inline edit to an empty name was saved ("Changes saved", the card showing "—"), and a
// 5,000-character one was taken whole.
TEST(MenuItemsPage, AnInlineNameMustBeGivenAndShort)
{
    ItemsHarness h;
    h.page->setItemsSearch(QStringLiteral("Espresso"));
    settle();
    const int index = h.itemIndex(QStringLiteral("Espresso"));
    ASSERT_GE(index, 0);
    const QString id = h.page->items()[index].id;
    const struct
    {
        const char *name;
        QString typed;
        QString toast;
    } cases[] = {{"empty", QStringLiteral("   "), QStringLiteral("This field is required")},
                 {"too long", QString(5000, u'x'), QStringLiteral("At most 120 characters")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *title
            = h.page->itemsGrid()->cards()[size_t(index)]->findChild<kit::DashInlineCell *>();
        ASSERT_NE(title, nullptr);
        title->startEditing();
        title->setEditText(c.typed);
        title->commitEdit();
        settle();
        const auto toasts = h.toasts();
        EXPECT_NE(std::find(toasts.begin(), toasts.end(),
                            std::make_pair(kit::DashToastKind::Error, c.toast)),
                  toasts.end());
        EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 0);
        EXPECT_EQ(title->shownText(), QStringLiteral("Espresso"));
        const QList<api::MenuItem> stored = h.storedItems();
        const auto item = std::find_if(stored.begin(), stored.end(),
                                       [&](const api::MenuItem &i) { return i.id == id; });
        ASSERT_NE(item, stored.end());
        EXPECT_EQ(item->name, QStringLiteral("Espresso"));
    }
}

} // namespace
} // namespace velto::menu
