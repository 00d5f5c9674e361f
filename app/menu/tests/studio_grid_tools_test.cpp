// The studio grid's tools: the column menu's entries and actions, the scale dialog's factor and
// source, the cost fix of an ingredient without a cost, the base picker and the recipe link bar,
// against the demo service where a request is made.
#include "menu/data/menu_queries.h"
#include "menu/data/studio_links.h"
#include "menu/studio_column_menu.h"
#include "menu/studio_cost_fix.h"
#include "menu/studio_grid.h"
#include "menu/studio_recipe_link.h"
#include "menu/studio_sizes.h"
#include "menu/tests/grid_settle.h"
#include "menu/tests/studio_harness.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/select.h"
#include "mock/db.h"
#include "mock/menu/catalog_data.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

GridLine own(const char *ingredient, const char *qty)
{
    return GridLine{QString::fromLatin1(ingredient), QString::fromLatin1(qty), QStringLiteral("g"),
                    LineSource::Own};
}

GridBlockPtr sizeBlock(const char *key, const char *label, QList<GridLine> lines)
{
    const QString k = QString::fromLatin1(key);
    return std::make_shared<SizeBlock>(
        k, k, QString::fromLatin1(label), std::nullopt, std::move(lines), QStringLiteral("10"),
        QString::fromLatin1(label), QStringLiteral("10"), std::nullopt);
}

QStringList quantities(const GridBlocks &blocks, const char *key)
{
    QStringList out;
    for (const GridBlockPtr &block : blocks) {
        if (block->key == QLatin1String(key)) {
            for (const GridLine &line : block->lines)
                out << line.ingredientId + QLatin1Char('=') + line.qty;
        }
    }
    return out;
}

// A column menu alone in the fixture's window, handing its lists to `changes`.
struct MenuHarness : testing::MenuFixture
{
    StudioColumnMenu *menu = nullptr;
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::vector<GridBlocks> changes;

    explicit MenuHarness(const QString &language = QStringLiteral("en"))
    {
        open(language);
        menu = new StudioColumnMenu(*container, [rules = rules](double quantity, double factor) {
            return rules->scaleQty(quantity, factor);
        });
        auto *host = new QWidget;
        auto *row = new QHBoxLayout(host);
        row->addWidget(menu);
        row->addStretch(1);
        show(host);
    }
    void setInputs(const GridBlocks &blocks, int index, bool locked = false)
    {
        menu->setInputs(blocks[index], index, blocks, locked,
                        [this](GridBlocks next) { changes.push_back(std::move(next)); });
    }
    [[nodiscard]] QString text(const char *key) const
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
    // The entry with the label of `key`.
    kit::DashMenuItem entry(const char *key)
    {
        for (const kit::DashMenuItem &item : menu->entries()) {
            if (item.label == text(key))
                return item;
        }
        ADD_FAILURE() << "no entry " << key;
        return {};
    }
    [[nodiscard]] StudioScaleDialog *dialog()
    {
        QWidget *surface = topSurface();
        return surface ? static_cast<StudioScaleDialog *>(
                   surface->findChild<QWidget *>(QStringLiteral("studio-scale-dialog")))
                       : nullptr;
    }
};

TEST(StudioColumnMenu, EntriesFollowThePlaceOfTheColumnAndTheLock)
{
    MenuHarness h;
    const GridBlocks one{sizeBlock("s", "Small", {own("a", "1")})};
    const GridBlocks three{sizeBlock("s", "Small", {}), sizeBlock("m", "Medium", {}),
                           sizeBlock("l", "Large", {})};
    struct Row
    {
        const char *name;
        GridBlocks blocks;
        int index;
        bool locked;
        // Each row's label key with its enabled flag; "-" is a separator.
        std::vector<std::pair<const char *, bool>> entries;
    };
    const Row rows[] = {
        {"the only column",
         one,
         0,
         false,
         {{"modeling.grid.moveLeft", false},
          {"modeling.grid.moveRight", false},
          {"-", false},
          {"modeling.grid.copyFrom", false},
          {"modeling.grid.scale", true},
          {"-", false},
          {"menu.removeSize", true}}},
        {"the first of three",
         three,
         0,
         false,
         {{"modeling.grid.moveLeft", false},
          {"modeling.grid.moveRight", true},
          {"-", false},
          {"modeling.grid.copyFrom", true},
          {"modeling.grid.scale", true},
          {"-", false},
          {"menu.removeSize", true}}},
        {"the last of three",
         three,
         2,
         false,
         {{"modeling.grid.moveLeft", true},
          {"modeling.grid.moveRight", false},
          {"-", false},
          {"modeling.grid.copyFrom", true},
          {"modeling.grid.scale", true},
          {"-", false},
          {"menu.removeSize", true}}},
        // A followed recipe: the lines are not this item's to copy or scale.
        {"locked",
         three,
         1,
         true,
         {{"modeling.grid.moveLeft", true},
          {"modeling.grid.moveRight", true},
          {"-", false},
          {"menu.removeSize", true}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        h.setInputs(row.blocks, row.index, row.locked);
        const std::vector<kit::DashMenuItem> entries = h.menu->entries();
        ASSERT_EQ(entries.size(), row.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto &[key, enabled] = row.entries[i];
            if (QLatin1String(key) == u"-") {
                EXPECT_TRUE(entries[i].divider) << i;
                continue;
            }
            EXPECT_EQ(entries[i].label, h.text(key)) << i;
            EXPECT_EQ(entries[i].enabled, enabled) << key;
        }
    }
    EXPECT_TRUE(h.entry("menu.removeSize").destructive);

    // The trigger opens the list with the rows of the inputs it holds now.
    h.setInputs(three, 1, true);
    h.menu->trigger()->activate();
    testing::settleGrids();
    ASSERT_TRUE(h.menu->menu()->isShown());
    EXPECT_EQ(h.menu->menu()->surface()->findChildren<kit::DashPressable *>().size(), 3);
    EXPECT_EQ(h.menu->menu()->surface()->width(), 224);
    h.menu->menu()->controller()->close();
    testing::settleGrids();

    // Removing the only column leaves no column.
    h.setInputs(one, 0);
    h.entry("menu.removeSize").onTap();
    ASSERT_EQ(h.changes.size(), 1u);
    EXPECT_TRUE(h.changes.back().isEmpty());
}

TEST(StudioColumnMenu, MoveArrowsPointTheWayTheColumnMovesOnScreen)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        MenuHarness h(language);
        const GridBlocks three{sizeBlock("s", "Small", {}), sizeBlock("m", "Medium", {}),
                               sizeBlock("l", "Large", {})};
        h.setInputs(three, 1);
        const bool rtl = language == u"ar";
        EXPECT_EQ(h.entry("modeling.grid.moveLeft").icon,
                  rtl ? QStringLiteral("arrow-right") : QStringLiteral("arrow-left"));
        EXPECT_EQ(h.entry("modeling.grid.moveRight").icon,
                  rtl ? QStringLiteral("arrow-left") : QStringLiteral("arrow-right"));
        h.entry("modeling.grid.moveRight").onTap();
        ASSERT_EQ(h.changes.size(), 1u);
        QStringList order;
        for (const GridBlockPtr &block : h.changes.back())
            order << block->key;
        EXPECT_EQ(order, (QStringList{"s", "l", "m"}));
    }
}

TEST(StudioColumnMenu, CopyFromListsTheOtherSizesAndReplacesOnlyOwnLines)
{
    MenuHarness h;
    GridLine fromBase = own("shot", "18");
    fromBase.source = LineSource::Base;
    const GridBlocks blocks{sizeBlock("s", "Small", {own("milk", "2.50"), own("bean", "")}),
                            sizeBlock("m", "", {}),
                            sizeBlock("l", "Large", {own("milk", "300"), fromBase})};
    h.setInputs(blocks, 2);
    const std::vector<kit::DashMenuItem> sources = h.menu->copyEntries();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].label, QStringLiteral("Small"));
    EXPECT_EQ(sources[1].label, h.text("modeling.grid.untitledSize"));

    // Choosing "Copy from" opens the list of sources once the menu has closed.
    h.entry("modeling.grid.copyFrom").onTap();
    testing::settleGrids();
    EXPECT_TRUE(h.menu->copyMenu()->controller()->isOpen());
    h.menu->copyMenu()->controller()->close();

    sources[0].onTap();
    ASSERT_EQ(h.changes.size(), 1u);
    // The number texts are rewritten; the inherited line stays after the copied ones.
    EXPECT_EQ(quantities(h.changes.back(), "l"), (QStringList{"milk=2.5", "bean=", "shot=18"}));
    EXPECT_EQ(h.changes.back()[0], blocks[0]);

    // An empty source takes the own lines away and keeps the inherited one.
    sources[1].onTap();
    EXPECT_EQ(quantities(h.changes.back(), "l"), (QStringList{"shot=18"}));
}

TEST(StudioColumnMenu, ScaleFactorReadsByTheQuantityGrammarAboveZero)
{
    struct Row
    {
        const char *text;
        std::optional<double> factor;
        const char *refusal; // the text key under the field; none when it reads
    };
    const char *invalid = "modeling.grid.factorInvalid";
    const Row rows[] = {
        {"2", 2, nullptr},
        {" 2 ", 2, nullptr},
        {"0.333", 0.333, nullptr},
        // A comma groups thousands and only that.
        {"1,000", 1000, nullptr},
        {"1,5", {}, "common.forms.commaDecimal"},
        {"1e1", {}, invalid},
        {"", {}, invalid},
        {"0", {}, invalid},
        {"0.000", {}, invalid},
        {"-2", {}, invalid},
        {"abc", {}, invalid},
        {"2x", {}, invalid},
        {"1/2", {}, invalid},
        {"Infinity", {}, invalid},
        {"99999999999", {}, "common.forms.numberTooLarge"},
        // Arabic-Indic digits and the Arabic decimal mark read as what they are.
        {"١٫٥", 1.5, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(scaleFactorOf(text), row.factor);
        const std::optional<QString> refusal = scaleFactorRefusal(text);
        EXPECT_EQ(refusal.value_or(QString()), QString::fromLatin1(row.refusal ? row.refusal : ""));
    }
}

TEST(StudioColumnMenu, TheScaleDialogScalesOwnLinesOrCopiesAnotherSize)
{
    MenuHarness h;
    GridLine fromRule = own("cup", "1");
    fromRule.source = LineSource::Rule;
    const GridBlocks blocks{sizeBlock("s", "Small",
                                      {own("milk", "150"), own("sugar", "0.5"), own("syrup", ""),
                                       own("foam", "12abc"), fromRule}),
                            sizeBlock("l", "Large", {own("milk", "10"), own("dust", "0.0005")})};
    h.setInputs(blocks, 0);

    h.entry("modeling.grid.scale").onTap();
    testing::settleGrids();
    StudioScaleDialog *dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->from(), QStringLiteral("s"));
    // A letter stays as it is typed, to be refused.
    StudioHarness::type(dialog->factorField()->input(), QStringLiteral("abc"));
    EXPECT_EQ(dialog->factorField()->input()->text(), QStringLiteral("abc"));
    // A refused factor keeps the dialog open with the reason under the field.
    const std::pair<const char *, const char *> refused[] = {
        {"0", "modeling.grid.factorInvalid"},
        {"", "modeling.grid.factorInvalid"},
        {"1,5", "common.forms.commaDecimal"},
    };
    for (const auto &[bad, reason] : refused) {
        StudioHarness::type(dialog->factorField()->input(), QString::fromLatin1(bad));
        dialog->apply();
        testing::settleGrids();
        EXPECT_EQ(dialog->factorError(), h.text(reason)) << bad;
        EXPECT_EQ(dialog->factorField()->message(), h.text(reason)) << bad;
        EXPECT_EQ(h.dialog(), dialog);
    }
    StudioHarness::type(dialog->factorField()->input(), QStringLiteral("2"));
    EXPECT_FALSE(dialog->factorError().has_value());
    // A double press applies once.
    dialog->apply();
    dialog->apply();
    testing::settleGrids();
    EXPECT_EQ(h.dialog(), nullptr);
    ASSERT_EQ(h.changes.size(), 1u);
    // Blank and unreadable quantities and the rule's line stay as they were.
    EXPECT_EQ(quantities(h.changes.back(), "s"),
              (QStringList{"milk=300", "sugar=1", "syrup=", "foam=12abc", "cup=1"}));

    // Another size as the source copies its own lines at the factor.
    h.setInputs(blocks, 0);
    h.entry("modeling.grid.scale").onTap();
    testing::settleGrids();
    dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    kit::DashSelect *from = dialog->fromField()->select();
    from->trigger()->activate();
    testing::settleGrids();
    ASSERT_NE(from->openList(), nullptr);
    from->openList()->findChildren<kit::DashPressable *>()[1]->activate();
    testing::settleGrids();
    EXPECT_EQ(dialog->from(), QStringLiteral("l"));
    StudioHarness::type(dialog->factorField()->input(), QStringLiteral("1.5"));
    dialog->apply();
    testing::settleGrids();
    ASSERT_EQ(h.changes.size(), 2u);
    EXPECT_EQ(quantities(h.changes.back(), "s"), (QStringList{"milk=15", "dust=0.001", "cup=1"}));

    // Closing without applying leaves the blocks alone.
    h.entry("modeling.grid.scale").onTap();
    testing::settleGrids();
    ASSERT_NE(h.dialog(), nullptr);
    h.menu->scaleRoute()->pop();
    testing::settleGrids();
    EXPECT_EQ(h.changes.size(), 2u);

    // With a factor typed, Cancel asks before dropping it and applies nothing.
    h.entry("modeling.grid.scale").onTap();
    testing::settleGrids();
    dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    StudioHarness::type(dialog->factorField()->input(), QStringLiteral("3"));
    QPointer<StudioScaleDialog> asking(dialog);
    dialog->cancelButton()->activate();
    testing::settleGrids();
    // The question stands over the dialog, which stays open behind it.
    ASSERT_TRUE(asking);
    EXPECT_FALSE(h.menu->scaleRoute()->isFinished());
    const QString leaveTitle = h.text("common.forms.leaveTitle");
    bool asked = false;
    for (const QLabel *label : h.window.findChildren<QLabel *>())
        asked = asked || (label->isVisible() && label->text() == leaveTitle);
    EXPECT_TRUE(asked);
    EXPECT_EQ(h.changes.size(), 2u);
}

// The reserved one-size label is a word of the interface in the title and the source list, and
// the common names are said in the interface language.
TEST(StudioColumnMenu, TheScaleDialogNamesSizesAsTheGridDoes)
{
    MenuHarness h(QStringLiteral("ar"));
    const GridBlocks blocks{sizeBlock("one", "one_size", {own("milk", "1")}),
                            sizeBlock("l", "Large", {}), sizeBlock("x", "Venti", {})};
    h.setInputs(blocks, 0);
    h.entry("modeling.grid.scale").onTap();
    testing::settleGrids();
    StudioScaleDialog *dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    QStringList labels;
    for (const kit::DashOption &option : dialog->fromField()->select()->options())
        labels << option.label;
    const QString oneSize = h.text("sizes.oneSize");
    EXPECT_EQ(labels, (QStringList{oneSize, h.text("sizes.large"), QStringLiteral("Venti")}));
    state::TranslateOptions sized;
    sized.args["size"] = oneSize.toStdString();
    const QString title
        = h.container->read(state::tProvider)(QStringLiteral("modeling.grid.scaleTitle"), sized);
    bool titled = false;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        titled = titled || label->text() == title;
    EXPECT_TRUE(titled) << title.toStdString();
    h.menu->scaleRoute()->pop();
    testing::settleGrids();
}

// The first own row of the page's grid.
QString firstOwnRow(const GridBlocks &blocks, QString *ingredientId = nullptr)
{
    for (const GridRow &row : buildGridRows(blocks)) {
        if (row.source == LineSource::Own) {
            if (ingredientId)
                *ingredientId = row.ingredientId;
            return row.rowKey;
        }
    }
    return {};
}

TEST(StudioRecipeGrid, TheColumnMenuMovesAndScalesThePageSizes)
{
    StudioHarness h;
    const QString regular = h.block(QStringLiteral("Regular"))->key;
    const QString large = h.block(QStringLiteral("Large"))->key;
    StudioColumnMenu *menu = h.page->grid()->columnMenu(regular);
    ASSERT_NE(menu, nullptr);
    for (const kit::DashMenuItem &item : menu->entries()) {
        if (item.icon == u"arrow-right")
            item.onTap();
    }
    testing::settleGrids();
    ASSERT_GE(h.page->sizes().size(), 2);
    EXPECT_EQ(h.page->sizes()[0]->key, large);
    EXPECT_EQ(h.page->sizes()[1]->key, regular);
    EXPECT_TRUE(h.page->sizesSectionDirty());
    // The same menu widget follows its column.
    EXPECT_EQ(h.page->grid()->columnMenu(regular), menu);
}

bool toasted(testing::MenuFixture &h, const char *key)
{
    const QString text = h.container->read(state::tProvider)(QString::fromLatin1(key));
    for (const auto &toast : h.toasts()) {
        if (toast.second == text)
            return true;
    }
    return false;
}

kit::DashButton *confirmButton(testing::MenuFixture &h)
{
    QWidget *surface = h.topSurface();
    auto *confirm = qobject_cast<kit::DashConfirmDialog *>(surface);
    if (!confirm && surface)
        confirm = surface->findChild<kit::DashConfirmDialog *>();
    return confirm ? static_cast<kit::DashButton *>(confirm->confirmButton()) : nullptr;
}

StudioRecipeLinkBar *linkBarOf(const StudioHarness &h)
{
    return static_cast<StudioRecipeLinkBar *>(
        h.page->findChild<QWidget *>(QStringLiteral("studio-recipe-link")));
}

StudioBasePicker *basePickerOf(const StudioHarness &h)
{
    return static_cast<StudioBasePicker *>(
        h.page->findChild<QWidget *>(QStringLiteral("studio-base-row")));
}

// Makes the item a linked copy of the latte, as the service does (its recipe becomes copies of
// the latte's lines), and reads the studio again.
void followLatte(StudioHarness &h, const QString &copyId)
{
    mock::MockDb &db = h.server->context().db();
    mock::MockRow item = db.table(QStringLiteral("menu_items")).find(copyId);
    ASSERT_TRUE(item);
    (*item)["recipe_source_item_id"]
        = boost::json::string(mock::MenuSeedIds::item(u"latte").toStdString());
    ASSERT_GT(mock::menu::CatalogMenuData(db, *h.rules).rebuildItem(copyId), 0);
    state::markStale(*h.container, stale::studio());
    testing::settleGrids();
}

TEST(StudioRecipeLinkBar, AFollowedRecipeIsNamedLockedAndCanBeUnlinked)
{
    StudioHarness h(QStringLiteral("Iced Latte"));
    followLatte(h, h.itemId);
    StudioRecipeLinkBar *bar = linkBarOf(h);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->linkTexts(), QStringList{QStringLiteral("Caffè Latte")});
    ASSERT_NE(bar->unlinkButton(), nullptr);
    // No base can be put on a followed recipe.
    EXPECT_TRUE(basePickerOf(h)->isHidden());

    const QString key = h.page->sizes().first()->key;
    StudioColumnMenu *menu = h.page->grid()->columnMenu(key);
    ASSERT_NE(menu, nullptr);
    for (const kit::DashMenuItem &item : menu->entries()) {
        EXPECT_NE(item.icon, QStringLiteral("copy"));
        EXPECT_NE(item.icon, QStringLiteral("scaling"));
    }
    // The followed recipe's lines are shown, not edited, and name their source.
    const QList<GridRow> rows = buildGridRows(h.page->sizes());
    ASSERT_FALSE(rows.isEmpty());
    for (const GridRow &row : rows) {
        EXPECT_EQ(row.source, LineSource::Linked) << row.rowKey.toStdString();
        EXPECT_EQ(h.page->grid()->quantityInput(row.rowKey, key), nullptr);
    }
    ASSERT_TRUE(testing::until(
        [&] { return h.page->grid()->tagText(rows.first().rowKey) == u"From Caffè Latte"; }));
    for (const GridRow &row : rows)
        EXPECT_EQ(h.page->grid()->tagText(row.rowKey), QStringLiteral("From Caffè Latte"));
    auto *banner = h.page->grid()->findChild<QLabel *>(QStringLiteral("studio-follows-banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(banner->text().contains(QStringLiteral("Caffè Latte")))
        << banner->text().toStdString();

    bar->unlinkButton()->activate();
    testing::settleGrids();
    kit::DashButton *confirm = confirmButton(h);
    ASSERT_NE(confirm, nullptr);
    h.wire->sent.clear();
    confirm->activate();
    testing::settleGrids();
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("DELETE")).size(), 1);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    // Read again: the item has its own recipe, the latte's lines now its own, and nothing to tell.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(basePickerOf(h)->isHidden());
    for (const GridRow &row : buildGridRows(h.page->sizes())) {
        EXPECT_EQ(row.source, LineSource::Own) << row.rowKey.toStdString();
        EXPECT_TRUE(h.page->grid()->tagText(row.rowKey).isEmpty());
    }
}

TEST(StudioRecipeLinkBar, AFailedUnlinkKeepsTheLink)
{
    StudioHarness h(QStringLiteral("Iced Latte"));
    followLatte(h, h.itemId);
    StudioRecipeLinkBar *bar = linkBarOf(h);
    ASSERT_NE(bar->unlinkButton(), nullptr);
    h.wire->failing = QStringLiteral("DELETE");
    bar->unlinkButton()->activate();
    testing::settleGrids();
    confirmButton(h)->activate();
    testing::settleGrids();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_EQ(bar->linkTexts(), QStringList{QStringLiteral("Caffè Latte")});
}

TEST(StudioRecipeLinkBar, TheFollowedItemListsItsCopies)
{
    StudioHarness h;
    followLatte(h, mock::MenuSeedIds::item(u"iced_latte"));
    StudioRecipeLinkBar *bar = linkBarOf(h);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->linkTexts(), QStringList{QStringLiteral("Iced Latte")});
    EXPECT_EQ(bar->unlinkButton(), nullptr);
    EXPECT_FALSE(basePickerOf(h)->isHidden());
}

TEST(StudioBasePicker, AppliesOrClearsTheBaseOnEverySavedSize)
{
    StudioHarness h;
    StudioBasePicker *picker = basePickerOf(h);
    ASSERT_NE(picker, nullptr);
    const QString espresso = mock::MenuSeedIds::base(u"espresso");
    // The latte's sizes are built on the espresso base.
    EXPECT_EQ(picker->select()->value().toString(), espresso);
    EXPECT_TRUE(picker->select()->trigger()->isActive());

    // The current choice sends nothing.
    h.wire->sent.clear();
    picker->choose(espresso);
    testing::settleGrids();
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("/base")).isEmpty());

    picker->choose(QStringLiteral("__none"));
    testing::settleGrids();
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("PUT /menu-item-sizes/")).size(), 2);
    EXPECT_TRUE(toasted(h, "modeling.base.cleared"));
    for (const api::SizeOut &size : h.stored().sizes)
        EXPECT_FALSE(size.baseId.has_value()) << size.label.toStdString();
    // The studio was read again: no base now, and no base rows in the grid.
    EXPECT_EQ(picker->select()->value().toString(), QStringLiteral("__none"));
    for (const GridRow &row : buildGridRows(h.page->sizes()))
        EXPECT_NE(row.source, LineSource::Base);
    EXPECT_FALSE(picker->busy());

    // One size with the base and one without is mixed.
    api::PutSizeBaseRequest one;
    one.baseId = espresso;
    (void)platform::testing::runTask(
        h.api->menu().putSizeBase(one, *h.block(QStringLiteral("Regular"))->id));
    state::markStale(*h.container, stale::studio());
    testing::settleGrids();
    EXPECT_EQ(picker->select()->value().toString(), QStringLiteral("__mixed"));
    h.wire->sent.clear();
    picker->choose(QStringLiteral("__mixed"));
    testing::settleGrids();
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("/base")).isEmpty());
}

TEST(StudioBasePicker, UnsavedSizesDisableThePickerUntilSaved)
{
    StudioHarness h;
    StudioBasePicker *picker = basePickerOf(h);
    EXPECT_TRUE(picker->saveFirstHint()->isHidden());
    StudioHarness::type(h.page->grid()->priceInput(h.block(QStringLiteral("Regular"))->key),
                        QStringLiteral("77"));
    EXPECT_FALSE(picker->select()->trigger()->isActive());
    EXPECT_FALSE(picker->saveFirstHint()->isHidden());
}

// The note comes with the first edit in the grid and goes with a discard, while the pointer is
// over the grid: the grid stays where it was, in both languages.
TEST(StudioBasePicker, TheSaveFirstNoteNeverMovesTheGrid)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        StudioHarness h(QStringLiteral("Caffè Latte"), QString::fromLatin1(language));
        StudioBasePicker *picker = basePickerOf(h);
        ASSERT_TRUE(picker);
        const auto gridTop = [&] { return h.page->grid()->mapTo(h.page, QPoint()).y(); };
        const int before = gridTop();
        StudioHarness::type(h.page->grid()->priceInput(h.block(QStringLiteral("Regular"))->key),
                            QStringLiteral("77"));
        testing::settleGrids();
        ASSERT_FALSE(picker->saveFirstHint()->isHidden());
        EXPECT_GT(picker->saveFirstHint()->height(), 0);
        EXPECT_EQ(gridTop(), before);
        h.page->discard();
        testing::settleGrids();
        ASSERT_TRUE(picker->saveFirstHint()->isHidden());
        EXPECT_EQ(gridTop(), before);
    }
}

TEST(StudioBasePicker, AFailedSizeStopsTheRestAndStillReloads)
{
    StudioHarness h;
    StudioBasePicker *picker = basePickerOf(h);
    h.wire->failing = QStringLiteral("/base");
    h.wire->sent.clear();
    picker->choose(QStringLiteral("__none"));
    testing::settleGrids();
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("/base")).size(), 1);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_FALSE(picker->busy());
    EXPECT_TRUE(picker->select()->trigger()->isActive());
}

// Takes the cost of the latte's milk out of the catalogue and reads it again.
QString milkWithoutCost(StudioHarness &h)
{
    QString ingredientId;
    const QString rowKey = firstOwnRow(h.page->sizes(), &ingredientId);
    mock::MockRow row
        = h.server->context().db().table(QStringLiteral("org_ingredients")).find(ingredientId);
    if (!row)
        return {};
    (*row)["cost_per_unit"] = nullptr;
    state::markStale(*h.container, stale::ingredientCosts(*h.scope.orgId));
    testing::settleGrids();
    return rowKey;
}

TEST(StudioFixCostButton, SavesTheTypedCostAndGoesOnceTheCostIsKnown)
{
    StudioHarness h;
    const QString rowKey = milkWithoutCost(h);
    ASSERT_FALSE(rowKey.isEmpty());
    StudioFixCostButton *fix = h.page->grid()->fixCostButton(rowKey);
    ASSERT_NE(fix, nullptr);
    fix->activate();
    testing::settleGrids();
    ASSERT_NE(fix->costInput(), nullptr);
    EXPECT_TRUE(fix->costInput()->focused());

    // A text that is no cost asks again and sends nothing.
    h.wire->sent.clear();
    StudioHarness::type(fix->costInput(), QStringLiteral("abc"));
    fix->saveButton()->activate();
    testing::settleGrids();
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("PATCH")).isEmpty());
    EXPECT_TRUE(toasted(h, "menu.studio.recipe.invalidCost"));

    // A refused save keeps the popover, the text and a usable button.
    h.wire->failing = QStringLiteral("PATCH");
    StudioHarness::type(fix->costInput(), QStringLiteral("0.004"));
    fix->saveButton()->activate();
    testing::settleGrids();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 2);
    EXPECT_FALSE(fix->busy());
    EXPECT_TRUE(fix->popover()->isShown());
    EXPECT_EQ(fix->costText(), QStringLiteral("0.004"));

    // Less than a piastre a unit is kept, not stored as a free 0.
    h.wire->failing.clear();
    QPointer<StudioFixCostButton> guard(fix);
    fix->saveButton()->activate();
    testing::settleGrids();
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("PATCH /inventory/orgs/")).size(), 2);
    QString ingredientId;
    (void)firstOwnRow(h.page->sizes(), &ingredientId);
    const mock::MockRow stored
        = h.server->context().db().table(QStringLiteral("org_ingredients")).find(ingredientId);
    EXPECT_DOUBLE_EQ(stored->at("cost_per_unit").to_number<double>(), 0.4);
    EXPECT_TRUE(toasted(h, "menu.studio.recipe.costSet"));
    // The catalogue was read again: the ingredient has a cost and the pill is gone.
    EXPECT_EQ(h.page->grid()->fixCostButton(rowKey), nullptr);
    EXPECT_FALSE(guard);
}

// The swappable badge of every row, by the row's source.
QMap<LineSource, QStringList> swapTexts(StudioHarness &h)
{
    QMap<LineSource, QStringList> out;
    for (const GridRow &row : buildGridRows(h.page->sizes()))
        out[row.source] << h.page->grid()->swapText(row.rowKey);
    return out;
}

TEST(StudioRecipeGrid, MilkAndBeanRowsNameTheAttachedGroupThatSwapsThem)
{
    StudioHarness h;
    QMap<LineSource, QStringList> texts = swapTexts(h);
    // The latte's milk is swapped by the milk group; the base's beans are in an extra shot.
    EXPECT_EQ(texts.value(LineSource::Own), QStringList{QStringLiteral("Swappable: Milk")});
    EXPECT_EQ(texts.value(LineSource::Base), QStringList{QStringLiteral("Swappable: Extras")});
    // Packaging is never swapped, whatever it holds.
    ASSERT_FALSE(texts.value(LineSource::Rule).isEmpty());
    for (const QString &text : texts.value(LineSource::Rule))
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();

    // Without the milk group attached, the milk row has no badge.
    QList<AttachDraft> modifiers = h.page->modifiers();
    modifiers.removeIf([](const AttachDraft &d) { return d.groupName == u"Milk"; });
    ASSERT_EQ(modifiers.size(), h.page->modifiers().size() - 1);
    h.page->setModifiers(modifiers);
    h.page->save();
    ASSERT_TRUE(testing::until([&] {
        return !h.page->busy() && swapTexts(h).value(LineSource::Own) == QStringList{QString()};
    }));
    EXPECT_EQ(swapTexts(h).value(LineSource::Base),
              QStringList{QStringLiteral("Swappable: Extras")});
}

TEST(StudioRecipeGrid, AReaderGetsNoColumnMenuAndNoCostFix)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"),
                    QList<QString>{QStringLiteral("menu.items.read")});
    const QString rowKey = milkWithoutCost(h);
    ASSERT_FALSE(rowKey.isEmpty());
    const QString key = h.block(QStringLiteral("Regular"))->key;
    EXPECT_EQ(h.page->grid()->fixCostButton(rowKey), nullptr);
    EXPECT_EQ(h.page->grid()->columnMenu(key), nullptr);
    EXPECT_FALSE(basePickerOf(h)->select()->trigger()->isActive());
}

// The first and last columns of the label that hold ink, (width, -1) when none.
std::pair<int, int> inkSpan(QLabel *label)
{
    const QImage image = label->grab().toImage();
    const QColor ground = image.pixelColor(0, 0);
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != ground) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(StudioRecipeGrid, NamesStartAndFiguresEndAtThePagesEdgesWhateverTheirScript)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        const bool rtl = language == u"ar";
        StudioHarness h(QStringLiteral("Caffè Latte"), language);
        const QString rowKey = firstOwnRow(h.page->sizes());
        auto *cell
            = h.page->grid()->findChild<QWidget *>(QStringLiteral("studio-cell-name|") + rowKey);
        ASSERT_NE(cell, nullptr);
        auto *name = cell->findChild<QLabel *>(QStringLiteral("name"));
        ASSERT_NE(name, nullptr);
        ASSERT_GT(name->width(), name->fontMetrics().horizontalAdvance(name->text()) + 40);
        const auto [first, last] = inkSpan(name);
        ASSERT_GE(last, 0);
        // A Latin name on an Arabic page starts at the right, as Arabic names do.
        if (rtl)
            EXPECT_GT(last, name->width() - 12) << first << ".." << last;
        else
            EXPECT_LT(first, 12) << first << ".." << last;

        // A packaging line the large size has and the regular one lacks: its figure and the
        // other column's dash stand at the same (end) edge of their cells.
        QString ruleRow;
        for (const GridRow &row : buildGridRows(h.page->sizes())) {
            if (row.source == LineSource::Rule && row.cells.size() == 1)
                ruleRow = row.rowKey;
        }
        ASSERT_FALSE(ruleRow.isEmpty());
        for (const GridBlockPtr &block : h.page->sizes()) {
            auto *text = h.page->grid()->findChild<QLabel *>(
                QStringLiteral("studio-cell-qtext|") + ruleRow + QLatin1Char('|') + block->key);
            ASSERT_NE(text, nullptr);
            SCOPED_TRACE(text->text().toStdString());
            const auto [from, to] = inkSpan(text);
            ASSERT_GE(to, 0);
            if (rtl)
                EXPECT_LT(from, 12) << from << ".." << to;
            else
                EXPECT_GT(to, text->width() - 12) << from << ".." << to;
        }
    }
}

} // namespace
} // namespace velto::menu
