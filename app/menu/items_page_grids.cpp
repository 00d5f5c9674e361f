/*
 * Builds the widgets of the menu page: a header with the tab strip and export button over three
 * card grids, for items, add-ons and categories. The build() method replaces the old content and
 * calls the grid builders, then buildHeader() wraps what they made in the page scaffold. The grids
 * hold no rows of their own here: their callbacks take a row index and look it up in the page's
 * current lists when called. Inline edits go out through write() by the row's id, deletions first
 * pass through confirmDelete(), and hover-like intents call the warm methods. The rights and the
 * chosen organisation must be set before build(), because they decide which buttons, menus and
 * editable fields are made.
 */
#include "menu/items_page.h"

#include "kit/image_tile.h"
#include "menu/addon_dialog.h"
#include "menu/addon_recipe_dialog.h"
#include "menu/branch_switch.h"
#include "menu/category_dialog.h"
#include "menu/category_reorder.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_export.h"
#include "menu/item_dialog.h"
#include "menu/menu_controls.h"

#include "pages/confirm.h"
#include "pages/list_export.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/cost_cells.h"
#include "kit/display.h"
#include "kit/editable_cards.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// A card's footer in a branch: its cost line (when there is one) over the switch that makes the
// item or add-on available there.
QWidget *withBranchSwitch(platform::ProviderContainer &container, QWidget *cost, const QString &id,
                          bool available, bool mayEdit, BranchSwitch::Write write)
{
    // The footer has no parent yet, so whoever receives it must place it. Adding the cost widget
    // to the layout moves it from its earlier parent to this footer, and it is then deleted
    // together with the footer.
    auto *footer = new QWidget;
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cost is null when the cost cell could not be made; the switch then stands alone.
    if (cost)
        layout->addWidget(cost);
    auto *toggle = new BranchSwitch(container, available, std::move(write));
    toggle->setObjectName(QStringLiteral("branch-switch-") + id);
    // Without the right to edit, the switch stays visible and shows the branch's state, but it
    // cannot be flipped.
    toggle->setEnabled(mayEdit);
    layout->addWidget(toggle);
    return footer;
}

// Fills one menu entry. An entry without an onIntent keeps an empty function, which means that
// nothing is read ahead for it.
kit::DashMenuItem menuAction(const QString &label, std::function<void()> onTap, const QString &icon,
                             bool destructive = false, std::function<void()> onIntent = {})
{
    kit::DashMenuItem item;
    item.label = label;
    item.onTap = std::move(onTap);
    item.icon = icon;
    item.destructive = destructive;
    item.onIntent = std::move(onIntent);
    return item;
}

} // namespace

// Makes the footer of the card at index i, which must be a valid row of m_items. The cost cell
// comes first. Without a branch it is the whole footer and may be null; with a branch it goes
// above the availability switch.
QWidget *MenuItemsPage::itemFooter(int i)
{
    // One entry per size of the item, with the size's stored label turned into words in the
    // current language.
    std::vector<kit::DashSkuCost> skus;
    const state::Translator t = m_container.read(state::tProvider);
    for (const api::SkuCost &sku : m_items[i].skuCosts)
        skus.push_back({state::sizeName(t, sku.sizeLabel), sku.cost, sku.price, sku.costMissing});
    QWidget *cost = nullptr;
    // If the cell's constructor throws, the assignment never happens and cost stays null, which
    // both paths below accept. The fix action holds a copy of the item, because the row at i may
    // be another one by the time it is pressed.
    try {
        cost = new kit::DashItemCostCell(
            kit::dashRules(this), std::move(skus), [this, item = m_items[i]] { openCostFix(item); },
            this);
    } catch (const std::exception &) {
        // Without the native rules the card shows no cost line.
    }
    if (!m_branchId)
        return cost;
    const QString id = m_items[i].id;
    // An item is available in a branch unless an override says otherwise. If the overrides hold
    // only item A with isAvailable false, A's switch is off, while item B, which has no entry, is
    // on.
    const auto found = m_itemOverrides.find(id);
    const bool available = found == m_itemOverrides.end() || found->isAvailable;
    // The branch and the item's id are captured by value. A flip therefore writes to the branch
    // this card was made for, even if m_branchId has changed since.
    return withBranchSwitch(m_container, cost, id, available, m_rights.editItems,
                            [branch = *m_branchId, id](platform::ProviderContainer &c, bool on) {
                                return switchItemInBranch(c, branch, id, on);
                            });
}

// Lists the actions of one item's card. The editor entry is there for both kinds, so the menu is
// never empty. For example, a combo with the delete right gets editor and delete, while a plain
// item with the create right alone gets editor and duplicate.
std::vector<kit::DashMenuItem> MenuItemsPage::itemMenu(int i)
{
    const state::Translator tr = m_container.read(state::tProvider);
    // A copy, not a reference: the entries run later, when m_items may already hold another page.
    const api::MenuItemWithCosts item = m_items[i];
    const QString name = state::translatedName(item.name, item.nameTranslations, tr.language());
    std::vector<kit::DashMenuItem> menu;
    if (item.kind == QStringLiteral("combo")) {
        // Both kinds open through openEditor(), but their intents differ: a combo warms its own
        // reads and any other item warms the studio's. A combo gets no duplicate entry.
        menu.push_back(menuAction(
            tr(QStringLiteral("menu.grid.comboEditor")), [this, item] { openEditor(item); },
            QStringLiteral("pencil"), false, [this, id = item.id] { warmCombo(id); }));
    } else {
        menu.push_back(menuAction(
            tr(QStringLiteral("menu.grid.fullEditor")), [this, item] { openEditor(item); },
            QStringLiteral("pencil"), false, [this, id = item.id] { warmItem(id); }));
        if (m_rights.createItems)
            menu.push_back(menuAction(
                tr(QStringLiteral("menu.grid.duplicate")), [this, item] { duplicate(item); },
                QStringLiteral("copy")));
    }
    kit::DashMenuItem remove = menuAction(
        tr(QStringLiteral("common.delete")),
        [this, name, id = item.id] {
            // The item's name was fixed when the menu was made, while the consequence text is read
            // when delete is pressed. The action itself needs only the id, so it does not depend
            // on the row still being shown.
            confirmDelete(
                name,
                m_container.read(state::tProvider)(QStringLiteral("menu.deleteItemConsequence")),
                [id](platform::ProviderContainer &c) { return deleteMenuItem(c, id); });
        },
        QStringLiteral("trash-2"), true);
    // The entry is built in either case and added only with the right to delete.
    if (m_rights.deleteItems)
        menu.push_back(remove);
    return menu;
}

// Makes the category filter of the items' toolbar. An empty value stands for the "all categories"
// choice and becomes nullopt, which means no filter; any other value is passed on as the
// category's id.
kit::DashFilterSelect *MenuItemsPage::categorySelect(const state::Translator &t,
                                                     std::vector<kit::DashOption> options)
{
    auto *select
        = new kit::DashFilterSelect(t(QStringLiteral("common.category")),
                                    t(QStringLiteral("menu.allCategories")), std::move(options));
    select->setObjectName(QStringLiteral("filter-category"));
    select->setMinWidth(144);
    select->setOnChanged([this](const std::optional<QVariant> &value) {
        setCategoryFilter(value ? std::optional<QString>(value->toString()) : std::nullopt);
    });
    // The intent converts the value just as the change handler does, so the reads warmed are those
    // of the filter that a click would set.
    select->setOnIntent([this](const std::optional<QVariant> &value) {
        warmCategoryFilter(value ? std::optional<QString>(value->toString()) : std::nullopt);
    });
    return select;
}

void MenuItemsPage::setCategoryChoices(const state::Translator &t,
                                       std::vector<kit::DashOption> options)
{
    // Only the filter and the cards' field take the new choices: the grid made again (its
    // search, filters and pager too) was laid out and painted anew, and a search being typed
    // lost the keyboard.
    QWidget *old = m_categorySelect;
    // The toolbar row is reached through the old filter's parent, so this method needs
    // buildItemsGrid() to have run and the filter to still sit in its row.
    auto *row = qobject_cast<QBoxLayout *>(old->parentWidget()->layout());
    // The options are copied here because the last line moves them into the grid's field.
    m_categorySelect = categorySelect(t, options);
    // The index must be looked up while the old filter is still in the row. With the old filter at
    // 0, the new one takes 0, the old one moves to 1 and the recipe filter to 2, so the visible
    // order stays the same.
    row->insertWidget(row->indexOf(old), m_categorySelect);
    // The deletion waits for the event loop, so without hiding it the old filter could be painted
    // beside the new one until then.
    old->hide();
    old->deleteLater();
    m_itemsGrid->setFieldOptions(QStringLiteral("category_id"), std::move(options));
}

// Makes the items' grid and its toolbar, and puts them in m_itemsBox, which must exist already.
// Called from build() it finds m_itemsGrid null; with a grid in place it schedules that one for
// deletion first.
void MenuItemsPage::buildItemsGrid(std::vector<kit::DashOption> options)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_itemsGrid)
        m_itemsGrid->deleteLater();
    // Both keys describe what the previous grid showed. Kept, they would make the new, empty grid
    // look as if it were already filled.
    m_itemsEmpty.reset();
    m_itemCardsKey.reset();
    kit::DashEditableGridSpec items;
    items.titleField.key = QStringLiteral("name");
    items.titleField.label = t(QStringLiteral("common.name"));
    items.titleField.editable = m_rights.editItems;
    // The language is read at each call rather than captured, so the title follows a change of
    // language as soon as the card asks again.
    items.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(
            state::translatedName(m_items[i].name, m_items[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField price;
    price.key = QStringLiteral("base_price");
    price.label = t(QStringLiteral("common.price"));
    price.type = kit::DashEditableType::Money;
    // The base price is shown on the card but cannot be edited there, whatever the user's rights
    // are.
    price.editable = false;
    price.valueOf = [this](int i) { return kit::dashMoneyValue(m_items[i].basePrice); };
    kit::DashEditableField category;
    category.key = QStringLiteral("category_id");
    category.label = t(QStringLiteral("common.category"));
    category.type = kit::DashEditableType::Select;
    category.options = options;
    category.editable = m_rights.editItems;
    category.valueOf
        = [this](int i) { return QVariant(m_items[i].categoryId.value_or(QString())); };
    kit::DashEditableField active;
    active.key = QStringLiteral("is_active");
    active.label = t(QStringLiteral("common.active"));
    active.type = kit::DashEditableType::Boolean;
    active.valueOf = [this](int i) { return QVariant(m_items[i].isActive); };
    active.editable = m_rights.editItems;
    items.fields = {price, category, active};
    // The name check comes first, since a refused name must send nothing, not even the other
    // changes made with it. The row's id is taken before write(), because a list read again could
    // put another item at the same index.
    items.onCommit = [this](int i, QVariantMap changes) {
        if (refusedName(changes))
            return;
        const QString id = m_items[i].id;
        write([id, changes](platform::ProviderContainer &c) { return commitItem(c, id, changes); });
    };
    items.leading = [this](int i) {
        return new kit::DashImageTile(menuImageUrl(m_items[i].image, m_items[i].imageUrl),
                                      QStringLiteral("cup-soda"), 44);
    };
    items.footer = [this](int i) { return itemFooter(i); };
    items.menuItems = [this](int i) { return itemMenu(i); };
    items.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    m_categorySelect = categorySelect(t, options);
    auto *toolbar = new QWidget;
    auto *toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    toolbarRow->setSpacing(8);
    toolbarRow->addWidget(m_categorySelect);
    // "All" is not among the options: it is the filter's empty value. The other two choices carry
    // the enum's number, which the handlers below cast back to RecipeFilter, so options and
    // handlers must keep using the same enum.
    m_recipeSelect = new kit::DashFilterSelect(
        t(QStringLiteral("menu.recipeFilter")), t(QStringLiteral("menu.recipeAll")),
        {kit::dashOption(int(RecipeFilter::Missing), t(QStringLiteral("menu.recipeMissing"))),
         kit::dashOption(int(RecipeFilter::Has), t(QStringLiteral("menu.recipeHas")))});
    m_recipeSelect->setObjectName(QStringLiteral("filter-recipe"));
    m_recipeSelect->setMinWidth(144);
    m_recipeSelect->setOnChanged([this](const std::optional<QVariant> &value) {
        setRecipeFilter(value ? RecipeFilter(value->toInt()) : RecipeFilter::All);
    });
    m_recipeSelect->setOnIntent([this](const std::optional<QVariant> &value) {
        warmRecipeFilter(value ? RecipeFilter(value->toInt()) : RecipeFilter::All);
    });
    toolbarRow->addWidget(m_recipeSelect);
    items.toolbar = toolbar;
    // Without the right to create items the paste callback stays unset, while the row check and
    // the columns below are given either way.
    if (m_rights.createItems)
        items.onPaste = [this](std::vector<kit::DashPasteRow> rows,
                               std::function<void(std::exception_ptr)> done) {
            QList<PastedRow> pasted;
            for (const kit::DashPasteRow &row : rows) {
                PastedRow out;
                for (const auto &[key, value] : row)
                    out.insert(key, value);
                pasted << out;
            }
            pasteItems(std::move(pasted), std::move(done));
        };
    // Checks one pasted row against all the categories, not just those the categories tab shows
    // now, so a search in that tab does not affect the result. The check returns a text key, which
    // is translated here; nullopt means that the row is accepted.
    items.validateRow = [this](const kit::DashPasteRow &row) -> std::optional<QString> {
        PastedRow pasted;
        for (const auto &[key, value] : row)
            pasted.insert(key, value);
        const auto error = pasteRowError(pasted, m_allCategories);
        return error ? std::optional<QString>(m_container.read(state::tProvider)(*error))
                     : std::nullopt;
    };
    // The first part of each column is the key under which its cell reaches the paste handler and
    // the row check. The category column is "category", not the "category_id" of the card's field.
    // The price heading names the currency: with a label of "EUR" it is the word for price
    // followed by "(EUR)".
    items.pasteColumns = std::vector<kit::DashPasteColumn>{
        {QStringLiteral("name"), t(QStringLiteral("common.name"))},
        {QStringLiteral("base_price"), t(QStringLiteral("common.price")) + QStringLiteral(" (")
                                           + m_container.read(state::formatProvider).currencyLabel()
                                           + QLatin1Char(')')},
        {QStringLiteral("category"), t(QStringLiteral("common.category"))},
        {QStringLiteral("description"), t(QStringLiteral("common.description"))}};
    items.addLabel = t(QStringLiteral("menu.newItem"));
    // The organisation and the category filter are read when the button is pressed, so the dialog
    // gets the filter in force at that moment.
    items.onAdd
        = [this] { (void)showMenuItemDialog(this, m_container, m_orgId, m_categoryFilter); };
    items.onAddIntent = [this] { warmNewItem(); };
    items.onPage = [this](int page) { setItemsPage(page); };
    items.onPageIntent = [this](int page) { warmItemsPage(page); };
    // An index outside the rows held now is ignored: with 10 rows, 9 is warmed and 10 is not.
    // Reading ahead is optional, so skipping it costs nothing but time.
    items.onWarm = [this](int i) {
        if (i < 0 || i >= m_items.size())
            return;
        // A combo opens in the combo editor, which has no studio reads: its route's are warmed.
        if (m_items[i].kind == QStringLiteral("combo"))
            warmCombo(m_items[i].id);
        else
            warmItem(m_items[i].id);
    };
    // Spaces at the ends do not count: "latte" and "latte " both ask for the same search.
    items.onQuery = [this](const QString &text) { setItemsSearch(text.trimmed()); };
    m_itemsGrid = new kit::DashEditableCardGrid(std::move(items), this);
    m_itemsGrid->setObjectName(QStringLiteral("menu-grid-items"));
    m_itemsGrid->addButton()->setObjectName(QStringLiteral("menu-grid-items-add"));
    // The button exists without the right to create, but is hidden, so code that asks the grid for
    // it still finds it.
    m_itemsGrid->addButton()->setVisible(m_rights.createItems);
    m_itemsBox->layout()->addWidget(m_itemsGrid);
}

// Makes the page's content anew, with or without an organisation. Without one there is only a
// title and a prompt to pick one, and the tab strip and grids stay null, so users of those
// pointers must allow for null.
void MenuItemsPage::build(bool hasOrg)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The old content is deleted once control is back in the event loop, so a handler of one of
    // its widgets that is still running can finish.
    if (m_content)
        m_content->deleteLater();
    m_tabs = nullptr;
    // These pointers lead into the old content and the keys describe what it showed. They are
    // cleared before the new widgets are made, so that nothing compares new widgets with old keys.
    m_itemsGrid = m_addonsGrid = m_categoriesGrid = nullptr;
    m_addonCardsKey.reset();
    m_categoryCardsKey.reset();
    m_addonTypeSelect = nullptr;
    m_addonTypeHolder = nullptr;
    m_addonTypesKey.reset();
    m_reorderList = nullptr;
    m_categoryOptionsKey.reset();
    m_tabsKey.reset();
    m_itemsEmpty.reset();
    m_addonsEmpty.reset();
    m_categoriesEmpty.reset();
    if (!hasOrg) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *title = new QLabel(t(QStringLiteral("nav.menu")));
        layout->addWidget(title);
        layout->addWidget(new kit::DashEmptyState(QString(), t(QStringLiteral("menu.pickOrg")),
                                                  QStringLiteral("store"), nullptr, true));
        layout->addStretch(1);
        m_content = column;
        this->layout()->addWidget(m_content);
        return;
    }

    // The strip is made before the grids but gets its place last, when buildHeader() hands it to
    // the page header.
    m_tabs = new kit::DashTabStrip;
    // Each tab is keyed "menu-tab-" and its name.
    m_tabs->setObjectName(QStringLiteral("menu-tab"));
    m_tabs->setLook(kit::DashTabLook::Filled);
    // The strip's values are tab names. They are turned back into a MenuTab here, and a name that
    // fits no tab opens the items tab.
    m_tabs->setOnSelect([this](const QVariant &value) { setTab(menuTabNamed(value.toString())); });
    m_tabs->setOnIntent([this](const QVariant &value) { warmTab(menuTabNamed(value.toString())); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_branchHint = new QWidget;
    m_branchHint->setObjectName(QStringLiteral("menu-branch-hint"));
    auto *hintRow = new QHBoxLayout(m_branchHint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(8);
    auto *hintIcon = new kit::DashIcon(QStringLiteral("store"), 16);
    hintRow->addWidget(hintIcon, 0, Qt::AlignTop);
    auto *hintText = new kit::DashLabel(t(QStringLiteral("menu.branchToggleHint")));
    hintText->setWordWrap(true);
    hintRow->addWidget(hintText, 1);
    column->addWidget(m_branchHint);

    // Items.
    m_itemsBox = new QWidget;
    auto *itemsLayout = new QVBoxLayout(m_itemsBox);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    // With the categories known now, as the first apply gives them: a grid made without them
    // was made again in the same turn.
    const auto known = m_container.read(menuCategoriesProvider(m_orgId));
    // Before the categories are known the list is empty, and the key stands for that empty list.
    // The key must come from the same options that the grid was built with, because later choices
    // are compared with it to tell whether they are new.
    QString optionsKey;
    buildItemsGrid(
        categoryOptions(t, known.value() ? *known.value() : QList<api::Category>(), &optionsKey));
    m_categoryOptionsKey = optionsKey;
    column->addWidget(m_itemsBox);

    column->addWidget(buildAddonsGrid(t));
    column->addWidget(buildCategoriesGrid(t));
    column->addStretch(1);
    // This comes last because it takes both the finished body and m_tabs into the scaffold, and
    // the scaffold becomes m_content.
    buildHeader(t, body);
}

namespace {

// The part of the "active" field that add-ons and categories share. It has no valueOf yet, as that
// depends on the list, so each grid completes its own copy with a reader and its own right to
// edit.
kit::DashEditableField activeField(const state::Translator &t)
{
    kit::DashEditableField active;
    active.key = QStringLiteral("is_active");
    active.label = t(QStringLiteral("common.active"));
    active.type = kit::DashEditableType::Boolean;
    return active;
}

} // namespace

// Makes the add-ons' box and returns it without a parent, for build() to place. One right,
// editItems, governs the editable fields, the branch switch, the card menu and the add button.
QWidget *MenuItemsPage::buildAddonsGrid(const state::Translator &t)
{
    const kit::DashEditableField active = activeField(t);
    m_addonsBox = new QWidget;
    auto *addonsLayout = new QVBoxLayout(m_addonsBox);
    addonsLayout->setContentsMargins(0, 0, 0, 0);
    kit::DashEditableGridSpec addons;
    addons.titleField.key = QStringLiteral("name");
    addons.titleField.label = t(QStringLiteral("common.name"));
    addons.titleField.editable = m_rights.editItems;
    addons.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(
            state::translatedName(m_addons[i].name, m_addons[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField type;
    type.key = QStringLiteral("addon_type");
    type.label = t(QStringLiteral("menu.addonType"));
    // The type cannot be edited on the card, so its humanised wording is never sent back as a
    // value.
    type.editable = false;
    // The type in words, as the studio shows it: the stored word ("coffee_type") is no text.
    type.valueOf
        = [this](int i) { return QVariant(state::humanizeAddonType(m_addons[i].addonType)); };
    kit::DashEditableField addonPrice;
    addonPrice.key = QStringLiteral("default_price");
    addonPrice.label = t(QStringLiteral("common.price"));
    addonPrice.type = kit::DashEditableType::Money;
    addonPrice.editable = m_rights.editItems;
    addonPrice.valueOf = [this](int i) { return kit::dashMoneyValue(m_addons[i].defaultPrice); };
    kit::DashEditableField addonActive = active;
    addonActive.editable = m_rights.editItems;
    addonActive.valueOf = [this](int i) { return QVariant(m_addons[i].isActive); };
    addons.fields = {type, addonPrice, addonActive};
    addons.onCommit = [this](int i, QVariantMap changes) {
        if (refusedName(changes))
            return;
        // Like the items, the add-on is addressed by its id from here on, not by its place in the
        // list.
        const QString id = m_addons[i].id;
        write(
            [id, changes](platform::ProviderContainer &c) { return commitAddon(c, id, changes); });
    };
    addons.leading
        = [](int) { return new kit::DashImageTile(std::nullopt, QStringLiteral("tag"), 44); };
    // The cost line has three outcomes: a dash when no cost is held for the add-on, the cost cell
    // when there is one, and nothing when the cell cannot be made. The costs are a separate list,
    // so the match is by the add-on's id and not by index.
    addons.footer = [this](int i) -> QWidget * {
        const auto found
            = std::find_if(m_addonCosts.begin(), m_addonCosts.end(), [&](const api::AddonCost &c) {
                  return c.addonItemId == m_addons[i].id;
              });
        QWidget *cost = nullptr;
        if (found == m_addonCosts.end()) {
            cost = new QLabel(QStringLiteral("—"));
        } else {
            try {
                // A missing cost is mended in the add-on's recipe.
                std::function<void()> fix;
                // Without the right to edit, fix stays an empty function, and the cell is given no
                // way to mend the cost.
                if (m_rights.editItems)
                    fix = [this, addon = m_addons[i]] {
                        (void)showAddonRecipeDialog(this, m_container, m_orgId, addon);
                    };
                cost = new kit::DashAddonCostCell(kit::dashRules(this), found->cost, found->price,
                                                  found->costMissing, fix, this);
            } catch (const std::exception &) {
            }
        }
        if (!m_branchId)
            return cost;
        const QString id = m_addons[i].id;
        // The word override is special in C++ only after a member function's declarator, so here
        // it is an ordinary variable name.
        const auto override = m_addonOverrides.find(id);
        const bool available = override == m_addonOverrides.end() || override->isAvailable;
        // The branch's own price travels with the switch. An add-on with a branch price of 1500
        // that is turned off hands over 1500 and false; one without an override hands over no
        // price.
        const std::optional<state::Piastres> price
            = override == m_addonOverrides.end() ? std::nullopt : override->priceOverride;
        return withBranchSwitch(
            m_container, cost, id, available, m_rights.editItems,
            [branch = *m_branchId, id, price](platform::ProviderContainer &c, bool on) {
                return switchAddonInBranch(c, branch, id, price, on);
            });
    };
    // A card whose every row action is refused shows no menu button (it opened an empty menu).
    if (m_rights.editItems)
        addons.menuItems = [this](int i) {
            const state::Translator tr = m_container.read(state::tProvider);
            // The dialogs open after this callback has returned, so the entries hold copies of the
            // add-on instead of a reference into m_addons.
            const api::AddonItem addon = m_addons[i];
            kit::DashMenuItem edit = menuAction(
                tr(QStringLiteral("common.edit")),
                [this, addon] { (void)showAddonDialog(this, m_container, m_orgId, addon); },
                QStringLiteral("pencil"), false, [this] { warmGroups(); });
            kit::DashMenuItem recipe = menuAction(
                tr(QStringLiteral("menu.addonRecipe.edit")),
                [this, addon] { (void)showAddonRecipeDialog(this, m_container, m_orgId, addon); },
                QStringLiteral("chef-hat"), false, [this, id = addon.id] { warmAddonRecipe(id); });
            // Set on the finished entry, because menuAction() takes no name.
            recipe.name = QStringLiteral("menu-addon-recipe");
            kit::DashMenuItem remove = menuAction(
                tr(QStringLiteral("common.delete")),
                [this, addon] {
                    // Name and consequence are both read at the press, so the confirmation is in
                    // the language of that moment, not of when the menu was made.
                    const state::Translator now = m_container.read(state::tProvider);
                    confirmDelete(
                        state::translatedName(addon.name, addon.nameTranslations, now.language()),
                        now(QStringLiteral("menu.deleteAddonConsequence")),
                        [id = addon.id](platform::ProviderContainer &c) {
                            return deleteAddon(c, id);
                        });
                },
                QStringLiteral("trash-2"), true);
            return std::vector<kit::DashMenuItem>{edit, recipe, remove};
        };
    // The type filter is made again in this holder when the types in use change.
    m_addonTypeHolder = new QWidget;
    auto *typeRow = new QHBoxLayout(m_addonTypeHolder);
    typeRow->setContentsMargins(0, 0, 0, 0);
    addons.toolbar = m_addonTypeHolder;
    addons.addLabel = t(QStringLiteral("menu.newAddon"));
    addons.onAdd = [this] { (void)showAddonDialog(this, m_container, m_orgId, std::nullopt); };
    addons.onAddIntent = [this] { warmGroups(); };
    addons.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    // Paging and searching here call the same methods as the categories' grid does, and the page
    // has one search and one page number for the two.
    addons.onPage = [this](int page) { setGridPage(page); };
    addons.onQuery = [this](const QString &text) { setGridSearch(text.trimmed()); };
    m_addonsGrid = new kit::DashEditableCardGrid(std::move(addons), this);
    m_addonsGrid->setObjectName(QStringLiteral("menu-grid-addons"));
    m_addonsGrid->addButton()->setObjectName(QStringLiteral("menu-grid-addons-add"));
    m_addonsGrid->addButton()->setVisible(m_rights.editItems);
    addonsLayout->addWidget(m_addonsGrid);

    return m_addonsBox;
}

// Makes the categories' box, which holds two views of the same list: the card grid and the reorder
// list below it. Both are made now, and setReordering() is what the two buttons call to go from
// one to the other.
QWidget *MenuItemsPage::buildCategoriesGrid(const state::Translator &t)
{
    const kit::DashEditableField active = activeField(t);
    m_categoriesBox = new QWidget;
    auto *categoriesLayout = new QVBoxLayout(m_categoriesBox);
    categoriesLayout->setContentsMargins(0, 0, 0, 0);
    auto *reorder = new kit::DashButton(t(QStringLiteral("menu.categoriesReorder")));
    reorder->setObjectName(QStringLiteral("menu-categories-reorder"));
    reorder->setVariant(kit::DashButtonVariant::Outline);
    reorder->setButtonSize(kit::DashButtonSize::Compact);
    reorder->setAction([this] { setReordering(true); });
    // The button that starts reordering becomes the grid's toolbar further down, while the one
    // that ends it sits in the box above the grid and so does not depend on the grid being shown.
    m_reorder = reorder;
    auto *done = new kit::DashButton(t(QStringLiteral("menu.categoriesDoneReordering")));
    done->setVariant(kit::DashButtonVariant::Outline);
    done->setButtonSize(kit::DashButtonSize::Compact);
    done->setAction([this] { setReordering(false); });
    m_doneReordering = done;
    categoriesLayout->addWidget(m_doneReordering, 0, Qt::AlignTrailing);
    kit::DashEditableGridSpec categories;
    categories.titleField.key = QStringLiteral("name");
    categories.titleField.label = t(QStringLiteral("common.name"));
    categories.titleField.editable = m_rights.editCategories;
    categories.titleField.valueOf = [this](int i) {
        const state::Translator tr = m_container.read(state::tProvider);
        return QVariant(state::translatedName(
            m_categoriesShown[i].name, m_categoriesShown[i].nameTranslations, tr.language()));
    };
    kit::DashEditableField categoryActive = active;
    categoryActive.editable = m_rights.editCategories;
    categoryActive.valueOf = [this](int i) { return QVariant(m_categoriesShown[i].isActive); };
    categories.fields = {categoryActive};
    categories.onCommit = [this](int i, QVariantMap changes) {
        if (refusedName(changes))
            return;
        // The index refers to the categories shown after searching and paging, so the id must come
        // from that list and not from m_allCategories.
        const QString id = m_categoriesShown[i].id;
        write([id, changes](platform::ProviderContainer &c) {
            return commitCategory(c, id, changes);
        });
    };
    categories.leading = [this](int i) {
        // A reference is enough, since the tile is made before the callback returns. The card menu
        // below needs a copy, because its entries run later.
        const api::Category &category = m_categoriesShown[i];
        return new kit::DashImageTile(menuImageUrl(category.image, category.imageUrl),
                                      QStringLiteral("tag"), 44);
    };
    // With neither right the callback stays unset. With one of them the menu holds just that
    // action, so it is never empty: the right to delete alone gives a menu with delete only.
    if (m_rights.editCategories || m_rights.deleteCategories)
        categories.menuItems = [this](int i) {
            const state::Translator tr = m_container.read(state::tProvider);
            const api::Category category = m_categoriesShown[i];
            kit::DashMenuItem edit = menuAction(
                tr(QStringLiteral("common.edit")),
                [this, category] {
                    (void)showCategoryDialog(this, m_container, m_orgId, category);
                },
                QStringLiteral("pencil"));
            kit::DashMenuItem remove = menuAction(
                tr(QStringLiteral("common.delete")),
                [this, category] {
                    const state::Translator now = m_container.read(state::tProvider);
                    confirmDelete(state::translatedName(category.name, category.nameTranslations,
                                                        now.language()),
                                  now(QStringLiteral("menu.deleteCategoryConsequence")),
                                  [id = category.id](platform::ProviderContainer &c) {
                                      return deleteMenuCategory(c, id);
                                  });
                },
                QStringLiteral("trash-2"), true);
            std::vector<kit::DashMenuItem> menu;
            if (m_rights.editCategories)
                menu.push_back(edit);
            if (m_rights.deleteCategories)
                menu.push_back(remove);
            return menu;
        };
    categories.searchPlaceholder = t(QStringLiteral("common.searchPlaceholder"));
    categories.toolbar = m_reorder;
    categories.addLabel = t(QStringLiteral("menu.newCategory"));
    // An empty category asks the dialog for a new one; the edit entry above passes the category
    // instead.
    categories.onAdd
        = [this] { (void)showCategoryDialog(this, m_container, m_orgId, std::nullopt); };
    categories.onPage = [this](int page) { setGridPage(page); };
    categories.onQuery = [this](const QString &text) { setGridSearch(text.trimmed()); };
    m_categoriesGrid = new kit::DashEditableCardGrid(std::move(categories), this);
    m_categoriesGrid->setObjectName(QStringLiteral("menu-grid-categories"));
    m_categoriesGrid->addButton()->setObjectName(QStringLiteral("menu-grid-categories-add"));
    m_categoriesGrid->addButton()->setVisible(m_rights.createCategories);
    categoriesLayout->addWidget(m_categoriesGrid);
    // The list is given the organisation when it is made, so it belongs to the same organisation
    // as the rest of this content and is made again by the next build().
    m_reorderList = new CategoryReorderList(m_container, m_orgId);
    categoriesLayout->addWidget(m_reorderList);

    return m_categoriesBox;
}

// Puts title, subtitle, export button and tab strip over the body and adds the result to the page.
// It needs m_tabs to be set.
void MenuItemsPage::buildHeader(const state::Translator &t, QWidget *body)
{
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.menu"));
    auto *subtitle = new QWidget;
    auto *subtitleColumn = new QVBoxLayout(subtitle);
    subtitleColumn->setContentsMargins(0, 0, 0, 0);
    subtitleColumn->setSpacing(2);
    auto *subtitleText = new kit::DashLabel(t(QStringLiteral("menu.subtitle")));
    subtitleText->setWordWrap(true);
    // A widget's palette can only be read in place, so a copy is changed in one role and set back;
    // the label's other colours stay as they were.
    QPalette muted = subtitleText->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    subtitleText->setPalette(muted);
    subtitleColumn->addWidget(subtitleText);
    subtitleColumn->addWidget(new PriceTaxHint(m_container));
    header.subtitleWidget = subtitle;
    // The workbook holds all three tabs, so its button stands over them.
    m_export = new pages::ListExport(
        this, {QStringLiteral("menu-export"), [this] { return exportItems(); }, {}});
    // The whole menu of the filters is read when pressed: there is always something to ask for.
    m_export->setAvailable(true);
    // The exporter must exist by now, as the header takes the button from it.
    header.actions = {m_export->button()};
    header.tabs = m_tabs;
    // The scaffold is kept as m_content, the single widget that the next build() deletes to remove
    // the whole page content.
    m_content = new kit::DashPageScaffold(std::move(header), body);
    layout()->addWidget(m_content);
}

} // namespace velto::menu
